// Reading sequence files: the bytes of a path, a descriptor or a stream by the
// text-mode rules, and straight to records with a large file mapped.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "documents/SequenceFormat.h"

namespace basepad {

// What a path may name. Windows take regular files only (a pipe or device
// could block the window for ever); the tool also reads pipes and devices.
enum class FileSources { RegularOnly, RegularOrStream };

// Reads a whole file by the text-mode rules into one buffer, reading no
// further than the first 0x1A. No value when the path cannot be opened, names
// a directory or another source it may not, or a read fails.
[[nodiscard]] std::optional<std::string> ReadTextFile(const std::string& path,
                                                      FileSources sources = FileSources::RegularOrStream);

// The same for an open descriptor (standard input); the descriptor stays open.
[[nodiscard]] std::optional<std::string> ReadTextDescriptor(int fd);

// The same for any stream.
[[nodiscard]] std::optional<std::string> ReadTextStream(std::istream& in);

// Reads a file straight to its records, as ReadTextFile followed by
// ParseFirstSequenceRecord (First: one record) or ParseSequenceRecords would
// give them. A large regular file with LF line ends is mapped instead of
// copied and only its sequence is built, so a GenBank genome costs little
// more than its bases. No value when the file cannot be read.
[[nodiscard]] std::optional<std::vector<SequenceRecord>> ReadSequenceFile(
    const std::string& path, SequenceKind kind, RecordsWanted wanted,
    FileSources sources = FileSources::RegularOrStream);

// The same for an open descriptor (standard input); the descriptor stays open.
[[nodiscard]] std::optional<std::vector<SequenceRecord>> ReadSequenceDescriptor(int fd, SequenceKind kind,
                                                                               RecordsWanted wanted);

}  // namespace basepad
