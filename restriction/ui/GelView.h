// The simulated agarose gel of the fragments window.
#pragma once

#include <QWidget>

#include <vector>

#include "restriction/Gel.h"

class QPainter;

// One lane of the gel: a digest's bands under a short label.
struct GelLane {
    QString label;
    std::vector<basepad::GelBand> bands;
};

// A gel picture: the ladder lane, then a lane per digest. Bands that fall on
// the same pixel row are drawn as one, so thousands of fragments cost no more
// than the rows of the picture.
class GelView : public QWidget {
    Q_OBJECT

public:
    explicit GelView(QWidget* parent = nullptr);

    void SetLanes(std::vector<GelLane> lanes);
    void SetLadder(int index);  // into basepad::GelLadders()
    [[nodiscard]] int Ladder() const { return ladder_; }
    [[nodiscard]] const std::vector<GelLane>& Lanes() const { return lanes_; }

    // Draws the whole picture into the rectangle (screen, image, SVG, paper).
    void Render(QPainter& painter, const QRectF& area) const;
    // The y of a band of `bp` in a picture of that rectangle: for tests and tips.
    [[nodiscard]] double BandY(double bp, const QRectF& area) const;

    QSize sizeHint() const override { return {360, 480}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<GelLane> lanes_;
    int ladder_ = 0;
};
