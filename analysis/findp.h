// The Find Protein Sequence dialog: motif search only.
#pragma once

#include "analysis/SearchDialog.h"

class Tfindproform : public TSearchDialog {
    Q_OBJECT

public:
    explicit Tfindproform(TSequenceForm* target);
};
