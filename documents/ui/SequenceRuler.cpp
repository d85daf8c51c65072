/*
 * Builds the ruler's numbering as plain text and paints it one character per editor cell, lined up
 * with the editor's viewport.
 */
#include "documents/ui/SequenceRuler.h"

#include <QPainter>

#include <algorithm>

#include "widgets/SequenceEditor.h"

QString RulerText(int residuesPerRow) {
    const int labels = residuesPerRow / 10;
    // Never shorter than 400 characters: 60 residues per row gives six labels and 400 characters,
    // with "60" at indices 66 and 67.
    QString ruler(std::max(400, 10 * labels + 8), u' ');
    for (int i = 1; i <= labels; ++i) {
        const QString number = QString::number(10 * i);
        ruler.replace(10 * i + 8 - number.size(), number.size(), number);
    }
    return ruler;
}

RulerLabel::RulerLabel(SequenceEditor* editor, QWidget* parent) : QLabel(parent), editor_(editor) {}

void RulerLabel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setFont(editor_->font());
    // The colour comes from the Disabled group explicitly, so the numbers look muted whatever
    // state the label is in.
    painter.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
    const int cellWidth = editor_->cellSize().width();
    // Character 8 of the text stands above the editor's first column.
    const int left = mapFromGlobal(editor_->viewport()->mapToGlobal(QPoint(0, 0))).x() - 8 * cellWidth;
    const QString ruler = text();
    for (qsizetype i = 0; i < ruler.size(); ++i) {
        // Spaces are skipped, so a text made only of spaces paints nothing.
        if (ruler[i] == u' ') continue;
        const QRect cell(left + static_cast<int>(i) * cellWidth, 0, cellWidth, height());
        painter.drawText(cell, Qt::AlignCenter, QString(ruler[i]));
    }
}
