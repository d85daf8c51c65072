// GenBank records: the LOCUS line, the feature table, and a writer that
// gives back every line it was not asked to change byte for byte. Texts are
// as the reader leaves them (LF line ends).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "documents/Features.h"

namespace basepad {

struct GenBankLocus {
    std::string name;
    std::int64_t length = 0;
    std::string unit = "bp";     // "bp" or "aa"
    std::string molecule;        // "DNA", "ds-DNA", "mRNA" ...; may be empty
    std::string topology;        // "linear", "circular" or empty
    std::string division;        // "BCT", "SYN" ...; may be empty
    std::string date;            // "21-JUL-2008"; may be empty
    friend bool operator==(const GenBankLocus&, const GenBankLocus&) = default;
};

// The fields of a LOCUS line, old and new layouts, read by their words. No
// value when the line is not a LOCUS line with a length.
[[nodiscard]] std::optional<GenBankLocus> ParseLocusLine(std::string_view line);

// A LOCUS line in the standard columns (length right-aligned to column 40,
// molecule at 45, topology at 56, division at 65, date at 69), no line end.
[[nodiscard]] std::string FormatLocusLine(const GenBankLocus& locus);

// A record's text before its sequence, taken apart. Every string holds whole
// lines as read, each ending in '\n', except the LOCUS and ORIGIN lines
// (no line end).
struct GenBankRecord {
    std::string leading;    // lines before LOCUS (a release header)
    std::string locusLine;  // as read; empty when the record has none
    GenBankLocus locus;     // its fields; edit these, the writer follows
    std::string header;     // lines after LOCUS up to FEATURES
    std::string featuresLine;  // "FEATURES             Location/Qualifiers", empty when no table
    std::string tableLead;     // indented lines between FEATURES and the first feature, kept as read
    FeatureTable features;
    std::string trailer;     // lines after the table up to ORIGIN (BASE COUNT, CONTIG ...)
    std::string originLine;  // empty when the record has none
    // Lines that did not fit the table's layout, as "line N: why" (1-based
    // within the text parsed); their text is kept all the same.
    std::vector<std::string> problems;
};

// Parses a record's text up to and including its ORIGIN line (a record's
// description as SplitSequenceRecords gives it), or a whole record without
// ORIGIN. Never fails; a feature whose location does not parse keeps it as an
// unparsed location.
[[nodiscard]] GenBankRecord ParseGenBankRecord(std::string_view description);

// The features ParseGenBankRecord would give, handed to `visit` one by one as
// they are read and none kept: for a reader that looks at each once. The
// Feature passed is reused for the next one. Gives back the record's
// problems, their lines counted from `firstLine`.
using FeatureVisitor = std::function<void(const Feature&)>;
std::vector<std::string> ForEachFeature(std::string_view description, const FeatureVisitor& visit,
                                        std::size_t firstLine = 1);

struct GenBankEntry {
    GenBankRecord record;  // its problems numbered by the lines of the whole text
    std::string sequence;  // the letters of the ORIGIN lines, case kept
    std::size_t firstLine = 1;  // where the record starts in the text
};

// Every record of a GenBank text: each ends at its "//" line; text after the
// last one is kept in `tail`. Besides the table's problems each record tells
// a sequence that is not as long as its LOCUS line says, characters of the
// sequence lines that are no letters, and a missing "//" line.
struct GenBankFile {
    std::vector<GenBankEntry> entries;
    std::string tail;
};
[[nodiscard]] GenBankFile ParseGenBankFile(std::string_view text);

// The FEATURES table lines: keys at column 6, locations and qualifiers at
// column 22, locations wrapped after a comma within 79 columns. Qualifiers
// read from a file keep their lines as read; others are wrapped at a blank
// within 79 columns (a closing quote may take column 80), unless their raw
// value holds line breaks already.
[[nodiscard]] std::string FormatFeatureTable(const FeatureTable& features);

// A whole record, ending in "//\n": the LOCUS line (the line as read with only
// its length changed while the other fields are as read, else the standard
// layout), the kept lines, the table, ORIGIN and the sequence in lines of 60
// in blocks of 10, numbered. `locus.length` is taken from the sequence.
[[nodiscard]] std::string FormatGenBankRecord(const GenBankRecord& record, std::string_view sequence);

// A whole file: every entry then the tail.
[[nodiscard]] std::string FormatGenBankFile(const GenBankFile& file);

// FASTA: ">" + title, then the sequence in lines of `width`.
[[nodiscard]] std::string FormatFasta(std::string_view title, std::string_view sequence, std::size_t width = 60);

}  // namespace basepad
