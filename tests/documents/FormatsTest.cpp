// The formats read beside GenBank and FASTA: protein GenBank (GenPept), EMBL
// and SnapGene, records without a sequence, and the locations and
// translations that differ from a plain CDS.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/FeatureTranslation.h"
#include "documents/Embl.h"
#include "documents/GenBank.h"
#include "documents/SequenceFile.h"
#include "documents/SequenceFormat.h"
#include "documents/SnapGene.h"
#include "tests/TestData.h"

namespace basepad {
namespace {

GenBankFile ReadAsGenBank(std::string text) {
    EXPECT_FALSE(ReadForeignAsGenBank(text));
    return ParseGenBankFile(text);
}

// A protein record is read as protein whatever kind is asked, letters of
// either case kept (in upper case); a DNA record stays DNA.
TEST(FormatsTest, KindComesFromTheLocusLineAndProteinLettersOfEitherCaseAreKept) {
    struct Case {
        const char* label;
        std::string text;
        SequenceKind asked;
        SequenceKind kind;
        std::string sequence;
    };
    const std::vector<Case> cases = {
        {"GenPept read as DNA", "LOCUS       NP_1                 8 aa            linear   ROD\nORIGIN\n        1 mkvlawefpq\n//\n",
         SequenceKind::DNA, SequenceKind::Protein, "MKVLAWEFPQ"},
        {"lower-case protein FASTA", ">p\nmkvlaw\n", SequenceKind::Protein, SequenceKind::Protein, "MKVLAW"},
        {"DNA GenBank", "LOCUS       X  4 bp    DNA     linear\nORIGIN\n        1 acgt\n//\n", SequenceKind::DNA,
         SequenceKind::DNA, "acgt"},
    };
    for (const Case& c : cases) {
        for (const RecordsWanted wanted : {RecordsWanted::First, RecordsWanted::FirstSequence, RecordsWanted::All}) {
            const auto records = ParseWantedRecords(std::string(c.text), c.asked, wanted);
            ASSERT_EQ(records.size(), 1u) << c.label;
            EXPECT_EQ(records[0].kind, c.kind) << c.label;
            EXPECT_EQ(records[0].sequence, c.sequence) << c.label;
            EXPECT_EQ(records[0].dropped, 0u) << c.label;
        }
    }
    // A real GenPept file: every residue, and bond() sites read as their bases.
    const auto records =
        ReadSequenceFile(testdata::FixturePath("protein_refseq2.gb"), SequenceKind::DNA, RecordsWanted::All);
    ASSERT_TRUE(records);
    EXPECT_EQ((*records)[0].sequence.size(), 182u);
    EXPECT_EQ((*records)[0].declaredLength, 182);
    const GenBankFile gp = ParseGenBankFile(testdata::FixtureText("1MRR_A.gp"));
    std::size_t bonds = 0;
    for (std::size_t i = 0; i < gp.entries[0].record.features.size(); ++i) {
        const Feature& f = gp.entries[0].record.features.At(i);
        EXPECT_FALSE(f.location.unparsed) << f.location.text;
        if (f.location.Format().find("bond(") != std::string::npos) ++bonds;
    }
    EXPECT_GT(bonds, 0u);
    EXPECT_TRUE(gp.entries[0].record.problems.empty());
}

// RNA's U is kept; a gap in an annotated record keeps its place as N (so that
// no feature after it moves) and is counted to be told; elsewhere a gap is
// no letter.
TEST(FormatsTest, UIsKeptAndGapsOfAnnotatedRecordsKeepTheirPlace) {
    struct Case {
        const char* label;
        std::string text;
        std::string sequence;
        std::size_t gaps, dropped;
    };
    const std::string locus = "LOCUS       X  12 bp    DNA     linear\nORIGIN\n";
    const std::vector<Case> cases = {
        {"RNA FASTA", ">r\nacguuAGU\n", "acguuAGU", 0, 0},
        {"GenBank with gaps", locus + "        1 acgt--acgt .n\n//\n", "acgtNNacgtNn", 3, 0},
        {"FASTA with gaps", ">f\nac--gt\n", "acgt", 0, 2},
    };
    for (const Case& c : cases) {
        for (const RecordsWanted wanted : {RecordsWanted::First, RecordsWanted::All}) {
            std::vector<SequenceRecord> records = ParseWantedRecords(std::string(c.text), SequenceKind::DNA, wanted);
            if (wanted == RecordsWanted::All) {
                // Two records: the multi-record path.
                records = ParseWantedRecords(c.text + c.text, SequenceKind::DNA, wanted);
                ASSERT_EQ(records.size(), 2u) << c.label;
            }
            EXPECT_EQ(records[0].sequence, c.sequence) << c.label;
            EXPECT_EQ(records[0].gapsAsN, c.gaps) << c.label;
            EXPECT_EQ(records[0].dropped, c.dropped) << c.label;
        }
    }
    // The feature reader agrees and tells the change.
    const GenBankFile file = ParseGenBankFile(cases[1].text);
    ASSERT_EQ(file.entries.size(), 1u);
    EXPECT_EQ(file.entries[0].sequence, "acgtNNacgtNn");
    ASSERT_EQ(file.entries[0].record.problems.size(), 1u);
    EXPECT_EQ(file.entries[0].record.problems[0], "line 3: 3 gap characters (- or .) read as N, so that no feature moves");
}

// Locations that say more than their bases: written back as read, read as
// the bases they name.
TEST(FormatsTest, BondAndOneOfLocationsReadAsTheirBasesAndWriteBackAsRead) {
    struct Case {
        const char* text;
        std::int64_t start, end;
        std::size_t parts;
    };
    for (const Case& c : std::vector<Case>{{"bond(84)", 83, 84, 1},
                                           {"join(bond(84),bond(115))", 83, 115, 2},
                                           {"bond(12,34)", 11, 34, 2},
                                           {"one-of(1888,1901)..2200", 1887, 2200, 1}}) {
        const FeatureLocation location = FeatureLocation::Parse(c.text);
        ASSERT_FALSE(location.unparsed) << c.text;
        EXPECT_EQ(location.Start(), c.start) << c.text;
        EXPECT_EQ(location.End(), c.end) << c.text;
        EXPECT_EQ(location.parts.size(), c.parts) << c.text;
        EXPECT_EQ(location.Format(), c.text);
    }
    // Moved parts are written as they now are.
    FeatureLocation moved = FeatureLocation::Parse("one-of(3,5)..12");
    moved.parts[0].end += 2;
    EXPECT_EQ(moved.Format(), "3..14");
}

// A CDS cut short at its 5' end has no start codon: its first codon is
// translated as any other.
TEST(FormatsTest, FivePrimePartialCdsKeepsItsFirstCodon) {
    struct Case {
        const char* location;
        std::string sequence;
        const char* protein;
    };
    const std::string plus = "gtgaaattttga";
    const std::string minus = "tcaaaatttcac";  // the reverse complement
    for (const Case& c : std::vector<Case>{{"1..12", plus, "MKF"},
                                           {"<1..12", plus, "VKF"},
                                           {"1..>12", plus, "MKF"},
                                           {"complement(1..12)", minus, "MKF"},
                                           {"complement(1..>12)", minus, "VKF"},
                                           {"complement(<1..12)", minus, "MKF"}}) {
        Feature cds;
        cds.key = "CDS";
        cds.location = FeatureLocation::Parse(c.location);
        cds.AddQualifier("transl_table", "11", true, false);
        const FeatureProtein made = TranslateFeature(cds, c.sequence, '*');
        ASSERT_TRUE(made.ok) << c.location;
        EXPECT_EQ(made.protein, c.protein) << c.location;
    }
}

// EMBL: records apart, the ID/AC/FT letters never taken for bases, the same
// features as GenBank would give; written and read again, the same.
TEST(FormatsTest, EmblReadsRecordsAndFeaturesAndWritesBackTheSame) {
    const std::string one = testdata::FixtureText("TRBG361.embl");
    const std::string two = one + testdata::FixtureText("U87107.embl");
    ASSERT_TRUE(IsEmblText(two));
    const GenBankFile file = ReadAsGenBank(two);
    ASSERT_EQ(file.entries.size(), 2u);
    EXPECT_EQ(file.entries[0].sequence.size(), 1859u);
    EXPECT_EQ(file.entries[1].sequence.size(), 8840u);
    EXPECT_EQ(file.entries[0].record.locus.name, "X56734");
    EXPECT_EQ(file.entries[0].record.locus.molecule, "mRNA");
    EXPECT_EQ(file.entries[0].record.features.size(), 3u);
    EXPECT_EQ(file.entries[1].record.features.size(), 6u);
    EXPECT_EQ(file.entries[0].record.features.At(1).key, "CDS");
    EXPECT_EQ(file.entries[0].record.features.At(1).location.Format(), "14..1495");
    for (const GenBankEntry& entry : file.entries) EXPECT_TRUE(entry.record.problems.empty());

    const std::string written = FormatEmblFile(file);
    ASSERT_TRUE(IsEmblText(written));
    const GenBankFile again = ReadAsGenBank(written);
    ASSERT_EQ(again.entries.size(), file.entries.size());
    for (std::size_t i = 0; i < file.entries.size(); ++i) {
        EXPECT_EQ(again.entries[i].sequence, file.entries[i].sequence);
        EXPECT_EQ(again.entries[i].record.locus.length, file.entries[i].record.locus.length);
        EXPECT_EQ(FormatFeatureTable(again.entries[i].record.features),
                  FormatFeatureTable(file.entries[i].record.features));
    }
    // Sequence lines: 60 bases in blocks of 10, the count ending at column 80.
    const std::size_t sq = written.find("\nSQ   ");
    const std::string firstLine = written.substr(written.find('\n', sq + 1) + 1, 80);
    EXPECT_EQ(firstLine.substr(0, 16), "     aaacaaacca ");
    EXPECT_EQ(firstLine.substr(78, 2), "60");
    // An enzyme list in the old EMBOSS layout also starts with ID lines: it is no EMBL file.
    EXPECT_FALSE(IsEmblText("ID   AaaI\nET   R2;\nRS   CYCGRG, 1;\n//\n"));
}

// SnapGene: read by the content whatever the name; the native .dna text
// is not taken for it.
TEST(FormatsTest, SnapGeneFilesReadAndNativeDnaFilesStayNative) {
    const std::string bytes = testdata::FixtureBytes("sample-d.dna");
    ASSERT_TRUE(IsSnapGene(bytes));
    std::string why;
    const auto text = SnapGeneToGenBank(bytes, why);
    ASSERT_TRUE(text) << why;
    const GenBankFile file = ParseGenBankFile(*text);
    ASSERT_EQ(file.entries.size(), 1u);
    EXPECT_EQ(file.entries[0].sequence.size(), 1000u);
    EXPECT_EQ(file.entries[0].record.locus.topology, "linear");
    ASSERT_EQ(file.entries[0].record.features.size(), 4u);
    EXPECT_EQ(file.entries[0].record.features.At(0).Name(), "FeatureB");
    const auto circular = ReadSequenceFile(testdata::FixturePath("pFA-KanMX4.dna"), SequenceKind::DNA,
                                           RecordsWanted::First);
    ASSERT_TRUE(circular) << LastReadFailure();
    EXPECT_EQ((*circular)[0].sequence.size(), 3941u);
    EXPECT_NE((*circular)[0].description.find("circular"), std::string::npos);

    const std::string native = NativeFileBytes(SequenceKind::DNA, "01/02/03 04:05:06", "8", "ACGTACGT");
    EXPECT_FALSE(IsSnapGene(native));
    std::string kept = native;
    EXPECT_FALSE(ReadForeignAsGenBank(kept));
    EXPECT_EQ(kept, native);
}

// Cut short or damaged anywhere: a message, never a crash or a record.
TEST(FormatsTest, DamagedSnapGenePacketsGiveAMessage) {
    const std::string bytes = testdata::FixtureBytes("pFA-KanMX4.dna");
    for (std::size_t cut = 14; cut < bytes.size(); cut += 97) {
        std::string why;
        const auto text = SnapGeneToGenBank(bytes.substr(0, cut), why);
        if (!text) EXPECT_NE(why.find("SnapGene"), std::string::npos) << cut;
    }
    std::string noSequence = bytes.substr(0, 19);  // the cookie alone
    std::string why;
    EXPECT_FALSE(SnapGeneToGenBank(noSequence, why));
    EXPECT_EQ(why, "a SnapGene file without a DNA sequence");
    std::string damaged = bytes;
    const std::size_t features = damaged.find("<Features");
    ASSERT_NE(features, std::string::npos);
    damaged.replace(damaged.find("range=\"", features) + 7, 1, "9");  // a segment past the end
    EXPECT_FALSE(SnapGeneToGenBank(damaged, why));
    EXPECT_NE(why.find("damaged features"), std::string::npos) << why;
    std::string long_ = bytes;
    long_[20] = '\x7F';  // the sequence packet claims more than the file holds
    EXPECT_FALSE(SnapGeneToGenBank(long_, why));
    EXPECT_NE(why.find("cut short"), std::string::npos) << why;
}

// A record without a sequence (CONTIG in place of ORIGIN) is written back
// as it is: no ORIGIN, no length of 0.
TEST(FormatsTest, RecordWithoutSequenceIsWrittenAsItIs) {
    const std::string text =
        "LOCUS       AAAA01000000        2200 bp    DNA     linear   CON 01-JAN-2020\n"
        "DEFINITION  a contig record.\n"
        "FEATURES             Location/Qualifiers\n"
        "     source          1..2200\n"
        "CONTIG      join(AAAA01000001.1:1..1000,gap(200),AAAA01000002.1:1..1000)\n"
        "//\n";
    const GenBankFile file = ParseGenBankFile(text);
    ASSERT_EQ(file.entries.size(), 1u);
    EXPECT_EQ(FormatGenBankFile(file), text);
}

// What the reader tells about a file, by the line it is on.
TEST(FormatsTest, ProblemsOfAFileAreToldByLine) {
    struct Case {
        const char* label;
        std::string text;
        std::string problem;
    };
    const std::string locus = "LOCUS       X  20 bp    DNA     linear\nFEATURES             Location/Qualifiers\n";
    const std::string origin = "ORIGIN\n        1 acgtacgtac gtacgtacgt\n//\n";
    const std::vector<Case> cases = {
        {"cut short", locus + "     gene            1..5\nORIGIN\n        1 acgtacgtac\n",
         "line 1: the sequence holds 10 letters, its LOCUS line says 20; read as 10"},
        {"no location", locus + "     gene\n                     /gene=\"a\"\n" + origin,
         "line 3: a feature without a location, kept without one"},
        {"negative", locus + "     gene            -5..10\n" + origin,
         "line 3: a location that does not parse, kept as text"},
        {"wrap on a line", locus + "     gene            18..3\n" + origin,
         "line 3: a location across the origin of a sequence that is not circular"},
        {"no =", locus + "     gene            1..5\n                     /note \"x\"\n" + origin,
         "line 4: a qualifier without '=', read as a name alone"},
        {"not a letter", locus + "     gene            1..5\n" + "ORIGIN\n        1 acgtacgtac gtacgtacg!t\n//\n",
         "line 5: 1 character in the sequence that is no letter, left out"},
    };
    for (const Case& c : cases) {
        const GenBankFile file = ParseGenBankFile(c.text);
        ASSERT_EQ(file.entries.size(), 1u) << c.label;
        const auto& problems = file.entries[0].record.problems;
        ASSERT_FALSE(problems.empty()) << c.label;
        EXPECT_EQ(problems[0], c.problem) << c.label;
    }
    // The second record's lines are counted in the whole file.
    const GenBankFile two = ParseGenBankFile(locus + origin + locus + "     gene            -5..10\n" + origin);
    ASSERT_EQ(two.entries.size(), 2u);
    EXPECT_EQ(two.entries[1].firstLine, 6u);
    ASSERT_EQ(two.entries[1].record.problems.size(), 1u);
    EXPECT_EQ(two.entries[1].record.problems[0], "line 8: a location that does not parse, kept as text");
}

}  // namespace
}  // namespace basepad
