// Writing a document as GenBank or FASTA, and the checked save that replaces
// a GenBank file only once the written copy reads back the same.
#pragma once

#include <optional>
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

// Writes `bytes` to a temporary file beside `path`, reads it back and (when
// `check` is given) asks it; then renames it over `path`. On failure the old
// file stays, the temporary one goes, and the reason comes back.
[[nodiscard]] std::optional<std::string> ReplaceFileChecked(const std::string& path, std::string_view bytes,
                                                            bool (*check)(std::string_view, const void*) = nullptr,
                                                            const void* context = nullptr);

}  // namespace basepad
