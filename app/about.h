// The about box.
#pragma once

#include <QDialog>

class QLabel;

// A QDialog with two QLabel pointer members, Image1 and Label1.
class TForm1 : public QDialog {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* Label1;
};
