/*
 * Checks the feature model end to end: FeatureLocation parsing and formatting, Feature qualifiers
 * and names, extraction of a location's bases, and FeatureTable edits, queries, reverse
 * complements and subranges. Make and Locations carry text into objects and back, so each case is
 * written as GenBank location text and compared as formatted text. Text coordinates are one-based
 * and inclusive, while Start, End, edit offsets, Query and Extract use zero-based half-open
 * positions ("340..565" gives 339 and 565). Text that fails to parse is kept as it was, and the
 * tests check that it comes through every operation unchanged.
 */
#include "documents/Features.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace basepad {

// Failures show features as text.
void PrintTo(const Feature& f, std::ostream* os) { *os << f.key << " " << f.location.Format(); }

namespace {

Feature Make(const std::string& key, const std::string& location) {
    Feature f;
    f.key = key;
    f.location = FeatureLocation::Parse(location);
    return f;
}

// Formats each row in table order, so whole tables are compared as lists of location text.
std::vector<std::string> Locations(const FeatureTable& table) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < table.size(); ++i) out.push_back(table.At(i).location.Format());
    return out;
}

TEST(FeatureLocationTest, ParsesAndFormatsWhatGenBankWrites) {
    struct Case {
        const char* text;
        std::int64_t start, end;
        Strand strand;
        std::size_t parts;
    } cases[] = {
        {"467", 466, 467, Strand::Plus, 1},
        {"340..565", 339, 565, Strand::Plus, 1},
        {"<345..500", 344, 500, Strand::Plus, 1},
        {"<1..>888", 0, 888, Strand::Plus, 1},
        {"5933^5934", 5932, 5934, Strand::Plus, 1},
        {"102.110", 101, 110, Strand::Plus, 1},
        {"complement(34..126)", 33, 126, Strand::Minus, 1},
        {"join(12..78,134..202)", 11, 202, Strand::Plus, 2},
        {"complement(join(2691..4571,4918..5163))", 2690, 5163, Strand::Minus, 2},
        {"join(complement(4918..5163),complement(2691..4571))", 2690, 5163, Strand::Minus, 2},
        {"order(1436..1459,1619..1621)", 1435, 1621, Strand::Plus, 2},
        {"join(4000..4361,1..200)", 0, 4361, Strand::Plus, 2},
        {"join(1..100,J00194.1:100..202)", 0, 100, Strand::Plus, 2},
        {"join(complement(1..10),20..30)", 0, 30, Strand::Mixed, 2},
        {"J00194.1:100..202", 0, 0, Strand::None, 1},
        {"4361^1", 0, 4361, Strand::Plus, 1},
        {"8569..276", 0, 8569, Strand::Plus, 1},
    };
    // Format must give back the exact text; Start is the lowest local position and End the
    // highest, so join(4000..4361,1..200) spans 0 to 4361, and a remote part (J00194.1:) counts in
    // parts but not in the span, leaving a purely remote location at 0, 0 with no strand.
    for (const Case& c : cases) {
        const FeatureLocation loc = FeatureLocation::Parse(c.text);
        EXPECT_FALSE(loc.unparsed) << c.text;
        EXPECT_EQ(loc.Format(), c.text);
        EXPECT_EQ(loc.Start(), c.start) << c.text;
        EXPECT_EQ(loc.End(), c.end) << c.text;
        EXPECT_EQ(loc.GetStrand(), c.strand) << c.text;
        EXPECT_EQ(loc.parts.size(), c.parts) << c.text;
    }
    // Blanks and line breaks inside a location are dropped.
    EXPECT_EQ(FeatureLocation::Parse("join(1..5, 7..9)").Format(), "join(1..5,7..9)");
}

TEST(FeatureLocationTest, WhatDoesNotParseKeepsItsText) {
    for (const char* text : {"join(1..5,", "complement(", "0", "0..5", "", "join()", "1..2..3", "gap(100)",
                             "complement(complement(1..5))", "007..9", "99999999999999..99999999999999", "1^1",
                             "join(1..5))", "<5^6", "bond(1", "one-of(1,2..5"}) {
        // Truncated, empty, zero, leading-zero, overflowing and doubly complemented forms all must
        // fail, keep their text for Format and report no strand.
        const FeatureLocation loc = FeatureLocation::Parse(text);
        EXPECT_TRUE(loc.unparsed) << text;
        EXPECT_EQ(loc.Format(), text);
        EXPECT_EQ(loc.GetStrand(), Strand::None);
    }
}

TEST(FeaturesTest, QualifiersNamesAndCodes) {
    Feature f = Make("CDS", "1..9");
    f.AddQualifier("note", "\"a long\nnote with \"\"quotes\"\"\"");
    // false adds a flag qualifier with no value, seen below as hasValue false.
    f.AddQualifier("pseudo", "", false);
    f.AddQualifier("translation", "\"MKV\nLLA\"");
    f.AddQualifier("transl_table", "11");
    f.AddQualifier("codon_start", "2");
    ASSERT_EQ(f.QualifierCount(), 5u);
    EXPECT_FALSE(f.Qualifiers()[1].hasValue);
    // Text drops the outer quotes, turns a line break into a space and doubled quotes into single
    // ones; for a translation the break is dropped with no space.
    EXPECT_EQ(f.Text("note"), "a long note with \"quotes\"");
    EXPECT_EQ(f.Text("translation"), "MKVLLA");
    EXPECT_EQ(f.Text("gene"), std::nullopt);
    EXPECT_EQ(f.TranslationTable(), 11);
    EXPECT_EQ(f.CodonStart(), 2);
    // Name prefers label over gene over product over note: each qualifier added below takes over
    // the name.
    EXPECT_EQ(f.Name(), "a long note with \"quotes\"");
    f.AddQualifier("product", "\"thing\"");
    EXPECT_EQ(f.Name(), "thing");
    f.AddQualifier("gene", "\"abc\"");
    EXPECT_EQ(f.Name(), "abc");
    f.AddQualifier("label", "lbl");
    EXPECT_EQ(f.Name(), "lbl");
    // Shown names stop at the limit, never inside a UTF-8 character.
    Feature noted = Make("misc_feature", "1..9");
    noted.AddQualifier("note", "\"abc d\u00e9f\nghi\"");
    EXPECT_EQ(noted.ShortName(), "abc d\u00e9f ghi");
    // The limit counts bytes: at 6 the cut would fall between the two bytes of é, so the whole
    // character is kept and the result matches that of a limit of 7.
    EXPECT_EQ(noted.ShortName(5), "abc d...");
    EXPECT_EQ(noted.ShortName(6), "abc d\u00e9...");
    EXPECT_EQ(noted.ShortName(7), "abc d\u00e9...");
    EXPECT_EQ(noted.ShortName(8), "abc d\u00e9f...");
    Feature bad = Make("CDS", "1..9");
    bad.AddQualifier("transl_table", "99");
    bad.AddQualifier("codon_start", "x");
    // An out-of-range table number and a non-numeric codon start both fall back to 1.
    EXPECT_EQ(bad.TranslationTable(), 1);
    EXPECT_EQ(bad.CodonStart(), 1);

    // Rows carry one-based inclusive ends, a strand character and Name; a location that does not
    // parse gives start 0.
    const FeatureRow row = MakeFeatureRow(f);
    EXPECT_EQ(row.start, 1);
    EXPECT_EQ(row.end, 9);
    EXPECT_EQ(row.strand, '+');
    EXPECT_EQ(row.name, "lbl");
    EXPECT_EQ(MakeFeatureRow(Make("x", "join(5..6,")).start, 0);
}

TEST(FeaturesTest, ExtractsSplicedAndOriented) {
    // The last four letters are ambiguity codes, so complement(13..16) checks that RYKM becomes
    // KMRY.
    const std::string seq = "AACCGGTTACGTRYKM";
    struct Case {
        const char* location;
        std::optional<std::string> expected;
    } cases[] = {
        {"1..4", "AACC"},
        {"complement(1..4)", "GGTT"},
        {"join(1..2,7..8)", "AATT"},
        {"complement(join(1..2,7..8))", "AATT"},
        {"join(complement(7..8),complement(1..2))", "AATT"},
        {"join(15..16,1..2)", "KMAA"},
        {"15..2", "KMAA"},
        {"complement(15..2)", "TTKM"},
        {"complement(13..16)", "KMRY"},
        {"order(1..1,3..3)", "AC"},
        {"3^4", ""},
        {"1..17", std::nullopt},
        {"join(1..2,X1.1:1..5)", std::nullopt},
        {"join(1..2,", std::nullopt},
    };
    // Parts are joined in listed order and minus strands reverse-complemented; a between site
    // gives an empty string, while a range past the end, a remote part or unparsed text gives
    // nullopt.
    for (const Case& c : cases) EXPECT_EQ(ExtractLocation(FeatureLocation::Parse(c.location), seq), c.expected) << c.location;
}

// Edits on single features: shifts, extensions, trims, removals.
TEST(FeatureTableTest, EditsMoveFeatures) {
    // offset is a zero-based position; 10..20 fills positions 9 to 19, so deleting 10 at 5 removes
    // positions 5 to 14, keeps 15 to 19 and moves them down 10 to 6..10. A single range across the
    // origin names only its ends, so deleting at 4100 leaves 4000..200 as written while the join
    // form loses 50 from 4361.
    struct Case {
        const char* before;
        std::int64_t offset, removed, inserted;
        const char* after;  // "" when the feature goes
    } cases[] = {
        {"10..20", 0, 0, 5, "15..25"},          // insertion before
        {"10..20", 9, 0, 5, "15..25"},          // at its first base: before it
        {"10..20", 10, 0, 5, "10..25"},         // inside
        {"10..20", 20, 0, 5, "10..20"},         // right after
        {"10..20", 0, 5, 0, "5..15"},           // deletion before
        {"10..20", 5, 10, 0, "6..10"},          // over its start
        {"10..20", 15, 10, 0, "10..15"},        // over its end
        {"10..20", 11, 3, 0, "10..17"},         // inside
        {"10..20", 8, 15, 0, ""},               // over all of it
        {"10..20", 9, 11, 0, ""},               // exactly it
        {"10..20", 12, 3, 1, "10..18"},         // replaced inside
        {"join(10..20,30..40)", 19, 11, 0, "join(10..19,20..29)"},
        {"join(10..20,30..40)", 25, 10, 0, "join(10..20,26..30)"},
        {"join(10..20,30..40)", 9, 11, 0, "join(19..29)"},
        {"complement(join(4000..4361,1..200))", 100, 0, 3, "complement(join(4003..4364,1..203))"},
        {"join(4000..4361,1..200)", 4100, 50, 0, "join(4000..4311,1..200)"},
        {"4000..200", 100, 0, 3, "4003..203"},
        {"4000..200", 4100, 5, 0, "4000..200"},
        {"15", 14, 1, 0, ""},
        {"15", 14, 0, 2, "17"},
        {"<10..>20", 12, 2, 0, "<10..>18"},
        {"join(1..5,J00194.1:1..9)", 0, 0, 2, "join(3..7,J00194.1:1..9)"},
        {"J00194.1:1..9", 0, 3, 0, "J00194.1:1..9"},
        {"join(1..5,", 0, 3, 0, "join(1..5,"},
        {"5933^5934", 0, 0, 1, "5934^5935"},
    };
    for (const Case& c : cases) {
        // One row isolates ApplyEdit on one location; a part emptied by the edit goes while the
        // join around it stays, as join(19..29) shows.
        FeatureTable table({Make("f", c.before)});
        table.ApplyEdit(c.offset, c.removed, c.inserted);
        if (*c.after == 0) {
            EXPECT_TRUE(table.empty()) << c.before << " " << c.offset;
        } else {
            ASSERT_EQ(table.size(), 1u) << c.before;
            EXPECT_EQ(table.At(0).location.Format(), c.after) << c.before << " @" << c.offset;
        }
    }
}

// Many features, random edits: the lazily shifted table agrees with a plain
// edit of every location, and undo through Capture/Restore gives back the
// table exactly.
TEST(FeatureTableTest, LazyShiftsAgreeWithPlainEditsAndUndo) {
    // The fixed seed makes the features and edits the same on every run, so a failing step number
    // reproduces.
    std::mt19937 random(7);
    std::vector<Feature> features;
    for (int i = 0; i < 1000; ++i) {
        const int start = 1 + static_cast<int>(random() % 10000), length = 1 + static_cast<int>(random() % 300);
        std::string loc = std::to_string(start) + ".." + std::to_string(start + length);
        // Every 7th feature gets a second part, every 5th is complemented and every 50th becomes a
        // join across the origin, so each kind meets the edits.
        if (i % 7 == 0) loc = "join(" + loc + "," + std::to_string(start + length + 5) + ".." + std::to_string(start + length + 50) + ")";
        if (i % 5 == 0) loc = "complement(" + loc + ")";
        if (i % 50 == 0) loc = "join(11000..11100,1..20)";
        features.push_back(Make(i % 3 ? "CDS" : "gene", loc));
    }
    FeatureTable table(features);
    std::vector<Feature> plain = features;
    for (int step = 0; step < 300; ++step) {
        const std::int64_t offset = random() % 11000;
        // Every third step deletes 0 to 39 bases; the others insert 1 to 20.
        const std::int64_t removed = step % 3 == 0 ? random() % 40 : 0;
        const std::int64_t inserted = step % 3 == 0 ? 0 : 1 + random() % 20;
        const std::vector<Feature> before = table.Features();
        // Capture gets the edit's offset and removed count before the edit is applied.
        const FeatureMemento memento = table.Capture(offset, removed);
        table.ApplyEdit(offset, removed, inserted);
        std::vector<Feature> expected;
        // The reference path edits each copy alone; EditLocation returns false for a feature the
        // edit removes, which is left out.
        for (Feature f : plain)
            if (EditLocation(f.location, offset, removed, inserted)) expected.push_back(f);
        plain = expected;
        ASSERT_EQ(table.Features(), plain) << step;
        if (step % 4 == 0) {
            // Undo, check, redo.
            table.ApplyEdit(offset, inserted, removed);
            table.Restore(memento);
            ASSERT_EQ(table.Features(), before) << "undo " << step;
            table.ApplyEdit(offset, removed, inserted);
            ASSERT_EQ(table.Features(), plain) << "redo " << step;
        }
        // The interval query agrees with a scan.
        const std::int64_t from = random() % 11000, to = from + random() % 500;
        // A part overlaps [from, to) when it starts before to and ends after from; a between site
        // has end equal to start, so it is widened to one base to be found.
        std::vector<std::size_t> scanned;
        for (std::size_t i = 0; i < plain.size(); ++i) {
            for (const auto& p : plain[i].location.OrientedParts())
                if (p.start < to && std::max(p.end, p.start + 1) > from) {
                    scanned.push_back(i);
                    break;
                }
        }
        // Query must return the same row indices, in ascending order.
        ASSERT_EQ(table.Query(from, to), scanned) << step;
    }
}

TEST(FeatureTableTest, ReverseComplementFlipsEveryFeature) {
    const std::string seq = "AACCGGTTACGTACGTAAAC";
    const std::string rc = "GTTTACGTACGTAACCGGTT";
    const char* locations[] = {"1..4", "complement(3..9)", "join(1..2,7..8)", "complement(join(1..2,7..8))",
                               "join(18..20,1..3)", "<2..>5", "4^5", "20^1", "join(1..3,X1.1:5..9)", "join(1..5,"};
    std::vector<Feature> features;
    for (const char* l : locations) features.push_back(Make("f", l));
    // Flipping over length 20 maps position p to 21 - p, so 1..4 becomes 17..20 and 20^1 stays
    // 20^1; part order reverses, strands flip, remote parts keep their text and unparsed text
    // stays.
    const FeatureTable flipped = FeatureTable(features).ReverseComplemented(20);
    EXPECT_EQ(Locations(flipped),
              (std::vector<std::string>{"complement(17..20)", "12..18", "complement(join(13..14,19..20))",
                                        "join(13..14,19..20)", "complement(join(18..20,1..3))", "complement(<16..>19)",
                                        "complement(16^17)", "complement(20^1)", "complement(join(X1.1:5..9,18..20))",
                                        "join(1..5,"}));
    // Each flipped feature must read from the reverse complement the same bases the original reads
    // from the forward sequence.
    for (std::size_t i = 0; i < features.size(); ++i)
        EXPECT_EQ(ExtractLocation(flipped.At(i).location, rc), ExtractLocation(features[i].location, seq)) << locations[i];
    // Flipping twice must restore every location's text.
    EXPECT_EQ(Locations(flipped.ReverseComplemented(20)), std::vector<std::string>(std::begin(locations), std::end(locations)));
}

TEST(FeatureTableTest, ExtractCarriesTheFeaturesInside) {
    const FeatureTable table({Make("a", "10..20"), Make("b", "15..40"), Make("c", "complement(join(25..30,33..35))"),
                              Make("d", "join(95..100,1..5)"), Make("e", "join(1..5,")});
    // Bounds 9 and 36 cover bases 10 to 36, so a at 10..20 becomes 1..11; b runs past 36, d wraps
    // and e is unparsed, so only c also stays.
    EXPECT_EQ(Locations(table.Extract(9, 36)), (std::vector<std::string>{"1..11", "complement(join(16..21,24..26))"}));
    // Over the whole sequence only the unparsed feature is left out.
    EXPECT_EQ(Locations(table.Extract(0, 100)).size(), 4u);
    // Across the origin of a circle of 100: the feature there stays whole.
    EXPECT_EQ(Locations(table.Extract(90, 10, 100, true)), (std::vector<std::string>{"join(5..10,11..15)"}));
    EXPECT_TRUE(table.Extract(50, 60).empty());
}

TEST(FeatureTableTest, InsertEraseReplaceKeepOrder) {
    FeatureTable table;
    // Features at 1..5, 11..15 and so on, one every ten bases.
    for (int i = 0; i < 300; ++i) table.Append(Make("f", std::to_string(i * 10 + 1) + ".." + std::to_string(i * 10 + 5)));
    // The shift comes before Insert, so g keeps 7..8 while the rest move up one, the last ending
    // at 2996.
    table.ApplyEdit(0, 0, 1);
    table.Insert(150, Make("g", "7..8"));
    table.Erase(0);
    table.Replace(10, Make("h", "1..2"));
    ASSERT_EQ(table.size(), 300u);
    // Erasing row 0 moved g from 150 to 149.
    EXPECT_EQ(table.At(149).key, "g");
    EXPECT_EQ(table.At(10).location.Format(), "1..2");
    EXPECT_EQ(table.At(299).location.Format(), "2992..2996");
    // Query returns table positions: only g covers bases 7..8, since h is 1..2 and row 0 is now
    // 12..16.
    EXPECT_EQ(table.Query(6, 8), (std::vector<std::size_t>{149}));
}

// Qualifier lines typed in the feature dialog: a line without its '/'
// would join the value before it on reading, so it is refused.
TEST(FeaturesTest, QualifierLinesAreNameEqualsValue) {
    const struct {
        const char* lines;
        std::optional<std::string> problem;
    } cases[] = {
        {"/gene=\"bla\"\n/pseudo\n/codon_start=1", std::nullopt},
        {"/note=\"two\nlines\"\n/gene=x", std::nullopt},
        {"", std::nullopt},
        {"/gene=\"bla\"\nresistance", "line 2: not /name=value"},
        {"/=x", "line 1: a qualifier without a name"},
        {"/gene x", "line 1: not /name=value"},
        {"/note=\"open\n/gene=a", "line 2: a quote that is not closed"},
    };
    // Each result is nullopt or one message naming a line; a value quoted across lines is
    // accepted.
    for (const auto& c : cases) EXPECT_EQ(QualifierLinesProblem(c.lines), c.problem) << c.lines;
}

}  // namespace
}  // namespace basepad
