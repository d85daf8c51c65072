// The DNA window's Sequencing Reads pane: the reads stacked in a trace view
// over the window's sequence, and their differences listed; choosing one
// asks the window to select it.
#pragma once

#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

#include "documents/Features.h"
#include "traces/ReadAlignment.h"

class QTreeWidget;
class QTreeWidgetItem;
class TraceView;

class TracePane : public QWidget {
    Q_OBJECT

public:
    explicit TracePane(QWidget* parent = nullptr);

    // Reads every read of a file and aligns it to `reference`; the reads
    // shown before stay. The reason when the file gives no read, else empty.
    QString AddReadsFile(const QString& path, const std::string& reference, bool circular,
                         const std::vector<basepad::Feature>& features);
    void AddReads(std::vector<basepad::SequencingRead> reads, const std::string& reference, bool circular,
                  const std::vector<basepad::Feature>& features);
    // The reads shown aligned again, to a reference that changed.
    void Realign(const std::string& reference, bool circular, const std::vector<basepad::Feature>& features);
    void ClearReads();
    [[nodiscard]] bool HasReads() const { return !reads_.empty(); }

    TraceView* View;
    QTreeWidget* Differences;  // a row per read, its differences under it

    // Differences of the reads under the minimum quality show faint and are
    // not counted.
    basepad::AlignmentSettings Settings;

signals:
    // Reference bases [start, end), 0-based.
    void differenceChosen(qint64 start, qint64 end);

private:
    void Choose(QTreeWidgetItem* item);
    // Aligns the reads from `first` on and shows them under those before.
    void Show(std::size_t first, const std::string& reference, bool circular,
              const std::vector<basepad::Feature>& features);

    std::vector<basepad::SequencingRead> reads_;
};
