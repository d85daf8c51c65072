// The fixed-width text restriction map.
//
// A map of a 5 Mb sequence has millions of lines, so the text is never held
// whole: the lines are built on demand from the sequence, the ticks, the placed
// names and the translation letters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "restriction/Enzymes.h"

namespace basepad {

class RestrictionMap {
public:
    // Takes the sequence already upper-cased (the map window's Sequence).
    explicit RestrictionMap(std::string upperSequence);

    [[nodiscard]] const std::string& Sequence() const { return sequence_; }
    [[nodiscard]] int NameLines() const { return nameLines_; }

    // Replaces the map by the blocks of the sequence with n name lines each.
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
    // to be designed by the implementation
    std::string sequence_;
    int nameLines_ = 2;
};

}  // namespace basepad
