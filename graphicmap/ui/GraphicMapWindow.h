// The graphic map window: a second view of a DNA window's document, drawn as
// a circle or a line, with the features, the restriction sites, the ORFs and
// the editor's selection. It follows every change of the document (after a
// short pause while the user types) and closes with its DNA window.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "documents/SequenceDocument.h"
#include "graphicmap/MapModel.h"
#include "graphicmap/MapScene.h"
#include "graphicmap/MapSites.h"
#include "platform/BackgroundJob.h"
#include "restriction/EnzymeSets.h"

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QScrollBar;
class QToolBar;
class PrimerDesign;
class SequenceWindow;

namespace basepad::graphicmap {
class LinearView;
}

// Where the sites on the map come from; Chosen: every site of the enzymes
// picked in the chooser. CommercialSixSingle (the default): the enzymes sold
// whose site has six bases or more, where they cut once.
enum class MapSiteChoice { None, ClassicSingle, CommercialSingle, ClassicAll, Chosen, CommercialSixSingle };

class GraphicMapCanvas;

class GraphicMapWindow : public QWidget, private basepad::DocumentListener {
    Q_OBJECT

public:
    // The pause after the last edit before the map is drawn again.
    static constexpr int kRedrawPauseMs = 200;

    // Follows `owner`'s document and selection; closes when `owner` goes.
    explicit GraphicMapWindow(SequenceWindow* owner, QWidget* parent = nullptr);
    ~GraphicMapWindow() override;

    [[nodiscard]] bool IsCircularView() const { return circularView_; }
    void SetCircularView(bool circular);
    void SetSiteChoice(MapSiteChoice choice);
    [[nodiscard]] MapSiteChoice SiteChoice() const { return siteChoice_; }
    // Maps every site of these enzymes (the choice stays with the window).
    void SetChosenEnzymes(std::vector<basepad::CutEnzyme> enzymes);
    [[nodiscard]] const std::vector<basepad::CutEnzyme>& ChosenEnzymes() const { return chosen_; }
    void SetShowOrfs(bool show);
    // The primers of the DNA window's open primer lists.
    void SetShowPrimers(bool show);
    void SetMinOrfLength(std::int64_t bases);
    // Variations, differences, repeats and the like drawn full and named.
    void SetShowDetails(bool show);

    // What is drawn now, in the canvas's pixels.
    [[nodiscard]] const basepad::graphicmap::MapScene& Scene();
    [[nodiscard]] const basepad::graphicmap::MapInput& Input() const { return input_; }
    [[nodiscard]] const basepad::graphicmap::LinearView& View() const { return *view_; }
    [[nodiscard]] GraphicMapCanvas* Canvas() const { return canvas_; }
    // How often the map was read again from the document (for the pause).
    [[nodiscard]] int Rebuilds() const { return rebuilds_; }
    [[nodiscard]] bool RedrawPending() const { return redrawTimer_.isActive(); }

    // The site search the job runs (CutSites unless a test puts another in).
    using SiteSearch = std::function<std::vector<basepad::graphicmap::MapSite>(
        std::string_view sequence, std::span<const basepad::CutEnzyme> enzymes, bool circular, bool singlesOnly,
        int threads, const basepad::StopQuery& stopped)>;
    // Sequences from this length on are searched for sites and ORFs on a
    // worker thread; the map shows the rest at once and adds them when they
    // come. Shorter ones are searched at once.
    static constexpr std::int64_t kInlineBelow = std::int64_t{1} << 20;
    // The search's job: tests choose where it runs, or watch it.
    [[nodiscard]] BackgroundJob& Job() { return job_; }
    void SetSiteSearch(SiteSearch search) { siteSearch_ = std::move(search); }
    // A search is running for the map (its sites and ORFs are not drawn yet).
    [[nodiscard]] bool SitesPending() const { return copy_ != nullptr || job_.Running(); }
    // Waits for the running search (an export or a print shows every site).
    void FinishSearch();
    // Ends the running search; the map goes on without its sites and ORFs.
    void StopSearch();
    // How many searches ended too late for the document they were made from.
    [[nodiscard]] int StaleSearches() const { return staleSearches_; }

    // Selects a hit's range in the DNA window's editor.
    void SelectInEditor(const basepad::graphicmap::MapHit& hit);
    // A click at a point of the canvas: selects what is there; false when nothing is.
    bool ClickAt(QPointF point);
    [[nodiscard]] QString ToolTipAt(QPointF point);
    void ZoomAt(double x, double factor);
    void PanBy(double dx);
    void ShowAll();

    // The picture as it is shown, written as SVG, PNG (scale times the
    // pixels) or PDF by the file's extension: the map alone, cut to what is
    // drawn with even margins, without the "+N" mark, and without the
    // editor's selection unless `withSelection`.
    bool ExportTo(const QString& path, double scale = 1, bool withSelection = false);
    // The scene such a file or a page holds.
    [[nodiscard]] basepad::graphicmap::MapScene ExportScene(bool withSelection = false);
    // The tooltip of the "+N features" mark: what it counts, one a line.
    [[nodiscard]] QString LeftOutText();

    QMenuBar* MenuBar;
    // Under a zoomed linear map: where the view is along the sequence.
    QScrollBar* ScrollBar;
    QToolBar* ToolBar;
    QMenu* MapMenu;
    QMenu* ViewMenu;
    QMenu* SitesMenu;  // the Enzymes menu
    QAction* ExportSvgItem;
    QAction* ExportPngItem;
    QAction* ExportPdfItem;
    QAction* PrintItem;
    QAction* StopSearchItem;
    QAction* CloseItem;
    QAction* CircularItem;
    QAction* LinearItem;
    QAction* ZoomInItem;
    QAction* ZoomOutItem;
    QAction* ShowAllItem;
    QAction* OrfsItem;
    QAction* OrfLengthItem;
    QAction* PrimersItem;
    QAction* DetailsItem;
    QAction* ChooseEnzymesItem;

public slots:
    void ExportSvgClick();
    void ExportPngClick();
    void ExportPdfClick();
    void PrintClick();
    void OrfLengthClick();
    void ChooseEnzymesClick();
    // Reads the document again now (what the pause ends in).
    void Rebuild();

private:
    friend class GraphicMapCanvas;

    void TextEdited(const basepad::EditEvent& event) override;
    void TextReset() override;
    void CircularChanged(bool circular) override;
    void DescriptionChanged() override;
    void FeaturesChanged() override;

    void ScheduleRebuild();
    void FlushPending();
    struct SearchJob;
    struct Found;
    void ConnectSearch();
    void StartSearch();
    void CopyStep();
    void RunSearch(const std::shared_ptr<SearchJob>& search, std::string_view text);
    void SearchDone(Found found);
    void SearchFailed(const std::exception_ptr& error);
    void ReadPrimers();
    void ReadSelection();
    void Invalidate();  // the scene must be laid out again
    void SyncScrollBar();
    void ScrollTo(int first);
    void BuildScene(double width, double height);
    [[nodiscard]] basepad::graphicmap::MapOptions Options(double width, double height) const;
    void Export(const QString& filterLabel, const QString& extension, double scale);
    [[nodiscard]] QString SuggestedPath(const QString& extension) const;
    [[nodiscard]] std::string MapName() const;

    QPointer<SequenceWindow> owner_;
    std::shared_ptr<basepad::SequenceDocument> document_;
    basepad::graphicmap::MapInput input_;
    std::unique_ptr<basepad::graphicmap::FeatureSource> features_;
    std::unique_ptr<basepad::graphicmap::MapModel> model_;
    std::unique_ptr<basepad::graphicmap::LinearView> view_;
    basepad::graphicmap::MapScene scene_;
    bool sceneValid_ = false;
    bool circularView_ = false;
    MapSiteChoice siteChoice_ = MapSiteChoice::CommercialSixSingle;
    std::vector<basepad::CutEnzyme> chosen_;
    QActionGroup* siteGroup_ = nullptr;
    std::vector<std::pair<QAction*, MapSiteChoice>> siteActions_;
    bool showOrfs_ = false;
    bool showPrimers_ = false;
    bool showDetails_ = false;
    QPointer<PrimerDesign> primerDesign_;
    std::uint64_t generation_ = 0;  // of the document state the input was read from
    std::uint64_t textChanges_ = 0;  // edits of the text seen
    std::shared_ptr<SearchJob> copy_;  // the search whose text is being copied, if any
    int staleSearches_ = 0;
    SiteSearch siteSearch_;
    std::int64_t minOrfLength_ = 300;
    int rebuilds_ = 0;
    QTimer redrawTimer_;
    GraphicMapCanvas* canvas_;
    BackgroundJob job_{JobPlace::BySize, kInlineBelow};  // last: its threads end before the rest goes
};

// The drawing surface: paints the form's scene; clicks select, the wheel
// zooms and a drag pans a linear map; hovering shows what is under the pointer.
class GraphicMapCanvas : public QWidget {
    Q_OBJECT

public:
    explicit GraphicMapCanvas(GraphicMapWindow* form);
    // What the map shows, in words, for a screen reader.
    [[nodiscard]] QString Summary() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    GraphicMapWindow* form_;
    std::optional<QPointF> pressAt_;
    QPointF lastDrag_;
    bool dragged_ = false;
};
