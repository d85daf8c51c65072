/*
 * Lists each enzyme's sites and cuts in a child window: the constructor searches the sequence once
 * and appends one tab-separated row per enzyme to text_, and Lines indexes those rows and spreads
 * them into padded columns only when the LineView asks for a line. Lines keeps a reference to
 * text_, so text_ must not change while the view shows it; Save As writes text_ itself, tabs and
 * all, without the header line.
 */
#include "restriction/ui/CutListWindow.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

#include "platform/Errors.h"
#include "platform/FormHost.h"
#include "platform/Prompts.h"
#include "platform/WaitCursor.h"
#include "restriction/CutSearch.h"

// Each row with its tabs opened into columns, read from the rows' text.
class CutListWindow::Lines final : public LineSource {
public:
    explicit Lines(const std::string& text) : text_(text) {
        std::size_t at = 0;
        // Records where each row starts; a final '\n' adds no empty row because the loop ends once
        // at reaches the size.
        while (at < text.size()) {
            starts_.push_back(at);
            const std::size_t end = text.find('\n', at);
            const std::size_t stop = end == std::string::npos ? text.size() : end;
            // The width offered is the row's length plus 40, capped at 1 << 30 so the cast to int
            // cannot overflow.
            longest_ = std::max(longest_, static_cast<int>(std::min<std::size_t>(stop - at + 40, 1 << 30)));
            at = stop + 1;
        }
    }
    // One more than the rows, for the header at index 0; row k of the text is line k + 1.
    [[nodiscard]] std::int64_t lineCount() const override { return static_cast<std::int64_t>(starts_.size()) + 1; }
    [[nodiscard]] std::string line(std::int64_t index) const override {
        if (index == 0) return Columns("Name\tSite\tCuts\tPositions");
        const std::size_t at = starts_[static_cast<std::size_t>(index - 1)];
        const std::size_t end = text_.find('\n', at);
        return Columns(std::string_view(text_).substr(at, (end == std::string::npos ? text_.size() : end) - at));
    }
    [[nodiscard]] int maxLineLength() const override { return longest_; }

private:
    static std::string Columns(std::string_view row) {
        static constexpr std::size_t widths[] = {12, 24, 8};
        std::string out;
        std::size_t column = 0;
        for (char c : row) {
            // Only the first three tabs become padding, to columns 12, 36 and 44 (running sums of
            // widths); a name longer than the room still gets one space, so "EcoRI" pads to 12 but
            // a 14-letter name pushes the site to column 15.
            if (c == '\t' && column < 3) {
                out += ' ';
                const std::size_t width = std::accumulate(widths, widths + column + 1, std::size_t{0});
                while (out.size() < width) out += ' ';
                ++column;
            } else {
                out += c;
            }
        }
        return out;
    }

    const std::string& text_;
    std::vector<std::size_t> starts_;
    int longest_ = 40;
};

CutListWindow::CutListWindow(std::string_view sequence, bool circular, const std::vector<basepad::CutEnzyme>& enzymes,
                           QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("CutListWindow"));
    setWindowTitle(QStringLiteral("Sites and Cuts: %1 enzymes").arg(enzymes.size()));
    // One cut list per enzyme, in the order of enzymes, as the loop below reads cuts[i].
    const auto cuts = basepad::CutSearch(enzymes).CompactCuts(sequence, circular, 2);
    for (std::size_t i = 0; i < enzymes.size(); ++i)
        basepad::AppendCutRow<std::uint32_t>(text_, enzymes[i], cuts[i]);
    // The lines are indexed only once text_ is complete.
    lines_ = std::make_unique<Lines>(text_);

    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    SaveAsItem = file->addAction(QStringLiteral("&Save As..."));
    file->addSeparator();
    CloseItem = file->addAction(QStringLiteral("&Close"));
    Rows = new LineView(this);
    Rows->setObjectName(QStringLiteral("Rows"));
    Rows->setSource(lines_.get());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->setMenuBar(bar);
    layout->addWidget(Rows);
    ConnectCommand(SaveAsItem, &QAction::triggered, this, &CutListWindow::SaveAsClick);
    connect(CloseItem, &QAction::triggered, this, [this] {
        QWidget* frame = parentWidget() ? parentWidget() : this;
        frame->close();
    });
}

CutListWindow::~CutListWindow() {
    // The view goes before the lines it shows.
    delete Rows;
}

void CutListWindow::SaveAsClick() {
    static FileDialogSettings settings{QStringLiteral("Text Files|*.txt|All Files|*.*"), QStringLiteral("txt"),
                                       false, {}};
    // An empty path means the save was cancelled, and nothing is written.
    const QString path = AppPrompts().getSaveFileName(this, settings);
    if (path.isEmpty()) return;
    SaveBytesOrTell(this, path, text_);
}

// The wait cursor covers the cut search run by the constructor; the window is handed to the host,
// and the pointer is returned.
CutListWindow* ShowCutList(std::string_view sequence, bool circular, const std::vector<basepad::CutEnzyme>& enzymes) {
    WaitCursor wait;
    auto* form = new CutListWindow(sequence, circular, enzymes);
    form->resize(760, 480);
    Host().AddChildWindow(form);
    return form;
}
