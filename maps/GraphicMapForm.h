// The graphic map window: a second view of a DNA window's document, drawn as
// a circle or a line, with the features, the restriction sites, the ORFs and
// the editor's selection. It follows every change of the document (after a
// short pause while the user types) and closes with its DNA window.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "documents/SequenceDocument.h"
#include "maps/MapModel.h"
#include "maps/MapScene.h"

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QToolBar;
class TSequenceForm;

namespace basepad::maps {
class LinearView;
}

// Where the sites on the map come from.
enum class MapSiteChoice { None, ClassicSingle, CommercialSingle, ClassicAll };

class TGraphicMapCanvas;

class TGraphicMapForm : public QWidget, private basepad::DocumentListener {
    Q_OBJECT

public:
    // The pause after the last edit before the map is drawn again.
    static constexpr int kRedrawPauseMs = 200;

    // Follows `owner`'s document and selection; closes when `owner` goes.
    explicit TGraphicMapForm(TSequenceForm* owner, QWidget* parent = nullptr);
    ~TGraphicMapForm() override;

    [[nodiscard]] bool IsCircularView() const { return circularView_; }
    void SetCircularView(bool circular);
    void SetSiteChoice(MapSiteChoice choice);
    void SetShowOrfs(bool show);
    void SetMinOrfLength(std::int64_t bases);

    // What is drawn now, in the canvas's pixels.
    [[nodiscard]] const basepad::maps::MapScene& Scene();
    [[nodiscard]] const basepad::maps::MapInput& Input() const { return input_; }
    [[nodiscard]] const basepad::maps::LinearView& View() const { return *view_; }
    [[nodiscard]] TGraphicMapCanvas* Canvas() const { return canvas_; }
    // How often the map was read again from the document (for the pause).
    [[nodiscard]] int Rebuilds() const { return rebuilds_; }
    [[nodiscard]] bool RedrawPending() const { return redrawTimer_.isActive(); }

    // Selects a hit's range in the DNA window's editor.
    void SelectInEditor(const basepad::maps::MapHit& hit);
    // A click at a point of the canvas: selects what is there; false when nothing is.
    bool ClickAt(QPointF point);
    [[nodiscard]] QString ToolTipAt(QPointF point);
    void ZoomAt(double x, double factor);
    void PanBy(double dx);
    void ShowAll();

    // The picture as it is shown, written as SVG, PNG (scale times the
    // pixels) or PDF by the file's extension.
    bool ExportTo(const QString& path, double scale = 1);

    QMenuBar* MenuBar;
    QToolBar* ToolBar;
    QMenu* MapMenu;
    QMenu* ViewMenu;
    QMenu* SitesMenu;
    QAction* ExportSvg1;
    QAction* ExportPng1;
    QAction* ExportPdf1;
    QAction* Print1;
    QAction* Close1;
    QAction* Circular1;
    QAction* Linear1;
    QAction* ZoomIn1;
    QAction* ZoomOut1;
    QAction* ShowAll1;
    QAction* Orfs1;
    QAction* OrfLength1;

public slots:
    void ExportSvgClick();
    void ExportPngClick();
    void ExportPdfClick();
    void PrintClick();
    void OrfLengthClick();
    // Reads the document again now (what the pause ends in).
    void Rebuild();

private:
    friend class TGraphicMapCanvas;

    void TextEdited(const basepad::EditEvent& event) override;
    void TextReset() override;
    void CircularChanged(bool circular) override;
    void DescriptionChanged() override;
    void FeaturesChanged() override;

    void ScheduleRebuild();
    void FlushPending();
    void ReadSites();
    void ReadOrfs();
    void ReadSelection();
    void Invalidate();  // the scene must be laid out again
    void BuildScene(double width, double height);
    [[nodiscard]] basepad::maps::MapOptions Options(double width, double height) const;
    void Export(const QString& filterLabel, const QString& extension, double scale);
    [[nodiscard]] QString SuggestedPath(const QString& extension) const;
    [[nodiscard]] std::string MapName() const;

    QPointer<TSequenceForm> owner_;
    std::shared_ptr<basepad::SequenceDocument> document_;
    basepad::maps::MapInput input_;
    std::unique_ptr<basepad::maps::FeatureSource> features_;
    std::unique_ptr<basepad::maps::MapModel> model_;
    std::unique_ptr<basepad::maps::LinearView> view_;
    basepad::maps::MapScene scene_;
    bool sceneValid_ = false;
    bool circularView_ = false;
    MapSiteChoice siteChoice_ = MapSiteChoice::ClassicSingle;
    bool showOrfs_ = false;
    std::int64_t minOrfLength_ = 300;
    int rebuilds_ = 0;
    QTimer redrawTimer_;
    TGraphicMapCanvas* canvas_;
};

// The drawing surface: paints the form's scene; clicks select, the wheel
// zooms and a drag pans a linear map; hovering shows what is under the pointer.
class TGraphicMapCanvas : public QWidget {
    Q_OBJECT

public:
    explicit TGraphicMapCanvas(TGraphicMapForm* form);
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
    TGraphicMapForm* form_;
    std::optional<QPointF> pressAt_;
    QPointF lastDrag_;
    bool dragged_ = false;
};
