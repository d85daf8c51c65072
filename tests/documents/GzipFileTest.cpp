/*
 * Tests the reading of gzip-compressed files: Gzip builds one gzip member with zlib, WriteTemp
 * stores bytes in the test's temporary folder, and each case compares what the readers return for
 * the stored bytes with what they return for the plain text. The first test covers file names,
 * several members, zero padding, large input, a 0x1A end mark and plain text named .gz, read
 * through a path and through a pipe. The second test checks that damaged or cut-off streams fail
 * with a message, and the third test feeds InflateGzip in 4096-byte pieces to see that bombs are
 * refused before the stream ends.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "documents/GzipFile.h"
#include "documents/SequenceFile.h"
#include "tests/TestData.h"

namespace basepad {
namespace {

// One gzip member holding text.
std::string Gzip(const std::string& text) {
    z_stream z{};
    // A windowBits of 16 + MAX_WBITS makes zlib write a gzip header and trailer rather than a zlib
    // one; the level is 6 and the memLevel is 8.
    EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound gives the largest output for this input size; the extra 32 bytes are headroom,
    // so that one Z_FINISH call can finish the stream.
    std::string out(deflateBound(&z, text.size()) + 32, '\0');
    // zlib's next_in is not const, but deflate only reads the input.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    // Trims the buffer to the bytes deflate actually wrote.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string WriteTemp(const std::string& name, const std::string& bytes) {
    const std::string path = ::testing::TempDir() + "/" + name;
    // Binary mode keeps the compressed bytes unchanged.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Compressed files read as their plain text does, whatever their name, in
// one member or several, through a path, an open file or a pipe.
TEST(GzipFile, ReadsAsThePlainTextDoes) {
    const std::string genBank = testdata::FixtureBytes("pBR322.gb");
    const std::string fasta = ">a one\nACGT\n>b two\nGGCC\n";
    const std::string large = ">big\n" + std::string(600000, 'a') + "\n>small\nAC\n";
    struct Case { std::string label, name, bytes, plain; };
    // Each case pairs the stored bytes with the plain text they should read as; in the 0x1A case,
    // the text after that byte is not part of the expected result.
    const Case cases[] = {
        {"genbank", "x.gb.gz", Gzip(genBank), genBank},
        {"named as plain", "x.gb", Gzip(genBank), genBank},
        {"fasta, two members", "x.fa.gz", Gzip(fasta.substr(0, 10)) + Gzip(fasta.substr(10)), fasta},
        {"padding after the member", "x.fa.gz", Gzip(fasta) + std::string(7, '\0'), fasta},
        {"larger than one piece", "big.fa.gz", Gzip(large), large},
        {"text ends at 0x1A", "cut.fa.gz", Gzip(fasta + "\x1A>c\nTT\n"), fasta},
        {"plain text named .gz", "plain.fa.gz", fasta, fasta},
    };
    const std::string plainPath = ::testing::TempDir() + "/gzip_plain.txt";
    for (const Case& c : cases) {
        const std::string path = WriteTemp(c.name, c.bytes);
        // The reference file is rewritten for each case, so that it always holds that case's plain
        // text.
        std::ofstream(plainPath, std::ios::binary) << c.plain;
        EXPECT_EQ(ReadTextFile(path), ReadTextFile(plainPath)) << c.label;
        // Both reading modes must agree with the plain file, in record count, descriptions and
        // sequences.
        for (RecordsWanted wanted : {RecordsWanted::All, RecordsWanted::First}) {
            const auto expected = ReadSequenceFile(plainPath, SequenceKind::DNA, wanted);
            const auto records = ReadSequenceFile(path, SequenceKind::DNA, wanted, FileSources::RegularOnly);
            ASSERT_TRUE(expected && records) << c.label;
            ASSERT_EQ(records->size(), expected->size()) << c.label;
            for (std::size_t i = 0; i < records->size(); ++i) {
                EXPECT_EQ((*records)[i].description, (*expected)[i].description) << c.label;
                EXPECT_EQ((*records)[i].sequence, (*expected)[i].sequence) << c.label;
            }
        }
        // A pipe has no name or size to go by, so this checks that compressed input is recognised
        // from its bytes alone.
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        // The writer runs on its own thread while the reader drains the pipe, so a write larger
        // than the pipe's buffer does not block forever; closing the write end gives the reader
        // end of file.
        std::thread writer([&] {
            for (std::size_t at = 0; at < c.bytes.size();) {
                const ssize_t n = ::write(fds[1], c.bytes.data() + at, c.bytes.size() - at);
                // Stops on a write error rather than looping.
                if (n <= 0) break;
                at += static_cast<std::size_t>(n);
            }
            ::close(fds[1]);
        });
        const auto piped = ReadSequenceDescriptor(fds[0], SequenceKind::DNA, RecordsWanted::All);
        // Joined only after the read returns, since the read needs the writer's data and the close
        // of the write end.
        writer.join();
        ::close(fds[0]);
        const auto expected = ReadSequenceFile(plainPath, SequenceKind::DNA, RecordsWanted::All);
        ASSERT_TRUE(piped) << c.label;
        ASSERT_EQ(piped->size(), expected->size()) << c.label;
        // Only the last record's sequence is compared for the piped read.
        EXPECT_EQ(piped->back().sequence, expected->back().sequence) << c.label;
        std::remove(path.c_str());
    }
    std::remove(plainPath.c_str());
}

TEST(GzipFile, ADamagedOrCutOffStreamIsNotRead) {
    const std::string good = Gzip(testdata::FixtureBytes("pBR322.gb"));
    std::string flipped = good;
    // Flips bits in the middle of the compressed data.
    flipped[good.size() / 2] ^= 0x55;
    std::string badTrailer = good;
    // The gzip trailer is a CRC-32 followed by the 4-byte length, so size - 6 falls inside the
    // CRC.
    badTrailer[good.size() - 6] ^= 1;  // the checksum
    const struct {
        std::string bytes;
        std::string reason;  // how LastReadFailure begins
    } cases[] = {
        {good.substr(0, good.size() / 2), "the gzip data ends early, after " + std::to_string(good.size() / 2)},
        {good.substr(0, good.size() - 3), "the gzip data ends early"},
        {flipped, "damaged gzip data at compressed byte "},
        {badTrailer, "damaged gzip data at compressed byte "},
        {std::string("\x1f\x8b", 2), "the gzip data ends early, after 2 compressed bytes"},
    };
    for (const auto& c : cases) {
        const std::string path = WriteTemp("damaged.gb.gz", c.bytes);
        EXPECT_FALSE(ReadSequenceFile(path, SequenceKind::DNA, RecordsWanted::All)) << c.bytes.size();
        // rfind(reason, 0) == 0 tests whether the message begins with the reason.
        EXPECT_EQ(LastReadFailure().rfind(c.reason, 0), 0U) << LastReadFailure();
        // Reading as text must fail in the same way, with the same message.
        EXPECT_FALSE(ReadTextFile(path)) << c.bytes.size();
        EXPECT_EQ(LastReadFailure().rfind(c.reason, 0), 0U) << LastReadFailure();
        std::remove(path.c_str());
    }
}

// A bomb is refused as it shows itself: a NUL in the first bytes, or text
// that is not sequence inflating beyond 1,000 to 1. Sequence that
// compresses as well (a run of N) is read whole.
TEST(GzipFile, ABombIsStoppedEarly) {
    const std::string header = ">x\n" + std::string(70000, 'A') + "\n";
    // 8 << 20 is 8 MiB and 16 << 20 is 16 MiB; both compress far beyond 1,000 to 1.
    const struct {
        std::string label, plain, reason;  // no reason: read whole
    } cases[] = {
        {"zeros", std::string(8 << 20, '\0'), "only NUL bytes, no text"},
        {"text, then NUL bytes", header.substr(0, 100) + std::string(8 << 20, '\0'), "binary data"},
        {"blank lines", header + std::string(16 << 20, '\n'), "gzip data that inflates more than 1000 times"},
        {"a run of N", header + std::string(16 << 20, 'N'), ""},
    };
    for (const auto& c : cases) {
        const std::string bytes = Gzip(c.plain);
        std::size_t given = 0;
        // Hands out at most 4096 bytes per call and counts them in given, so the test can see how
        // far the reader got; returning 0 after the last byte marks the end.
        const auto read = [&](char* buffer, std::size_t n) -> std::ptrdiff_t {
            n = std::min({n, bytes.size() - given, std::size_t{4096}});
            std::memcpy(buffer, bytes.data() + given, n);
            given += n;
            return static_cast<std::ptrdiff_t>(n);
        };
        const auto text = InflateGzip(read, 0);
        if (c.reason.empty()) {
            ASSERT_TRUE(text) << c.label << ": " << LastGzipFailure();
            EXPECT_EQ(text->size(), c.plain.size()) << c.label;
            continue;
        }
        EXPECT_FALSE(text) << c.label;
        EXPECT_EQ(LastGzipFailure().rfind(c.reason, 0), 0U) << c.label << ": " << LastGzipFailure();
        // Fewer bytes taken than the stream holds shows that reading stopped early.
        EXPECT_LT(given, bytes.size()) << c.label << ": the whole stream was read";
    }
}

}  // namespace
}  // namespace basepad
