// The sequence editor: a view over a SequenceDocument that stays fast at
// genome size. Rows are arithmetic (row r starts at residue
// r * residuesPerRow() + 1), only the visible rows are painted, and an edit
// costs no more than moving the bytes after it. The document holds the text
// and its undo history; the selection and the scroll position are the
// view's own, so several editors may show one document.
#pragma once

#include <QAbstractScrollArea>
#include <QFont>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace basepad {
class SequenceDocument;
}

class SequenceEditor : public QAbstractScrollArea {
    Q_OBJECT

public:
    // Shows a new, empty document of its own.
    explicit SequenceEditor(QWidget* parent = nullptr);
    // Shows `document` (a new one when null).
    explicit SequenceEditor(std::shared_ptr<basepad::SequenceDocument> document, QWidget* parent = nullptr);
    ~SequenceEditor() override;

    [[nodiscard]] const std::shared_ptr<basepad::SequenceDocument>& document() const;
    // Shows another document (a new one when null), from its start.
    void setDocument(std::shared_ptr<basepad::SequenceDocument> document);

    // --- text -------------------------------------------------------------
    [[nodiscard]] const std::string& text() const;
    [[nodiscard]] std::int64_t length() const;
    // Replaces the whole text as one undoable edit; the caret goes to the
    // start. Emits textChanged() only when the text really changes.
    void setText(std::string text);
    // Replaces the whole text without an undo step and clears the undo
    // history and the modified flag (loading a file); the caret goes to the
    // start and the first row to the top. Always emits textChanged().
    void resetText(std::string text);
    // The capacity the editor wants for a text of `length` bytes (room to
    // type without moving a genome). A text built with it goes in without
    // being copied.
    [[nodiscard]] static std::size_t capacityFor(std::size_t length);

    // --- selection (0-based offsets) ------------------------------------
    // The caret is an offset 0..length() drawn on a cell boundary. An offset
    // that ends a full row is drawn at the start of the next row, as a
    // wrapping edit control does, except right after End or a click past the
    // row's last residue, which keep it at the end of that row.
    [[nodiscard]] std::int64_t selectionStart() const;   // smaller end
    [[nodiscard]] std::int64_t selectionLength() const;  // >= 0
    [[nodiscard]] std::int64_t caretPosition() const;
    [[nodiscard]] std::string selectedText() const;
    // Anchor at `anchor`, caret at `caret` (either order); both are clamped
    // to 0..length().
    void setSelection(std::int64_t anchor, std::int64_t caret);
    void selectAll();

    // --- edits (each one undoable; each emits textChanged) --------------
    // Replaces the selection (or inserts at the caret); the caret ends after
    // the inserted text.
    void replaceSelection(std::string_view text);
    // Replaces [start, start + count) (clamped to the text) by `text`
    // without moving the caret elsewhere than the edit (case commands, vector
    // trimming): selection ends before the range stay, ends after it shift
    // with the text, ends inside it stay inside. An identical text is no edit.
    void replaceRange(std::int64_t start, std::int64_t count, std::string_view text);
    void removeSelection();  // Delete/Clear; nothing when nothing is selected

    // --- clipboard --------------------------------------------------------
    void cut();
    void copy() const;
    // Replaces the selection by the clipboard's text after passing it through
    // pasteFilter (when set); the caret ends after what survived. An empty
    // clipboard changes nothing. The standard keys for undo, redo, cut, copy,
    // paste and select all run these same commands.
    void paste();
    void setPasteFilter(std::function<std::string(std::string_view)> filter);

    // --- undo (the document's history) ------------------------------------
    // Each step keeps only the bytes it replaced; typed characters merge into
    // one step while the caret is not moved in between. Up to 100 steps, and
    // no more bytes than the limit (64 MiB unless set): the oldest steps go
    // first, the newest always stays. Undo and redo bring back this view's
    // selection of the time.
    [[nodiscard]] int undoCount() const;  // steps kept, done or undone
    [[nodiscard]] bool canUndo() const;
    [[nodiscard]] bool canRedo() const;
    void setUndoByteLimit(std::size_t bytes);
    [[nodiscard]] std::size_t undoBytes() const;
    void undo();
    void redo();

    // --- modified flag (follows the history's clean state, and can be set
    // by the owner, e.g. for result windows) ---------------------------------
    [[nodiscard]] bool isModified() const;
    void setModified(bool modified);

    // --- typed characters --------------------------------------------------
    // Called for every character typed (printable ones, Tab, and Enter as
    // '\n'); false discards it. Backspace, Delete and the editing keys are not
    // filtered. Without a filter every typed character goes in.
    void setKeyFilter(std::function<bool(char)> filter);

    // --- layout -------------------------------------------------------------
    [[nodiscard]] QSize cellSize() const;        // from the font's real metrics
    [[nodiscard]] int residuesPerRow() const;    // viewport width / cell width, at least 1
    [[nodiscard]] int visibleRows() const;       // viewport height / row height
    [[nodiscard]] std::int64_t rowCount() const; // rows of text; 0 for an empty text
    [[nodiscard]] std::int64_t firstVisibleRow() const;
    void setFirstVisibleRow(std::int64_t row);
    void ensureCaretVisible();
    // Offset of the residue cell under a viewport point (clamped to the text:
    // 0..length() - 1, or 0 for an empty text).
    [[nodiscard]] std::int64_t offsetAt(QPoint viewportPos) const;
    // Caret offset a click at the point gives: the cell boundary nearest to
    // it, 0..length().
    [[nodiscard]] std::int64_t caretOffsetAt(QPoint viewportPos) const;

    // --- feature lanes ------------------------------------------------------
    // Under each text row, lanes of bars for the document's features (each in
    // its key's colour, an arrow at the 3' end, the name where it fits);
    // features beyond the lanes are counted in a "+N" mark. A click on a bar
    // selects the feature's span. Every row gets the same lanes, so rows stay
    // arithmetic; a document without features shows none.
    static constexpr int kDefaultFeatureLanes = 3;
    void setFeatureLanes(int lanes);  // 0 hides them
    [[nodiscard]] int featureLanes() const;  // as set
    [[nodiscard]] int laneCount() const;     // as shown: 0 without features
    // A row's height: its text cells and its lanes.
    [[nodiscard]] int rowHeight() const;
    // The feature (file-order index) whose bar is under a viewport point.
    [[nodiscard]] std::optional<std::size_t> featureAt(QPoint viewportPos) const;
    // Where the feature's first visible bar is drawn; empty when none shows.
    [[nodiscard]] QRect featureBarRect(std::size_t feature) const;

signals:
    void textChanged();                   // every change of the text
    void selectionChanged();              // caret or selection moved
    void modificationChanged(bool modified);
    void historyChanged();                // canUndo / canRedo may have changed
    void firstVisibleRowChanged(qint64 row);
    void layoutChanged();                 // residuesPerRow / visibleRows changed
    void keyReleased();
    void mousePressed();
    void mouseMoved(QPoint viewportPos);  // while a button is held
    void mouseReleased();
    void featureClicked(qint64 feature);  // a bar was clicked; its span is selected

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void timerEvent(QTimerEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
