/*
 * Builds the digest dialog. It counts every table enzyme's cuts once when it opens, and lists each
 * enzyme with its site and count as a checkable row. The user can tick enzymes, tick just the
 * single cutters, or hand the choice to the enzyme-set chooser. Rows stay in table order, so row
 * i, cuts_[i] and EnzymeTable()[i] are the same enzyme, and ChosenEnzymes and Choose depend on
 * that. OK is enabled only while a row is ticked.
 */
#include "restriction/DigestDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "restriction/Digest.h"
#include "restriction/EnzymeChooser.h"
#include "platform/WaitCursor.h"

namespace {

// Every table enzyme's cuts; a chromosome takes a moment.
std::vector<std::size_t> CountCuts(const std::string& upperSequence, bool circular) {
    // The wait cursor lasts for the whole count and goes when this function returns.
    WaitCursor wait;
    return basepad::CutCounts(upperSequence, basepad::EnzymeTable(), circular);
}

}  // namespace

TDigestDialog::TDigestDialog(const std::string& upperSequence, bool circular, QWidget* parent)
    : QDialog(parent), cuts_(CountCuts(upperSequence, circular)), sequence_(&upperSequence), circular_(circular) {
    setObjectName(QStringLiteral("DigestDialog"));
    setWindowTitle(QStringLiteral("Digest"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(circular ? QStringLiteral("Enzymes (the sequence is circular):")
                                          : QStringLiteral("Enzymes (the sequence is linear):"),
                                 this));
    EnzymeList = new QListWidget(this);
    EnzymeList->setObjectName(QStringLiteral("EnzymeList"));
    const auto& table = basepad::EnzymeTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const QString name = QString::fromUtf8(table[i].name.data(), qsizetype(table[i].name.size()));
        const QString site = QString::fromUtf8(table[i].site.data(), qsizetype(table[i].site.size()));
        const QString cuts = cuts_[i] == 1 ? QStringLiteral("1 cut") : QStringLiteral("%1 cuts").arg(cuts_[i]);
        auto* item = new QListWidgetItem(QStringLiteral("%1\t%2\t%3").arg(name, site, cuts), EnzymeList);
        // The bare name is stored apart from the display text, which also holds the site and the
        // count, so Choose can match names exactly.
        item->setData(Qt::UserRole, name);
        // Rows can be ticked but not selected.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    layout->addWidget(EnzymeList, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SingleCutters = buttons->addButton(QStringLiteral("Single Cutters"), QDialogButtonBox::ActionRole);
    ChooseEnzymes = buttons->addButton(QStringLiteral("Choose enzymes..."), QDialogButtonBox::ActionRole);
    OKButton = buttons->button(QDialogButtonBox::Ok);
    OKButton->setEnabled(false);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // itemChanged also fires on a change of tick, so the ticked set is rebuilt each time and OK
    // follows it.
    connect(EnzymeList, &QListWidget::itemChanged, this, [this] { OKButton->setEnabled(!ChosenEnzymes().empty()); });
    connect(SingleCutters, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < EnzymeList->count(); ++i)
            EnzymeList->item(i)->setCheckState(cuts_[static_cast<std::size_t>(i)] == 1 ? Qt::Checked : Qt::Unchecked);
    });
    connect(ChooseEnzymes, &QPushButton::clicked, this, [this] {
        // The leading :: calls the free chooser function, not the button member of the same name.
        auto chosen = ::ChooseEnzymes(this, *sequence_, circular_, QStringLiteral("Digest: Enzymes"));
        // A cancelled or empty choice leaves the dialog open with its ticks unchanged.
        if (!chosen || chosen->empty()) return;
        fromSets_ = std::move(*chosen);
        // Closing with fromSets_ filled is what lets ChosenFromSets tell this route from the
        // ticked list.
        accept();
    });
    resize(420, 480);
}

std::vector<basepad::Enzyme> TDigestDialog::ChosenEnzymes() const {
    std::vector<basepad::Enzyme> chosen;
    for (int i = 0; i < EnzymeList->count(); ++i)
        if (EnzymeList->item(i)->checkState() == Qt::Checked)
            chosen.push_back(basepad::EnzymeTable()[static_cast<std::size_t>(i)]);
    return chosen;
}

void TDigestDialog::Choose(const QStringList& names) {
    for (int i = 0; i < EnzymeList->count(); ++i) {
        QListWidgetItem* item = EnzymeList->item(i);
        // Names are compared case-sensitively with the stored names; any name not in the table is
        // ignored.
        item->setCheckState(names.contains(item->data(Qt::UserRole).toString()) ? Qt::Checked : Qt::Unchecked);
    }
}
