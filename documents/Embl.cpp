/*
 * Converts between EMBL flat files and GenBank text. EmblToGenBank walks the input line by line,
 * builds a LOCUS line from each record's ID line and gathers header lines by their two-letter code
 * into GenBank fields. It then copies the feature table and sequence lines across.
 * FormatEmblRecord goes the other way: it reads fields out of a parsed record's GenBank header and
 * writes wrapped EMBL lines, a base count and numbered sequence lines. Feature tables pass in both
 * directions by swapping the first two characters of each line.
 */
#include "documents/Embl.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace basepad {
namespace {

// Returns a view, not a copy; a line of only blanks, tabs and carriage returns gives an empty
// view.
std::string_view Trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const std::size_t last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// Splits on line feeds into views. A line feed at the very end adds no empty last line, but a
// blank line in between gives an empty view.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t nl = text.find('\n', at);
        const std::size_t end = nl == std::string_view::npos ? text.size() : nl;
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// The text after a line's two-letter code and its blanks.
std::string_view Content(std::string_view line) { return line.size() > 5 ? Trimmed(line.substr(5)) : std::string_view(); }

// "ID   X56734; SV 1; linear; mRNA; STD; PLN; 1859 BP." (and the older
// "ID   U87107     standard; DNA; SYN; 8840 BP.") as a LOCUS line.
std::string LocusFromId(std::string_view id, std::string& version) {
    GenBankLocus locus;
    std::string_view rest = Content(id);
    // The name runs to the first semicolon or blank: "X56734; SV 1" gives X56734, and "U87107
    // standard" gives U87107.
    const std::size_t nameEnd = rest.find_first_of("; ");
    locus.name = std::string(rest.substr(0, nameEnd));
    rest = nameEnd == std::string_view::npos ? std::string_view() : rest.substr(nameEnd);
    std::size_t at = 0;
    // Fields between semicolons are tested in this order, so a field holding RNA is never taken as
    // DNA. An older field such as standard matches none of the tests and is dropped.
    while (at < rest.size()) {
        std::size_t end = rest.find(';', at);
        if (end == std::string_view::npos) end = rest.size();
        const std::string_view field = Trimmed(rest.substr(at, end - at));
        at = end + 1;
        if (field.empty()) continue;
        if (field == "linear" || field == "circular") {
            locus.topology = std::string(field);
        } else if (field.rfind("SV ", 0) == 0) {
            version = locus.name + "." + std::string(Trimmed(field.substr(3)));
        } else if (field.find("RNA") != std::string_view::npos) {
            locus.molecule = field.find("mRNA") != std::string_view::npos ? "mRNA" : "RNA";
        } else if (field.find("DNA") != std::string_view::npos) {
            locus.molecule = "DNA";
        } else if (field.size() > 3 && (field.ends_with(" BP.") || field.ends_with(" AA."))) {
            const std::string_view number = Trimmed(field.substr(0, field.size() - 4));
            // A length is read only from 1 to 15 digits, so stoll cannot overflow; anything else
            // gives 0. The empty check is needed because all_of is true on an empty range.
            locus.length = std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                                   !number.empty() && number.size() < 16
                               ? std::stoll(std::string(number))
                               : 0;
            locus.unit = field.ends_with(" AA.") ? "aa" : "bp";
        } else if (field.size() == 3 && field != "STD" &&
                   std::all_of(field.begin(), field.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
            // Any other three capital letters except STD, such as PLN, become the division.
            locus.division = std::string(field);
        }
    }
    if (locus.name.empty()) locus.name = "unnamed";
    return FormatLocusLine(locus);
}

// A GenBank field: the name in the first 12 columns, the text wrapped as
// the lines came.
void AppendField(std::string& out, std::string_view name, const std::vector<std::string_view>& lines) {
    // The first line starts with the name padded to 12 columns and the rest start with 12 blanks,
    // so an empty name writes only continuation lines.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string lead = i == 0 ? std::string(name) : std::string();
        lead.resize(12, ' ');
        out += lead;
        out.append(lines[i]);
        out += '\n';
    }
}

}  // namespace

// Accepts text whose first non-blank line starts with ID and three blanks and ends in BP. or bp.,
// and which has an SQ line further on.
bool IsEmblText(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || text.compare(first, 5, "ID   ") != 0) return false;
    const std::size_t end = std::min(text.find('\n', first), text.size());
    const std::string_view id = Trimmed(text.substr(first, end - first));
    return (id.ends_with(" BP.") || id.ends_with(" bp.")) && text.find("\nSQ   ") != std::string_view::npos;
}

std::string EmblToGenBank(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const std::vector<std::string_view> lines = Lines(text);
    std::size_t i = 0;
    while (i < lines.size()) {
        // One record, ID to "//".
        while (i < lines.size() && !lines[i].starts_with("ID   ")) ++i;
        // Lines before the next ID line are skipped; with no ID line left, the loop ends.
        if (i >= lines.size()) break;
        std::string version;
        const std::string locus = LocusFromId(lines[i++], version);
        std::vector<std::string_view> accession, definition, keywords, organism, lineage, comment;
        std::vector<std::string_view> table;
        std::string_view sv;
        // ended is set only by a // line, so a record cut off at the end of the text gets no // in
        // the output.
        bool inSequence = false, ended = false;
        std::string sequence;
        for (; i < lines.size(); ++i) {
            const std::string_view line = lines[i];
            if (line.starts_with("//")) {
                ended = true;
                ++i;
                break;
            }
            // After SQ, every line up to // is sequence and is copied as it stands.
            if (inSequence) {
                sequence.append(line);
                sequence += '\n';
                continue;
            }
            // Unmatched codes such as XX and FH are dropped.
            const std::string_view code = line.substr(0, 2);
            if (code == "AC") {
                std::string_view rest = Content(line);
                while (!rest.empty() && rest.back() == ';') rest.remove_suffix(1);
                accession.push_back(rest);
            } else if (code == "SV") {
                sv = Content(line);
            } else if (code == "DE") {
                definition.push_back(Content(line));
            } else if (code == "KW") {
                keywords.push_back(Content(line));
            } else if (code == "OS") {
                organism.push_back(Content(line));
            } else if (code == "OC") {
                lineage.push_back(Content(line));
            } else if (code == "CC") {
                comment.push_back(Content(line));
            } else if (code == "FT") {
                // Dropping FT keeps the line's own spacing: with the two blanks added below, a key
                // at column 6 of the EMBL line lands at column 6 in GenBank too.
                table.push_back(line.size() > 2 ? line.substr(2) : std::string_view());
            } else if (code == "SQ") {
                inSequence = true;
            }
        }
        out += locus;
        out += '\n';
        if (!definition.empty()) AppendField(out, "DEFINITION", definition);
        if (!accession.empty()) {
            // "X56734; S46826" as GenBank lists them.
            std::string joined;
            // "X56734; S46826;" over one or more lines becomes "X56734 S46826": semicolons go,
            // runs of blanks become one, and trailing blanks are cut.
            for (std::string_view a : accession) {
                for (char c : a)
                    if (c != ';') joined += c;
                joined += ' ';
            }
            std::string compact;
            for (char c : joined)
                if (c != ' ' || (!compact.empty() && compact.back() != ' ')) compact += c;
            while (!compact.empty() && compact.back() == ' ') compact.pop_back();
            AppendField(out, "ACCESSION", {compact});
        }
        // An SV line wins over the version made from the ID line.
        if (!sv.empty()) version = std::string(sv);
        if (!version.empty()) AppendField(out, "VERSION", {version});
        if (!keywords.empty()) AppendField(out, "KEYWORDS", keywords);
        if (!organism.empty()) {
            // The OS text serves both as SOURCE and as ORGANISM, and the OC lineage follows as
            // ORGANISM's continuation lines.
            AppendField(out, "SOURCE", organism);
            AppendField(out, "  ORGANISM", organism);
            if (!lineage.empty()) AppendField(out, "", lineage);
        }
        if (!comment.empty()) AppendField(out, "COMMENT", comment);
        if (!table.empty()) {
            out += "FEATURES             Location/Qualifiers\n";
            for (std::string_view line : table) {
                out += "  ";
                out.append(line);
                out += '\n';
            }
        }
        out += "ORIGIN\n";
        out += sequence;
        if (ended) out += "//\n";
    }
    return out;
}

namespace {

// A GenBank header field's text, its lines joined by blanks.
std::string HeaderField(std::string_view header, std::string_view name) {
    std::string value;
    bool in = false;
    for (std::string_view line : Lines(header)) {
        // A field starts on a line that begins with the name followed by a blank or the line's
        // end, so a longer word does not match. A later line with the same name starts the value
        // over.
        if (line.starts_with(name) && (line.size() == name.size() || line[name.size()] == ' ')) {
            value = std::string(Content(line.size() > 12 ? line.substr(7) : std::string_view()));
            // The value is the text from column 13 on, and is empty when the line is no longer
            // than 12 characters.
            if (line.size() > 12) value = std::string(Trimmed(line.substr(12)));
            in = true;
        } else if (in && line.size() > 12 && line.substr(0, 12).find_first_not_of(' ') == std::string_view::npos) {
            // Continuation lines are blank in all of their first 12 columns. Any other line, such
            // as "  ORGANISM" under SOURCE, ends the field.
            value += ' ';
            value += Trimmed(line.substr(12));
        } else {
            in = false;
        }
    }
    return value;
}

// Text in EMBL lines of the code, wrapped at blanks within 80 columns.
void AppendWrapped(std::string& out, std::string_view code, std::string_view raw) {
    // Runs of blanks and line ends are one blank, as the lines read back.
    std::string joined;
    for (const char c : raw) {
        const bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\r';
        if (!blank) joined += c;
        else if (!joined.empty() && joined.back() != ' ') joined += ' ';
    }
    std::string_view text = joined;
    // Empty text still writes one line with the code alone.
    do {
        std::size_t take = text.size();
        // The code and three blanks take 5 columns, leaving 75 for text within 80.
        if (take > 75) {
            // A word longer than the line stays whole: cut inside, it would
            // read back as two words.
            const std::size_t blank = text.substr(0, 76).rfind(' ');
            take = blank != std::string_view::npos && blank > 0 ? blank : std::min(text.find(' '), text.size());
        }
        out += code;
        out += "   ";
        out.append(Trimmed(text.substr(0, take)));
        out += '\n';
        text.remove_prefix(std::min(text.size(), take));
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    } while (!text.empty());
    out += "XX\n";
}

}  // namespace

std::string FormatEmblRecord(const GenBankRecord& record, std::string_view sequence) {
    std::string out;
    const GenBankLocus& locus = record.locus;
    const std::string version = HeaderField(record.header, "VERSION");
    const std::size_t dot = version.find('.');
    // "X56734.1" gives 1, the text after the dot up to a blank; a version without a dot also gives
    // 1.
    const std::string sv = dot == std::string::npos ? "1" : version.substr(dot + 1, version.find(' ', dot) - dot - 1);
    std::string accession = HeaderField(record.header, "ACCESSION");
    // With no accession, or one written as a dot, the locus name is used.
    if (accession.empty() || accession == ".") accession = locus.name;
    const std::string firstAccession = accession.substr(0, accession.find(' '));
    // With no molecule type, aa records are PROTEIN and all others DNA.
    std::string molecule = locus.molecule.empty() ? std::string(locus.unit == "aa" ? "PROTEIN" : "DNA")
                                                   : locus.molecule;
    if (molecule.size() > 3 && molecule[2] == '-') molecule = molecule.substr(3);
    // The ID line takes only the first accession, using linear and UNC when the topology or
    // division is empty. The length is counted from the sequence, not taken from the locus.
    out += "ID   " + firstAccession + "; SV " + sv + "; " + (locus.topology.empty() ? "linear" : locus.topology) +
           "; " + molecule + "; STD; " + (locus.division.empty() ? std::string("UNC") : locus.division) + "; " +
           std::to_string(sequence.size()) + (locus.unit == "aa" ? " AA.\n" : " BP.\n");
    out += "XX\n";
    std::string ac;
    // Each accession is followed by a semicolon, with a blank between accessions: "X56734 S46826"
    // gives "X56734; S46826;". Extra blanks are folded by AppendWrapped.
    for (std::size_t at = 0; at < accession.size();) {
        const std::size_t end = std::min(accession.find(' ', at), accession.size());
        if (end > at) ac += accession.substr(at, end - at) + ";";
        at = end + 1;
        if (at < accession.size()) ac += ' ';
    }
    AppendWrapped(out, "AC", ac);
    std::string definition = HeaderField(record.header, "DEFINITION");
    if (!definition.empty() && definition.back() == '.') definition.pop_back();
    if (!definition.empty()) AppendWrapped(out, "DE", definition);
    const std::string keywords = HeaderField(record.header, "KEYWORDS");
    if (!keywords.empty()) AppendWrapped(out, "KW", keywords);
    // OS is taken from SOURCE, whose value stops before the ORGANISM line.
    const std::string organism = HeaderField(record.header, "SOURCE");
    if (!organism.empty()) AppendWrapped(out, "OS", organism);
    if (!record.features.empty()) {
        out += "FH   Key             Location/Qualifiers\nFH\n";
        const std::string table = FormatFeatureTable(record.features);
        // Each line's first two characters are replaced by FT, the reverse of the import above.
        for (std::string_view line : Lines(table)) {
            out += "FT";
            out.append(line.substr(std::min<std::size_t>(2, line.size())));
            out += '\n';
        }
        out += "XX\n";
    }
    std::array<std::size_t, 256> counts{};
    // OR-ing with 0x20 folds A onto a, so both cases count together. Anything that is not a, c, g
    // or t in either case counts as other.
    for (const char c : sequence) ++counts[static_cast<unsigned char>(c | 0x20)];
    const std::size_t a = counts['a'], c = counts['c'], g = counts['g'], t = counts['t'];
    out += "SQ   Sequence " + std::to_string(sequence.size()) + (locus.unit == "aa" ? " AA; " : " BP; ") +
           std::to_string(a) + " A; " + std::to_string(c) + " C; " + std::to_string(g) + " G; " +
           std::to_string(t) + " T; " + std::to_string(sequence.size() - a - c - g - t) + " other;\n";
    char number[16];
    // Each line holds sixty bases in groups of ten, each group after a blank, behind four leading
    // blanks, so a full line is 70 characters.
    for (std::size_t at = 0; at < sequence.size(); at += 60) {
        std::string line = "    ";
        const std::size_t end = std::min(sequence.size(), at + 60);
        for (std::size_t b = at; b < end; b += 10) {
            line += ' ';
            line.append(sequence.substr(b, std::min<std::size_t>(10, end - b)));
        }
        std::snprintf(number, sizeof number, "%zu", end);
        // The position number ends at column 80, or one blank after the bases when the line would
        // be longer: a full 70-character line ending at base 60 gets 8 blanks before the number.
        const std::size_t width = std::max<std::size_t>(80, line.size() + 1 + std::char_traits<char>::length(number));
        line.append(width - line.size() - std::char_traits<char>::length(number), ' ');
        line += number;
        out += line;
        out += '\n';
    }
    // An empty sequence writes no sequence lines, only the SQ line and //.
    out += "//\n";
    return out;
}

std::string FormatEmblFile(const GenBankFile& file) {
    std::string out;
    // Records are written one after another, each with its own //.
    for (const GenBankEntry& entry : file.entries) out += FormatEmblRecord(entry.record, entry.sequence);
    return out;
}

}  // namespace basepad
