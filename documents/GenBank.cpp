/*
 * Reads and writes GenBank flat-file records, keeping the text it does not model so that a record
 * is written back close to how it was read. ParseGenBankFile splits a file at "//" lines, hands
 * each record's head, up to and including ORIGIN, to ParseRecord, and collects the sequence
 * letters itself. ParseRecord moves line by line through stages (leading, header, feature table,
 * trailer) and feeds table lines to a TableReader, which builds Features or hands each to a
 * visitor. Problems are collected as "line N: ..." texts on the record. The Format functions go
 * the other way, rebuilding the LOCUS line, the feature table and the numbered sequence block.
 */
#include "documents/GenBank.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>

namespace basepad {
namespace {

// Zero-based, so messages speak of column 22.
constexpr std::size_t kColumn = 21;  // where locations and qualifiers start
constexpr std::size_t kWidth = 79;
// 79 - 21 = 58 characters of text after the qualifier column.
constexpr std::size_t kRoom = kWidth - kColumn;

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Splits on blanks and tabs; runs of them give no empty words. The views point into `s`, so they
// live only as long as its storage.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (true) {
        at = s.find_first_not_of(" \t", at);
        if (at == std::string_view::npos) break;
        std::size_t end = s.find_first_of(" \t", at);
        if (end == std::string_view::npos) end = s.size();
        words.push_back(s.substr(at, end - at));
        at = end;
    }
    return words;
}

// At most 15 digits, so std::stoll in ParseLocusLine stays well within range.
bool AllDigits(std::string_view s) {
    return !s.empty() && s.size() <= 15 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Only the shape is checked: any 11-character word with dashes at indices 2 and 6.
bool IsDate(std::string_view s) { return s.size() == 11 && s[2] == '-' && s[6] == '-'; }

// Any word holding "NA", "na" or a dash matches, so "DNA", "mRNA" and "ss-RNA" all count.
bool IsMolecule(std::string_view s) {
    return s.find("NA") != std::string_view::npos || s.find("na") != std::string_view::npos ||
           s.find('-') != std::string_view::npos || s == "PROTEIN" || s == "protein";
}

// Exactly three capital letters.
bool IsDivision(std::string_view s) {
    return s.size() == 3 && std::all_of(s.begin(), s.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// Reads the lines of one feature table.
class TableReader {
public:
    // With `visit`, each feature is handed over as soon as it is read and
    // none is kept.
    TableReader(GenBankRecord& record, std::size_t firstLine, const FeatureVisitor* visit = nullptr)
        : record_(record), lineNumber_(firstLine), visit_(visit) {}

    // False when the line is not part of the table (it and the rest go to the trailer).
    bool Line(std::string_view line) {
        // Counted first, so Problem reports the line being read.
        ++lineNumber_;
        // A line that is empty or not indented ends the table; the caller puts it in the trailer.
        if (line.empty() || (line[0] != ' ' && line[0] != '\t')) return false;
        if (line.find('\t') != std::string_view::npos) {
            // Tabs where the layout wants blanks: the line is read by its
            // indentation (tab stops of 8) and laid out again.
            if (!tabsTold_) Problem("tabs in the feature table, read as blanks");
            tabsTold_ = true;
            // untabbed_ holds no tabs, so the call below recurses only once; the line number is
            // stepped back because that call counts the line again.
            Untabbed(line);
            --lineNumber_;
            return Line(untabbed_);
        }
        // Before any feature, a line indented by fewer than five blanks.
        if (!inFeature_ && !StartsWith(line, "     ") ) {
            // Lines before the first feature belong to no feature: kept as
            // they are, and the features after them are still read.
            Problem("a line before the first feature, kept as text");
            record_.tableLead.append(line);
            record_.tableLead += '\n';
            return true;
        }
        // Before any feature, a line with a blank at index 5 would be a continuation, but there is
        // nothing to continue.
        if (!inFeature_ && line.size() > 5 && line[5] == ' ') {
            Problem("a line before the first feature, kept as text");
            record_.tableLead.append(line);
            record_.tableLead += '\n';
            return true;
        }
        // A key line: exactly five blanks, then the key. The feature before it is finished first.
        if (line.size() > 5 && StartsWith(line, "     ") && line[5] != ' ') {
            Flush();
            featureLine_ = lineNumber_;
            // The key ends at its first blank or at the end of the line.
            const std::size_t keyEnd = std::min(line.find(' ', 5), line.size());
            current_.key.assign(line.substr(5, keyEnd - 5));
            const std::size_t locAt = line.find_first_not_of(' ', keyEnd);
            // A key of 16 or more characters pushes the location right of the column; "CDS" ends
            // at index 8, and its location is expected at index 21.
            if (keyEnd > kColumn - 1 || (locAt != std::string_view::npos && locAt != kColumn))
                Problem("the location does not start at column 22");
            // The location may be empty here and come on a continuation line; Flush trims the
            // blanks before it.
            location_.assign(locAt == std::string_view::npos ? std::string_view() : line.substr(locAt));
            inFeature_ = true;
            return true;
        }
        // Before any feature, only a short line of blanks still reaches here, and it is not taken
        // into the table.
        if (!inFeature_) return false;
        std::string_view content;
        // A continuation line's content starts at the column; one indented otherwise is read from
        // its first non-blank.
        if (line.size() > kColumn && line.substr(0, kColumn).find_first_not_of(' ') == std::string_view::npos) {
            content = line.substr(kColumn);
        } else {
            Problem("a continuation line not at column 22");
            const std::size_t at = line.find_first_not_of(' ');
            content = at == std::string_view::npos ? std::string_view() : line.substr(at);
        }
        if (openQuote_ && StartsQualifier(content)) {
            // A quote left open would take every later qualifier of the
            // feature into its value: a line that starts one ends it.
            Problem("a qualifier's quotes are not closed", qualifierLine_);
            value_ += '"';
            openQuote_ = false;
        }
        // While a quote is open, a line starting with '/' is part of the value, not a new
        // qualifier.
        if (!content.empty() && content[0] == '/' && !openQuote_) {
            FlushQualifier();
            const std::size_t eq = content.find('=');
            inQualifier_ = true;
            qualifierLine_ = lineNumber_;
            if (eq == std::string_view::npos) {
                // A name alone (/pseudo) is a flag; text after a blank or a
                // quote is a value whose '=' is missing.
                if (content.find_first_of(" \"") != std::string_view::npos)
                    Problem("a qualifier without '=', read as a name alone");
                name_.assign(content.substr(1));
                hasValue_ = false;
                value_.clear();
            } else {
                name_.assign(content.substr(1, eq - 1));
                hasValue_ = true;
                value_.assign(content.substr(eq + 1));
                // An odd count of quotes leaves the value open: /note="a b has one and stays open,
                // /note="a" has two. A doubled quote "" counts two and leaves the count's parity
                // as it was.
                openQuote_ = std::count(value_.begin(), value_.end(), '"') % 2 != 0;
            }
        } else if (inQualifier_) {
            // Lines are joined with '\n' so that the writer can put them back on lines of their
            // own.
            value_ += '\n';
            value_.append(content);
            hasValue_ = true;
            // Each line with an odd count of quotes opens or closes the value.
            if (std::count(content.begin(), content.end(), '"') % 2 != 0) openQuote_ = !openQuote_;
        } else {
            // Outside qualifiers the text continues the location, joined without a separator.
            location_.append(content);
        }
        return true;
    }

    // Must be called once, after the last table line, so the last feature is finished; without a
    // visitor, the features are moved into the record.
    void Finish() {
        Flush();
        if (!visit_) record_.features = FeatureTable(std::move(features_));
    }

private:
    // A line of 0 means the line being read.
    void Problem(const char* why, std::size_t line = 0) {
        record_.problems.push_back("line " + std::to_string(line ? line : lineNumber_) + ": " + why);
    }

    // "/name=" (or "/name" alone) with a name as qualifiers have them.
    static bool StartsQualifier(std::string_view content) {
        // "/gene=" and "/pseudo" start a qualifier; "/ the" and "/x y" do not.
        if (content.size() < 2 || content[0] != '/') return false;
        std::size_t i = 1;
        while (i < content.size() && (std::isalnum(static_cast<unsigned char>(content[i])) || content[i] == '_')) ++i;
        return i > 1 && (i == content.size() || content[i] == '=');
    }

    // The line with its tabs expanded and its fields put in their columns:
    // a key line when the text starts left of the qualifier column.
    void Untabbed(std::string_view line) {
        std::string expanded;
        for (char c : line) {
            // A tab pads to the next multiple of 8: at size 3 it adds 5 blanks.
            if (c == '\t') expanded.append(8 - expanded.size() % 8, ' ');
            else expanded += c;
        }
        const std::size_t at = expanded.find_first_not_of(' ');
        untabbed_.clear();
        if (at == std::string::npos) return;
        const std::string_view content = std::string_view(expanded).substr(at);
        // Text starting left of the column that is not a qualifier is laid out as a key line: five
        // blanks, the key, blanks up to the column, then the location.
        if (at < kColumn && content[0] != '/') {
            const std::size_t keyEnd = std::min(content.find(' '), content.size());
            untabbed_ = "     ";
            untabbed_.append(content.substr(0, keyEnd));
            // At least one blank when the key already reaches the column.
            untabbed_.append(untabbed_.size() < kColumn ? kColumn - untabbed_.size() : 1, ' ');
            const std::size_t locAt = content.find_first_not_of(' ', keyEnd);
            if (locAt != std::string_view::npos) untabbed_.append(content.substr(locAt));
        } else {
            // Otherwise a continuation line, put at the column.
            untabbed_.assign(kColumn, ' ');
            untabbed_.append(content);
        }
    }

    void FlushQualifier() {
        if (!inQualifier_) return;
        // A quote still open at the end of a qualifier is closed here.
        if (openQuote_) {
            Problem("a qualifier's quotes are not closed", qualifierLine_);
            value_ += '"';
        }
        current_.AddQualifier(name_, value_, hasValue_, true);
        inQualifier_ = false;
        openQuote_ = false;
    }

    void Flush() {
        if (!inFeature_) return;
        FlushQualifier();
        // Blanks before a location that began on a continuation line are not
        // part of it (the writer puts it on the key's line).
        location_.erase(0, std::min(location_.find_first_not_of(' '), location_.size()));
        current_.location = FeatureLocation::Parse(location_);
        if (location_.empty()) Problem("a feature without a location, kept without one", featureLine_);
        else if (current_.location.unparsed) Problem("a location that does not parse, kept as text", featureLine_);
        // Across the origin is only for circles.
        if (record_.locus.topology != "circular" &&
            std::any_of(current_.location.parts.begin(), current_.location.parts.end(),
                        [](const LocationPart& p) { return p.IsLocal() && p.Wraps(); })) {
            // The location is dropped and kept as raw text, so the writer puts it back as it was
            // read.
            Problem("a location across the origin of a sequence that is not circular", featureLine_);
            current_.location = FeatureLocation();
            current_.location.unparsed = true;
            current_.location.text = location_;
        }
        // A length of 0 means the LOCUS line gave none, and the check is skipped.
        if (record_.locus.length > 0 && !FitsSequence(current_.location, record_.locus.length))
            Problem(OutsideSequenceMessage(record_.locus.length).c_str(), featureLine_);
        inFeature_ = false;
        if (visit_) {
            (*visit_)(current_);
            current_.Clear();
            return;
        }
        // Moved into the list; current_ is reset for the next feature.
        current_.ShrinkToFit();
        features_.push_back(std::move(current_));
        current_ = Feature();
    }

    GenBankRecord& record_;
    std::size_t lineNumber_;
    std::size_t featureLine_ = 0, qualifierLine_ = 0;
    std::string untabbed_;
    bool tabsTold_ = false;
    const FeatureVisitor* visit_;
    std::vector<Feature> features_;
    Feature current_;
    std::string location_, name_, value_;
    bool inFeature_ = false, inQualifier_ = false, hasValue_ = false, openQuote_ = false;
};

void AppendLine(std::string& out, std::string_view line) {
    out.append(line);
    out += '\n';
}

// Where a long location breaks: after its last comma that keeps the line
// within the room, else at the room; never before a '/', which would start
// a qualifier.
void AppendWrappedLocation(std::string& out, std::string_view text) {
    bool first = true;
    // `first` makes an empty location still end the key's line.
    while (first || !text.empty()) {
        if (!first) out.append(kColumn, ' ');
        first = false;
        std::size_t take = text.size();
        if (take > kRoom) {
            // A 130-character location breaks after its last comma within the first 58 characters,
            // the rest at the column on the lines below.
            const std::size_t comma = text.substr(0, kRoom).rfind(',');
            take = comma == std::string_view::npos ? kRoom : comma + 1;
            // If the text after the break would start with '/', the rest goes on this one line
            // instead.
            if (text[take] == '/') take = text.size();
        }
        AppendLine(out, text.substr(0, take));
        text.remove_prefix(take);
    }
}

void AppendQualifier(std::string& out, const Feature::Qualifier& q) {
    std::string first = "/";
    first += q.name;
    if (q.hasValue) first += '=';
    std::string_view value = q.value;
    out.append(kColumn, ' ');
    // A closing quote may stand in column 80.
    const std::size_t room = !value.empty() && value.back() == '"' ? kRoom + 1 : kRoom;
    // Kept as read when it is a flag, was read from the file, holds line breaks, or fits on one
    // line; each stored line is then written at the column.
    if (!q.hasValue || q.asRead || value.find('\n') != std::string_view::npos || first.size() + value.size() <= room) {
        // Kept lines as they were read.
        out += first;
        std::size_t at = 0;
        while (true) {
            const std::size_t nl = value.find('\n', at);
            out.append(value.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at));
            out += '\n';
            if (nl == std::string_view::npos) break;
            out.append(kColumn, ' ');
            at = nl + 1;
        }
        return;
    }
    // New text: wrap at the last blank that fits, else at the room.
    std::string text = first;
    text.append(value);
    std::string_view rest = text;
    bool lead = true;
    while (!rest.empty()) {
        if (!lead) out.append(kColumn, ' ');
        lead = false;
        if (rest.size() <= room) {
            AppendLine(out, rest);
            break;
        }
        // Breaks at the last blank within 59 characters and drops that blank; a blank at index 0
        // is not used.
        const std::size_t blank = rest.substr(0, kRoom + 1).rfind(' ');
        if (blank != std::string_view::npos && blank > 0) {
            AppendLine(out, rest.substr(0, blank));
            rest.remove_prefix(blank + 1);
        } else {
            // No blank to break at: a hard cut after 58 characters.
            AppendLine(out, rest.substr(0, kRoom));
            rest.remove_prefix(kRoom);
        }
    }
}

// The LOCUS line as read with a new length, the "bp" kept in its column
// when there is room.
std::optional<std::string> RelengthLocus(std::string_view line, std::int64_t length) {
    // Looks for a number followed by "bp" or "aa", starting at the third word, past LOCUS and a
    // name.
    const auto words = Words(line);
    for (std::size_t i = 2; i + 1 < words.size(); ++i) {
        if (!AllDigits(words[i]) || (words[i + 1] != "bp" && words[i + 1] != "aa")) continue;
        const std::size_t at = static_cast<std::size_t>(words[i].data() - line.data());
        const std::string digits = std::to_string(length);
        std::size_t from = at;
        const std::size_t to = at + words[i].size();
        // Grow to the left over blanks, keeping one after the name.
        while (to - from < digits.size() && from > 0 && line[from - 1] == ' ' && from >= 2 && line[from - 2] == ' ')
            --from;
        std::string out(line.substr(0, from));
        // A shorter number is right-aligned: 500 replaced by 12 gets one blank before it.
        if (to - from > digits.size()) out.append(to - from - digits.size(), ' ');
        out += digits;
        out.append(line.substr(to));
        return out;
    }
    return std::nullopt;
}

}  // namespace

std::optional<GenBankLocus> ParseLocusLine(std::string_view line) {
    // The name is optional: when the second word is a number followed by "bp" or "aa", it is the
    // length. Length and unit are required; the other fields are taken in order while they match,
    // and any word after an unmatched one is not read.
    if (!StartsWith(line, "LOCUS")) return std::nullopt;
    const auto words = Words(line);
    GenBankLocus locus;
    std::size_t i = 1;
    if (i < words.size() && !(AllDigits(words[i]) && i + 1 < words.size() &&
                              (words[i + 1] == "bp" || words[i + 1] == "aa")))
        locus.name = std::string(words[i++]);
    if (i >= words.size() || !AllDigits(words[i])) return std::nullopt;
    locus.length = std::stoll(std::string(words[i++]));
    if (i < words.size() && (words[i] == "bp" || words[i] == "aa")) locus.unit = std::string(words[i++]);
    else return std::nullopt;
    if (i < words.size() && IsMolecule(words[i]))
        locus.molecule = std::string(words[i++]);
    if (i < words.size() && (words[i] == "linear" || words[i] == "circular")) locus.topology = std::string(words[i++]);
    if (i < words.size() && IsDivision(words[i])) locus.division = std::string(words[i++]);
    if (i < words.size() && IsDate(words[i])) locus.date = std::string(words[i++]);
    return locus;
}

// The name is padded to 16, the length right-aligned in 11, and the topology padded to 8. A
// molecule with a dash at index 2 ("ds-DNA") is written as it is, any other gets three blanks
// before it, and either is padded to 9. A missing division becomes three blanks. Trailing blanks
// are trimmed.
std::string FormatLocusLine(const GenBankLocus& locus) {
    std::string out = "LOCUS       ";
    out += locus.name;
    const std::string length = std::to_string(locus.length);
    if (locus.name.size() < 16) out.append(16 - locus.name.size(), ' ');
    out += ' ';
    if (length.size() < 11) out.append(11 - length.size(), ' ');
    out += length;
    out += ' ';
    out += locus.unit;
    out += ' ';
    std::string molecule = locus.molecule;
    if (!(molecule.size() > 3 && molecule[2] == '-')) molecule = "   " + molecule;
    out += molecule;
    if (molecule.size() < 9) out.append(9 - molecule.size(), ' ');
    out += "  ";
    out += locus.topology;
    if (locus.topology.size() < 8) out.append(8 - locus.topology.size(), ' ');
    out += ' ';
    out += locus.division.empty() ? std::string("   ") : locus.division;
    if (!locus.date.empty()) {
        out += ' ';
        out += locus.date;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

namespace {

GenBankRecord ParseRecord(std::string_view text, const FeatureVisitor* visit, std::size_t firstLine = 1) {
    GenBankRecord record;
    // An ORIGIN line ends reading at any stage; text after it is not looked at.
    enum class Stage { Leading, Header, Table, Trailer, Done } stage = Stage::Leading;
    std::optional<TableReader> table;
    // One below firstLine, so the first increment gives firstLine.
    std::size_t at = 0, number = firstLine - 1;
    while (at < text.size() && stage != Stage::Done) {
        const std::size_t nl = text.find('\n', at);
        const std::size_t end = nl == std::string_view::npos ? text.size() : nl;
        const std::string_view line = text.substr(at, end - at);
        const bool lastLine = nl == std::string_view::npos;
        at = lastLine ? text.size() : nl + 1;
        ++number;
        auto keep = [&](std::string& into) {
            into.append(line);
            into += '\n';
        };
        if (StartsWith(line, "ORIGIN")) {
            if (table) table->Finish(), table.reset();
            record.originLine = std::string(line);
            stage = Stage::Done;
            break;
        }
        switch (stage) {
            case Stage::Leading:
                if (StartsWith(line, "LOCUS")) {
                    record.locusLine = std::string(line);
                    if (auto locus = ParseLocusLine(line)) record.locus = *locus;
                    else record.problems.push_back("line " + std::to_string(number) + ": a LOCUS line without a length");
                    stage = Stage::Header;
                    break;
                }
                // A leading line that is not LOCUS is handled like a header line: FEATURES starts
                // the table, anything else is kept.
                [[fallthrough]];
            case Stage::Header:
                if (StartsWith(line, "FEATURES")) {
                    record.featuresLine = std::string(line);
                    table.emplace(record, number, visit);
                    stage = Stage::Table;
                    break;
                }
                keep(stage == Stage::Leading ? record.leading : record.header);
                break;
            case Stage::Table:
                // The first line the table does not take, and every line after it, goes to the
                // trailer.
                if (table->Line(line)) break;
                table->Finish();
                table.reset();
                stage = Stage::Trailer;
                keep(record.trailer);
                break;
            case Stage::Trailer:
                keep(record.trailer);
                break;
            case Stage::Done:
                break;
        }
    }
    // The text ended while the table was still being read.
    if (table) table->Finish();
    // Before a LOCUS line the lines were the header of a record without one.
    if (record.locusLine.empty() && !record.leading.empty() && record.header.empty()) std::swap(record.leading, record.header);
    return record;
}

}  // namespace

GenBankRecord ParseGenBankRecord(std::string_view text) { return ParseRecord(text, nullptr); }

// Each feature goes to `visit` instead of being kept; only the problems are returned.
std::vector<std::string> ForEachFeature(std::string_view description, const FeatureVisitor& visit,
                                        std::size_t firstLine) {
    return ParseRecord(description, &visit, firstLine).problems;
}

GenBankFile ParseGenBankFile(std::string_view text) {
    GenBankFile file;
    std::size_t at = 0, line = 1;
    while (at < text.size()) {
        // One record: up to ORIGIN, then sequence lines up to "//".
        std::size_t pos = at, originEnd = std::string_view::npos, terminator = std::string_view::npos;
        while (pos < text.size()) {
            const std::size_t nl = text.find('\n', pos);
            const std::size_t end = nl == std::string_view::npos ? text.size() : nl;
            const std::string_view line = text.substr(pos, end - pos);
            if (originEnd == std::string_view::npos && StartsWith(line, "ORIGIN")) originEnd = end;
            if (StartsWith(line, "//")) {
                terminator = pos;
                break;
            }
            pos = nl == std::string_view::npos ? text.size() : nl + 1;
        }
        // With no "//", ORIGIN, LOCUS or FEATURES left, the rest (such as blank lines) is kept as
        // the file's tail.
        if (terminator == std::string_view::npos && originEnd == std::string_view::npos &&
            text.substr(at).find("LOCUS") == std::string_view::npos &&
            text.substr(at).find("FEATURES") == std::string_view::npos) {
            file.tail = std::string(text.substr(at));
            break;
        }
        const std::size_t recordEnd = terminator == std::string_view::npos ? text.size() : terminator;
        GenBankEntry entry;
        entry.firstLine = line;
        // The head ends at the end of the ORIGIN line, so ParseRecord reads ORIGIN as its last
        // line and keeps it.
        const std::size_t headEnd = originEnd == std::string_view::npos ? recordEnd : originEnd;
        entry.record = ParseRecord(text.substr(at, headEnd - at), nullptr, line);
        std::vector<std::string>& problems = entry.record.problems;
        // The line of an offset: newlines counted from the start of this record.
        const auto lineOf = [&](std::size_t offset) {
            return line + static_cast<std::size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(at),
                                                              text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
        };
        if (originEnd != std::string_view::npos) {
            std::size_t dropped = 0, firstDropped = 0, gaps = 0, firstGap = 0;
            const bool dna = entry.record.locus.unit != "aa";
            for (std::size_t i = originEnd; i < recordEnd; ++i) {
                const char c = text[i];
                // Gaps become N only in nucleotide records; in "aa" records '-' is kept as a
                // letter by the branch below.
                if (dna && (c == '-' || c == '.')) {
                    // A gap keeps its place, so that no feature after it moves.
                    if (gaps++ == 0) firstGap = i;
                    entry.sequence += 'N';
                } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '*' || c == '-') {
                    entry.sequence += c;
                } else if (c != ' ' && c != '\n' && c != '\t' && c != '\r' && !(c >= '0' && c <= '9')) {
                    if (dropped++ == 0) firstDropped = i;
                }
            }
            if (gaps > 0)
                problems.push_back("line " + std::to_string(lineOf(firstGap)) + ": " + std::to_string(gaps) +
                                   (gaps == 1 ? " gap character" : " gap characters") +
                                   " (- or .) read as N, so that no feature moves");
            if (dropped > 0)
                problems.push_back("line " + std::to_string(lineOf(firstDropped)) + ": " + std::to_string(dropped) +
                                   (dropped == 1 ? " character" : " characters") +
                                   " in the sequence that " + (dropped == 1 ? "is" : "are") +
                                   " no letter, left out");
            // The letters held win over the LOCUS length when they differ.
            const std::int64_t held = static_cast<std::int64_t>(entry.sequence.size());
            if (entry.record.locus.length > 0 && held != entry.record.locus.length)
                problems.push_back("line " + std::to_string(lineOf(std::min(at + text.substr(at, headEnd - at).find("LOCUS"), originEnd))) + ": the sequence holds " +
                                   std::to_string(held) + " letters, its LOCUS line says " +
                                   std::to_string(entry.record.locus.length) + "; read as " + std::to_string(held));
        }
        if (terminator == std::string_view::npos && originEnd != std::string_view::npos)
            problems.push_back("line " + std::to_string(lineOf(text.size())) +
                               ": the record ends without its // line: the file may be cut short");
        // The next record starts on the line after its "//".
        line = lineOf(recordEnd) + 1;
        file.entries.push_back(std::move(entry));
        if (terminator == std::string_view::npos) break;
        // Past the "//" line.
        const std::size_t nl = text.find('\n', terminator);
        at = nl == std::string_view::npos ? text.size() : nl + 1;
    }
    return file;
}

std::string FormatFeatureTable(const FeatureTable& features) {
    std::string out;
    for (std::size_t i = 0; i < features.size(); ++i) {
        const Feature& f = features.At(i);
        out += "     ";
        out += f.key;
        // The key is padded to column 21, 16 characters after the five blanks; a key of 16 or more
        // gets one blank.
        if (f.key.size() < kColumn - 5) out.append(kColumn - 5 - f.key.size(), ' ');
        else out += ' ';
        // An unparsed location is raw text: one line, as it was joined.
        if (f.location.unparsed) AppendLine(out, f.location.text);
        else AppendWrappedLocation(out, f.location.Format());
        for (const auto& q : f.Qualifiers()) AppendQualifier(out, q);
    }
    return out;
}

std::string FormatGenBankRecord(const GenBankRecord& record, std::string_view sequence) {
    std::string out = record.leading;
    // A record without a sequence (CON, WGS and TSA masters: CONTIG instead
    // of ORIGIN) is written as it is: its length is that of what it names.
    const bool withoutSequence = record.originLine.empty() && sequence.empty() && !record.locusLine.empty();
    // Without a sequence the length is kept as read; otherwise it is the sequence's length.
    GenBankLocus locus = record.locus;
    if (!withoutSequence) locus.length = static_cast<std::int64_t>(sequence.size());
    std::string locusLine;
    const auto read = record.locusLine.empty() ? std::nullopt : ParseLocusLine(record.locusLine);
    if (read) {
        GenBankLocus same = *read;
        // When the read line differs from the record only in length, it is kept with the new
        // number; if RelengthLocus finds no number, a new line is formatted.
        same.length = locus.length;
        if (same == locus) locusLine = RelengthLocus(record.locusLine, locus.length).value_or(std::string());
    } else if (!record.locusLine.empty() && record.locus == GenBankLocus{}) {
        locusLine = record.locusLine;  // a line we could not read, untouched
    }
    if (locusLine.empty()) locusLine = FormatLocusLine(locus);
    AppendLine(out, locusLine);
    out += record.header;
    // The table heading is written when either a FEATURES line was read or there are features.
    if (!record.featuresLine.empty() || !record.features.empty()) {
        AppendLine(out, record.featuresLine.empty() ? "FEATURES             Location/Qualifiers" : record.featuresLine);
        out += record.tableLead;
        out += FormatFeatureTable(record.features);
    }
    out += record.trailer;
    if (withoutSequence) {
        out += "//\n";
        return out;
    }
    AppendLine(out, record.originLine.empty() ? "ORIGIN" : record.originLine);
    char number[32];
    // 60 letters per line in blocks of 10, led by the 1-based position right-aligned in 9 columns:
    // the second line starts with "       61".
    for (std::size_t at = 0; at < sequence.size(); at += 60) {
        std::snprintf(number, sizeof number, "%9zu", at + 1);
        out += number;
        for (std::size_t b = at; b < std::min(sequence.size(), at + 60); b += 10) {
            out += ' ';
            out.append(sequence.substr(b, std::min<std::size_t>(10, sequence.size() - b)));
        }
        out += '\n';
    }
    out += "//\n";
    return out;
}

std::string FormatGenBankFile(const GenBankFile& file) {
    std::string out;
    for (const GenBankEntry& entry : file.entries) out += FormatGenBankRecord(entry.record, entry.sequence);
    out += file.tail;
    return out;
}

std::string FormatFasta(std::string_view title, std::string_view sequence, std::size_t width) {
    // A width of 0 falls back to 60; an empty sequence gives the title line alone.
    if (width == 0) width = 60;
    std::string out = ">";
    out.append(title);
    out += '\n';
    out.reserve(out.size() + sequence.size() + sequence.size() / width + 1);
    for (std::size_t at = 0; at < sequence.size(); at += width) {
        out.append(sequence.substr(at, width));
        out += '\n';
    }
    return out;
}

}  // namespace basepad
