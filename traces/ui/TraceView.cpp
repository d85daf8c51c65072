/*
 * Builds, for each added read, a list of columns placed on the reference's base coordinates from
 * the alignment strings. It keeps those lanes with the reference text, the zoom and an extent in
 * bases that sets the horizontal scroll range. Painting works out the visible base range from the
 * horizontal scroll bar and the zoom, binary-searches each visible lane's columns for it, and
 * draws the difference bands, the four channels between call peaks and the call letters, with the
 * ruler over the top. A click maps back through the same coordinates to a lane and a marked
 * column, then to one of the alignment's differences, which is emitted. Without a length from
 * SetReference, the ruler shows no bases and positions are not folded.
 */
#include "traces/ui/TraceView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// A, C, G, T as sequencing software has always drawn them.
const QColor kChannelColours[4] = {QColor(0, 150, 0), QColor(0, 0, 220), QColor(20, 20, 20), QColor(220, 0, 0)};

// Maps an upper-case call to its channel and colour slot. Lower case, N, '-' and anything else
// give -1, which the call painter draws in the text colour.
int BaseIndex(char c) {
    switch (c) {
    case 'A': return 0;
    case 'C': return 1;
    case 'G': return 2;
    case 'T': return 3;
    default: return -1;
    }
}

}  // namespace

// Scrolling is in pixels: a horizontal step moves 20 pixels and a vertical one a quarter lane. The
// minimum height keeps the ruler and half a lane visible.
TraceView::TraceView(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("TraceView"));
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(kLaneHeight / 4);
    setMinimumHeight(kRulerHeight + kLaneHeight / 2);
}

// The length is kept apart from the text because columns unfolded past a circle's end are folded
// back with it, both on the ruler and on a click. The extent only grows here, so lanes already
// added keep their reach.
void TraceView::SetReference(std::string reference, std::int64_t length) {
    reference_ = std::move(reference);
    length_ = length;
    extent_ = std::max(extent_, static_cast<double>(length));
    UpdateScrollBars();
    viewport()->update();
}

// Walks the aligned reference and read strings in step, with k counting the read's calls used so
// far. A run of n gaps in the reference is an insertion: its calls are spread evenly between the
// centres of the bases on either side. For example, with ref at 9.0 and n = 3 they sit at 8.5 +
// 1/4, 2/4 and 3/4, that is 8.75, 9.0 and 9.25. Any other column sits at ref + 0.5, the centre of
// its base.
void TraceView::AddRead(basepad::SequencingRead read, basepad::ReadAlignment alignment, int minQuality) {
    Lane lane;
    lane.minQuality = minQuality;
    if (alignment.aligned) {
        // The columns on the reference's coordinates, unfolded past a circle's
        // end; inserted calls share the space between two reference bases.
        double ref = static_cast<double>(alignment.referenceFrom - 1);
        std::int64_t k = 0;
        const std::string& a = alignment.alignedReference;
        const std::string& b = alignment.alignedRead;
        for (std::size_t i = 0; i < a.size();) {
            if (a[i] == '-') {
                std::size_t n = 0;
                while (i + n < a.size() && a[i + n] == '-') ++n;
                for (std::size_t j = 0; j < n; ++j, ++k) {
                    // Reverse reads count their call index down from readTo - 1, and forward reads
                    // count up from readFrom, so the index points into the read as stored.
                    const auto call = alignment.reverse ? alignment.readTo - 1 - k : alignment.readFrom + k;
                    // Inserted calls are always marked as differing, since the reference has no
                    // base at that column.
                    lane.columns.push_back({ref - 0.5 + static_cast<double>(j + 1) / static_cast<double>(n + 1),
                                            static_cast<std::int32_t>(call), b[i + j], true});
                }
                i += n;
                continue;
            }
            // A gap in the read keeps call -1 and does not advance k, so the following calls keep
            // their indices.
            std::int32_t call = -1;
            if (b[i] != '-') {
                call = static_cast<std::int32_t>(alignment.reverse ? alignment.readTo - 1 - k : alignment.readFrom + k);
                ++k;
            }
            // A column differs when its bases are unequal, which covers both mismatches and
            // deletions; a deletion stores '-' as its base.
            lane.columns.push_back({ref + 0.5, call, b[i], a[i] != b[i]});
            ref += 1;
            ++i;
        }
        // Columns are pushed in increasing x, which PaintLane's binary searches depend on. The
        // last column's right edge widens the extent, which can pass the reference length when a
        // read is unfolded past a circle's end.
        if (!lane.columns.empty()) extent_ = std::max(extent_, lane.columns.back().x + 1);
    }
    // A read whose qualities are all zero, or that has none, counts as having no quality, and its
    // calls are then never drawn faint.
    lane.hasQuality = std::any_of(read.quality.begin(), read.quality.end(), [](std::int16_t q) { return q > 0; });
    lane.read = std::move(read);
    lane.alignment = std::move(alignment);
    lanes_.push_back(std::move(lane));
    UpdateScrollBars();
    viewport()->update();
}

// Shrinks the extent back to the reference length, dropping any unfolded reach the removed reads
// added.
void TraceView::Clear() {
    lanes_.clear();
    extent_ = static_cast<double>(length_);
    UpdateScrollBars();
    viewport()->update();
}

// Example: with scroll 1200, viewport width 400 and zoom 12, base 116.7 is in the middle. At zoom
// 18 the scroll becomes 116.7 × 18 − 200 = 1900.
void TraceView::SetZoom(double pixelsPerBase) {
    const double old = zoom_;
    zoom_ = std::clamp(pixelsPerBase, 0.05, 40.0);
    // The base in the middle of the view stays there.
    const double middle = (horizontalScrollBar()->value() + viewport()->width() / 2.0) / old;
    // The range must grow before setValue, or the new value would be cut to the range of the old
    // zoom.
    UpdateScrollBars();
    horizontalScrollBar()->setValue(static_cast<int>(middle * zoom_ - viewport()->width() / 2.0));
    viewport()->update();
}

// Centres the middle of the base horizontally. When the base lies left of the lane's first column,
// one reference length is added so the view lands on the read's unfolded copy. Example: with
// length 1000 and columns starting at 990.5, position 5 becomes 1005.5. A negative read leaves the
// vertical scroll alone.
void TraceView::ShowPosition(std::int64_t position, int read) {
    double x = static_cast<double>(position) + 0.5;
    // A read across a circle's origin draws its start past the end.
    if (read >= 0 && read < ReadCount() && !lanes_[read].columns.empty() && length_ > 0 &&
        x < lanes_[read].columns.front().x)
        x += static_cast<double>(length_);
    horizontalScrollBar()->setValue(static_cast<int>(x * zoom_ - viewport()->width() / 2.0));
    if (read >= 0) verticalScrollBar()->setValue(read * kLaneHeight);
    viewport()->update();
}

// The pixel width is capped at 2e9 because the scroll bar holds an int. The vertical range
// measures the lanes against the viewport height below the ruler.
void TraceView::UpdateScrollBars() {
    const double width = extent_ * zoom_;
    horizontalScrollBar()->setRange(0, std::max(0, static_cast<int>(std::min(width, 2.0e9)) - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    const int height = static_cast<int>(lanes_.size()) * kLaneHeight;
    verticalScrollBar()->setRange(0, std::max(0, height - (viewport()->height() - kRulerHeight)));
    verticalScrollBar()->setPageStep(std::max(1, viewport()->height() - kRulerHeight));
}

void TraceView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

// With Ctrl held, each wheel direction zooms by a factor of 1.5 instead of scrolling.
void TraceView::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        if (event->angleDelta().y() > 0) ZoomIn();
        else if (event->angleDelta().y() < 0) ZoomOut();
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

// Lanes are painted first, clipped below the ruler, and the ruler is filled afterwards so a lane
// scrolled under it does not show through. lastPainted_ starts at zero here and each PaintLane
// call adds to it.
void TraceView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    const int w = viewport()->width(), h = viewport()->height();
    const double left = horizontalScrollBar()->value();
    const double fromBase = left / zoom_, toBase = (left + w) / zoom_;
    lastPainted_ = 0;

    // The lanes in view, under the ruler.
    const int top = verticalScrollBar()->value();
    // Only lanes meeting the viewport are visited. For example, scroll 300 and height 400 give
    // lanes 300/120 = 2 to 700/120 = 5, cut to the lane count.
    const int first = std::max(0, top / kLaneHeight);
    const int last = std::min(ReadCount() - 1, (top + h) / kLaneHeight);
    p.save();
    p.setClipRect(0, kRulerHeight, w, h - kRulerHeight);
    for (int i = first; i <= last; ++i)
        PaintLane(p, lanes_[i], kRulerHeight + i * kLaneHeight - top, fromBase, toBase);
    p.restore();

    // The ruler: ticks every 10 bases (or more when zoomed out), the
    // reference's bases when they fit.
    p.fillRect(0, 0, w, kRulerHeight, palette().window());
    p.setPen(palette().color(QPalette::WindowText));
    // The tick step is the power of ten at or above 60 pixels' worth of bases. At zoom 12 that is
    // 60/12 = 5, rounded up to 10; at zoom 0.5 it is 120, rounded up to 1000.
    const double step = std::pow(10.0, std::ceil(std::log10(std::max(1.0, 60.0 / zoom_))));
    for (double b = std::floor(fromBase / step) * step; b <= toBase; b += step) {
        const double x = b * zoom_ - left;
        p.drawLine(QPointF(x, kRulerHeight - 6), QPointF(x, kRulerHeight));
        // Labels are 1-based and fold by the reference length, so ticks past a circle's end
        // restart from 1.
        const auto label = length_ > 0 ? static_cast<std::int64_t>(b) % length_ + 1 : static_cast<std::int64_t>(b) + 1;
        p.drawText(QPointF(x + 2, 10), QString::number(label));
    }
    // Reference letters appear only when a base is at least 7 pixels wide. They run to the extent,
    // taking unfolded positions modulo the length so the part past a circle's end is lettered too.
    if (zoom_ >= 7 && length_ > 0) {
        for (auto b = static_cast<std::int64_t>(std::max(0.0, std::floor(fromBase)));
             b <= static_cast<std::int64_t>(toBase) && b < static_cast<std::int64_t>(extent_); ++b) {
            const char c = reference_[static_cast<std::size_t>(b % length_)];
            p.drawText(QRectF(b * zoom_ - left, 11, zoom_, 13), Qt::AlignCenter, QString(QChar(c)));
        }
    }
}

// top is the lane's y in viewport pixels; fromBase and toBase bound the visible bases.
void TraceView::PaintLane(QPainter& p, const Lane& lane, int top, double fromBase, double toBase) {
    const double left = horizontalScrollBar()->value();
    const int w = viewport()->width();
    p.setPen(QColor(200, 200, 200));
    p.drawLine(0, top + kLaneHeight - 1, w, top + kLaneHeight - 1);
    const basepad::ReadAlignment& a = lane.alignment;
    p.setPen(palette().color(QPalette::Text));
    const QString title = QString::fromStdString(a.readName) + QStringLiteral("  ") +
                          (a.aligned ? QString(a.reverse ? QStringLiteral("reverse, ") : QStringLiteral("forward, ")) +
                                           QString::fromStdString(basepad::Verdict(a))
                                     : QStringLiteral("no alignment: ") + QString::fromStdString(a.message));
    p.drawText(QPointF(4, top + 13), title);
    // An unaligned read has no columns, so only its title is drawn.
    if (lane.columns.empty()) return;

    // The columns in view (and one beyond each side for the lines in).
    const auto begin = std::lower_bound(lane.columns.begin(), lane.columns.end(), fromBase - 1,
                                        [](const Column& c, double x) { return c.x < x; });
    const auto end = std::upper_bound(begin, lane.columns.end(), toBase + 1,
                                      [](double x, const Column& c) { return x < c.x; });
    const auto from = begin == lane.columns.begin() ? begin : begin - 1;
    const auto to = end == lane.columns.end() ? end : end + 1;
    // Adds the columns handed to the drawing below, which LastPaintedColumns reports.
    lastPainted_ += to - from;
    // The trace band leaves 18 pixels for the title above it and 22 for the calls below it.
    const int traceTop = top + 18, traceBottom = top + kLaneHeight - 22;
    // Call letters sit on a baseline 6 pixels above the lane's bottom. The difference bands drawn
    // next are at least 3 pixels wide, so they stay visible when zoomed out.
    const int callsY = top + kLaneHeight - 6;

    // Differences behind everything.
    for (auto c = from; c != to; ++c)
        if (c->differs)
            p.fillRect(QRectF(c->x * zoom_ - left - std::max(zoom_, 3.0) / 2, traceTop, std::max(zoom_, 3.0),
                              callsY - traceTop + 4),
                       QColor(255, 220, 120));

    // The channels between the peaks of neighbouring calls, at most about
    // two samples a pixel.
    const basepad::SequencingRead& r = lane.read;
    // The vertical scale comes from the tallest channel value at any drawn call's peak. It starts
    // at 1 so that an all-zero trace is not divided by zero, and 0.9 leaves headroom. Samples
    // between peaks that go higher are held at the band's top.
    if (r.HasTrace() && !r.peaks.empty()) {
        std::uint16_t peak = 1;
        for (auto c = from; c != to; ++c)
            if (c->call >= 0)
                for (const auto& channel : r.channels) {
                    const auto s = static_cast<std::size_t>(r.peaks[c->call]);
                    if (s < channel.size()) peak = std::max(peak, channel[s]);
                }
        const double scale = (traceBottom - traceTop) / static_cast<double>(peak) * 0.9;
        // Each channel is one path through consecutive calls; deletion columns are skipped, so a
        // segment joins the peaks of the two real calls around them. Between two peaks, the
        // samples are spread across the x distance between their columns.
        for (int ch = 0; ch < 4; ++ch) {
            const auto& channel = r.channels[ch];
            // A reverse read shows the other strand: its A channel is the reference's T.
            p.setPen(QPen(kChannelColours[a.reverse ? 3 - ch : ch], 1));
            QPainterPath path;
            bool started = false;
            auto previous = to;
            for (auto c = from; c != to; ++c) {
                if (c->call < 0) continue;
                if (previous != to) {
                    const double p1 = r.peaks[previous->call], p2 = r.peaks[c->call];
                    const double x1 = previous->x * zoom_ - left, x2 = c->x * zoom_ - left;
                    const double samples = std::abs(p2 - p1);
                    // Thins the samples to about two per pixel. For example, 300 samples between
                    // peaks drawn 50 pixels apart give a stride of 3, so about 100 points.
                    const double stride = std::max(1.0, samples / std::max(1.0, std::abs(x2 - x1) * 2));
                    for (double k = 0; k <= samples; k += stride) {
                        // On a reverse read the peaks run downwards, so p2 can lie below p1. The
                        // samples are then walked backwards while x still moves rightwards.
                        const double s = p1 + (p2 > p1 ? k : -k);
                        // The index is clamped into the channel, so a peak past its end reads the
                        // last sample.
                        const auto index = static_cast<std::size_t>(std::clamp(s, 0.0, channel.size() - 1.0));
                        const double x = samples > 0 ? x1 + (x2 - x1) * k / samples : x1;
                        const double y = traceBottom - channel[index] * scale;
                        // Only the channel's first point starts the path. Every later point is
                        // joined with a line, including each segment's first point, which repeats
                        // the previous segment's end.
                        if (!started) path.moveTo(x, std::max<double>(y, traceTop));
                        else path.lineTo(x, std::max<double>(y, traceTop));
                        started = true;
                    }
                }
                previous = c;
            }
            p.drawPath(path);
        }
    }

    // The calls, faint where their quality is under the minimum.
    if (zoom_ >= 5) {
        for (auto c = from; c != to; ++c) {
            // Deletions, and reads without quality, take 99 so they are never faint. A '-' base
            // has no channel and uses the text colour.
            const int q = c->call >= 0 && lane.hasQuality ? r.quality[c->call] : 99;
            const int channel = BaseIndex(c->base);
            QColor colour = channel >= 0 ? kChannelColours[channel] : palette().color(QPalette::Text);
            if (q < lane.minQuality) colour.setAlpha(70);
            p.setPen(colour);
            p.drawText(QRectF(c->x * zoom_ - left - zoom_ / 2, callsY - 12, zoom_, 14), Qt::AlignCenter,
                       QString(QChar(c->base)));
        }
    }
}

// The click's y becomes a lane by removing the ruler and adding the vertical scroll; clicks on the
// ruler or below the last lane do nothing. Each differing column near the click's base coordinate
// is tried in turn. Its base is folded by the reference length and matched against the alignment's
// differences, and the first whose span contains it is emitted.
void TraceView::mousePressEvent(QMouseEvent* event) {
    const int y = event->position().toPoint().y() - kRulerHeight + verticalScrollBar()->value();
    if (event->position().y() < kRulerHeight || y < 0) return;
    const int lane = y / kLaneHeight;
    if (lane >= ReadCount()) return;
    const double x = (event->position().x() + horizontalScrollBar()->value()) / zoom_;
    // The difference under the pointer, within three pixels.
    const double slack = std::max(0.5, 3 / zoom_);
    // The slack is at least half a base, so at high zoom a click must fall on the column's own
    // base; at zoom 1 it reaches three bases.
    const Lane& l = lanes_[lane];
    for (const Column& c : l.columns) {
        if (!c.differs || std::abs(c.x - x) > slack) continue;
        // Inserted calls sit near a base boundary, so they floor to the base on one side of the
        // gap or the other.
        auto base = static_cast<std::int64_t>(std::floor(c.x));
        if (length_ > 0) base %= length_;
        for (const basepad::ReadDifference& d : l.alignment.differences) {
            const std::int64_t start = d.position - 1;
            // An insertion, written '-' on the reference, spans one base. The inclusive test
            // accepts a base from the start up to start + span.
            const std::int64_t span = d.referenceBases == "-" ? 1 : static_cast<std::int64_t>(d.referenceBases.size());
            if (base >= start && base <= start + span) {
                emit differenceClicked(start, start + span);
                return;
            }
        }
    }
}
