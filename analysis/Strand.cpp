/*
 * Complements and reverses DNA text through one 256-entry table built at compile time.
 * ReverseComplement builds on AppendReverseComplement, and both Append functions grow the caller's
 * string and write into its new tail.
 */
#include "analysis/Strand.h"

#include <algorithm>
#include <array>

namespace basepad {

namespace {

constexpr std::array<char, 256> kComplement = [] {
    std::array<char, 256> table{};
    // Every byte starts as itself, so characters outside the pairs come back unchanged.
    for (int b = 0; b < 256; ++b) table[b] = static_cast<char>(b);
    const char pairs[][2] = {{'A', 'T'}, {'C', 'G'}, {'N', 'N'}, {'a', 't'}, {'c', 'g'}, {'n', 'n'},
                             {'R', 'Y'}, {'K', 'M'}, {'B', 'V'}, {'D', 'H'}, {'S', 'S'}, {'W', 'W'},
                             {'r', 'y'}, {'k', 'm'}, {'b', 'v'}, {'d', 'h'}, {'s', 's'}, {'w', 'w'}};
    for (const auto& p : pairs) {
        table[static_cast<unsigned char>(p[0])] = p[1];
        // Each pair is written both ways, so a self-paired code such as S maps to itself.
        table[static_cast<unsigned char>(p[1])] = p[0];
    }
    return table;
}();

}  // namespace

std::string Reverse(std::string_view text) { return std::string(text.rbegin(), text.rend()); }

char ComplementBase(char c) { return kComplement[static_cast<unsigned char>(c)]; }

std::string ReverseComplement(std::string_view text) {
    std::string out;
    AppendReverseComplement(text, out);
    return out;
}

// Written in place: appending a reversed range would build a temporary copy.
void AppendReverse(std::string_view text, std::string& out) {
    const std::size_t at = out.size();
    out.resize(at + text.size());
    std::copy(text.rbegin(), text.rend(), out.begin() + static_cast<std::ptrdiff_t>(at));
}

void AppendReverseComplement(std::string_view text, std::string& out) {
    const std::size_t at = out.size();
    const std::size_t n = text.size();
    out.resize(at + n);
    char* dest = out.data() + at;
    // Reading from the end while writing forward reverses and complements in one pass: "ACg" gives
    // "cGT".
    for (std::size_t i = 0; i < n; ++i) dest[i] = kComplement[static_cast<unsigned char>(text[n - 1 - i])];
}

}  // namespace basepad
