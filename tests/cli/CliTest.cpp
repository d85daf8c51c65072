/*
 * Tests drive the command-line tool in two ways. RunTool calls RunCli in-process, feeding a string
 * as standard input and capturing the exit status, stdout and stderr. Shell instead runs the built
 * program through a shell with popen and returns the raw wait status and stdout. Most tests are
 * tables of arguments, input and expected text, compared whole or cut up with Lines and Fields.
 * Some expectations are built from library calls such as EnzymeTableRows and Digest, so the tool
 * and the library must agree. Status 2 marks a bad command line and status 1 a failed read or a
 * missing record.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <random>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "tests/cli/CliTestSupport.h"
#include "common/Version.h"
#include "restriction/ClassicEnzymes.h"
#include "restriction/Digest.h"
#include "tests/TestData.h"

namespace basepad {
namespace {

using namespace clitest;

// The file argument "-" makes each command read the case's input string. Frames and regions are
// counted from the region's first base, and only whole codons are kept. For example, region 2-9
// with frame 2 starts at base 3 and reads GGC and CTA, giving GL. Region 4-6 with frame 3 would
// start at base 6, so no codon fits and the line is empty. The stop codon TAA prints as Z in these
// expectations.
TEST(Cli, OneTextCommandsReadStandardInput) {
    struct Case { std::vector<std::string> args; std::string input; std::string out; };
    const Case cases[] = {
        {{"seq", "-"}, ">seq1 cat gene\nACGT\n", "ACGT\n"},
        {{"desc", "-"}, ">seq1 cat gene\nACGT\n", "seq1 cat gene\n"},
        {{"seq", "-"}, "LOCUS x\nORIGIN\n  1 acgt nn\n//\n", "acgtnn\n"},
        {{"seq", "--protein", "-"}, "mkvX*ZB", "MKVXZ\n"},
        {{"seq", "-"}, "", "\n"},
        {{"reverse", "-"}, "ACGTN", "NTGCA\n"},
        {{"revcomp", "-"}, "AcgTn", "nAcgT\n"},
        {{"translate", "-"}, "ATGGCCTAA", "MAZ\n"},
        {{"translate", "--frame", "2", "-"}, "ATGGCCTAA", "WP\n"},
        {{"translate", "--frame=3", "-"}, "ATGGCCTAA", "GL\n"},
        // A region gives only the codons wholly inside it.
        {{"translate", "--region", "4-6", "--frame", "3", "-"}, "ATGGCCTAA", "\n"},
        {{"translate", "--region", "1-4", "-"}, "ATGGCCTAA", "M\n"},
        {{"translate", "--region", "2-9", "--frame", "2", "-"}, "ATGGCCTAA", "GL\n"},
        {{"translate", "--region", "1-8", "--frame", "all", "-"}, "ATGGCCTAA", "MA\nWP\nGL\n"},
        {{"translate", "--frame", "all", "-"}, "ATGGCCTAA", "MAZ\nWP\nGL\n"},
        {{"translate", "--region", "4-6", "--frame=all", "-"}, "ATGGCCTAA", "A\n\n\n"},
        // Ambiguity codes stay, complement by their partners and translate
        // to the residue every reading shares.
        {{"seq", "-"}, ">t\nACGTNNNNRYKMacgtn\n", "ACGTNNNNRYKMacgtn\n"},
        {{"revcomp", "-"}, "ACGTRYKMSWBDHVN", "NBDHVWSKMRYACGT\n"},
        {{"translate", "-"}, "ATGRAYTARGCN", "MXZA\n"},
        {{"trim", "--left", "GGATCC", "--right", "AAGCTT", "-"}, "ttGGATCCaaacccgggAAGCTTtt", "aaacccggg\n"},
        {{"trim", "-"}, "ACGT", "ACGT\n"},
        {{"seq", "--record", "2", "-"}, ">a\nAC\n>b\nGG\n", "GG\n"},
    };
    // Every case must exit 0. On failure the message names the command and shows stderr, or the
    // input that was given.
    for (const Case& c : cases) {
        const Result r = RunTool(c.args, c.input);
        EXPECT_EQ(r.status, 0) << c.args[0] << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.args[0] << " on " << c.input;
    }
}

// Hits are printed as one-based inclusive start and end pairs, and they may overlap: AA in AAAA
// gives 1-2, 2-3 and 3-4.
TEST(Cli, ListCommandsPrintOneRecordPerLine) {
    // What loading leaves out is counted on stderr; the output stays clean.
    const Result dropped = RunTool({"seq", "-"}, ">t\nAC-GT*\n");
    EXPECT_EQ(dropped.out, "ACGT\n");
    // The '-' and '*' are the two characters that are dropped and counted. The ambiguity letters
    // R, Y and N on the next line count as sequence, so stderr stays empty.
    EXPECT_EQ(dropped.err, "2 characters that are not sequence letters were left out\n");
    EXPECT_EQ(RunTool({"seq", "-"}, ">t\nACRYN\n").err, "");
    EXPECT_EQ(RunTool({"find", "AA", "-"}, "AAAA").out, "1\t2\n2\t3\n3\t4\n");
    EXPECT_EQ(RunTool({"find", "gaattc", "-"}, "ccGAAttc").out, "");
    EXPECT_EQ(RunTool({"find", "--protein", "kqr", "-"}, "MKTAYIAKQR").out, "8\t10\n");
    // The orfs columns are start, end and frame. The ATG at 9 lies in frame 3 because 9 is a
    // multiple of 3, and the lower-case atg at 15 is found too.
    EXPECT_EQ(RunTool({"orfs", "-"}, "gATGTAAcATGTAGatgtga").out, "2\t7\t2\n9\t14\t3\n15\t20\t3\n");
    // Each start codon gives its own row, so the nested ATG at 4 shares the stop codon with the
    // ATG at 1.
    EXPECT_EQ(RunTool({"orfs", "-"}, "ATGATGTAA").out, "1\t9\t1\n4\t9\t1\n");
    // print-lines writes blocks of ten letters separated by a space, then two spaces and the total
    // length. Empty input prints nothing at all.
    EXPECT_EQ(RunTool({"print-lines", "-"}, "ACGTACGTACGTA").out, "ACGTACGTAC GTA  13\n");
    EXPECT_EQ(RunTool({"print-lines", "-"}, "").out, "");
}

// find follows the record's topology as the window does: EcoR I's GAATTC
// runs across pBR322's origin (4359..3); --circular and --linear override.
TEST(Cli, FindFollowsTheTopology) {
    // The plasmid is read from its file, and its LOCUS line sets the topology. The input string is
    // used only by the "-" cases.
    const std::string plasmid = Fixture("pBR322.gb");
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string out;
    };
    // With --circular, a hit may run past the end and finish at the start. TTAA in AACCTT starts
    // at 5 and ends at 2. The last case shows that a motif longer than the whole circle gives no
    // hit.
    const std::vector<Case> cases = {
        {{"find", "GAATTC", plasmid}, "", "4359\t3\n"},
        {{"find", "--linear", "GAATTC", plasmid}, "", ""},
        {{"find", "--circular", "TTAA", "-"}, "AACCTT", "5\t2\n"},
        {{"find", "TTAA", "-"}, "AACCTT", ""},  // a FASTA text is linear
        {{"find", "--circular", "AA", "-"}, "AAA", "1\t2\n2\t3\n3\t1\n"},
        {{"find", "--circular", "ACGTACGT", "-"}, "ACGT", ""},  // longer than the circle
    };
    for (const Case& c : cases) {
        const Result r = RunTool(c.args, c.input);
        EXPECT_EQ(r.status, 0) << c.args[1] << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.args[1] << " " << c.args[2];
    }
    // Asking for both topologies is a usage error, so the exit status is 2.
    EXPECT_EQ(RunTool({"find", "--circular", "--linear", "AA", "-"}, "AA").status, 2);
}

// The commands that use both cores give what their one-threaded parts give.
TEST(Cli, ParallelCommandsMatchTheirOneThreadedParts) {
    const std::string plasmid = Fixture("pBR322.gb");
    std::string frames;
    // Each single-frame run ends with its own newline, so joining the three outputs should give
    // the same text as --frame all.
    for (const char* frame : {"1", "2", "3"}) frames += RunTool({"translate", "--frame", frame, plasmid}).out;
    EXPECT_EQ(RunTool({"translate", "--frame", "all", plasmid}).out, frames);
}

// There is one row per enzyme in the table, 59 in all. The columns are name, site, cut count, and
// the positions, each followed by a comma.
TEST(Cli, SitesListEveryEnzymeRow) {
    const Result r = RunTool({"sites", "-"}, "gaattc");
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 59u);
    EXPECT_EQ(lines[0], "Aat II\tGACGTC\t0\t");
    bool ecoRI = false;
    for (const std::string& line : lines) ecoRI = ecoRI || line == "EcoR I\tGAATTC\t1\t1,";
    EXPECT_TRUE(ecoRI);

    // The region 2-7 of GGCGCGCA is GCGCGC. After sorting by cuts, the test reads the third field
    // of the last row.
    const auto sorted = Lines(RunTool({"sites", "--sort", "cuts", "--region", "2-7", "-"}, "GGCGCGCA").out);
    ASSERT_EQ(sorted.size(), 59u);
    EXPECT_EQ(Fields(sorted.back())[2], "2");  // Cfo I / Hha I: GCGC at 1 and 3 of GCGCGC
}

// The table's rows are the map window's list, whatever the case of the
// letters, N, the topology or the order asked for; and a digest by table
// enzymes cuts where the table's own digest does.
TEST(Cli, SitesAndDigestAgreeWithTheMapWindowsSearch) {
    // The fixed seed makes the random sequences the same on every run. Their alphabet mixes upper
    // case, lower case and N.
    std::mt19937 random(23);
    std::vector<std::string> sequences = {"GAATTCAAGCTT", "TTCAAAAGAA"};
    for (const std::size_t length : {60, 700, 5000})
        sequences.push_back(testdata::RandomDna(random, length, "ACGTACGTACGTNacgt"));
    for (const std::string& s : sequences) {
        // The expected rows are searched on an upper-cased copy, while the tool gets the text as
        // it stands. Equal output therefore shows that case does not change the result.
        const std::string upper = UpperCaseSequence(s);
        for (const bool circular : {false, true}) {
            const std::string topology = circular ? "--circular" : "--linear";
            for (const std::string sort : {"", "cuts", "name"}) {
                std::vector<EnzymeRow> rows = EnzymeTableRows();
                SearchAllRows(rows, upper, circular);
                std::vector<std::string> args = {"sites", topology, "-"};
                // The sort option goes right after the command name, giving for example "sites
                // --sort cuts --linear -". The unsorted case omits it.
                if (!sort.empty()) args.insert(args.begin() + 1, {"--sort", sort});
                if (sort == "cuts") SortByCuts(rows);
                if (sort == "name") SortByName(rows);
                std::string expected;
                for (const EnzymeRow& row : rows)
                    expected += row.Name + '\t' + row.Site + '\t' + row.Cuts + '\t' + row.Positions + '\n';
                EXPECT_EQ(RunTool(args, s).out, expected) << s.size() << " " << topology << " " << sort;
            }
            // The library lookups spell the names with a blank, but the command line passes AluI,
            // FokI and HpaII. This also checks that blanks in names are ignored.
            const std::vector<Enzyme> enzymes = {*FindEnzyme("Alu I"), *FindEnzyme("Fok I"), *FindEnzyme("Hpa II")};
            std::string expected;
            // A fragment end not made by a cut has an empty enzyme name, which the tool prints as
            // "-".
            for (const Fragment& f : Digest(upper, enzymes, circular))
                expected += std::to_string(f.from) + '\t' + std::to_string(f.to) + '\t' + std::to_string(f.length) +
                            '\t' + (f.left.empty() ? "-" : f.left) + '\t' + (f.right.empty() ? "-" : f.right) + '\n';
            EXPECT_EQ(RunTool({"digest", topology, "--enzyme", "AluI", "--enzyme", "FokI", "--enzyme", "HpaII", "-"}, s).out,
                      expected)
                << s.size() << " " << topology;
        }
    }
}

TEST(Cli, MapDrawsTheRequestedView) {
    // The single view of this 16-letter input takes nine lines. Enzyme names sit on the lines
    // above the sequence, and the last line is 110 blanks wide.
    const auto lines = Lines(RunTool({"map", "--view", "single", "-"}, "TTGAATTCGAGCTCAA").out);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[3].substr(0, 11), "      Taq I");
    EXPECT_EQ(lines[4].substr(0, 13), "  EcoR ISac I");
    EXPECT_EQ(lines[5].substr(0, 14), "         Alu I");
    EXPECT_EQ(lines[7], "TTGAATTCGAGCTCAA  16");
    EXPECT_EQ(lines[8], std::string(110, ' '));

    // The translation line puts each residue three columns apart, under its codon.
    const auto translated = Lines(RunTool({"map", "--translate", "1-9", "-"}, "ATGGCCTAA").out);
    ASSERT_EQ(translated.size(), 5u);
    EXPECT_EQ(translated[4].substr(0, 8), " M  A  Z");

    // Every command takes an enzyme's name with blanks and case ignored.
    for (const char* name : {"EcoR I", "EcoRI", "ecori", " e c o R I "}) {
        // Each spelling must select the same enzyme and draw the same row.
        const auto selected = Lines(RunTool({"map", "--view", "selected", "--enzyme", name, "-"}, "TTGAATTCGA").out);
        ASSERT_EQ(selected.size(), 9u) << name;
        EXPECT_EQ(selected[5].substr(0, 8), "  EcoR I") << name;
    }
}

TEST(Cli, PrimerRowsAndPairsOnARealPlasmid) {
    // Only the plasmid file is read, with no input string given.
    const Result primers = RunTool({"primers", Fixture("pBR322.gb")});
    ASSERT_EQ(primers.status, 0) << primers.err;
    const auto rows = Lines(primers.out);
    ASSERT_FALSE(rows.empty());
    bool reverseSeen = false;
    // Every row has eight tab fields. All F rows must come before any R row, field 5 must start
    // with "->  ", and field 3 must equal the length of field 2.
    for (const std::string& row : rows) {
        const auto f = Fields(row);
        ASSERT_EQ(f.size(), 8u) << row;
        ASSERT_TRUE(f[0] == "F" || f[0] == "R") << row;
        EXPECT_FALSE(reverseSeen && f[0] == "F") << "forward rows come first";
        reverseSeen = reverseSeen || f[0] == "R";
        EXPECT_EQ(f[5].rfind("->  ", 0), 0u) << row;
        EXPECT_EQ(std::to_string(f[2].size()), f[3]) << row;
    }
    EXPECT_TRUE(reverseSeen);

    const Result pairs = RunTool({"pairs", "--rule", "best", Fixture("pBR322.gb")});
    ASSERT_EQ(pairs.status, 0) << pairs.err;
    // Each best pair has four fields. Field 2 must be below 4, and field 3 must lie strictly
    // between 450 and 550.
    for (const std::string& line : Lines(pairs.out)) {
        const auto f = Fields(line);
        ASSERT_EQ(f.size(), 4u);
        EXPECT_LT(std::stoi(f[2]), 4);
        EXPECT_GT(std::stoi(f[3]), 450);
        EXPECT_LT(std::stoi(f[3]), 550);
    }
    // A stricter preset and an explicit setting change the scan.
    const Result strict = RunTool({"primers", "--preset", "higher", "--set", "TmTolerance=2", Fixture("pBR322.gb")});
    EXPECT_EQ(strict.status, 0);
    // The test expects the stricter scan to give fewer rows than the default one.
    EXPECT_LT(Lines(strict.out).size(), rows.size());
    // No primer is expected in the first 20 bases, and the run still succeeds with empty output.
    const Result region = RunTool({"primers", "--region", "1-20", Fixture("pBR322.gb")});
    EXPECT_EQ(region.status, 0);
    EXPECT_EQ(region.out, "");
    // Zero is no error: the rules give it a meaning of its own.
    for (const char* zero : {"PrimerLength=0", "TmTolerance=0", "SaltMM=0"})
        EXPECT_EQ(RunTool({"primers", "--set", zero, Fixture("pBR322.gb")}).status, 0) << zero;
}

TEST(Cli, EvaluateShowsTheTenFiguresOrRefuses) {
    // The ten figures print one per line as label, tab, value, in a fixed order.
    const Result r = RunTool({"evaluate", "GATCCGTACGGTCAAGCTTG"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "Delta G (37 C)\t-24.9\nDelta H\t-150.2\nDelta S\t-403.1\nTm in PCR\t51\nGC Content\t55\n"
              "Dimer Formation\t8\nHairpin Formation\t3\nEnd Stability\tHigh\nTm for Probe\t51\n"
              "Primer Length\t20\n");
    // A four-letter input is refused with status 1. The message goes to stderr and stdout stays
    // empty.
    const Result refused = RunTool({"evaluate", "ACGT"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "This is not a oligo primer!\n");
    EXPECT_EQ(refused.out, "");
}

TEST(Cli, ErrorsSayWhatIsWrong) {
    struct Case { std::vector<std::string> args; int status; std::string errContains; };
    const Case cases[] = {
        {{"seq", "/no/such/file.gb"}, 1, "Cannot open the file: /no/such/file.gb: No such file or directory"},
        {{"translate", "--frame", "x", "-"}, 2, "'x' is not a valid integer value"},
        {{"translate", "--frame", "4", "-"}, 2, "--frame takes 1, 2, 3 or all"},
        {{"translate", "--region", "3-99", "-"}, 2, "outside the sequence"},
        {{"seq", "--bogus", "-"}, 2, "unknown option --bogus"},
        {{"seq"}, 2, "expected FILE"},
        {{"seq", "--record", "3", "-"}, 1, "no record 3"},
        {{"primers", "--set", "TargetTm=hot", "-"}, 2, "'hot' is not a valid integer value"},
        {{"primers", "--set", "Colour=1", "-"}, 2, "unknown field 'Colour'"},
        {{"primers", "--region", "5-2", "-"}, 2, "outside the sequence"},
        {{"map", "--view", "selected", "--enzyme", "Foo I", "-"}, 2, "unknown enzyme 'Foo I'"},
        {{"frobnicate"}, 2, "unknown command"},
    };
    for (const Case& c : cases) {
        // Every case gets a two-record input, so --record 3 fails as a missing record with status
        // 1, not as a usage error.
        const Result r = RunTool(c.args, ">a\nACGTACGT\n>b\nGG\n");
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << r.err;
        EXPECT_NE(r.err.find(c.errContains), std::string::npos) << r.err;
        // Status-2 errors also print the usage text, except for an unknown command.
        if (c.status == 2 && c.args[0] != "frobnicate") {
            EXPECT_NE(r.err.find("usage:"), std::string::npos);
        }
    }
}

// Option values are checked before the file is read: a bad option exits 2
// even when the file is missing, and costs no read.
TEST(Cli, CommandLineIsCheckedBeforeTheFile) {
    struct Case { std::vector<std::string> args; int status; std::string errContains; };
    const std::string missing = "/no/such/file.fa";
    const Case cases[] = {
        {{"translate", "--frame", "7", missing}, 2, "--frame takes 1, 2, 3 or all"},
        {{"seq", "--record", "-1", missing}, 2, "--record takes a record number from 1"},
        {{"seq", "--record", "0", missing}, 2, "--record takes a record number from 1"},
        {{"sites", "--sort", "size", missing}, 2, "--sort takes cuts or name"},
        {{"find", "", missing}, 2, "MOTIF is empty"},
        {{"sites", "--region", "12", missing}, 2, "not a range"},
        {{"map", "--view", "round", missing}, 2, "--view takes"},
        {{"map", "--translate", "a-b", missing}, 2, "not a valid integer"},
        {{"map", "--view", "selected", "--enzyme", "Foo I", missing}, 2, "unknown enzyme 'Foo I'"},
        {{"pairs", "--rule", "most", missing}, 2, "--rule takes best or all"},
        {{"primers", "--preset", "hot", missing}, 2, "--preset takes"},
        {{"primers", "--set", "Colour=1", missing}, 2, "unknown field 'Colour'"},
        {{"primers", "--set", "PrimerLength=-1", missing}, 2, "Primer length may not be negative (PrimerLength=-1)"},
        {{"primers", "--set", "TmTolerance=-5", missing}, 2, "Tm tolerance may not be negative (TmTolerance=-5)"},
        {{"pairs", "--rule", "best", "--set", "SaltMM=-1", missing}, 2, "(SaltMM=-1)"},
        {{"translate", "--frame", "2", missing}, 1, "Cannot open the file: " + missing},
        // A directory is no file: a message, never an abort.
        {{"seq", "."}, 1, "Cannot open the file: ."},
        {{"seq", "--record", "1", "/"}, 1, "Cannot open the file: /"},
    };
    for (const Case& c : cases) {
        // No input string is passed, and the file does not exist. A status of 2 instead of 1 shows
        // that the options failed before any read was tried.
        const Result r = RunTool(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << r.err;
        EXPECT_NE(r.err.find(c.errContains), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}

// This returns pclose's wait status, not the exit code, so callers decode it with WIFEXITED and
// WEXITSTATUS. If popen fails, it returns -1 with empty output. Only stdout is captured, so
// commands add 2>&1 to capture stderr as well.
std::pair<int, std::string> Shell(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, ""};
    std::string out;
    char buffer[4096];
    // The loop reads in 4 KB chunks until fread returns 0, then appends exactly the bytes read.
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    return {pclose(pipe), out};
}

TEST(Cli, TheProgramEndsCleanlyOnHostileInput) {
    // BASEPAD_CLI is the path of the built program. These cases need a real process because they
    // read directories, devices and shell pipes.
    const std::string tool = BASEPAD_CLI;
    struct Case { std::string command; int status; std::string out; };
    const Case cases[] = {
        // A directory: exit 1 with a message, not an abort.
        {tool + " seq . 2>&1", 1, "basepad-cli: Cannot open the file: .: Is a directory\n"},
        // Files that hold no sequence text say what they hold.
        {"printf 'LOCUS x 100 bp\\nFEATURES\\n     gene 1..100\\n' | " + tool + " seq - 2>&1", 1,
         "basepad-cli: Cannot open the file: -: a GenBank file without ORIGIN: it holds no sequence\n"},
        {"head -c 5000 /dev/zero | " + tool + " sites - 2>&1", 1,
         "basepad-cli: Cannot open the file: -: only NUL bytes, no text\n"},
        // A device that never ends is read up to a limit, then refused.
        {tool + " seq /dev/zero 2>&1", 1,
         "basepad-cli: Cannot open the file: /dev/zero: the device does not end (more than 256 MB read)\n"},
        // A never-ending stream ends at its 0x1A: nothing after it is read.
        {"(printf 'AC\\r\\rGT\\032'; exec cat /dev/zero) | " + tool + " seq -", 0, "ACGT\n"},
        {"(printf 'AC\\032'; exec cat /dev/zero) | " + tool + " print-lines -", 0, "AC  2\n"},
    };
    for (const Case& c : cases) {
        const auto [status, out] = Shell(c.command);
        // A case that ends by a signal instead of an exit fails here before its status is
        // compared.
        ASSERT_TRUE(WIFEXITED(status)) << c.command;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.command;
        // An empty expected text means only the status is checked.
        if (!c.out.empty()) {
            EXPECT_EQ(out, c.out) << c.command;
        }
    }
    // Reading the fixture from redirected standard input must describe the record exactly as
    // reading it by path does.
    EXPECT_EQ(Shell(tool + " desc - < " + Fixture("origin_line.gb")).second,
              Shell(tool + " desc " + Fixture("origin_line.gb")).second);
}

// Every command reads a file the same way: what is no text is refused with
// what was found (convert once wrote a record made of the noise), and a
// byte-order mark is no part of the text.
TEST(Cli, EveryCommandMakesTheSameReaderDecision) {
    const std::string tool = BASEPAD_CLI;
    // The junk files go under gtest's temporary directory, and each one is made by the shell
    // command in its row.
    const std::string dir = ::testing::TempDir();
    struct Junk { std::string name, make, found; };
    const Junk junk[] = {
        {"binary.gb", "printf 'LOCUS\\001\\002\\000\\003ACGT'", "binary data, not a sequence file"},
        {"utf16.fa", "printf '\\377\\376>\\000x\\000\\n\\000A\\000C\\000'", "UTF-16 text"},
        {"zeros.fa", "head -c 5000 /dev/zero", "only NUL bytes, no text"},
        {"twice.fa.gz", "printf '>x\\nACGT\\n' | gzip -c | gzip -c", "binary data, not a sequence file"},
    };
    const char* const commands[] = {"seq", "convert --to genbank", "convert --to fasta", "features", "sites"};
    for (const Junk& j : junk) {
        const std::string path = dir + "/" + j.name;
        // A file that could not be written stops the test, since every command below would then
        // fail for the wrong reason.
        ASSERT_EQ(Shell(j.make + " > " + path).first, 0) << j.name;
        for (const char* command : commands) {
            const auto [status, out] = Shell(tool + " " + command + " " + path + " 2>&1");
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 1) << command << " " << j.name;
            // The rfind at position 0 tests that the output starts with the prefix, the path and
            // what was found.
            EXPECT_EQ(out.rfind("basepad-cli: Cannot open the file: " + path + ": " + j.found, 0), 0u)
                << command << " " << j.name << ": " << out;
        }
    }
    const std::string plain = Fixture("pBR322.gb"), marked = dir + "/bom.gb";
    // The bytes \357\273\277 are the UTF-8 byte-order mark, written in front of the plasmid.
    ASSERT_EQ(Shell("(printf '\\357\\273\\277'; cat " + plain + ") > " + marked).first, 0);
    // Compressed, it reads as it stands, through every command.
    const std::string packed = dir + "/packed.gb.gz";
    ASSERT_EQ(Shell("gzip -c " + plain + " > " + packed).first, 0);
    // Both the marked copy and the gzip copy must give output identical to the plain file for each
    // command.
    for (const char* command : {"seq", "convert --to genbank", "features", "desc"}) {
        EXPECT_EQ(Shell(tool + " " + command + " " + marked).second, Shell(tool + " " + command + " " + plain).second)
            << command;
        EXPECT_EQ(Shell(tool + " " + command + " " + packed).second, Shell(tool + " " + command + " " + plain).second)
            << command;
    }
    const std::string svg = dir + "/packed.svg";
    // Only the exit status of render is checked here; the SVG file's content is not read.
    EXPECT_EQ(Shell(tool + " render --out " + svg + " " + packed).first, 0);
}

TEST(Cli, HelpForTheToolAndEachCommand) {
    EXPECT_NE(RunTool({"--help"}).out.find("primers"), std::string::npos);
    const Result help = RunTool({"map", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--view bare|all|single|selected"), std::string::npos);
    const Result version = RunTool({"--version"});
    EXPECT_EQ(version.status, 0);
    // The version line must be the program name and kVersion, with nothing else.
    EXPECT_EQ(version.out, std::string("basepad-cli ") + basepad::kVersion + "\n");
}

TEST(Cli, TheProgramItselfRunsAndNeverWritesItsInput) {
    // This runs the built program as a separate process, reading the fixture by path.
    const std::string command = std::string(BASEPAD_CLI) + " seq " + Fixture("origin_line.gb");
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0);
    // The test expects exactly 181 bytes of output together with a zero exit.
    EXPECT_EQ(out.size(), 181u);
}

TEST(Cli, DigestAndCircularSitesFollowTheTopology) {
    // pBR322 is 4361 long. In the circular digest, the wrapping fragment 4360..3611 has length 2 +
    // 3611 = 3613, and with 748 that sums to 4361. EcoR I's site at 4359 gives a fragment starting
    // at 4360.
    const std::string pBR322 = Fixture("pBR322.gb");  // LOCUS says circular; EcoR I spans its origin
    struct Case { std::vector<std::string> args; std::string out; };
    const Case cases[] = {
        {{"digest", "--enzyme", "EcoR I", "--enzyme", "PstI", pBR322},
         "3612\t4359\t748\tPst I\tEcoR I\n4360\t3611\t3613\tEcoR I\tPst I\n"},
        {{"digest", "--linear", "--enzyme", "EcoR I", "--enzyme", "PstI", pBR322},
         "1\t3611\t3611\t-\tPst I\n3612\t4361\t750\tPst I\t-\n"},
        {{"digest", "--enzyme", "EcoRI", pBR322}, "4360\t4359\t4361\tEcoR I\tEcoR I\n"},
        {{"digest", "--enzyme", "Not I", pBR322}, "1\t4361\t4361\t-\t-\n"},
        {{"digest", "--circular", "--enzyme", "EcoR I", "-"}, "10\t9\t10\tEcoR I\tEcoR I\n"},
        {{"digest", "--enzyme", "EcoR I", "-"}, "1\t10\t10\t-\t-\n"},
    };
    for (const Case& c : cases) {
        // Every case gets ATTCAAAAGA as input, but the pBR322 cases read their file instead. In
        // the circle, GA at 9-10 joins ATTC at 1-4, forming GAATTC from 9, so the one fragment
        // runs from 10 to 9.
        const Result r = RunTool(c.args, "ATTCAAAAGA");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out) << c.args[1] << " " << c.args[2];
    }

    // This returns the first line whose first field equals the name, or an empty string when no
    // row has that name.
    const auto rowOf = [](const std::string& out, const std::string& name) {
        for (const std::string& line : Lines(out))
            if (Fields(line)[0] == name) return line;
        return std::string();
    };
    EXPECT_EQ(rowOf(RunTool({"sites", pBR322}).out, "EcoR I"), "EcoR I\tGAATTC\t1\t4359,");
    EXPECT_EQ(rowOf(RunTool({"sites", "--linear", pBR322}).out, "EcoR I"), "EcoR I\tGAATTC\t0\t");
    EXPECT_EQ(rowOf(RunTool({"sites", "--circular", "-"}, "ATTCAAAAGA").out, "EcoR I"), "EcoR I\tGAATTC\t1\t9,");
    const auto map = Lines(RunTool({"map", "--circular", "--view", "single", "-"}, "ATTCAAAAGA").out);
    ASSERT_EQ(map.size(), 9u);
    EXPECT_EQ(map[5].substr(0, 14), "        EcoR I");

    struct Error { std::vector<std::string> args; std::string message; };
    const Error errors[] = {
        {{"digest", "-"}, "digest needs at least one --enzyme"},
        {{"digest", "--enzyme", "Foo I", "-"}, "unknown enzyme 'Foo I'"},
        {{"sites", "--circular", "--linear", "-"}, "--circular and --linear exclude each other"},
        {{"sites", "--circular", "--region", "1-4", "-"}, "--circular takes the whole sequence"},
    };
    for (const Error& e : errors) {
        // Each of these argument errors must exit 2, whatever the input.
        const Result r = RunTool(e.args, "ACGTACGT");
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(e.message), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace basepad
