/*
 * Lays out the sequence, primer list and restriction map reports on a ReportCanvas, in 1/300-inch
 * units. Each Draw function sets the font, calls BeginJob with a page count worked out in advance,
 * draws with TextOut, and calls NewPage when a page's rows are full. A false NewPage makes it call
 * AbortJob and return false; otherwise it ends with EndJob. Lines come one at a time from the
 * sequence or from callbacks.
 */
#include "printing/Reports.h"

#include <algorithm>
#include <cmath>

namespace basepad {

namespace {

constexpr std::int64_t kResiduesPerLine = 60;

// Line `index` of SequencePrintLines, built alone: a report streams its lines
// instead of building the whole list first.
const std::string& SequenceLine(std::string_view sequence, std::int64_t index, std::string& line) {
    // Residues go in groups of ten, each followed by a blank, then one more blank and the end
    // position. Example: 135 residues, index 2: begin 120, end 135, giving a group of ten, a group
    // of five, then "135". The result refers to `line`, which the next call overwrites.
    const std::size_t begin = static_cast<std::size_t>(index * kResiduesPerLine);
    const std::size_t end = std::min(sequence.size(), begin + kResiduesPerLine);
    line.clear();
    for (std::size_t b = begin; b < end; b += 10) {
        line.append(sequence.substr(b, std::min<std::size_t>(10, end - b)));
        line += ' ';
    }
    line += ' ';
    line += std::to_string(end);
    return line;
}

// Rounds up and never gives less than one page. Example: 101 lines at 50 per page gives 3.
std::int64_t PagesFor(std::int64_t lines, std::int64_t perPage) {
    return std::max<std::int64_t>(1, (lines + perPage - 1) / perPage);
}

// Lets a cancelled report end with one statement that aborts the job and reports the cancel.
bool Abandon(ReportCanvas& canvas) {
    canvas.AbortJob();
    return false;
}

// Header, headings and rows of one primer list from the top of a new page.
bool DrawPrimerList(ReportCanvas& canvas, std::string_view dateTime, std::string_view heading,
                    const ListRows& rows) {
    struct Column {
        const char* heading;
        int headingX;
    };
    // X of each cell of a row; cells past the seventh are not drawn.
    static constexpr int kCellX[] = {120, 220, 1180, 1360, 1500, 1850, 2000};
    // The entry without text takes the list's own heading ("Forward Primers" or "Reverse
    // Primers").
    const Column headings[] = {{"No.", 120},    {nullptr, 350}, {"Length", 1130},
                               {"Range", 1450}, {"Tm", 1850},   {"Delta G", 2000}};

    canvas.TextOut(report::kHeaderX, report::kHeaderY, std::string("Printed by Basepad, Date: ").append(dateTime));
    for (const Column& column : headings)
        canvas.TextOut(column.headingX, report::kHeadingY, column.heading ? column.heading : heading);
    int r = 0;
    for (std::int64_t i = 0; i < rows.count; ++i, ++r) {
        // A new page starts only when another row is due. A list that just fills a page adds none,
        // and an empty one draws its header and headings only.
        if (r == report::kLinesPerPage) {
            if (!canvas.NewPage()) return false;
            r = 0;
        }
        const std::vector<std::string> cells = rows.cells(i);
        const int y = report::kRowY + report::kLinePitch * r;
        for (std::size_t c = 0; c < cells.size() && c < std::size(kCellX); ++c) canvas.TextOut(kCellX[c], y, cells[c]);
    }
    return true;
}

}  // namespace

// The callback keeps a reference to `rows`, which must outlive the result; each call copies one
// row.
ListRows RowsOf(const std::vector<std::vector<std::string>>& rows) {
    return {static_cast<std::int64_t>(rows.size()), [&rows](std::int64_t i) { return rows[i]; }};
}

std::string SequenceReportHeader(SequenceKind kind, std::string_view dateTime, std::string_view caption) {
    // Only the DNA header labels the date.
    std::string header = kind == SequenceKind::DNA ? "Printed by Basepad, Date: " : "Printed by Basepad, ";
    header.append(dateTime).append(", ").append(caption);
    return header;
}

// An empty sequence has no lines and still counts one page.
std::int64_t SequenceReportPages(std::size_t length) {
    const auto lines = static_cast<std::int64_t>((length + kResiduesPerLine - 1) / kResiduesPerLine);
    return PagesFor(lines, report::kLinesPerPage);
}

bool DrawSequenceReport(ReportCanvas& canvas, std::string_view header, std::string_view sequence) {
    canvas.SetFont(report::kFont, report::kFontPoints);
    canvas.BeginJob({}, SequenceReportPages(sequence.size()));
    canvas.TextOut(report::kHeaderX, report::kHeaderY, header);
    const auto lines = static_cast<std::int64_t>((sequence.size() + kResiduesPerLine - 1) / kResiduesPerLine);
    std::string line;
    int j = 0;
    for (std::int64_t i = 0; i < lines; ++i, ++j) {
        if (j == report::kLinesPerPage) {
            if (!canvas.NewPage()) return Abandon(canvas);
            j = 0;
        }
        canvas.TextOut(report::kSequenceX, report::kSequenceY + report::kLinePitch * j,
                       SequenceLine(sequence, i, line));
    }
    canvas.EndJob();
    return true;
}

// Each list starts on its own page and counts at least one, even when empty.
std::int64_t PrimerListReportPages(std::int64_t forwardRows, std::int64_t reverseRows) {
    return PagesFor(forwardRows, report::kLinesPerPage) + PagesFor(reverseRows, report::kLinesPerPage);
}

bool DrawPrimerListReport(ReportCanvas& canvas, std::string_view dateTime, const ListRows& forward,
                          const ListRows& reverse) {
    canvas.SetFont(report::kFont, report::kFontPoints);
    canvas.BeginJob({}, PrimerListReportPages(forward.count, reverse.count));
    // The short-circuit order stops at the first cancel, so the reverse list is never drawn after
    // one.
    if (!DrawPrimerList(canvas, dateTime, "Forward Primers", forward) || !canvas.NewPage() ||
        !DrawPrimerList(canvas, dateTime, "Reverse Primers", reverse))
        return Abandon(canvas);
    canvas.EndJob();
    return true;
}

bool DrawRestrictionMap(ReportCanvas& canvas, const TextLines& lines) {
    const PageRect& page = report::kMapPage;
    canvas.SetFont(report::kMapFont, report::kMapFontPoints);
    // A pitch of at least 1 keeps a zero or negative LineHeight from dividing by zero.
    const double pitch = std::max(1.0, canvas.LineHeight());
    // Whole lines only: a line that would reach below the rectangle starts the next page.
    const auto perPage = std::max<std::int64_t>(1, static_cast<std::int64_t>((page.bottom - page.top) / pitch));
    canvas.BeginJob(report::kMapJobTitle, PagesFor(lines.count, perPage));
    std::int64_t k = 0;
    for (std::int64_t i = 0; i < lines.count; ++i, ++k) {
        if (k == perPage) {
            if (!canvas.NewPage()) return Abandon(canvas);
            k = 0;
        }
        canvas.TextOut(page.left, page.top + static_cast<int>(std::lround(pitch * static_cast<double>(k))),
                       lines.line(i));
    }
    canvas.EndJob();
    return true;
}

std::string MapPageTitle(std::string_view name, std::int64_t page, std::int64_t pages) {
    return "Restriction map of " + std::string(name) + " - page " + std::to_string(page) + " of " +
           std::to_string(pages);
}

bool DrawRestrictionMap(ReportCanvas& canvas, const TextLines& lines, std::string_view name, int blockLines) {
    const PageRect& page = report::kMapPage;
    canvas.SetFont(report::kMapFont, report::kMapFontPoints);
    const double pitch = std::max(1.0, canvas.LineHeight());
    // The title and a blank line, then the map's lines.
    const auto perPage =
        std::max<std::int64_t>(1, static_cast<std::int64_t>((page.bottom - page.top) / pitch) - 2);
    const std::int64_t block = std::max(1, blockLines);
    // Rounds down to whole blocks so none is split. Example: 58 rows and 5-line blocks give 55. A
    // block taller than a page uses every row.
    const std::int64_t linesPerPage = perPage >= block ? perPage / block * block : perPage;
    // Every line but the final one belongs to a block.
    const std::int64_t body = std::max<std::int64_t>(0, lines.count - 1);
    std::int64_t pages = PagesFor(body, linesPerPage);
    // The final line may join the last page beyond linesPerPage if it still fits perPage. Example:
    // 111 lines, perPage 58, linesPerPage 55: body 110, two pages, 55 on the last plus the final
    // fit. With perPage 55 it would not, and it takes a third page.
    const std::int64_t onLast = body - (pages - 1) * linesPerPage;
    const bool finalAlone = lines.count > 0 && onLast + 1 > perPage;
    if (finalAlone) ++pages;
    const auto y = [&](std::int64_t row) { return page.top + static_cast<int>(std::lround(pitch * static_cast<double>(row))); };

    canvas.BeginJob(report::kMapJobTitle, pages);
    std::int64_t pageNumber = 1;
    std::int64_t row = 0;
    canvas.TextOut(page.left, y(0), MapPageTitle(name, 1, pages));
    for (std::int64_t i = 0; i < lines.count; ++i, ++row) {
        // Body lines break only when the page's block rows are full; the final line breaks only
        // when it has a page of its own.
        const bool full = i < body ? row == linesPerPage : finalAlone;
        if (full) {
            if (!canvas.NewPage()) return Abandon(canvas);
            ++pageNumber;
            row = 0;
            canvas.TextOut(page.left, y(0), MapPageTitle(name, pageNumber, pages));
        }
        // The offset of 2 puts map lines below the title and the blank line.
        canvas.TextOut(page.left, y(row + 2), lines.line(i));
    }
    canvas.EndJob();
    return true;
}

}  // namespace basepad
