/*
 * Reads and writes GenBank-style feature locations. Parse strips whitespace and runs a
 * recursive-descent Parser that fills the parts, copying any other entry's part text into the
 * location's text buffer. It keeps the result only if Format spells the compact input back
 * exactly. Failing that, it retries once with bond( and one-of( rewritten, remembering the
 * spelling as read; otherwise it stores the raw text as unparsed. Positions are held 0-based and
 * half-open, and the free functions derive extent, strand, the spans across a circle's origin and
 * 5' partiality from the parts.
 */
#include "documents/FeatureLocation.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

namespace basepad {
namespace {

// Number checks this cap after every digit, so n * 10 + 9 can never overflow int64.
constexpr std::int64_t kMaxPosition = std::int64_t{1} << 40;

// Reads `s_` left to right from `at_` and writes straight into `out_`. Eat advances only on a
// match, but a failed Part may already have pushed earlier parts, so a false result leaves `out_`
// partly filled.
class Parser {
public:
    Parser(std::string_view s, FeatureLocation& out) : s_(s), out_(out) {}

    // The whole input must be consumed: "complement(" around either an operator or a single part,
    // or else an operator, or else a single part.
    bool Location() {
        if (Eat("complement(")) {
            out_.complement = true;
            if (!(Operator() || Part(false))) return false;
            return Eat(")") && AtEnd();
        }
        if (Operator()) return AtEnd();
        return Part(false) && AtEnd();
    }

private:
    bool AtEnd() const { return at_ == s_.size(); }

    bool Eat(std::string_view word) {
        if (s_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }

    // Each element is either a part or complement(part). A nested join( or order( has no ':'
    // before its '(', so it falls to Number and fails.
    bool Operator() {
        if (Eat("join(")) out_.op = LocationOperator::Join;
        else if (Eat("order(")) out_.op = LocationOperator::Order;
        else return false;
        do {
            if (Eat("complement(")) {
                if (!Part(true) || !Eat(")")) return false;
            } else if (!Part(false)) {
                return false;
            }
        } while (Eat(","));
        return Eat(")");
    }

    // Returns nothing when there are no digits, for the value 0, for a leading zero, or when the
    // value exceeds 2^40.
    std::optional<std::int64_t> Number() {
        std::int64_t n = 0;
        const std::size_t from = at_;
        while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') {
            n = n * 10 + (s_[at_] - '0');
            if (n > kMaxPosition) return std::nullopt;
            ++at_;
        }
        // No leading zeros: their text would not come back from Format.
        if (at_ == from || n == 0 || s_[from] == '0') return std::nullopt;
        return n;
    }

    bool Part(bool complement) {
        LocationPart part;
        part.complement = complement;
        // Another entry's part: everything up to the part's end, as text.
        const std::size_t stop = std::min(s_.find_first_of(",()", at_), s_.size());
        if (s_.substr(at_, stop - at_).find(':') != std::string_view::npos) {
            if (stop == at_) return false;
            part.kind = LocationPart::Kind::Remote;
            part.textAt = static_cast<std::uint32_t>(out_.text.size());
            part.textLength = static_cast<std::uint32_t>(stop - at_);
            out_.text.append(s_.substr(at_, stop - at_));
            at_ = stop;
            out_.parts.push_back(part);
            return true;
        }
        // At most one of '<' or '>' is taken before the first number. A leading '>' is rejected
        // below when the part is a range.
        if (Eat("<")) part.partialStart = true;
        else if (Eat(">")) part.partialEnd = true;
        const auto first = Number();
        if (!first) return false;
        if (Eat("..")) {
            part.kind = LocationPart::Kind::Range;
            if (part.partialEnd) return false;
            if (Eat(">")) part.partialEnd = true;
            // A range that runs backwards crosses a circle's origin.
            const auto last = Number();
            if (!last) return false;
            // "10..20" becomes [9,20). A backwards "90..10" is kept as start 89 and end 10, with
            // no reordering.
            part.start = *first - 1;
            part.end = *last;
        } else if (Eat("^")) {
            part.kind = LocationPart::Kind::Between;
            if (part.partialStart || part.partialEnd) return false;
            const auto second = Number();
            // The site between two bases; the second may be base 1 across a
            // circle's origin.
            if (!second || *second == *first || (*second < *first && *second != 1)) return false;
            part.start = *first - 1;
            part.end = *second;
        } else if (Eat(".")) {
            part.kind = LocationPart::Kind::Within;
            if (part.partialStart || part.partialEnd) return false;
            const auto last = Number();
            if (!last || *last < *first) return false;
            part.start = *first - 1;
            part.end = *last;
        } else {
            // A single base "7" becomes [6,7).
            part.kind = LocationPart::Kind::Base;
            part.start = *first - 1;
            part.end = *first;
        }
        out_.parts.push_back(part);
        return true;
    }

    std::string_view s_;
    std::size_t at_ = 0;
    FeatureLocation& out_;
};

void AppendNumber(std::string& out, std::int64_t n) {
    // Twenty-four characters hold any int64 in decimal, which needs at most 20 digits and a sign.
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

// Writes positions back 1-based (start + 1), so each form reproduces the text Parser read.
void AppendPart(const FeatureLocation& location, const LocationPart& part, std::string& out) {
    if (part.complement) out += "complement(";
    switch (part.kind) {
        case LocationPart::Kind::Remote:
            out += location.RemoteText(part);
            break;
        case LocationPart::Kind::Base:
            if (part.partialStart) out += '<';
            if (part.partialEnd) out += '>';
            AppendNumber(out, part.start + 1);
            break;
        case LocationPart::Kind::Range:
            if (part.partialStart) out += '<';
            AppendNumber(out, part.start + 1);
            out += "..";
            if (part.partialEnd) out += '>';
            AppendNumber(out, part.end);
            break;
        case LocationPart::Kind::Between:
            AppendNumber(out, part.start + 1);
            out += '^';
            AppendNumber(out, part.end);
            break;
        case LocationPart::Kind::Within:
            AppendNumber(out, part.start + 1);
            out += '.';
            AppendNumber(out, part.end);
            break;
    }
    if (part.complement) out += ')';
}

}  // namespace

namespace {

// A location without the words that only say more about its positions:
// "bond(84)" is base 84 (a bond between two sites, "bond(12,34)", their
// order), "one-of(1888,1901)" its first choice.
std::string WithoutSiteWords(const std::string& text) {
    // Returns the text unchanged whenever a site word has no closing ')' or its contents are empty
    // or contain '('. Parse sees that as "nothing rewritten" and gives up. "one-of(1888,1901)"
    // becomes "1888", and "bond(12,34)" becomes "order(12,34)".
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const bool bond = text.compare(at, 5, "bond(") == 0;
        const bool oneOf = text.compare(at, 7, "one-of(") == 0;
        if (!bond && !oneOf) {
            out += text[at++];
            continue;
        }
        const std::size_t open = at + (bond ? 5 : 7);
        const std::size_t close = text.find(')', open);
        if (close == std::string::npos) return text;
        const std::string inner = text.substr(open, close - open);
        if (inner.find('(') != std::string::npos || inner.empty()) return text;
        if (oneOf) out += inner.substr(0, inner.find(','));
        else if (inner.find(',') == std::string::npos) out += inner;
        else out += "order(" + inner + ")";
        at = close + 1;
    }
    return out;
}

}  // namespace

FeatureLocation FeatureLocation::Parse(std::string_view text) {
    std::string compact;
    compact.reserve(text.size());
    // Dropping all whitespace lets a location wrapped over several flat-file lines parse. The
    // round-trip check compares against this compact form, not the original text.
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') compact.push_back(c);
    FeatureLocation location;
    Parser parser(compact, location);
    const bool ok = parser.Location() && !location.parts.empty() &&
                    location.text.size() <= std::numeric_limits<std::uint32_t>::max() &&
                    // A single part written as join(...) or complement inside a plain
                    // location would not come back the same.
                    (location.op != LocationOperator::None || !location.parts.front().complement);
    // Accepting only what Format reproduces means that writing an unedited location gives back its
    // original text.
    if (ok && location.Format() == compact) return location;
    if (!location.unparsed && (compact.find("bond(") != std::string::npos || compact.find("one-of(") != std::string::npos)) {
        const std::string plain = WithoutSiteWords(compact);
        if (plain != compact) {
            // A single recursion: `plain` contains no '(' left from a site word, so it cannot
            // match bond( or one-of( again. The snapshot in asReadParts lets AppendTo write the
            // bond/one-of spelling only while the parts are unchanged.
            FeatureLocation read = Parse(plain);
            if (!read.unparsed) {
                read.asRead = compact;
                read.asReadParts = read.parts;
                return read;
            }
        }
    }
    FeatureLocation raw;
    raw.unparsed = true;
    // The unparsed form keeps the original text, whitespace included.
    raw.text = std::string(text);
    return raw;
}

std::string FeatureLocation::Format() const {
    if (unparsed) return text;
    std::string out;
    AppendTo(out);
    return out;
}

void FeatureLocation::AppendTo(std::string& out) const {
    if (unparsed) {
        out += text;
        return;
    }
    // Once the parts have been edited, they no longer equal the snapshot and are written in the
    // plain form.
    if (!asRead.empty() && parts == asReadParts) {
        out += asRead;
        return;
    }
    if (complement) out += "complement(";
    if (op != LocationOperator::None) out += op == LocationOperator::Join ? "join(" : "order(";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += ',';
        AppendPart(*this, parts[i], out);
    }
    if (op != LocationOperator::None) out += ')';
    if (complement) out += ')';
}

// Only local parts are returned, and only an outer complement reverses their order. The back
// element is then the last part in biological order, which LayOutLanes uses as the 3' end.
std::vector<FeatureLocation::OrientedPart> FeatureLocation::OrientedParts() const {
    std::vector<OrientedPart> out;
    for (const LocationPart& p : parts)
        if (p.IsLocal()) out.push_back({p.start, p.end, IsMinus(p), p.kind});
    if (complement) std::reverse(out.begin(), out.end());
    return out;
}

bool FeatureLocation::HasLocalParts() const {
    return std::any_of(parts.begin(), parts.end(), [](const LocationPart& p) { return p.IsLocal(); });
}

// A wrapping part with start 89 and end 10 in a 100-base text gives [89,100) and [0,10). A
// wrapping between-site gives [start, start + 1) as its first span. When the length is not past
// start, the first span runs to int64 max / 4 so that it still has positive width.
int PartSpans(const LocationPart& p, std::int64_t sequenceLength, std::int64_t (&spans)[2][2]) {
    if (p.Wraps()) {
        spans[0][0] = p.start;
        spans[0][1] = p.kind == LocationPart::Kind::Between ? p.start + 1
                      : sequenceLength > p.start            ? sequenceLength
                                                            : std::numeric_limits<std::int64_t>::max() / 4;
        spans[1][0] = 0;
        spans[1][1] = p.end;
        return 2;
    }
    spans[0][0] = p.start;
    spans[0][1] = p.end;
    return 1;
}

// A wrapping part counts as starting at 0. With no local parts the start is 0.
std::int64_t FeatureLocation::Start() const {
    std::int64_t s = std::numeric_limits<std::int64_t>::max();
    for (const LocationPart& p : parts)
        if (p.IsLocal()) s = std::min(s, p.Wraps() ? 0 : p.start);
    return s == std::numeric_limits<std::int64_t>::max() ? 0 : s;
}

// A wrapping part counts up to the sequence length, or to start + 1 when the given length is not
// past its start. With no local parts the end is 0.
std::int64_t FeatureLocation::End(std::int64_t sequenceLength) const {
    std::int64_t e = 0;
    for (const LocationPart& p : parts)
        if (p.IsLocal()) e = std::max(e, p.Wraps() ? std::max(sequenceLength, p.start + 1) : p.end);
    return e;
}

// Remote parts are ignored. With no local parts the strand is None, and a mix of plus and minus
// parts gives Mixed.
Strand FeatureLocation::GetStrand() const {
    bool plus = false, minus = false;
    for (const LocationPart& p : parts)
        if (p.IsLocal()) (IsMinus(p) ? minus : plus) = true;
    if (plus && minus) return Strand::Mixed;
    if (minus) return Strand::Minus;
    return plus ? Strand::Plus : Strand::None;
}

// An unparsed location always fits, and remote parts are not checked. Each local part needs 0 <=
// start < length and end <= length.
bool FitsSequence(const FeatureLocation& location, std::int64_t length) {
    if (location.unparsed) return true;
    for (const LocationPart& p : location.parts) {
        if (!p.IsLocal()) continue;
        if (p.start < 0 || p.start >= length || p.end > length) return false;
    }
    return true;
}

std::string OutsideSequenceMessage(std::int64_t length) {
    return "a location outside the sequence (1.." + std::to_string(length) + ")";
}

// On the minus strand the 5' end is the location's highest end, so a '>' on the part ending there
// counts. For every other strand, a '<' on the part starting at Start() counts. End() is called
// without a sequence length here.
bool FivePrimePartial(const FeatureLocation& location) {
    if (!location.HasLocalParts()) return false;
    const bool minus = location.GetStrand() == Strand::Minus;
    const std::int64_t start = location.Start(), end = location.End();
    for (const LocationPart& p : location.parts) {
        if (!p.IsLocal()) continue;
        if (!minus && p.partialStart && p.start == start) return true;
        if (minus && p.partialEnd && p.end == end) return true;
    }
    return false;
}

}  // namespace basepad
