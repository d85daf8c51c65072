// The primer work of one DNA window, which is all the primer windows know of
// it: the user's parameters, what its scans leave behind (the region and the
// row numbers, numbered here and nowhere else) and a way to read its text and
// selection when a scan starts. It is a child of the DNA window, so it goes
// with it: its destroyed signal tells the lists that their window is gone.
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pcr/PrimerScan.h"

class QWidget;

// The DNA window's text and selection at one moment; the text stays valid
// until control returns to the event loop.
struct PrimerSequence {
    std::string_view text;
    std::int64_t selectionStart = 0;  // 0-based
    std::int64_t selectionLength = 0;
};

// A primer of an open primer list where it sits on the DNA window's text:
// bases from..to (1-based, from <= to) and the strand it reads.
struct ListedPrimer {
    std::int64_t from = 0;
    std::int64_t to = 0;
    bool reverse = false;
    std::string name;
};

class PrimerDesign : public QObject {
    Q_OBJECT

public:
    using SequenceReader = std::function<PrimerSequence()>;
    using PrimerLister = std::function<std::vector<ListedPrimer>()>;

    PrimerDesign(QWidget* window, SequenceReader sequence);

    // The DNA window: the dialog's parent and the window the lists belong to.
    [[nodiscard]] QWidget* Window() const;
    [[nodiscard]] PrimerSequence Sequence() const { return sequence_(); }

    basepad::PrimerParameters PrimerParameters;
    basepad::PrimerScanState ScanState;

    // The open primer lists of the window, for the views that draw their
    // primers: a list adds itself and is dropped when it is destroyed; it
    // calls ListsChanged when its rows change.
    void AddPrimerList(QObject* list, PrimerLister lister);
    [[nodiscard]] std::vector<ListedPrimer> ListedPrimers() const;
    void ListsChanged() { emit PrimersChanged(); }

signals:
    void PrimersChanged();

private:
    SequenceReader sequence_;
    std::vector<std::pair<QObject*, PrimerLister>> lists_;
};
