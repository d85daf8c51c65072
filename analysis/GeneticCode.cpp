/*
 * Holds the NCBI translation tables and compiles one of them into a CodonTranslator. The
 * constructor maps each letter to a 4-bit base set. It then fills two 4096-entry tables, one per
 * strand, indexed by three masks packed as m0 << 8 | m1 << 4 | m2, so reading a codon is a single
 * lookup. Resolve decides each entry by going through every concrete codon the three sets allow. A
 * table's strings list codons in T C A G order while masks number bases in A C G T order, so every
 * lookup into those strings goes through NcbiCodonIndex.
 */
#include "analysis/GeneticCode.h"

#include <algorithm>

namespace basepad {

namespace {

// NCBI's translation tables, written out from its listing (bases T C A G).
constexpr GeneticCode kCodes[] = {
    {1, "Standard",
     "FFLLSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "---M---------------M---------------M----------------------------", ""},
    {2, "Vertebrate Mitochondrial",
     "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIMMTTTTNNKKSS**VVVVAAAADDEEGGGG",
     "--------------------------------MMMM---------------M------------", ""},
    {3, "Yeast Mitochondrial",
     "FFLLSSSSYY**CCWWTTTTPPPPHHQQRRRRIIMMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "----------------------------------MM---------------M------------", ""},
    {4, "Mold Mitochondrial; Protozoan Mitochondrial; Coelenterate Mitochondrial; Mycoplasma; Spiroplasma",
     "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "--MM---------------M------------MMMM---------------M------------", ""},
    {5, "Invertebrate Mitochondrial",
     "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIMMTTTTNNKKSSSSVVVVAAAADDEEGGGG",
     "---M----------------------------MMMM---------------M------------", ""},
    {6, "Ciliate Nuclear; Dasycladacean Nuclear; Hexamita Nuclear",
     "FFLLSSSSYYQQCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "-----------------------------------M----------------------------", ""},
    {9, "Echinoderm Mitochondrial; Flatworm Mitochondrial",
     "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNNKSSSSVVVVAAAADDEEGGGG",
     "-----------------------------------M---------------M------------", ""},
    {10, "Euplotid Nuclear",
     "FFLLSSSSYY**CCCWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "-----------------------------------M----------------------------", ""},
    {11, "Bacterial, Archaeal and Plant Plastid",
     "FFLLSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "---M---------------M------------MMMM---------------M------------", ""},
    {12, "Alternative Yeast Nuclear",
     "FFLLSSSSYY**CC*WLLLSPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "-------------------M---------------M----------------------------", ""},
    {13, "Ascidian Mitochondrial",
     "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIMMTTTTNNKKSSGGVVVVAAAADDEEGGGG",
     "---M------------------------------MM---------------M------------", ""},
    {14, "Alternative Flatworm Mitochondrial",
     "FFLLSSSSYYY*CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNNKSSSSVVVVAAAADDEEGGGG",
     "-----------------------------------M----------------------------", ""},
    {15, "Blepharisma Macronuclear",
     "FFLLSSSSYY*QCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "-----------------------------------M----------------------------", ""},
    {16, "Chlorophycean Mitochondrial",
     "FFLLSSSSYY*LCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "-----------------------------------M----------------------------", ""},
    {21, "Trematode Mitochondrial",
     "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIMMTTTTNNNKSSSSVVVVAAAADDEEGGGG",
     "-----------------------------------M---------------M------------", ""},
    {22, "Scenedesmus obliquus Mitochondrial",
     "FFLLSS*SYY*LCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "-----------------------------------M----------------------------", ""},
    {23, "Thraustochytrium Mitochondrial",
     "FF*LSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "--------------------------------M--M---------------M------------", ""},
    {24, "Rhabdopleuridae Mitochondrial",
     "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSSKVVVVAAAADDEEGGGG",
     "---M---------------M---------------M---------------M------------", ""},
    {25, "Candidate Division SR1 and Gracilibacteria",
     "FFLLSSSSYY**CCGWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "---M-------------------------------M---------------M------------", ""},
    {26, "Pachysolen tannophilus Nuclear",
     "FFLLSSSSYY**CC*WLLLAPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "-------------------M---------------M----------------------------", ""},
    {27, "Karyorelict Nuclear",
     "FFLLSSSSYYQQCCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "-----------------------------------M----------------------------", "TGA"},
    {28, "Condylostoma Nuclear",
     "FFLLSSSSYYQQCCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "-----------------------------------M----------------------------", "TAA TAG TGA"},
    {29, "Mesodinium Nuclear",
     "FFLLSSSSYYYYCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "-----------------------------------M----------------------------", ""},
    {30, "Peritrich Nuclear",
     "FFLLSSSSYYEECC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "-----------------------------------M----------------------------", ""},
    {31, "Blastocrithidia Nuclear",
     "FFLLSSSSYYEECCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "-----------------------------------M----------------------------", "TAA TAG"},
    {32, "Balanophoraceae Plastid",
     "FFLLSSSSYY*WCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
     "---M---------------M------------MMMM---------------M------------", ""},
    {33, "Cephalodiscidae Mitochondrial",
     "FFLLSSSSYYY*CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSSKVVVVAAAADDEEGGGG",
     "---M---------------M---------------M---------------M------------", ""},
};

// Position of each base (A C G T) in NCBI's T C A G order.
constexpr int kNcbiOrder[4] = {2, 1, 3, 0};


// A single-base mask gives its number in A C G T order (A 0, C 1, G 2, T 3). A mask of several
// bases, or of none, gives -1.
int BaseOfMask(unsigned mask) {
    switch (mask) {
        case 1: return 0;
        case 2: return 1;
        case 4: return 2;
        case 8: return 3;
        default: return -1;
    }
}

unsigned ComplementMask(unsigned m) { return ComplementBaseSet(m); }

int NcbiIndex(int acgtIndex) { return NcbiCodonIndex(acgtIndex); }

}  // namespace

int NcbiCodonIndex(int acgtIndex) {
    // Each base is converted separately and the index is rebuilt. Example: A C G is 16*0 + 4*1 + 2
    // = 6 in A C G T order; kNcbiOrder maps A, C, G to 2, 1, 3, giving 16*2 + 4*1 + 3 = 39 in the
    // T C A G listing.
    return 16 * kNcbiOrder[acgtIndex / 16] + 4 * kNcbiOrder[acgtIndex / 4 % 4] + kNcbiOrder[acgtIndex % 4];
}

std::span<const GeneticCode> GeneticCodes() { return kCodes; }

const GeneticCode* FindGeneticCode(int id) {
    // A linear search in table order; an id that no entry has gives nullptr, which callers turn
    // into UnknownGeneticCodeMessage.
    for (const GeneticCode& code : kCodes)
        if (code.id == id) return &code;
    return nullptr;
}

std::string UnknownGeneticCodeMessage(int id) {
    // The listed ranges are fixed text, not built from kCodes.
    return "No genetic code " + std::to_string(id) + "; the tables are 1-6, 9-16, 21-33";
}

int ConcreteCodonIndex(unsigned m0, unsigned m1, unsigned m2) {
    const int a = BaseOfMask(m0), b = BaseOfMask(m1), c = BaseOfMask(m2);
    // Any codon with an ambiguous base, or with a letter the translator does not read (mask 0),
    // has no concrete index.
    if (a < 0 || b < 0 || c < 0) return -1;
    return 16 * a + 4 * b + c;
}

CodonTranslator::CodonTranslator(const GeneticCode& code, TranslateOptions options)
    : code_(&code), options_(options) {
    // Both cases of each letter get the same mask. Every other byte keeps the 0 from masks_'s
    // initializer and so reads as no base.
    const auto set = [this](char upper, std::uint8_t mask) {
        masks_[static_cast<unsigned char>(upper)] = mask;
        masks_[static_cast<unsigned char>(upper - 'A' + 'a')] = mask;
    };
    set('A', 1);
    set('C', 2);
    set('G', 4);
    set('T', 8);
    set('N', 15);
    // Under NIsX only A C G T and N are read. U and the other IUPAC codes stay 0, and Resolve then
    // leaves such a codon out.
    if (options_.ambiguity == Ambiguity::Resolve) {
        set('U', 8);
        set('R', 1 | 4);
        set('Y', 2 | 8);
        set('S', 2 | 4);
        set('W', 1 | 8);
        set('K', 4 | 8);
        set('M', 1 | 2);
        set('B', 2 | 4 | 8);
        set('D', 1 | 4 | 8);
        set('H', 1 | 2 | 8);
        set('V', 1 | 2 | 4);
    }
    // Every triple of 4-bit values is filled, including 0 and sets no letter maps to. Any Key is
    // therefore an index below 4096, since each mask is under 16.
    for (unsigned m0 = 0; m0 < 16; ++m0)
        for (unsigned m1 = 0; m1 < 16; ++m1)
            for (unsigned m2 = 0; m2 < 16; ++m2) {
                forward_[(m0 << 8) | (m1 << 4) | m2] = Resolve(m0, m1, m2);
                // The reverse entry reads the reverse complement: the complemented third forward
                // base becomes the first codon base. Example: forward A T G (masks 1, 8, 4)
                // resolves C A T.
                reverse_[(m0 << 8) | (m1 << 4) | m2] =
                    Resolve(ComplementMask(m2), ComplementMask(m1), ComplementMask(m0));
            }
    // starts_ is kept in A C G T order, the same order as ConcreteCodonIndex, so IsStart and
    // IsReverseStart need no conversion.
    for (int i = 0; i < 64; ++i) starts_[static_cast<std::size_t>(i)] = code.starts[static_cast<std::size_t>(NcbiIndex(i))] == 'M';
}

char CodonTranslator::Resolve(unsigned m0, unsigned m1, unsigned m2) const {
    const bool resolve = options_.ambiguity == Ambiguity::Resolve;
    if (!resolve) {
        // Under NIsX any N makes the codon X before anything else is checked. Any other base that
        // is not exactly one of A C G T gives 0, a residue left out.
        if (m0 == 15 || m1 == 15 || m2 == 15) return 'X';
        const int index = ConcreteCodonIndex(m0, m1, m2);
        if (index < 0) return 0;
    }
    // Under Resolve, a letter outside the IUPAC set (mask 0) makes the codon X.
    if (m0 == 0 || m1 == 0 || m2 == 0) return 'X';
    char letter = 0;
    // Goes through every concrete codon the three sets allow and keeps the first amino acid found;
    // any disagreement gives X at once. Example: G C N (masks 4, 2, 15) checks the four codons
    // GCA, GCC, GCG and GCT.
    for (int a = 0; a < 4; ++a) {
        if (!(m0 >> a & 1)) continue;
        for (int b = 0; b < 4; ++b) {
            if (!(m1 >> b & 1)) continue;
            for (int c = 0; c < 4; ++c) {
                if (!(m2 >> c & 1)) continue;
                const char amino = code_->aminoAcids[static_cast<std::size_t>(NcbiIndex(16 * a + 4 * b + c))];
                if (letter == 0) letter = amino;
                else if (letter != amino) return 'X';
            }
        }
    }
    // A table stop becomes the options' stop letter. A set mixing a stop with an amino acid has
    // already returned X.
    return letter == '*' ? options_.stop : letter;
}

std::optional<char> CodonTranslator::FromMasks(const unsigned* masks, std::size_t count) const {
    // Missing bases are padded with 15 (N). Under Resolve a short codon therefore reads as if N
    // followed: C C is looked up as masks 2, 2, 15.
    unsigned m[3] = {15, 15, 15};
    std::copy_n(masks, count, m);
    // NIsX keeps its own short-codon rule: X when one of the given bases is N, otherwise no
    // residue.
    if (count < 3 && options_.ambiguity == Ambiguity::NIsX) {
        for (std::size_t i = 0; i < count; ++i)
            if (m[i] == 15) return 'X';
        return std::nullopt;
    }
    const char letter = forward_[(m[0] << 8) | (m[1] << 4) | m[2]];
    // A 0 entry is a codon the NIsX rule leaves out; it comes back as nothing rather than a
    // letter.
    if (letter == 0) return std::nullopt;
    return letter;
}

std::optional<char> CodonTranslator::Codon(std::string_view codon) const {
    // Only 1 to 3 characters make a codon; an empty or longer view gives nothing.
    if (codon.empty() || codon.size() > 3) return std::nullopt;
    unsigned m[3];
    for (std::size_t i = 0; i < codon.size(); ++i) m[i] = Mask(codon[i]);
    return FromMasks(m, codon.size());
}

std::optional<char> CodonTranslator::ReverseCodon(std::string_view forwardBases) const {
    const std::size_t n = forwardBases.size();
    if (n == 0 || n > 3) return std::nullopt;
    unsigned m[3];
    // Reverses and complements the forward bases, so the last forward base becomes the first codon
    // base. Example: forward "AG" becomes C T, which FromMasks pads with N.
    for (std::size_t i = 0; i < n; ++i) m[i] = ComplementMask(Mask(forwardBases[n - 1 - i]));
    return FromMasks(m, n);
}

bool CodonTranslator::IsStart(const char* p) const {
    // Only three single-base letters can be a start. An ambiguous codon never counts, even when
    // all its readings are starts.
    const int index = ConcreteCodonIndex(Mask(p[0]), Mask(p[1]), Mask(p[2]));
    return index >= 0 && starts_[static_cast<std::size_t>(index)];
}

bool CodonTranslator::IsReverseStart(const char* p) const {
    // Reads the three bytes as their reverse complement, p[2] complemented first, to match the
    // reverse frames.
    const int index = ConcreteCodonIndex(ComplementMask(Mask(p[2])), ComplementMask(Mask(p[1])),
                                         ComplementMask(Mask(p[0])));
    return index >= 0 && starts_[static_cast<std::size_t>(index)];
}

}  // namespace basepad
