#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "analysis/Frames.h"
#include "analysis/Strand.h"
#include "analysis/Translation.h"
#include "documents/SequenceFile.h"
#include "tests/TestData.h"

namespace basepad {
namespace {

const GeneticCode& Code(int id) { return *FindGeneticCode(id); }

// transeq -frame 6 of one sequence, copied from its output by hand: frames
// -1..-3 are the reverse complements of frames 1..3's codons, short codons
// at the ends are read as if N followed.
TEST(TranslateFrame, SixFramesAsTranseqWritesThem) {
    struct Case { const char* dna; const char* frames[6]; };
    const Case cases[] = {
        {"ATGAAACCCTGAGGGTTTAAACTNTTAGCATGCC",
         {"MKP*GFKLLACX", "*NPEGLNX*HA", "ETLRV*TXSMP", "AC*XFKPSGFH", "GMLXV*TLRVSX", "HAXSLNPQGFX"}},
        {"A", {"X", "", "", "", "X", "X"}},
        {"AC", {"T", "X", "", "", "X", "V"}},
        {"ACGT", {"TX", "R", "V", "R", "TX", "V"}},
    };
    const CodonTranslator translator(Code(1), kPeerTranslation);
    const auto frames = ParseFrameChoice("six");
    ASSERT_TRUE(frames);
    for (const Case& c : cases)
        for (std::size_t i = 0; i < 6; ++i) {
            const int frame = (*frames)[i];
            EXPECT_EQ(TranslateFrame(c.dna, frame, translator), c.frames[i]) << c.dna << " " << frame;
            EXPECT_EQ(FrameResidues(static_cast<std::int64_t>(std::string_view(c.dna).size()), frame),
                      static_cast<std::int64_t>(std::string_view(c.frames[i]).size())) << c.dna << " " << frame;
        }
}

TEST(TranslateFrame, OldConventionForwardFramesAreTheOldTranslation) {
    std::mt19937 rng(5);
    const CodonTranslator translator(Code(1));
    for (int round = 0; round < 300; ++round) {
        // Without ambiguity codes: the window's translation now resolves them.
        const std::string dna = testdata::RandomDna(rng, rng() % 40, "ACGTacgt-x");
        for (int frame = 1; frame <= 3; ++frame)
            ASSERT_EQ(TranslateFrame(dna, frame, translator),
                      TranslateRegion(dna, 1, static_cast<std::int64_t>(dna.size()), frame - 1))
                << dna << " " << frame;
    }
}

// Frame -k is a forward frame of the reverse complement: the one whose
// codons are frame k's.
TEST(TranslateFrame, ReverseFramesAreForwardFramesOfTheReverseComplement) {
    std::mt19937 rng(9);
    for (const int table : {1, 11, 4}) {
        const CodonTranslator translator(Code(table), kPeerTranslation);
        for (int round = 0; round < 200; ++round) {
            // From two bases on: frame -3 of a single base is a short codon
            // of it, with nothing to match in the reverse complement.
            const std::string dna = testdata::RandomDna(rng, 2 + rng() % 30, "ACGTNacgtn");
            const std::string complement = ReverseComplement(dna);
            const auto n = static_cast<int>(dna.size());
            for (int k = 1; k <= 3; ++k)
                ASSERT_EQ(TranslateFrame(dna, -k, translator),
                          TranslateFrame(complement, (n - k + 1 + 3) % 3 + 1, translator))
                    << dna << " -" << k;
        }
    }
}

TEST(TranslateFrame, ChoicesAndInvalidFrames) {
    EXPECT_EQ(ParseFrameChoice("all"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ParseFrameChoice("-2"), (std::vector<int>{-2}));
    for (const char* bad : {"", "0", "4", "-4", "+1", "Six", "three"}) EXPECT_FALSE(ParseFrameChoice(bad)) << bad;
    const CodonTranslator translator(Code(1));
    for (const int bad : {0, 4, -4}) {
        EXPECT_EQ(TranslateFrame("ATGATG", bad, translator), "");
        EXPECT_EQ(FrameResidues(6, bad), 0);
    }
    EXPECT_EQ(TranslateFrame("", -3, translator), "");
    EXPECT_EQ(TranslateFrame("A", -3, translator), "");  // one base before frame 3's codons, no N
    EXPECT_EQ(TranslateFrame("N", -3, translator), "X");
}

// Pieces joined are the whole translation, over several pieces and threads.
TEST(VisitFrameTranslation, PiecesJoinToTheWholeTranslation) {
    std::mt19937 rng(2);
    const std::string dna = testdata::RandomDna(rng, 3'300'001, "ACGTN");
    const CodonTranslator translator(Code(11), kPeerTranslation);
    for (const int frame : {1, 3, -1, -2}) {
        const std::string whole = TranslateFrame(dna, frame, translator);
        for (const int threads : {1, 3}) {
            std::string joined;
            int pieces = 0;
            VisitFrameTranslation(dna, frame, translator, threads, [&](std::string_view piece) {
                joined += piece;
                ++pieces;
            });
            EXPECT_GT(pieces, 1);
            EXPECT_TRUE(joined == whole) << frame << " threads " << threads;
        }
    }
}

// The one-pass translation of several frames is each frame's own translation
// in turn, whether the translator leaves codons out (the old convention skips
// a codon with a gap) or gives a residue for every one; and it appends.
TEST(AppendFramesTranslation, EachFrameAsTranslateFrameGivesIt) {
    std::mt19937 rng(13);
    const CodonTranslator peer(Code(11), kPeerTranslation);
    const CodonTranslator old(Code(1));
    const std::vector<std::vector<int>> choices = {{1, 2, 3, -1, -2, -3}, {1, 2, 3}, {-2}, {3}, {-3, 1}, {}};
    for (int round = 0; round < 300; ++round) {
        const std::string dna = testdata::RandomDna(rng, rng() % 40, round % 2 ? "ACGTNacgtn" : "ACGTacgt-x");
        for (const CodonTranslator* translator : {&peer, &old})
            for (const auto& frames : choices) {
                std::string expected = "pre";
                for (const int frame : frames) expected += TranslateFrame(dna, frame, *translator) + '\n';
                std::string text = "pre";
                AppendFramesTranslation(dna, frames, *translator, '\n', text);
                ASSERT_EQ(text, expected) << dna << " " << frames.size();
            }
    }
    // Long enough for the main loop to run many times.
    const std::string dna = testdata::RandomDna(rng, 100'001, "ACGTN");
    std::string text;
    AppendFramesTranslation(dna, choices[0], peer, '|', text);
    std::string expected;
    for (const int frame : choices[0]) expected += TranslateFrame(dna, frame, peer) + '|';
    EXPECT_TRUE(text == expected);
}

TEST(TranslateCds, AsGenBankTranslatesACodingSequence) {
    struct Case { int table; const char* cds; int codonStart; const char* protein; };
    const Case cases[] = {
        {11, "GTGAAATAA", 1, "MK"},    // an alternative start reads M
        {1, "GTGAAATAA", 1, "VK"},     // GTG starts nothing in the standard code
        {11, "TTGAAATAG", 1, "MK"},    {11, "CTGAAATGA", 1, "MK"},
        {11, "AGTGAAATAA", 2, "VK"},   // begins inside a codon: no start codon
        {11, "AAGTGAAATAA", 3, "VK"},  {11, "GTGAAATAA", 7, "MK"},  // codon_start out of range counts as 1
        {11, "ATGTAAAAATAA", 1, "M*K"},  // internal stop kept, final one left out
        {4, "ATGTGATAA", 1, "MW"},     {2, "ATAAGAAGG", 1, "M*"},  // AGA, AGG end genes in table 2
        {11, "ATGGC", 1, "MA"},        {11, "ATGTA", 1, "M"},      // a short last codon only when it is sure
        {11, "ATGRAY", 1, "MX"},       {11, "atgaaataa", 1, "MK"},
        {11, "", 1, ""},               {11, "AT", 2, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TranslateCds(c.cds, Code(c.table), c.codonStart), c.protein) << c.cds;
    EXPECT_EQ(TranslateCds("ATGTAAAAATAA", Code(11), 1, 'Z'), "MZK");  // a caller may still ask for another letter
}

// EMBOSS transeq -frame 6 -table 11 on lambda and on 60 kb of E. coli
// (scripts/peer_frames.py wrote the fixture).
TEST(TranslateFrame, SameProteinsAsTranseq) {
    std::ifstream in(std::string(BASEPAD_FIXTURES) + "/peer_frames.tsv");
    ASSERT_TRUE(in);
    std::map<std::string, std::string> sequences;
    std::string line;
    int compared = 0;
    while (std::getline(in, line)) {
        if (line.rfind("transeq\t", 0) != 0) continue;
        std::istringstream fields(line);
        std::string kind, file, protein;
        int table = 0, frame = 0;
        fields >> kind >> file >> table >> frame >> protein;
        if (!sequences.count(file)) {
            auto records = ReadSequenceFile(std::string(BASEPAD_FIXTURES) + "/" + file, SequenceKind::DNA,
                                            RecordsWanted::FirstSequence);
            ASSERT_TRUE(records && !records->empty()) << file;
            sequences[file] = records->front().sequence;
        }
        const CodonTranslator translator(Code(table), kPeerTranslation);
        EXPECT_TRUE(TranslateFrame(sequences[file], frame, translator) == protein) << file << " frame " << frame;
        ++compared;
    }
    EXPECT_EQ(compared, 12);
}

}  // namespace
}  // namespace basepad
