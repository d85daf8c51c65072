/*
 * Draws the splash picture in code and shows it in a frameless, always-on-top window that is
 * centred on the primary screen and closes itself after four seconds. SplashPicture fills a pixmap
 * with a vertical gradient, paints the helix through PaintHelix and writes a title and a subtitle
 * above it. The constructor puts that pixmap into a label that covers the whole fixed-size window.
 * The timer's timeout calls close, and because the window deletes itself on close, nothing else
 * has to free it.
 */
#include "app/SplashWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>

#include <cmath>
#include <numbers>

#include "platform/Pixmaps.h"

namespace {

// For the constructor's 558 by 268 size, the title sits in the band from y 28 to 98 and the
// subtitle from 98 to 128. The helix fills 150 to 240 and keeps 24-pixel side margins.
QPixmap SplashPicture(QSize size) {
    QPixmap pixmap = ScreenPixmap(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(18, 52, 96));
    sky.setColorAt(1, QColor(8, 20, 40));
    painter.fillRect(QRect(QPoint(0, 0), size), sky);
    PaintHelix(painter, QRectF(24, 150, size.width() - 48, 90));

    painter.setPen(Qt::white);
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(52);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRectF(0, 28, size.width(), 70), Qt::AlignCenter, QStringLiteral("Basepad"));
    QFont line(QStringLiteral("DejaVu Sans"));
    line.setPixelSize(16);
    painter.setFont(line);
    painter.setPen(QColor(190, 215, 240));
    painter.drawText(QRectF(0, 98, size.width(), 30), Qt::AlignCenter,
                     QStringLiteral("DNA and protein sequences, restriction maps, PCR primers"));
    return pixmap;
}

}  // namespace

// Two sine strands half a period apart cross the area in three full turns. Between them run 37
// evenly spaced rungs whose colours cycle through four pens. The rungs are drawn first so that the
// strands cover their ends. Amplitude is half the height less 4: for the splash's 90-pixel area at
// y 150, mid is 195 and the strands run between 154 and 236.
void PaintHelix(QPainter& painter, const QRectF& area) {
    const double mid = area.center().y();
    const double amplitude = area.height() / 2 - 4;
    const int steps = 160;
    const double turns = 3.0;
    const auto y = [&](double t, double phase) {
        return mid + amplitude * std::sin(2 * std::numbers::pi * turns * t + phase);
    };
    const QColor pairs[] = {QColor(230, 90, 80), QColor(90, 190, 110), QColor(240, 200, 70), QColor(90, 150, 230)};
    painter.save();
    for (int i = 0; i <= 36; ++i) {
        const double t = i / 36.0;
        const double x = area.left() + t * area.width();
        painter.setPen(QPen(pairs[i % 4], 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(x, y(t, 0)), QPointF(x, y(t, std::numbers::pi)));
    }
    for (double phase : {0.0, std::numbers::pi}) {
        QPainterPath strand;
        for (int i = 0; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            const QPointF point(area.left() + t * area.width(), y(t, phase));
            if (i == 0)
                strand.moveTo(point);
            else
                strand.lineTo(point);
        }
        painter.setPen(QPen(QColor(235, 240, 250), 4, Qt::SolidLine, Qt::RoundCap));
        painter.drawPath(strand);
    }
    painter.restore();
}

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("SplashWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The splash does not keep the program running once the frame has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    const QSize size(558, 268);
    setFixedSize(size);
    QPalette background = palette();
    background.setColor(QPalette::Window, background.color(QPalette::HighlightedText));
    setPalette(background);
    setAutoFillBackground(true);

    Picture = new QLabel(this);
    Picture->setObjectName(QStringLiteral("Picture"));
    Picture->setGeometry(rect());
    Picture->setScaledContents(true);
    Picture->setPixmap(SplashPicture(size));

    // When there is no primary screen, the window stays where it was created.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    CloseTimer = new QTimer(this);
    CloseTimer->setObjectName(QStringLiteral("CloseTimer"));
    CloseTimer->setInterval(4000);
    connect(CloseTimer, &QTimer::timeout, this, &SplashWindow::CloseTimerTimeout);
    CloseTimer->start();
}

void SplashWindow::CloseTimerTimeout() { close(); }
