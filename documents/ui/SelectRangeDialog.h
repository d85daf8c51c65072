// The "Selection Region" dialog: two 1-based positions for Select from ... to ...
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class SelectRangeDialog : public QDialog {
    Q_OBJECT

public:
    explicit SelectRangeDialog(QWidget* parent = nullptr);

    QLabel* FromLabel;
    QLineEdit* FromEdit;
    QLabel* ToLabel;
    QLineEdit* ToEdit;
    QPushButton* OkButton;
};
