// The sites and cuts of any chosen enzymes in a sequence, one row per enzyme
// (name, site, number of cuts, the 1-based position after each top-strand
// cut), in a window of its own; Save As writes the rows tab-separated.
#pragma once

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "restriction/EnzymeSets.h"
#include "widgets/LineView.h"

class QAction;

class CutListWindow : public QWidget {
    Q_OBJECT

public:
    CutListWindow(std::string_view sequence, bool circular, const std::vector<basepad::CutEnzyme>& enzymes,
                 QWidget* parent = nullptr);
    ~CutListWindow() override;

    // The rows as written to a file, each ended by a line feed.
    [[nodiscard]] const std::string& RowsText() const { return text_; }

    LineView* Rows;
    QAction* SaveAsItem;
    QAction* CloseItem;

public slots:
    void SaveAsClick();

private:
    class Lines;
    std::string text_;
    std::unique_ptr<Lines> lines_;
};

CutListWindow* ShowCutList(std::string_view sequence, bool circular, const std::vector<basepad::CutEnzyme>& enzymes);
