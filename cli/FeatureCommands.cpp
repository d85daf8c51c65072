// features, extract, convert and translate --feature: a GenBank file's
// annotation, read from the file's text in one pass (no copy of the record's
// description as the sequence reader makes it).
#include <ctime>
#include <iostream>
#include <string>

#include "analysis/Frames.h"
#include "analysis/GeneticCode.h"
#include "cli/Commands.h"
#include "common/Convert.h"
#include "documents/GenBank.h"
#include "documents/SequenceFile.h"

namespace basepad::cli {

void FeatureIndexValue(const std::string& value) {
    const auto n = ParseInteger(value);
    if (!n) throw UsageError(InvalidIntegerMessage(value));
    if (*n < 1) throw UsageError("--index counts features from 1");
}

void ConvertTargetValue(const std::string& value) {
    if (value != "genbank" && value != "fasta" && value != "native")
        throw UsageError("--to takes genbank, fasta or native");
}

std::string ReadWholeText(const Arguments& args, std::istream& in) {
    const std::string& path = args.operands.back();
    std::optional<std::string> text = path != "-"        ? ReadTextFile(path)
                                      : &in == &std::cin ? ReadTextDescriptor(0)
                                                         : ReadTextStream(in);
    if (!text) throw InputError("Cannot open the file: " + path);
    return std::move(*text);
}

bool IsGenBankText(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return false;
    return text.compare(first, 5, "LOCUS") == 0 ||
           (text[first] != '>' && (text.find("\nORIGIN") != std::string_view::npos ||
                                   text.find("\nFEATURES") != std::string_view::npos));
}

namespace {

// The entry --record names (the first by default).
const GenBankEntry& ChosenEntry(const GenBankFile& file, const Arguments& args) {
    const std::string& path = args.operands.back();
    const auto record = args.Value("record");
    const std::int32_t n = record ? ParseInteger(*record).value_or(1) : 1;
    if (file.entries.empty()) throw InputError("no GenBank record in " + path);
    if (static_cast<std::size_t>(n) > file.entries.size())
        throw InputError("no record " + *record + " in " + path + " (" + std::to_string(file.entries.size()) +
                         " records)");
    return file.entries[static_cast<std::size_t>(n) - 1];
}

GenBankFile ReadGenBank(const Arguments& args, std::istream& in) {
    const std::string text = ReadWholeText(args, in);
    if (!IsGenBankText(text)) throw InputError("no GenBank record in " + args.operands.back());
    return ParseGenBankFile(text);
}

bool HasText(const Feature& f, std::string_view qualifier, const std::string& name) {
    const auto text = f.Text(qualifier);
    return text && *text == name;
}

// A feature by the name features lists, or by its /gene, /label or /locus_tag.
bool Named(const Feature& f, const std::string& name) {
    return f.Name() == name || HasText(f, "gene", name) || HasText(f, "label", name) ||
           HasText(f, "locus_tag", name);
}

// The feature --feature or --index names; with `preferCds`, the first CDS of
// that name before any other feature of it.
const Feature& ChosenFeature(const GenBankEntry& entry, const Arguments& args, bool preferCds) {
    const FeatureTable& features = entry.record.features;
    const std::string& path = args.operands.back();
    if (const auto index = args.Value("index")) {
        const auto n = static_cast<std::size_t>(*ParseInteger(*index));
        if (n > features.size())
            throw InputError("no feature " + *index + " in " + path + " (" + std::to_string(features.size()) +
                             " features)");
        return features.At(n - 1);
    }
    const std::string name = args.Value("feature").value_or("");
    const Feature* found = nullptr;
    for (std::size_t i = 0; i < features.size(); ++i) {
        const Feature& f = features.At(i);
        if (!Named(f, name)) continue;
        if (!preferCds || f.key == "CDS") return f;
        if (!found) found = &f;
    }
    if (!found) throw InputError("no feature named '" + name + "' in " + path);
    return *found;
}

std::string FeatureSequence(const Feature& f, const GenBankEntry& entry) {
    auto bases = ExtractLocation(f.location, entry.sequence);
    if (!bases)
        throw InputError("the location " + MakeFeatureRow(f).location + " of this " + f.key +
                         " does not lie within the sequence");
    return std::move(*bases);
}

void AppendCell(std::string& line, std::string_view text) {
    for (const char c : text) line += c == '\t' || c == '\n' ? ' ' : c;
}

// The title of a record's FASTA line: its accession with version (else the
// LOCUS name), then the DEFINITION without its final full stop.
std::string FastaTitle(const GenBankRecord& record) {
    std::string id = record.locus.name, definition;
    std::string_view header = record.header;
    bool inDefinition = false;
    while (!header.empty()) {
        const std::size_t nl = header.find('\n');
        const std::string_view line = header.substr(0, nl);
        header = nl == std::string_view::npos ? std::string_view() : header.substr(nl + 1);
        const bool continued = line.size() > 12 && line.compare(0, 12, std::string(12, ' ')) == 0;
        if (line.rfind("DEFINITION", 0) == 0) {
            definition = line.size() > 12 ? std::string(line.substr(12)) : std::string();
            inDefinition = true;
        } else if (inDefinition && continued) {
            definition += ' ';
            definition += line.substr(12);
        } else {
            inDefinition = false;
            if (line.rfind("VERSION", 0) == 0 && line.size() > 12) {
                const std::string_view rest = line.substr(12);
                id = std::string(rest.substr(0, rest.find(' ')));
            }
        }
    }
    while (!definition.empty() && (definition.back() == ' ' || definition.back() == '\r')) definition.pop_back();
    if (!definition.empty() && definition.back() == '.') definition.pop_back();
    return definition.empty() ? id : id + " " + definition;
}

std::string NativeBytes(SequenceKind kind, std::string_view sequence) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%m/%d/%y %H:%M:%S", &local);
    return NativeFileBytes(kind, stamp, std::to_string(sequence.size()), sequence);
}

void Write(std::ostream& out, const std::string& text) { out.write(text.data(), static_cast<std::streamsize>(text.size())); }

// A record read by the sequence reader, as a GenBank record without features.
std::string PlainToGenBank(const SequenceRecord& r, SequenceKind kind) {
    GenBankRecord record;
    const std::string& d = r.description;
    const std::size_t end = d.find_first_of(" \t");
    record.locus.name = d.substr(0, std::min<std::size_t>(end == std::string::npos ? d.size() : end, 16));
    if (record.locus.name.empty()) record.locus.name = "unnamed";
    record.locus.unit = kind == SequenceKind::Protein ? "aa" : "bp";
    record.locus.molecule = kind == SequenceKind::Protein ? "" : "DNA";
    record.locus.topology = "linear";
    const std::size_t rest = end == std::string::npos ? std::string::npos : d.find_first_not_of(" \t", end);
    if (rest != std::string::npos) record.header = "DEFINITION  " + d.substr(rest) + "\n";
    return FormatGenBankRecord(record, r.sequence);
}

}  // namespace

int RunFeatures(const Arguments& args, std::istream& in, std::ostream& out) {
    const std::string text = ReadWholeText(args, in);
    if (!IsGenBankText(text)) return 0;  // no GenBank record: no features
    const GenBankFile file = ParseGenBankFile(text);
    const GenBankEntry& entry = ChosenEntry(file, args);
    const FeatureTable& features = entry.record.features;
    const auto length = static_cast<std::int64_t>(entry.sequence.size());
    OutputBuffer buffer(out);
    std::string line;
    for (std::size_t i = 0; i < features.size(); ++i) {
        const FeatureRow row = MakeFeatureRow(features.At(i), length);
        line.clear();
        AppendCell(line, row.key);
        line += '\t';
        line += std::to_string(row.start);
        line += '\t';
        line += std::to_string(row.end);
        line += '\t';
        line += row.strand;
        line += '\t';
        AppendCell(line, row.name);
        line += '\t';
        AppendCell(line, row.location);
        line += '\n';
        buffer << line;
    }
    return 0;
}

int RunExtract(const Arguments& args, std::istream& in, std::ostream& out) {
    if (!args.Has("feature") && !args.Has("index")) throw UsageError("extract needs --feature NAME or --index N");
    const GenBankFile file = ReadGenBank(args, in);
    const GenBankEntry& entry = ChosenEntry(file, args);
    Write(out, FeatureSequence(ChosenFeature(entry, args, false), entry) + "\n");
    return 0;
}

int RunFeatureTranslation(const Arguments& args, std::istream& in, std::ostream& out) {
    const GenBankFile file = ReadGenBank(args, in);
    const GenBankEntry& entry = ChosenEntry(file, args);
    const Feature& feature = ChosenFeature(entry, args, true);
    const GeneticCode* code = FindGeneticCode(feature.TranslationTable());
    Write(out, TranslateCds(FeatureSequence(feature, entry), *code, feature.CodonStart(), '*') + "\n");
    return 0;
}

int RunConvert(const Arguments& args, std::istream& in, std::ostream& out) {
    const std::string to = *args.Value("to");
    const SequenceKind kind = args.flags.count("protein") ? SequenceKind::Protein : SequenceKind::DNA;
    std::string text = ReadWholeText(args, in);
    if (IsGenBankText(text)) {
        GenBankFile file = ParseGenBankFile(text);
        if (file.entries.empty()) throw InputError("no GenBank record in " + args.operands.back());
        if (to == "native") {
            Write(out, NativeBytes(kind, ChosenEntry(file, args).sequence));
        } else if (args.Value("record")) {
            const GenBankEntry& entry = ChosenEntry(file, args);
            Write(out, to == "genbank" ? FormatGenBankRecord(entry.record, entry.sequence)
                                       : FormatFasta(FastaTitle(entry.record), entry.sequence));
        } else if (to == "genbank") {
            Write(out, FormatGenBankFile(file));
        } else {
            for (const GenBankEntry& entry : file.entries) Write(out, FormatFasta(FastaTitle(entry.record), entry.sequence));
        }
        return 0;
    }
    const std::vector<SequenceRecord> records = ParseWantedRecords(std::move(text), kind, RecordsWanted::All);
    const auto record = args.Value("record");
    const std::size_t n = record ? static_cast<std::size_t>(*ParseInteger(*record)) : 0;
    if (n > records.size())
        throw InputError("no record " + *record + " in " + args.operands.back() + " (" +
                         std::to_string(records.size()) + " records)");
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (n ? i + 1 != n : to == "native" && i > 0) continue;
        const SequenceRecord& r = records[i];
        Write(out, to == "native"    ? NativeBytes(kind, r.sequence)
                   : to == "genbank" ? PlainToGenBank(r, kind)
                                     : FormatFasta(r.description, r.sequence));
    }
    return 0;
}

}  // namespace basepad::cli
