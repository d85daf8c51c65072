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

    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QPushButton* Button1;
};
