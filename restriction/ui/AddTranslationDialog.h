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

    QLabel* TitleLabel;
    QLabel* StartLabel;
    QLabel* EndLabel;
    QLineEdit* StartEdit;  // first base of the region
    QLineEdit* EndEdit;  // last base
    QPushButton* OkButton;
};
