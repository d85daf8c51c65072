/*
 * Tests how sequence text is read and parsed. It covers which bytes each alphabet keeps, filtering
 * with a count of dropped letters, and splitting a file into description and body by its markers:
 * the native header, ^^, GenBank ORIGIN and FASTA >. It also covers text-mode reading from files,
 * streams, descriptors and memory, and reading a file straight into records. Several tests check
 * one path against another: the one-pass filter against filter-then-count, and ReadSequenceFile
 * against ReadTextFile followed by ParseSequenceRecords. The failure tests check the reason
 * LastReadFailure reports, and the native-file and fixture tests check header text and known
 * record counts and lengths.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "documents/SequenceFile.h"
#include "documents/SequenceFormat.h"
#include "documents/SequenceText.h"
#include "tests/TestData.h"

namespace basepad {
namespace {

TEST(Alphabets, EveryByteAgainstEveryAlphabet) {
    // The typed alphabets are narrower than the kept ones: DNA typing leaves out U and u, and
    // protein typing takes upper case only and leaves out X.
    const std::string dnaKept = "ACGTURYKMSWBDHVNacgturykmswbdhvn", dnaTyped = "ACGTRYKMSWBDHVNacgtrykmswbdhvn";
    const std::string proKept = "ACDEFGHIKLMNPQRSTVWXYZacdefghiklmnpqrstvwxyz", proTyped = "ACDEFGHIKLMNPQRSTVWYZ";
    // All 256 byte values, NUL and bytes above 127 included, are compared with plain membership in
    // these lists.
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        EXPECT_EQ(InKeptAlphabet(c, SequenceKind::DNA), dnaKept.find(c) != std::string::npos) << b;
        EXPECT_EQ(InTypedAlphabet(c, SequenceKind::DNA), dnaTyped.find(c) != std::string::npos) << b;
        EXPECT_EQ(InKeptAlphabet(c, SequenceKind::Protein), proKept.find(c) != std::string::npos) << b;
        EXPECT_EQ(InTypedAlphabet(c, SequenceKind::Protein), proTyped.find(c) != std::string::npos) << b;
    }
}

TEST(FilterSequence, KeepsOnlyTheKindsLettersInOrder) {
    struct Case { const char* in; SequenceKind kind; const char* out; };
    // DNA keeps the case of its letters and protein output is upper-cased; B, *, digits, blanks
    // and the two UTF-8 bytes of an accented letter are dropped.
    const Case cases[] = {
        {"ac gt\nNN 12", SequenceKind::DNA, "acgtNN"},
        {"A*C-G 1T\tn\xC3\xA9", SequenceKind::DNA, "ACGTn"},
        {"mkvX*ZB", SequenceKind::Protein, "MKVXZ"},
        {"MKTAYIAKQR", SequenceKind::Protein, "MKTAYIAKQR"},
        {"", SequenceKind::DNA, ""},
        {"A", SequenceKind::DNA, "A"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FilterSequence(c.in, c.kind), c.out) << c.in;
        std::string inPlace = std::string("header") + c.in;
        // The prefix "header" holds a and d, which are DNA letters, so the result matches the
        // plain filter only if everything before offset 6 is discarded rather than filtered.
        FilterSequenceInPlace(inPlace, 6, c.kind);
        EXPECT_EQ(inPlace, c.out) << c.in;
    }
}

TEST(FilterSequence, AmbiguityCodesStayAndOtherLettersAreCounted) {
    struct Case { const char* text; const char* sequence; std::size_t dropped; };
    // In the third case the count of 5 is made up of -, *, X, E and F; spaces, digits and line
    // ends are left out without being counted, and U is kept.
    const Case cases[] = {
        {">t\nACGTNNNNRYKMacgtn\n", "ACGTNNNNRYKMacgtn", 0},
        {">t\nswbdhv SWBDHV\n", "swbdhvSWBDHV", 0},
        {">t\nAC-GT*XU\r\n12 EF\n", "ACGTU", 5},
        {"ORIGIN\n        1 acgtr yk\n//\n", "acgtryk", 0},
        {"Created by x..\r\nACGTR", "ACGTR", 0},  // the marker's dot is not a dropped letter
        {"^^ACGT?", "ACGT", 1},
    };
    for (const Case& c : cases) {
        const SequenceRecord record = ParseFirstSequenceRecord(std::string(c.text), SequenceKind::DNA);
        EXPECT_EQ(record.sequence, c.sequence) << c.text;
        EXPECT_EQ(record.dropped, c.dropped) << c.text;
    }
    // Nothing dropped gives no message at all; one dropped letter and more than one use singular
    // and plural wording.
    EXPECT_EQ(DroppedLettersMessage(0), "");
    EXPECT_EQ(DroppedLettersMessage(1), "1 character that is not a sequence letter was left out");
    EXPECT_EQ(DroppedLettersMessage(4), "4 characters that are not sequence letters were left out");
}

// The one-pass filter that copies runs of letters whole gives the bytes and
// the count of the plain filter and count, on layouts that enter and leave
// its runs: GenBank ORIGIN lines, FASTA lines, odd letters and random bytes.
TEST(FilterSequence, OnePassFilterEqualsFilterAndCount) {
    // A fixed seed makes the random texts the same on every run.
    std::mt19937 random(16);
    const auto pick = [&random](std::string_view from) { return from[random() % from.size()]; };
    std::vector<std::string> texts = {"", "a", "ACGT\n", std::string(40, 'x')};
    std::string genbank, fasta, noisy, bytes;
    for (int line = 0; line < 300; ++line) {
        char number[16];
        // Each GenBank-like line is a right-aligned position 9 characters wide followed by six
        // groups of ten letters; every seventh line draws letters that are not all DNA.
        std::snprintf(number, sizeof number, "%9d", line * 60 + 1);
        genbank += number;
        for (int group = 0; group < 6; ++group) {
            genbank += ' ';
            for (int j = 0; j < 10; ++j) genbank += pick(line % 7 == 3 ? "acgtnxj" : "acgtacgtryn");
        }
        genbank += '\n';
        // FASTA lines run from 60 to 80 letters, and every ninth line mixes in letters that DNA
        // drops.
        for (int j = 0; j < 60 + line % 21; ++j) fasta += pick(line % 9 == 4 ? "ACGTEFU" : "ACGTN");
        fasta += '\n';
        for (int j = 0; j < 50; ++j) noisy += pick("ACGT acgt\t1234\r\nQZ*-.");
    }
    for (int j = 0; j < 20000; ++j) bytes += static_cast<char>(random() % 256);
    // The substrings start at offsets 5 and 3, inside a number or a run of letters, so the
    // one-pass filter has to begin mid-layout.
    texts.insert(texts.end(), {genbank, fasta, noisy, bytes, genbank.substr(5, 997), fasta.substr(3, 1001)});
    for (const std::string& text : texts)
        for (const SequenceKind kind : {SequenceKind::DNA, SequenceKind::Protein}) {
            // Filtering never adds bytes, so buffers the size of the input are enough; each call
            // returns the end of what it wrote, which sets the final size.
            std::string plain(text.size(), '\0'), fused(text.size(), '\0');
            plain.resize(static_cast<std::size_t>(FilterKeptBytes(text.data(), text.size(), kind, plain.data()) - plain.data()));
            // Starting the count at 7 shows that FilterAndCountBytes adds to the count it is given
            // instead of overwriting it.
            std::size_t dropped = 7;
            fused.resize(static_cast<std::size_t>(
                FilterAndCountBytes(text.data(), text.size(), kind, fused.data(), dropped) - fused.data()));
            EXPECT_EQ(fused, plain) << text.size();
            EXPECT_EQ(dropped, 7 + CountDroppedLetters(text, kind)) << text.size();
        }
}

TEST(SplitSequenceFile, MarkersDecideWhereTheSequenceStarts) {
    struct Case { const char* text; const char* description; const char* body; };
    // For .. and ^^ the description ends with both marker characters and the body starts at the
    // second one. Text with no marker has an empty description and the whole text as body. In
    // GenBank text the // line is left out of the body. In FASTA text blank space before > is
    // skipped, markers inside the header line are ignored, and the body stops at the next >.
    const Case cases[] = {
        // Native header: the description is the header line without its line end.
        {"Created by Basepad, Date: 1/2/26 10:00:00, 4bp DNA Sequence..\nACGT",
         "Created by Basepad, Date: 1/2/26 10:00:00, 4bp DNA Sequence..", ".\nACGT"},
        {"DNAStar header ^^ACGT", "DNAStar header ^^", "^ACGT"},
        {"plain acgt text", "", "plain acgt text"},
        {"", "", ""},
        // A file ending in its marker has an empty sequence.
        {"header..", "header..", "."},
        // GenBank: only ORIGIN at a line start; the ORIGIN line is description.
        {"LOCUS x\n  /note=\"ORIGIN of rep\"\nORIGIN      gatc\n        1 acgt ac\n//\n",
         "LOCUS x\n  /note=\"ORIGIN of rep\"\nORIGIN      gatc", "        1 acgt ac\n"},
        {"LOCUS x\nORIGIN", "LOCUS x\nORIGIN", ""},
        // FASTA: the header line never joins the sequence.
        {">seq1 cat gene\nACGT\n", "seq1 cat gene", "ACGT\n"},
        {"\n  >a..b ^^\nAC\nGT\n>second\nTTTT\n", "a..b ^^", "AC\nGT\n"},
        {">only header", "only header", ""},
    };
    for (const Case& c : cases) {
        const SplitText split = SplitSequenceFile(c.text);
        EXPECT_EQ(split.description, c.description) << c.text;
        EXPECT_EQ(split.body, c.body) << c.text;
    }
}

TEST(SplitSequenceRecords, OneRecordPerFastaEntryOrGenBankRecord) {
    // Each > starts a record; an entry with no letters keeps its lone line end as body, and the
    // last entry keeps its text without a final line end.
    const auto fasta = SplitSequenceRecords(">a\nAC\n>b\n\n>c x\nGG\nTT");
    ASSERT_EQ(fasta.size(), 3u);
    EXPECT_EQ(fasta[0].description, "a");
    EXPECT_EQ(fasta[0].body, "AC\n");
    EXPECT_EQ(fasta[1].body, "\n");
    EXPECT_EQ(fasta[2].description, "c x");
    EXPECT_EQ(fasta[2].body, "GG\nTT");

    // GenBank records end at //, and each description ends with that record's own ORIGIN line,
    // trailing spaces included.
    const auto genbank = SplitSequenceRecords("LOCUS a\nORIGIN\n 1 ac\n//\nLOCUS b\nORIGIN  \n 1 gg\n//\n");
    ASSERT_EQ(genbank.size(), 2u);
    EXPECT_EQ(genbank[0].description, "LOCUS a\nORIGIN");
    EXPECT_EQ(genbank[0].body, " 1 ac\n");
    EXPECT_EQ(genbank[1].description, "LOCUS b\nORIGIN  ");
    EXPECT_EQ(genbank[1].body, " 1 gg\n");

    // Text with neither a FASTA nor a GenBank layout becomes a single record.
    const auto other = SplitSequenceRecords("x^^ACGT");
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0].description, "x^^");
}

// Takes an explicit length so that embedded NUL bytes survive; a plain literal would end at the
// first NUL.
std::string Bytes(const char* text, std::size_t n) { return std::string(text, n); }

// The same text-mode rules whichever way the bytes arrive: a file, a pipe, a
// stream, or bytes already in memory.
TEST(ReadTextFile, TextModeRulesForEverySource) {
    // Three MiB of a: the CR at 1 MiB - 1 and the LF at 1 MiB form a pair split across two reads,
    // and a lone CR at 2 MiB + 5 must turn into a line end.
    std::string big(3 << 20, 'a');
    big[(1 << 20) - 1] = '\r';  // a CR LF across the boundary of two reads
    big[1 << 20] = '\n';
    big[(2 << 20) + 5] = '\r';
    std::string bigRead = big;
    // Reading drops the CR of the pair, which moves the lone CR from 2 MiB + 5 to 2 MiB + 4, where
    // it reads as a line end.
    bigRead.erase((1 << 20) - 1, 1);
    bigRead[(2 << 20) + 4] = '\n';
    std::string bigCut = big;
    // Once the CR is dropped, the 0x1A at 2 MiB + 7 sits at 2 MiB + 6, so the read text is the
    // first 2 MiB + 6 bytes of bigRead.
    bigCut[(2 << 20) + 7] = 0x1A;
    std::string bigCutRead = bigRead.substr(0, (2 << 20) + 6);
    struct Case { std::string bytes, text; };
    // A lone CR becomes a line end, so CR CR LF gives two line ends. The 0x1A byte ends the text
    // and drops everything after it, though a CR just before it still becomes a line end. NUL
    // bytes are kept.
    const Case cases[] = {
        {"AC\r\nGT\r\n", "AC\nGT\n"},
        {"AC\rGT\r", "AC\nGT\n"},  // old Mac line ends stay line ends
        {"AC\r\r\nGT", "AC\n\nGT"},
        {"\r", "\n"},
        {"", ""},
        {Bytes("ACGT\x1A" "TTTT", 9), "ACGT"},
        {Bytes("AC\r\x1A\r\n", 5), "AC\n"},
        {Bytes("\x1A", 1), ""},
        {Bytes("A\0C", 3), Bytes("A\0C", 3)},
        {big, bigRead},
        {bigCut, bigCutRead},
    };
    const std::string path = ::testing::TempDir() + "/text_mode_rules.txt";
    for (const Case& c : cases) {
        // Only the first 12 bytes label a failure, so the 3 MiB cases do not flood the test
        // output.
        const std::string label = c.bytes.substr(0, 12);
        std::string inMemory = c.bytes;
        ApplyTextModeRead(inMemory);
        EXPECT_EQ(inMemory, c.text) << label;

        std::ofstream(path, std::ios::binary) << c.bytes;
        EXPECT_EQ(ReadTextFile(path), c.text) << label;
        // The default rule and RegularOnly must both read a regular file to the same text.
        EXPECT_EQ(ReadTextFile(path, FileSources::RegularOnly), c.text) << label;

        std::istringstream stream(c.bytes);
        EXPECT_EQ(ReadTextStream(stream), c.text) << label;

        const int fd = ::open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(ReadTextDescriptor(fd), c.text) << label;
        ::close(fd);
    }
    std::remove(path.c_str());
}

// A writer that never stops: reading ends at the 0x1A without waiting for
// the end of the stream.
TEST(ReadTextFile, StopsAtTheEndByteOfAnOpenPipe) {
    // The write end stays open for the whole read, so the end of the stream never arrives; the 10
    // bytes fit in the pipe's buffer, so the write returns before anything reads.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const std::string bytes = Bytes("ACGT\r\x1A" "more", 10);
    ASSERT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    // The CR just before the 0x1A still becomes a line end, and more is never returned.
    EXPECT_EQ(ReadTextDescriptor(fds[0]), "ACGT\n");
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST(ReadTextFile, RefusesWhatIsNotAFile) {
    const std::string fifo = ::testing::TempDir() + "/reader_fifo";
    // A FIFO left by an earlier run is removed first so that mkfifo does not fail.
    std::remove(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case { std::string path; FileSources sources; };
    // A missing path, a directory and / give no value; under RegularOnly a FIFO, which could
    // block, and /dev/zero, which never ends, give no value either.
    const Case cases[] = {
        {"/nonexistent/file.dna", FileSources::RegularOrStream},
        {".", FileSources::RegularOrStream},
        {"/", FileSources::RegularOnly},
        // Windows take regular files only: these could block or never end.
        {fifo, FileSources::RegularOnly},
        {"/dev/zero", FileSources::RegularOnly},
    };
    for (const Case& c : cases) EXPECT_FALSE(ReadTextFile(c.path, c.sources).has_value()) << c.path;
    const int directory = ::open(".", O_RDONLY | O_DIRECTORY);
    // Reading from a directory's descriptor fails, and that failure yields no value.
    EXPECT_FALSE(ReadTextDescriptor(directory).has_value());
    ::close(directory);
    // /dev/null ends at once, so the default rule reads it as empty text.
    EXPECT_EQ(ReadTextFile("/dev/null"), "");
    std::remove(fifo.c_str());
}

// Reading a file straight to its records (mapped when large) gives what
// reading its text and parsing it gives, for every kind of file.
TEST(ReadSequenceFile, AgreesWithReadingAndParsingTheText) {
    std::string fasta, genBank;
    // Each FASTA header carries ORIGIN and .., which must stay header text, and each body has a
    // space inside its letters and * and - to drop.
    for (int i = 0; i < 6000; ++i) fasta += ">r" + std::to_string(i) + " ORIGIN ..\nACGTNacgtn ACGT\nTTGA*-\n";
    for (int i = 0; i < 5000; ++i) genBank += "     /note=\"feature " + std::to_string(i) + "\"\n";
    // Five thousand feature lines before ORIGIN make the description large; ORIGIN is followed by
    // spaces, and a second record, LOCUS y, follows the first.
    genBank = "LOCUS x\n" + genBank + "ORIGIN      \n";
    for (int i = 0; i < 5000; ++i) genBank += "       " + std::to_string(i * 60 + 1) + " acgtacgtac ggtt\n";
    genBank += "//\nLOCUS y\nORIGIN\n        1 tttt\n//\n";
    std::string crlf = genBank;
    // Inserts a CR before every LF; stepping two past it skips both the CR and the LF just
    // handled.
    for (std::size_t at = 0; (at = crlf.find('\n', at)) != std::string::npos; at += 2) crlf.insert(at, 1, '\r');
    std::string cut = fasta;
    // A 0x1A halfway through cuts off the records after it.
    cut[cut.size() / 2] = 0x1A;
    struct Case { std::string name, bytes; };
    // plain has no FASTA or GenBank layout, only .. after 300000 bytes, and small holds two tiny
    // FASTA records.
    std::vector<Case> cases = {{"fasta", fasta}, {"genbank", genBank}, {"crlf", crlf}, {"cut", cut},
                               {"plain", std::string(300000, 'a') + "..\nACGT"}, {"small", ">a\nAC\n>b\nGT\n"}};
    for (const char* name : {"pBR322.gb", "hg38.fa", "gbvrl1_start.seq", "pBAD30.gb"}) cases.push_back({name, testdata::FixtureBytes(name)});
    const std::string path = ::testing::TempDir() + "/read_sequence_file.txt";
    for (const Case& c : cases) {
        std::ofstream(path, std::ios::binary) << c.bytes;
        for (SequenceKind kind : {SequenceKind::DNA, SequenceKind::Protein}) {
            const auto all = ReadSequenceFile(path, kind, RecordsWanted::All);
            const auto first = ReadSequenceFile(path, kind, RecordsWanted::First);
            ASSERT_TRUE(all && first) << c.name;
            // The reference result: read the whole text under the text-mode rules, then parse it.
            const auto expected = ParseSequenceRecords(*ReadTextFile(path), kind);
            ASSERT_EQ(all->size(), expected.size()) << c.name;
            for (std::size_t i = 0; i < expected.size(); ++i) {
                EXPECT_EQ((*all)[i].description, expected[i].description) << c.name << ' ' << i;
                EXPECT_EQ((*all)[i].sequence, expected[i].sequence) << c.name << ' ' << i;
            }
            // RecordsWanted::First gives exactly one record, which equals the first record of the
            // full parse.
            ASSERT_EQ(first->size(), 1u);
            EXPECT_EQ(first->front().description, expected.front().description) << c.name;
            EXPECT_EQ(first->front().sequence, expected.front().sequence) << c.name;
            const int fd = ::open(path.c_str(), O_RDONLY);
            // A descriptor opened here goes through the same reading and must agree on the first
            // sequence.
            const auto fromDescriptor = ReadSequenceDescriptor(fd, kind, RecordsWanted::First);
            ::close(fd);
            ASSERT_TRUE(fromDescriptor) << c.name;
            EXPECT_EQ(fromDescriptor->front().sequence, expected.front().sequence) << c.name;
        }
    }
    // A directory gives no value.
    EXPECT_FALSE(ReadSequenceFile(".", SequenceKind::DNA, RecordsWanted::First));
    std::remove(path.c_str());
}

// Another program changing a file between its open and its reading gives
// either the bytes or "the file changed while it was read", never a signal
// (a mapped file that shrinks kills its reader with SIGBUS).
namespace {
// The hook lambda captures nothing, so the path and the change of the current case reach it
// through these two globals.
std::string g_changedPath;
void (*g_change)(const std::string&) = nullptr;
}  // namespace

TEST(ReadSequenceFile, AFileChangedWhileItIsReadGivesAReasonNotASignal) {
    g_changedPath = ::testing::TempDir() + "/changed_while_read.fa";
    struct Case {
        const char* name;
        void (*change)(const std::string&);
        bool reads;
    };
    // Shrinking to 1000 bytes, emptying and growing by five bytes all make the read fail; only the
    // untouched file is read.
    const Case cases[] = {
        {"shrinks", [](const std::string& path) { ASSERT_EQ(::truncate(path.c_str(), 1000), 0); }, false},
        {"emptied", [](const std::string& path) { ASSERT_EQ(::truncate(path.c_str(), 0), 0); }, false},
        {"grows", [](const std::string& path) { std::ofstream(path, std::ios::app) << "ACGT\n"; }, false},
        {"unchanged", [](const std::string&) {}, true},
    };
    for (const Case& c : cases) {
        std::ofstream(g_changedPath, std::ios::binary) << ">a\n" << std::string(1 << 20, 'A') << "\n";
        g_change = c.change;
        // The hook runs after the file is opened and before it is read, so each change lands in
        // that gap.
        SetBeforeReadHook([](int) { g_change(g_changedPath); });
        const auto read = ReadSequenceFile(g_changedPath, SequenceKind::DNA, RecordsWanted::All);
        // Cleared after each read so that no later read in the process runs a change.
        SetBeforeReadHook(nullptr);
        EXPECT_EQ(read.has_value(), c.reads) << c.name;
        // The file holds >a, a line end, 1 MiB of A and a final line end, so a good read has a
        // sequence of exactly 1 MiB.
        if (read) EXPECT_EQ(read->front().sequence.size(), std::size_t{1} << 20) << c.name;
        else EXPECT_EQ(LastReadFailure(), "the file changed while it was read") << c.name;
    }
    std::remove(g_changedPath.c_str());
}

// A read that gives no value says why, in the system's words where it has them.
TEST(ReadSequenceFile, FailuresGiveTheirReason) {
    struct Case { std::string path; FileSources sources; std::string reason; };
    // A missing path and a directory give the system's error text; /dev/null fails the
    // regular-only rule; /dev/zero under the stream rule stops after 256 MB with a reason of its
    // own.
    const Case cases[] = {
        {"/no/such/file.fa", FileSources::RegularOrStream, "No such file or directory"},
        {".", FileSources::RegularOrStream, "Is a directory"},
        {"/dev/null", FileSources::RegularOnly, "not a regular file"},
        {"/dev/zero", FileSources::RegularOrStream, "the device does not end (more than 256 MB read)"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ReadSequenceFile(c.path, SequenceKind::DNA, RecordsWanted::First, c.sources)) << c.path;
        // LastReadFailure holds the reason of the read just made.
        EXPECT_EQ(LastReadFailure(), c.reason) << c.path;
    }
    // Root can read a file of mode 0, so the permission case runs only for other users.
    if (::geteuid() != 0) {
        const std::string locked = ::testing::TempDir() + "/locked.fa";
        std::ofstream(locked) << ">a\nAC\n";
        ::chmod(locked.c_str(), 0);
        EXPECT_FALSE(ReadSequenceFile(locked, SequenceKind::DNA, RecordsWanted::First));
        EXPECT_EQ(LastReadFailure(), "Permission denied");
        std::remove(locked.c_str());
    }
}

// What a file that is no sequence text holds is said, not loaded as stray
// letters: a LOCUS line makes GenBank, which without ORIGIN has no sequence.
TEST(OddContent, SaysWhatWasFound) {
    struct Case { std::string name, text, found; };
    std::string utf16;
    // Puts a NUL after each character, which is the little-endian UTF-16 form of this text.
    for (char c : std::string("LOCUS x\nORIGIN\n 1 acgt\n")) utf16 += std::string{c, '\0'};
    std::string binary;
    // Bytes from 1 to 251, never NUL, so detecting this case cannot rest on NUL bytes.
    for (int i = 0; i < 4000; ++i) binary += static_cast<char>((i * 7919) % 251 + 1);
    // A GenBank file without ORIGIN is named as such. NUL-only data, NULs followed by text, other
    // binary data and UTF-16 with or without a byte order mark each get their own finding.
    // Sequence text, a Latin-1 description and empty text give no finding.
    const Case cases[] = {
        {"features only", "LOCUS x 100 bp\nFEATURES\n     gene 1..100\n//\n",
         "a GenBank file without ORIGIN: it holds no sequence"},
        {"locus alone", "LOCUS       CACNA 11 bp DNA\n", "a GenBank file without ORIGIN: it holds no sequence"},
        {"all NUL", std::string(100000, '\0'), "only NUL bytes, no text"},
        {"NUL then text", std::string(70000, '\0') + "ACGT", "binary data, not a sequence file"},
        {"binary", binary, "binary data, not a sequence file"},
        {"UTF-16 with BOM", "\xFF\xFE" + utf16, "UTF-16 text, not a sequence file of single-byte text"},
        {"UTF-16 without BOM", utf16, "UTF-16 text, not a sequence file of single-byte text"},
        {"GenBank", "LOCUS x\nORIGIN\n        1 acgt\n//\n", ""},
        {"FASTA", ">a\r\nACGT\r\n", ""},
        {"native", "Created by Basepad, Date: d, 4bp DNA Sequence..\nACGT", ""},
        {"Latin-1 description", ">caf\xE9\nACGT\n", ""},
        {"empty", "", ""},
    };
    // value_or turns a result of nothing odd into the empty expected text.
    for (const Case& c : cases) EXPECT_EQ(OddContent(c.text).value_or(""), c.found) << c.name;
    // Split on its own, such a file gives no sequence either.
    for (const std::string text : {"LOCUS x 100 bp\nFEATURES\n     gene 1..100\n//\n", "LOCUS       CACNA 11 bp\n"}) {
        // Parsing such text directly also yields an empty sequence and a single record.
        EXPECT_EQ(ParseFirstSequenceRecord(std::string(text), SequenceKind::DNA).sequence, "") << text;
        EXPECT_EQ(SplitSequenceRecords(text).size(), 1u);
    }
}

TEST(NativeFile, HeaderAndBytesOnDisk) {
    // The DNA header gives the count followed by bp, and every header ends with .. and CR LF.
    EXPECT_EQ(FormatFileHeader(SequenceKind::DNA, "3/7/97 2:05:09 PM", "1234"),
              "Created by Basepad, Date: 3/7/97 2:05:09 PM, 1234bp DNA Sequence..\r\n");
    // A protein header with an empty count shows AA with no number in front of it.
    EXPECT_EQ(FormatFileHeader(SequenceKind::Protein, "d", ""), "Created by Basepad, Date: d, AA Protein Sequence..\r\n");
    // Line ends in the sequence are written as CR LF, and no line end is added after the last
    // letter.
    EXPECT_EQ(NativeFileBytes(SequenceKind::DNA, "d", "4", "AC\nG"),
              "Created by Basepad, Date: d, 4bp DNA Sequence..\r\nAC\r\nG");
}

TEST(NativeFile, EveryResidueSurvivesARoundTrip) {
    for (SequenceKind kind : {SequenceKind::DNA, SequenceKind::Protein}) {
        const std::string sequence = kind == SequenceKind::DNA ? "TACGTNacgtnA" : "MKTAYIAKQRXZW";
        std::string bytes = NativeFileBytes(kind, "12/12/26 21:00:00", std::to_string(sequence.size()), sequence);
        // Applies the same text-mode rules a read from disk would apply before parsing.
        ApplyTextModeRead(bytes);
        const auto records = ParseSequenceRecords(std::move(bytes), kind);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].sequence, sequence);
        // The description is the header without its final CR LF, hence the size minus two.
        EXPECT_EQ(records[0].description,
                  FormatFileHeader(kind, "12/12/26 21:00:00", std::to_string(sequence.size())).substr(
                      0, FormatFileHeader(kind, "12/12/26 21:00:00", std::to_string(sequence.size())).size() - 2));
    }
}

TEST(RealFiles, GenBankReports) {
    struct Case {
        const char* file;
        std::size_t records;
        std::size_t firstLength;
        const char* firstBases;
        const char* descriptionEnd;
    };
    // A firstLength of 0 skips the length check, and an empty firstBases matches any sequence;
    // descriptionEnd is the ORIGIN line as written, trailing spaces included.
    const Case cases[] = {
        {"pBR322.gb", 1, 4361, "ttctcatgtt", "ORIGIN"},
        {"pBAD30.gb", 1, 4923, "", "ORIGIN"},  // CR LF file
        {"addgene-plasmid-11664-sequence-180430.gbk", 1, 8596, "", "ORIGIN"},
        {"origin_line.gb", 1, 180, "", "ORIGIN      "},
        {"NC_005816.gb", 1, 9609, "tgtaacgaac", "ORIGIN      "},
        {"cor6_6.gb", 6, 513, "", "ORIGIN      "},
        {"gbvrl1_start.seq", 3, 0, "", "ORIGIN      "},
    };
    for (const Case& c : cases) {
        const auto records = ParseSequenceRecords(testdata::FixtureText(c.file), SequenceKind::DNA);
        ASSERT_EQ(records.size(), c.records) << c.file;
        const SequenceRecord& first = records.front();
        if (c.firstLength) {
            EXPECT_EQ(first.sequence.size(), c.firstLength) << c.file;
        }
        EXPECT_EQ(first.sequence.rfind(c.firstBases, 0), 0u) << c.file;
        // The first description in gbvrl1_start.seq does not start with LOCUS, so that fixture is
        // exempt.
        EXPECT_TRUE(first.description.starts_with("LOCUS") ||
                    std::string_view(c.file) == "gbvrl1_start.seq") << c.file;
        EXPECT_TRUE(first.description.ends_with(c.descriptionEnd)) << c.file;
        // FixtureText comes with its line ends already turned into LF, so no CR may remain in a
        // description.
        EXPECT_EQ(first.description.find('\r'), std::string::npos) << c.file;
        for (const SequenceRecord& record : records) {
            EXPECT_FALSE(record.sequence.empty()) << c.file;
            // Every record's sequence is already filtered, so filtering it again changes nothing.
            EXPECT_EQ(FilterSequence(record.sequence, SequenceKind::DNA), record.sequence) << c.file;
        }
    }
}

TEST(RealFiles, EachGenBankRecordStopsAtItsTerminator) {
    // The first record alone is what SplitSequenceFile gives; the sum of the
    // records is every base of the file.
    const std::string text = testdata::FixtureText("cor6_6.gb");
    const auto records = ParseSequenceRecords(std::string(text), SequenceKind::DNA);
    const SequenceRecord first = ParseFirstSequenceRecord(std::string(text), SequenceKind::DNA);
    EXPECT_EQ(first.sequence, records[0].sequence);
    EXPECT_EQ(first.description, records[0].description);
    // The second record begins at its own LOCUS line, not inside the first record.
    EXPECT_TRUE(records[1].description.starts_with("LOCUS"));
}

TEST(RealFiles, FastaHeadersStayOutOfTheSequence) {
    const auto hiv = ParseSequenceRecords(testdata::FixtureText("NC_001802lc.fna"), SequenceKind::DNA);
    ASSERT_EQ(hiv.size(), 1u);
    // The length of 9181 shows that the gi| header line adds no letters.
    EXPECT_EQ(hiv[0].sequence.size(), 9181u);
    EXPECT_TRUE(hiv[0].description.starts_with("gi|"));

    const auto human = ParseSequenceRecords(testdata::FixtureText("hg38.fa"), SequenceKind::DNA);
    ASSERT_EQ(human.size(), 2u);
    // Each of the two records stops at the next > line.
    EXPECT_EQ(human[0].sequence.size(), 55989u);
    EXPECT_EQ(human[1].sequence.size(), 5685u);
}

// Protein letters of either case are kept, in upper case (a/c/g/t are
// residues too).
TEST(RealFiles, GenBankAsProteinKeepsLowerCaseInUpperCase) {
    const auto records = ParseSequenceRecords(testdata::FixtureText("pBR322.gb"), SequenceKind::Protein);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].sequence.size(), 4361u);
    // Once upper-cased, every letter of this DNA record is one of A, C, G and T.
    EXPECT_EQ(records[0].sequence.find_first_not_of("ACGT"), std::string::npos);
}

TEST(RealFiles, CrLfFileReadsLikeItsLfForm) {
    std::string lf = testdata::FixtureBytes("pBAD30.gb");
    // The raw fixture holds CR bytes, and its text form equals those bytes with every CR removed.
    ASSERT_NE(lf.find('\r'), std::string::npos);
    std::string expected = lf;
    expected.erase(std::remove(expected.begin(), expected.end(), '\r'), expected.end());
    EXPECT_EQ(testdata::FixtureText("pBAD30.gb"), expected);
}

}  // namespace
}  // namespace basepad
