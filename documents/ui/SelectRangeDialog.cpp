#include "documents/ui/SelectRangeDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

SelectRangeDialog::SelectRangeDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SelectRangeDialog"));
    setWindowTitle(QStringLiteral("Selection Region"));

    QFont font(QStringLiteral("Arial Rounded MT Bold"));
    font.setPixelSize(19);
    font.setBold(true);
    QPalette blue = palette();
    blue.setColor(QPalette::WindowText, Qt::blue);

    Label1 = new QLabel(QStringLiteral("Select From"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(font);
    Label1->setPalette(blue);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(97);
    Label2 = new QLabel(QStringLiteral("To"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(font);
    Label2->setPalette(blue);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMinimumWidth(105);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setMinimumWidth(193);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    // Laid out by the texts' real widths, so no font cuts a label short; at
    // least the designed size.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setHorizontalSpacing(8);
    layout->setVerticalSpacing(20);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(Edit1, 0, 1);
    layout->addWidget(Label2, 0, 2);
    layout->addWidget(Edit2, 0, 3);
    layout->addWidget(Button1, 1, 0, 1, 4, Qt::AlignHCenter);
    setFixedSize(sizeHint().expandedTo(QSize(425, 125)));
}
