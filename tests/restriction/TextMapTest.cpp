/*
 * Checks TextMap, which draws the restriction map in 100-base blocks, against fixed lines and
 * against ReferenceMap, which builds every line in full. After site drawing, enzyme marks and
 * translations in many orders, every line and a sample of HasRoom answers must agree. DrawAllSites
 * uses eight name lines, while DrawSingleSites and DrawSelectedSites use six. StreamMapLines must
 * emit exactly TextMap's lines, each followed by a newline, on one thread or two.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "documents/SequenceFile.h"
#include "restriction/TextMap.h"
#include "tests/restriction/ReferenceMap.h"
#include "tests/TestData.h"

namespace basepad {
namespace {

using reference::ReferenceMap;

std::string RightTrimmed(std::string line) {
    // On an all-blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so the line
    // becomes empty.
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

std::vector<std::string> AllLines(const TextMap& map) {
    std::vector<std::string> lines;
    for (std::int64_t i = 0; i < map.LineCount(); ++i) lines.push_back(map.Line(i));
    return lines;
}

std::vector<EnzymeRow> SearchedRows(std::string_view upper) {
    auto rows = EnzymeTableRows();
    SearchAllRows(rows, upper);
    return rows;
}

const EnzymeRow& Row(const std::vector<EnzymeRow>& rows, std::string_view name) {
    // The name must be in the rows; otherwise end() would be dereferenced.
    return *std::find_if(rows.begin(), rows.end(), [&](const EnzymeRow& r) { return r.Name == name; });
}

TEST(TextMap, SingleSitesOfTheSixteenBaseExample) {
    const std::string seq = "TTGAATTCGAGCTCAA";
    TextMap map(seq);
    map.DrawSingleSites(SearchedRows(seq));
    // Sixteen bases make one block: six name lines, ruler, sequence and the final blank line give
    // 9 lines.
    ASSERT_EQ(map.LineCount(), 9);
    EXPECT_EQ(map.NameLines(), 6);
    std::vector<std::string> lines;
    for (const std::string& line : AllLines(map)) lines.push_back(RightTrimmed(line));
    const std::vector<std::string> expected = {
        "", "", "", "      Taq I", "  EcoR ISac I", "         Alu I",
        "  |   | ||         .         .         .         .         .         .         .         .         .",
        "TTGAATTCGAGCTCAA  16", ""};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(map.Line(0).size(), 110u);
}

TEST(TextMap, BareMapBlocks) {
    struct Case { std::size_t length; int n; std::int64_t lines; std::int64_t sequenceLine; std::string text; };
    const std::string hundred(100, 'C');
    const Case cases[] = {
        {0, 2, 1, -1, ""},
        {1, 2, 5, 3, "C  1"},
        {1, 8, 11, 9, "C  1"},
        {100, 2, 5, 3, hundred + "  100"},
        {101, 2, 9, 7, "C  101"},
        {250, 6, 25, 23, std::string(50, 'C') + "  250"},
    };
    for (const Case& c : cases) {
        TextMap map(std::string(c.length, 'C'));
        map.DrawBareMap(c.n);
        EXPECT_EQ(map.NameLines(), c.n);
        ASSERT_EQ(map.LineCount(), c.lines) << c.length;
        EXPECT_EQ(map.Line(c.lines - 1), std::string(110, ' '));
        if (c.sequenceLine >= 0) {
            EXPECT_EQ(map.Line(c.sequenceLine), c.text) << c.length;
        }
    }
    EXPECT_EQ(TextMap("ACGT").NameLines(), 2);  // a new map is the bare map
}

TEST(TextMap, SitesAtTheBlockEdges) {
    // EcoR I at 100 (last column of block 0) and at 201 (first of block 2, ending on the last base).
    const std::string seq = std::string(99, 'A') + "GAATTC" + std::string(95, 'A') + "GAATTC";
    const auto rows = SearchedRows(seq);
    TextMap map(seq);
    ASSERT_TRUE(map.DrawSelectedSites({&Row(rows, "EcoR I")}));
    ASSERT_EQ(map.LineCount(), 25);
    EXPECT_EQ(map.Line(6).substr(98), " |");  // in place of the last dot
    EXPECT_EQ(map.Line(5).substr(99), "EcoR I" + std::string(5, ' '));  // from column 100 it still fits
    EXPECT_EQ(map.Line(22).substr(0, 2), "| ");
    EXPECT_EQ(map.Line(21).substr(0, 7), "EcoR I ");
    EXPECT_EQ(map.Line(23), "GAATTC  206");

    const std::string next = std::string(100, 'A') + "GAATTC";  // EcoR I at 101
    const auto nextRows = SearchedRows(next);
    TextMap second(next);
    ASSERT_TRUE(second.DrawSelectedSites({&Row(nextRows, "EcoR I")}));
    EXPECT_EQ(second.Line(14)[0], '|');
    EXPECT_EQ(RightTrimmed(second.Line(13)), "EcoR I");
    EXPECT_EQ(RightTrimmed(second.Line(5)), "");
}

TEST(TextMap, NamesShareALineOneBlankApart) {
    const std::string seq = "AGCTAAAGCTTTAGCT";
    TextMap map(seq);
    const auto rows = SearchedRows(seq);
    ASSERT_TRUE(map.DrawSelectedSites({&Row(rows, "Alu I")}));
    EXPECT_EQ(RightTrimmed(map.Line(5)), "Alu I Alu I Alu I");
    EXPECT_EQ(RightTrimmed(map.Line(4)), "");
}

TEST(TextMap, TranslationUnderTheMiddleBases) {
    struct Case { std::int64_t start, end; const char* line; };
    const Case cases[] = {
        {1, 9, " M  A  Z"}, {1, 8, " M  A"}, {-5, 100, " M  A  Z"},  // clipped to the sequence
        {4, 9, "    A  Z"}, {2, 9, "  W  P"}, {9, 1, ""}, {12, 20, ""},
    };
    for (const Case& c : cases) {
        TextMap map("ATGGCCTAA");
        map.WriteTranslation(c.start, c.end);
        EXPECT_EQ(RightTrimmed(map.Line(4)), c.line) << c.start << ".." << c.end;  // bare map: the final line
    }
    TextMap longer(std::string(99, 'A') + "ATGG");
    longer.WriteTranslation(1, 103);
    std::string lysines = " K";
    // Middle bases 2, 5, …, 98 read AAA, giving 33 lysines.
    for (int i = 0; i < 32; ++i) lysines += "  K";
    EXPECT_EQ(RightTrimmed(longer.Line(4)), lysines);  // first name line of block 1
    EXPECT_EQ(RightTrimmed(longer.Line(8)), "M");      // the codon from base 100 stands under 101
}

TEST(TextMap, SelectedSitesWithoutRowsChangesNothing) {
    TextMap map("ATGGCCTAA");
    map.WriteTranslation(1, 9);
    const auto before = AllLines(map);
    // An empty selection returns false and leaves both the lines and the name-line count as they
    // were.
    EXPECT_FALSE(map.DrawSelectedSites({}));
    EXPECT_EQ(AllLines(map), before);
    EXPECT_EQ(map.NameLines(), 2);
}

// Random sequences rich in sites, and the fixtures, drawn both ways.
std::vector<std::string> Sequences() {
    // Fixed edge cases, then 30 random sequences under 1500 bases where about a third of the steps
    // append a whole table site. When i is a multiple of three, N may also appear.
    std::vector<std::string> sequences = {"", "A", "GAATTC", std::string(100, 'G'), "GCGCGCGCGCGC"};
    std::mt19937 rng(21);
    const auto& table = EnzymeTable();
    for (int i = 0; i < 30; ++i) {
        std::string s;
        const std::size_t length = rng() % 1500;
        while (s.size() < length) {
            if (rng() % 3 == 0) s += table[rng() % table.size()].site;
            else s += "ACGTN"[rng() % (i % 3 ? 4 : 5)];
        }
        sequences.push_back(s);
    }
    for (const char* name : {"pBR322.gb", "NC_005816.gb", "NC_001802lc.fna"})
        sequences.push_back(testdata::UpperFixtureSequence(name));
    return sequences;
}

// Compares name-line count, line count and every line, then probes HasRoom at 50 random lines and
// columns 1..110.
void ExpectSame(const TextMap& map, const ReferenceMap& ref, std::mt19937& rng, const std::string& what) {
    ASSERT_EQ(map.NameLines(), ref.NameLines()) << what;
    ASSERT_EQ(map.LineCount(), static_cast<std::int64_t>(ref.Lines().size())) << what;
    for (std::size_t i = 0; i < ref.Lines().size(); ++i)
        ASSERT_EQ(map.Line(static_cast<std::int64_t>(i)), ref.Lines()[i]) << what << ", line " << i;
    for (int k = 0; k < 50; ++k) {
        const std::size_t line = rng() % ref.Lines().size();
        const int column = 1 + static_cast<int>(rng() % 110);
        ASSERT_EQ(map.HasRoom(static_cast<std::int64_t>(line), column), ref.HasRoom(line, column))
            << what << ", line " << line << " column " << column;
    }
}

// Names that are empty or blank, names with seven or eight inner blanks around the room width, and
// a name longer than a whole 110-column line.
const std::vector<std::string> kOddNames = {"", " ", "        ", "A       B", "A        B", "x", "Eco47 III",
                                            "Twelve chars", std::string(120, 'L') + "ong"};

TEST(TextMap, MatchesTheLineByLineMapForEveryViewAndOrder) {
    std::mt19937 rng(1);
    int scenario = 0;
    for (const std::string& seq : Sequences()) {
        // Variant 0 keeps table order, 1 sorts by cuts, 2 sorts by cuts then name, and 3 to 5
        // shuffle. Variants 4 and 5 also rename some rows.
        for (int variant = 0; variant < 6; ++variant, ++scenario) {
            auto rows = SearchedRows(seq);
            if (variant == 1) SortByCuts(rows);
            if (variant == 2) { SortByCuts(rows); SortByName(rows); }
            if (variant >= 3) std::shuffle(rows.begin(), rows.end(), rng);
            if (variant >= 4)  // names edited in the list may be any text
                for (EnzymeRow& row : rows)
                    if (rng() % 3 == 0) row.Name = kOddNames[rng() % kOddNames.size()];

            TextMap map(seq);
            ReferenceMap ref(seq);
            // View 0 marks every row, view 1 the rows cutting once, and view 2 a random quarter.
            // The reference redraws a bare map and marks those rows in list order, and TextMap
            // must give the same lines.
            const int view = static_cast<int>(rng() % 3);
            std::vector<const EnzymeRow*> marked;
            for (const EnzymeRow& row : rows)
                if (view == 0 || (view == 1 && CutsValue(row) == 1) || (view == 2 && rng() % 4 == 0))
                    marked.push_back(&row);
            if (view == 0) map.DrawAllSites(rows);
            if (view == 1) map.DrawSingleSites(rows);
            // An empty selection draws nothing, so the scenario is skipped.
            if (view == 2 && !map.DrawSelectedSites(marked)) continue;
            ref.DrawBareMap(view == 0 ? 8 : 6);
            for (const EnzymeRow* row : marked) ref.MarkEnzyme(*row);
            const std::string what = "scenario " + std::to_string(scenario) + " view " + std::to_string(view);
            ExpectSame(map, ref, rng, what);

            // Translations, overlapping each other and the names, then further
            // marks on top of the letters, then letters on top of those.
            const auto length = static_cast<std::int64_t>(seq.size());
            for (int step = 0; step < 6; ++step) {
                // With no rows the step writes a translation, so the modulo by rows.size() never
                // divides by zero.
                if (step % 2 == 0 || rows.empty()) {
                    // Starts run from -1 and ends may pass the sequence, so both clipping paths
                    // are exercised.
                    const std::int64_t start = static_cast<std::int64_t>(rng() % (length + 3)) - 1;
                    const std::int64_t end = start + static_cast<std::int64_t>(rng() % (length + 5));
                    map.WriteTranslation(start, end);
                    ref.WriteTranslation(start, end);
                } else {
                    const EnzymeRow& row = rows[rng() % rows.size()];
                    map.MarkEnzyme(row);
                    ref.MarkEnzyme(row);
                }
            }
            ExpectSame(map, ref, rng, what + " with translations");
        }
    }
}

TEST(TextMap, MatchesTheLineByLineMapForAnyNumberOfNameLines) {
    std::mt19937 rng(2);
    const auto sequences = Sequences();
    for (int round = 0; round < 60; ++round) {
        const std::string& seq = sequences[rng() % sequences.size()];
        auto rows = SearchedRows(seq);
        for (EnzymeRow& row : rows)  // long names reach past the letters that block the room test
            if (rng() % 2 == 0) row.Name = kOddNames[rng() % kOddNames.size()];
        // The count runs from 0 to 3.
        const int n = static_cast<int>(rng() % 4);  // without name lines letters fall on the rulers
        TextMap map(seq);
        ReferenceMap ref(seq);
        map.DrawBareMap(n);
        ref.DrawBareMap(n);
        const auto length = static_cast<std::int64_t>(seq.size());
        for (int step = 0; step < 12; ++step) {
            if (rng() % 3 == 0) {
                const std::int64_t start = 1 + static_cast<std::int64_t>(rng() % (length + 1));
                const std::int64_t end = start + static_cast<std::int64_t>(rng() % 400);
                map.WriteTranslation(start, end);
                ref.WriteTranslation(start, end);
            } else {
                const EnzymeRow& row = rows[rng() % rows.size()];
                map.MarkEnzyme(row);
                ref.MarkEnzyme(row);
            }
        }
        ExpectSame(map, ref, rng, "round " + std::to_string(round) + " n " + std::to_string(n));
    }
}

// The streamed map on one and on two threads writes the lines of the drawn
// map with its translations, across the pieces it is cut into.
TEST(StreamMapLines, WritesTheLinesOfTheDrawnMap) {
    std::mt19937 rng(4);
    auto sequences = Sequences();
    std::string big;
    const auto& table = EnzymeTable();
    while (big.size() < 300000) big += rng() % 3 == 0 ? std::string(table[rng() % table.size()].site) : std::string(1, "ACGTN"[rng() % 5]);
    sequences.push_back(big);
    int scenario = 0;
    for (const std::string& seq : sequences) {
        for (int variant = 0; variant < 3; ++variant, ++scenario) {
            auto rows = SearchedRows(seq);
            std::shuffle(rows.begin(), rows.end(), rng);
            for (EnzymeRow& row : rows)
                if (rng() % 4 == 0) row.Name = kOddNames[rng() % kOddNames.size()];
            // Variant 0 uses eight name lines and marks every row. The others use 0 to 6 name
            // lines and a random third of the rows.
            const int n = variant == 0 ? 8 : static_cast<int>(rng() % 7);
            std::vector<const EnzymeRow*> marked;
            for (const EnzymeRow& row : rows)
                if (variant == 0 || rng() % 3 == 0) marked.push_back(&row);
            std::vector<MapTranslation> translations;
            const auto length = static_cast<std::int64_t>(seq.size());
            // Zero to three translations, whose ends may fall outside the sequence.
            for (int t = 0, count = static_cast<int>(rng() % 4); t < count; ++t) {
                const std::int64_t start = static_cast<std::int64_t>(rng() % (length + 3)) - 1;
                translations.push_back({start, start + static_cast<std::int64_t>(rng() % (length + 5))});
            }

            TextMap map(seq);
            map.DrawBareMap(n);
            for (const EnzymeRow* row : marked) map.MarkEnzyme(*row);
            for (const MapTranslation& t : translations) map.WriteTranslation(t.from, t.to);
            std::string expected;
            for (const std::string& line : AllLines(map)) expected += line + "\n";
            for (const int threads : {1, 2}) {
                std::string streamed;
                // The callback appends each piece in the order received, and the joined text must
                // equal the drawn map line by line.
                StreamMapLines(seq, n, marked, translations, threads, [&](std::string_view text) { streamed += text; });
                ASSERT_EQ(streamed, expected) << "scenario " << scenario << " n " << n << " threads " << threads;
            }
        }
    }
}

}  // namespace
}  // namespace basepad
