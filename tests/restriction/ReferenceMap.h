// The map text built line by line, every line held in full: the plain
// algorithm that TextMap must reproduce without materialising it.
#pragma once

#include <string>
#include <vector>

#include "analysis/Translation.h"
#include "restriction/ClassicEnzymes.h"

namespace basepad::reference {

class ReferenceMap {
public:
    // A fresh reference starts as the bare map with two name lines, matching a new TextMap.
    explicit ReferenceMap(std::string upper) : seq_(std::move(upper)) { DrawBareMap(2); }

    // Each 100-base block gets n name lines of 110 spaces, a ruler with a dot every tenth column,
    // and the sequence line followed by two spaces and its last position. One blank line ends the
    // map. For example, 250 bases with n = 6 give 3 × 8 + 1 = 25 lines. An empty sequence gives
    // only that final line.
    void DrawBareMap(int n) {
        n_ = n;
        lines_.clear();
        const auto length = static_cast<long long>(seq_.size());
        for (long long pos = 1; pos <= length; pos += 100) {
            for (int j = 0; j < n; ++j) lines_.emplace_back(110, ' ');
            std::string ruler;
            for (int i = 0; i < 10; ++i) ruler += "         .";
            lines_.push_back(ruler);
            const long long last = length < pos + 100 ? length : pos + 99;
            lines_.push_back(seq_.substr(pos - 1, last - pos + 1) + "  " + std::to_string(last));
        }
        lines_.emplace_back(110, ' ');
    }

    [[nodiscard]] bool HasRoom(std::size_t line, int c) const {
        const std::string& text = lines_[line];
        // Room means eight blank columns starting at column c. Near a line's end, substr returns
        // fewer than eight characters, so there is no room. Testing c - 1 first keeps substr from
        // starting past the end.
        return static_cast<std::size_t>(c - 1) <= text.size() && text.substr(c - 1, 8) == std::string(8, ' ');
    }

    void MarkEnzyme(const EnzymeRow& row) {
        for (long long p : FindSites(seq_, row.Site)) {
            const int c = static_cast<int>((p - 1) % 100) + 1;
            // Row is the block's ruler, block × (n + 2) + n. For example, p = 201 with n = 6 gives
            // block 2, row 22, column 1.
            const std::size_t r = static_cast<std::size_t>((p - 1) / 100 * (n_ + 2) + n_);
            lines_[r][c - 1] = '|';
            // Names are tried from the line just above the ruler upward. The first line with room
            // takes the name, cut at the line's end. With no room anywhere, only the bar stays.
            for (int j = 1; j <= n_; ++j) {
                if (!HasRoom(r - j, c)) continue;
                std::string& line = lines_[r - j];
                for (std::size_t i = 0; i < row.Name.size() && c - 1 + i < line.size(); ++i)
                    line[c - 1 + i] = row.Name[i];
                break;
            }
        }
    }

    // The region is clipped to the sequence, as the map does it.
    void WriteTranslation(long long start, long long end) {
        if (start < 1) start = 1;
        if (end > static_cast<long long>(seq_.size())) end = static_cast<long long>(seq_.size());
        // Each codon covers bases p-1..p+1, and its letter goes under the middle base p. The
        // letter lands on the line after that block's sequence line. Clipping keeps p ≥ 2 and p +
        // 1 ≤ length, so every substr stays inside. Stops leave no letter.
        for (long long p = start + 1; p < end; p += 3) {
            const auto letter = TranslateCodon(seq_.substr(p - 2, 3));
            if (!letter) continue;
            lines_[static_cast<std::size_t>(((p - 1) / 100 + 1) * (n_ + 2))][(p - 1) % 100] = *letter;
        }
    }

    [[nodiscard]] const std::vector<std::string>& Lines() const { return lines_; }
    [[nodiscard]] int NameLines() const { return n_; }

private:
    // Upper-case sequence searched and copied into the sequence lines.
    std::string seq_;
    // Name lines per block, so a block spans n_ + 2 lines.
    int n_ = 2;
    std::vector<std::string> lines_;
};

}  // namespace basepad::reference
