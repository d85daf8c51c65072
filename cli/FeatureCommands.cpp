// features, extract, convert and translate --feature: a GenBank file's
// annotation, read from the file's text in one pass (no copy of the record's
// description as the sequence reader makes it).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "analysis/Frames.h"
#include "analysis/GeneticCode.h"
#include "cli/Commands.h"
#include "common/Convert.h"
#include "common/LoadedFile.h"
#include "documents/Embl.h"
#include "documents/GenBank.h"
#include "documents/GzipFile.h"
#include "documents/SnapGene.h"
#include "documents/SequenceFile.h"

namespace basepad::cli {

// Parses the value as an integer first, so text that is not a number gets the shared integer
// message; only a parsed value below 1 gets the --index message. Zero and negatives fail here, so
// later code can use the index minus one without underflow.
void FeatureIndexValue(const std::string& value) {
    const auto n = ParseInteger(value);
    if (!n) throw UsageError(InvalidIntegerMessage(value));
    if (*n < 1) throw UsageError("--index counts features from 1");
}

void ConvertTargetValue(const std::string& value) {
    // Four targets pass here, embl among them; anything else, the empty string included, is a
    // usage error.
    if (value != "genbank" && value != "fasta" && value != "native" && value != "embl")
        throw UsageError("--to takes genbank, embl, fasta or native");
}

std::string ReadWholeText(const Arguments& args, std::istream& in) {
    // FILE is the last operand; "-" means standard input. When the stream is std::cin itself,
    // descriptor 0 is read directly; any other stream, such as one holding a record cut out for
    // --all-records, is read through the stream.
    const std::string& path = args.operands.back();
    std::optional<std::string> text = path != "-"        ? ReadTextFile(path)
                                      : &in == &std::cin ? ReadTextDescriptor(0)
                                                         : ReadTextStream(in);
    // The same decision as every other command's reader: what is no text is
    // refused with what was found, never turned into a record.
    if (!text) throw InputError("Cannot open the file: " + SourceName(args) + ": " + LastReadFailure());
    // A returned reason refuses the file with the same "Cannot open the file" prefix as an
    // unreadable one, naming the file as SourceName gives it.
    if (const auto why = ReadForeignAsGenBank(*text))
        throw InputError("Cannot open the file: " + SourceName(args) + ": " + *why);
    // The byte order mark is dropped before the odd-byte check, so a leading mark is not judged as
    // content.
    DropByteOrderMark(*text);
    if (const auto odd = OddBytes(*text)) throw InputError("Cannot open the file: " + SourceName(args) + ": " + *odd);
    return std::move(*text);
}

std::string SourceName(const Arguments& args) {
    // sourceName is set only for a record cut out of a file; otherwise the operand is used, which
    // may be "-".
    return args.sourceName.empty() ? args.operands.back() : args.sourceName;
}

void TellProblems(const Arguments& args, const std::vector<std::string>& problems, std::ostream& err) {
    // Every problem is written before --strict is considered, so the user sees all of them and not
    // just the first.
    const std::string name = SourceName(args);
    for (const std::string& problem : problems) {
        // "line N: why" becomes FILE:N: why, N counted in the whole file.
        std::size_t number = 0;
        // Only text starting "line " is parsed for a number, from offset 5. Any other text gets
        // invalid_argument, which sends it to the plain "FILE: problem" form.
        const auto [end, ec] = problem.rfind("line ", 0) == 0
                                   ? std::from_chars(problem.data() + 5, problem.data() + problem.size(), number)
                                   : std::from_chars_result{problem.data(), std::errc::invalid_argument};
        if (ec == std::errc() && end + 1 < problem.data() + problem.size() && *end == ':')
            err << name << ':' << number + args.firstLine - 1 << ':' << std::string_view(end + 1) << '\n';
        else
            err << name << ": " << problem << '\n';
    }
    // --strict turns the count into one InputError after the messages; without it, problems are
    // warnings and the command goes on.
    if (args.flags.count("strict") && !problems.empty())
        throw InputError(std::to_string(problems.size()) + (problems.size() == 1 ? " problem" : " problems") +
                         " in " + name + ", and --strict makes them errors");
}

bool IsGenBankText(std::string_view text) {
    // Leading blanks and line breaks are skipped, so a file that opens with empty lines is still
    // judged by its first real line. All-blank or empty text is not GenBank.
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return false;
    // LOCUS at the start decides it alone. Otherwise a FASTA file (first character '>') is never
    // GenBank, even when a description holds ORIGIN or FEATURES. The words count only at the start
    // of a line after the first.
    return text.compare(first, 5, "LOCUS") == 0 ||
           (text[first] != '>' &&
            (text.find("\nORIGIN") != std::string_view::npos || text.find("\nFEATURES") != std::string_view::npos));
}

namespace {

// The entry --record names (the first by default).
const GenBankEntry& ChosenEntry(const GenBankFile& file, const Arguments& args) {
    const std::string& path = args.operands.back();
    const auto record = args.Value("record");
    // A --record that does not parse falls back to 1.
    const std::int32_t n = record ? ParseInteger(*record).value_or(1) : 1;
    // An empty file is reported before the range check, so the message does not read "no record 1
    // (0 records)".
    if (file.entries.empty()) throw InputError("no GenBank record in " + path);
    if (static_cast<std::size_t>(n) > file.entries.size())
        throw InputError("no record " + *record + " in " + path + " (" + std::to_string(file.entries.size()) +
                         " records)");
    // --record counts from 1; entries are indexed from 0.
    return file.entries[static_cast<std::size_t>(n) - 1];
}

GenBankFile ReadGenBank(const Arguments& args, std::istream& in) {
    const std::string text = ReadWholeText(args, in);
    // Text that is not GenBank is an error here, unlike in RunFeatures, which prints nothing for
    // it.
    if (!IsGenBankText(text)) throw InputError("no GenBank record in " + SourceName(args));
    return ParseGenBankFile(text);
}

bool HasText(const Feature& f, std::string_view qualifier, const std::string& name) {
    // An absent qualifier never matches, even when the name looked for is empty.
    const auto text = f.Text(qualifier);
    return text && *text == name;
}

// A feature by the name features lists, or by its /gene, /label or /locus_tag.
bool Named(const Feature& f, const std::string& name) {
    // Matching is exact and case-sensitive against the listed name and the three qualifiers, in
    // that order.
    return f.Name() == name || HasText(f, "gene", name) || HasText(f, "label", name) || HasText(f, "locus_tag", name);
}

// The feature --feature or --index names; with `preferCds`, the first CDS of
// that name before any other feature of it.
const Feature& ChosenFeature(const GenBankEntry& entry, const Arguments& args, bool preferCds) {
    const FeatureTable& features = entry.record.features;
    const std::string& path = args.operands.back();
    // --index wins when both --index and --feature are given.
    if (const auto index = args.Value("index")) {
        // The value was already checked by FeatureIndexValue, so it parses and is at least 1.
        const auto n = static_cast<std::size_t>(*ParseInteger(*index));
        if (n > features.size())
            throw InputError("no feature " + *index + " in " + path + " (" + std::to_string(features.size()) +
                             " features)");
        return features.At(n - 1);
    }
    // With neither option the name is empty, and only a feature whose name or qualifier is empty
    // can match.
    const std::string name = args.Value("feature").value_or("");
    const Feature* found = nullptr;
    for (std::size_t i = 0; i < features.size(); ++i) {
        const Feature& f = features.At(i);
        if (!Named(f, name)) continue;
        // Without preferCds the first match is returned. With it, the first CDS match returns at
        // once, and the first match of any key is kept as the fallback. Example: a gene named lacZ
        // at position 3 and a CDS named lacZ at 4 give feature 4 with preferCds, and feature 3
        // without.
        if (!preferCds || f.key == "CDS") return f;
        if (!found) found = &f;
    }
    if (!found) throw InputError("no feature named '" + name + "' in " + path);
    return *found;
}

std::string FeatureSequence(const Feature& f, const GenBankEntry& entry) {
    // ExtractLocation gives nothing when the bases cannot be taken from this entry's sequence. The
    // loop below only explains why.
    auto bases = ExtractLocation(f.location, entry.sequence);
    for (const LocationPart& part : f.location.parts)
        if (!bases && !part.IsLocal()) {
            // The remote part's text is cut at its first ':' to name the other entry. Example:
            // "J00194.1:100..202" names J00194.1.
            const std::string_view remote = f.location.RemoteText(part);
            throw InputError("the location " + MakeFeatureRow(f).location + " of this " + f.key +
                             " names another entry (" + std::string(remote.substr(0, remote.find(':'))) +
                             "): its bases are not in this file");
        }
    // With every part local, the only reason left is a location outside the sequence.
    if (!bases)
        throw InputError("the location " + MakeFeatureRow(f).location + " of this " + f.key +
                         " does not lie within the sequence");
    return std::move(*bases);
}

void AppendCell(std::string& line, std::string_view text) {
    // Only the newly appended text is scanned. Tabs and line breaks inside it become spaces, so
    // every row keeps one line and its column count.
    const std::size_t at = line.size();
    line.append(text);
    for (std::size_t i = at; i < line.size(); ++i)
        if (line[i] == '\t' || line[i] == '\n') line[i] = ' ';
}

void AppendNumber(std::string& line, std::int64_t n) {
    // 24 characters hold any int64 value in decimal (at most 20 with the sign). to_chars writes no
    // terminator, so only the characters it wrote are appended.
    char digits[24];
    line.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

// The title of a record's FASTA line: its accession with version (else the
// LOCUS name), then the DEFINITION without its final full stop.
std::string FastaTitle(const GenBankRecord& record) {
    // The LOCUS name is the identifier unless a VERSION line replaces it.
    std::string id = record.locus.name, definition;
    std::string_view header = record.header;
    bool inDefinition = false;
    while (!header.empty()) {
        const std::size_t nl = header.find('\n');
        const std::string_view line = header.substr(0, nl);
        header = nl == std::string_view::npos ? std::string_view() : header.substr(nl + 1);
        // A continuation line starts with 12 spaces and holds more text after them.
        const bool continued = line.size() > 12 && line.compare(0, 12, std::string(12, ' ')) == 0;
        // The DEFINITION text starts at column 13; a DEFINITION line of 12 characters or fewer
        // gives an empty definition.
        if (line.rfind("DEFINITION", 0) == 0) {
            definition = line.size() > 12 ? std::string(line.substr(12)) : std::string();
            inDefinition = true;
        } else if (inDefinition && continued) {
            // Continuation lines are joined with one space, so a wrapped definition becomes a
            // single line.
            definition += ' ';
            definition += line.substr(12);
        } else {
            // Any other line ends the DEFINITION, even a later line that starts with 12 spaces.
            inDefinition = false;
            if (line.rfind("VERSION", 0) == 0 && line.size() > 12) {
                const std::string_view rest = line.substr(12);
                // Only VERSION's first word is kept. Example: "VERSION     NC_001416.1" gives
                // NC_001416.1.
                id = std::string(rest.substr(0, rest.find(' ')));
            }
        }
    }
    while (!definition.empty() && (definition.back() == ' ' || definition.back() == '\r')) definition.pop_back();
    // Trailing spaces and CRs go first, then one final full stop. Example: "complete genome." with
    // VERSION NC_001416.1 gives "NC_001416.1 complete genome".
    if (!definition.empty() && definition.back() == '.') definition.pop_back();
    return definition.empty() ? id : id + " " + definition;
}

std::string NativeBytes(SequenceKind kind, std::string_view sequence) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The stamp is local time as MM/DD/YY HH:MM:SS. localtime_r fills the caller's struct rather
    // than shared storage. The native output therefore differs from run to run.
    std::strftime(stamp, sizeof stamp, "%m/%d/%y %H:%M:%S", &local);
    return NativeFileBytes(kind, stamp, std::to_string(sequence.size()), sequence);
}

void Write(std::ostream& out, const std::string& text) {
    // The text is written in one call, without formatting.
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// A record read by the sequence reader, as a GenBank record without features.
GenBankRecord PlainRecord(const SequenceRecord& r, SequenceKind kind) {
    GenBankRecord record;
    const std::string& d = r.description;
    // The identifier is the description up to its first space or tab; the rest becomes the
    // DEFINITION.
    const std::size_t end = d.find_first_of(" \t");
    const std::string id = d.substr(0, end == std::string::npos ? d.size() : end);
    // An accession in the identifier ("NC_001416.1", "ref|NC_001416.1|")
    // gives LOCUS, ACCESSION and VERSION.
    std::string accession = id;
    if (const std::size_t bar = id.find('|'); bar != std::string::npos) {
        const std::size_t next = id.find('|', bar + 1);
        // Between bars, the field after the first bar is the candidate. Example:
        // "ref|NC_001416.1|" gives NC_001416.1, and a single bar takes everything after it.
        accession = id.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1);
    }
    const std::size_t dot = accession.find('.');
    const std::string bare = accession.substr(0, dot);
    // An accession here has 4 to 16 letters, digits or underscores, starts with a letter and ends
    // with a digit. Any version after the dot is non-empty and all digits. Example: "NC_001416.1"
    // passes with bare NC_001416; "seq.a" fails.
    const bool isAccession =
        bare.size() >= 4 && bare.size() <= 16 && std::isalpha(static_cast<unsigned char>(bare[0])) &&
        std::isdigit(static_cast<unsigned char>(bare.back())) &&
        std::all_of(bare.begin(), bare.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }) &&
        (dot == std::string::npos ||
         (dot + 1 < accession.size() && std::all_of(accession.begin() + static_cast<std::ptrdiff_t>(dot) + 1,
                                                     accession.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })));
    // A non-accession identifier is cut to 16 characters for the LOCUS name.
    record.locus.name = isAccession ? bare : id.substr(0, 16);
    // An empty description still gives a LOCUS name.
    if (record.locus.name.empty()) record.locus.name = "unnamed";
    record.locus.unit = kind == SequenceKind::Protein ? "aa" : "bp";
    record.locus.molecule = kind == SequenceKind::Protein ? "" : "DNA";
    // The topology is always linear, since the sequence reader's record carries no topology.
    record.locus.topology = "linear";
    const std::size_t rest = end == std::string::npos ? std::string::npos : d.find_first_not_of(" \t", end);
    // DEFINITION is written only when text follows the identifier.
    if (rest != std::string::npos) record.header = "DEFINITION  " + d.substr(rest) + "\n";
    if (isAccession) {
        record.header += "ACCESSION   " + bare + "\n";
        // VERSION is written only when the identifier had a version; ACCESSION always carries the
        // bare form.
        if (dot != std::string::npos) record.header += "VERSION     " + accession + "\n";
    }
    return record;
}

std::string PlainToGenBank(const SequenceRecord& r, SequenceKind kind) {
    return FormatGenBankRecord(PlainRecord(r, kind), r.sequence);
}

// A regular file read whole (a LoadedFile). A file whose size changes during
// the read is left to the ordinary reader, which says so.
class MappedText {
public:
    explicit MappedText(const std::string& path) {
        // Standard input is never mapped, and a file that cannot be opened leaves Usable false.
        // Callers then read through ReadWholeText, which reports the failure.
        if (path == "-") return;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat st {};
        // Only regular, non-empty files are loaded. Pipes, devices and empty files fall back to
        // the ordinary reader.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            const auto size = static_cast<std::size_t>(st.st_size);
            try {
                // Running out of memory is not an error here: loaded_ stays empty and the ordinary
                // reader gets its turn.
                loaded_.emplace(size);
            } catch (const std::bad_alloc&) {
            }
            // One byte past the size tells a file that grew.
            char more = 0;
            // Usable needs all of these: the fill succeeds, it yields exactly the size fstat gave,
            // and one more read finds end of file. Without that last read, a file that grew during
            // the read would be cut short without notice.
            usable_ = loaded_ && loaded_->Fill(fd) && loaded_->size() == size && ::read(fd, &more, 1) == 0;
            // text_ points into loaded_, so it is valid only while this object lives.
            if (usable_) text_ = std::string_view(loaded_->data(), size);
        }
        ::close(fd);
    }
    [[nodiscard]] bool Usable() const { return usable_; }
    [[nodiscard]] std::string_view Text() const { return text_; }

private:
    std::optional<LoadedFile> loaded_;
    std::string_view text_;
    bool usable_ = false;
};

// Record n (from 1) of a GenBank text, split as ParseGenBankFile splits it:
// the text up to its ORIGIN line, and the sequence lines to its "//". When
// there are fewer records, `count` tells how many.
struct RecordText {
    // head runs from the record's start to the end of its ORIGIN line, or to its terminator when
    // there is no ORIGIN. body runs from the newline ending ORIGIN up to the "//" line, or to the
    // text's end; it is empty without ORIGIN.
    std::string_view head, body;
};
// The first line at or after `from` that starts with `word` (two letters or
// more), by its offset. Looks for a line end followed by the word's first two
// letters, 16 bytes a step where the machine has SSE2.
std::size_t LineStarting(std::string_view text, std::size_t from, std::string_view word) {
    const char* const p = text.data();
    const std::size_t size = text.size();
    // The word must fit in the bytes left and match them exactly; the SSE2 test below only
    // compares its first two letters.
    auto matches = [&](std::size_t at) { return size - at >= word.size() && text.compare(at, word.size(), word) == 0; };
    if (from >= size) return std::string_view::npos;
    // A match at `from` counts only when `from` is itself a line start, so a record starting with
    // "//" or at offset 0 is found.
    if ((from == 0 || p[from - 1] == '\n') && matches(from)) return from;
    // i: a candidate line end; the word would start at i + 1.
    std::size_t i = from;
#if defined(__SSE2__)
    // Precondition: word has at least two characters, since word[1] is read.
    const __m128i nl = _mm_set1_epi8('\n'), c0 = _mm_set1_epi8(word[0]), c1 = _mm_set1_epi8(word[1]);
    // The third load reads 16 bytes from i + 2, so the loop stops while i + 18 still fits in the
    // text.
    while (i + 2 + 16 <= size) {
        const auto a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const auto b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
        const auto c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 2));
        // Bit k is set when byte i + k is a line end and the next two bytes are the word's first
        // two letters.
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(a, nl), _mm_cmpeq_epi8(b, c0)), _mm_cmpeq_epi8(c, c1))));
        while (mask) {
            // The lowest set bit gives the earliest candidate. at is the byte after the newline,
            // and the full word is checked there.
            const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask)) + 1;
            if (matches(at)) return at;
            // Clearing the lowest bit moves to the next candidate in the same 16 bytes.
            mask &= mask - 1;
        }
        i += 16;
    }
#endif
    // The scalar loop takes over from the same i, so the last bytes and machines without SSE2 are
    // covered. A newline in the final byte is never a candidate.
    for (; i + 1 < size; ++i)
        if (p[i] == '\n' && matches(i + 1)) return i + 1;
    return std::string_view::npos;
}

std::optional<RecordText> NthRecord(std::string_view text, std::size_t n, std::size_t& count) {
    constexpr auto npos = std::string_view::npos;
    std::size_t at = 0;
    count = 0;
    while (at < text.size()) {
        // The terminator is the next line starting "//"; without one, the record runs to the end
        // of the text.
        const std::size_t terminator = LineStarting(text, at, "//");
        const std::size_t recordEnd = terminator == npos ? text.size() : terminator;
        std::size_t origin = LineStarting(text, at, "ORIGIN");
        // An ORIGIN after the terminator belongs to a later record and is ignored.
        if (origin >= recordEnd) origin = npos;
        // originEnd is the newline that ends the ORIGIN line, or the text's end.
        const std::size_t originEnd = origin == npos ? npos : std::min(text.find('\n', origin), text.size());
        // Text with no terminator, no ORIGIN, no LOCUS and no FEATURES is trailing matter, not a
        // record, so it is not counted.
        if (terminator == npos && origin == npos && text.substr(at).find("LOCUS") == npos &&
            text.substr(at).find("FEATURES") == npos)
            break;
        // When n is never reached, count ends as the number of records. Example: three "//"-ended
        // records and n = 5 give nullopt with count 3.
        ++count;
        if (count == n) {
            const std::size_t headEnd = originEnd == npos ? recordEnd : originEnd;
            const std::string_view body =
                originEnd == npos ? std::string_view() : text.substr(originEnd, recordEnd - originEnd);
            return RecordText{text.substr(at, headEnd - at), body};
        }
        // A record without "//" runs to the end of the text, so it is the last one.
        if (terminator == npos) break;
        const std::size_t nl = text.find('\n', terminator);
        // The next record starts on the line after the "//" line.
        at = nl == npos ? text.size() : nl + 1;
    }
    return std::nullopt;
}

}  // namespace

std::optional<GenBankFile> ReadGenBankRecord(const std::string& path, std::size_t n) {
    const MappedText mapped(path);
    // Compressed, SnapGene and EMBL files go through the whole reader, which inflates or converts them.
    if (!mapped.Usable() || HasGzipMagic(mapped.Text()) || IsSnapGene(mapped.Text())) return std::nullopt;
    const std::string_view text = WithoutByteOrderMark(mapped.Text());
    // Odd bytes end the command here; they are not a reason to fall back.
    if (const auto odd = OddBytes(text)) throw InputError("Cannot open the file: " + path + ": " + *odd);
    if (!IsGenBankText(text)) return std::nullopt;
    std::size_t count = 0;
    const auto found = NthRecord(text, n, count);
    // A GenBankFile with no entries tells the caller there are fewer than n records.
    if (!found) return GenBankFile{};
    // The record runs to the end of its "//" line.
    std::size_t end = static_cast<std::size_t>(
        (found->body.empty() ? found->head.data() + found->head.size() : found->body.data() + found->body.size()) -
        text.data());
    // When the record ends at its terminator, the cut is stretched to the end of that "//" line.
    if (text.compare(end, 2, "//") == 0) end = std::min(text.find('\n', end), text.size());
    const std::size_t begin = static_cast<std::size_t>(found->head.data() - text.data());
    // The text-mode rules change nothing without CR or 0x1A bytes.
    if (std::memchr(text.data(), '\r', end) || std::memchr(text.data(), 0x1A, end)) return std::nullopt;
    // Only the cut-out record is parsed, so the result holds that one record.
    return ParseGenBankFile(text.substr(begin, end - begin));
}

int RunFeatures(const Arguments& args, std::istream& in, std::ostream& out, std::ostream& err) {
    // A genome's file is mapped, not copied, and only the chosen record's
    // table is parsed: its sequence is only counted.
    const MappedText mapped(args.operands.back());
    const auto record = args.Value("record");
    // --record was checked by the command table, so the value parses.
    const std::size_t n = record ? static_cast<std::size_t>(*ParseInteger(*record)) : 1;
    std::size_t count = 0;
    std::optional<RecordText> found;
    // copy owns the text only when the mapped bytes cannot be used; text views either the map or
    // copy.
    std::string copy;
    std::string_view text = WithoutByteOrderMark(mapped.Text());
    // Compressed, SnapGene and EMBL files are read through the text reader,
    // which inflates them or turns them into GenBank.
    const bool foreign =
        mapped.Usable() && (HasGzipMagic(mapped.Text()) || IsSnapGene(mapped.Text()) || IsEmblText(text));
    // Odd bytes are checked here only for mapped text; ReadWholeText checks the copy path itself.
    if (mapped.Usable() && !foreign)
        if (const auto odd = OddBytes(text))
            throw InputError("Cannot open the file: " + SourceName(args) + ": " + *odd);
    bool asMapped = mapped.Usable() && !foreign && IsGenBankText(text);
    if (asMapped) {
        // NthRecord sets count even when it finds nothing.
        found = NthRecord(text, n, count);
        // The mapped bytes are the text when the text-mode rules change
        // nothing up to the record's end (no CR, no 0x1A).
        const std::size_t end =
            found
                ? static_cast<std::size_t>(found->body.empty() ? found->head.data() + found->head.size() - text.data()
                                                               : found->body.data() + found->body.size() - text.data())
                : text.size();
        // Any CR or 0x1A before the end sends the command to the copy path.
        asMapped = !std::memchr(text.data(), '\r', end) && !std::memchr(text.data(), 0x1A, end);
    }
    if (!asMapped) {
        // ReadWholeText also handles foreign and unmappable input, such as standard input or a
        // compressed file.
        copy = ReadWholeText(args, in);
        text = copy;
        // Text that is not GenBank gives no rows and exit 0.
        if (!IsGenBankText(text)) return 0;  // no GenBank record: no features
        found = NthRecord(text, n, count);
    }
    if (!found) {
        // count 0 means no record at all. Otherwise --record was given and went past count, since
        // record 1 exists whenever any record does.
        if (count == 0) throw InputError("no GenBank record in " + SourceName(args));
        throw InputError("no record " + *record + " in " + SourceName(args) + " (" + std::to_string(count) +
                         " records)");
    }
    // Each feature is written as it is read; none is kept. The sequence's
    // length matters only to parts across the origin, so it is counted at the
    // first such part.
    std::int64_t length = -1;
    // name is reused across features so its storage is not allocated again for each one.
    std::string rows, name;
    rows.reserve(std::size_t{1} << 16);
    const auto flush = [&] {
        out.write(rows.data(), static_cast<std::streamsize>(rows.size()));
        rows.clear();
    };
    // firstLine is 1 plus the newlines before the record. Example: a record after 250 lines has
    // firstLine 251, so problem lines count in the whole file.
    const std::size_t firstLine =
        1 + static_cast<std::size_t>(std::count(text.data(), found->head.data(), '\n'));
    // A protein's features have no strand.
    const std::size_t locusLine = found->head.find("LOCUS");
    const auto locus = locusLine == std::string_view::npos
                           ? std::nullopt
                           : ParseLocusLine(found->head.substr(locusLine, found->head.find('\n', locusLine) - locusLine));
    // The record is protein only when its LOCUS line parses with unit "aa".
    const bool protein = locus && locus->unit == "aa";
    std::vector<std::string> problems = ForEachFeature(found->head, [&](const Feature& f) {
        const FeatureLocation& location = f.location;
        // The length is counted once, at the first wrapping part. Letters, '*' and '-' count, the
        // same rule used at the LOCUS check below.
        if (length < 0 && std::any_of(location.parts.begin(), location.parts.end(),
                                      [](const LocationPart& p) { return p.Wraps(); })) {
            length = 0;
            for (const char c : found->body)
                length += (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '*' || c == '-';
        }
        std::int64_t start = 0, end = 0;
        // Features with no local parts, or with an unparsed location, get 0 for start and end.
        // Start is shown from 1, and End gets the sequence length for parts that wrap.
        if (location.HasLocalParts() && !location.unparsed) {
            start = location.Start() + 1;
            end = location.End(std::max<std::int64_t>(length, 0));
        }
        const Strand strand = protein ? Strand::None : location.GetStrand();
        AppendCell(rows, f.key);
        rows += '\t';
        AppendNumber(rows, start);
        rows += '\t';
        AppendNumber(rows, end);
        rows += '\t';
        // + and - for the two strands; '.' for any other strand, including all protein features.
        rows += strand == Strand::Plus ? '+' : strand == Strand::Minus ? '-' : '.';
        rows += '\t';
        name = f.Name();
        AppendCell(rows, name);
        rows += '\t';
        const std::size_t at = rows.size();
        location.AppendTo(rows);
        // A location's text holds a tab or line break only when it is kept unparsed.
        if (location.unparsed)
            for (std::size_t i = at; i < rows.size(); ++i)
                if (rows[i] == '\t' || rows[i] == '\n') rows[i] = ' ';
        rows += '\n';
        // Rows go out in pieces of about 60 KiB, inside the 64 KiB reserved for them.
        if (rows.size() >= (std::size_t{1} << 16) - 4096) flush();
    }, firstLine);
    // The rows are written before TellProblems, so they still reach the output when --strict
    // throws.
    flush();
    // The sequence against its LOCUS line: a file cut short says so.
    if (!found->body.empty()) {
        std::int64_t held = 0;
        for (const char c : found->body) held += (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '*' || c == '-';
        const std::size_t locusAt = found->head.find("LOCUS");
        const auto locus = locusAt == std::string_view::npos
                               ? std::nullopt
                               : ParseLocusLine(found->head.substr(locusAt, found->head.find('\n', locusAt) - locusAt));
        // A LOCUS length of 0 or less is not compared. The problem's line is the LOCUS line's own.
        // Example: 48500 letters against 48502 gives "the sequence holds 48500 letters, its LOCUS
        // line says 48502; read as 48500".
        if (locus && locus->length > 0 && locus->length != held)
            problems.push_back("line " +
                               std::to_string(firstLine + static_cast<std::size_t>(std::count(
                                                              found->head.data(), found->head.data() + locusAt, '\n'))) +
                               ": the sequence holds " + std::to_string(held) + " letters, its LOCUS line says " +
                               std::to_string(locus->length) + "; read as " + std::to_string(held));
    }
    TellProblems(args, problems, err);
    return 0;
}

int RunExtract(const Arguments& args, std::istream& in, std::ostream& out, std::ostream& err) {
    // The table's value rules cannot require one of two options, so the check is made here.
    if (!args.Has("feature") && !args.Has("index")) throw UsageError("extract needs --feature NAME or --index N");
    const GenBankFile file = ReadGenBank(args, in);
    const GenBankEntry& entry = ChosenEntry(file, args);
    // Problems are reported before the feature is looked up, so they appear even when the lookup
    // fails.
    TellProblems(args, entry.record.problems, err);
    Write(out, FeatureSequence(ChosenFeature(entry, args, false), entry) + "\n");
    return 0;
}

int RunFeatureTranslation(const Arguments& args, std::istream& in, std::ostream& out, std::ostream& err) {
    const GenBankFile file = ReadGenBank(args, in);
    const GenBankEntry& entry = ChosenEntry(file, args);
    TellProblems(args, entry.record.problems, err);
    // true prefers the CDS of a shared name, so a gene and its CDS with one /gene translate the
    // CDS.
    const Feature& feature = ChosenFeature(entry, args, true);
    const GeneticCode* code = FindGeneticCode(feature.TranslationTable());
    const std::string bases = FeatureSequence(feature, entry);
    // TranslateCds starts at the feature's codon_start and marks stops with '*'.
    std::string protein = TranslateCds(bases, *code, feature.CodonStart(), '*');
    // A CDS cut short at its 5' end starts inside the gene: no start codon.
    if (FivePrimePartial(feature.location) && feature.CodonStart() == 1 && bases.size() >= 3 && !protein.empty())
        if (const auto first = CodonTranslator(*code, kPeerTranslation).Codon(std::string_view(bases).substr(0, 3)))
            protein[0] = *first;
    Write(out, protein + "\n");
    return 0;
}

int RunConvert(const Arguments& args, std::istream& in, std::ostream& out, std::ostream& err) {
    // --to was required and checked by ConvertTargetValue, so it holds one of the four targets.
    const std::string to = *args.Value("to");
    const SequenceKind kind = args.flags.count("protein") ? SequenceKind::Protein : SequenceKind::DNA;
    std::string text = ReadWholeText(args, in);
    if (IsGenBankText(text)) {
        GenBankFile file = ParseGenBankFile(text);
        if (file.entries.empty()) throw InputError("no GenBank record in " + SourceName(args));
        // A record without a sequence goes to GenBank as it is, and to no
        // format that is only a sequence.
        for (std::size_t i = 0; i < file.entries.size(); ++i) {
            const GenBankRecord& r = file.entries[i].record;
            // Without --record every entry is checked; with it, only the entry ChosenEntry picks,
            // compared by address.
            const bool chosen = !args.Value("record") || &file.entries[i] == &ChosenEntry(file, args);
            // GenBank can keep a record without sequence, so this check applies only to the
            // sequence formats.
            if (chosen && to != "genbank" && r.originLine.empty() && file.entries[i].sequence.empty())
                throw InputError("record " + (r.locus.name.empty() ? std::to_string(i + 1) : r.locus.name) + " of " +
                                 SourceName(args) + " has no sequence" +
                                 (r.trailer.find("CONTIG") != std::string::npos || r.header.find("\nCONTIG") != std::string::npos ||
                                          r.header.starts_with("CONTIG")
                                      ? " (its CONTIG line names the entries it is assembled from)"
                                      : " (no ORIGIN)") +
                                 ": it can be written as GenBank only");
        }
        // With --record only that entry's problems are told. Otherwise all entries' problems go in
        // one call, so --strict counts every one.
        if (args.Value("record")) {
            TellProblems(args, ChosenEntry(file, args).record.problems, err);
        } else {
            std::vector<std::string> problems;
            for (const GenBankEntry& entry : file.entries)
                problems.insert(problems.end(), entry.record.problems.begin(), entry.record.problems.end());
            TellProblems(args, problems, err);
        }
        if (to == "native") {
            // The native format holds one sequence: the chosen record's, which is the first
            // without --record.
            Write(out, NativeBytes(kind, ChosenEntry(file, args).sequence));
        } else if (args.Value("record")) {
            const GenBankEntry& entry = ChosenEntry(file, args);
            Write(out, to == "genbank" ? FormatGenBankRecord(entry.record, entry.sequence)
                       : to == "embl"  ? FormatEmblRecord(entry.record, entry.sequence)
                                       : FormatFasta(FastaTitle(entry.record), entry.sequence));
        } else if (to == "genbank") {
            Write(out, FormatGenBankFile(file));
        } else if (to == "embl") {
            Write(out, FormatEmblFile(file));
        } else {
            for (const GenBankEntry& entry : file.entries)
                Write(out, FormatFasta(FastaTitle(entry.record), entry.sequence));
        }
        return 0;
    }
    // Non-GenBank text goes through the sequence reader with all its records.
    const std::vector<SequenceRecord> records = ParseWantedRecords(std::move(text), kind, RecordsWanted::All);
    const auto record = args.Value("record");
    // n is 0 without --record, meaning every record.
    const std::size_t n = record ? static_cast<std::size_t>(*ParseInteger(*record)) : 0;
    if (n > records.size())
        throw InputError("no record " + *record + " in " + SourceName(args) + " (" +
                         std::to_string(records.size()) + " records)");
    for (std::size_t i = 0; i < records.size(); ++i) {
        // With --record only record n is written; without it, native writes only the first record
        // and the other targets write all.
        if (n ? i + 1 != n : to == "native" && i > 0) continue;
        const SequenceRecord& r = records[i];
        Write(out, to == "native"    ? NativeBytes(kind, r.sequence)
                   : to == "genbank" ? PlainToGenBank(r, kind)
                   : to == "embl"    ? FormatEmblRecord(PlainRecord(r, kind), r.sequence)
                                     : FormatFasta(r.description, r.sequence));
    }
    return 0;
}

}  // namespace basepad::cli
