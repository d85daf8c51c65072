#include "documents/SequenceFormat.h"

#include "documents/GenBank.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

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
std::size_t GenBankSplit(std::string_view text, std::size_t start, std::size_t origin, SplitText& out) {
    const std::size_t originEnd = LineEnd(text, origin);
    const std::size_t bodyStart = std::min(originEnd + 1, text.size());
    std::size_t terminator = FindLineStart(text, "//", bodyStart);
    if (terminator == std::string_view::npos) terminator = text.size();
    out.description = text.substr(start, originEnd - start);
    out.body = text.substr(bodyStart, terminator - bodyStart);
    return terminator == text.size() ? text.size() : NextLine(text, terminator);
}

// A text whose first word is LOCUS is GenBank, ORIGIN or not.
bool IsGenBank(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    return first != std::string_view::npos && text.substr(first, 5) == "LOCUS";
}

// A GenBank record without ORIGIN: all description, no sequence (the letters
// of its header or a location's ".." are no sequence).
SplitText WithoutSequence(std::string_view text) {
    std::size_t end = FindLineStart(text, "//", 0);
    if (end == std::string_view::npos) end = text.size();
    while (end > 0 && text[end - 1] == '\n') --end;
    return {text.substr(0, end), std::string_view()};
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
        GenBankSplit(text, 0, origin, out);
        return out;
    }
    if (IsGenBank(text)) return WithoutSequence(text);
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
        pos = GenBankSplit(text, pos, origin, record);
        records.push_back(record);
    }
    if (records.empty()) records.push_back(IsGenBank(text) ? WithoutSequence(text) : SplitAtMarker(text));
    return records;
}

std::string_view WithoutByteOrderMark(std::string_view text) {
    return text.substr(0, 3) == "\xEF\xBB\xBF" ? text.substr(3) : text;
}

void DropByteOrderMark(std::string& text) {
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
}

std::optional<std::string> OddContent(std::string_view text) {
    if (auto odd = OddBytes(text)) return odd;
    if (IsGenBank(text) && FindLineStart(text, "ORIGIN", 0) == std::string_view::npos)
        return "a GenBank file without ORIGIN: it holds no sequence";
    return std::nullopt;
}

std::optional<std::string> OddBytes(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // Binary formats of sequence work that this program does not read, by name.
    if (text.starts_with("ABIF")) return "an ABI sequencing trace (ABIF), not a sequence file this program reads";
    if (text.starts_with(".scf")) return "an SCF sequencing trace, not a sequence file this program reads";
    if (text.starts_with("\x09\x00\x00\x00\x0ESnapGene"))
        return "a SnapGene file, read from a file by name (not from a stream)";
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (text.size() >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF)))
        return "UTF-16 text, not a sequence file of single-byte text";
    // A look at the start decides; only an all-NUL start is followed to the end.
    const std::size_t n = std::min<std::size_t>(text.size(), 1 << 16);
    std::size_t nul = 0, oddNul = 0, evenNul = 0, control = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = byte(i);
        if (c == 0) {
            ++nul;
            ++(i % 2 ? oddNul : evenNul);
        } else if ((c < 0x20 && !std::strchr("\t\n\v\f\r", c)) || c == 0x7F) {
            ++control;
        }
    }
    if (nul == n) {
        const bool allNul = std::all_of(text.begin() + static_cast<std::ptrdiff_t>(n), text.end(),
                                        [](char c) { return c == 0; });
        return allNul ? "only NUL bytes, no text" : "binary data, not a sequence file";
    }
    // ASCII in UTF-16: a NUL in every other byte.
    if (n >= 4 && (oddNul * 5 >= n * 2 || evenNul * 5 >= n * 2) && std::min(oddNul, evenNul) * 10 < nul)
        return "UTF-16 text, not a sequence file of single-byte text";
    if (nul > 0 || control * 20 > n) return "binary data, not a sequence file";
    return std::nullopt;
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

// Line ends by the text-mode rules, applied in place: CR LF -> LF, lone CR ->
// LF. Text without CR (the usual case) is left untouched after one memchr.
void NormaliseLineEnds(std::string& text) {
    char* const data = text.data();
    const std::size_t size = text.size();
    const void* first = std::memchr(data, '\r', size);
    if (!first) return;
    std::size_t out = static_cast<const char*>(first) - data;
    std::size_t in = out;
    while (in < size) {
        // data[in] is a CR.
        if (in + 1 < size && data[in + 1] == '\n') {
            ++in;  // the LF is copied with the next run
        } else {
            data[out++] = '\n';
            ++in;
        }
        const void* next = std::memchr(data + in, '\r', size - in);
        const std::size_t runEnd = next ? static_cast<const char*>(next) - data : size;
        std::memmove(data + out, data + in, runEnd - in);
        out += runEnd - in;
        in = runEnd;
    }
    text.resize(out);
}

void ApplyTextModeRead(std::string& bytes) {
    if (const void* eof = std::memchr(bytes.data(), 0x1A, bytes.size()))
        bytes.resize(static_cast<const char*>(eof) - bytes.data());
    NormaliseLineEnds(bytes);
}

std::size_t MarkerOverlap(const SplitText& split) {
    const char* descriptionEnd = split.description.data() + split.description.size();
    if (split.description.empty() || split.body.empty() || split.body.data() >= descriptionEnd) return 0;
    return std::min<std::size_t>(static_cast<std::size_t>(descriptionEnd - split.body.data()), split.body.size());
}

std::size_t CountDroppedLetters(const SplitText& split, SequenceKind kind) {
    return CountDroppedLetters(split.body.substr(MarkerOverlap(split)), kind);
}

namespace {

using KeptTable = std::array<std::uint8_t, 256>;

const KeptTable& KeptBytes(SequenceKind kind) {
    static const auto make = [](SequenceKind k) {
        KeptTable table{};
        for (int b = 0; b < 256; ++b) table[b] = InKeptAlphabet(static_cast<char>(b), k) ? 1 : 0;
        return table;
    };
    static const KeptTable dna = make(SequenceKind::DNA), protein = make(SequenceKind::Protein);
    return kind == SequenceKind::DNA ? dna : protein;
}

// Per byte: 1 when the kind keeps it, 2 when it is a letter the filter
// drops that is worth telling about (CountDroppedLetters' rule).
const KeptTable& ByteClasses(SequenceKind kind) {
    static const auto make = [](SequenceKind k) {
        KeptTable table{};
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            const bool layout = c == ' ' || (c >= '\t' && c <= '\r') || (c >= '0' && c <= '9');
            table[b] = InKeptAlphabet(c, k) ? 1 : layout ? 0 : 2;
        }
        return table;
    };
    static const KeptTable dna = make(SequenceKind::DNA), protein = make(SequenceKind::Protein);
    return kind == SequenceKind::DNA ? dna : protein;
}

}  // namespace

char* FilterAndCountBytes(const char* from, std::size_t n, SequenceKind kind, char* out, std::size_t& dropped) {
    const KeptTable& classes = ByteClasses(kind);
    const auto at = [&](std::size_t i) -> unsigned { return classes[static_cast<unsigned char>(from[i])]; };
    // Whole runs of kept letters are copied at once: 16 of them (a FASTA
    // line's middle), or 10 and a blank (a GenBank ORIGIN group). The rest
    // goes a byte at a time, up to the start of the next run of letters.
    const auto keptRun = [&](std::size_t i, int length) {
        unsigned all = 1;
        for (int j = 0; j < length; ++j) all &= at(i + static_cast<std::size_t>(j));
        return all != 0;
    };
    const auto sixteen = [&](std::size_t i) { return keptRun(i, 16); };
    const auto group = [&](std::size_t i) { return keptRun(i, 10) && at(i + 10) == 0; };
    bool groupsFirst = false;
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < n) {
        if (i + 16 <= n) {
            // The kind of run met last is tried first.
            const bool tenFirst = groupsFirst && group(i);
            if (!tenFirst && sixteen(i)) {
                std::memcpy(out, from + i, 16);
                out += 16;
                i += 16;
                groupsFirst = false;
                continue;
            }
            if (tenFirst || (!groupsFirst && group(i))) {
                std::memcpy(out, from + i, 10);
                out += 10;
                i += 11;
                groupsFirst = true;
                continue;
            }
        }
        bool blank = false;
        while (i < n) {
            const unsigned k = at(i);
            if (blank && k != 0) break;
            *out = from[i];
            out += k & 1;
            count += k >> 1;
            blank = blank || k == 0;
            ++i;
        }
    }
    dropped += count;
    return out;
}

char* FilterKeptBytes(const char* from, std::size_t n, SequenceKind kind, char* out) {
    const KeptTable& kept = KeptBytes(kind);
    for (std::size_t i = 0; i < n; ++i) {
        const char c = from[i];
        *out = c;
        out += kept[static_cast<unsigned char>(c)];
    }
    return out;
}

namespace {

// The LOCUS line of a description (a release header may come first).
std::optional<GenBankLocus> DescriptionLocus(std::string_view description) {
    const std::size_t at = FindLineStart(description, "LOCUS", 0);
    if (at == std::string_view::npos) return std::nullopt;
    return ParseLocusLine(description.substr(at, LineEnd(description, at) - at));
}

}  // namespace

SequenceKind RecordKind(std::string_view description, SequenceKind asked) {
    const auto locus = DescriptionLocus(description);
    return locus && locus->unit == "aa" ? SequenceKind::Protein : asked;
}

std::int64_t DeclaredLength(std::string_view description) {
    const auto locus = DescriptionLocus(description);
    return locus ? locus->length : -1;
}

std::string GapsAsNMessage(std::size_t count) {
    if (count == 0) return {};
    return std::to_string(count) + (count == 1 ? " gap character" : " gap characters") +
           " (- or .) read as N, so that no feature moves";
}

namespace {

// In an annotated DNA record (a GenBank one) a gap keeps its place as N.
std::size_t GapsToN(char* body, std::size_t n) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (body[i] == '-' || body[i] == '.') {
            body[i] = 'N';
            ++count;
        }
    return count;
}

bool Annotated(std::string_view description, SequenceKind kind) {
    return kind == SequenceKind::DNA && DescriptionLocus(description).has_value();
}

}  // namespace

void UppercaseProtein(SequenceRecord& record) {
    if (record.kind != SequenceKind::Protein) return;
    for (char& c : record.sequence)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

namespace {

// The first record, filtered in the text's own buffer.
SequenceRecord FirstRecord(std::string&& text, SequenceKind asked, bool withDescription) {
    const SplitText split = SplitSequenceFile(text);
    SequenceRecord record;
    const SequenceKind kind = record.kind = RecordKind(split.description, asked);
    record.declaredLength = DeclaredLength(split.description);
    if (withDescription) record.description = std::string(split.description);
    // An empty body may point nowhere (a GenBank text without ORIGIN).
    const std::size_t bodyStart = split.body.empty() ? 0 : split.body.data() - text.data();
    if (Annotated(split.description, kind)) record.gapsAsN = GapsToN(text.data() + bodyStart, split.body.size());
    record.dropped = CountDroppedLetters(split, kind);
    char* const end = FilterKeptBytes(text.data() + bodyStart, split.body.size(), kind, text.data());
    text.resize(end - text.data());
    // Give back the room of a long header (a GenBank feature table), but do
    // not copy a FASTA genome just to drop its line ends.
    if (text.capacity() > text.size() + text.size() / 4) text.shrink_to_fit();
    record.sequence = std::move(text);
    UppercaseProtein(record);
    return record;
}

}  // namespace

SequenceRecord ParseFirstSequenceRecord(std::string&& text, SequenceKind kind) {
    return FirstRecord(std::move(text), kind, true);
}

std::vector<SequenceRecord> ParseSequenceRecords(std::string&& text, SequenceKind kind) {
    const std::vector<SplitText> splits = SplitSequenceRecords(text);
    std::vector<SequenceRecord> records;
    if (splits.size() == 1) {
        records.push_back(ParseFirstSequenceRecord(std::move(text), kind));
        return records;
    }
    records.reserve(splits.size());
    for (const SplitText& split : splits) {
        const SequenceKind own = RecordKind(split.description, kind);
        SequenceRecord& record = records.emplace_back();
        // The views are into `text`, which is ours to change.
        if (Annotated(split.description, own) && !split.body.empty())
            record.gapsAsN = GapsToN(text.data() + (split.body.data() - text.data()), split.body.size());
        record.description = std::string(split.description);
        record.sequence = FilterSequence(split.body, own);
        record.dropped = CountDroppedLetters(split, own);
        record.kind = own;
        record.declaredLength = DeclaredLength(split.description);
        UppercaseProtein(record);
    }
    return records;
}

std::vector<SequenceRecord> ParseWantedRecords(std::string&& text, SequenceKind kind, RecordsWanted wanted) {
    if (wanted == RecordsWanted::All) return ParseSequenceRecords(std::move(text), kind);
    std::vector<SequenceRecord> records;
    records.push_back(FirstRecord(std::move(text), kind, wanted == RecordsWanted::First));
    return records;
}

}  // namespace basepad
