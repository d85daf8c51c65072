/*
 * Draws a gel picture: a marker lane for the chosen ladder, then one lane per GelLane, with bands
 * placed by size, ladder sizes on the left and a legend below. The same content is described for
 * accessibility tools. SetLanes and SetLadder store the state and repaint, and paintEvent hands
 * the widget's rectangle to Render, which can draw into any painter and area. BandY maps a size to
 * a y coordinate through RunArea and the ladder's range. Render adds up the mass of bands that
 * fall on the same pixel row and scales digest brightness by the heaviest such row across all
 * digest lanes.
 */
#include "restriction/ui/GelView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "platform/Accessibility.h"

namespace {

constexpr double kTopMargin = 34;     // lane labels above the wells
constexpr double kLeftMargin = 54;    // ladder sizes left of the gel
// Height of one legend line; the legend has one for the ladder and one per lane.
constexpr double kLegendLine = 16;
constexpr double kMaxLaneWidth = 64;

}  // namespace

namespace {

// The ladder and each lane's bands, largest first, as the picture shows them.
QString GelAccessibleText(const QWidget* widget, QAccessible::Text which) {
    // The function is registered for GelView's meta-object in the constructor, so the widget is a
    // GelView.
    const auto* gel = static_cast<const GelView*>(widget);
    switch (which) {
    case QAccessible::Name:
        return QStringLiteral("Gel");
    case QAccessible::Description: {
        QStringList parts;
        parts << QStringLiteral("%1 ladder").arg(QString::fromLatin1(basepad::GelLadders()[gel->Ladder()].name));
        for (const GelLane& lane : gel->Lanes()) {
            QStringList bands;
            for (const basepad::GelBand& band : lane.bands)
                bands << (band.count > 1 ? QStringLiteral("%1 bp (%2 fragments)").arg(SpokenNumber(band.size),
                                                                                      SpokenNumber(band.count))
                                         : QStringLiteral("%1 bp").arg(SpokenNumber(band.size)));
            parts << QStringLiteral("lane %1: %2").arg(lane.label, bands.isEmpty() ? QStringLiteral("no bands")
                                                                                   : bands.join(QStringLiteral(", ")));
        }
        return parts.join(QStringLiteral("; "));
    }
    default:
        return {};
    }
}

}  // namespace

GelView::GelView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Gel"));
    // Registers the describing function above for this widget's accessibility interface.
    DescribeForAccessibility(staticMetaObject, QAccessible::Graphic, &GelAccessibleText);
    setMinimumSize(200, 240);
}

void GelView::SetLanes(std::vector<GelLane> lanes) {
    lanes_ = std::move(lanes);
    update();
    // The description depends on the lanes, so accessibility tools are told it changed.
    NotifyAccessibleChange(this);
}

void GelView::SetLadder(int index) {
    // Out-of-range indexes are clamped to a valid ladder; for example -1 becomes 0.
    ladder_ = std::clamp(index, 0, static_cast<int>(basepad::GelLadders().size()) - 1);
    update();
}

void GelView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Render(painter, QRectF(rect()));
}

namespace {

// The gel's own rectangle inside the picture: room for the labels above, the
// ladder sizes left and a legend line per lane below.
QRectF RunArea(const QRectF& area, std::size_t lanes) {
    // One legend line for the ladder plus one per lane, plus 8 px of spacing. Three lanes leave 16
    // * 4 + 8 = 72 px below the gel.
    const double legend = kLegendLine * static_cast<double>(lanes + 1) + 8;
    return area.adjusted(kLeftMargin, kTopMargin, -8, -legend);
}

}  // namespace

double GelView::BandY(double bp, const QRectF& area) const {
    const QRectF run = RunArea(area, lanes_.size());
    const basepad::GelRange range = basepad::RangeForLadder(basepad::GelLadders()[static_cast<std::size_t>(ladder_)]);
    // A little room under the wells before the first band can stand.
    const double top = run.top() + 12;
    // GelPosition's value scales the span from 12 px under the run's top to 8 px above its bottom.
    return top + basepad::GelPosition(bp, range) * (run.bottom() - 8 - top);
}

void GelView::Render(QPainter& painter, const QRectF& area) const {
    // save and restore return the painter's font and pen as they were, for callers that pass in
    // their own painter.
    painter.save();
    painter.fillRect(area, QColor(32, 34, 38));
    const basepad::GelLadder& ladder = basepad::GelLadders()[static_cast<std::size_t>(ladder_)];
    const QRectF run = RunArea(area, lanes_.size());
    painter.fillRect(run, QColor(18, 20, 24));

    // The ladder counts as a lane: index 0 is the marker and digest lane i is drawn at index i +
    // 1.
    const std::size_t laneCount = lanes_.size() + 1;  // the ladder first
    // Lanes are at most 64 px wide. A run 400 px wide with 4 digests gives 400 / 5 = 80, capped to
    // 64.
    const double laneWidth = std::min(kMaxLaneWidth, run.width() / static_cast<double>(laneCount));
    const double bandWidth = laneWidth * 0.72;
    const QColor labelColour(210, 210, 210);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);

    // Every band of a lane goes into its pixel row; the brightest row of the
    // digests sets full brightness, the ladder has its own scale.
    const auto rows = static_cast<std::size_t>(std::max(1.0, std::ceil(area.bottom())) + 1);
    std::vector<double> mass(rows);
    // bin expects mass to be all zero. A row goes into used only the first time it gets mass, so
    // each touched row is listed once, and callers zero those rows afterwards.
    const auto bin = [&](const std::vector<basepad::GelBand>& bands, std::vector<int>& used) {
        used.clear();
        for (const basepad::GelBand& b : bands) {
            const auto y = static_cast<std::size_t>(std::clamp(BandY(static_cast<double>(b.size), area), 0.0,
                                                               static_cast<double>(rows - 1)));
            if (mass[y] == 0) used.push_back(static_cast<int>(y));
            mass[y] += b.mass;
        }
    };
    double heaviest = 0;
    std::vector<int> used;
    // First pass over the digest lanes only: each lane's rows are cleared after reading, so lanes
    // never add to one another and only the heaviest single row is kept.
    for (const GelLane& lane : lanes_) {
        bin(lane.bands, used);
        for (int y : used) {
            heaviest = std::max(heaviest, mass[static_cast<std::size_t>(y)]);
            mass[static_cast<std::size_t>(y)] = 0;
        }
    }

    const auto drawLane = [&](std::size_t index, const QString& label, const std::vector<basepad::GelBand>& bands,
                              double maxMass) {
        // Left edge of a band centred in its lane.
        const double x = run.left() + laneWidth * (static_cast<double>(index) + 0.5) - bandWidth / 2;
        painter.fillRect(QRectF(x, run.top() + 3, bandWidth, 5), QColor(60, 62, 68));  // the well
        painter.setPen(labelColour);
        painter.drawText(QRectF(x - 8, area.top() + 4, bandWidth + 16, kTopMargin - 8), Qt::AlignCenter, label);
        bin(bands, used);
        for (int y : used) {
            double& m = mass[static_cast<std::size_t>(y)];
            const double intensity = basepad::BandIntensity(m, maxMass);
            // Zeroing the row after reading it leaves mass clean for the next lane.
            m = 0;
            QColor colour(255, 226, 170);
            colour.setAlphaF(static_cast<float>(intensity));
            // Each band is 3 px tall, centred on its row.
            painter.fillRect(QRectF(x, y - 1.5, bandWidth, 3), colour);
        }
    };

    const std::vector<basepad::GelBand> ladderBands = basepad::LadderBands(ladder);
    // Ladder bands are scaled against a fixed 2.0 rather than the digests' heaviest row.
    drawLane(0, QStringLiteral("M"), ladderBands, 2.0);
    painter.setPen(labelColour);
    // Each ladder band's size is written right-aligned in the left margin at the band's height.
    for (const basepad::GelBand& b : ladderBands) {
        const double y = BandY(static_cast<double>(b.size), area);
        painter.drawText(QRectF(area.left() + 2, y - 7, kLeftMargin - 6, 14), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(b.size));
    }
    // Digest lanes are labelled by number above the well; their descriptions go into the legend.
    for (std::size_t i = 0; i < lanes_.size(); ++i) drawLane(i + 1, QString::number(i + 1), lanes_[i].bands, heaviest);

    // The legend: what each lane holds.
    painter.setPen(labelColour);
    // The legend starts just under the run with the ladder's name.
    double y = run.bottom() + 6;
    painter.drawText(QRectF(area.left() + 6, y, area.width() - 12, kLegendLine), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("M: ") + QString::fromUtf8(ladder.name.data(), qsizetype(ladder.name.size())));
    for (std::size_t i = 0; i < lanes_.size(); ++i) {
        y += kLegendLine;
        // Each lane's legend line is elided to fit the picture's width.
        const QString text = painter.fontMetrics().elidedText(QStringLiteral("%1: %2").arg(i + 1).arg(lanes_[i].label),
                                                              Qt::ElideRight, static_cast<int>(area.width() - 12));
        painter.drawText(QRectF(area.left() + 6, y, area.width() - 12, kLegendLine), Qt::AlignLeft | Qt::AlignVCenter,
                         text);
    }
    painter.restore();
}
