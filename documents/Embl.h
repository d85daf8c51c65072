// EMBL flat files. They are read as the GenBank text of the same records, so
// that every reader of GenBank (the windows, the feature table, convert) reads
// them with one feature model; they are written from GenBank records.
#pragma once

#include <string>
#include <string_view>

#include "documents/GenBank.h"

namespace basepad {

// An EMBL nucleotide file: its first line is an ID line ending in "BP." and
// it has an SQ line. (An ID line alone is no proof: enzyme lists use it too.)
[[nodiscard]] bool IsEmblText(std::string_view text);

// The GenBank text of every record of an EMBL text: ID gives the LOCUS line,
// AC, SV, DE, KW, OS/OC and CC their GenBank lines, FT the feature table (the
// columns are the same), SQ the ORIGIN line and the sequence lines follow.
// References and other lines are left out.
[[nodiscard]] std::string EmblToGenBank(std::string_view text);

// One record in EMBL's layout, ending in "//\n": ID, AC, DE, KW, OS, OC, the
// feature table under FH/FT, SQ with its base counts and the sequence in
// lines of 60 numbered at column 80.
[[nodiscard]] std::string FormatEmblRecord(const GenBankRecord& record, std::string_view sequence);
[[nodiscard]] std::string FormatEmblFile(const GenBankFile& file);

}  // namespace basepad
