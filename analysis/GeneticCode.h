// The NCBI genetic codes (translation tables) and a codon translator built
// from one of them that reads IUPAC ambiguity codes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace basepad {

// One translation table as NCBI numbers and names it. Codons are indexed
// 16 * first + 4 * second + third with the bases in the order T C A G, the
// order of NCBI's own listing.
struct GeneticCode {
    int id = 0;
    std::string_view name;
    std::string_view aminoAcids;  // 64 letters, '*' for a stop codon
    std::string_view starts;      // 64 letters, 'M' where the codon may start a protein, '-' elsewhere
    // Codons written as an amino acid in `aminoAcids` that also end genes in
    // this code (tables 27, 28 and 31), blank-separated. Translation reads
    // them as the amino acid; the ORF finder counts them as stops.
    std::string_view ambiguousStops;
};

// Every table, by number: 1-6, 9-16, 21-33.
[[nodiscard]] std::span<const GeneticCode> GeneticCodes();

// The table with this number, or nullptr when there is none (0, 7, 8, 17-20,
// 34 and beyond, negative numbers).
[[nodiscard]] const GeneticCode* FindGeneticCode(int id);

// The message for a table number that does not exist: "No genetic code N;
// the tables are 1-6, 9-16, 21-33".
[[nodiscard]] std::string UnknownGeneticCodeMessage(int id);

// How a codon holding letters other than A C G T is read.
enum class Ambiguity {
    // The old convention of the one- and three-frame commands: a codon holding
    // N (or n) is X, a codon holding any other letter gives nothing (the
    // residue is left out), a short codon at the end gives X when it holds N
    // and nothing otherwise.
    NIsX,
    // IUPAC codes (A C G T U R Y S W K M B D H V N, either case) stand for
    // the bases they allow; the codon gives the amino acid (or stop) that all
    // its readings share, X when they differ. Any other letter makes the
    // codon X. A short codon at the end reads as if N followed (CC gives P,
    // C gives X), as EMBOSS transeq does.
    Resolve,
};

struct TranslateOptions {
    char stop = 'Z';  // what a stop codon is written as; '*' as transeq and GenBank write it
    Ambiguity ambiguity = Ambiguity::NIsX;
};

// The options that reproduce EMBOSS transeq's letters.
inline constexpr TranslateOptions kPeerTranslation{'*', Ambiguity::Resolve};

// A genetic code compiled into lookup tables (one entry per triple of base
// sets, for both strands); build it once per command, not per codon (it takes
// a fraction of a millisecond) and pass it by reference. Letters are compared
// without regard to case.
class CodonTranslator {
public:
    explicit CodonTranslator(const GeneticCode& code, TranslateOptions options = {});

    const GeneticCode& Code() const { return *code_; }
    const TranslateOptions& Options() const { return options_; }

    // The residue of a codon of 1 to 3 characters read on the forward strand
    // (a codon of 1 or 2 is a short one at the end of the text), or nothing.
    [[nodiscard]] std::optional<char> Codon(std::string_view codon) const;
    // The same for the reverse complement of 1 to 3 forward-strand bases.
    [[nodiscard]] std::optional<char> ReverseCodon(std::string_view forwardBases) const;

    // The residue of the three bytes at p read on the forward strand, 0 for
    // nothing; and of their reverse complement.
    char Forward(const char* p) const { return forward_[Key(p)]; }
    char Reverse(const char* p) const { return reverse_[Key(p)]; }
    // The same from a codon's Key.
    char ForwardKey(unsigned key) const { return forward_[key]; }
    char ReverseKey(unsigned key) const { return reverse_[key]; }

    // Whether the bytes at p, read forward / as their reverse complement,
    // are a start codon of the code ('M' in its starts), without ambiguity.
    bool IsStart(const char* p) const;
    bool IsReverseStart(const char* p) const;

    // 4-bit base set of one byte (A 1, C 2, G 4, T/U 8), 0 for letters the
    // ambiguity rule does not read.
    std::uint8_t Mask(char c) const { return masks_[static_cast<unsigned char>(c)]; }
    unsigned Key(const char* p) const {
        return (unsigned{masks_[static_cast<unsigned char>(p[0])]} << 8) |
               (unsigned{masks_[static_cast<unsigned char>(p[1])]} << 4) |
               masks_[static_cast<unsigned char>(p[2])];
    }

private:
    char Resolve(unsigned m0, unsigned m1, unsigned m2) const;
    std::optional<char> FromMasks(const unsigned* masks, std::size_t count) const;

    const GeneticCode* code_;
    TranslateOptions options_;
    std::array<std::uint8_t, 256> masks_{};
    std::array<char, 4096> forward_{};
    std::array<char, 4096> reverse_{};
    std::array<bool, 64> starts_{};  // by 16 * first + 4 * second + third, bases A C G T
};

// Position in NCBI's T C A G listing of the codon with index 0..63 in A C G T
// order (16 * first + 4 * second + third).
[[nodiscard]] int NcbiCodonIndex(int acgtIndex);

// The complement of a 4-bit base set (A<->T, C<->G).
[[nodiscard]] constexpr unsigned ComplementBaseSet(unsigned m) {
    return ((m & 1) << 3) | ((m & 2) << 1) | ((m & 4) >> 1) | ((m & 8) >> 3);
}

// Index 0..63 of a concrete codon in A C G T order from three 4-bit masks, or
// -1 when any of them is not exactly one base.
[[nodiscard]] int ConcreteCodonIndex(unsigned m0, unsigned m1, unsigned m2);

}  // namespace basepad
