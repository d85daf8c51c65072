/*
 * Checks translation of DNA to protein letters. Codons are translated one at a time under the
 * standard code in any letter case, with stops written as Z, N giving X, and ambiguity codes
 * giving a residue only when all their readings agree. Regions are translated by 1-based start,
 * length and frame offset, and a random test checks TranslateRegion against a codon-by-codon
 * rebuild. The tests also pin the exact text of the one-frame and three-frame description titles.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <sstream>
#include <string>

#include "analysis/Translation.h"

namespace basepad {
namespace {

// Turns the optional result into a string. No result becomes "", so a test case can expect "" for
// "no letter" and "X" for an unknown residue.
std::string Letter(std::string_view codon) {
    const auto letter = TranslateCodon(codon);
    return letter ? std::string(1, *letter) : std::string();
}

TEST(TranslateCodon, StandardCodeWithStopsAsZInAnyCase) {
    const char* rows[] = {
        "F TTT TTC", "L TTA TTG CTT CTC CTA CTG", "I ATT ATC ATA", "M ATG", "V GTT GTC GTA GTG",
        "S TCT TCC TCA TCG AGT AGC", "P CCT CCC CCA CCG", "T ACT ACC ACA ACG", "A GCT GCC GCA GCG",
        "Y TAT TAC", "Z TAA TAG TGA", "H CAT CAC", "Q CAA CAG", "N AAT AAC", "K AAA AAG", "D GAT GAC",
        "E GAA GAG", "C TGT TGC", "W TGG", "R CGT CGC CGA CGG AGA AGG", "G GGT GGC GGA GGG",
    };
    // The total must come to 64, so each codon of the table appears exactly once across the rows.
    int codons = 0;
    for (const char* row : rows) {
        std::istringstream in(row);
        std::string letter, codon;
        in >> letter;
        while (in >> codon) {
            ++codons;
            std::string lower = codon, mixed = codon;
            for (char& c : lower) c = static_cast<char>(std::tolower(c));
            // Only the middle base is lowered, which gives a mixed-case form alongside the
            // all-upper and all-lower forms.
            mixed[1] = static_cast<char>(std::tolower(mixed[1]));
            EXPECT_EQ(Letter(codon), letter) << codon;
            EXPECT_EQ(Letter(lower), letter) << lower;
            EXPECT_EQ(Letter(mixed), letter) << mixed;
        }
    }
    EXPECT_EQ(codons, 64);
}

TEST(TranslateCodon, NGivesXShortOrForeignCodonsGiveNothing) {
    struct Case { const char* codon; const char* letter; };
    // A codon with N gives X even when it is short or has foreign bytes after the N. Without N, a
    // codon shorter than three bases, one with U or a space, or one longer than three bases gives
    // no letter at all.
    const Case cases[] = {
        {"N", "X"}, {"n", "X"}, {"GN", "X"}, {"NNN", "X"}, {"ANn", "X"}, {"N-?", "X"},
        // An ambiguity code gives the residue all its readings share.
        {"ACN", "T"}, {"gcn", "A"}, {"TAR", "Z"}, {"MGR", "R"}, {"YTR", "L"}, {"ATH", "I"},
        {"RAY", "X"}, {"ATN", "X"}, {"TRG", "X"}, {"RT", "X"}, {"y", "X"},
        {"", ""}, {"A", ""}, {"GC", ""}, {"AUG", ""}, {"AT ", ""}, {"ATGA", ""}, {"ACGN", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Letter(c.codon), c.letter) << c.codon;
}

TEST(TranslateRegion, FramesAndRegionsReadFromTheWholeText) {
    // start is 1-based, length counts bases of the selection, and offset (0 to 2) moves the first
    // codon right within the selection.
    struct Case { const char* sequence; std::int64_t start, length; int offset; const char* protein; };
    const Case cases[] = {
        {"ATGGCCTAA", 1, 9, 0, "MAZ"}, {"atggcctaa", 1, 9, 0, "MAZ"},
        {"ATGGCCTAA", 1, 9, 1, "WP"},  {"ATGGCCTAA", 1, 9, 2, "GL"},
        {"ATGNCC", 1, 6, 0, "MX"},     {"ATGGN", 1, 5, 0, "MX"},
        {"ATGGC", 1, 5, 0, "M"},       {"N", 1, 1, 0, "X"},
        {"ATGGCCTAA", 4, 3, 0, "A"},   {"ATGGCCTAA", 4, 3, 1, "P"},  // bases after the selection
        {"ATGGCCTAA", 4, 3, 2, "L"},   {"ATGGCCTAA", 1, 4, 0, "MA"},
        {"", 1, 0, 0, ""},             {"", 1, 0, 2, ""},
        {"AT", 1, 2, 0, ""},           {"ATGGCC", 1, -3, 0, ""},
        // Lengths and starts far beyond the text are clipped to it first.
        {"ATGGCC", 1, std::int64_t{1} << 36, 0, "MA"},
        {"ATGGCC", 4, INT64_MAX, 0, "A"},
        {"ATGGCC", INT64_MAX, INT64_MAX, 2, ""},
        {"ATGGCC", INT64_MIN, 3, 0, "M"},
        {"ATGGCC", -5, 12, 0, "MMMA"},  // positions below 1 count as 1
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TranslateRegion(c.sequence, c.start, c.length, c.offset), c.protein)
            << c.sequence << " " << c.start << "+" << c.length << " f" << c.offset;
        // Appending keeps what the buffer held.
        std::string appended = "Q";
        AppendTranslation(c.sequence, c.start, c.length, c.offset, appended);
        EXPECT_EQ(appended, std::string("Q") + c.protein) << c.sequence;
    }
}

TEST(TranslateRegion, AgreesWithCodonByCodonTranslation) {
    std::mt19937 rng(11);
    const std::string letters = "ACGTacgtNn-x";
    for (int round = 0; round < 500; ++round) {
        std::string sequence(rng() % 40, ' ');
        for (char& c : sequence) c = letters[rng() % letters.size()];
        const auto size = static_cast<std::int64_t>(sequence.size());
        // start runs from 1 to size+1, so it can point one past the last base.
        const std::int64_t start = 1 + static_cast<std::int64_t>(rng() % (sequence.size() + 1));
        // length runs from 0 to size+2, so it can reach past the end of the text.
        const std::int64_t length = static_cast<std::int64_t>(rng() % (size + 3));
        const int offset = static_cast<int>(rng() % 3);
        std::string expected;
        // A region of length L reads codons while 3k < L. For example, L=4 gives k=0 and k=1,
        // matching the case where bases 1 to 4 give "MA".
        for (std::int64_t k = 0; 3 * k < length; ++k) {
            // This is the 0-based index of codon k. For example, start 4 with offset 1 gives index
            // 4, so the codon can use bases after the selection. A codon that starts inside the
            // text but runs past its end is cut short by substr and then translated by Letter, so
            // "GN" gives X and "AT" gives nothing.
            const std::int64_t from = start + offset + 3 * k - 1;
            if (from < size) expected += Letter(std::string_view(sequence).substr(static_cast<std::size_t>(from), 3));
        }
        ASSERT_EQ(TranslateRegion(sequence, start, length, offset), expected)
            << sequence << " " << start << "+" << length << " f" << offset;
    }
}

TEST(TranslationDescriptions, OneAndThreeFrameForms) {
    // The expected strings are pinned exactly, including each space and the lack of one, so any
    // change to the title text shows up here.
    EXPECT_EQ(OneFrameDescription("gene.dna", false, "", ""), "Translation of gene.dna ");
    EXPECT_EQ(OneFrameDescription("gene.dna", true, "10", "99"), "Translation of gene.dna 10->99 ");
    EXPECT_EQ(ThreeFrameDescription("gene.dna", false, "", "", 1), "Translation ofgene.dna Frame1");
    EXPECT_EQ(ThreeFrameDescription("gene.dna", true, "10", "99", 2), "Translation ofgene.dna 10->99Frame2");
    EXPECT_EQ(OneFrameDescription("Untitled", false, "", ""), "Translation of Untitled ");
}

}  // namespace
}  // namespace basepad
