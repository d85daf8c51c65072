#include "cloning/Construct.h"

#include <zlib.h>

#include <array>
#include <cstdio>
#include <ctime>

#include "documents/GenBank.h"

namespace basepad {

std::string SequenceChecksum(std::string_view sequence) {
    // Upper-cased in pieces: a genome is not copied.
    std::array<unsigned char, 1 << 16> block;
    uLong crc = crc32(0L, Z_NULL, 0);
    for (std::size_t at = 0; at < sequence.size(); at += block.size()) {
        const std::size_t n = std::min(block.size(), sequence.size() - at);
        for (std::size_t i = 0; i < n; ++i) {
            const char c = sequence[at + i];
            block[i] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        }
        crc = crc32(crc, block.data(), static_cast<uInt>(n));
    }
    char text[16];
    std::snprintf(text, sizeof text, "%08lx", static_cast<unsigned long>(crc & 0xffffffffUL));
    return text;
}

std::string InputLine(const Molecule& molecule) {
    return molecule.name + " (" + std::to_string(molecule.Length()) + " bp, " +
           (molecule.circular ? "circular" : "linear") + ", crc32 " + SequenceChecksum(molecule.Bases()) + ")";
}

namespace {

bool StartsWithLocus(std::string_view description) {
    for (std::size_t at = description.find("LOCUS"); at != std::string_view::npos;
         at = description.find("LOCUS", at + 1))
        if (at == 0 || description[at - 1] == '\n') return true;
    return false;
}

std::string FirstWord(std::string_view text) {
    const std::size_t from = text.find_first_not_of(" \t");
    if (from == std::string_view::npos) return {};
    const std::size_t to = text.find_first_of(" \t\r\n", from);
    return std::string(text.substr(from, to == std::string_view::npos ? std::string_view::npos : to - from));
}

}  // namespace

Molecule MoleculeFromRecord(std::string description, std::string sequence, std::string_view fallbackName) {
    Molecule molecule;
    molecule.sequence = std::move(sequence);
    if (StartsWithLocus(description)) {
        GenBankRecord record = ParseGenBankRecord(description);
        molecule.name = record.locus.name;
        molecule.circular = record.locus.topology == "circular";
        molecule.features = std::move(record.features);
    } else {
        molecule.name = FirstWord(description);
        // "gi|9626243|ref|NC_001416.1|": the accession, the last field.
        while (!molecule.name.empty() && molecule.name.back() == '|') molecule.name.pop_back();
        if (const std::size_t bar = molecule.name.rfind('|'); bar != std::string::npos)
            molecule.name.erase(0, bar + 1);
    }
    if (molecule.name.empty()) molecule.name = std::string(fallbackName);
    return molecule;
}

namespace {

// GenBank's free-text block: the first line after the keyword, the rest
// indented to column 13, each wrapped at a blank within 79 columns.
void AppendBlock(std::string& out, std::string_view keyword, const std::vector<std::string>& lines) {
    bool first = true;
    for (const std::string& line : lines) {
        std::string_view rest = line;
        do {
            std::size_t take = rest.size();
            if (take > 67) {
                const std::size_t blank = rest.rfind(' ', 67);
                take = blank == std::string_view::npos || blank == 0 ? 67 : blank;
            }
            std::string head(first ? keyword : std::string_view());
            head.resize(12, ' ');
            out += head;
            out.append(rest.substr(0, take));
            out += '\n';
            rest.remove_prefix(take);
            while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
            first = false;
        } while (!rest.empty());
    }
}

}  // namespace

std::string ConstructGenBankText(const Construct& construct, std::string_view date) {
    GenBankRecord record;
    std::string name;
    for (const char c : construct.product.name)
        if (c > ' ' && c < 127 && name.size() < 16) name += c;
    record.locus.name = name.empty() ? "construct" : name;
    record.locus.unit = "bp";
    record.locus.molecule = "DNA";
    record.locus.topology = construct.product.circular ? "circular" : "linear";
    record.locus.division = "SYN";
    record.locus.date = std::string(date);
    AppendBlock(record.header, "DEFINITION", {construct.summary + "."});
    std::vector<std::string> comment = construct.history;
    for (const std::string& note : construct.notes) comment.push_back("Note: " + note);
    AppendBlock(record.header, "COMMENT", comment);
    record.featuresLine = "FEATURES             Location/Qualifiers";
    record.features = construct.product.features;
    record.originLine = "ORIGIN";
    return FormatGenBankRecord(record, construct.product.sequence);
}

std::string ConstructFastaText(const Construct& construct) {
    return FormatFasta(construct.product.name + " " + construct.summary, construct.product.sequence);
}

std::string GenBankToday() {
    static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[16];
    std::snprintf(text, sizeof text, "%02d-%s-%04d", parts.tm_mday, kMonths[parts.tm_mon], parts.tm_year + 1900);
    return text;
}

std::optional<std::size_t> FirstNonAcgt(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        switch (text[i]) {
            case 'A': case 'C': case 'G': case 'T': case 'a': case 'c': case 'g': case 't': break;
            default: return i;
        }
    }
    return std::nullopt;
}

std::string CircularSlice(std::string_view sequence, std::int64_t from, std::int64_t count) {
    std::string out;
    const auto length = static_cast<std::int64_t>(sequence.size());
    if (length == 0) return out;
    out.reserve(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
    std::int64_t at = ((from % length) + length) % length;
    for (std::int64_t i = 0; i < count; ++i) {
        const char c = sequence[static_cast<std::size_t>(at)];
        out += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        if (++at == length) at = 0;
    }
    return out;
}

void ShiftFeatures(FeatureTable& table, std::int64_t by) {
    if (by > 0) table.ApplyEdit(0, 0, by);
}

void AppendFeatures(FeatureTable& to, const FeatureTable& from) {
    for (std::size_t i = 0; i < from.size(); ++i) to.Append(from.At(i));
}

}  // namespace basepad
