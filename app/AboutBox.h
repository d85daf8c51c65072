// The about box.
#pragma once

#include <QDialog>

class QLabel;

class AboutBox : public QDialog {
    Q_OBJECT

public:
    explicit AboutBox(QWidget* parent = nullptr);

    QLabel* Picture;
    // Rich text: name, version, summary and Qt versions.
    QLabel* VersionLabel;
};
