/*
 * Checks the genetic code tables and the codon translator built on them. The first test reads the
 * fixture rows that begin with "code" and compares each table's amino acids, starts and ambiguous
 * stops. It then checks that ids outside the tables give no table, and that the message for a
 * missing id lists the ranges. The other tests compare CodonTranslator with the older
 * TranslateCodon over every short codon, and check ambiguity resolution and start codons on both
 * strands under kPeerTranslation.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "analysis/GeneticCode.h"
#include "analysis/Translation.h"

namespace basepad {
namespace {

// The tables as Biopython holds them (scripts/peer_frames.py wrote the
// fixture; EMBOSS's data agrees apart from its older starts of tables 3 and 13).
TEST(GeneticCodes, EveryTableAsThePeersHaveIt) {
    std::ifstream in(std::string(BASEPAD_FIXTURES) + "/peer_frames.tsv");
    ASSERT_TRUE(in) << "peer_frames.tsv";
    std::set<int> seen;
    std::string line;
    while (std::getline(in, line)) {
        // rfind at position 0 is a prefix test, so only rows starting with "code" and a tab are
        // read and the fixture's other row kinds are skipped.
        if (line.rfind("code\t", 0) != 0) continue;
        std::istringstream fields(line);
        std::string kind, aminoAcids, starts, ambiguous, word;
        int id = 0;
        // Every field after the starts column is joined back with single spaces, so several
        // ambiguous stops compare as one string and a row with none compares as empty.
        fields >> kind >> id >> aminoAcids >> starts;
        while (fields >> word) ambiguous += (ambiguous.empty() ? "" : " ") + word;
        const GeneticCode* code = FindGeneticCode(id);
        ASSERT_NE(code, nullptr) << id;
        EXPECT_EQ(code->id, id);
        EXPECT_EQ(code->aminoAcids, aminoAcids) << id;
        EXPECT_EQ(code->starts, starts) << id;
        EXPECT_EQ(code->ambiguousStops, ambiguous) << id;
        EXPECT_FALSE(code->name.empty());
        seen.insert(id);
    }
    // Each seen id was found above and duplicates collapse in the set, so equal counts mean the
    // fixture holds as many distinct tables as GeneticCodes() lists.
    EXPECT_EQ(seen.size(), GeneticCodes().size());
    for (const int missing : {-1, 0, 7, 8, 17, 20, 34, 1000}) EXPECT_EQ(FindGeneticCode(missing), nullptr) << missing;
    EXPECT_EQ(UnknownGeneticCodeMessage(7), "No genetic code 7; the tables are 1-6, 9-16, 21-33");
}

// The old convention with the standard code is the old codon function, on
// every codon of up to three characters over letters that matter to it; a
// codon holding an ambiguity code is resolved (X when short).
TEST(CodonTranslator, OldConventionIsTheStandardCodonFunction) {
    const CodonTranslator translator(*FindGeneticCode(1));
    const CodonTranslator resolver(*FindGeneticCode(1), TranslateOptions{'Z', Ambiguity::Resolve});
    // Fourteen letters give 14 one-letter, 196 two-letter and 2,744 three-letter codons, covering
    // lower case, U, R, a gap and a stray x.
    const std::string letters = "ACGTNacgtnUR-x";
    std::string codon;
    const auto check = [&] {
        // Only N, n and R send a codon to the resolver; a codon with '-', x or U goes to the plain
        // translator and must still equal TranslateCodon.
        if (codon.find_first_of("NnR") == std::string::npos)
            EXPECT_EQ(translator.Codon(codon), TranslateCodon(codon)) << codon;
        else
            EXPECT_EQ(codon.size() == 3 ? resolver.Codon(codon) : std::optional<char>('X'), TranslateCodon(codon))
                << codon;
    };
    for (const char a : letters) {
        codon = std::string(1, a);
        check();
        for (const char b : letters) {
            codon = std::string{a, b};
            check();
            for (const char c : letters) {
                codon = std::string{a, b, c};
                check();
            }
        }
    }
}

// Forward is Codon on the bases as written, and reverse is ReverseCodon on their reverse
// complement: TAR reads TAA or TAG forward (*), but YTA backward, where CTA and TTA are both L.
TEST(CodonTranslator, AmbiguityCodesGiveTheAminoAcidAllReadingsShare) {
    struct Case { int table; const char* codon; char forward; char reverse; };
    const Case cases[] = {
        {1, "CTN", 'L', 'X'},   {1, "ctn", 'L', 'X'},  {1, "TAR", '*', 'L'}, {1, "TRA", '*', 'X'},
        {1, "YTG", 'L', 'Q'},   {1, "MGR", 'R', 'X'},  {1, "GCN", 'A', 'X'}, {1, "NNN", 'X', 'X'},
        {1, "RAY", 'X', 'X'},   {1, "AUG", 'M', 'H'},  {1, "AT-", 'X', 'X'}, {1, "CAT", 'H', 'M'},
        {1, "NGC", 'X', 'A'},   {1, "YTA", 'L', '*'},  {1, "TGA", '*', 'S'}, {4, "TGA", 'W', 'S'},
        {27, "TGA", 'W', 'S'},  {2, "AGA", '*', 'S'},  {11, "C", 'X', 'X'},  {11, "CC", 'P', 'G'},
    };
    for (const Case& c : cases) {
        const CodonTranslator translator(*FindGeneticCode(c.table), kPeerTranslation);
        EXPECT_EQ(translator.Codon(c.codon), c.forward) << c.table << " " << c.codon;
        EXPECT_EQ(translator.ReverseCodon(c.codon), c.reverse) << c.table << " " << c.codon;
    }
    // The stop letter is the caller's.
    const CodonTranslator zed(*FindGeneticCode(1), TranslateOptions{'Z', Ambiguity::Resolve});
    EXPECT_EQ(zed.Codon("TAR"), 'Z');
}

// IsReverseStart reads the reverse complement, so CAT counts as ATG. Codons holding an ambiguity
// letter, such as ATN and RTG, are never starts here.
TEST(CodonTranslator, StartsAreConcreteStartCodonsOfTheCode) {
    struct Case { int table; const char* bases; bool start; bool reverseStart; };
    const Case cases[] = {
        {1, "ATG", true, false},  {1, "atg", true, false},  {1, "CAT", false, true}, {1, "GTG", false, false},
        {11, "GTG", true, false}, {11, "CAC", false, true}, {11, "ATN", false, false}, {11, "RTG", false, false},
        {2, "ATA", true, false},  {6, "TTG", false, false},
    };
    for (const Case& c : cases) {
        const CodonTranslator translator(*FindGeneticCode(c.table), kPeerTranslation);
        EXPECT_EQ(translator.IsStart(c.bases), c.start) << c.table << " " << c.bases;
        EXPECT_EQ(translator.IsReverseStart(c.bases), c.reverseStart) << c.table << " " << c.bases;
    }
}

}  // namespace
}  // namespace basepad
