// Reading sequence files: the bytes of a path, a descriptor or a stream by the
// text-mode rules, and straight to records.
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
// give them. A large regular file with LF line ends is parsed in place and
// given back as it is consumed, so a GenBank genome costs little more than
// its bases. The file is read, never mapped, so another program
// changing it gives the old or new bytes or no value (LastReadFailure says
// it changed), never a signal. No value when the file cannot be read or
// holds no sequence text (OddContent).
[[nodiscard]] std::optional<std::vector<SequenceRecord>> ReadSequenceFile(
    const std::string& path, SequenceKind kind, RecordsWanted wanted,
    FileSources sources = FileSources::RegularOrStream);

// The same for an open descriptor (standard input); the descriptor stays open.
[[nodiscard]] std::optional<std::vector<SequenceRecord>> ReadSequenceDescriptor(int fd, SequenceKind kind,
                                                                               RecordsWanted wanted);

// A text read by the functions above turned, in place, into the GenBank text
// of its records when it is a SnapGene file (its bytes as read) or an EMBL
// file; other texts are left as they are. No value unless it is such a file
// that cannot be read: then what was found.
[[nodiscard]] std::optional<std::string> ReadForeignAsGenBank(std::string& text);

// Why the last read on this thread that gave no value failed: the system's
// reason ("Permission denied", "Is a directory"), "not a regular file", "the
// file changed while it was read" (its size or time changed under the
// reading) or "the device does not end ..." (a character device gave more
// than 256 MB); for ReadSequenceFile and ReadSequenceDescriptor also what a
// text that is no sequence file holds (OddContent: "binary data, ...").
[[nodiscard]] std::string LastReadFailure();

// Called with the descriptor of a regular file read by ReadSequenceFile or
// ReadSequenceDescriptor between its open and its first read; lets a test
// change the file at that moment. Null: nothing is called.
void SetBeforeReadHook(void (*hook)(int fd));

}  // namespace basepad
