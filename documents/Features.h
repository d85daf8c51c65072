// Annotated features of a sequence and the table that keeps them in file
// order while the sequence is edited.
//
// Coordinates are 0-based, end exclusive, as in FeatureLocation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "documents/FeatureLocation.h"

namespace basepad {

// One feature: its key, location and qualifiers in file order. A qualifier's
// value is kept raw, as the file wrote it after '=' (quotes included), with
// its continuation lines joined by '\n' and their indentation removed, so a
// writer can give back the same lines.
class Feature {
public:
    std::string key;
    FeatureLocation location;

    struct Qualifier {
        std::string_view name;
        std::string_view value;  // raw
        bool hasValue;           // false for a bare "/pseudo"
        bool asRead;             // its lines are a file's: written back as they are
    };

    // A qualifier added by the program (asRead false) is wrapped by the
    // writer; one read from a file keeps its lines (asRead true).
    void AddQualifier(std::string_view name, std::string_view rawValue, bool hasValue = true, bool asRead = false);
    [[nodiscard]] std::vector<Qualifier> Qualifiers() const;
    [[nodiscard]] std::size_t QualifierCount() const;
    // The first qualifier of that name.
    [[nodiscard]] std::optional<Qualifier> Find(std::string_view name) const;
    // The first qualifier of that name as text: quotes removed, "" as ", lines
    // joined by a space (by nothing for /translation). No value when absent.
    [[nodiscard]] std::optional<std::string> Text(std::string_view name) const;

    // The name shown for a feature: /label, /gene, /product or /note, the
    // first present, as Text; empty when none is.
    [[nodiscard]] std::string Name() const;
    // The name as shown in tables, labels and tooltips: its first `limit`
    // bytes (and the rest of a character cut there), ending in "..." when cut, so that a long /note is never laid out
    // whole. Built without copying the rest.
    static constexpr std::size_t kShownName = 200;
    [[nodiscard]] std::string ShortName(std::size_t limit = kShownName) const;

    // /transl_table (1 when absent or not a number in 1..33) and /codon_start
    // (1 when absent or not 1, 2 or 3).
    [[nodiscard]] int TranslationTable() const;
    [[nodiscard]] int CodonStart() const;

    // Gives back the spare room a reader's appends left.
    void ShrinkToFit();
    // Empties the feature, keeping its buffers for the next one read.
    void Clear();

    // Heap bytes this feature holds beyond its own size (for the memory figure).
    [[nodiscard]] std::size_t HeapBytes() const;

    friend bool operator==(const Feature&, const Feature&) = default;

private:
    // The qualifiers packed in one string (see AddQualifier).
    std::string qualifiers_;
};

// The sequence of a location read from `sequence`: the local parts in
// biological order, the minus-strand ones reverse complemented (IUPAC codes
// too; case kept), joined. No value when a part lies past the sequence's end
// or the location has remote or no local parts; a between-bases site adds
// nothing.
[[nodiscard]] std::optional<std::string> ExtractLocation(const FeatureLocation& location, std::string_view sequence);

// One row of the feature list: 1-based, inclusive; a part across the origin
// counts from base 1 to the sequence's end.
struct FeatureRow {
    std::string key;
    std::int64_t start = 0;  // 0 when the location has no local part
    std::int64_t end = 0;
    char strand = '.';  // '+', '-', or '.' (mixed or none)
    std::string name;
    std::string location;  // GenBank's text
};
[[nodiscard]] FeatureRow MakeFeatureRow(const Feature& feature, std::int64_t sequenceLength = 0);

// What an edit changed beyond shifting, so that undo can put it back: the
// features the edit trimmed, extended or removed, as they were before it.
struct FeatureMemento {
    struct Entry {
        std::size_t index;  // in file order, before the edit
        Feature feature;
        bool removed;  // the edit removes it
    };
    std::vector<Entry> entries;  // by index
};

// The features of one sequence in file order. Edits shift whole blocks of
// features lazily, so a keystroke costs about the features the edit touches
// plus one step per block, not one per feature. Not safe to use from two
// threads at once, even for reading (reading settles pending shifts).
class FeatureTable {
public:
    FeatureTable() = default;
    explicit FeatureTable(std::vector<Feature> features);

    [[nodiscard]] std::size_t size() const { return features_.size(); }
    [[nodiscard]] bool empty() const { return features_.empty(); }

    // The feature at a file-order index, with its current coordinates.
    [[nodiscard]] const Feature& At(std::size_t index) const;
    // All features, current, in file order.
    [[nodiscard]] std::vector<Feature> Features() const;

    void Append(Feature feature);
    void Insert(std::size_t index, Feature feature);
    void Erase(std::size_t index);
    void Replace(std::size_t index, Feature feature);

    // Indexes (file order, ascending) of the features with a local part
    // overlapping [from, to); a between-bases site counts as its two bases.
    [[nodiscard]] std::vector<std::size_t> Query(std::int64_t from, std::int64_t to) const;

    // The sequence had `removedLength` bases removed at `offset` and then
    // `insertedLength` inserted there. A part wholly after the edit shifts;
    // an insertion strictly inside a part extends it, one at its first base
    // shifts it; a deletion trims parts and drops those it covers; a feature
    // whose local parts are all gone is removed. Remote parts and unparsed
    // locations never move.
    void ApplyEdit(std::int64_t offset, std::int64_t removedLength, std::int64_t insertedLength);

    // Before an edit: what it will change beyond shifting. After the inverse
    // edit, Restore puts those features back exactly, at their indexes.
    [[nodiscard]] FeatureMemento Capture(std::int64_t offset, std::int64_t removedLength) const;
    void Restore(const FeatureMemento& memento);

    // The table of the reverse complement of a sequence of `length` bases:
    // every feature flipped, in the same order.
    [[nodiscard]] FeatureTable ReverseComplemented(std::int64_t length) const;

    // The features lying wholly inside [from, to), moved to the coordinates
    // of that piece. On a circular sequence of `length` bases, from >= to
    // names the piece that runs across the origin ([from, length) then
    // [0, to)); a feature across the origin keeps its parts in one piece.
    [[nodiscard]] FeatureTable Extract(std::int64_t from, std::int64_t to, std::int64_t length = 0,
                                       bool circular = false) const;

    // Bytes held, for the memory figure.
    [[nodiscard]] std::size_t MemoryBytes() const;

private:
    static constexpr std::size_t kBlock = 128;
    struct Extent {
        std::int64_t lo, hi;  // [lo, hi) of local parts; lo > hi when none
    };
    struct Block {
        std::int64_t delta = 0;  // added to every stored coordinate of the block
        std::int64_t lo = 0, hi = 0;
    };
    void Settle(std::size_t block) const;
    void SettleFrom(std::size_t block) const;
    void Rebuild(std::size_t block) const;
    void RebuildBounds(std::size_t block) const;
    void RebuildAll() const;

    mutable std::vector<Feature> features_;
    mutable std::vector<Extent> extents_;
    mutable std::vector<Block> blocks_;
};

// Applies an edit to one location as FeatureTable::ApplyEdit does; false when
// the location loses all its local parts (the feature goes).
bool EditLocation(FeatureLocation& location, std::int64_t offset, std::int64_t removedLength,
                  std::int64_t insertedLength);

// The location on the reverse complement of a sequence of `length` bases.
[[nodiscard]] FeatureLocation ReverseComplementLocation(const FeatureLocation& location, std::int64_t length);

// Qualifier lines as a user types them, one "/name=value" (or "/name") a
// line, a quoted value going on over the lines until its quote closes: the
// first line that is neither, as "line N: why"; no value when all are. A
// line without its '/' would otherwise join the value before it.
[[nodiscard]] std::optional<std::string> QualifierLinesProblem(std::string_view lines);

}  // namespace basepad
