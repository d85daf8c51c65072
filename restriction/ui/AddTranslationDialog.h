// "Add AA Sequence": the region whose translation Add Translated Seq writes
// under the map.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class AddTranslationDialog : public QDialog {
    Q_OBJECT

public:
    explicit AddTranslationDialog(QWidget* owner = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLineEdit* Edit1;  // first base of the region
    QLineEdit* Edit2;  // last base
    QPushButton* Button1;
};
