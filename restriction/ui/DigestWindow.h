// The fragments window: the fragments of a virtual digest in a table beside a
// simulated agarose gel. Its includers also get the dialog that opens it.
#pragma once

#include <QWidget>

#include <string>
#include <vector>

#include "restriction/Digest.h"
#include "restriction/EnzymeSets.h"
#include "restriction/ui/DigestDialog.h"
#include "restriction/ui/FragmentModel.h"
#include "restriction/ui/GelView.h"

class QAction;
class QComboBox;
class QLabel;
class QTableView;

class DigestWindow : public QWidget {
    Q_OBJECT

public:
    // Digests the (upper-case) sequence with the enzymes together; with two
    // to four enzymes the gel also shows each one alone.
    DigestWindow(const std::string& upperSequence, bool circular, const std::vector<basepad::Enzyme>& enzymes,
                QWidget* parent = nullptr);
    // The same for any enzymes (FindCuts and DigestCuts).
    DigestWindow(const std::string& upperSequence, bool circular, const std::vector<basepad::CutEnzyme>& enzymes,
                QWidget* parent = nullptr);

    // The sequence's file, where the save dialogs start; empty when unknown.
    QString SourceFile;

    QLabel* Summary;
    QComboBox* LaneBox;  // which lane the table lists
    QTableView* FragmentList;
    FragmentModel* Fragments;
    GelView* Gel;

    QAction* SaveAsItem;
    QAction* ExportGelItem;
    QAction* PrintGelItem;
    QAction* CloseItem;
    QAction* CopyItem;
    QAction* Ladder1kb;
    QAction* Ladder100bp;

public slots:
    void SaveAsClick();
    void ExportGelClick();
    void PrintGelClick();
    void CopyClick();
    void ShowLane(int index);

private:
    void BuildWindow();  // menus, table and gel over lanes_

    struct Lane {
        QString label;
        std::vector<basepad::Fragment> fragments;
    };
    std::vector<Lane> lanes_;
    QString allEnzymes_;
    std::int64_t length_ = 0;
    bool circular_ = false;
};

// Opens a fragments window as a child window of the frame.
DigestWindow* ShowDigest(const std::string& upperSequence, bool circular, const std::vector<basepad::Enzyme>& enzymes);
DigestWindow* ShowDigest(const std::string& upperSequence, bool circular,
                        const std::vector<basepad::CutEnzyme>& enzymes);
