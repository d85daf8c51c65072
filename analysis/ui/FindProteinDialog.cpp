/*
 * Constructs the Find Protein Sequence dialog on the SearchDialog base, giving its object name.
 */
#include "analysis/ui/FindProteinDialog.h"

FindProteinDialog::FindProteinDialog(SequenceWindow* target)
    : SearchDialog(target, QStringLiteral("Find Protein Sequence"), false) {
    setObjectName(QStringLiteral("FindProteinDialog"));
}
