#include "documents/GenBank.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sstream>
#include <string>
#include <vector>

#include "documents/SequenceFile.h"
#include "tests/TestData.h"

namespace basepad {
namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines of `a` and `b` that differ, as "N: a | b" (same line count assumed).
std::vector<std::string> DifferentLines(const std::string& a, const std::string& b) {
    const auto la = Lines(a), lb = Lines(b);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < std::max(la.size(), lb.size()); ++i) {
        const std::string x = i < la.size() ? la[i] : "<none>", y = i < lb.size() ? lb[i] : "<none>";
        if (x != y) out.push_back(std::to_string(i + 1) + ": " + x + " | " + y);
    }
    return out;
}

const char* const kGenBankFixtures[] = {
    "NC_005816.gb", "cor6_6.gb",          "pBR322.gb",    "pBAD30.gb",           "origin_line.gb",
    "gbvrl1_start.seq", "ls_orchid.gbk", "NC_000932.gb", "NC_001416_lambda.gbk",
    "addgene-plasmid-11664-sequence-180430.gbk",
};

// Our writer, not a copy of the bytes, gives every line back, with one
// exception: sequence lines that end in blanks (pBAD30.gb's all do, and one
// line of cor6_6.gb) come back without them.
TEST(GenBankTest, ParseThenWriteGivesTheFileBack) {
    for (const char* name : kGenBankFixtures) {
        const std::string text = testdata::FixtureText(name);
        const GenBankFile file = ParseGenBankFile(text);
        ASSERT_FALSE(file.entries.empty()) << name;
        const std::string written = FormatGenBankFile(file);
        const auto ours = Lines(written), theirs = Lines(text);
        ASSERT_EQ(ours.size(), theirs.size()) << name;
        std::size_t blanksDropped = 0;
        for (std::size_t i = 0; i < ours.size(); ++i) {
            if (ours[i] == theirs[i]) continue;
            const bool sequenceLine = theirs[i].size() > 10 && theirs[i][9] == ' ' &&
                                      theirs[i].find_first_not_of(" 0123456789") == 10;
            EXPECT_TRUE(sequenceLine && theirs[i].substr(0, ours[i].size()) == ours[i] &&
                        theirs[i].find_first_not_of(' ', ours[i].size()) == std::string::npos)
                << name << " line " << i + 1 << ":\n" << theirs[i] << "\n" << ours[i];
            ++blanksDropped;
        }
        EXPECT_EQ(blanksDropped, std::string(name) == "pBAD30.gb" ? 83u : std::string(name) == "cor6_6.gb" ? 1u : 0u)
            << name;
        for (const auto& entry : file.entries) {
            EXPECT_FALSE(entry.record.features.empty()) << name;
            EXPECT_EQ(entry.record.locus.length, static_cast<std::int64_t>(entry.sequence.size())) << name;
            // The Addgene file is linear but has a feature across its origin.
            const std::vector<std::string> problems =
                std::string(name).rfind("addgene", 0) == 0
                    ? std::vector<std::string>{"line 174: a location across the origin of a sequence that is not circular"}
                    : std::vector<std::string>{};
            EXPECT_EQ(entry.record.problems, problems) << name;
        }
    }
}

// The records the reader splits carry the same tables.
TEST(GenBankTest, DescriptionsOfTheReaderHoldTheTables) {
    for (const char* name : {"cor6_6.gb", "gbvrl1_start.seq", "NC_005816.gb"}) {
        const std::string text = testdata::FixtureText(name);
        const auto splits = SplitSequenceRecords(text);
        const GenBankFile file = ParseGenBankFile(text);
        ASSERT_EQ(splits.size(), file.entries.size()) << name;
        for (std::size_t i = 0; i < splits.size(); ++i) {
            const GenBankRecord record = ParseGenBankRecord(splits[i].description);
            EXPECT_EQ(record.features.Features(), file.entries[i].record.features.Features()) << name << " " << i;
            EXPECT_EQ(record.locus, file.entries[i].record.locus);
        }
    }
}

// After an insertion, only the sequence lines, the LOCUS length and the
// locations the edit moved differ.
TEST(GenBankTest, AnEditChangesOnlyWhatItMoved) {
    const std::string text = testdata::FixtureText("NC_005816.gb");
    GenBankFile file = ParseGenBankFile(text);
    GenBankEntry& entry = file.entries[0];
    const std::int64_t at = 5000;
    entry.sequence.insert(at, "acgt");
    entry.record.features.ApplyEdit(at, 0, 4);
    const auto diff = DifferentLines(text, FormatGenBankFile(file));
    for (const std::string& line : diff) {
        const std::string old = line.substr(line.find(": ") + 2);
        const bool sequenceLine = old.size() > 10 && old[9] == ' ' && old.find_first_not_of(" 0123456789") == 10;
        const bool locus = old.rfind("LOCUS", 0) == 0;
        const bool location = old.rfind("     ", 0) == 0 && old[5] != ' ';
        EXPECT_TRUE(sequenceLine || locus || location) << line;
        if (locus) {
            EXPECT_NE(line.find("9613 bp"), std::string::npos) << line;
        }
    }
    // Lines before the edit's place keep their bytes; the features after it moved.
    EXPECT_NE(std::find_if(diff.begin(), diff.end(), [](const std::string& l) { return l.find("     gene") != std::string::npos; }),
              diff.end());
    const GenBankFile again = ParseGenBankFile(FormatGenBankFile(file));
    EXPECT_EQ(again.entries[0].record.features.Features(), entry.record.features.Features());
    EXPECT_EQ(again.entries[0].sequence, entry.sequence);
}

TEST(GenBankTest, LocusLines) {
    struct Case {
        const char* line;
        GenBankLocus locus;
    } cases[] = {
        {"LOCUS       NC_005816               9609 bp    DNA     circular BCT 21-JUL-2008",
         {"NC_005816", 9609, "bp", "DNA", "circular", "BCT", "21-JUL-2008"}},
        {"LOCUS       Exported                8596 bp ds-DNA     linear   SYN 18-MAY-2021",
         {"Exported", 8596, "bp", "ds-DNA", "linear", "SYN", "18-MAY-2021"}},
        {"LOCUS       ATCOR66M      513 bp    mRNA            PLN       02-MAR-1992",
         {"ATCOR66M", 513, "bp", "mRNA", "", "PLN", "02-MAR-1992"}},
        {"LOCUS       pBAD30       4923 bp    DNA   circular            ", {"pBAD30", 4923, "bp", "DNA", "circular", "", ""}},
    };
    for (const Case& c : cases) {
        const auto locus = ParseLocusLine(c.line);
        ASSERT_TRUE(locus) << c.line;
        EXPECT_EQ(*locus, c.locus) << c.line;
    }
    EXPECT_FALSE(ParseLocusLine("LOCUS       NAME"));
    EXPECT_FALSE(ParseLocusLine("DEFINITION  x"));
    // The standard columns, and a name that changes gives a new line.
    EXPECT_EQ(FormatLocusLine(cases[0].locus), cases[0].line);
    EXPECT_EQ(FormatLocusLine(cases[1].locus), cases[1].line);
    GenBankRecord record = ParseGenBankRecord(std::string(cases[2].line) + "\nORIGIN");
    record.locus.name = "RENAMED";
    record.locus.topology = "linear";
    EXPECT_EQ(Lines(FormatGenBankRecord(record, "acgt"))[0],
              "LOCUS       RENAMED                    4 bp    mRNA    linear   PLN 02-MAR-1992");
    // A longer length eats blanks before it, keeping "bp" in its column.
    record = ParseGenBankRecord(std::string(cases[2].line) + "\nORIGIN");
    EXPECT_EQ(Lines(FormatGenBankRecord(record, std::string(123456, 'a')))[0],
              "LOCUS       ATCOR66M   123456 bp    mRNA            PLN       02-MAR-1992");
}

// A table written from nothing: standard columns, wrapping within 79.
TEST(GenBankTest, NewFeaturesAreWrittenInTheStandardLayout) {
    Feature f;
    f.key = "CDS";
    std::string join = "join(";
    for (int i = 0; i < 12; ++i) join += std::to_string(1000 + i * 100) + ".." + std::to_string(1050 + i * 100) + (i < 11 ? "," : ")");
    f.location = FeatureLocation::Parse(join);
    f.AddQualifier("note", "\"" + std::string(30, 'x') + " " + std::string(40, 'y') + " " + std::string(70, 'z') + "\"");
    f.AddQualifier("pseudo", "", false);
    FeatureTable table;
    table.Append(f);
    const std::string written = FormatFeatureTable(table);
    for (const std::string& line : Lines(written)) EXPECT_LE(line.size(), 79u) << line;
    EXPECT_EQ(Lines(written)[0].substr(0, 26), "     CDS             join(");
    EXPECT_EQ(Lines(written).back(), std::string(21, ' ') + "/pseudo");
    // Read back: the same location; the note's text the same.
    GenBankRecord record = ParseGenBankRecord("FEATURES             Location/Qualifiers\n" + written);
    ASSERT_EQ(record.features.size(), 1u);
    EXPECT_EQ(record.features.At(0).location, f.location);
    EXPECT_EQ(record.features.At(0).Text("note"), std::string(30, 'x') + " " + std::string(40, 'y') + " " +
                                                      std::string(58, 'z') + " " + std::string(12, 'z'));
    EXPECT_EQ(FormatFeatureTable(record.features), written);
}

// Bad tables: the text is kept, problems are told, nothing is lost.
TEST(GenBankTest, MalformedTablesKeepTheirText) {
    const std::string text =
        "LOCUS       X                         10 bp    DNA     linear   SYN 01-JAN-2000\n"
        "FEATURES             Location/Qualifiers\n"
        "     gene            join(1..5,\n"
        "                     /gene=\"open\n"
        "                     /note=\"inside the open quote\"\n"
        "     misc_feature    100..1\n"
        "     CDS             complement(\n"
        "BASE COUNT        3 a\n";
    const GenBankFile file = ParseGenBankFile(text);
    ASSERT_EQ(file.entries.size(), 1u);
    const GenBankRecord& record = file.entries[0].record;
    ASSERT_EQ(record.features.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(record.features.At(i).location.unparsed) << i;
    EXPECT_EQ(record.features.At(0).location.Format(), "join(1..5,");
    // The open quote ends where the next qualifier starts, and is closed.
    EXPECT_EQ(record.features.At(0).Text("gene"), "open");
    EXPECT_EQ(record.features.At(0).Text("note"), "inside the open quote");
    EXPECT_EQ(record.trailer, "BASE COUNT        3 a\n");
    EXPECT_GE(record.problems.size(), 4u);
    EXPECT_NE(std::find(record.problems.begin(), record.problems.end(),
                        "line 4: a qualifier's quotes are not closed"),
              record.problems.end());
    std::string repaired = text;
    repaired.replace(repaired.find("\"open") + 5, 0, "\"");
    const std::string written = FormatGenBankFile(file);
    // All but the LOCUS length (no sequence here) comes back.
    const std::size_t second = text.find('\n');
    EXPECT_EQ(written.substr(second, repaired.size() - second), repaired.substr(second));
}

// What a hand-made table gets wrong is read where it can be: a qualifier
// before the first feature (once it dropped every feature), tabs for blanks
// (once the table ended there). The stray line is kept as text.
TEST(GenBankTest, HandMadeTablesAreReadWhereTheyCanBe) {
    struct Case {
        const char* label;
        std::string table;
        std::vector<std::string> keys;
        std::string problem;
    };
    const Case cases[] = {
        {"qualifier first",
         "                     /note=\"orphan\"\n"
         "     gene            1..5\n"
         "                     /gene=\"a\"\n"
         "     CDS             2..4\n",
         {"gene", "CDS"}, "line 3: a line before the first feature, kept as text"},
        {"outside the sequence",
         "     gene            1..5\n"
         "                     /gene=\"a\"\n"
         "     CDS             8..40\n",
         {"gene", "CDS"}, "line 5: a location outside the sequence (1..10)"},
        {"tabs",
         "\tgene\t\t1..5\n"
         "\t\t\t/gene=\"a\"\n"
         "     CDS             2..4\n",
         {"gene", "CDS"}, "line 3: tabs in the feature table, read as blanks"},
    };
    for (const Case& c : cases) {
        const std::string text = "LOCUS       X                         10 bp    DNA     linear   SYN 01-JAN-2000\n"
                                 "FEATURES             Location/Qualifiers\n" +
                                 c.table + "ORIGIN\n        1 acgtacgtac\n//\n";
        const GenBankFile file = ParseGenBankFile(text);
        ASSERT_EQ(file.entries.size(), 1u) << c.label;
        const GenBankRecord& record = file.entries[0].record;
        std::vector<std::string> keys;
        for (const Feature& f : record.features.Features()) keys.push_back(f.key);
        EXPECT_EQ(keys, c.keys) << c.label;
        EXPECT_EQ(record.features.At(0).Text("gene"), "a") << c.label;
        EXPECT_EQ(record.features.At(0).location.Format(), "1..5") << c.label;
        ASSERT_FALSE(record.problems.empty()) << c.label;
        EXPECT_EQ(record.problems[0], c.problem) << c.label;
        // Written and read again: the same features, the stray text still there.
        const GenBankFile again = ParseGenBankFile(FormatGenBankFile(file));
        EXPECT_EQ(again.entries[0].record.features.size(), record.features.size()) << c.label;
        EXPECT_EQ(again.entries[0].record.tableLead, record.tableLead) << c.label;
    }
}

// Handed over one by one through one reused Feature, the features are the
// table's, malformed ones and those across a linear sequence's origin too.
TEST(GenBankTest, FeaturesOneByOneAreTheTablesFeatures) {
    std::vector<std::string> texts = {
        "LOCUS       X                         10 bp    DNA     linear   SYN 01-JAN-2000\n"
        "FEATURES             Location/Qualifiers\n"
        "     gene            complement(join(1..5,7..9))\n"
        "                     /gene=\"two\n"
        "                     lines\"\n"
        "                     /pseudo\n"
        "     misc_feature    9..2\n"
        "     CDS             join(J00194.1:100..202,1..3)\n"
        "     misc_feature    3\n"
        "     gene            join(1..5,\n"
        "                     /gene=\"open\n"
        "BASE COUNT        3 a\n"};
    for (const char* name : kGenBankFixtures) texts.push_back(testdata::FixtureText(name));
    for (const std::string& text : texts) {
        std::vector<Feature> seen;
        ForEachFeature(text, [&](const Feature& f) { seen.push_back(f); });
        EXPECT_TRUE(seen == ParseGenBankRecord(text).features.Features()) << text.substr(0, 80);
    }
}

// Sizes that could hang a careless reader: a 10 MB qualifier line, a 1 MB
// location of nested brackets, a 200,000-part join.
TEST(GenBankTest, HugeLinesAreReadWhole) {
    std::string join = "join(";
    for (int i = 0; i < 200000; ++i) join += std::to_string(i * 2 + 1) + ".." + std::to_string(i * 2 + 1) + ",";
    join.back() = ')';
    const std::string text = "LOCUS       X                    400000 bp    DNA     linear   SYN 01-JAN-2000\n"
                             "FEATURES             Location/Qualifiers\n"
                             "     misc_feature    " + join + "\n"
                             "                     /note=\"" + std::string(10'000'000, 'x') + "\"\n"
                             "     misc_feature    " + std::string(1'000'000, '(') + "\n";
    const GenBankRecord record = ParseGenBankRecord(text);
    ASSERT_EQ(record.features.size(), 2u);
    EXPECT_EQ(record.features.At(0).location.parts.size(), 200000u);
    EXPECT_EQ(record.features.At(0).Text("note")->size(), 10'000'000u);
    EXPECT_TRUE(record.features.At(1).location.unparsed);
    EXPECT_EQ(record.features.At(1).location.text.size(), 1'000'000u);
    // Written (the join wrapped) and read again: the same features.
    const GenBankRecord again =
        ParseGenBankRecord("FEATURES             Location/Qualifiers\n" + FormatFeatureTable(record.features));
    EXPECT_TRUE(again.features.Features() == record.features.Features());
}

TEST(GenBankTest, Fasta) {
    EXPECT_EQ(FormatFasta("x y", "acgtac", 4), ">x y\nacgt\nac\n");
    EXPECT_EQ(FormatFasta("e", ""), ">e\n");
}

}  // namespace
}  // namespace basepad
