/*
 * Maps a feature key to a fixed colour by a linear search of a small table, and a palette index to
 * one of ten colours by wrapping the index into range. Keys not in the table all get the same
 * grey.
 */
#include "documents/FeatureColours.h"

#include <iterator>

namespace basepad {

namespace {

// A key and its colour. The keys view string literals, which lets the whole table be constexpr.
struct KeyColourEntry {
    std::string_view key;
    Rgb colour;
};

// Warm colours for what is translated, greens for what regulates, blue for
// primers, yellow for origins; quiet enough that black names stay readable.
constexpr KeyColourEntry kKeyColours[] = {
    {"CDS", {240, 168, 48}},          {"gene", {150, 196, 110}},      {"mRNA", {242, 142, 43}},
    {"promoter", {84, 168, 96}},      {"terminator", {206, 84, 84}},  {"rep_origin", {236, 214, 76}},
    {"misc_feature", {160, 160, 170}}, {"primer_bind", {92, 130, 200}}, {"protein_bind", {100, 184, 206}},
    {"RBS", {176, 122, 161}},         {"regulatory", {110, 170, 90}},  {"polyA_signal", {221, 132, 82}},
    {"enhancer", {147, 120, 96}},     {"LTR", {156, 117, 95}},        {"exon", {118, 183, 178}},
    {"intron", {200, 200, 200}},      {"sig_peptide", {230, 120, 150}}, {"mat_peptide", {250, 190, 100}},
    {"tRNA", {175, 130, 210}},        {"rRNA", {140, 110, 200}},      {"ncRNA", {160, 140, 210}},
    {"repeat_region", {190, 170, 130}}, {"mobile_element", {200, 150, 120}}, {"oriT", {236, 214, 76}},
};

constexpr Rgb kPalette[] = {
    {240, 168, 48}, {92, 130, 200}, {84, 168, 96},  {206, 84, 84},  {176, 122, 161},
    {236, 214, 76}, {100, 184, 206}, {221, 132, 82}, {147, 120, 96}, {160, 160, 170},
};

}  // namespace

// The first matching key wins, and the comparison is exact and case-sensitive, so "cds" gets the
// grey.
Rgb KeyColour(std::string_view key) {
    for (const auto& entry : kKeyColours)
        if (entry.key == key) return entry.colour;
    return {180, 180, 186};
}

Rgb PaletteColour(int index) {
    constexpr int n = static_cast<int>(std::size(kPalette));
    // The double modulo keeps negative indices in range. With n = 10, index -3 gives -3 % 10 = -3,
    // then -3 + 10 = 7, and 7 % 10 = 7. Index 23 gives 3.
    return kPalette[((index % n) + n) % n];
}

}  // namespace basepad
