// The Remove Vector Sequence dialog: the two vector sites to trim, as typed.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class RemoveVectorDialog : public QDialog {
    Q_OBJECT

public:
    explicit RemoveVectorDialog(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QPushButton* Button1;
};
