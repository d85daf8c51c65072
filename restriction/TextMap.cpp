/*
 * Lays out a sequence as a text restriction map in blocks of 100 bases: for each block its name
 * lines, a ruler of ticks, and the bases followed by the position of the last one, and after all
 * blocks one closing line. TextMap keeps no text; it stores tick bits, enzyme names, name
 * placements grouped per block by offsets in blockStart_, and translation letters, and Line builds
 * any line from them on demand. MarkEnzyme adds one enzyme to the current map, while the Draw
 * views clear it and place all their rows after one search; both place names through PlaceSites,
 * starting nearest the ruler. StreamMapLines writes the whole map without a TextMap, rendering
 * pieces of blocks on worker threads and writing them in block order.
 */
#include "restriction/TextMap.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <deque>
#include <future>

#include "analysis/Translation.h"
#include "restriction/Digest.h"

namespace basepad {

namespace {

// Base p sits in column (p - 1) % 100 + 1 of block (p - 1) / 100.
constexpr std::int64_t kBasesPerBlock = 100;
// Name lines are 10 columns wider than a block, so a site at column 100 still has room for its
// 8-column test.
constexpr std::size_t kNameLineWidth = 110;
// A Placement stores its line as 16 bits, so no more than 65,535 name lines are allowed.
constexpr int kMaxNameLines = 65535;
constexpr int kRoom = 8;  // the room test always looks at 8 columns

// 100 columns with a dot in every tenth one, under bases 10, 20 and so on up to 100 of the block.
constexpr std::string_view kRuler =
    "         .         .         .         .         .         .         .         .         .         .";

// Writes the name from 1-based column c on; the line keeps its length.
void WriteName(char* line, int column, std::string_view name) {
    // Names are clipped at the line's 110 columns: "BamH I" at column 108 leaves "Bam". The column
    // must be at least 1.
    const std::size_t from = static_cast<std::size_t>(column - 1);
    const std::size_t n = std::min(name.size(), kNameLineWidth - from);
    std::memcpy(line + from, name.data(), n);
}

}  // namespace

TextMap::TextMap(std::string upperSequence, bool circular)
    : sequence_(std::move(upperSequence)), circular_(circular) {
    // A new map starts bare, with two name lines.
    DrawBareMap(2);
}

std::int64_t TextMap::BlockCount() const {
    // Rounds up: 250 bases make 3 blocks, the last holding 50; an empty sequence makes none.
    return (static_cast<std::int64_t>(sequence_.size()) + kBasesPerBlock - 1) / kBasesPerBlock;
}

// Each block has its name lines, the ruler and the sequence line, and one closing line follows:
// 250 bases with 2 name lines give 3 × 4 + 1 = 13 lines, and an empty sequence still gives 1.
std::int64_t TextMap::LineCount() const { return BlockCount() * (nameLines_ + 2) + 1; }

std::span<const TextMap::Placement> TextMap::BlockPlacements(std::int64_t block) const {
    // A bare map has no offsets and so no placements; otherwise block must be below BlockCount, as
    // blockStart_ holds one offset per block plus the end.
    if (blockStart_.empty()) return {};
    const auto b = static_cast<std::size_t>(block);
    return std::span<const Placement>(placements_).subspan(blockStart_[b], blockStart_[b + 1] - blockStart_[b]);
}

void TextMap::DrawBareMap(int n) {
    // Clamped to 0..65535 so that every line index fits a Placement.
    nameLines_ = std::clamp(n, 0, kMaxNameLines);
    // Everything marked is dropped, translation letters included, so a redraw needs
    // WriteTranslation again.
    ticks_ = {};
    names_ = {};
    placements_ = {};
    blockStart_ = {};
    letters_ = {};
}

void TextMap::SetTick(std::int64_t position) {
    // One bit per base, allocated at the first tick: 250 bases take 4 words.
    if (ticks_.empty()) ticks_.assign((sequence_.size() + 63) / 64, 0);
    const auto bit = static_cast<std::size_t>(position - 1);
    // With no name lines, a tick at position 150 clears the letter kept for base 50, which shows
    // in column 50 of block 1's ruler.
    ticks_[bit / 64] |= std::uint64_t{1} << (bit % 64);
    // Without name lines the ruler is also the line of the block above's
    // translation; the tick overwrites the letter.
    if (nameLines_ == 0 && !letters_.empty() && position > kBasesPerBlock)
        letters_[static_cast<std::size_t>(position - 1 - kBasesPerBlock)] = 0;
}

// Letters of block - 1 stand on the first line of `block` (or the final line).
void TextMap::WriteLetters(std::int64_t block, char* line) const {
    // Block 0 has no block above it; a zero entry means no letter and leaves the character beneath
    // it.
    if (letters_.empty() || block < 1) return;
    const auto from = static_cast<std::size_t>((block - 1) * kBasesPerBlock);
    const std::size_t to = std::min(from + kBasesPerBlock, sequence_.size());
    for (std::size_t i = from; i < to; ++i)
        if (letters_[i] != 0) line[i - from] = letters_[i];
}

void TextMap::RenderNameLines(std::int64_t block, std::span<const Placement> placed,
                                     std::string& lines) const {
    // The block's earlier names, and the letters on its first line, are rebuilt so that PlaceSites
    // judges room by what Line will show.
    lines.assign(static_cast<std::size_t>(nameLines_) * kNameLineWidth, ' ');
    for (const Placement& p : placed) WriteName(lines.data() + p.line * kNameLineWidth, p.column, names_[p.name]);
    if (nameLines_ > 0) WriteLetters(block, lines.data());
}

void TextMap::PlaceSites(std::int64_t block, std::span<const std::int64_t> positions, std::uint32_t name,
                                std::string& lines, std::vector<Placement>& out) {
    const std::string_view label = names_[name];
    for (const std::int64_t p : positions) {
        // Every site is ticked, even one whose name finds no room.
        SetTick(p);
        const int column = static_cast<int>((p - 1) % kBasesPerBlock) + 1;
        // Search from the line nearest the ruler upward; a site with no 8 free columns on any line
        // gets only its tick.
        for (int line = nameLines_ - 1; line >= 0; --line) {
            char* text = lines.data() + static_cast<std::size_t>(line) * kNameLineWidth;
            // The test looks at 8 columns from the site's column, whatever the name's length; the
            // name written into `lines` sends later sites of this block elsewhere.
            if (std::any_of(text + column - 1, text + column - 1 + kRoom, [](char c) { return c != ' '; })) continue;
            WriteName(text, column, label);
            out.push_back(Placement{name, static_cast<std::uint16_t>(line), static_cast<std::uint8_t>(column)});
            // A name on the first line covers the translation letters there.
            if (line == 0 && block >= 1 && !letters_.empty()) {
                // Line lays the letters over the first row after the names, so the letters under a
                // name are zeroed to keep it readable: a 9-letter name at column 95 clears the
                // letters of columns 95 to 100.
                char* under = letters_.data() + (block - 1) * kBasesPerBlock;
                const std::size_t to = std::min<std::size_t>(column - 1 + label.size(), kBasesPerBlock);
                for (std::size_t i = static_cast<std::size_t>(column - 1); i < to; ++i) under[i] = 0;
            }
            break;
        }
    }
}

void TextMap::MarkEnzyme(const EnzymeRow& row) {
    // An enzyme without sites adds no name and leaves the placements as they were.
    const std::vector<std::int64_t> positions = FindSitesOn(sequence_, row.Site, circular_);
    if (positions.empty()) return;
    const auto name = static_cast<std::uint32_t>(names_.size());
    names_.push_back(row.Name);

    // Rebuild the placement list block by block, adding this row's names after
    // what each block already holds.
    const std::int64_t blocks = BlockCount();
    std::vector<Placement> merged;
    merged.reserve(placements_.size() + positions.size());
    // One offset per block plus the end offset.
    std::vector<std::uint32_t> starts(static_cast<std::size_t>(blocks) + 1, 0);
    std::string lines;
    // `next` only moves forward, so the positions must come in ascending order.
    auto next = positions.begin();
    for (std::int64_t b = 0; b < blocks; ++b) {
        starts[static_cast<std::size_t>(b)] = static_cast<std::uint32_t>(merged.size());
        const auto old = BlockPlacements(b);
        merged.insert(merged.end(), old.begin(), old.end());
        // Block b takes the positions up to (b + 1) × 100: block 1 takes 101 to 200.
        const auto first = next;
        while (next != positions.end() && *next <= (b + 1) * kBasesPerBlock) ++next;
        // A block with no new site keeps its old placements and is not rendered.
        if (first == next) continue;
        // The block is rendered first so that the new names go around its old names and letters.
        RenderNameLines(b, old, lines);
        PlaceSites(b, std::span<const std::int64_t>(first, next), name, lines, merged);
    }
    // The end offset closes the last block's slice.
    starts.back() = static_cast<std::uint32_t>(merged.size());
    placements_ = std::move(merged);
    blockStart_ = std::move(starts);
}

void TextMap::DrawView(int n, const std::vector<const EnzymeRow*>& rows) {
    // DrawBareMap also clears the letters, so each block's name lines can start all blank below.
    DrawBareMap(n);
    const std::int64_t blocks = BlockCount();
    // No row or no block leaves the bare map, whose empty offsets mean no placements.
    if (rows.empty() || blocks == 0) return;
    std::vector<std::string_view> sites;
    for (const EnzymeRow* row : rows) {
        sites.push_back(row->Site);
        // Names are pushed in row order, so row r's name index is r, which is what PlaceSites is
        // given below.
        names_.push_back(row->Name);
    }
    auto positions = FindAllSitesOn(sequence_, sites, circular_);
    std::size_t sitesFound = 0;
    for (const auto& list : positions) sitesFound += list.size();
    placements_.reserve(sitesFound);  // at most one name per site

    // Blocks do not reach into each other, so each is marked completely, row
    // after row, before the next: the same text as marking row after row.
    blockStart_.assign(static_cast<std::size_t>(blocks) + 1, 0);
    // One cursor per row walks its list once across all blocks, which relies on each list being
    // ascending.
    std::vector<std::size_t> cursor(rows.size(), 0);
    std::string lines;
    for (std::int64_t b = 0; b < blocks; ++b) {
        blockStart_[static_cast<std::size_t>(b)] = static_cast<std::uint32_t>(placements_.size());
        const std::int64_t last = (b + 1) * kBasesPerBlock;
        bool rendered = false;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const auto& list = positions[r];
            const std::size_t first = cursor[r];
            // Within a block, rows are placed in their given order, so earlier rows take the lines
            // nearest the ruler.
            std::size_t end = first;
            while (end < list.size() && list[end] <= last) ++end;
            if (end == first) continue;
            // Name lines are cleared only for a block that has a site.
            if (!rendered) {
                lines.assign(static_cast<std::size_t>(nameLines_) * kNameLineWidth, ' ');
                rendered = true;
            }
            PlaceSites(b, std::span<const std::int64_t>(list.data() + first, end - first),
                       static_cast<std::uint32_t>(r), lines, placements_);
            cursor[r] = end;
        }
    }
    blockStart_.back() = static_cast<std::uint32_t>(placements_.size());
    positions = {};
}

void TextMap::DrawAllSites(const std::vector<EnzymeRow>& rows) {
    std::vector<const EnzymeRow*> marked;
    // Every row is marked, in its given order, with 8 name lines.
    for (const EnzymeRow& row : rows) marked.push_back(&row);
    DrawView(8, marked);
}

void TextMap::DrawSingleSites(const std::vector<EnzymeRow>& rows) {
    // The count is the row's Cuts text as the last search wrote it, not a count made on this map.
    std::vector<const EnzymeRow*> marked;
    for (const EnzymeRow& row : rows)
        if (CutsValue(row) == 1) marked.push_back(&row);
    DrawView(6, marked);
}

bool TextMap::DrawSelectedSites(const std::vector<const EnzymeRow*>& selectedRows) {
    // With no row, the current map, translation included, stays as it was.
    if (selectedRows.empty()) return false;
    DrawView(6, selectedRows);
    return true;
}

bool TextMap::HasRoom(std::int64_t line, int column) const {
    // Built with Line, so the test sees names, ticks, bases and letters as they are shown.
    const std::string text = Line(line);
    // The 8 columns must lie inside the line: on a 110-column name line, column 104 reaches column
    // 111 and fails; an index outside the map gives an empty line and so false.
    if (column < 1 || static_cast<std::size_t>(column) + kRoom - 1 > text.size()) return false;
    return std::all_of(text.begin() + column - 1, text.begin() + column - 1 + kRoom, [](char c) { return c == ' '; });
}

void TextMap::WriteTranslation(std::int64_t start, std::int64_t end) {
    start = std::max<std::int64_t>(start, 1);
    end = std::min<std::int64_t>(end, static_cast<std::int64_t>(sequence_.size()));
    if (start > end) return;
    if (letters_.empty()) letters_.assign(sequence_.size(), 0);
    // The letter goes on the codon's middle base p, and the loop stops before the codon p - 1..p +
    // 1 would pass end: 1 to 9 gives letters at 2, 5 and 8; 1 to 8 gives only 2 and 5.
    for (std::int64_t p = start + 1; p < end; p += 3) {
        const auto codon = std::string_view(sequence_).substr(static_cast<std::size_t>(p - 2), 3);
        // A codon that TranslateCodon gives no letter for leaves that base's earlier letter in
        // place; letters from other ranges stay until DrawBareMap.
        if (const auto letter = TranslateCodon(codon)) letters_[static_cast<std::size_t>(p - 1)] = *letter;
    }
}

std::string TextMap::Line(std::int64_t index) const {
    if (index < 0 || index >= LineCount()) return {};
    // With 2 name lines a block takes 4 lines: index 5 is block 1's second name line, 6 its ruler
    // and 7 its bases.
    const std::int64_t height = nameLines_ + 2;
    const std::int64_t block = index / height;
    const std::int64_t row = index % height;
    std::string line;
    // A block equal to BlockCount is the closing line, which holds no names and shows only the
    // last block's letters.
    if (block == BlockCount() || row < nameLines_) {
        line.assign(kNameLineWidth, ' ');
        if (block < BlockCount())
            for (const Placement& p : BlockPlacements(block))
                if (p.line == row) WriteName(line.data(), p.column, names_[p.name]);
    } else if (row == nameLines_) {
        line = kRuler;
        if (!ticks_.empty()) {
            const auto from = static_cast<std::size_t>(block * kBasesPerBlock);
            const std::size_t to = std::min(from + kBasesPerBlock, sequence_.size());
            // Only the block's own bases are read, so a short last block leaves the rest of the
            // ruler as dots.
            for (std::size_t i = from; i < to; ++i)
                if ((ticks_[i / 64] >> (i % 64)) & 1U) line[i - from] = '|';
        }
    } else {
        // The bases, two blanks and the 1-based position of the block's last base: block 2 of 250
        // bases ends with "  250".
        const auto from = static_cast<std::size_t>(block * kBasesPerBlock);
        const std::size_t count = std::min<std::size_t>(kBasesPerBlock, sequence_.size() - from);
        line.reserve(count + 12);
        line.append(sequence_, from, count);
        line += "  ";
        line += std::to_string(from + count);
    }
    // The first line of a block carries the letters of the block above: its first name line, or
    // its ruler when there are none; the closing line carries the last block's.
    if (row == 0) WriteLetters(block, line.data());
    return line;
}

namespace {

// One piece of a streamed map: blocks first..last-1 laid out as text.
class MapPiece {
public:
    // The piece holds only references, so the sequence, rows, translations and search must outlive
    // it; Render is const and writes only into the text it is given.
    MapPiece(std::string_view sequence, int nameLines, const std::vector<const EnzymeRow*>& rows,
             const std::vector<MapTranslation>& translations, const SiteSearch& search)
        : sequence_(sequence), nameLines_(nameLines), rows_(rows), translations_(translations), search_(search) {}

    // Replaces `text` by the lines of the blocks; its capacity is kept, as
    // fresh memory for every piece would cost a page fault per 4 kB.
    void Render(std::int64_t first, std::int64_t last, std::string& text) const {
        const auto length = static_cast<std::int64_t>(sequence_.size());
        const std::int64_t blocks = (length + kBasesPerBlock - 1) / kBasesPerBlock;
        std::vector<std::vector<std::int64_t>> positions(rows_.size());
        // The site search is asked only for this piece's bases, 0-based first × 100 up to last ×
        // 100, into one list per row.
        search_.Find(sequence_, static_cast<std::size_t>(first * kBasesPerBlock),
                     static_cast<std::size_t>(last * kBasesPerBlock), positions);
        std::vector<std::size_t> cursor(rows_.size(), 0);

        const auto n = static_cast<std::size_t>(nameLines_);
        text.clear();
        text.reserve(static_cast<std::size_t>(last - first) * ((n + 1) * (kNameLineWidth + 1) + 16));
        std::string lines;
        char ruler[kBasesPerBlock];
        char letters[kBasesPerBlock];
        for (std::int64_t b = first; b < last; ++b) {
            // Each block starts from blank name lines and a clean ruler; letters are laid over the
            // first line only after the names are placed.
            lines.assign(n * kNameLineWidth, ' ');
            std::memcpy(ruler, kRuler.data(), kBasesPerBlock);
            const std::int64_t end = (b + 1) * kBasesPerBlock;
            for (std::size_t r = 0; r < rows_.size(); ++r) {
                const auto& list = positions[r];
                // k refers into cursor, so each row's list is walked once over all blocks of the
                // piece, which relies on ascending positions.
                for (std::size_t& k = cursor[r]; k < list.size() && list[k] <= end; ++k) {
                    const std::int64_t p = list[k];
                    const int column = static_cast<int>((p - 1) % kBasesPerBlock) + 1;
                    ruler[column - 1] = '|';
                    // Same rule as PlaceSites: from the line nearest the ruler upward, the first
                    // line with 8 blank columns takes the name.
                    for (int line = nameLines_ - 1; line >= 0; --line) {
                        char* at = lines.data() + static_cast<std::size_t>(line) * kNameLineWidth;
                        if (std::any_of(at + column - 1, at + column - 1 + kRoom, [](char c) { return c != ' '; }))
                            continue;
                        WriteName(at, column, rows_[r]->Name);
                        break;
                    }
                }
            }
            // The letters of the block above stand on the first line.
            if (BlockLetters(b - 1, letters)) {
                // Without name lines the ruler is the block's first line, as in TextMap::Line.
                char* first_line = n > 0 ? lines.data() : ruler;
                for (std::int64_t i = 0; i < kBasesPerBlock; ++i)
                    if (letters[i] != 0) first_line[i] = letters[i];
            }
            // Name lines, then the ruler, then the bases and their end position, each ended by a
            // newline.
            for (std::size_t line = 0; line < n; ++line) {
                text.append(lines, line * kNameLineWidth, kNameLineWidth);
                text += '\n';
            }
            text.append(ruler, kBasesPerBlock);
            text += '\n';
            const auto from = static_cast<std::size_t>(b * kBasesPerBlock);
            const std::size_t count = std::min<std::size_t>(kBasesPerBlock, sequence_.size() - from);
            text.append(sequence_.data() + from, count);
            text += "  ";
            char number[24];
            text.append(number, std::to_chars(number, number + sizeof number, from + count).ptr);
            text += '\n';
        }
        // Only the piece that ends at the last block adds this line, so it is written once; for an
        // empty sequence it is the whole text.
        if (last == blocks) {  // the closing blank line carries the last block's letters
            std::string line(kNameLineWidth, ' ');
            if (BlockLetters(blocks - 1, letters))
                for (std::int64_t i = 0; i < kBasesPerBlock; ++i)
                    if (letters[i] != 0) line[static_cast<std::size_t>(i)] = letters[i];
            text += line;
            text += '\n';
        }
    }

private:
    // The translation letters under the bases of `block` as WriteTranslation
    // of each range in order leaves them (0 for none); false when none.
    bool BlockLetters(std::int64_t block, char* letters) const {
        // There are no letters without translations or for block -1, the one above the first
        // block.
        if (translations_.empty() || block < 0) return false;
        std::memset(letters, 0, kBasesPerBlock);
        const auto length = static_cast<std::int64_t>(sequence_.size());
        const std::int64_t from = block * kBasesPerBlock;  // 0-based first base
        const std::int64_t to = std::min(from + kBasesPerBlock, length);
        bool any = false;
        for (const MapTranslation& t : translations_) {
            const std::int64_t start = std::max<std::int64_t>(t.from, 1);
            const std::int64_t end = std::min<std::int64_t>(t.to, length);
            if (start > end) continue;
            // Codon middles p = start + 1 + 3k below end; base p - 1 lies in the block.
            std::int64_t p = start + 1;
            // Jumps to the first codon middle whose base p - 1 lies in the block, keeping the step
            // of 3 from start + 1: start 1 in block 1 (from 100) gives p = 2 + 99 = 101.
            if (p < from + 1) p += (from + 1 - p + 2) / 3 * 3;
            // Stops at end as WriteTranslation does, and after the block's last base.
            for (; p < end && p - 1 < to; p += 3) {
                const auto letter = TranslateCodon(sequence_.substr(static_cast<std::size_t>(p - 2), 3));
                if (!letter) continue;
                // Later translations write over earlier ones at the same base, as repeated
                // WriteTranslation calls do.
                letters[p - 1 - from] = *letter;
                any = true;
            }
        }
        return any;
    }

    std::string_view sequence_;
    int nameLines_;
    const std::vector<const EnzymeRow*>& rows_;
    const std::vector<MapTranslation>& translations_;
    const SiteSearch& search_;
};

}  // namespace

void StreamMapLines(std::string_view upperSequence, int nameLines, const std::vector<const EnzymeRow*>& rows,
                    const std::vector<MapTranslation>& translations, int threads,
                    const std::function<void(std::string_view)>& write) {
    // Clamped as DrawBareMap clamps it.
    nameLines = std::clamp(nameLines, 0, kMaxNameLines);
    std::vector<std::string_view> sites;
    for (const EnzymeRow* row : rows) sites.push_back(row->Site);
    // One site search, built for all rows and shared by every piece.
    const SiteSearch search(sites);
    const MapPiece piece(upperSequence, nameLines, rows, translations, search);

    const auto length = static_cast<std::int64_t>(upperSequence.size());
    const std::int64_t blocks = (length + kBasesPerBlock - 1) / kBasesPerBlock;
    // About a megabyte of text per piece with eight name lines.
    const std::int64_t perPiece = std::max<std::int64_t>(1, 8192 / (nameLines + 2));
    if (blocks == 0 || threads <= 1) {
        std::string text;
        // `b == 0` lets an empty sequence render one piece, whose only line is the closing one, so
        // write runs once.
        for (std::int64_t b = 0; b < blocks || b == 0; b += perPiece) {
            piece.Render(b, std::min(blocks, b + perPiece), text);
            write(text);
        }
        return;
    }
    // Up to `threads` pieces in the making while this thread writes the
    // oldest; their buffers go round.
    std::vector<std::string> buffers(static_cast<std::size_t>(threads));
    std::deque<std::pair<std::future<void>, std::string*>> pending;
    std::size_t nextBuffer = 0;
    std::int64_t next = 0;
    // Each launch takes the next perPiece blocks and the next buffer; the first loop below fills
    // up to `threads` pieces.
    const auto launch = [&] {
        const std::int64_t first = next, last = std::min(blocks, next + perPiece);
        next = last;
        std::string* text = &buffers[nextBuffer++ % buffers.size()];
        // The task holds piece by reference; every future is waited for below before the function
        // returns.
        pending.emplace_back(std::async(std::launch::async, [&piece, first, last, text] { piece.Render(first, last, *text); }),
                             text);
    };
    while (next < blocks && static_cast<int>(pending.size()) < threads) launch();
    while (!pending.empty()) {
        // Waits for the oldest piece and passes on any exception its Render threw, so pieces are
        // written in block order whichever finishes first.
        pending.front().first.get();
        std::string* text = pending.front().second;
        pending.pop_front();
        write(*text);
        // Each written piece makes room for the next, keeping up to `threads` pieces in flight.
        if (next < blocks) launch();
    }
}

}  // namespace basepad
