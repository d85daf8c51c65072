/*
 * Builds a small fixed-size dialog with two line edits, From and To, side by side under blue bold
 * captions, with a centred OK button beneath them. The widgets are public fields, so the caller
 * fills and reads the edits itself; nothing here checks what was typed. OK is the default button
 * and accepts the dialog, and closing it any other way rejects it as with any QDialog.
 */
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
    // Only the two captions get this palette, so only their text turns blue.
    blue.setColor(QPalette::WindowText, Qt::blue);

    FromLabel = new QLabel(QStringLiteral("Select From"), this);
    FromLabel->setObjectName(QStringLiteral("FromLabel"));
    FromLabel->setFont(font);
    FromLabel->setPalette(blue);
    FromEdit = new QLineEdit(this);
    FromEdit->setObjectName(QStringLiteral("FromEdit"));
    FromEdit->setMinimumWidth(97);
    ToLabel = new QLabel(QStringLiteral("To"), this);
    ToLabel->setObjectName(QStringLiteral("ToLabel"));
    ToLabel->setFont(font);
    ToLabel->setPalette(blue);
    ToEdit = new QLineEdit(this);
    ToEdit->setObjectName(QStringLiteral("ToEdit"));
    ToEdit->setMinimumWidth(105);
    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    // The button spans all four columns of the second row, so this width only sets its smallest
    // size.
    OkButton->setMinimumWidth(193);
    OkButton->setDefault(true);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);

    // Laid out by the texts' real widths, so no font cuts a label short; at
    // least the designed size.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setHorizontalSpacing(8);
    layout->setVerticalSpacing(20);
    layout->addWidget(FromLabel, 0, 0);
    layout->addWidget(FromEdit, 0, 1);
    layout->addWidget(ToLabel, 0, 2);
    layout->addWidget(ToEdit, 0, 3);
    layout->addWidget(OkButton, 1, 0, 1, 4, Qt::AlignHCenter);
    // Each side is the larger of the layout's hint and the designed size: a hint of 410 by 130
    // gives a fixed 425 by 130.
    setFixedSize(sizeHint().expandedTo(QSize(425, 125)));
}
