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

    QLabel* PromptLabel;
    QLabel* HintLabel;
    QLabel* LeftLabel;
    QLabel* RightLabel;
    QLineEdit* LeftEdit;
    QLineEdit* RightEdit;
    QPushButton* OkButton;
};
