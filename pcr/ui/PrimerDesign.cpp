/*
 * Keeps one DNA window's primer state as a QObject child of that window and collects the primers
 * of the primer lists registered with it. A list registers with a function that lists its primers;
 * registering, the list's destruction and ListsChanged each emit PrimersChanged, and ListedPrimers
 * calls every stored function in registration order.
 */
#include "pcr/ui/PrimerDesign.h"

#include <QWidget>

#include <iterator>
#include <utility>

PrimerDesign::PrimerDesign(QWidget* window, SequenceReader sequence)
    : QObject(window), sequence_(std::move(sequence)) {
    setObjectName(QStringLiteral("PrimerDesign"));
}

QWidget* PrimerDesign::Window() const { return qobject_cast<QWidget*>(parent()); }

void PrimerDesign::AddPrimerList(QObject* list, PrimerLister lister) {
    lists_.emplace_back(list, std::move(lister));
    connect(list, &QObject::destroyed, this, [this, list] {
        std::erase_if(lists_, [list](const auto& entry) { return entry.first == list; });
        emit PrimersChanged();
    });
    emit PrimersChanged();
}

std::vector<ListedPrimer> PrimerDesign::ListedPrimers() const {
    std::vector<ListedPrimer> primers;
    for (const auto& [list, lister] : lists_) {
        std::vector<ListedPrimer> more = lister();
        primers.insert(primers.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    return primers;
}
