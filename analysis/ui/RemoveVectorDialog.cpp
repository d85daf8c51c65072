/*
 * Builds the Remove Vector Sequence dialog: a prompt, a hint, and a Left side and Right side entry
 * field for the vector ends, with OK accepting the dialog. The dialog only gathers the two texts;
 * it does not check or use them itself. Its size is at least 349×185, or larger where the
 * platform's text needs it, and it is centred on the available area of the parent's screen, or of
 * its own screen when there is no parent.
 */
#include "analysis/ui/RemoveVectorDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Works on copies of the label's font and palette, so only this label turns bold and blue.
void BlueBold(QLabel* label) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(palette);
}

// Creates a label owned by parent, with objectName set from name.
QLabel* NamedLabel(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

}  // namespace

RemoveVectorDialog::RemoveVectorDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("RemoveVectorDialog"));
    setWindowTitle(QStringLiteral("Remove Vector Sequence"));

    PromptLabel = NamedLabel("PromptLabel", QStringLiteral("Please input the vector sequences you want to be removed"), this);
    HintLabel = NamedLabel("HintLabel", QStringLiteral("(Only 6-15 nt at the both insertion sites, all 5'->3' please)"),
                        this);
    LeftLabel = NamedLabel("LeftLabel", QStringLiteral("Left side"), this);
    RightLabel = NamedLabel("RightLabel", QStringLiteral("Right side"), this);
    BlueBold(LeftLabel);
    BlueBold(RightLabel);
    LeftEdit = new QLineEdit(this);
    LeftEdit->setObjectName(QStringLiteral("LeftEdit"));
    RightEdit = new QLineEdit(this);
    RightEdit->setObjectName(QStringLiteral("RightEdit"));
    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    // OK only accepts the dialog; the two fields are read by whoever opened it.
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* sites = new QGridLayout;
    sites->setHorizontalSpacing(12);
    sites->addWidget(LeftLabel, 0, 0);
    sites->addWidget(LeftEdit, 0, 1);
    sites->addWidget(RightLabel, 1, 0);
    sites->addWidget(RightEdit, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(PromptLabel);
    layout->addWidget(HintLabel);
    layout->addSpacing(6);
    layout->addLayout(sites);
    layout->addSpacing(6);
    layout->addWidget(OkButton, 0, Qt::AlignHCenter);
    OkButton->setMinimumWidth(120);

    // The designed size, or more where this platform's texts need it.
    const QSize designed(349, 185);
    // Each dimension is the larger of the size hint and the designed size; the minimum is the
    // hint, so the texts never get cut off.
    resize(sizeHint().expandedTo(designed));
    setMinimumSize(sizeHint());
    // The parent's screen when there is a parent, otherwise the dialog's own; with no screen the
    // dialog is not moved.
    if (const QScreen* shown = parent ? parent->screen() : screen()) {
        QRect frame = rect();
        // Centres the dialog's own rectangle, window frame not counted, on the screen area left
        // free by panels and taskbars.
        frame.moveCenter(shown->availableGeometry().center());
        move(frame.topLeft());
    }
}
