// What the two Find dialogs share: the prompt, the search field, Find, Find
// Next and Cancel, and the resume state of one dialog. A dialog works on the
// sequence window that opened it, and closes with that window.
#pragma once

#include <QDialog>
#include <QPointer>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/Search.h"
#include "documents/ui/SequenceWindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;


class SearchDialog : public QDialog {
    Q_OBJECT

public:
    QLabel* PromptLabel;
    QLabel* FindLabel;
    QLineEdit* FindEdit;
    QPushButton* FindButton;
    QPushButton* FindNextButton;
    QPushButton* CancelButton;
    // DNA only (null in the protein dialog); both off in a new dialog.
    QCheckBox* BothStrands = nullptr;
    QCheckBox* IupacCodes = nullptr;

    // Where Find Next goes on.
    basepad::FindState State;

public slots:
    void FindButtonClick();
    void FindNextButtonClick();
    void CancelButtonClick();

protected:
    // `orfMode`: whether the marker text turns the dialog into an ORF search.
    SearchDialog(SequenceWindow* target, const QString& caption, bool orfMode);
    void showEvent(QShowEvent* event) override;

private:
    void Search(bool next);
    void ShowHit(std::int64_t start, std::int64_t length, bool reverse = false, const QString& prefix = {});
    // Moves the dialog off the rows of the selected hit.
    void StayClearOf(std::int64_t start, std::int64_t length);
    // "Match 3 of 6" for a motif hit at `start` (1-based).
    QString MatchOf(std::int64_t start, const std::string& motif, const basepad::MotifOptions& options);

    // Every hit's start of the last counted motif; cleared by any edit.
    struct Count {
        bool valid = false;
        std::string motif;
        bool circular = false, bothStrands = false, iupac = false;
        std::vector<std::int64_t> starts;
        bool complete = true;  // false: more than the listed starts
    } count_;

    QPointer<SequenceWindow> target_;
    bool orfMode_;
};
