// The protein sequence window.
#pragma once

#include "documents/ui/SequenceWindow.h"

class ProteinWindow : public SequenceWindow {
    Q_OBJECT

public:
    explicit ProteinWindow(QWidget* parent = nullptr);

    QAction* CloseItem;

public slots:
    void CloseClick();
    void FindClick();
};
