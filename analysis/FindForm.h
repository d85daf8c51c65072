// The Find DNA Sequence dialog: motif search, or ORF search when the field
// holds the marker text.
#pragma once

#include "analysis/SearchDialog.h"

class TForm3 : public TSearchDialog {
    Q_OBJECT

public:
    explicit TForm3(TSequenceForm* target);
};
