#include "traces/Trace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <utility>
#include <sstream>

#include "tests/TestData.h"

extern "C" {
#include <io_lib/Read.h>
}

namespace basepad {
namespace {

using testdata::FixtureBytes;
using testdata::FixturePath;

std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, by);) parts.push_back(part);
    return parts;
}

// Calls, qualities, peak positions and the trimmed calls of both real traces
// as the peer's reader gives them.
TEST(Trace, AbiFilesReadAsThePeerReadsThem) {
    std::ifstream table(FixturePath("peer_traces.tsv"));
    int files = 0;
    for (std::string line; std::getline(table, line);) {
        const auto fields = Split(line, '\t');
        ASSERT_GE(fields.size(), 4U) << line.substr(0, 40);  // an empty trimmed read ends the line
        SCOPED_TRACE(fields[0]);
        const ReadFile file = ReadReads(FixturePath(fields[0]));
        ASSERT_EQ(file.reads.size(), 1U) << file.error;
        const SequencingRead& read = file.reads[0];
        EXPECT_EQ(read.name, fields[0].substr(0, fields[0].find('.')));
        EXPECT_EQ(read.calls, fields[1]);
        std::vector<std::int16_t> quality;
        for (const auto& q : Split(fields[2], ',')) quality.push_back(static_cast<std::int16_t>(std::stoi(q)));
        EXPECT_EQ(read.quality, quality);
        std::vector<std::int32_t> peaks;
        for (const auto& p : Split(fields[3], ',')) peaks.push_back(std::stoi(p));
        EXPECT_EQ(read.peaks, peaks);
        ASSERT_TRUE(read.HasTrace());
        for (const auto& channel : read.channels) EXPECT_EQ(channel.size(), read.channels[0].size());
        EXPECT_LT(read.peaks.back(), read.Samples());
        EXPECT_EQ(TrimmedRead(read, MottTrim(read.quality)).calls, fields.size() > 4 ? fields[4] : "");
        ++files;
    }
    EXPECT_EQ(files, 2);
}

// The same trace written as SCF and as ZTR by io_lib's own writer reads back
// with the ABI file's calls, qualities, peaks and channels.
TEST(Trace, ScfAndZtrTracesReadAsTheAbiOne) {
    const ReadFile abi = ReadReads(FixturePath("3730.ab1"));
    ASSERT_EQ(abi.reads.size(), 1U);
    std::string source = FixturePath("3730.ab1");
    Read* r = read_reading(source.data(), TT_ABI);
    ASSERT_NE(r, nullptr);
    for (const auto& [format, extension] : {std::pair{TT_SCF, ".scf"}, std::pair{TT_ZTR, ".ztr"}}) {
        std::string path = ::testing::TempDir() + "trace_" + std::to_string(format) + extension;
        ASSERT_EQ(write_reading(path.data(), r, format), 0) << extension;
        const ReadFile file = ReadReads(path);
        std::remove(path.c_str());
        ASSERT_EQ(file.reads.size(), 1U) << extension << ": " << file.error;
        const SequencingRead& read = file.reads[0];
        EXPECT_EQ(read.calls, abi.reads[0].calls) << extension;
        EXPECT_EQ(read.quality, abi.reads[0].quality) << extension;
        EXPECT_EQ(read.peaks, abi.reads[0].peaks) << extension;
        EXPECT_EQ(read.channels, abi.reads[0].channels) << extension;
    }
    read_deallocate(r);
}

TEST(Trace, MottTrimKeepsTheGoodMiddle) {
    // 10 poor, 30 good, 10 poor: the span starts at the first call whose
    // running sum stays positive and ends before the best sum.
    std::vector<std::int16_t> q(10, 5);
    q.insert(q.end(), 30, 40);
    q.insert(q.end(), 10, 5);
    EXPECT_EQ(MottTrim(q).from, 10);
    EXPECT_EQ(MottTrim(q).to, 39);
    // A stricter cutoff keeps nothing of the same read.
    const TrimSpan none = MottTrim(q, 0.00001);
    EXPECT_EQ(none.to - none.from, 0);
    // Short reads are kept whole.
    const std::vector<std::int16_t> shortRead(20, 2);
    EXPECT_EQ(MottTrim(shortRead).to, 20);
}

TEST(Trace, FastaAndFastqReads) {
    const ReadFile fasta = ParseReads(">r1 first\nacgt\nAC\n>r2\nGGG\n", "x");
    ASSERT_EQ(fasta.reads.size(), 2U) << fasta.error;
    EXPECT_EQ(fasta.reads[0].name, "r1");
    EXPECT_EQ(fasta.reads[0].calls, "ACGTAC");
    EXPECT_FALSE(fasta.reads[0].HasQuality());
    const ReadFile fastq = ParseReads("@q1\nACGT\n+\n!+5I\n", "x");
    ASSERT_EQ(fastq.reads.size(), 1U) << fastq.error;
    EXPECT_EQ(fastq.reads[0].quality, (std::vector<std::int16_t>{0, 10, 20, 40}));
    EXPECT_EQ(FormatFastq(fastq.reads[0]), "@q1\nACGT\n+\n!+5I\n");
}

// Every file that gives no read says why, and none of them crashes the reader.
TEST(Trace, UnreadableFilesSayWhy) {
    const std::string abi = FixtureBytes("310.ab1");
    const struct {
        std::string bytes;
        std::string message;
    } cases[] = {
        {"", "the file is empty"},
        {"LOCUS x\n", "not a trace (ABI, SCF, ZTR), FASTA or FASTQ file"},
        {abi.substr(0, 2000), "the ABI trace cannot be read (cut off or damaged)"},
        {abi.substr(0, 40), "the ABI trace cannot be read (cut off or damaged)"},
        {">empty\n", "read empty has no bases"},
        {"@q\nACGT\n+\n!!\n", "FASTQ record 1 has 2 qualities for 4 bases"},
        {"@q\nACGT\n", "FASTQ record 1 has no + line"},
    };
    for (const auto& c : cases) {
        const ReadFile file = ParseReads(c.bytes, "x");
        EXPECT_TRUE(file.reads.empty());
        EXPECT_EQ(file.error, c.message) << c.bytes.substr(0, 20);
    }
    EXPECT_NE(ReadReads(FixturePath("no-such-trace.ab1")).error.find("cannot open"), std::string::npos);
}

}  // namespace
}  // namespace basepad
