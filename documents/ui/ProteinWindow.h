// The protein sequence window.
#pragma once

#include "documents/ui/SequenceWindow.h"

class FeaturePane;

class ProteinWindow : public SequenceWindow {
    Q_OBJECT

public:
    explicit ProteinWindow(QWidget* parent = nullptr);

    QAction* CloseItem;
    // A protein record's features (a GenPept file), below the editor while
    // there are any.
    FeaturePane* FeaturesPane;

public slots:
    void CloseClick();
    void FindClick();
};
