#include "documents/SequenceFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace basepad {
namespace {

constexpr std::string_view kBlanks = " \t\n\v\f";

bool IsFasta(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    return first != std::string_view::npos && text[first] == '>';
}

// Offset of the first line at or after `from` that starts with `prefix`.
std::size_t FindLineStart(std::string_view text, std::string_view prefix, std::size_t from) {
    std::size_t pos = from;
    while ((pos = text.find(prefix, pos)) != std::string_view::npos) {
        if (pos == 0 || text[pos - 1] == '\n') return pos;
        ++pos;
    }
    return std::string_view::npos;
}

std::size_t LineEnd(std::string_view text, std::size_t pos) {
    const auto end = text.find('\n', pos);
    return end == std::string_view::npos ? text.size() : end;
}

std::size_t NextLine(std::string_view text, std::size_t pos) {
    const auto end = text.find('\n', pos);
    return end == std::string_view::npos ? text.size() : end + 1;
}

// One FASTA record starting at its '>' line; returns the offset after it.
std::size_t FastaRecord(std::string_view text, std::size_t start, SplitText& out) {
    const std::size_t headerEnd = LineEnd(text, start);
    const std::size_t bodyStart = std::min(headerEnd + 1, text.size());
    std::size_t next = FindLineStart(text, ">", bodyStart);
    if (next == std::string_view::npos) next = text.size();
    out.description = text.substr(start + 1, headerEnd - start - 1);
    out.body = text.substr(bodyStart, next - bodyStart);
    return next;
}

// One GenBank record whose ORIGIN line starts at `origin`; `start` is where
// the record's description begins. Returns the offset after its "//" line.
std::size_t GenBankRecord(std::string_view text, std::size_t start, std::size_t origin, SplitText& out) {
    const std::size_t originEnd = LineEnd(text, origin);
    const std::size_t bodyStart = std::min(originEnd + 1, text.size());
    std::size_t terminator = FindLineStart(text, "//", bodyStart);
    if (terminator == std::string_view::npos) terminator = text.size();
    out.description = text.substr(start, originEnd - start);
    out.body = text.substr(bodyStart, terminator - bodyStart);
    return terminator == text.size() ? text.size() : NextLine(text, terminator);
}

SplitText SplitAtMarker(std::string_view text) {
    for (std::string_view marker : {std::string_view("^^"), std::string_view("..")}) {
        const auto p = text.find(marker);
        if (p != std::string_view::npos) return {text.substr(0, p + 2), text.substr(p + 1)};
    }
    return {std::string_view(), text};
}

}  // namespace

SplitText SplitSequenceFile(std::string_view text) {
    SplitText out;
    if (IsFasta(text)) {
        FastaRecord(text, text.find('>'), out);
        return out;
    }
    const std::size_t origin = FindLineStart(text, "ORIGIN", 0);
    if (origin != std::string_view::npos) {
        GenBankRecord(text, 0, origin, out);
        return out;
    }
    return SplitAtMarker(text);
}

std::vector<SplitText> SplitSequenceRecords(std::string_view text) {
    std::vector<SplitText> records;
    if (IsFasta(text)) {
        std::size_t pos = text.find('>');
        while (pos < text.size()) {
            SplitText record;
            pos = FastaRecord(text, pos, record);
            records.push_back(record);
        }
        return records;
    }
    std::size_t pos = 0;
    std::size_t origin;
    while (pos < text.size() && (origin = FindLineStart(text, "ORIGIN", pos)) != std::string_view::npos) {
        SplitText record;
        pos = GenBankRecord(text, pos, origin, record);
        records.push_back(record);
    }
    if (records.empty()) records.push_back(SplitAtMarker(text));
    return records;
}

std::string FormatFileHeader(SequenceKind kind, std::string_view dateTime, std::string_view lengthText) {
    std::string header = "Created by Basepad, Date: ";
    header += dateTime;
    header += ", ";
    header += lengthText;
    header += kind == SequenceKind::DNA ? "bp DNA Sequence.." : "AA Protein Sequence..";
    header += "\r\n";
    return header;
}

std::string NativeFileBytes(SequenceKind kind, std::string_view dateTime, std::string_view lengthText,
                            std::string_view sequence) {
    std::string bytes = FormatFileHeader(kind, dateTime, lengthText);
    bytes.reserve(bytes.size() + sequence.size());
    for (char c : sequence) {
        if (c == '\n') bytes.push_back('\r');
        bytes.push_back(c);
    }
    return bytes;
}

void ApplyTextModeRead(std::string& bytes) {
    if (const void* eof = std::memchr(bytes.data(), 0x1A, bytes.size()))
        bytes.resize(static_cast<const char*>(eof) - bytes.data());
    bytes.erase(std::remove(bytes.begin(), bytes.end(), '\r'), bytes.end());
}

std::optional<std::string> ReadTextFile(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return std::nullopt;
    std::string bytes;
    // The size is a hint only: pipes and special files report none.
    if (std::fseek(file.get(), 0, SEEK_END) == 0) {
        const long size = std::ftell(file.get());
        if (size > 0) bytes.reserve(static_cast<std::size_t>(size));
        std::rewind(file.get());
    }
    char chunk[1 << 16];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) bytes.append(chunk, got);
    if (std::ferror(file.get())) return std::nullopt;
    ApplyTextModeRead(bytes);
    return bytes;
}

SequenceRecord ParseFirstSequenceRecord(std::string&& text, SequenceKind kind) {
    const SplitText split = SplitSequenceFile(text);
    SequenceRecord record;
    record.description = std::string(split.description);
    const std::size_t bodyStart = split.body.data() - text.data();
    text.resize(bodyStart + split.body.size());
    FilterSequenceInPlace(text, bodyStart, kind);
    // Give back the room of a long header (a GenBank feature table), but do
    // not copy a FASTA genome just to drop its line ends.
    if (text.capacity() > text.size() + text.size() / 4) text.shrink_to_fit();
    record.sequence = std::move(text);
    return record;
}

std::vector<SequenceRecord> ParseSequenceRecords(std::string&& text, SequenceKind kind) {
    const std::vector<SplitText> splits = SplitSequenceRecords(text);
    std::vector<SequenceRecord> records;
    if (splits.size() == 1) {
        records.push_back(ParseFirstSequenceRecord(std::move(text), kind));
        return records;
    }
    records.reserve(splits.size());
    for (const SplitText& split : splits)
        records.push_back({std::string(split.description), FilterSequence(split.body, kind)});
    return records;
}

}  // namespace basepad
