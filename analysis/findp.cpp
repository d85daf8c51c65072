/*
 * Constructs the Find Protein Sequence dialog on the TSearchDialog base, naming it.
 */
#include "analysis/findp.h"

Tfindproform::Tfindproform(TSequenceForm* target)
    : TSearchDialog(target, QStringLiteral("Find Protein Sequence"), false) {
    setObjectName(QStringLiteral("findproform"));
}
