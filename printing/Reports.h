// The printed reports: what text goes where on which page. They take the
// window's data, draw on a ReportCanvas and read nothing of the device.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "documents/SequenceText.h"
#include "printing/ReportCanvas.h"

namespace basepad {

// The lines of a text that a window shows, read one at a time, so that the
// report of a genome never holds more than a page.
struct TextLines {
    std::int64_t count = 0;
    std::function<std::string(std::int64_t index)> line;
};

// The rows of a primer list as the list shows them: the seven cells of row i
// (No., sequence, Length, From, To, Tm, Delta G).
struct ListRows {
    std::int64_t count = 0;
    std::function<std::vector<std::string>(std::int64_t index)> cells;
};
// Rows held as cells; the rows must outlive the result.
[[nodiscard]] ListRows RowsOf(const std::vector<std::vector<std::string>>& rows);

// A rectangle of the page in 1/300 inch.
struct PageRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

namespace report {
inline constexpr char kFont[] = "Courier";
inline constexpr int kFontPoints = 12;
inline constexpr int kHeaderX = 80;
inline constexpr int kHeaderY = 50;
inline constexpr int kLinesPerPage = 45;
inline constexpr int kSequenceX = 125;
inline constexpr int kSequenceY = 200;
inline constexpr int kLinePitch = 60;
inline constexpr int kHeadingY = 150;
inline constexpr int kRowY = 210;
inline constexpr char kMapFont[] = "Courier New";
inline constexpr int kMapFontPoints = 8;
inline constexpr char kMapJobTitle[] = "REMap";
inline constexpr PageRect kMapPage{100, 100, 2320, 2980};
}  // namespace report

// "Printed by Basepad, Date: " (DNA) or "Printed by Basepad, " (protein), the
// date-time text, ", " and the caption of the window that prints.
[[nodiscard]] std::string SequenceReportHeader(SequenceKind kind, std::string_view dateTime,
                                               std::string_view caption);

// The report of numbered sequence lines (those of SequencePrintLines, built
// one at a time): the header on the first page, then 45 lines a page. Returns
// false when the job was cancelled.
bool DrawSequenceReport(ReportCanvas& canvas, std::string_view header, std::string_view sequence);
[[nodiscard]] std::int64_t SequenceReportPages(std::size_t length);

// The forward list, a new page, then the reverse list; each list starts with
// the header and its headings, 45 rows a page, continuation pages without
// header. Returns false when the job was cancelled.
bool DrawPrimerListReport(ReportCanvas& canvas, std::string_view dateTime, const ListRows& forward,
                          const ListRows& reverse);
[[nodiscard]] std::int64_t PrimerListReportPages(std::int64_t forwardRows, std::int64_t reverseRows);

// The map text under the job title "REMap", in the map's own font, as many
// whole lines a page as fit in the page rectangle. Returns false when the
// job was cancelled.
bool DrawRestrictionMap(ReportCanvas& canvas, const TextLines& lines);

// The map as its window prints it: every page starts with the title line
// "Restriction map of NAME - page K of N" and a blank line; the map follows
// in whole blocks of `blockLines` lines (name lines, ruler and sequence
// line), so no block is split between two pages unless one block is taller
// than a page. The map's final line stays with the last block where there
// is room.
bool DrawRestrictionMap(ReportCanvas& canvas, const TextLines& lines, std::string_view name, int blockLines);
[[nodiscard]] std::string MapPageTitle(std::string_view name, std::int64_t page, std::int64_t pages);

}  // namespace basepad
