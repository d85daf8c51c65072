#include "analysis/Translation.h"

#include <algorithm>
#include <array>

namespace basepad {

namespace {

// Letter classes: A C G T (either case) 0..3, N/n 4, anything else 5.
constexpr std::array<std::uint8_t, 256> kClass = [] {
    std::array<std::uint8_t, 256> table{};
    table.fill(5);
    const char* bases = "ACGTN";
    for (int i = 0; i < 5; ++i) {
        table[static_cast<unsigned char>(bases[i])] = static_cast<std::uint8_t>(i);
        table[static_cast<unsigned char>(bases[i] - 'A' + 'a')] = static_cast<std::uint8_t>(i);
    }
    return table;
}();

constexpr std::string_view kBases = "ACGT";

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
                    letter = 'X';
                else if (a < 4 && b < 4 && c < 4)
                    letter = kCode[16 * a + 4 * b + c];
                table[36 * a + 6 * b + c] = letter;
            }
    return table;
}();

std::uint8_t ClassOf(char c) { return kClass[static_cast<unsigned char>(c)]; }

}  // namespace

std::optional<char> TranslateCodon(std::string_view codon) {
    const std::size_t n = std::min<std::size_t>(codon.size(), 3);
    for (std::size_t i = 0; i < n; ++i)
        if (ClassOf(codon[i]) == 4) return 'X';
    if (codon.size() != 3) return std::nullopt;
    const char letter = kCodonTable[36 * ClassOf(codon[0]) + 6 * ClassOf(codon[1]) + ClassOf(codon[2])];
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
    const std::int64_t count = (length + 2) / 3;
    const auto size = static_cast<std::int64_t>(sequence.size());
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(count));
    char* const first = out.data() + at;
    char* dst = first;
    for (std::int64_t k = 0; k < count; ++k) {
        // A position below 1 counts as 1, as for every piece of text.
        const std::int64_t from = std::max<std::int64_t>(start + frameOffset + 3 * k, 1) - 1;
        if (from >= size) break;
        const char* p = sequence.data() + from;
        if (from + 3 <= size) {
            const char letter = kCodonTable[36 * ClassOf(p[0]) + 6 * ClassOf(p[1]) + ClassOf(p[2])];
            if (letter != 0) *dst++ = letter;
        } else if (const auto letter = TranslateCodon(sequence.substr(static_cast<std::size_t>(from)))) {
            *dst++ = *letter;
        }
    }
    out.resize(at + static_cast<std::size_t>(dst - first));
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
