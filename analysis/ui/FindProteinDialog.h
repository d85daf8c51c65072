// The Find Protein Sequence dialog: motif search only.
#pragma once

#include "analysis/ui/SearchDialog.h"

class FindProteinDialog : public SearchDialog {
    Q_OBJECT

public:
    explicit FindProteinDialog(SequenceWindow* target);
};
