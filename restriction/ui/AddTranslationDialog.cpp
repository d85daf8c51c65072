/*
 * Builds the same "Add AA Sequence" dialog with renamed members, but picks each label font by
 * measuring its text: the title gets its own font, the two region labels share one so they stay
 * alike, and the start edit takes focus with both edits' texts selected.
 */
#include "restriction/ui/AddTranslationDialog.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

// Bold 12 points, or smaller where the system's font is too wide for the
// room the dialog gives the texts.
QFont LabelFont(QFont font, const QStringList& texts, int room) {
    font.setBold(true);
    // Tries 12 down to 8 points and stops at the first size at which every text fits; when none
    // fits, the font is left at 8, the last size set.
    for (int size = 12; size >= 8; --size) {
        font.setPointSize(size);
        const QFontMetrics metrics(font);
        if (std::all_of(texts.begin(), texts.end(), [&](const QString& t) { return metrics.horizontalAdvance(t) <= room; }))
            break;
    }
    return font;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QFont& font, const QColor& colour,
                  QPoint at) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
    label->move(at);
    label->adjustSize();
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, QPoint at) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    QFont font = edit->font();
    font.setPointSize(8);
    edit->setFont(font);
    QPalette colours = edit->palette();
    colours.setColor(QPalette::Text, Qt::red);
    edit->setPalette(colours);
    edit->setGeometry(at.x(), at.y(), 105, 24);
    return edit;
}

}  // namespace

AddTranslationDialog::AddTranslationDialog(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("AddTranslationDialog"));
    setWindowTitle(QStringLiteral("Add AA Sequence"));
    // The size is fixed, so the room figures given to LabelFont below hold whatever the system
    // font.
    setFixedSize(357, 195);

    const QString title = QStringLiteral("Add translated amino acids sequence");
    const QString start = QStringLiteral("Translation region Start");
    const QString end = QStringLiteral("Translation region End");
    const QColor navy(0, 0, 128);
    // The title gets 333 of the dialog's 357 pixels of width.
    TitleLabel = MakeLabel(this, "TitleLabel", title, LabelFont(font(), {title}, 333), Qt::blue, {16, 8});
    // Region labels start at x 16 and the edits at x 216, so allowing 192 of those 200 pixels
    // leaves a gap of 8 before the edits.
    const QFont regionFont = LabelFont(font(), {start, end}, 192);
    StartLabel = MakeLabel(this, "StartLabel", start, regionFont, navy, {16, 56});
    EndLabel = MakeLabel(this, "EndLabel", end, regionFont, navy, {16, 88});
    StartEdit = MakeEdit(this, "StartEdit", {216, 56});
    EndEdit = MakeEdit(this, "EndEdit", {216, 88});

    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setGeometry(136, 128, 75, 25);
    OkButton->setDefault(true);
    // OK is the default button, so Enter in either edit accepts the dialog.
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    // Typing replaces the offered value.
    StartEdit->setFocus();
    StartEdit->selectAll();
    EndEdit->selectAll();
}
