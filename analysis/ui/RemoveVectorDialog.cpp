#include "analysis/ui/RemoveVectorDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

void BlueBold(QLabel* label) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(palette);
}

QLabel* NamedLabel(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

}  // namespace

RemoveVectorDialog::RemoveVectorDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("RemoveVectorDialog"));
    setWindowTitle(QStringLiteral("Remove Vector Sequence"));

    Label1 = NamedLabel("Label1", QStringLiteral("Please input the vector sequences you want to be removed"), this);
    Label2 = NamedLabel("Label2", QStringLiteral("(Only 6-15 nt at the both insertion sites, all 5'->3' please)"),
                        this);
    Label3 = NamedLabel("Label3", QStringLiteral("Left side"), this);
    Label4 = NamedLabel("Label4", QStringLiteral("Right side"), this);
    BlueBold(Label3);
    BlueBold(Label4);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    auto* sites = new QGridLayout;
    sites->setHorizontalSpacing(12);
    sites->addWidget(Label3, 0, 0);
    sites->addWidget(Edit1, 0, 1);
    sites->addWidget(Label4, 1, 0);
    sites->addWidget(Edit2, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addSpacing(6);
    layout->addLayout(sites);
    layout->addSpacing(6);
    layout->addWidget(Button1, 0, Qt::AlignHCenter);
    Button1->setMinimumWidth(120);

    // The designed size, or more where this platform's texts need it.
    const QSize designed(349, 185);
    resize(sizeHint().expandedTo(designed));
    setMinimumSize(sizeHint());
    if (const QScreen* shown = parent ? parent->screen() : screen()) {
        QRect frame = rect();
        frame.moveCenter(shown->availableGeometry().center());
        move(frame.topLeft());
    }
}
