// The dialog that chooses the enzymes of a virtual digest.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

#include "restriction/EnzymeData.h"
#include "restriction/Enzymes.h"

class QListWidget;
class QPushButton;

// Lists the table's enzymes with their number of cuts in the sequence, to be
// ticked; "Single Cutters" ticks every enzyme that cuts once.
class TDigestDialog : public QDialog {
    Q_OBJECT

public:
    TDigestDialog(const std::string& upperSequence, bool circular, QWidget* parent = nullptr);

    QListWidget* EnzymeList;
    QPushButton* SingleCutters;
    QPushButton* ChooseEnzymes;  // any set, through the Enzymes chooser
    QPushButton* OKButton;

    [[nodiscard]] std::vector<basepad::Enzyme> ChosenEnzymes() const;
    // Ticks exactly the enzymes of these names.
    void Choose(const QStringList& names);
    // The enzymes the chooser gave when the dialog was closed through it;
    // empty when the list's ticks are the choice.
    [[nodiscard]] const std::vector<basepad::CutEnzyme>& ChosenFromSets() const { return fromSets_; }

private:
    std::vector<std::size_t> cuts_;
    const std::string* sequence_;
    bool circular_;
    std::vector<basepad::CutEnzyme> fromSets_;
};
