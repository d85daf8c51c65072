// What the commands kept outside Cli.cpp share with it: the checked command
// line, the two kinds of error and the buffered output. Cli.cpp's command
// table names the value rules declared here; each Run function takes a command
// line the table has checked.
#pragma once

#include <charconv>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "documents/GenBank.h"
#include "documents/SequenceFormat.h"

namespace basepad::cli {

// A bad command line: message, then the usage, exit 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// Input that cannot be used: message only, exit 1.
struct InputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Arguments {
    std::map<std::string, std::vector<std::string>> options;
    std::set<std::string> flags;
    std::vector<std::string> operands;
    bool help = false;
    // A record cut out of a file (--all-records): the file's name and the
    // line the record starts on, for messages.
    std::string sourceName;
    std::size_t firstLine = 1;

    [[nodiscard]] bool Has(const std::string& name) const { return flags.count(name) || options.count(name); }
    [[nodiscard]] std::optional<std::string> Value(const std::string& name) const {
        const auto it = options.find(name);
        if (it == options.end()) return std::nullopt;
        return it->second.back();
    }
    [[nodiscard]] std::vector<std::string> Values(const std::string& name) const {
        const auto it = options.find(name);
        return it == options.end() ? std::vector<std::string>{} : it->second;
    }
};

// Genome-sized outputs have millions of lines: they are gathered into large
// pieces and written with one call each.
class OutputBuffer {
public:
    explicit OutputBuffer(std::ostream& out) : out_(out) { text_.reserve(kSize + 4096); }
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;
    ~OutputBuffer() { Flush(); }

    OutputBuffer& operator<<(std::string_view text) {
        text_.append(text);
        if (text_.size() >= kSize) Flush();
        return *this;
    }
    OutputBuffer& operator<<(char c) {
        text_ += c;
        if (text_.size() >= kSize) Flush();
        return *this;
    }
    OutputBuffer& operator<<(std::int64_t value) {
        char digits[24];
        text_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
        if (text_.size() >= kSize) Flush();
        return *this;
    }
    void Flush() {
        out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
        text_.clear();
    }

private:
    static constexpr std::size_t kSize = std::size_t{1} << 16;
    std::ostream& out_;
    std::string text_;
};

// Value rules of the new options (each throws a UsageError).
void FrameChoiceValue(const std::string& value);    // 1 2 3 -1 -2 -3 all six
void GeneticCodeValue(const std::string& value);    // a table number that exists
void FeatureIndexValue(const std::string& value);   // 1 and up
void OrfLengthValue(const std::string& value);      // 0 and up, any size
void OrfStrandValue(const std::string& value);      // both forward reverse
void OrfStartsValue(const std::string& value);      // atg alternative any
void ConvertTargetValue(const std::string& value);  // genbank fasta native
void AnyEnzymeName(const std::string& value);       // the classic table's names or the data's
void RenderEnzymesValue(const std::string& value);  // single, or names (commas allowed)
void RenderOutValue(const std::string& value);      // .svg .png .pdf
void RenderWidthValue(const std::string& value);    // pixels

// FILE as messages name it: the real file also when a record of it is read as "-".
[[nodiscard]] std::string SourceName(const Arguments& args);
// Writes each of a file's problems ("line N: why") to `err` as FILE:N: why;
// with --strict any problem ends the command (InputError).
void TellProblems(const Arguments& args, const std::vector<std::string>& problems, std::ostream& err);

// The whole text of FILE (- for standard input), read once; InputError when
// it cannot be read.
[[nodiscard]] std::string ReadWholeText(const Arguments& args, std::istream& in);
// Whether a text is a GenBank file (begins with LOCUS, or holds an ORIGIN or
// FEATURES line and is not FASTA).
[[nodiscard]] bool IsGenBankText(std::string_view text);
// Record n (from 1) of a GenBank file read as features reads it: the file
// loaded once, only that record parsed (no entry when there are fewer).
// Nothing when it is not a regular GenBank file those rules leave as it is:
// the caller reads it whole.
[[nodiscard]] std::optional<GenBankFile> ReadGenBankRecord(const std::string& path, std::size_t n);

// The commands that read their file themselves (the whole text, once).
int RunFeatures(const Arguments& args, std::istream& in, std::ostream& out, std::ostream& err);
int RunExtract(const Arguments& args, std::istream& in, std::ostream& out, std::ostream& err);
int RunConvert(const Arguments& args, std::istream& in, std::ostream& out, std::ostream& err);
int RunFeatureTranslation(const Arguments& args, std::istream& in, std::ostream& out, std::ostream& err);
int RunRender(const Arguments& args, std::istream& in, std::ostream& out, std::ostream& err);
int RunEnzymes(const Arguments& args, std::ostream& out);

// Sequencing reads: trace as FASTQ, align-reads against a reference.
void TrimCutoffValue(const std::string& value);  // an error probability between 0 and 1
void QualityValue(const std::string& value);     // Phred 0-93
int RunTrace(const Arguments& args, std::istream& in, std::ostream& out);
int RunAlignReads(const Arguments& args, std::istream& in, std::ostream& out, std::ostream& err, int threads);
// Cloning: products written as FASTA (or GenBank) with how they were made.
void OutputFormatValue(const std::string& value);      // fasta genbank
void MismatchesValue(const std::string& value);        // 0..100
void AnchorValue(const std::string& value);            // 1..32
void OverlapValue(const std::string& value);           // 1 and up
void FragmentNumberValue(const std::string& value);    // 1 and up
void OrientationValue(const std::string& value);       // forward reverse
void GoldenGateEnzymeValue(const std::string& value);  // BsaI BsmBI Esp3I BbsI
int RunPcr(const Arguments& args, std::ostream& out, std::ostream& err);
int RunClone(const Arguments& args, std::ostream& out, std::ostream& err);
int RunGibson(const Arguments& args, std::ostream& out, std::ostream& err);
int RunGoldenGate(const Arguments& args, std::ostream& out, std::ostream& err);

// The commands over a record Cli.cpp has read.
// translate with --table, a reverse frame or six (the genetic-code letters).
[[nodiscard]] bool UsesGeneticCode(const Arguments& args);
int RunCodeTranslation(const Arguments& args, std::string_view sequence, int threads, std::ostream& out);
// orfs with any of --min, --strand, --starts, --table, --circular.
[[nodiscard]] bool UsesOrfOptions(const Arguments& args);
int RunOrfSearch(const Arguments& args, std::string_view sequence, int threads, std::ostream& out);
// sites with --set or --cuts: the cut rows of any set.
[[nodiscard]] bool UsesEnzymeSet(const Arguments& args);
int RunSetSites(const Arguments& args, std::string_view sequence, bool circular, int threads, std::ostream& out);
// digest naming an enzyme outside the classic table.
[[nodiscard]] bool NamesEnzymesOutsideTable(const Arguments& args);
int RunSetDigest(const Arguments& args, std::string_view sequence, bool circular, std::ostream& out);

// tm and design (cli/PrimerDesignCommands.cpp).
void ConcentrationValue(const std::string& value);  // a number, 0 and up
void SaltMethodValue(const std::string& value);     // santalucia owczarzy schildkraut
void DesignRangeValue(const std::string& value);    // MIN-MAX
void PairCountValue(const std::string& value);      // 1 and up
int RunTm(const Arguments& args, std::ostream& out);
int RunPairDesign(const Arguments& args, std::string_view sequence, std::ostream& out, std::ostream& err);

// --header and --all-records.
// The tab-separated names of a command's columns; none for a command whose
// output is not a table.
[[nodiscard]] std::optional<std::string> TableColumns(const std::string& command);
// Whether --all-records is offered (commands reading one record of a FILE).
[[nodiscard]] bool RunsOnEveryRecord(const std::string& command);
// The help lines of the two options, for the command's usage.
[[nodiscard]] std::string RecordOptionsHelp(const std::string& command, bool allRecords, bool header);
// The column names line (Record first with --all-records).
void WriteColumnNames(const std::string& command, const Arguments& args, std::ostream& out);
// Runs the command once per record of FILE, each record's text as the whole
// input of a run with FILE "-": sequence outputs follow a FASTA line >NAME,
// other outputs get the name as a first column on every line.
using RunOne = std::function<int(const Arguments& args, std::istream& in, std::ostream& out)>;
int RunEveryRecord(const std::string& command, const Arguments& args, std::istream& in, std::ostream& out,
                   const RunOne& runOne);

}  // namespace basepad::cli
