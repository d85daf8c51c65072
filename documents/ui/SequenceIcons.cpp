/*
 * Paints the speed-button pictures with QPainter on an 18-pixel square instead of loading image
 * files. PaintSpeedButton picks the shapes by button number, and SpeedButtonIcon passes it to
 * DrawnIcon as the painting step. Every picture is built from rectangles, ellipses, lines, paths
 * or text in that square's coordinates, sharing one dark outline pen, a paper fill and an accent
 * colour.
 */
#include "documents/ui/SequenceIcons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "platform/Pixmaps.h"

namespace {

// A number outside 1 to 10 falls to the default case and paints nothing.
void PaintSpeedButton(QPainter& p, int button) {
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 40, 90);
    const QColor paper(250, 250, 240);
    const QColor accent(30, 110, 190);
    // Outlines use this pen unless a case sets another one; coordinates ending in .5 put the
    // rectangle edges on pixel centres.
    p.setPen(QPen(ink, 1.2));
    // Draws a filled sheet of paper and then clears the brush, so the shapes drawn after it are
    // outlines only.
    const auto page = [&](QRectF r) {
        p.setBrush(paper);
        p.drawRect(r);
        p.setBrush(Qt::NoBrush);
    };
    switch (button) {
    case 1:  // New
        page({4.5, 2.5, 10, 13});
        break;
    case 2:  // Open
        // The folder body and its tab share this fill because the brush stays set until something
        // changes it.
        p.setBrush(QColor(235, 200, 90));
        p.drawRect(QRectF(2.5, 5.5, 13, 9));
        p.drawRect(QRectF(2.5, 3.5, 5, 2));
        break;
    case 3:  // Save As
        p.setBrush(accent);
        p.drawRect(QRectF(2.5, 2.5, 13, 13));
        // The label of the disk reuses the paper sheet over the blue body drawn just before.
        page({5.5, 2.5, 7, 5});
        break;
    case 4:  // Print
        page({5.5, 2.5, 7, 5});
        p.setBrush(QColor(170, 170, 180));
        p.drawRect(QRectF(2.5, 7.5, 13, 6));
        page({5.5, 11.5, 7, 4});
        break;
    case 5:  // Exit
        p.drawRect(QRectF(3.5, 2.5, 8, 13));
        // The red arrow is drawn after the door outline, in a thicker pen that replaces the shared
        // one.
        p.setPen(QPen(QColor(190, 40, 40), 2));
        p.drawLine(QPointF(8, 9), QPointF(16, 9));
        p.drawLine(QPointF(13, 6), QPointF(16, 9));
        p.drawLine(QPointF(13, 12), QPointF(16, 9));
        break;
    case 6: {  // Undo
        QPainterPath arc;
        // The curve starts at the arrow tip, and the two short lines drawn from that point form
        // its head.
        arc.moveTo(4, 8);
        arc.cubicTo(8, 2, 16, 5, 14, 14);
        p.setPen(QPen(accent, 2));
        p.drawPath(arc);
        p.drawLine(QPointF(4, 8), QPointF(4, 3.5));
        p.drawLine(QPointF(4, 8), QPointF(8.5, 8));
        break;
    }
    case 7:  // Cut
        p.drawEllipse(QRectF(2.5, 11.5, 5, 5));
        p.drawEllipse(QRectF(10.5, 11.5, 5, 5));
        p.drawLine(QPointF(6, 12), QPointF(13, 2));
        p.drawLine(QPointF(12, 12), QPointF(5, 2));
        break;
    case 8:  // Copy
        page({2.5, 2.5, 9, 11});
        page({6.5, 5.5, 9, 11});
        break;
    case 9:  // Paste
        p.setBrush(QColor(200, 150, 90));
        p.drawRect(QRectF(2.5, 3.5, 11, 13));
        p.setBrush(QColor(120, 120, 120));
        p.drawRect(QRectF(5.5, 1.5, 5, 3));
        page({7.5, 7.5, 8, 9});
        break;
    case 10:  // About
        p.setBrush(accent);
        p.drawEllipse(QRectF(2, 2, 14, 14));
        p.setPen(Qt::white);
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 9, QFont::Bold));
        // The question mark is text, centred in the same square as the circle, white on the accent
        // fill.
        p.drawText(QRectF(2, 2, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
        break;
    default:
        break;
    }
}

}  // namespace

// Drawn for plain and for scaled screens, so the buttons stay sharp on both.
QIcon SpeedButtonIcon(int button) {
    // The lambda captures the button number by value, so the painting step does not depend on this
    // call's frame.
    return DrawnIcon(QSize(18, 18), [button](QPainter& p) { PaintSpeedButton(p, button); });
}
