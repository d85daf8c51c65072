// The protein sequence window.
#pragma once

#include "documents/ui/SequenceWindow.h"

class ProteinWindow : public SequenceWindow {
    Q_OBJECT

public:
    explicit ProteinWindow(QWidget* parent = nullptr);

    QAction* Close1;

public slots:
    void Close1Click();
    void Find1Click();
};
