// The fixed-width text restriction map.
//
// A map of a 5 Mb sequence has millions of lines, so the text is never held
// whole: the lines are built on demand from the sequence, the ticks, the placed
// names and the translation letters.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "restriction/ClassicEnzymes.h"

namespace basepad {

class TextMap {
public:
    // Takes the sequence already upper-cased (the map window's Sequence). On
    // a circular sequence the sites that span the origin are marked too, at
    // their first base.
    explicit TextMap(std::string upperSequence, bool circular = false);

    [[nodiscard]] const std::string& Sequence() const { return sequence_; }
    [[nodiscard]] int NameLines() const { return nameLines_; }
    [[nodiscard]] bool Circular() const { return circular_; }

    // Replaces the map by the blocks of the sequence with n name lines each
    // (n is taken within 0..65535).
    void DrawBareMap(int n);

    // Ticks every site of the row's Site on the rulers and writes its Name on
    // the nearest name line that has room; uses the map's current NameLines.
    void MarkEnzyme(const EnzymeRow& row);

    // True when the 8 characters of the line from 1-based column c are blanks.
    [[nodiscard]] bool HasRoom(std::int64_t line, int column) const;

    // Writes the translation of bases start..end under the sequence lines,
    // each letter under the middle base of its codon. The region is clipped
    // to the sequence; a start after the end writes nothing.
    void WriteTranslation(std::int64_t start, std::int64_t end);

    [[nodiscard]] std::int64_t LineCount() const;
    [[nodiscard]] std::string Line(std::int64_t index) const;

    // The views: each rebuilds the map (bare 2, all 8, single 6, selected 6
    // name lines) and marks its rows in the given order. DrawSelectedSites
    // with no row changes nothing and returns false.
    void DrawAllSites(const std::vector<EnzymeRow>& rows);
    void DrawSingleSites(const std::vector<EnzymeRow>& rows);
    bool DrawSelectedSites(const std::vector<const EnzymeRow*>& selectedRows);

private:
    // One name written on a name line: line counts from 0 at the top of its
    // block, column from 1.
    struct Placement {
        std::uint32_t name = 0;
        std::uint16_t line = 0;
        std::uint8_t column = 0;
    };

    [[nodiscard]] std::int64_t BlockCount() const;
    [[nodiscard]] std::span<const Placement> BlockPlacements(std::int64_t block) const;
    void DrawView(int n, const std::vector<const EnzymeRow*>& rows);
    void SetTick(std::int64_t position);
    // The name lines of one block (n lines of 110 characters, one after the
    // other) as the given placements and the translation letters make them.
    void RenderNameLines(std::int64_t block, std::span<const Placement> placed, std::string& lines) const;
    // Ticks and names the sites (all in `block`) on the rendered name lines,
    // appending what it writes to `out`.
    void PlaceSites(std::int64_t block, std::span<const std::int64_t> positions, std::uint32_t name,
                    std::string& lines, std::vector<Placement>& out);
    // The translation letters of block - 1 onto the first line of `block`.
    void WriteLetters(std::int64_t block, char* line) const;

    std::string sequence_;
    bool circular_ = false;
    int nameLines_ = 2;
    std::vector<std::uint64_t> ticks_;       // one bit per base; empty while nothing is ticked
    std::vector<std::string> names_;         // the labels that placements refer to
    std::vector<Placement> placements_;      // block after block, each in writing order
    std::vector<std::uint32_t> blockStart_;  // block k owns [blockStart_[k], blockStart_[k + 1]); empty when none
    // Translation letter under each base, 0 for none; empty until used. The
    // letters are drawn over the names, so a name or tick written after them
    // clears the letters it covers.
    std::vector<char> letters_;
};

// A translation written under a streamed map: bases from..to.
struct MapTranslation {
    std::int64_t from = 0;
    std::int64_t to = 0;
};

// Every line of the map that DrawBareMap(nameLines), MarkEnzyme of each row
// in order and then WriteTranslation of each range give, handed to `write` a
// few hundred blocks at a time (each piece whole lines, each line ending in
// '\n'). The map is never held whole: memory stays bounded by the sites of
// the pieces in flight. Pieces are laid out on up to `threads` threads and
// written in order, so the text does not depend on the count.
void StreamMapLines(std::string_view upperSequence, int nameLines, const std::vector<const EnzymeRow*>& rows,
                    const std::vector<MapTranslation>& translations, int threads,
                    const std::function<void(std::string_view)>& write);

}  // namespace basepad
