// The protein sequence window.
#pragma once

#include "documents/SequenceForm.h"

// Protein window: TSequenceForm set up with protein traits, plus Close and Find commands.
class TProForm : public TSequenceForm {
    Q_OBJECT

public:
    explicit TProForm(QWidget* parent = nullptr);

    QAction* Close1;

public slots:
    void Close1Click();
    void Find1Click();
};
