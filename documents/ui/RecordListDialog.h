// The record list of a file that holds many sequences (a multi-record FASTA
// or GenBank file): the user picks the records to open instead of getting a
// window for each.
#pragma once

#include <QDialog>

#include <cstddef>
#include <vector>

#include "documents/SequenceFile.h"

class QLabel;
class QPushButton;
class QTreeView;

class RecordListDialog : public QDialog {
    Q_OBJECT

public:
    // The result of Open All; Open accepts, Cancel rejects.
    static constexpr int OpenAll = 2;

    // `records` must outlive the dialog.
    RecordListDialog(const QString& fileName, const std::vector<basepad::SequenceRecord>& records,
                QWidget* parent = nullptr);

    // The selected rows (0-based record numbers) in file order.
    [[nodiscard]] std::vector<std::size_t> SelectedRecords() const;
    void SelectRecords(const std::vector<std::size_t>& rows);

    QLabel* PromptLabel;
    QTreeView* RecordView;
    QPushButton* OpenButton;
    QPushButton* OpenAllButton;
    QPushButton* CancelButton;
};
