// The sequencing reads drawn under the reference: one lane per read, its four
// channels, its calls (faint where poor) and the differences marked, all on
// the reference's coordinates. Only what is in view is painted, so a long
// reference or many reads cost what the window shows.
#pragma once

#include <QAbstractScrollArea>

#include <cstdint>
#include <string>
#include <vector>

#include "traces/ReadAlignment.h"
#include "traces/Trace.h"

class TraceView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit TraceView(QWidget* parent = nullptr);

    // A read and its alignment; the reference gives the bases of the top row.
    void SetReference(std::string reference, std::int64_t length);
    void AddRead(basepad::SequencingRead read, basepad::ReadAlignment alignment, int minQuality);
    void Clear();
    [[nodiscard]] int ReadCount() const { return static_cast<int>(lanes_.size()); }

    // Pixels per reference base (the x zoom), 1 to 40.
    void SetZoom(double pixelsPerBase);
    [[nodiscard]] double Zoom() const { return zoom_; }
    void ZoomIn() { SetZoom(zoom_ * 1.5); }
    void ZoomOut() { SetZoom(zoom_ / 1.5); }
    // Scrolls so that reference base `position` (0-based) and lane `read` show.
    void ShowPosition(std::int64_t position, int read);

    // Alignment columns painted by the last paint (the view's cost).
    [[nodiscard]] std::int64_t LastPaintedColumns() const { return lastPainted_; }

    static constexpr int kLaneHeight = 120;
    static constexpr int kRulerHeight = 24;

signals:
    // A marked difference was clicked: reference bases [start, end), 0-based.
    void differenceClicked(qint64 start, qint64 end);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // One alignment column: where it sits on the reference (a fraction for
    // inserted calls) and the call it shows.
    struct Column {
        double x;               // in reference bases, unfolded past a circle's end
        std::int32_t call;      // index into the read's calls; -1 for a deletion
        char base;              // on the reference's strand, '-' for a deletion
        bool differs;
    };
    struct Lane {
        basepad::SequencingRead read;
        basepad::ReadAlignment alignment;
        std::vector<Column> columns;  // by x
        int minQuality = 20;
        bool hasQuality = false;  // some call has a quality above 0
    };
    void UpdateScrollBars();
    void PaintLane(class QPainter& p, const Lane& lane, int top, double fromBase, double toBase);

    std::string reference_;
    std::int64_t length_ = 0;
    std::vector<Lane> lanes_;
    double zoom_ = 12;
    double extent_ = 0;  // bases the view spans
    std::int64_t lastPainted_ = 0;
};
