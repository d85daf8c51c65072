// The sequence file formats as bytes: the native .dna/.pro format, GenBank
// reports, FASTA, DNAStar and plain text, split and filtered into records.
// Nothing here touches a file; documents/SequenceFile.h reads them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "documents/SequenceText.h"

namespace basepad {

// A file text cut into the part before the sequence and the sequence part.
// Both views point into the text that was split.
struct SplitText {
    std::string_view description;
    std::string_view body;  // unfiltered
};

// Splits a file text (already read by the text-mode rules) into its first
// record's description and body:
//  - FASTA (first non-blank character '>'): the first line without '>' is the
//    description; the lines up to the next line starting with '>' are the body.
//  - GenBank: a line starting with "ORIGIN" ends the description (the whole
//    ORIGIN line, without its line end); the body runs from the next line to
//    the record's "//" line, or to the end of the text.
//  - otherwise the first "^^" (DNAStar) or ".." (native header) decides: the
//    description runs through the marker and the body starts at the marker's
//    last character.
//  - no marker at all: empty description, the whole text is the body.
//  - a text whose first word is LOCUS without an ORIGIN line is GenBank
//    without a sequence: the description runs to its "//" line or the end,
//    the body is empty.
[[nodiscard]] SplitText SplitSequenceFile(std::string_view text);

// CountDroppedLetters of a split's body without the marker character it
// shares with the description.
[[nodiscard]] std::size_t CountDroppedLetters(const SplitText& split, SequenceKind kind);
// How many leading bytes of the body are that shared marker (0 or 1).
[[nodiscard]] std::size_t MarkerOverlap(const SplitText& split);

// Every record of a file: one per FASTA entry, one per GenBank record
// (ORIGIN..//); any other text gives the single record of SplitSequenceFile.
[[nodiscard]] std::vector<SplitText> SplitSequenceRecords(std::string_view text);

// What a text read as a sequence file holds when it is none, said for the
// user: UTF-16 text, binary data, only NUL bytes, or a GenBank file without
// ORIGIN (so without a sequence). No value for a text that reads as a
// sequence file (an empty one included). Looks at the first 64 KB, and
// further only while they are all NUL.
[[nodiscard]] std::optional<std::string> OddContent(std::string_view text);
// The same look without the GenBank rule, for commands that read a record's
// annotation and need no sequence: binary data, UTF-16, NUL bytes.
[[nodiscard]] std::optional<std::string> OddBytes(std::string_view text);

// A UTF-8 byte-order mark, which some editors write at a file's start, is no
// part of the text.
[[nodiscard]] std::string_view WithoutByteOrderMark(std::string_view text);
void DropByteOrderMark(std::string& text);

// The native header line, byte for byte, ending in CR LF:
//   "Created by Basepad, Date: " + dateTime + ", " + lengthText
//   + "bp DNA Sequence.." or "AA Protein Sequence.." + "\r\n"
[[nodiscard]] std::string FormatFileHeader(SequenceKind kind, std::string_view dateTime,
                                           std::string_view lengthText);

// The whole native file as it goes to disk: the header, then the sequence with
// every line feed written as CR LF, and no line end after the sequence.
[[nodiscard]] std::string NativeFileBytes(SequenceKind kind, std::string_view dateTime,
                                          std::string_view lengthText, std::string_view sequence);

// Applies the text-mode reading rules in place: a 0x1A byte ends the text,
// CR LF becomes LF and a lone CR (old Mac line end) becomes LF, so its lines
// stay lines.
void ApplyTextModeRead(std::string& bytes);

// The line ends alone: CR LF and a lone CR become LF, in place.
void NormaliseLineEnds(std::string& text);

struct SequenceRecord {
    std::string description;
    std::string sequence;  // filtered to the kind's kept alphabet
    std::size_t dropped = 0;  // CountDroppedLetters of the unfiltered body
    // What the record holds: the kind asked for, unless its LOCUS line says
    // "aa" (a protein record read as DNA would lose most of its letters).
    SequenceKind kind = SequenceKind::DNA;
    // The length its LOCUS line gives; -1 without one.
    std::int64_t declaredLength = -1;
    // Gap characters ('-', '.') of an annotated DNA record read as N, so
    // that no feature after them moves.
    std::size_t gapsAsN = 0;
};

// The kind of a record by its description: Protein when its LOCUS line gives
// the length in "aa", else `asked`.
[[nodiscard]] SequenceKind RecordKind(std::string_view description, SequenceKind asked);
// The length a description's LOCUS line gives; -1 without one.
[[nodiscard]] std::int64_t DeclaredLength(std::string_view description);

// Splits a text into records and filters each body to the kind. A text that
// holds one record is filtered in its own buffer, so a genome-sized file
// costs no second copy.
[[nodiscard]] std::vector<SequenceRecord> ParseSequenceRecords(std::string&& text, SequenceKind kind);

// The told form of SequenceRecord::gapsAsN: "3 gap characters (- or .) read
// as N, so that no feature moves", or "" for none.
[[nodiscard]] std::string GapsAsNMessage(std::size_t count);

// A protein record's letters in upper case (files may give them in either).
void UppercaseProtein(SequenceRecord& record);

// The first record only (what a window shows when it opens a file).
[[nodiscard]] SequenceRecord ParseFirstSequenceRecord(std::string&& text, SequenceKind kind);

// FirstSequence: the first record without its description (which for a
// GenBank genome is megabytes of feature table), for callers that never show it.
enum class RecordsWanted { First, FirstSequence, All };

// The records asked for, as ParseFirstSequenceRecord (one record, its
// description left empty for FirstSequence) or ParseSequenceRecords would give them.
[[nodiscard]] std::vector<SequenceRecord> ParseWantedRecords(std::string&& text, SequenceKind kind,
                                                             RecordsWanted wanted);

// Copies the bytes of [from, from + n) that the kind keeps to `out`, which may
// be `from` or lie before it, without a branch per byte. Returns the new end.
char* FilterKeptBytes(const char* from, std::size_t n, SequenceKind kind, char* out);

// FilterKeptBytes that also adds to `dropped` what CountDroppedLetters would
// count in the same bytes: one pass instead of two, runs of letters copied
// whole. `out` must not overlap the bytes read.
char* FilterAndCountBytes(const char* from, std::size_t n, SequenceKind kind, char* out, std::size_t& dropped);

}  // namespace basepad
