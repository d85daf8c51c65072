// The commands over features, genetic codes, enzyme sets and the graphic map,
// run in-process on the fixture files (the picture formats that need the Qt
// painter through the real program).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "tests/cli/CliTestSupport.h"

namespace basepad {
namespace {

using namespace clitest;

// Reads the whole file in binary mode, so CRLF line endings survive the comparison. A file that
// cannot be opened reads as "".
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file in the test's own temporary folder.
std::string TempFile(const std::string& name, const std::string& text = {}) {
    // The process id in the name keeps separate test processes that share the temporary folder
    // from writing over each other's files.
    const std::string path = ::testing::TempDir() + "cli_" + std::to_string(getpid()) + "_" + name;
    // Creating the stream truncates or creates the file, so an empty text gives an empty file that
    // later runs can write into.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The first line of `out` that starts with `prefix`.
std::string LineStarting(const std::string& out, const std::string& prefix) {
    // rfind with position 0 only checks for a match at the start, so this is a starts-with test.
    for (const std::string& line : Lines(out))
        if (line.rfind(prefix, 0) == 0) return line;
    return {};
}

// One tool run: its arguments, the exit status it must return, and what it must print.
struct Case {
    std::vector<std::string> args;
    int status;
    std::string expected;  // the whole output for status 0, else a part of the message
    // Text fed to the tool's standard input, used where an argument is "-".
    std::string input = {};
};

// On success the whole of stdout must match. On failure only the expected piece must appear
// somewhere in stderr, so messages can carry more detail without breaking the test.
void Check(const Case& c) {
    const Result r = RunTool(c.args, c.input);
    std::string command;
    // The joined command goes into every failure message so a failing case can be identified.
    for (const std::string& a : c.args) command += a + " ";
    EXPECT_EQ(r.status, c.status) << command << r.err;
    if (c.status == 0)
        EXPECT_EQ(r.out, c.expected) << command;
    else
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << command << ": " << r.err;
}

TEST(AnnotationCommands, FeaturesAndExtract) {
    const std::string pBR322 = Fixture("pBR322.gb"), pBAD30 = Fixture("pBAD30.gb");
    const Result features = RunTool({"features", pBR322});
    ASSERT_EQ(features.status, 0) << features.err;
    // pBR322 yields 50 feature rows, counting the source feature first.
    EXPECT_EQ(Lines(features.out).size(), 50u);
    EXPECT_EQ(LineStarting(features.out, "CDS\t3293"), "CDS\t3293\t4153\t-\tbla\tcomplement(3293..4153)");
    // The fields are type, start, end, strand, name and location text. The source feature has no
    // name, which leaves an empty field.
    EXPECT_EQ(Lines(features.out)[0], "source\t1\t4361\t+\t\t1..4361");

    // Usage errors exit with 2, and a missing record, feature or GenBank input exits with 1. A
    // FASTA input has no features, so it gives empty output with status 0.
    const Case cases[] = {
        {{"extract", "--index", "1", Fixture("origin_line.gb")}, 0, RunTool({"seq", Fixture("origin_line.gb")}).out},
        {{"features", "-"}, 0, "", ">a\nACGT\n"},
        {{"features", "--record", "2", pBR322}, 1, "no record 2"},
        {{"extract", "--index", "0", pBR322}, 2, "--index counts features from 1"},
        {{"extract", "--index", "51", pBR322}, 1, "no feature 51 in " + pBR322 + " (50 features)"},
        {{"extract", "--feature", "nosuch", pBR322}, 1, "no feature named 'nosuch'"},
        {{"extract", pBR322}, 2, "extract needs --feature NAME or --index N"},
        {{"extract", "--feature", "bla", "--index", "2", pBR322}, 2, "exclude each other"},
        {{"extract", "--index", "1", "-"}, 1, "no GenBank record", ">a\nACGT\n"},
        {{"convert", "--to", "xml", pBR322}, 2, "--to takes genbank, embl, fasta or native"},
        {{"convert", pBR322}, 2, "--to"},
    };
    for (const Case& c : cases) Check(c);

    const std::string bla = RunTool({"extract", "--feature", "bla", pBR322}).out;
    // The feature spans 3293..4153, which is 861 bases. Adding the trailing newline gives 862 =
    // 4153 - 3293 + 2.
    EXPECT_EQ(bla.size(), 4153u - 3293u + 2u);
    EXPECT_EQ(bla.substr(0, 12), "atgagtattcaa");
    const std::string araC = RunTool({"extract", "--feature", "araC", pBAD30}).out;
    EXPECT_EQ(araC.size(), 1960u - 1082u + 2u);
    // The feature lies on the minus strand, yet its extract still starts with atg, so the
    // extracted sequence must be reverse-complemented.
    EXPECT_EQ(araC.substr(0, 3), "atg") << "araC is on the minus strand";
}

// Every feature as Biopython reads it (scripts/peer_features.py wrote the
// fixture): the rows of features, and extract's sequence by its hash.
TEST(AnnotationCommands, FeaturesAndExtractAgreeWithBiopython) {
    // Hashes the text byte by byte with xor then multiply, skipping newlines and upper-casing a-z.
    // The result does not depend on how the output is wrapped or on letter case.
    const auto fnv1a = [](const std::string& text) {
        std::uint64_t h = 0xCBF29CE484222325ull;
        for (char c : text) {
            if (c == '\n') continue;
            h ^= static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
            h *= 0x100000001B3ull;
        }
        // 16 hex digits plus the terminating NUL.
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
        return std::string(hex);
    };
    std::ifstream in(Fixture("peer_features.tsv"));
    ASSERT_TRUE(in);
    // Each file and record is run through features once. Later rows for the same key reuse the
    // cached lines.
    std::map<std::string, std::vector<std::string>> rows;  // "file record" -> features' rows
    std::size_t compared = 0;
    for (std::string line; std::getline(in, line);) {
        const auto f = Fields(line);
        // Each fixture row has nine tab-separated fields. Fields 3 to 6 are type, start, end and
        // strand, and field 8 is the sequence hash.
        ASSERT_EQ(f.size(), 9u) << line;
        if (f[4] == "-") continue;  // not on this sequence: Biopython extracts nothing either
        const std::string key = f[0] + " " + f[1];
        if (!rows.count(key)) rows[key] = Lines(RunTool({"features", "--record", f[1], Fixture(f[0])}).out);
        // The feature index in the fixture counts from 1, so row index-1 is read below.
        const std::size_t index = std::stoul(f[2]);
        ASSERT_LE(index, rows[key].size()) << line;
        const auto ours = Fields(rows[key][index - 1]);
        // Compares the first four columns of our row with fields 3 to 6 of the fixture row.
        EXPECT_EQ(ours[0] + " " + ours[1] + " " + ours[2] + " " + ours[3], f[3] + " " + f[4] + " " + f[5] + " " + f[6])
            << line;
        // The sequences of the small files only: the rest restate the same reader.
        if (f[0] != "NC_001416_lambda.gbk" && f[0] != "NC_000932.gb" && f[0] != "ls_orchid.gbk") {
            EXPECT_EQ(fnv1a(RunTool({"extract", "--record", f[1], "--index", f[2], Fixture(f[0])}).out), f[8]) << line;
        }
        ++compared;
    }
    // Requiring over a thousand compared rows means an empty or cut-down fixture cannot pass
    // unnoticed.
    EXPECT_GT(compared, 1000u);
}

// Each CDS of a GenBank file translated with its table and codon start gives
// its /translation.
TEST(AnnotationCommands, FeatureTranslationEqualsTheAnnotation) {
    for (const char* name : {"NC_005816.gb", "pBR322.gb", "NC_001416_lambda.gbk"}) {
        const std::string file = Fixture(name);
        const auto rows = Lines(RunTool({"features", file}).out);
        std::size_t cds = 0;
        // Row i is feature number i+1. The scan below counts feature keys in the file to find that
        // same feature, which relies on the features output keeping the file's order.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (Fields(rows[i])[0] != "CDS") continue;
            const std::string index = std::to_string(i + 1);
            // The /translation text, its lines joined.
            std::istringstream text(FileText(file));
            std::size_t seen = 0;
            std::string translation;
            bool inFeature = false, inTranslation = false;
            for (std::string line; std::getline(text, line);) {
                // A line with five spaces and then a non-space in column 6 starts a new feature
                // key.
                if (line.size() > 5 && line.rfind("     ", 0) == 0 && line[5] != ' ') {
                    ++seen;
                    inFeature = seen == i + 1;
                }
                // The scan stops at ORIGIN, so sequence lines are never searched for a translation
                // qualifier.
                if (line.rfind("ORIGIN", 0) == 0) break;
                if (!inFeature) continue;
                const auto at = line.find("/translation=\"");
                if (at != std::string::npos) {
                    inTranslation = true;
                    // 14 is the length of the /translation=" prefix, so only the protein letters
                    // remain.
                    line = line.substr(at + 14);
                } else if (inTranslation) {
                    // Continuation lines of a qualifier are indented 21 columns, and the indent is
                    // dropped here.
                    line = line.substr(21);
                }
                if (!inTranslation) continue;
                const auto quote = line.find('"');
                translation += line.substr(0, quote);
                // The closing quote ends the qualifier. A line without a quote keeps inTranslation
                // set for the next line.
                if (quote != std::string::npos) inTranslation = false;
            }
            // A CDS without a /translation qualifier is skipped.
            if (translation.empty()) continue;
            EXPECT_EQ(RunTool({"translate", "--index", index, file}).out, translation + "\n") << name << " " << index;
            ++cds;
        }
        // Each file must contribute at least one CDS, so a broken scan cannot pass by comparing
        // nothing.
        EXPECT_GT(cds, 0u) << name;
    }
    EXPECT_EQ(RunTool({"translate", "--feature", "bla", Fixture("pBR322.gb")}).out.substr(0, 12), "MSIQHFRVALIP");
    const Case errors[] = {
        {{"translate", "--feature", "bla", "--frame", "2", Fixture("pBR322.gb")}, 2, "not a --frame"},
        {{"translate", "--index", "2", "--table", "11", Fixture("pBR322.gb")}, 2, "own /transl_table"},
        {{"translate", "--index", "99", Fixture("pBR322.gb")}, 1, "no feature 99"},
    };
    for (const Case& c : errors) Check(c);
}

TEST(AnnotationCommands, ConvertWritesEachFormat) {
    const std::string pBR322 = Fixture("pBR322.gb");
    const std::string sequence = RunTool({"seq", pBR322}).out;
    // Our writer gives the file back line for line (the fixture lacks a last line end).
    const std::string genbank = RunTool({"convert", "--to", "genbank", pBR322}).out;
    // The writer ends with a newline that the fixture lacks, hence the + "\n".
    EXPECT_EQ(genbank, FileText(pBR322) + "\n");
    const std::string fasta = RunTool({"convert", "--to", "fasta", pBR322}).out;
    EXPECT_EQ(Lines(fasta)[0], ">J01749.1 Cloning vector pBR322, complete sequence");
    // Reading the FASTA output back must give the same sequence as the GenBank input.
    EXPECT_EQ(RunTool({"seq", "-"}, fasta).out, sequence);
    const std::string native = RunTool({"convert", "--to", "native", pBR322}).out;
    EXPECT_EQ(native.rfind("Created by Basepad, Date: ", 0), 0u);
    // The native format uses CRLF line endings.
    EXPECT_NE(native.find(", 4361bp DNA Sequence..\r\n"), std::string::npos);
    EXPECT_EQ(RunTool({"seq", "-"}, native).out, sequence);

    // Multi-record files: every record, or the one --record names.
    const auto titles = Lines(RunTool({"convert", "--to", "fasta", Fixture("cor6_6.gb")}).out);
    // cor6_6.gb holds six records, so the output has six title lines.
    EXPECT_EQ(std::count_if(titles.begin(), titles.end(), [](const std::string& l) { return l[0] == '>'; }), 6);
    EXPECT_EQ(Lines(RunTool({"convert", "--to", "fasta", "--record", "2", Fixture("cor6_6.gb")}).out)[0],
              ">X62281.1 A.thaliana kin2 gene");
    // FASTA in, GenBank out, read back the same.
    const std::string made = RunTool({"convert", "--to", "genbank", "-"}, ">demo a made-up piece\nACGTTGCA\n").out;
    EXPECT_EQ(made.rfind("LOCUS       demo", 0), 0u) << made;
    EXPECT_EQ(RunTool({"seq", "-"}, made).out, "ACGTTGCA\n");
    EXPECT_EQ(RunTool({"desc", "-"}, RunTool({"convert", "--to", "fasta", "-"}, made).out).out,
              "demo a made-up piece\n");
}

TEST(AnnotationCommands, FramesWithGeneticCodes) {
    // Worked example with ATGGCCTAA. Frame 2 reads TGG CCT AA, which gives W P X. The reverse
    // complement is TTAGGCCAT, so frame -1 reads TTA GGC CAT, which gives L G H.
    const Case cases[] = {
        // Frames -k read frame k's codons reverse complemented; a short codon at an end is read as
        // transeq reads it (AA: AAN, not one amino acid).
        {{"translate", "--frame", "six", "--table", "11", "-"}, 0, "MA*\nWPX\nGLX\nLGH\nRPX\n*AX\n", "ATGGCCTAA"},
        {{"translate", "--frame", "-1", "-"}, 0, "LGH\n", "ATGGCCTAA"},
        {{"translate", "--frame", "1", "--table", "1", "-"}, 0, "MA*\n", "ATGGCCTAA"},
        // Vertebrate mitochondria: TGA is W, AGA a stop.
        {{"translate", "--table", "2", "-"}, 0, "MW*\n", "ATGTGAAGA"},
        {{"translate", "--frame", "all", "--table", "1", "-"}, 0, "MA*\nWPX\nGLX\n", "ATGGCCTAA"},
        {{"translate", "--region", "4-9", "--frame", "-1", "--table", "1", "-"}, 0, "LG\n", "ATGGCCTAA"},
        {{"translate", "--table", "7", "-"}, 2, "No genetic code 7; the tables are 1-6, 9-16, 21-33", "A"},
        {{"translate", "--table", "x", "-"}, 2, "'x' is not a valid integer value", "A"},
        {{"translate", "--frame", "-4", "-"}, 2, "--frame takes 1, 2, 3 or all, or -1, -2, -3 or six", "A"},
        {{"translate", "--frame", "seven", "-"}, 2, "'seven' is not a valid integer value", "A"},
    };
    for (const Case& c : cases) Check(c);
}

// transeq -frame 6 -table 11 (scripts/peer_frames.py wrote the fixture).
TEST(AnnotationCommands, SixFramesEqualTranseq) {
    std::ifstream in(Fixture("peer_frames.tsv"));
    ASSERT_TRUE(in);
    std::map<std::string, std::vector<std::string>> ours;
    // Maps each frame name to its line in the six-frame output: forward frames 1 to 3 first, then
    // -1 to -3.
    const std::map<std::string, std::size_t> line = {{"1", 0}, {"2", 1}, {"3", 2}, {"-1", 3}, {"-2", 4}, {"-3", 5}};
    std::size_t compared = 0;
    for (std::string text; std::getline(in, text);) {
        const auto f = Fields(text);
        // Only rows tagged transeq are compared.
        if (f[0] != "transeq") continue;
        if (!ours.count(f[1]))
            ours[f[1]] = Lines(RunTool({"translate", "--frame", "six", "--table", f[2], Fixture(f[1])}).out);
        ASSERT_EQ(ours[f[1]].size(), 6u);
        EXPECT_EQ(ours[f[1]][line.at(f[3])], f[4]) << f[1] << " frame " << f[3];
        ++compared;
    }
    // Exactly 12 rows must be compared, so a changed fixture shows up here.
    EXPECT_EQ(compared, 12u);
}

TEST(AnnotationCommands, OrfsWithOptions) {
    // Rows are start, end and frame. ATGAAATAG passes --min 6 but not --min 7, so the length
    // counts the six bases before the stop codon. The reverse-strand copy CTATTTCAT is reported
    // from 9 down to 1 in frame -1.
    const Case cases[] = {
        {{"orfs", "--min", "0", "-"}, 0, "1\t9\t1\n", "ATGAAATAG"},
        {{"orfs", "--min", "6", "-"}, 0, "1\t9\t1\n", "ATGAAATAG"},
        {{"orfs", "--min", "7", "-"}, 0, "", "ATGAAATAG"},
        {{"orfs", "--min", "0", "-"}, 0, "9\t1\t-1\n", "CTATTTCAT"},
        {{"orfs", "--min", "0", "--strand", "forward", "-"}, 0, "", "CTATTTCAT"},
        {{"orfs", "--min", "0", "--strand", "reverse", "-"}, 0, "9\t1\t-1\n", "CTATTTCAT"},
        {{"orfs", "--min", "0", "-"}, 0, "", "GTGAAATAG"},
        {{"orfs", "--min", "0", "--starts", "alternative", "--table", "11", "-"}, 0, "1\t9\t1\n", "GTGAAATAG"},
        {{"orfs", "--min", "0", "--starts", "any", "-"}, 0, "1\t9\t1\n", "CTGAAATAG"},
        // Across the origin of a circle.
        {{"orfs", "--min", "0", "--circular", "-"}, 0, "7\t6\t1\n", "AAATAGATGAAA"},
        {{"orfs", "--min", "0", "-"}, 0, "", "AAATAGATGAAA"},
        {{"orfs", "--min", "1000000000000", "-"}, 0, "", "ATGAAATAG"},
        {{"orfs", "--min", "0", "-"}, 0, "", "NNNNNNNNNNNN"},
        {{"orfs", "--min", "-1", "-"}, 2, "--min takes a length in bases from 0", "A"},
        {{"orfs", "--strand", "up", "-"}, 2, "--strand takes both, forward or reverse", "A"},
        {{"orfs", "--starts", "gtg", "-"}, 2, "--starts takes atg, alternative or any", "A"},
        {{"orfs", "--table", "0", "-"}, 2, "No genetic code 0", "A"},
        {{"orfs", "--protein", "--min", "3", "-"}, 1, "ORFs are found in DNA", "MKV"},
    };
    for (const Case& c : cases) Check(c);
    // Lambda, table 11, at least 300 codons: the same rows whatever the thread count.
    const std::string lambda = Fixture("NC_001416_lambda.gbk");
    // --min 900 bases means at least 300 codons before the stop.
    const Result orfs = RunTool({"orfs", "--min", "900", "--table", "11", lambda});
    ASSERT_EQ(orfs.status, 0);
    EXPECT_FALSE(orfs.out.empty());
    for (const std::string& row : Lines(orfs.out)) {
        const auto f = Fields(row);
        const long from = std::stol(f[0]), to = std::stol(f[1]), frame = std::stol(f[2]);
        // Adding the stop codon's three bases, a row must span at least 903 bases.
        EXPECT_GE(std::labs(to - from) + 1, 903) << row;
        // Rows in reverse frames run from the higher position to the lower one.
        EXPECT_EQ(frame<0, from> to) << row;
    }
}

TEST(AnnotationCommands, EnzymeSetsSitesAndDigests) {
    const std::string pBR322 = Fixture("pBR322.gb");
    // A comment line and a blank line in a name list are ignored, leaving two enzymes.
    const std::string names = TempFile("names.txt", "# two enzymes\nEcoRI\n\nBsaI\n");
    const std::string unknown = TempFile("unknown.txt", "EcoRI\nFooI\n");
    const std::string empty = TempFile("empty.txt", "# nothing\n");
    std::string manyUnknown;
    // 25 unknown names. The message shows the first 20 by line and counts the remaining 5.
    for (int i = 0; i < 25; ++i) manyUnknown += "Foo" + std::to_string(i) + "I\n";
    const std::string many = TempFile("many.txt", manyUnknown);
    // A name list stops at 16 MB, as in the Enzymes chooser: past it the file is refused unread.
    const std::string huge = TempFile("huge.txt", std::string((std::size_t{16} << 20) + 1, '#'));
    // Cut positions as Biopython reports them (peer_cuts.tsv: EcoRI 4360, BsaI 3428 on the circle).
    const Case cases[] = {
        {{"sites", "--set", names, pBR322}, 0, "EcoRI\tGAATTC\t1\t4360,\nBsaI\tGGTCTC\t1\t3428,\n"},
        {{"sites", "--set", names, "--linear", pBR322}, 0, "EcoRI\tGAATTC\t0\t\nBsaI\tGGTCTC\t1\t3428,\n"},
        {{"sites", "--set", names, "--region", "3400-3500", pBR322}, 0, "EcoRI\tGAATTC\t0\t\nBsaI\tGGTCTC\t1\t29,\n"},
        {{"digest", "--enzyme", "BsaI", "--enzyme", "EcoRI", pBR322},
         0,
         "3428\t4359\t932\tBsaI\tEcoR I\n4360\t3427\t3429\tEcoR I\tBsaI\n"},
        {{"digest", "--linear", "--enzyme", "BsaI", pBR322}, 0, "1\t3427\t3427\t-\tBsaI\n3428\t4361\t934\tBsaI\t-\n"},
        {{"sites", "--set", unknown, pBR322}, 1, "line 2: unknown enzyme 'FooI'"},
        {{"sites", "--set", empty, pBR322}, 1, "names no enzyme"},
        {{"sites", "--set", many, pBR322}, 1, "line 20: unknown enzyme 'Foo19I'\n  ... and 5 more\n"},
        {{"sites", "--set", huge, pBR322}, 1, "is too large to be a list of enzyme names (over 16 MB)"},
        {{"sites", "--set", "/no/such/set", pBR322}, 1, "cannot open /no/such/set"},
        {{"sites", "--set", "all", "--sort", "cuts", pBR322}, 2, "not a --sort"},
        {{"digest", "--enzyme", "FooI", pBR322}, 2, "unknown enzyme 'FooI'"},
    };
    for (const Case& c : cases) Check(c);

    // enzymes rows are name, site and cut positions, such as 1/5 for EcoRI.
    EXPECT_EQ(RunTool({"enzymes", "--set", names}).out.substr(0, 16), "EcoRI\tGAATTC\t1/5");
    const auto classic = Lines(RunTool({"enzymes", "--set", "classic"}).out);
    // The classic set has 59 enzymes, the commercial set 623, and the full list 1065.
    ASSERT_EQ(classic.size(), 59u);
    EXPECT_EQ(classic[0], "Aat II\tGACGTC\t5/1\t");
    EXPECT_EQ(Lines(RunTool({"enzymes", "--set", "commercial"}).out).size(), 623u);
    EXPECT_EQ(Lines(RunTool({"enzymes"}).out).size(), 1065u);
    // BaeI cuts on both sides of its site, so its cut field holds two pairs.
    EXPECT_EQ(Fields(LineStarting(RunTool({"enzymes"}).out, "BaeI\t"))[2], "-10/-15 23/18");
    // --cuts alone: the classic table by cuts.
    const auto cuts = RunTool({"sites", "--cuts", pBR322}).out;
    EXPECT_EQ(Lines(cuts).size(), 59u);
    EXPECT_EQ(LineStarting(cuts, "EcoR I\t"), "EcoR I\tGAATTC\t1\t4360,");
    // Every commercial enzyme in one run: a row each, in the data's order.
    EXPECT_EQ(Lines(RunTool({"sites", "--set", "commercial", pBR322}).out).size(), 623u);
}

// The classic rows keep the table's rule (Alw I, BsaM I and Fok I only as
// written); every set count looks on both strands, as the digest cuts.
TEST(AnnotationCommands, SetCountsAgreeWithTheDigest) {
    const std::string pBAD30 = Fixture("pBAD30.gb");
    const std::string classic = RunTool({"sites", pBAD30}).out;
    const std::string set = RunTool({"sites", "--set", "classic", pBAD30}).out;
    const std::string cuts = RunTool({"sites", "--cuts", pBAD30}).out;
    struct Row { const char* name; const char* classicCount; const char* bothCount; };
    // The classic count and the count on both strands differ only for enzymes whose site is not
    // its own reverse complement. EcoR I's count is the same in all three.
    const Row rows[] = {{"Alw I", "9", "14"}, {"BsaM I", "0", "2"}, {"Fok I", "7", "11"}, {"EcoR I", "1", "1"}};
    for (const Row& r : rows) {
        const std::string start = std::string(r.name) + "\t";
        EXPECT_EQ(Fields(LineStarting(classic, start))[2], r.classicCount) << r.name;
        EXPECT_EQ(Fields(LineStarting(set, start))[2], r.bothCount) << r.name;
        EXPECT_EQ(Fields(LineStarting(cuts, start))[2], r.bothCount) << r.name;
        // A circle cut n times gives n fragments.
        EXPECT_EQ(std::to_string(Lines(RunTool({"digest", "--enzyme", r.name, pBAD30}).out).size()), r.bothCount)
            << r.name;
    }
}

// True only when the build defines BASEPAD_RENDER_PROGRAM, which decides below whether PNG and PDF
// can be checked.
bool IsGuiBuild() {
#ifdef BASEPAD_RENDER_PROGRAM
    return true;
#else
    return false;
#endif
}

TEST(AnnotationCommands, RenderDrawsTheMap) {
    const std::string pBR322 = Fixture("pBR322.gb");
    const std::string svg = TempFile("map.svg");
    ASSERT_EQ(RunTool({"render", "--out", svg, pBR322}).status, 0);
    const std::string circular = FileText(svg);
    EXPECT_NE(circular.find("<svg"), std::string::npos);
    // The single cutters of six bases or more, labelled with the first base after their cut as the window
    // marks them, spelt as the enzyme data spells them.
    for (const char* text : {">bla<", ">tet<", ">ori<", ">EcoRI (4360)<", ">PstI (3612)<", ">4,361 bp<"})
        EXPECT_NE(circular.find(text), std::string::npos) << text;

    ASSERT_EQ(
        RunTool({"render", "--linear", "--width", "1200", "--enzymes", "BsaI,Pst I", "--out", svg, pBR322}).status, 0);
    // The same file is written again, so this reads the linear map.
    const std::string linear = FileText(svg);
    EXPECT_NE(linear.find("width=\"1200\""), std::string::npos);
    EXPECT_NE(linear.find(">BsaI"), std::string::npos);
    EXPECT_NE(linear.find(">PstI"), std::string::npos);
    // --enzymes names only BsaI and Pst I, so EcoRI must not be drawn.
    EXPECT_EQ(linear.find(">EcoRI"), std::string::npos);

    const Case errors[] = {
        {{"render", pBR322}, 2, "render needs at least one --out"},
        {{"render", "--out", "map.gif", pBR322}, 2, "--out takes a file name ending in .svg, .png or .pdf"},
        {{"render", "--width", "50", "--out", svg, pBR322}, 2, "--width takes 100 to 20000 pixels"},
        {{"render", "--enzymes", "single,FooI", "--out", svg, pBR322}, 2, "unknown enzyme 'FooI'"},
        {{"render", "--circular", "--linear", "--out", svg, pBR322}, 2, "exclude each other"},
        {{"render", "--out", svg, "/no/such.gb"}, 1, "Cannot open the file: /no/such.gb"},
        {{"render", "--out", svg, "-"}, 1, "no sequence to draw", ">empty\n"},
        {{"render", "--out", "/no/such/folder/map.svg", pBR322}, 1,
         "Cannot write the file: /no/such/folder/map.svg: No such file or directory"},
    };
    for (const Case& c : errors) Check(c);

    // Without the render program, asking for PNG must fail with a message that names
    // basepad-render, and the test ends there.
    if (!IsGuiBuild()) {
        Check({{"render", "--out", "map.png", pBR322}, 2, "basepad-render"});
        return;
    }
    // PNG and PDF through the real program and its painter.
    const std::string png = TempFile("map.png"), pdf = TempFile("map.pdf");
    // BASEPAD_CLI is the path to the built tool, run as a separate process so the painter is used.
    const std::string tool = BASEPAD_CLI;
    ASSERT_EQ(std::system((tool + " render --width 320 --out " + png + " " + pBR322).c_str()), 0);
    const std::string image = FileText(png);
    ASSERT_GT(image.size(), 24u);
    // Bytes 1 to 3 of the PNG signature spell "PNG".
    EXPECT_EQ(image.substr(1, 3), "PNG");
    // Reads four bytes as a big-endian unsigned number, which is how PNG stores its sizes.
    const auto be32 = [&image](std::size_t at) {
        return (unsigned(static_cast<unsigned char>(image[at])) << 24) |
               (unsigned(static_cast<unsigned char>(image[at + 1])) << 16) |
               (unsigned(static_cast<unsigned char>(image[at + 2])) << 8) | static_cast<unsigned char>(image[at + 3]);
    };
    // The IHDR chunk holds width at byte 16 and height at byte 20, both 320 for --width 320.
    EXPECT_EQ(be32(16), 320u);
    EXPECT_EQ(be32(20), 320u);
    ASSERT_EQ(std::system((tool + " render --linear --out " + pdf + " " + pBR322).c_str()), 0);
    EXPECT_EQ(FileText(pdf).rfind("%PDF", 0), 0u);
    // A file that cannot be read: the helper's message and status come back.
    const int status = std::system((tool + " render --out " + png + " /no/such.gb 2>/dev/null").c_str());
    // std::system returns a wait status, so the exit code is taken with WEXITSTATUS after checking
    // that the tool exited normally.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    // A picture too large for the memory at hand says so (it once said the
    // file could not be written). Not where the tool cannot run so confined
    // (a sanitizer's build reserves more than this).
    const std::string confined = "ulimit -v 1500000; ";
    // Runs --version under the cap first. If even that fails, the check of the large picture is
    // skipped.
    if (std::system(("sh -c '" + confined + tool + " --version' >/dev/null 2>&1").c_str()) == 0) {
        const std::string err = TempFile("render.err");
        // A 20000 by 20000 picture does not fit under the cap, so the tool must exit with 1 and
        // print the memory message.
        const int large = std::system(("sh -c '" + confined + tool + " render --circular --width 20000 --out " + png +
                                       " " + pBR322 + "' 2>" + err)
                                          .c_str());
        EXPECT_TRUE(WIFEXITED(large) && WEXITSTATUS(large) == 1);
        EXPECT_EQ(FileText(err),
                  "basepad-cli: not enough memory for a picture of 20000 x 20000 pixels: try a smaller width\n");
    }
}

// A GenBank file is read the quick way (only the chosen record parsed) unless
// its bytes need the text rules; the map is the one the whole text gives.
TEST(AnnotationCommands, RenderReadsTheChosenRecordAsTheWholeTextGivesIt) {
    // Two GenBank records in one text, pBR322 first.
    const std::string two = FileText(Fixture("pBR322.gb")) + FileText(Fixture("pBAD30.gb"));
    std::string crlf;
    // The same text with CRLF line endings.
    for (const char c : two) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    struct RenderCase {
        const char* name;
        std::string text;
        const char* record;
    };
    const RenderCase cases[] = {{"first", two, "1"}, {"second", two, "2"}, {"crlf", crlf, "2"}};
    std::map<std::string, std::string> maps;
    for (const RenderCase& c : cases) {
        const std::string file = TempFile(std::string(c.name) + ".gb", c.text);
        const std::string fromFile = TempFile(std::string(c.name) + ".file.svg");
        const std::string fromInput = TempFile(std::string(c.name) + ".input.svg");
        // Rendering from a file and rendering from standard input must give byte-identical maps.
        ASSERT_EQ(RunTool({"render", "--record", c.record, "--out", fromFile, file}).status, 0) << c.name;
        ASSERT_EQ(RunTool({"render", "--record", c.record, "--out", fromInput, "-"}, c.text).status, 0) << c.name;
        maps[c.name] = FileText(fromFile);
        EXPECT_TRUE(maps[c.name] == FileText(fromInput)) << c.name;
    }
    // The second record's map, not the first's.
    EXPECT_NE(maps["first"].find(">4,361 bp<"), std::string::npos);
    // The second record is not 4361 bases long, so its map lacks that label, which shows the
    // chosen record was drawn.
    EXPECT_EQ(maps["second"].find(">4,361 bp<"), std::string::npos);
    const std::string file = TempFile("two.gb", two);
    // The file has two records, so asking for record 3 fails with status 1.
    const Result missing = RunTool({"render", "--record", "3", "--out", TempFile("none.svg"), file});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no record 3 in " + file), std::string::npos) << missing.err;
}

TEST(AnnotationCommands, HelpListsEveryCommand) {
    // Each entry is a piece of the help text for one command or option.
    const std::string help = RunTool({"--help"}).out;
    for (const char* command :
         {"features FILE", "extract --feature", "convert --to", "translate --feature", "--frame 1|2|3|-1|-2|-3|all|six",
          "orfs [--min N]", "--set classic", "enzymes", "digest", "render"})
        EXPECT_NE(help.find(command), std::string::npos) << command;
}

}  // namespace
}  // namespace basepad
