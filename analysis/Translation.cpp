#include "analysis/Translation.h"

#include <algorithm>
#include <array>

#include "analysis/GeneticCode.h"

namespace basepad {

namespace {

// Letter classes: A C G T (either case) 0..3, the IUPAC ambiguity codes
// (N among them) 4, anything else 5.
constexpr std::array<std::uint8_t, 256> kClass = [] {
    std::array<std::uint8_t, 256> table{};
    table.fill(5);
    const char* bases = "ACGTNRYKMSWBDHV";
    for (int i = 0; i < 15; ++i) {
        const auto c = static_cast<std::uint8_t>(i < 4 ? i : 4);
        table[static_cast<unsigned char>(bases[i])] = c;
        table[static_cast<unsigned char>(bases[i] - 'A' + 'a')] = c;
    }
    return table;
}();

// Table entry of a codon holding an ambiguity code: the residue its readings
// share, X when they differ, is worked out by the translator.
constexpr char kResolve = 1;

const CodonTranslator& Resolver() {
    static const CodonTranslator translator(*FindGeneticCode(1), TranslateOptions{'Z', Ambiguity::Resolve});
    return translator;
}

// The standard code, codons indexed 16 * first + 4 * second + third (ACGT order).
constexpr std::string_view kCode = "KNKNTTTTRSRSIIMIQHQHPPPPRRRRLLLLEDEDAAAAGGGGVVVVZYZYSSSSZCWCLFLF";

// The residue of every class triple, 0 where the codon gives nothing.
constexpr std::array<char, 216> kCodonTable = [] {
    std::array<char, 216> table{};
    for (int a = 0; a < 6; ++a)
        for (int b = 0; b < 6; ++b)
            for (int c = 0; c < 6; ++c) {
                char letter = 0;
                if (a == 4 || b == 4 || c == 4)
                    letter = kResolve;
                else if (a < 4 && b < 4 && c < 4)
                    letter = kCode[16 * a + 4 * b + c];
                table[36 * a + 6 * b + c] = letter;
            }
    return table;
}();

std::uint8_t ClassOf(char c) { return kClass[static_cast<unsigned char>(c)]; }

}  // namespace

std::optional<char> TranslateCodon(std::string_view codon) {
    if (codon.size() != 3) {
        const std::size_t n = std::min<std::size_t>(codon.size(), 3);
        for (std::size_t i = 0; i < n; ++i)
            if (ClassOf(codon[i]) == 4) return 'X';
        return std::nullopt;
    }
    char letter = kCodonTable[36 * ClassOf(codon[0]) + 6 * ClassOf(codon[1]) + ClassOf(codon[2])];
    if (letter == kResolve) letter = Resolver().Forward(codon.data());
    if (letter == 0) return std::nullopt;
    return letter;
}

std::string TranslateRegion(std::string_view sequence, std::int64_t start, std::int64_t length, int frameOffset) {
    std::string out;
    AppendTranslation(sequence, start, length, frameOffset, out);
    return out;
}

void AppendTranslation(std::string_view sequence, std::int64_t start, std::int64_t length, int frameOffset,
                       std::string& out) {
    if (length <= 0) return;
    // Codon k starts at 1-based position first + 3k. Only the codons that
    // start inside the text can give a letter, so the count is clipped to
    // them before anything is allocated; wide arithmetic keeps positions near
    // the int64 limits exact.
    using Wide = __int128;
    const auto size = static_cast<std::int64_t>(sequence.size());
    const Wide firstPosition = Wide{start} + frameOffset;
    if (size == 0 || firstPosition > size) return;
    const Wide count = std::min<Wide>((Wide{length} + 2) / 3, (size - firstPosition) / 3 + 1);
    // Codons that start below position 1 read from position 1.
    const Wide leading = firstPosition >= 1 ? 0 : std::min<Wide>(count, (1 - firstPosition + 2) / 3);
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(count));
    char* const first = out.data() + at;
    char* dst = first;
    if (leading > 0) {
        if (const auto letter = TranslateCodon(sequence.substr(0, 3)))
            dst = std::fill_n(dst, static_cast<std::size_t>(leading), *letter);
    }
    auto from = static_cast<std::int64_t>(firstPosition + 3 * leading) - 1;
    for (auto k = static_cast<std::int64_t>(leading); k < count; ++k, from += 3) {
        const char* p = sequence.data() + from;
        if (from + 3 <= size) {
            char letter = kCodonTable[36 * ClassOf(p[0]) + 6 * ClassOf(p[1]) + ClassOf(p[2])];
            if (letter == kResolve) letter = Resolver().Forward(p);
            if (letter != 0) *dst++ = letter;
        } else if (const auto letter = TranslateCodon(sequence.substr(static_cast<std::size_t>(from)))) {
            *dst++ = *letter;
        }
    }
    out.resize(at + static_cast<std::size_t>(dst - first));
}

std::int64_t WholeCodonLength(std::int64_t length, int frameOffset) {
    if (length <= frameOffset) return 0;
    return (length - frameOffset) / 3 * 3;
}

namespace {

std::string Range(std::string_view from, std::string_view to) {
    std::string text(from);
    text += "->";
    text += to;
    return text;
}

}  // namespace

std::string OneFrameDescription(std::string_view name, bool selection, std::string_view from, std::string_view to) {
    std::string text = "Translation of ";
    text += name;
    text += ' ';
    if (selection) text += Range(from, to) + ' ';
    return text;
}

// No blank after "of", and "Frame" straight after the range: the windows have
// always written it so.
std::string ThreeFrameDescription(std::string_view name, bool selection, std::string_view from,
                                  std::string_view to, int frameNumber) {
    std::string text = "Translation of";
    text += name;
    text += ' ';
    if (selection) text += Range(from, to);
    text += "Frame";
    text += std::to_string(frameNumber);
    return text;
}

}  // namespace basepad
