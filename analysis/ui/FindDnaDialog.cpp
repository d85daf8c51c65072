/*
 * Constructs the Find DNA Sequence dialog on the SearchDialog base, naming it.
 */
#include "analysis/ui/FindDnaDialog.h"

FindDnaDialog::FindDnaDialog(SequenceWindow* target)
    : SearchDialog(target, QStringLiteral("Find DNA Sequence"), true) {
    setObjectName(QStringLiteral("FindDnaDialog"));
}
