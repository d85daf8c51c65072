// Writing a document as GenBank, and the check that a written copy reads back
// as the same document.
#pragma once

#include <string>
#include <string_view>

#include "documents/SequenceDocument.h"

namespace basepad {

// The document as one GenBank record: its header as read (or a new LOCUS
// named `name`, dated `date` as "13-DEC-2026"), its topology, its features.
[[nodiscard]] std::string DocumentGenBankText(const SequenceDocument& document, std::string_view name,
                                              std::string_view date);

// Whether `text` parses to one GenBank record holding `sequence` and the
// document's features (their keys, locations and qualifier values; line
// breaks and blanks in values aside, since the writer may wrap them).
[[nodiscard]] bool GenBankReadsBack(std::string_view text, const SequenceDocument& document);

}  // namespace basepad
