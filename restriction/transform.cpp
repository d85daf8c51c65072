/*
 * Builds the fixed-size "Add AA Sequence" dialog by hand: two file-local helpers create bold
 * coloured labels and small red-text edits at absolute positions, and the constructor stores each
 * widget in a public member and wires OK to accept.
 */
#include "restriction/transform.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Sets bold 12 points and the colour on WindowText, then moves before adjustSize so the label
// keeps its place and takes the size of its text.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QColor& colour, QPoint at) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    QFont font = label->font();
    font.setPointSize(12);
    font.setBold(true);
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
    // Every edit is 105 by 24 pixels; only the position varies.
    edit->setGeometry(at.x(), at.y(), 105, 24);
    return edit;
}

}  // namespace

TTrnForm::TTrnForm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("TrnForm"));
    setWindowTitle(QStringLiteral("Add AA Sequence"));
    setFixedSize(357, 195);

    Label1 = MakeLabel(this, "Label1", QStringLiteral("Add translated amino acids sequence"), Qt::blue, {16, 8});
    Label2 = MakeLabel(this, "Label2", QStringLiteral("Translation region Start"), QColor(0, 0, 128), {16, 56});
    Label3 = MakeLabel(this, "Label3", QStringLiteral("Translation region End"), QColor(0, 0, 128), {16, 88});
    Edit1 = MakeEdit(this, "Edit1", {216, 56});
    Edit2 = MakeEdit(this, "Edit2", {216, 88});

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(136, 128, 75, 25);
    Button1->setDefault(true);
    // OK is the default button, so Enter in an edit also accepts the dialog.
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}
