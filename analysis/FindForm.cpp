/*
 * Sets up the Find DNA Sequence dialog over a sequence form, named Form3.
 */
#include "analysis/FindForm.h"

TForm3::TForm3(TSequenceForm* target)
    : TSearchDialog(target, QStringLiteral("Find DNA Sequence"), true) {
    setObjectName(QStringLiteral("Form3"));
}
