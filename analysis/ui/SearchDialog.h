// What the two Find dialogs share: the prompt, the search field, Find, Find
// Next and Cancel, and the resume state of one dialog. A dialog works on the
// sequence window that opened it, and closes with that window.
#pragma once

#include <QDialog>
#include <QPointer>

#include <cstdint>
#include <optional>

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
    void ShowHit(std::int64_t start, std::int64_t length, bool reverse = false);

    QPointer<SequenceWindow> target_;
    bool orfMode_;
};
