// The restriction-map window: the enzyme list with every enzyme's sites above
// the text map of one DNA text, the commands that sort the list and draw the
// map views, a translation added under the map, and Save As.
#pragma once

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/FormHost.h"
#include "platform/Prompts.h"
#include "printing/Reports.h"
#include "restriction/TextMap.h"
#include "widgets/LineView.h"

class EnzymeListModel;
class EnzymeListView;
class QAction;
class QMenu;

// The lines of a map as a line view shows them.
class RestrictionMapLines final : public LineSource {
public:
    explicit RestrictionMapLines(const basepad::TextMap* map) : map_(map) {}
    void SetMap(const basepad::TextMap* map) { map_ = map; }

    [[nodiscard]] std::int64_t lineCount() const override { return map_->LineCount(); }
    [[nodiscard]] std::string line(std::int64_t index) const override { return map_->Line(index); }
    [[nodiscard]] int maxLineLength() const override;

private:
    const basepad::TextMap* map_;
};

class RestrictionMapWindow : public QWidget, public MergedMenus {
    Q_OBJECT

public:
    explicit RestrictionMapWindow(QWidget* parent = nullptr);
    ~RestrictionMapWindow() override;

    // Searches every enzyme of the list in the text (upper-cased) and shows
    // the bare map; on a circular text sites may span the origin. Called
    // once, right after the window is made.
    void SetSequence(std::string text, bool circular = false);
    [[nodiscard]] bool IsCircular() const { return map_->Circular(); }

    // The upper-cased text the window was opened with.
    [[nodiscard]] const std::string& Sequence() const { return map_->Sequence(); }
    // Name lines per block of the map as last drawn.
    [[nodiscard]] int NameLines() const { return map_->NameLines(); }
    [[nodiscard]] const std::vector<basepad::EnzymeRow>& Rows() const;
    // The map text as it stands, line by line (Save As, printing).
    [[nodiscard]] const LineSource& MapLines() const { return lines_; }
    // Writes the map lines to the file, each ended by CR LF, replacing the
    // file only once all is written; throws "Cannot create file %s".
    void SaveMap(const QString& path) const;

    [[nodiscard]] QList<QAction*> MenuBarActions() const override;

    // Controls, named as the window's designer named them.
    EnzymeListView* EnzymeView;
    EnzymeListModel* ListModel;
    LineView* MapView;
    QMenu* FileMenu;
    QAction* SaveAsItem;
    QAction* PrintItem;
    QAction* PrintPreviewItem;
    QAction* ExportPdfItem;
    QAction* CloseItem;
    QMenu* DrawMapMenu;
    QAction* SortEnzymeListsItem;
    QAction* UnsortListsItem;
    QAction* MapAllSitesItem;
    QAction* MapSingleSitesItem;
    QAction* MapSelectedSitesItem;
    QAction* AddTranslationItem;
    QMenu* DigestMenu;
    QAction* DigestSelectedItem;
    QAction* DigestSingleCuttersItem;
    QMenu* EnzymesMenu;
    QAction* ChooseEnzymesItem;
    FileDialogSettings MapSaveDialog;
    // The sequence's file, where the save dialogs start; empty when unknown.
    QString SourceFile;

    // From a press on the divider between list and map until the release.
    bool Dragging = false;

public slots:
    void SaveAsClick();
    void PrintClick();
    void PrintPreviewClick();
    void ExportPdfClick();
    void CloseClick();
    void SortEnzymeListsClick();
    void UnsortListsClick();
    void MapAllSitesClick();
    void MapSingleSitesClick();
    void MapSelectedSitesClick();
    void AddTranslationClick();
    // The fragments window for the selected rows' enzymes together (nothing
    // when no row is selected), or for every enzyme that cuts once.
    void DigestSelectedClick();
    void DigestSingleCuttersClick();
    // The Enzymes chooser; its enzymes' sites and cuts in a window of their own.
    void ChooseEnzymesClick();
    void EnzymeViewColumnClick(int column);

    void FormCreate();
    void FormResize();
    void FormMouseDown();
    void FormMouseMove(int y);
    void FormMouseUp();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetHeights(int listHeight, int mapHeight);
    // The map text for the printed report, read line by line as it prints.
    [[nodiscard]] basepad::TextLines PrintedLines() const;
    // The sequence's name in the printed title: its file's name.
    [[nodiscard]] QString PrintedName() const;
    // Shows a newly drawn view, keeping the block that was at the top.
    void ShowMap(int oldNameLines);

    std::unique_ptr<basepad::TextMap> map_;
    RestrictionMapLines lines_;
    int sortColumn_ = -1;  // of the last header sort; -1 for table order
    bool sortDescending_ = false;
    int listHeight_ = 0;
    int mapHeight_ = 0;
};
