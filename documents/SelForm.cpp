/*
 * Builds a fixed 425 by 125 dialog that asks for a region as two positions, "Select From" in Edit1
 * and "To" in Edit2. Both labels share one bold blue font, and the OK button closes the dialog as
 * accepted.
 */
#include "documents/SelForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TSelect::TSelect(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Select"));
    setWindowTitle(QStringLiteral("Selection Region"));
    setFixedSize(425, 125);

    QFont font(QStringLiteral("Arial Rounded MT Bold"));
    // A pixel size keeps the labels the same height whatever the screen's dots per inch.
    font.setPixelSize(19);
    font.setBold(true);
    QPalette blue = palette();
    blue.setColor(QPalette::WindowText, Qt::blue);

    Label1 = new QLabel(QStringLiteral("Select From"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(font);
    Label1->setPalette(blue);
    Label1->move(16, 16);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(136, 16, 97, 23);
    Label2 = new QLabel(QStringLiteral("To"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(font);
    Label2->setPalette(blue);
    Label2->move(240, 16);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setGeometry(272, 16, 105, 23);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(104, 64, 193, 25);
    // As the default button, OK is pressed by Enter in either field.
    Button1->setDefault(true);
    // OK only accepts; the text of both fields is left exactly as typed.
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}
