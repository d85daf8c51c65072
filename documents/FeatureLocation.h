// A feature's location as GenBank writes it: single bases, ranges, partial
// ends, between-bases sites, complement, join and order, and references to
// other entries (kept as text). A location that cannot be parsed keeps its raw
// text and is marked unparsed; nothing is ever dropped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace basepad {

// Coordinates are 0-based, end exclusive: "340..565" is [339, 565).
struct LocationPart {
    enum class Kind : std::uint8_t {
        Range,    // "340..565"; on a circle "8569..276" runs across the origin
        Base,     // "467": one base
        Between,  // "123^124": the site between two bases; start = first base, end = second base + 1
        Within,   // "102.110": one base somewhere in the range
        Remote,   // "J00194.1:100..202": another entry's, kept as text, never moved
    };
    std::int64_t start = 0;
    std::int64_t end = 0;
    // A remote part's text, as an offset and length into the location's text.
    std::uint32_t textAt = 0;
    std::uint32_t textLength = 0;
    Kind kind = Kind::Range;
    bool partialStart = false;  // "<"
    bool partialEnd = false;    // ">"
    bool complement = false;    // written as complement(...) inside the join

    [[nodiscard]] bool IsLocal() const { return kind != Kind::Remote; }
    // A range or site across a circle's origin: "8569..276", "4361^1".
    [[nodiscard]] bool Wraps() const { return (kind == Kind::Range || kind == Kind::Between) && end <= start; }
    [[nodiscard]] std::int64_t Length() const { return kind == Kind::Between ? 0 : end - start; }
    friend bool operator==(const LocationPart&, const LocationPart&) = default;
};

// The bases a local part covers as one or two [from, to) spans (two for a
// part across the origin: [start, sequenceLength) and [0, end); without the
// length the first runs on without end). Returns how many.
int PartSpans(const LocationPart& part, std::int64_t sequenceLength, std::int64_t (&spans)[2][2]);

enum class LocationOperator : std::uint8_t { None, Join, Order };

enum class Strand : std::uint8_t { Plus, Minus, Mixed, None };

class FeatureLocation {
public:
    // Parts in the order the text lists them.
    std::vector<LocationPart> parts;
    // The raw text of an unparsed location, or the remote parts' texts.
    std::string text;
    LocationOperator op = LocationOperator::None;
    bool complement = false;  // the whole location is complement(...)
    bool unparsed = false;
    // A location read with words its parts do not keep ("bond(84)", a
    // "one-of(1888,1901)" read as its first choice): its text as read, and the
    // parts it was read as; written back as read while the parts are those.
    std::string asRead;
    std::vector<LocationPart> asReadParts;

    // Parses GenBank's location text (line breaks and blanks already removed,
    // though blanks are tolerated). Never fails: what does not parse, or a
    // position of 0 or past 2^40, or a range that runs backwards, gives an
    // unparsed location holding the text.
    [[nodiscard]] static FeatureLocation Parse(std::string_view text);

    // GenBank's text; for an unparsed location, its raw text.
    [[nodiscard]] std::string Format() const;
    // The same text appended to `out`.
    void AppendTo(std::string& out) const;

    [[nodiscard]] std::string_view RemoteText(const LocationPart& part) const {
        return std::string_view(text).substr(part.textAt, part.textLength);
    }

    // Whether a part reads on the minus strand (its own flag and the whole's).
    [[nodiscard]] bool IsMinus(const LocationPart& part) const { return part.complement != complement; }

    // The local parts in biological order (5' to 3' of the product), each
    // with its strand: the text order, reversed under an outer complement.
    struct OrientedPart {
        std::int64_t start, end;
        bool minus;
        LocationPart::Kind kind;
    };
    [[nodiscard]] std::vector<OrientedPart> OrientedParts() const;

    // The first base and the end of the local parts (the smallest start and
    // the largest end); {0, 0} when there is no local part. A part across the
    // origin covers base 0 and runs to `sequenceLength` (when not given, to
    // its own first base).
    [[nodiscard]] std::int64_t Start() const;
    [[nodiscard]] std::int64_t End(std::int64_t sequenceLength = 0) const;
    [[nodiscard]] bool HasLocalParts() const;

    // Plus or Minus when every local part agrees, Mixed when they differ,
    // None without local parts.
    [[nodiscard]] Strand GetStrand() const;

    // The text as read while it is still what Format writes; empty once the
    // parts have changed.
    [[nodiscard]] std::string_view AsReadInEffect() const {
        return !asRead.empty() && parts == asReadParts ? std::string_view(asRead) : std::string_view();
    }
    // Equal when they say the same: as-read text that no longer applies does not count.
    friend bool operator==(const FeatureLocation& a, const FeatureLocation& b) {
        return a.parts == b.parts && a.text == b.text && a.op == b.op && a.complement == b.complement &&
               a.unparsed == b.unparsed && a.AsReadInEffect() == b.AsReadInEffect();
    }
};

// Whether the location's 5' end is not its product's start: "<" at its first
// base on the plus strand, ">" at its last base on the minus strand. The first
// codon of such a CDS is no start codon.
[[nodiscard]] bool FivePrimePartial(const FeatureLocation& location);

// Whether every local part lies on a sequence of that length, a part across
// the origin going round once at most. A location that does not is listed but
// drawn nowhere (it would be drawn as ring after ring, or past the end).
[[nodiscard]] bool FitsSequence(const FeatureLocation& location, std::int64_t length);
// What the file is told of one that does not: "a location outside the sequence (1..N)".
[[nodiscard]] std::string OutsideSequenceMessage(std::int64_t length);

}  // namespace basepad
