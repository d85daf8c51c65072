/*
 * Converts a SnapGene binary file into GenBank text. The bytes are checked for the cookie and
 * split into packets that view the input. The sequence packet and the first features and notes
 * packets are picked out. A small tag scanner turns the features XML into feature-table lines, and
 * element lookups in the notes XML fill the LOCUS fields, DEFINITION, ACCESSION and COMMENT. The
 * record ends with the bases in ORIGIN blocks, and any failure gives no value and leaves a reason
 * in why.
 */
#include "documents/SnapGene.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "documents/GenBank.h"

namespace basepad {
namespace {

// Packet type bytes as the names give them; they are compared only with the first byte of each
// packet.
constexpr unsigned char kCookie = 0x09;
constexpr unsigned char kSequence = 0x00;
constexpr unsigned char kNotes = 0x06;
constexpr unsigned char kFeatures = 0x0A;

// data views the caller's bytes, so a packet is usable only while those bytes live.
struct Packet {
    unsigned char type;
    std::string_view data;
};

// Reads four bytes from at, most significant first: bytes 00 00 01 02 give 258. The caller must
// leave at least four bytes from at.
std::uint32_t BigEndian(std::string_view bytes, std::size_t at) {
    std::uint32_t n = 0;
    for (std::size_t i = 0; i < 4; ++i) n = (n << 8) | static_cast<unsigned char>(bytes[at + i]);
    return n;
}

// Every packet, or why the run of packets is broken.
std::optional<std::vector<Packet>> Packets(std::string_view bytes, std::string& why) {
    std::vector<Packet> packets;
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Each header is five bytes, a type and the length; an empty input gives no packets and no
        // failure.
        if (bytes.size() - at < 5) {
            why = "a SnapGene file cut short (a packet header of " + std::to_string(bytes.size() - at) + " bytes)";
            return std::nullopt;
        }
        const auto type = static_cast<unsigned char>(bytes[at]);
        const std::uint32_t length = BigEndian(bytes, at + 1);
        // Compared against the remaining room rather than added to at, so a huge length cannot
        // wrap: with 12 bytes left a length of 10 fails, since only 7 follow the header.
        if (length > bytes.size() - at - 5) {
            why = "a SnapGene file cut short (a packet of " + std::to_string(length) + " bytes, " +
                  std::to_string(bytes.size() - at - 5) + " left)";
            return std::nullopt;
        }
        packets.push_back({type, bytes.substr(at + 5, length)});
        at += 5 + length;
    }
    return packets;
}

// XML text with its character references replaced.
std::string Unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        // A reference must close within ten characters of the ampersand; otherwise the ampersand
        // is copied alone and the scan goes on with the next character.
        const std::size_t semi = text.find(';', i);
        if (semi == std::string_view::npos || semi - i > 10) {
            out += '&';
            continue;
        }
        const std::string_view name = text.substr(i + 1, semi - i - 1);
        if (name == "lt") out += '<';
        else if (name == "gt") out += '>';
        else if (name == "amp") out += '&';
        else if (name == "quot") out += '"';
        else if (name == "apos") out += '\'';
        else if (name.size() > 1 && name[0] == '#') {
            // Digits are read until the first non-digit, and the value stops growing once it
            // passes the top of the code range, so "&#x41;" gives 65, an A.
            unsigned long code = 0;
            const bool hex = name[1] == 'x' || name[1] == 'X';
            for (char c : name.substr(hex ? 2 : 1)) {
                const int digit = c >= '0' && c <= '9'   ? c - '0'
                                  : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                                  : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                 : -1;
                if (digit < 0 || code > 0x10FFFF) break;
                code = code * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
            }
            // As UTF-8.
            if (code < 0x80) {
                // Code 0, as from "&#x;" with no digits, becomes a blank.
                out += static_cast<char>(code ? code : ' ');
            } else if (code < 0x800) {
                out += static_cast<char>(0xC0 | (code >> 6));
                out += static_cast<char>(0x80 | (code & 0x3F));
            } else if (code < 0x10000) {
                out += static_cast<char>(0xE0 | (code >> 12));
                out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (code & 0x3F));
            } else {
                // Code points from 0x10000 up are written as a question mark rather than four
                // UTF-8 bytes.
                out += '?';
            }
        } else {
            // Unknown named references stay as written, semicolon included.
            out.append(text.substr(i, semi - i + 1));
        }
        // The loop's ++i then resumes after the semicolon.
        i = semi;
    }
    return out;
}

// A value as text: markup ("<html><body>...") left out, line ends as blanks.
std::string PlainText(std::string_view text) {
    // Unescaping runs first, so an escaped "&lt;b&gt;" is dropped as a tag too.
    const std::string unescaped = Unescaped(text);
    std::string out;
    bool inTag = false;
    for (char c : unescaped) {
        if (c == '<') inTag = true;
        else if (c == '>' && inTag) inTag = false;
        else if (!inTag) out += c == '\n' || c == '\r' || c == '\t' ? ' ' : c;
    }
    return out;
}

// One XML tag: its name, attributes and form.
struct Tag {
    std::string_view name;
    std::vector<std::pair<std::string_view, std::string_view>> attributes;
    bool closing = false;      // </name>
    bool selfClosing = false;  // <name ... />
    std::size_t end = 0;       // offset after '>'

    [[nodiscard]] std::optional<std::string_view> Attribute(std::string_view wanted) const {
        for (const auto& [n, v] : attributes)
            if (n == wanted) return v;
        return std::nullopt;
    }
};

// The next tag at or after `at`, skipping declarations and comments; no
// value at the end or at a tag that does not end.
std::optional<Tag> NextTag(std::string_view xml, std::size_t at) {
    while (true) {
        const std::size_t open = xml.find('<', at);
        // A '<' as the last character counts as no tag.
        if (open == std::string_view::npos || open + 1 >= xml.size()) return std::nullopt;
        if (xml.compare(open, 4, "<!--") == 0) {
            const std::size_t close = xml.find("-->", open);
            if (close == std::string_view::npos) return std::nullopt;
            at = close + 3;
            continue;
        }
        // Declarations and processing instructions are skipped up to their first '>'.
        if (xml[open + 1] == '?' || xml[open + 1] == '!') {
            const std::size_t close = xml.find('>', open);
            if (close == std::string_view::npos) return std::nullopt;
            at = close + 1;
            continue;
        }
        Tag tag;
        std::size_t i = open + 1;
        if (xml[i] == '/') {
            tag.closing = true;
            ++i;
        }
        // The name runs to a blank, '/' or '>'; "</Feature>" gets the name Feature with closing
        // set.
        const std::size_t nameEnd = xml.find_first_of(" \t\r\n/>", i);
        if (nameEnd == std::string_view::npos) return std::nullopt;
        tag.name = xml.substr(i, nameEnd - i);
        i = nameEnd;
        while (true) {
            i = xml.find_first_not_of(" \t\r\n", i);
            if (i == std::string_view::npos) return std::nullopt;
            if (xml[i] == '>') {
                tag.end = i + 1;
                return tag;
            }
            if (xml[i] == '/') {
                if (i + 1 >= xml.size() || xml[i + 1] != '>') return std::nullopt;
                tag.selfClosing = true;
                tag.end = i + 2;
                return tag;
            }
            // Each attribute needs '=' and a quoted value; the value ends at the next quote of the
            // same kind, so it may hold '>' or the other quote.
            const std::size_t eq = xml.find('=', i);
            if (eq == std::string_view::npos || eq + 1 >= xml.size()) return std::nullopt;
            const std::string_view name = xml.substr(i, xml.find_first_of(" \t\r\n=", i) - i);
            const std::size_t quoteAt = xml.find_first_not_of(" \t\r\n", eq + 1);
            if (quoteAt == std::string_view::npos || (xml[quoteAt] != '"' && xml[quoteAt] != '\'')) return std::nullopt;
            const std::size_t close = xml.find(xml[quoteAt], quoteAt + 1);
            if (close == std::string_view::npos) return std::nullopt;
            tag.attributes.emplace_back(name, xml.substr(quoteAt + 1, close - quoteAt - 1));
            i = close + 1;
        }
    }
}

// The text of the first <name>...</name> element, markup left out.
std::string ElementText(std::string_view xml, std::string_view name) {
    // Only a bare opening tag matches, so "<Description type=...>" is not found, and the first
    // match wins.
    const std::string open = "<" + std::string(name) + ">", close = "</" + std::string(name) + ">";
    const std::size_t at = xml.find(open);
    if (at == std::string_view::npos) return {};
    const std::size_t from = at + open.size();
    const std::size_t to = xml.find(close, from);
    if (to == std::string_view::npos) return {};
    std::string_view inner = xml.substr(from, to - from);
    // A CDATA wrapper is removed only when it spans the whole content.
    if (inner.starts_with("<![CDATA[") && inner.ends_with("]]>")) inner = inner.substr(9, inner.size() - 12);
    return PlainText(inner);
}

// At most twelve digits, so 999999999999 is the largest value and the sum cannot overflow; signs,
// blanks and empty text give no value.
std::optional<std::int64_t> Number(std::string_view text) {
    if (text.empty() || text.size() > 12) return std::nullopt;
    std::int64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Wraps in double quotes and doubles each inner quote, as GenBank qualifier values write them: a"b
// becomes "a""b".
std::string Quoted(std::string_view value) {
    std::string out = "\"";
    for (char c : value) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

// The features packet as GenBank feature lines.
std::optional<std::string> FeatureLines(std::string_view xml, std::int64_t length, std::string& why) {
    // Runs as a state machine over the tags. An opening Feature resets the current feature,
    // Segment tags add ranges, and Q names the qualifier that following V tags give values to. The
    // closing Feature writes the location line and the qualifier lines.
    std::string table;
    std::size_t at = 0;
    bool inFeature = false;
    std::string key, name, qualifier;
    bool minus = false;
    std::vector<std::string> ranges;
    std::vector<std::string> qualifiers;
    // Set once a label qualifier is read, so the feature's name is not added as a second label.
    bool labelled = false;
    const auto fail = [&why](std::string text) {
        why = "a SnapGene file with damaged features (" + std::move(text) + ")";
        return std::nullopt;
    };
    // A tag NextTag cannot read ends the loop; outside a feature the rest of the XML is then
    // ignored.
    while (const auto tag = NextTag(xml, at)) {
        at = tag->end;
        if (tag->name == "Feature" && !tag->closing) {
            inFeature = true;
            key = std::string(tag->Attribute("type").value_or("misc_feature"));
            // A key with blanks cannot stand as a GenBank key, so it becomes misc_feature.
            if (key.empty() || key.find_first_of(" \t\n") != std::string::npos) key = "misc_feature";
            name = PlainText(tag->Attribute("name").value_or(""));
            // Only "2" means the minus strand; any other value or none is forward.
            minus = tag->Attribute("directionality").value_or("1") == "2";
            ranges.clear();
            qualifiers.clear();
            labelled = false;
            // A self-closing Feature falls through to the closing branch below at once with no
            // segments, and so ends the read as a feature without a location.
            if (!tag->selfClosing) continue;
        }
        if (!inFeature) continue;
        if (tag->name == "Segment" && !tag->closing) {
            if (tag->Attribute("type").value_or("standard") == "gap") continue;
            const std::string_view range = tag->Attribute("range").value_or("");
            const std::size_t dash = range.find('-');
            const auto from = Number(range.substr(0, dash));
            // With length 100, "5-20" gives "5..20", "7" gives "7", and "90-10" runs across the
            // origin as "90..100,1..10".
            const auto to = dash == std::string_view::npos ? from : Number(range.substr(dash + 1));
            // Both ends must lie in 1 to the sequence length; a missing or non-numeric end fails
            // too.
            if (!from || !to || *from < 1 || *to < 1 || *from > length || *to > length)
                return fail("a segment " + std::string(range) + " outside 1-" + std::to_string(length));
            if (*from <= *to)
                ranges.push_back(*from == *to ? std::to_string(*from)
                                              : std::to_string(*from) + ".." + std::to_string(*to));
            else  // across the origin
                ranges.push_back(std::to_string(*from) + ".." + std::to_string(length) + ",1.." +
                                 std::to_string(*to));
        } else if (tag->name == "Q" && !tag->closing) {
            qualifier = std::string(tag->Attribute("name").value_or(""));
        } else if (tag->name == "V" && !tag->closing && !qualifier.empty()) {
            if (const auto text = tag->Attribute("text")) {
                qualifiers.push_back("/" + qualifier + "=" + Quoted(PlainText(*text)));
            } else if (const auto predef = tag->Attribute("predef")) {
                qualifiers.push_back("/" + qualifier + "=" + Quoted(PlainText(*predef)));
            } else if (const auto integer = tag->Attribute("int")) {
                // An int value that is not plain digits is written as 0.
                qualifiers.push_back("/" + qualifier + "=" + std::string(Number(*integer) ? *integer : "0"));
            }
            if (qualifier == "label") labelled = true;
        } else if (tag->name == "Feature" && (tag->closing || tag->selfClosing)) {
            inFeature = false;
            if (ranges.empty()) return fail("a feature without a location");
            std::string location;
            for (const std::string& r : ranges) location += (location.empty() ? "" : ",") + r;
            // A single range across the origin holds a comma too, so it is joined as well;
            // complement wraps outside the join.
            if (ranges.size() > 1 || location.find(',') != std::string::npos) location = "join(" + location + ")";
            if (minus) location = "complement(" + location + ")";
            std::string line = "     " + key;
            // Keys are padded to column 21: "     gene" is 9 characters and gets 12 blanks, while
            // a key of 16 or more characters gets a single blank.
            line.append(line.size() < 21 ? 21 - line.size() : 1, ' ');
            table += line + location + "\n";
            // The name goes first, as /label, unless the feature had a label qualifier of its own.
            if (!name.empty() && !labelled) qualifiers.insert(qualifiers.begin(), "/label=" + Quoted(name));
            for (const std::string& q : qualifiers) table += std::string(21, ' ') + q + "\n";
        }
    }
    // The tags ran out, or stopped at a broken one, inside a Feature.
    if (inFeature) return fail("a feature that does not end");
    return table;
}

// "2021.7.7" as GenBank's "07-JUL-2021".
std::string GenBankDate(std::string_view date) {
    static const char* const months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const std::size_t d1 = date.find('.');
    const std::size_t d2 = d1 == std::string_view::npos ? d1 : date.find('.', d1 + 1);
    if (d2 == std::string_view::npos) return {};
    const auto year = Number(date.substr(0, d1)), month = Number(date.substr(d1 + 1, d2 - d1 - 1)),
               day = Number(date.substr(d2 + 1));
    // Day 1 to 31, month 1 to 12, year up to 9999; a year of 21 comes out as 0021.
    if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 || *day > 31 || *year > 9999) return {};
    char text[16];
    std::snprintf(text, sizeof text, "%02d-%s-%04d", static_cast<int>(*day), months[*month - 1],
                  static_cast<int>(*year));
    return text;
}

}  // namespace

bool IsSnapGene(std::string_view bytes) {
    // Thirteen bytes cover the five-byte header and the eight bytes of "SnapGene"; a length of at
    // least 8 keeps that text inside the first packet.
    return bytes.size() >= 13 && static_cast<unsigned char>(bytes[0]) == kCookie && BigEndian(bytes, 1) >= 8 &&
           bytes.compare(5, 8, "SnapGene") == 0;
}

std::optional<std::string> SnapGeneToGenBank(std::string_view bytes, std::string& why) {
    if (!IsSnapGene(bytes)) {
        why = "not a SnapGene file";
        return std::nullopt;
    }
    const auto packets = Packets(bytes, why);
    if (!packets) return std::nullopt;
    const Packet* sequence = nullptr;
    const Packet* features = nullptr;
    const Packet* notes = nullptr;
    // A second sequence packet is refused, while later features and notes packets are skipped.
    for (const Packet& p : *packets) {
        if (p.type == kSequence) {
            if (sequence) {
                why = "a SnapGene file with two sequences";
                return std::nullopt;
            }
            sequence = &p;
        } else if (p.type == kFeatures && !features) {
            features = &p;
        } else if (p.type == kNotes && !notes) {
            notes = &p;
        }
    }
    if (!sequence || sequence->data.empty()) {
        why = "a SnapGene file without a DNA sequence";
        return std::nullopt;
    }
    // The first byte of the sequence packet holds flags; its low bit marks a circle, and the bases
    // follow it.
    const bool circular = (static_cast<unsigned char>(sequence->data[0]) & 0x01) != 0;
    const std::string_view bases = sequence->data.substr(1);
    for (char c : bases)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
            why = "a SnapGene file whose sequence holds bytes that are no letters";
            return std::nullopt;
        }
    const auto length = static_cast<std::int64_t>(bases.size());
    std::string table;
    if (features) {
        auto read = FeatureLines(features->data, length, why);
        if (!read) return std::nullopt;
        table = std::move(*read);
    }
    GenBankLocus locus;
    std::string description, accession, comment;
    if (notes) {
        const std::string_view xml = notes->data;
        std::string label = ElementText(xml, "CustomMapLabel");
        // Blanks and tabs become underscores, since a LOCUS name is one word; a label longer than
        // 16 characters is not used.
        for (char& c : label)
            if (c == ' ' || c == '\t') c = '_';
        if (label.size() <= 16) locus.name = label;
        description = ElementText(xml, "Description");
        accession = ElementText(xml, "AccessionNumber");
        comment = ElementText(xml, "Comments");
        if (ElementText(xml, "Type") == "Synthetic") locus.division = "SYN";
        locus.date = GenBankDate(ElementText(xml, "LastModified"));
    }
    // Without a usable label, the accession names the locus if it has 1 to 16 characters;
    // otherwise the name is "unnamed".
    if (locus.name.empty()) locus.name = accession.empty() || accession.size() > 16 ? "unnamed" : accession;
    locus.length = length;
    locus.molecule = "DNA";
    locus.topology = circular ? "circular" : "linear";
    std::string out = FormatLocusLine(locus) + "\n";
    if (!description.empty()) out += "DEFINITION  " + description + "\n";
    if (!accession.empty()) out += "ACCESSION   " + accession + "\n";
    if (!comment.empty()) out += "COMMENT     " + comment + "\n";
    if (!table.empty()) out += "FEATURES             Location/Qualifiers\n" + table;
    out += "ORIGIN\n";
    char number[16];
    // Sixty bases a line in blocks of ten, each line led by its 1-based start right-aligned in
    // nine columns: with 65 bases the lines start at 1 and 61, the second holding one block of
    // five.
    for (std::int64_t at = 0; at < length; at += 60) {
        std::snprintf(number, sizeof number, "%9lld", static_cast<long long>(at + 1));
        out += number;
        for (std::int64_t b = at; b < std::min(length, at + 60); b += 10) {
            out += ' ';
            out.append(bases.substr(static_cast<std::size_t>(b), static_cast<std::size_t>(std::min<std::int64_t>(10, length - b))));
        }
        out += '\n';
    }
    out += "//\n";
    return out;
}

}  // namespace basepad
