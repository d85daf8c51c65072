// The Find DNA Sequence dialog: motif search, or ORF search when the field
// holds the marker text.
#pragma once

#include "analysis/ui/SearchDialog.h"

class FindDnaDialog : public SearchDialog {
    Q_OBJECT

public:
    explicit FindDnaDialog(SequenceWindow* target);
};
