/*
 * Draws the sequence report, the primer list report and the restriction map onto a RecordingCanvas
 * and checks every text's page and position. It also checks the font, begin, end and abort calls
 * made in order. Page counts announced to BeginJob must match the pages actually used and the
 * separate page-count functions. Cancelling is simulated by the canvas refusing a NewPage, after
 * which each report must abort and return false.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "printing/Reports.h"
#include "printing/SequenceReport.h"
#include "tests/printing/RecordingCanvas.h"

namespace basepad {
namespace {

// "ACGT" repeated and cut to n letters.
std::string Bases(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += "ACGT"[i % 4];
    return s;
}

// The texts alone, without page and position.
std::vector<std::string> Texts(const std::vector<DrawnText>& drawn) {
    std::vector<std::string> out;
    for (const DrawnText& t : drawn) out.push_back(t.text);
    return out;
}

// A DNA header has "Date: " before the time; a protein header does not.
TEST(SequenceReport, HeaderNamesTheKindTheTimeAndTheWindow) {
    EXPECT_EQ(SequenceReportHeader(SequenceKind::DNA, "12/13/26 9:05:01 PM", "DNA->pBR322.gb"),
              "Printed by Basepad, Date: 12/13/26 9:05:01 PM, DNA->pBR322.gb");
    EXPECT_EQ(SequenceReportHeader(SequenceKind::Protein, "12/13/26 9:05:01 PM", "Protein->Untitled"),
              "Printed by Basepad, 12/13/26 9:05:01 PM, Protein->Untitled");
}

// From the expected texts: 60 bases a line in groups of 10, then two spaces and the running count.
// There are 45 lines a page from y 200 in steps of 60. 2700 bases fill page 1 exactly, the last
// line at 200 + 44 * 60 = 2840. 2761 bases need a 47th line, the second on page 2 at y 260.
TEST(SequenceReport, LinesAndPages) {
    struct Case {
        std::size_t length;
        int pages;
        DrawnText last;  // the last text drawn
    };
    const std::string full = "ACGTACGTAC GTACGTACGT ACGTACGTAC GTACGTACGT ACGTACGTAC GTACGTACGT  ";
    const Case cases[] = {
        {0, 1, {1, 80, 50, "Printed by Basepad, Date: now, DNA->x"}},  // the header alone
        {13, 1, {1, 125, 200, "ACGTACGTAC GTA  13"}},
        {60, 1, {1, 125, 200, full + "60"}},
        {61, 1, {1, 125, 260, "A  61"}},
        {2700, 1, {1, 125, 2840, full + "2700"}},
        {2760, 2, {2, 125, 200, full + "2760"}},   // the 46th line tops the second page
        {2761, 2, {2, 125, 260, "A  2761"}},
        {5401, 3, {3, 125, 200, "A  5401"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string sequence = Bases(c.length);
        RecordingCanvas canvas;
        EXPECT_TRUE(DrawSequenceReport(canvas, "Printed by Basepad, Date: now, DNA->x", sequence));
        // BeginJob gets an empty title and the full page count before anything is drawn.
        EXPECT_EQ(canvas.calls, (std::vector<std::string>{"font Courier 12", "begin '' " + std::to_string(c.pages),
                                                          "end"}));
        EXPECT_EQ(canvas.pages, c.pages);
        EXPECT_EQ(SequenceReportPages(c.length), c.pages);
        EXPECT_EQ(canvas.texts.back(), c.last);
        // The header once, on the first page, then exactly the report's lines.
        EXPECT_EQ(canvas.texts.front(), (DrawnText{1, 80, 50, "Printed by Basepad, Date: now, DNA->x"}));
        std::vector<std::string> lines = Texts(canvas.texts);
        // Drop the header; the rest must be exactly SequencePrintLines' lines.
        lines.erase(lines.begin());
        EXPECT_EQ(lines, SequencePrintLines(sequence));
        for (std::size_t i = 1; i < canvas.texts.size(); ++i) {
            const DrawnText& t = canvas.texts[i];
            // Text 0 is the header, so line i - 1 of the report falls on page 1 + (i - 1) / 45.
            EXPECT_EQ(t.page, 1 + static_cast<int>((i - 1) / 45));
            EXPECT_EQ(t.y, 200 + 60 * static_cast<int>((i - 1) % 45));
        }
    }
}

// The canvas refuses page 3. With 12000 bases, 200 lines, pages 1 and 2 hold the header and 90
// lines. Then the report stops, calls AbortJob last and returns false.
TEST(SequenceReport, CancelStopsAtThePageBreak) {
    RecordingCanvas canvas(36, 3);
    EXPECT_FALSE(DrawSequenceReport(canvas, "h", Bases(60 * 200)));
    EXPECT_EQ(canvas.calls.back(), "abort");
    EXPECT_EQ(canvas.pages, 2);
    EXPECT_EQ(canvas.texts.size(), 1u + 90u);
}

// Seven cells for row n: number, sequence, length, two range cells, Tm and delta G; the numbered
// cells make every row distinct.
std::vector<std::string> Row(int n) {
    const std::string s = std::to_string(n);
    return {s, "ACGTACGTACGTACGTACGT", "20", "1" + s, "->  2" + s, "55", "-30.5"};
}

// The generator gets a 0-based index; row i shows number i + 1.
ListRows Rows(int count) { return {count, [](std::int64_t i) { return Row(static_cast<int>(i) + 1); }}; }

// The top of a list page: the header at y 50 and the column headings at y 150.
std::vector<DrawnText> ListTop(int page, const std::string& heading) {
    return {{page, 80, 50, "Printed by Basepad, Date: now"}, {page, 120, 150, "No."},
            {page, 350, 150, heading},                       {page, 1130, 150, "Length"},
            {page, 1450, 150, "Range"},                      {page, 1850, 150, "Tm"},
            {page, 2000, 150, "Delta G"}};
}

// Row cells stand at x positions of their own, some not under their heading: the sequence at 220
// against its heading at 350.
std::vector<DrawnText> RowCells(int page, int y, int n) {
    const std::vector<std::string> cells = Row(n);
    const int x[] = {120, 220, 1180, 1360, 1500, 1850, 2000};
    std::vector<DrawnText> out;
    for (int c = 0; c < 7; ++c) out.push_back({page, x[c], y, cells[c]});
    return out;
}

// Both lists run 45 rows a page from y 210 in steps of 60, and the reverse list always opens a new
// page with the header and headings again. In 46 + 91, the forward list takes pages 1-2, and the
// reverse list's 45 + 45 + 1 rows take pages 3-5.
TEST(PrimerListReport, ForwardListThenReverseListOnANewPage) {
    struct Case {
        int forward;
        int reverse;
        int pages;
        int reversePage;  // where the reverse list starts
    };
    const Case cases[] = {
        {50, 3, 3, 3},  // 45 + 5 forward rows
        {0, 2, 2, 2},   // an empty forward list: header and headings alone
        {45, 0, 2, 2},  // a full page, and no empty page after it
        {46, 91, 5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.forward << " + " << c.reverse);
        RecordingCanvas canvas;
        EXPECT_TRUE(DrawPrimerListReport(canvas, "now", Rows(c.forward), Rows(c.reverse)));
        EXPECT_EQ(canvas.calls, (std::vector<std::string>{"font Courier 12", "begin '' " + std::to_string(c.pages),
                                                          "end"}));
        EXPECT_EQ(canvas.pages, c.pages);
        EXPECT_EQ(PrimerListReportPages(c.forward, c.reverse), c.pages);

        std::vector<DrawnText> expected = ListTop(1, "Forward Primers");
        // A list's continuation pages carry rows only, with no header or headings.
        for (int n = 1; n <= c.forward; ++n) {
            const std::vector<DrawnText> row = RowCells(1 + (n - 1) / 45, 210 + 60 * ((n - 1) % 45), n);
            expected.insert(expected.end(), row.begin(), row.end());
        }
        const std::vector<DrawnText> top = ListTop(c.reversePage, "Reverse Primers");
        expected.insert(expected.end(), top.begin(), top.end());
        for (int n = 1; n <= c.reverse; ++n) {
            const std::vector<DrawnText> row =
                RowCells(c.reversePage + (n - 1) / 45, 210 + 60 * ((n - 1) % 45), n);
            expected.insert(expected.end(), row.begin(), row.end());
        }
        EXPECT_EQ(canvas.texts, expected);
    }
}

// Row 45 stands at 210 + 44 * 60 = 2850, its last cell delta G at x 2000. Row 46 begins page 2 at
// y 210.
TEST(PrimerListReport, FortyFifthRowStandsAt2850) {
    RecordingCanvas canvas;
    DrawPrimerListReport(canvas, "now", Rows(46), Rows(0));
    const std::vector<DrawnText> first = canvas.Page(1), second = canvas.Page(2);
    EXPECT_EQ(first.back(), (DrawnText{1, 2000, 2850, "-30.5"}));
    EXPECT_EQ(Texts(second).front(), "46");
    EXPECT_EQ(second.front().y, 210);
}

TEST(RestrictionMapPrint, WholeLinesInThePageRectangle) {
    struct Case {
        double lineHeight;
        int lines;
        int perPage;
    };
    const Case cases[] = {{37.5, 200, 76}, {36, 80, 80}, {36, 81, 80}, {50, 0, 57}, {3000, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lineHeight << " " << c.lines);
        RecordingCanvas canvas(c.lineHeight);
        const TextLines lines{c.lines, [](std::int64_t i) { return "line " + std::to_string(i); }};
        EXPECT_TRUE(DrawRestrictionMap(canvas, lines));
        // A ceiling division, with at least one page, so an empty map still begins a one-page job.
        const int pages = std::max(1, (c.lines + c.perPage - 1) / c.perPage);
        EXPECT_EQ(canvas.calls, (std::vector<std::string>{"font Courier New 8", "begin 'REMap' " +
                                                          std::to_string(pages), "end"}));
        EXPECT_EQ(canvas.pages, pages);
        ASSERT_EQ(canvas.texts.size(), static_cast<std::size_t>(c.lines));
        for (int i = 0; i < c.lines; ++i) {
            const DrawnText& t = canvas.texts[i];
            EXPECT_EQ(t.text, "line " + std::to_string(i));
            EXPECT_EQ(t.page, 1 + i / c.perPage);
            EXPECT_EQ(t.x, 100);
            // Offsets are lineHeight times the index on the page, rounded, so fractional heights
            // do not drift.
            EXPECT_EQ(t.y, 100 + static_cast<int>(std::lround(c.lineHeight * (i % c.perPage))));
            // With one line a page, a tall line cannot fit the rectangle, so the bottom check
            // holds only with more than one line per page.
            if (c.perPage > 1) {
                EXPECT_LE(t.y + c.lineHeight, 2980);
            }
        }
    }
}

// The window's printout: a title on every page, blocks never split, the
// final line with the last block where it fits.
TEST(RestrictionMapPrint, TitledPagesKeepEachBlockWhole) {
    struct Case {
        int blockLines;
        int blocks;
        int pages;
    };
    // 36 dots a line: 80 lines a page, 78 below the title and its blank line.
    const Case cases[] = {
        {10, 20, 3},   // 7 blocks a page; the final line joins the last
        {13, 6, 2},    // 6 blocks fill a page exactly: the final line goes on
        {4, 45, 3},    // the bare map, 19 blocks a page
        {100, 2, 3},   // a block taller than a page is split
        {4, 0, 1},     // an empty map: its final line alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.blockLines << " x " << c.blocks);
        RecordingCanvas canvas(36);
        // Every block has blockLines lines, and one final line follows the last block.
        const int count = c.blockLines * c.blocks + 1;
        const TextLines lines{count, [](std::int64_t i) { return "line " + std::to_string(i); }};
        EXPECT_TRUE(DrawRestrictionMap(canvas, lines, "pBR322.gb", c.blockLines));
        EXPECT_EQ(canvas.pages, c.pages);
        EXPECT_EQ(canvas.calls[1], "begin 'REMap' " + std::to_string(c.pages));
        std::vector<int> pageOf;
        for (int page = 1; page <= c.pages; ++page) {
            const std::vector<DrawnText> texts = canvas.Page(page);
            ASSERT_FALSE(texts.empty());
            // Each page starts with its title at (100, 100), numbered against the total page
            // count.
            EXPECT_EQ(texts.front(), (DrawnText{page, 100, 100, MapPageTitle("pBR322.gb", page, c.pages)}));
            ASSERT_GE(texts.size(), 2u);
            EXPECT_EQ(texts[1].y, 100 + 72);  // under the title and a blank line
            // Lines must appear in order across pages; pageOf records each line's page by index.
            for (std::size_t k = 1; k < texts.size(); ++k) {
                EXPECT_EQ(texts[k].text, "line " + std::to_string(pageOf.size()));
                EXPECT_LE(texts[k].y + 36, 2980);
                pageOf.push_back(page);
            }
        }
        ASSERT_EQ(pageOf.size(), static_cast<std::size_t>(count));
        if (c.blockLines <= 78) {
            for (int i = 0; i + 1 < count; ++i) {
                EXPECT_EQ(pageOf[i], pageOf[i / c.blockLines * c.blockLines]) << "line " << i;
            }
        }
    }
    EXPECT_EQ(MapPageTitle("pBR322.gb", 2, 3), "Restriction map of pBR322.gb - page 2 of 3");
}

// At 36 dots a line the untitled map holds 80 lines a page. The refused page 2 leaves exactly
// those 80 texts, then an abort.
TEST(RestrictionMapPrint, CancelAbandonsTheJob) {
    RecordingCanvas canvas(36, 2);
    EXPECT_FALSE(DrawRestrictionMap(canvas, {1000, [](std::int64_t) { return std::string("x"); }}));
    EXPECT_EQ(canvas.calls.back(), "abort");
    EXPECT_EQ(canvas.texts.size(), 80u);
}

}  // namespace
}  // namespace basepad
