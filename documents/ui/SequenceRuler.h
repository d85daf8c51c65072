// The column ruler above a sequence editor.
#pragma once

#include <QLabel>

class SequenceEditor;

// The ruler's text: 10, 20, ... placed so that the last digit of n is
// character n + 8 (eight characters stand left of the editor's first column),
// at least 400 characters long.
[[nodiscard]] QString RulerText(int residuesPerRow);

// Draws its text one character per editor cell, at the editor's real cell
// width, so that the numbers stand above the residues they count.
class RulerLabel final : public QLabel {
public:
    RulerLabel(SequenceEditor* editor, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SequenceEditor* editor_;
};
