#include "analysis/Strand.h"

#include <array>

namespace basepad {

namespace {

constexpr std::array<char, 256> kComplement = [] {
    std::array<char, 256> table{};
    for (int b = 0; b < 256; ++b) table[b] = static_cast<char>(b);
    const char pairs[][2] = {{'A', 'T'}, {'C', 'G'}, {'N', 'N'}, {'a', 't'}, {'c', 'g'}, {'n', 'n'}};
    for (const auto& p : pairs) {
        table[static_cast<unsigned char>(p[0])] = p[1];
        table[static_cast<unsigned char>(p[1])] = p[0];
    }
    return table;
}();

}  // namespace

std::string Reverse(std::string_view text) { return std::string(text.rbegin(), text.rend()); }

char ComplementBase(char c) { return kComplement[static_cast<unsigned char>(c)]; }

std::string ReverseComplement(std::string_view text) {
    std::string out(text.size(), '\0');
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) out[i] = kComplement[static_cast<unsigned char>(text[n - 1 - i])];
    return out;
}

}  // namespace basepad
