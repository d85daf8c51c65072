// trace and align-reads run in-process on the trace fixtures and on reads
// made from pBR322 with changes planted at known places.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/Strand.h"
#include "tests/TestData.h"
#include "tests/cli/CliTestSupport.h"

namespace basepad {
namespace {

using namespace clitest;

std::string TempFile(const std::string& name, const std::string& text) {
    const std::string path = ::testing::TempDir() + "reads_" + std::to_string(getpid()) + "_" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

TEST(TraceCommand, WritesFastqWholeOrTrimmed) {
    const Result whole = RunTool({"trace", Fixture("3730.ab1")});
    ASSERT_EQ(whole.status, 0) << whole.err;
    const auto lines = Lines(whole.out);
    ASSERT_EQ(lines.size(), 4U);
    EXPECT_EQ(lines[0], "@3730");
    EXPECT_EQ(lines[1].size(), 1165U);
    EXPECT_EQ(lines[3].size(), 1165U);
    // --trim keeps what the peer's trimming reader keeps (its fifth column).
    std::ifstream peer(Fixture("peer_traces.tsv"));
    std::string expected;
    for (std::string line; std::getline(peer, line);)
        if (line.rfind("3730.ab1\t", 0) == 0) expected = Fields(line).at(4);
    const Result trimmed = RunTool({"trace", "--trim", Fixture("3730.ab1")});
    ASSERT_EQ(trimmed.status, 0);
    EXPECT_EQ(Lines(trimmed.out).at(1), expected);
    // FASTA reads have no qualities: Q0 throughout.
    EXPECT_EQ(RunTool({"trace", "-"}, ">a\nACGT\n").out, "@a\nACGT\n+\n!!!!\n");
}

TEST(TraceCommand, RefusesWhatItCannotRead) {
    const struct {
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string message;
    } cases[] = {
        {{"trace", "-"}, "LOCUS  x\n", 1, "basepad-cli: Cannot read -: not a trace (ABI, SCF, ZTR), FASTA or FASTQ file\n"},
        {{"trace", "-"}, "", 1, "basepad-cli: Cannot read -: the file is empty\n"},
        {{"trace", "--cutoff", "2", "-"}, "", 2, "basepad-cli: --cutoff takes an error probability between 0 and 1, such as 0.05\n"},
        {{"align-reads", Fixture("pBR322.gb")}, "", 2, "basepad-cli: expected REF READ...\n"},
        {{"align-reads", "--min-quality", "99", Fixture("pBR322.gb"), "-"}, "", 2,
         "basepad-cli: --min-quality takes a Phred quality from 0 to 93\n"},
    };
    for (const auto& c : cases) {
        const Result r = RunTool(c.args, c.input);
        EXPECT_EQ(r.status, c.status) << c.message;
        EXPECT_EQ(r.err.substr(0, c.message.size()), c.message);
    }
}

// Reads of pBR322 (circular, 4,361 bp) with planted changes: each change is
// found where it was planted, on either strand and across the origin, and
// an unreadable or unrelated read is reported without stopping the others.
TEST(AlignReadsCommand, ListsThePlantedDifferencesOfEachRead) {
    std::string ref = testdata::FixtureSequence("pBR322.gb");
    for (char& c : ref) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_EQ(ref.size(), 4361U);
    const auto piece = [&](std::size_t from, std::size_t n) {  // 1-based, around the circle
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s += ref[(from - 1 + i) % ref.size()];
        return s;
    };
    const auto fastq = [](const std::string& name, const std::string& calls) {
        return "@" + name + "\n" + calls + "\n+\n" + std::string(calls.size(), 'I') + "\n";
    };
    // sub: 1-based base 1500 of the reference becomes another base.
    std::string sub = piece(1201, 600);
    const char was = sub[299];
    sub[299] = was == 'A' ? 'C' : 'A';
    // origin: 4201..4361 then 1..439, base 100 deleted.
    std::string origin = piece(4201, 600);
    const std::string deleted = origin.substr(161 + 99, 1);
    origin.erase(161 + 99, 1);
    std::string unrelated;
    for (int i = 0; i < 500; ++i) unrelated += "ACGT"[(i * 7 + i / 3) % 4];
    const std::string reads = TempFile("reads.fq", fastq("sub", ReverseComplement(sub)) + fastq("origin", origin) +
                                                       fastq("clean", piece(3001, 500)) + fastq("junk", unrelated));
    const Result r = RunTool({"align-reads", Fixture("pBR322.gb"), reads, Fixture("no-such-read.ab1")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no-such-read.ab1: cannot open the file"), std::string::npos) << r.err;
    std::vector<std::string> expected = {
        "sub\t1500\t" + std::string(1, was) + "\t" + std::string(1, was == 'A' ? 'C' : 'A') + "\t40\t",
        "# sub\t-\t1202-1799\t",
        "origin\t100\t" + deleted + "\t-\t40\t",
        "# origin\t+\t4202-438\t",
        "# clean\t+\t3002-3499\t100.00%\tmatches",
        "# junk\t-\t-\t-\tno alignment",
    };
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), expected.size()) << r.out;
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].substr(0, expected[i].size()), expected[i]);
    EXPECT_NE(lines[1].find("differs at 1 position"), std::string::npos);
    // The deletion changes the frame of the CDS it falls in, when it falls in one.
    EXPECT_TRUE(Fields(lines[2]).at(5) == "noncoding" || Fields(lines[2]).at(5).rfind("frameshift", 0) == 0)
        << lines[2];
}

}  // namespace
}  // namespace basepad
