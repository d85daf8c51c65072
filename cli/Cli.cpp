/*
 * Implements the basepad-cli command line: a static table of commands, each with its options,
 * flags, operands, value rules and exclusions, and a runner. RunCli finds the command named by the
 * first argument, and CheckedArguments checks the whole line against that table entry before
 * anything is read. RunCli then writes an optional header, repeats the command over every record
 * if asked, or calls the runner once with a Run holding the checked arguments and the streams. The
 * runners read a record through ReadFor and write their output directly or through helpers. RunCli
 * turns usage errors into exit 2 and input or other errors into exit 1.
 */
#include "cli/Cli.h"

#include "cli/Commands.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <iostream>
#include <future>
#include <istream>
#include <iterator>
#include <limits>
#include <map>
#include <new>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <utility>

#include "analysis/Search.h"
#include "analysis/Strand.h"
#include "analysis/Translation.h"
#include "analysis/VectorTrim.h"
#include "common/Convert.h"
#include "common/Version.h"
#include "documents/SequenceFile.h"
#include "documents/Topology.h"
#include "pcr/Evaluation.h"
#include "pcr/Pairing.h"
#include "pcr/PrimerScan.h"
#include "printing/SequenceReport.h"
#include "restriction/Digest.h"
#include "restriction/ClassicEnzymes.h"
#include "restriction/CutSearch.h"
#include "restriction/EnzymeSets.h"
#include "restriction/TextMap.h"

namespace basepad {
namespace {

using cli::Arguments;
using cli::InputError;
using cli::OutputBuffer;
using cli::UsageError;

// A one-based, inclusive span as written on the command line; checks against a sequence happen in
// RegionWithin.
struct Range {
    std::int64_t from = 0;
    std::int64_t to = 0;
};

// Any text ParseInteger rejects becomes a usage error, so bad numbers exit 2 through RunCli.
std::int32_t Integer(const std::string& text) {
    const auto value = ParseInteger(text);
    if (!value) throw UsageError(InvalidIntegerMessage(text));
    return *value;
}

// The search for the dash starts at index 1, so a leading minus belongs to FROM: "-5-10" splits at
// index 2 into -5 and 10, and "3-7" into 3 and 7. Text with no dash after its first character is
// refused.
Range ParseRange(const std::string& text) {
    const auto dash = text.find('-', 1);
    if (dash == std::string::npos) throw UsageError("'" + text + "' is not a range FROM-TO");
    return {Integer(text.substr(0, dash)), Integer(text.substr(dash + 1))};
}

// Applies one --set FIELD=VALUE to the parameters.
void SetPrimerField(PrimerParameters& params, const std::string& setting) {
    // Pointers to int32 members let one lookup assign any numeric field; HighEndStability is a
    // bool and is handled on its own below.
    static const std::map<std::string, std::int32_t PrimerParameters::*> fields = {
        {"TrisMM", &PrimerParameters::TrisMM},
        {"SaltMM", &PrimerParameters::SaltMM},
        {"PrimerNM", &PrimerParameters::PrimerNM},
        {"PrimerLength", &PrimerParameters::PrimerLength},
        {"ProductLength", &PrimerParameters::ProductLength},
        {"TargetTm", &PrimerParameters::TargetTm},
        {"TmTolerance", &PrimerParameters::TmTolerance},
        {"DimerLimit", &PrimerParameters::DimerLimit},
        {"HairpinLimit", &PrimerParameters::HairpinLimit},
        {"GCContent", &PrimerParameters::GCContent},
        {"EndUniqueness", &PrimerParameters::EndUniqueness},
    };
    // The split is at the first '=', so "TargetTm=60" sets field TargetTm to 60, and a value
    // containing '=' fails the integer parse.
    const auto eq = setting.find('=');
    if (eq == std::string::npos) throw UsageError("--set takes FIELD=VALUE, not '" + setting + "'");
    const std::string field = setting.substr(0, eq);
    const std::int32_t value = Integer(setting.substr(eq + 1));
    if (field == "HighEndStability") {
        if (value != 0 && value != 1) throw UsageError("HighEndStability takes 0 or 1");
        params.HighEndStability = value == 1;
    } else if (const auto it = fields.find(field); it != fields.end()) {
        params.*(it->second) = value;
    } else {
        throw UsageError("unknown field '" + field + "'");
    }
    // The whole parameter set is checked after each setting, so a value that makes any field
    // negative is refused at once.
    if (const auto message = NegativeFieldMessage(params)) throw UsageError(*message);
}

// The value rules of the options: each throws a UsageError for a value it
// does not take. None depends on the sequence, so a mistyped option costs
// nothing on a genome and exits 2 even when the file is missing.
void AnyValue(const std::string&) {}

// Parses the number and requires it to be at least 1; whether the file has that many records is
// checked only after it is read.
void RecordNumber(const std::string& value) {
    if (Integer(value) < 1) throw UsageError("--record takes a record number from 1");
}

// Only the FROM-TO shape is checked here, because the bounds need the sequence length;
// RegionWithin checks them later.
void RangeValue(const std::string& value) { (void)ParseRange(value); }

void SortValue(const std::string& value) {
    if (value != "cuts" && value != "name") throw UsageError("--sort takes cuts or name");
}

void RuleValue(const std::string& value) {
    if (value != "best" && value != "all") throw UsageError("--rule takes best or all");
}

void ViewValue(const std::string& value) {
    if (value != "bare" && value != "all" && value != "single" && value != "selected")
        throw UsageError("--view takes bare, all, single or selected");
}

// A name with blanks and case ignored, the one rule of every command.
void EnzymeName(const std::string& name) {
    // The lookup result is discarded; WriteMap later relies on this check having passed when it
    // dereferences FindEnzyme.
    if (!FindEnzyme(name)) throw UsageError("unknown enzyme '" + name + "'");
}

void PresetValue(const std::string& value) {
    if (value != "standard" && value != "higher" && value != "lower")
        throw UsageError("--preset takes standard, higher or lower");
}

// Applies the setting to default parameters and throws the result away, so the value is judged
// against the defaults and not against any --preset.
void PrimerSetting(const std::string& value) {
    PrimerParameters scratch;
    SetPrimerField(scratch, value);
}

// An option that takes a value (--opt VALUE or --opt=VALUE).
struct Option {
    using Check = void (*)(const std::string& value);
    // The defaults make an option that takes any value, may be given once and is optional.
    Option(std::string name, Check check = AnyValue, bool repeated = false, bool required = false,
           std::string goesWith = {})
        : name(std::move(name)), check(check), repeated(repeated), required(required), goesWith(std::move(goesWith)) {}

    std::string name;
    // Called once for each value given; it throws UsageError to refuse a value.
    Check check;
    bool repeated;  // may be given more than once
    bool required;
    // Checked in CheckedArguments before the value rule; an empty string means no such condition.
    std::string goesWith;  // "OTHER=VALUE": when given, option OTHER must have that value
};

// Two flags or options a command line may not hold together.
struct Exclusion {
    // If both names are present, message becomes the UsageError text.
    std::string first, second, message;
};

// Everything a command takes and the rules its values follow: a command line
// is checked against this alone, once, before anything runs. Options are
// checked in the order listed.
// A checked command line and the streams a command runs with.
struct Run {
    // All four members are references, so a Run must not outlive the arguments and streams it was
    // built from.
    const Arguments& args;
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};
using RunFunction = int (*)(const Run& run);

// One table entry; Commands lists them in the order the help text prints them.
struct Command {
    std::string name;
    std::string synopsis;
    std::string summary;
    std::vector<Option> options;
    // Options with no value; giving one a value is a usage error.
    std::set<std::string> flags;  // --opt
    // Operand names for the usage message; a name ending in "..." lets the last operand repeat.
    std::vector<std::string> operands;
    std::vector<Exclusion> exclusions;
    RunFunction run = nullptr;
};

const Option kRecord{"record", RecordNumber};
const Option kRegion{"region", RangeValue};
const Option kSort{"sort", SortValue};
const Option kPreset{"preset", PresetValue};
// Repeatable, so several --set FIELD=VALUE settings apply one after another.
const Option kSet{"set", PrimerSetting, true};
const std::set<std::string> kReaderFlags = {"protein"};
// Without either flag a GenBank file's LOCUS line decides; other files are
// linear. A region is a piece cut out of the molecule, so it is linear.
const std::set<std::string> kTopologyFlags = {"protein", "circular", "linear"};
// Shared by the commands that take a topology flag and a region, since a region is always read as
// linear.
const std::vector<Exclusion> kTopologyExclusions = {
    {"circular", "linear", "--circular and --linear exclude each other"},
    {"circular", "region", "--circular takes the whole sequence, not a --region"},
};

const std::vector<Exclusion> kFeatureExclusions = {
    {"feature", "index", "--feature and --index exclude each other"},
};
const std::vector<Exclusion> kFeatureTranslateExclusions = {
    {"feature", "index", "--feature and --index exclude each other"},
    {"feature", "frame", "--feature translates the feature, not a --frame"},
    {"index", "frame", "--index translates the feature, not a --frame"},
    {"feature", "region", "--feature translates the feature, not a --region"},
    {"index", "region", "--index translates the feature, not a --region"},
    {"feature", "table", "--feature reads the feature's own /transl_table"},
    {"index", "table", "--index reads the feature's own /transl_table"},
};
const std::vector<Exclusion> kSetSitesExclusions = {
    {"circular", "linear", "--circular and --linear exclude each other"},
    {"circular", "region", "--circular takes the whole sequence, not a --region"},
    {"set", "sort", "--set lists the set in its own order, not a --sort"},
    {"cuts", "sort", "--cuts lists the set in its own order, not a --sort"},
};

// --all-records for the commands that read one record of a FILE, --header
// for those that print a table.
std::vector<Command> WithRecordOptions(std::vector<Command> commands) {
    // Only commands that read one record (that is, have a --record option) get --strict, and only
    // those that also run on every record, or convert, get --all-records.
    for (Command& c : commands) {
        const bool onRecord = std::any_of(c.options.begin(), c.options.end(),
                                          [](const Option& o) { return o.name == "record"; });
        // convert writes every record unless --record names one: the flag only says so.
        if (onRecord && (cli::RunsOnEveryRecord(c.name) || c.name == "convert")) {
            c.flags.insert("all-records");
            // Added here, and not in each entry, so every such command refuses --all-records
            // together with --record.
            c.exclusions.push_back({"all-records", "record", "--all-records and --record exclude each other"});
        }
        // --header is offered only where cli::TableColumns knows column names for the command.
        if (cli::TableColumns(c.name)) c.flags.insert("header");
        if (onRecord) c.flags.insert("strict");
    }
    return commands;
}

// Each command's one way in, in the order of the table.
int RunSeq(const Run& run);
int RunDesc(const Run& run);
int RunReverse(const Run& run);
int RunRevcomp(const Run& run);
int RunTranslate(const Run& run);
int RunFind(const Run& run);
int RunOrfs(const Run& run);
int RunTrim(const Run& run);
int RunSites(const Run& run);
int RunMap(const Run& run);
int RunDigest(const Run& run);
int RunEnzymes(const Run& run);
int RunPrimers(const Run& run);
int RunPairs(const Run& run);
int RunEvaluate(const Run& run);
int RunPrintLines(const Run& run);
int RunFeatures(const Run& run);
int RunExtract(const Run& run);
int RunConvert(const Run& run);
int RunRender(const Run& run);
int RunTrace(const Run& run);
int RunAlignReads(const Run& run);
// These wrappers adapt the cli functions, which take arguments and streams directly, to the
// RunFunction signature the table stores.
int RunPcrCommand(const Run& run) { return cli::RunPcr(run.args, run.out, run.err); }
int RunCloneCommand(const Run& run) { return cli::RunClone(run.args, run.out, run.err); }
int RunGibsonCommand(const Run& run) { return cli::RunGibson(run.args, run.out, run.err); }
int RunGoldenGateCommand(const Run& run) { return cli::RunGoldenGate(run.args, run.out, run.err); }
const Option kProductFormat{"format", cli::OutputFormatValue};
const Option kProductOut{"out"};
int RunTm(const Run& run);
int RunDesign(const Run& run);

// Shared by tm and design, so both commands accept the same concentration and salt options.
const std::vector<Option> kTmOptions = {{"mv", cli::ConcentrationValue}, {"dv", cli::ConcentrationValue},
                                        {"dntp", cli::ConcentrationValue}, {"dna", cli::ConcentrationValue},
                                        {"salt", cli::SaltMethodValue}};
std::vector<Option> DesignOptions() {
    // The design command's own options come first and the Tm options are appended, so its options
    // are checked in that order.
    std::vector<Option> options = {kRecord, {"target", RangeValue}, {"included", RangeValue},
                                   {"excluded", RangeValue, true}, {"size", cli::DesignRangeValue},
                                   {"count", cli::PairCountValue}, {"length", cli::DesignRangeValue},
                                   {"opt-length"}, {"tm", cli::DesignRangeValue}, {"opt-tm"},
                                   {"gc", cli::DesignRangeValue}, {"gc-clamp"}, {"max-poly-x"}, {"max-tm-diff"},
                                   {"misprime-end"}, {"tail-forward"}, {"tail-reverse"}};
    options.insert(options.end(), kTmOptions.begin(), kTmOptions.end());
    return options;
}

// Built once, on the first call, as a function-local static; each entry gives name, synopsis,
// summary, options, flags, operands, exclusions and runner, in that order.
const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = WithRecordOptions({
        {"seq", "seq FILE", "the sequence", {kRecord}, kReaderFlags, {"FILE"}, {}, RunSeq},
        {"desc", "desc FILE", "the description, as the reader gives it", {kRecord}, kReaderFlags, {"FILE"}, {}, RunDesc},
        {"reverse", "reverse FILE", "the sequence read backwards", {kRecord}, kReaderFlags, {"FILE"}, {}, RunReverse},
        {"revcomp", "revcomp FILE", "the reverse complement", {kRecord}, kReaderFlags, {"FILE"}, {}, RunRevcomp},
        {"translate",
         "translate [--frame 1|2|3|-1|-2|-3|all|six] [--table N] [--region FROM-TO] FILE\n"
         "  translate --feature NAME|--index N FILE",
         "the protein text of one reading frame (all: frames 1, 2 and 3, six: 1, 2, 3, -1, -2, -3, a line each); "
         "with --table or a reverse frame, * marks a stop and IUPAC codes are resolved. --feature/--index: a "
         "GenBank feature's protein with its /transl_table and /codon_start (NAME: the first CDS of that name, "
         "else the first feature; N counts features from 1 as features lists them)",
         {kRecord, {"frame", cli::FrameChoiceValue}, kRegion, {"table", cli::GeneticCodeValue}, {"feature"},
          {"index", cli::FeatureIndexValue}},
         kReaderFlags, {"FILE"}, kFeatureTranslateExclusions, RunTranslate},
        {"find", "find [--circular|--linear] MOTIF FILE",
         "every motif hit as FROM<TAB>TO, in Find / Find Next order; on a circular sequence (its LOCUS line, or "
         "--circular) a hit may run across the origin, with TO below FROM",
         {kRecord}, kTopologyFlags, {"MOTIF", "FILE"},
         {{"circular", "linear", "--circular and --linear exclude each other"}}, RunFind},
        {"orfs",
         "orfs [--min N] [--strand both|forward|reverse] [--starts atg|alternative|any] [--table N] [--circular] "
         "FILE",
         "every ORF as FROM<TAB>TO<TAB>FRAME, frame 1 first; with any option, the ORFs of a genetic code "
         "(default table 1, ATG starts, both strands, at least 300 bases before the stop) by position, frames "
         "-1..-3 on the reverse strand with FROM > TO",
         {kRecord, {"min", cli::OrfLengthValue}, {"strand", cli::OrfStrandValue}, {"starts", cli::OrfStartsValue},
          {"table", cli::GeneticCodeValue}},
         {"protein", "circular"}, {"FILE"}, {}, RunOrfs},
        {"trim", "trim --left SITE --right SITE FILE", "the sequence without its vector ends",
         {kRecord, {"left"}, {"right"}}, kReaderFlags, {"FILE"}, {}, RunTrim},
        {"sites",
         "sites [--circular|--linear] [--region FROM-TO] [--sort cuts|name] [--set classic|commercial|all|FILE] "
         "[--cuts] FILE",
         "the enzyme rows Name<TAB>Site<TAB>Cuts<TAB>Positions; with --set or --cuts, the set's rows (classic by "
         "default) with every cut as the position of the first base after the top-strand cut",
         {kRecord, kRegion, kSort, {"set"}}, {"protein", "circular", "linear", "cuts"}, {"FILE"},
         kSetSitesExclusions, RunSites},
        {"map",
         "map [--circular|--linear] [--view bare|all|single|selected] [--enzyme NAME]... [--sort cuts|name] "
         "[--translate FROM-TO]... [--region FROM-TO] FILE",
         "the restriction map lines",
         {kRecord, kRegion, {"translate", RangeValue, true}, kSort, {"view", ViewValue},
          {"enzyme", EnzymeName, true, false, "view=selected"}},
         kTopologyFlags, {"FILE"}, kTopologyExclusions, RunMap},
        {"digest", "digest [--circular|--linear] --enzyme NAME... FILE (any enzyme of enzymes --set all)",
         "the fragments FROM<TAB>TO<TAB>LENGTH<TAB>LEFT_ENZYME<TAB>RIGHT_ENZYME in sequence order (- for a "
         "sequence end)",
         {kRecord, {"enzyme", cli::AnyEnzymeName, true, true}}, kTopologyFlags, {"FILE"}, kTopologyExclusions, RunDigest},
        {"enzymes", "enzymes [--set classic|commercial|all|FILE]",
         "the enzymes of a set as Name<TAB>Site<TAB>Cuts<TAB>Suppliers (all: every enzyme of the data)",
         {{"set"}}, {}, {}, {}, RunEnzymes},
        {"primers", "primers [--preset standard|higher|lower] [--set FIELD=VALUE]... [--region FROM-TO] FILE",
         "the primer candidates F|R<TAB>No.<TAB>sequence<TAB>Length<TAB>From<TAB>To<TAB>Tm<TAB>Delta G",
         {kRecord, kRegion, kPreset, kSet}, kReaderFlags, {"FILE"}, {}, RunPrimers},
        {"pairs",
         "pairs --rule best|all [--preset standard|higher|lower] [--set FIELD=VALUE]... [--region FROM-TO] FILE",
         "primer pairs FORWARD_No.<TAB>REVERSE_No.<TAB>Tm difference<TAB>product",
         {kRecord, kRegion, {"rule", RuleValue}, kPreset, kSet}, kReaderFlags, {"FILE"}, {}, RunPairs},
        {"evaluate", "evaluate PRIMER", "the ten figures of the primer evaluation", {}, {}, {"PRIMER"}, {}, RunEvaluate},
        {"print-lines", "print-lines FILE", "the lines of the printed sequence report", {kRecord}, kReaderFlags,
         {"FILE"}, {}, RunPrintLines},
        {"features", "features FILE",
         "a GenBank file's features as KEY<TAB>START<TAB>END<TAB>STRAND<TAB>NAME<TAB>LOCATION (1-based, inclusive)",
         {kRecord}, {}, {"FILE"}, {}, RunFeatures},
        {"extract", "extract --feature NAME|--index N FILE",
         "a GenBank feature's sequence, its parts joined and the minus strand reverse complemented (NAME: the "
         "first feature of that name; N counts features from 1 as features lists them)",
         {kRecord, {"feature"}, {"index", cli::FeatureIndexValue}}, {}, {"FILE"}, kFeatureExclusions, RunExtract},
        {"convert", "convert --to genbank|embl|fasta|native FILE",
         "the file written in another format (native: the sequence alone); GenBank, EMBL, SnapGene and FASTA "
         "files are read",
         {kRecord, {"to", cli::ConvertTargetValue, false, true}}, kReaderFlags, {"FILE"}, {}, RunConvert},
        {"render",
         "render [--circular|--linear] [--enzymes single|NAME...] [--width PX] --out FILE.svg|.png|.pdf FILE",
         "the graphic map of a sequence with its GenBank features and restriction sites (default: the enzymes "
         "sold with sites of six bases or more that cut once); --enzymes takes names separated by commas or repeated",
         {kRecord, {"enzymes", cli::RenderEnzymesValue, true}, {"width", cli::RenderWidthValue},
          {"out", cli::RenderOutValue, false, true}},
         {"circular", "linear"}, {"FILE"}, {{"circular", "linear", "--circular and --linear exclude each other"}}, RunRender},
        {"trace", "trace [--trim] [--cutoff P] FILE",
         "a sequencing read (ABI, SCF or ZTR trace, FASTA or FASTQ; each record of a FASTA or FASTQ file) as "
         "FASTQ: its calls and Phred qualities (0 where the file has none); --trim cuts the poor ends by Mott's "
         "algorithm (P: the error probability cutoff, default 0.05)",
         {{"cutoff", cli::TrimCutoffValue}}, {"trim"}, {"FILE"}, {}, RunTrace},
        {"align-reads",
         "align-reads [--circular|--linear] [--min-quality Q] [--low-quality] [--no-trim] [--cutoff P] REF READ...",
         "each read (trimmed as trace --trim does, unless --no-trim) aligned to the first sequence of REF on the "
         "strand that aligns better, a row per difference READ<TAB>POSITION<TAB>REF<TAB>READ-BASES<TAB>QUALITY"
         "<TAB>EFFECT (- for an inserted or deleted side; an insertion follows POSITION; QUALITY - when the read "
         "has none; EFFECT on REF's CDS features: silent, missense, nonsense, frameshift, in-frame or noncoding), "
         "then a line # READ<TAB>STRAND<TAB>FROM-TO<TAB>IDENTITY<TAB>VERDICT (matches, differs at N positions, "
         "no alignment). Calls under Q (default 20) and N calls are left out unless --low-quality",
         {{"min-quality", cli::QualityValue}, {"cutoff", cli::TrimCutoffValue}},
         {"circular", "linear", "low-quality", "no-trim"}, {"REF", "READ..."},
         {{"circular", "linear", "--circular and --linear exclude each other"},
          {"no-trim", "cutoff", "--no-trim keeps the whole read, not a --cutoff"}},
         RunAlignReads},
        {"pcr",
         "pcr --forward SEQ --reverse SEQ [--mismatches N] [--anchor N] [--circular|--linear] [--format "
         "fasta|genbank] [--out FILE] TEMPLATE",
         "every PCR product of two primers (5'->3' as ordered) on the template: a primer anneals where its 3'-most "
         "--anchor bases (15) match exactly, extended 5'-ward with up to --mismatches (3); the rest is a tail the "
         "product carries. Template features inside are kept, primer_bind features added; several products are "
         "all written, a note says how many",
         {{"forward", AnyValue, false, true}, {"reverse", AnyValue, false, true},
          {"mismatches", cli::MismatchesValue}, {"anchor", cli::AnchorValue}, kProductFormat, kProductOut},
         {"circular", "linear"}, {"TEMPLATE"}, {{"circular", "linear", "--circular and --linear exclude each other"}},
         RunPcrCommand},
        {"clone",
         "clone --vector FILE --vector-enzymes E[,E] --insert FILE --insert-enzymes E[,E] [--vector-fragment N] "
         "[--insert-fragment N] [--orientation forward|reverse] [--fragments] [--format fasta|genbank] [--out FILE]",
         "restriction cloning: both cut (any enzyme of enzymes --set all; the vector is circular unless its LOCUS "
         "line says linear), the largest vector fragment and the insert fragment between the enzymes' sites "
         "ligated into a circle when their ends match; --fragments "
         "lists the digests as MOLECULE<TAB>No.<TAB>FROM<TAB>TO<TAB>LENGTH<TAB>LEFT_END<TAB>RIGHT_END<TAB>PICK",
         {{"vector", AnyValue, false, true}, {"vector-enzymes", AnyValue, false, true},
          {"insert", AnyValue, false, true}, {"insert-enzymes", AnyValue, false, true},
          {"vector-fragment", cli::FragmentNumberValue}, {"insert-fragment", cli::FragmentNumberValue},
          {"orientation", cli::OrientationValue}, kProductFormat, kProductOut},
         {"fragments"}, {}, {}, RunCloneCommand},
        {"gibson",
         "gibson [--circular] [--min-overlap N] [--in-fusion] [--format fasta|genbank] [--out FILE] FRAGMENT...",
         "2 to 10 linear fragments joined in the order given by their terminal overlaps (at least 20 bases, "
         "15 with --in-fusion), each overlap's Tm in the history",
         {{"min-overlap", cli::OverlapValue}, kProductFormat, kProductOut}, {"circular", "in-fusion"},
         {"FRAGMENT..."}, {}, RunGibsonCommand},
        {"goldengate",
         "goldengate --enzyme BsaI|BsmBI|BbsI [--circular] [--format fasta|genbank] [--out FILE] PART...",
         "Golden Gate: each part (the vector is one of them) cut at its two sites, the pieces joined in the order "
         "of their 4-base overhangs from the first part; palindromic or repeated overhangs are warned of",
         {{"enzyme", cli::GoldenGateEnzymeValue, false, true}, kProductFormat, kProductOut}, {"circular"},
         {"PART..."}, {}, RunGoldenGateCommand},
        {"tm", "tm [--mv MM] [--dv MM] [--dntp MM] [--dna NM] [--salt santalucia|owczarzy|schildkraut] OLIGO...",
         "each oligo's nearest-neighbour Tm (SantaLucia 1998), one a line; defaults 50 mM monovalent, 1.5 mM "
         "Mg2+, 0.6 mM dNTP, 50 nM strands, SantaLucia salt correction",
         kTmOptions, {}, {"OLIGO..."}, {}, RunTm},
        {"design",
         "design [--target FROM-TO] [--size MIN-MAX] [--count N] [--json] [--included FROM-TO] [--excluded "
         "FROM-TO]... [--length MIN-MAX] [--opt-length N] [--tm MIN-MAX] [--opt-tm T] [--gc MIN-MAX] "
         "[--gc-clamp N] [--max-poly-x N] [--max-tm-diff T] [--misprime-end N] [--tail-forward TAIL] "
         "[--tail-reverse TAIL] [--mv MM] [--dv MM] [--dntp MM] [--dna NM] [--salt santalucia|owczarzy|schildkraut] "
         "FILE",
         "primer pairs around the target, best first: rank<TAB>forward<TAB>reverse (5'->3')<TAB>product<TAB>"
         "forward Tm<TAB>reverse Tm<TAB>forward GC%<TAB>reverse GC%<TAB>penalty (defaults: product 100-300, "
         "5 pairs, 18-27 bases opt 20, Tm 57-63 opt 60, GC 20-80%, runs up to 5, no second site for the 3'-"
         "terminal 10 bases, hairpins and dimers melting at most at 47 C); TAIL: an enzyme name (its site with "
         "clamp bases), overlap:BASES or goldengate:OVERHANG (BsaI) or goldengate:ENZYME:OVERHANG, written in lower "
         "case before the binding part, Tm of the binding part; without a pair, what removed the candidates, exit 1",
         DesignOptions(), {"json"}, {"FILE"}, {{"json", "header", "--json writes its own names, not a --header"}},
         RunDesign},
    });
    // The order of this table is the order of the help listing, and RunCli keeps the last entry
    // whose name matches.
    return commands;
}

// The general help, followed by every command's synopsis and summary taken from the table, so a
// new table entry shows up without further changes.
std::string ToolUsage() {
    std::string text =
        "usage: basepad-cli COMMAND [options] ARGS\n"
        "Reads FILE (or - for standard input) as the program's Open does and writes plain text.\n"
        "Options follow the command as --opt VALUE or --opt=VALUE.\n"
        "Common options: --protein (read the protein alphabet), --record N (Nth record of a FASTA or GenBank "
        "file), --help.\n"
        "basepad-cli --version prints the version.\n"
        "--circular / --linear (sites, map, digest, render): the topology; a GenBank file's LOCUS line is the "
        "default.\n"
        "--all-records: the command on every record of the file, each record's name first on its lines (a "
        "FASTA line >NAME before a sequence output). --header: the column names first on a table output.\n"
        "pcr, clone, gibson, goldengate: the product as FASTA on standard output; --out FILE writes GenBank (FASTA "
        "for a .fa, .fasta or .fna name), --format fasta|genbank chooses; the history of the product is in "
        "its GenBank COMMENT and its FASTA title.\n"
        "Problems of a file (a sequence shorter than its LOCUS line says, a feature table out of its layout) go "
        "to standard error as FILE:LINE: what; --strict makes them errors.\n"
        "\ncommands:\n";
    for (const Command& c : Commands()) text += "  " + c.synopsis + "\n      " + c.summary + "\n";
    return text;
}

std::string CommandUsage(const Command& c) {
    std::string text = "usage: basepad-cli " + c.synopsis + "\n" + c.summary + "\n";
    // The common-options line appears only for commands that take --protein.
    if (c.flags.count("protein")) text += "options: --protein, --record N, --help\n";
    if (c.name == "primers" || c.name == "pairs")
        text +=
            "fields for --set: TrisMM SaltMM PrimerNM PrimerLength ProductLength TargetTm TmTolerance DimerLimit "
            "HairpinLimit GCContent HighEndStability(0|1) EndUniqueness\n";
    // The record-option help depends on the flags WithRecordOptions added to this command.
    text += cli::RecordOptionsHelp(c.name, c.flags.count("all-records") > 0, c.flags.count("header") > 0);
    if (c.flags.count("strict"))
        text += "--strict: a problem of the file (told on standard error as FILE:LINE: what) is an error, exit 1\n";
    return text;
}

// Reads a command line by the command's table entry and checks it whole:
// what the command takes and how often, its operands, every value's rule and
// the combinations it refuses. What runs after takes the values as good.
Arguments CheckedArguments(const Command& command, const std::vector<std::string>& args) {
    // A linear search of the command's options; it returns null for a name the command does not
    // take.
    const auto option = [&command](const std::string& name) -> const Option* {
        for (const Option& o : command.options)
            if (o.name == name) return &o;
        return nullptr;
    };
    Arguments parsed;
    bool optionsEnded = false;
    // args[0] is the command name, so reading starts at index 1.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" means standard input and any argument not starting with "--" is an operand,
        // so a single-dash word such as "-x" is an operand too; after "--" everything is an
        // operand.
        if (optionsEnded || arg == "-" || arg.rfind("--", 0) != 0) {
            parsed.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = arg.substr(2);
        std::optional<std::string> value;
        // Only the first '=' splits, so "--set=TmTolerance=2" gives option set the value
        // "TmTolerance=2".
        if (const auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        // --help is accepted for every command and with or without a value.
        if (name == "help") {
            parsed.help = true;
        } else if (command.flags.count(name)) {
            if (value) throw UsageError("option --" + name + " takes no value");
            parsed.flags.insert(name);
        } else if (const Option* o = option(name)) {
            if (!value) {
                // Without '=' the next argument is taken as the value even when it starts with
                // "--"; an option at the end of the line is an error.
                if (i + 1 >= args.size()) throw UsageError("option --" + name + " needs a value");
                value = args[++i];
            }
            auto& values = parsed.options[name];
            // A second value is an error unless the option is marked repeated; repeated values
            // keep the order they were given in.
            if (!values.empty() && !o->repeated) throw UsageError("option --" + name + " given more than once");
            values.push_back(*value);
        } else {
            throw UsageError("unknown option --" + name);
        }
    }
    // A help request skips the operand count and every value rule, so "--help" works on an
    // otherwise incomplete line.
    if (parsed.help) return parsed;
    // A last operand NAME... takes one or more.
    const bool repeatsLast = !command.operands.empty() && command.operands.back().ends_with("...");
    // With operands {"REF", "READ..."}, two or more are needed; without a trailing "...", the
    // count must be exact. On a mismatch the message lists the wanted operand names.
    if (repeatsLast ? parsed.operands.size() < command.operands.size()
                    : parsed.operands.size() != command.operands.size()) {
        std::string wanted;
        for (const std::string& o : command.operands) wanted += (wanted.empty() ? "" : " ") + o;
        throw UsageError("expected " + wanted);
    }
    // An empty motif would match between every two letters.
    if (command.name == "find" && parsed.operands[0].empty()) throw UsageError("MOTIF is empty");
    // Options are checked in table order and not in command-line order, so the first failing
    // option in the table is the one reported.
    for (const Option& o : command.options) {
        const std::vector<std::string> values = parsed.Values(o.name);
        if (!values.empty() && !o.goesWith.empty()) {
            const auto eq = o.goesWith.find('=');
            const std::string other = o.goesWith.substr(0, eq), wanted = o.goesWith.substr(eq + 1);
            // For example, map --enzyme EcoRI without --view selected is refused here, before the
            // enzyme name is checked.
            if (parsed.Value(other) != wanted)
                throw UsageError("--" + o.name + " goes with --" + other + " " + wanted);
        }
        for (const std::string& value : values) o.check(value);
        // A required option with no value fails here, after any values it did have were checked.
        if (o.required && values.empty()) throw UsageError(command.name + " needs at least one --" + o.name);
    }
    // Exclusions are checked last, so a bad value is reported before a forbidden combination.
    for (const Exclusion& e : command.exclusions)
        if (parsed.Has(e.first) && parsed.Has(e.second)) throw UsageError(e.message);
    return parsed;
}

// A region must lie within the sequence: 1 <= FROM <= TO <= length.
Range RegionWithin(const std::string& text, std::int64_t length) {
    // With length 100, "5-100" passes, while "0-10", "50-20" and "5-101" are refused.
    const Range r = ParseRange(text);
    if (r.from < 1 || r.to < r.from || r.to > length)
        throw UsageError("region " + text + " is outside the sequence (1-" + std::to_string(length) + ")");
    return r;
}

// Standard input is read from its descriptor when it is the process's own
// (redirected from a file it then costs what the file costs), else as a
// stream.
std::optional<std::vector<SequenceRecord>> ReadInput(const std::string& path, std::istream& in, SequenceKind kind,
                                                     RecordsWanted wanted) {
    // Any path other than "-" is read as a file.
    if (path != "-") return ReadSequenceFile(path, kind, wanted);
    // Reading descriptor 0 is used only when the stream is the process's own std::cin; any other
    // stream, such as a test's string stream, is read as text.
    if (&in == &std::cin) return ReadSequenceDescriptor(0, kind, wanted);
    std::optional<std::string> text = ReadTextStream(in);
    if (!text) return std::nullopt;
    // Checked in this order: formats read as GenBank, then the byte order mark is dropped, then
    // odd content; each problem throws InputError with the reader's reason.
    if (const auto why = ReadForeignAsGenBank(*text)) throw InputError("Cannot read " + path + ": " + *why);
    DropByteOrderMark(*text);
    if (const auto odd = OddContent(*text)) throw InputError("Cannot read " + path + ": " + *odd);
    return ParseWantedRecords(std::move(*text), kind, wanted);
}

// The file is the last operand. With --record every record is read so the number can be checked;
// otherwise only the first record, or only its sequence when the description is not wanted.
SequenceRecord ReadRecord(const Arguments& args, std::istream& in, bool withDescription) {
    const std::string& path = args.operands.back();
    const SequenceKind kind = args.flags.count("protein") ? SequenceKind::Protein : SequenceKind::DNA;
    const auto record = args.Value("record");
    const RecordsWanted wanted = record            ? RecordsWanted::All
                                 : withDescription ? RecordsWanted::First
                                                   : RecordsWanted::FirstSequence;
    auto records = ReadInput(path, in, kind, wanted);
    // A null result means the read failed; LastReadFailure supplies the reason.
    if (!records) throw InputError("Cannot open the file: " + path + ": " + LastReadFailure());
    const std::int32_t n = record ? Integer(*record) : 1;
    // For example, --record 3 on a file of two records fails with "(2 records)".
    if (n < 1 || static_cast<std::size_t>(n) > records->size())
        throw InputError("no record " + *record + " in " + path + " (" + std::to_string(records->size()) +
                         " records)");
    // Moving out of the vector avoids copying what can be a genome-sized sequence.
    return std::move((*records)[n - 1]);
}

// The tool uses the machine's cores where the output stays the same;
// BASEPAD_THREADS=1 runs it on one (the benchmarks compare the two).
int ToolThreads() {
    // A value of 1 or more is used, capped at 64; a value that does not parse or is below 1 is
    // ignored.
    if (const char* forced = std::getenv("BASEPAD_THREADS"))
        if (const auto n = ParseInteger(forced); n && *n >= 1) return std::min(*n, 64);
    // hardware_concurrency may report 0, and the clamp turns that into 1; the default never goes
    // above 8.
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1U, 8U));
}

// Returns a view into the caller's sequence, so the record must outlive it. "3-7" gives substr(2,
// 5), letters 3 to 7.
std::string_view Region(const Arguments& args, std::string_view sequence) {
    const auto region = args.Value("region");
    if (!region) return sequence;
    const Range r = RegionWithin(*region, static_cast<std::int64_t>(sequence.size()));
    return sequence.substr(r.from - 1, r.to - r.from + 1);
}

// --circular, --linear, or what the GenBank LOCUS line says. A region is a
// piece cut out of the molecule, so it is always linear.
bool IsCircular(const Arguments& args, const SequenceRecord& record) {
    // The order matters: a region overrides both the flags and the LOCUS line.
    if (args.Value("region")) return false;
    if (args.Has("circular") || args.Has("linear")) return args.Has("circular");
    return LocusTopology(record.description) == Topology::Circular;
}

// The rows searched on a circular sequence, sites across the origin
// included, in the --sort order (the plain search: such sequences are
// plasmids and bacterial chromosomes, not the 250 Mb case).
std::vector<EnzymeRow> CircularRows(const Arguments& args, std::string_view upper) {
    std::vector<EnzymeRow> rows = EnzymeTableRows();
    // The third argument asks for the circular search; without --sort the rows keep table order.
    SearchAllRows(rows, upper, true);
    if (const auto sort = args.Value("sort")) {
        // The value was already checked to be "cuts" or "name", so anything else here is "name".
        if (*sort == "cuts") SortByCuts(rows);
        else SortByName(rows);
    }
    return rows;
}

// The region upper-cased where it stands, as the map window stores it: a
// genome is not copied.
std::string_view UpperCaseRegion(const Arguments& args, std::string& sequence) {
    // The region is a view into sequence, so its pointer difference gives the offset of its first
    // letter.
    const std::string_view region = Region(args, sequence);
    const auto offset = static_cast<std::size_t>(region.data() - sequence.data());
    // Only ASCII a to z inside the region change; letters outside it are left as they were.
    for (std::size_t i = offset; i < offset + region.size(); ++i)
        if (sequence[i] >= 'a' && sequence[i] <= 'z') sequence[i] = static_cast<char>(sequence[i] - 'a' + 'A');
    return region;
}

// In table order, so the counts returned by CountAllSites line up with table index i.
std::vector<std::string_view> TableSites() {
    std::vector<std::string_view> sites;
    for (const Enzyme& e : EnzymeTable()) sites.push_back(e.site);
    return sites;
}

// The table's rows with their Cuts (no Positions), in the --sort order.
std::vector<EnzymeRow> SortedRows(const Arguments& args, const std::vector<std::int64_t>& counts) {
    const auto sort = args.Value("sort");
    std::vector<EnzymeRow> rows = EnzymeTableRows();
    // counts[i] is taken to belong to row i as EnzymeTableRows builds it, so sorting must come
    // after this loop.
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].Cuts = std::to_string(counts[i]);
    // The two sorts exclude each other because --sort holds a single value.
    if (sort && *sort == "cuts") SortByCuts(rows);
    if (sort && *sort == "name") SortByName(rows);
    return rows;
}

// Index of each table name in the table.
std::unordered_map<std::string, std::size_t> TableIndex() {
    std::unordered_map<std::string, std::size_t> index;
    // emplace keeps the first index when a name occurs twice.
    for (std::size_t i = 0; i < EnzymeTable().size(); ++i) index.emplace(EnzymeTable()[i].name, i);
    return index;
}

// The rows straight from the site lists (0-based starts, in table order): a
// genome's Positions cells run to tens of megabytes and are never built as
// strings.
template <class Position>
void WriteSiteRows(const Arguments& args, const std::vector<std::vector<Position>>& lists, std::ostream& out) {
    // Cuts comes from the list sizes, so Positions and Cuts always agree.
    std::vector<std::int64_t> counts;
    for (const auto& list : lists) counts.push_back(static_cast<std::int64_t>(list.size()));
    const auto rows = SortedRows(args, counts);
    // The rows may be sorted while the lists stay in table order; the index maps each row's name
    // back to its list.
    const auto index = TableIndex();
    OutputBuffer buffer(out);
    for (const EnzymeRow& row : rows) {
        buffer << row.Name << '\t' << row.Site << '\t' << row.Cuts << '\t';
        // Positions are written 1-based with a comma after each one: starts {0, 41} give "1,42,",
        // and an enzyme without sites leaves the cell empty.
        for (const Position p : lists[index.at(row.Name)]) buffer << static_cast<std::int64_t>(p) + 1 << ',';
        buffer << '\n';
    }
}

// The table's rows Name, Site, Cuts and Positions: where each site starts,
// on the strand as written, found by the same search as the --set rows.
int WriteTableSites(const Arguments& args, const SequenceRecord& record, std::ostream& out) {
    // Built once: with cuts unknown and only the written strand searched, the search reports where
    // each site starts.
    static const std::vector<CutEnzyme> starts = [] {
        std::vector<CutEnzyme> enzymes = ClassicEnzymes();
        for (CutEnzyme& e : enzymes) {
            e.cutsKnown = false;  // the search then gives where sites start
            e.writtenStrandOnly = true;
        }
        return enzymes;
    }();
    const CutSearch search(starts);
    const std::string_view region = Region(args, record.sequence);
    const bool circular = IsCircular(args, record);
    // A region shorter than the uint32 maximum, such as a 4.6 Mb genome, uses the 32-bit lists,
    // which hold half the memory; longer ones use 64-bit positions.
    if (region.size() < std::numeric_limits<std::uint32_t>::max())
        WriteSiteRows(args, search.CompactCuts(region, circular, ToolThreads()), out);
    else
        WriteSiteRows(args, search.Cuts(region, circular, ToolThreads()), out);
    return 0;
}

// The rows named by --enzyme, in row order.
std::vector<const EnzymeRow*> SelectedRows(const std::vector<EnzymeRow>& rows, const std::vector<std::string>& names) {
    std::vector<const EnzymeRow*> selected;
    for (const EnzymeRow& row : rows)
        if (std::find(names.begin(), names.end(), row.Name) != names.end()) selected.push_back(&row);
    return selected;
}

int WriteMap(const Arguments& args, std::string& sequence, std::ostream& out, bool circular) {
    // Without --view the map is the bare one.
    const std::string view = args.Value("view").value_or("bare");
    std::vector<MapTranslation> translations;
    for (const std::string& t : args.Values("translate")) {
        // The translate ranges were checked only for their shape; their bounds are left to the
        // map.
        const Range r = ParseRange(t);
        translations.push_back({r.from, r.to});
    }
    // The map finds its rows by the table's spelling of the names.
    std::vector<std::string> enzymes;
    // The --enzyme check already found each name, so FindEnzyme is not null here; its table
    // spelling is what SelectedRows compares.
    for (const std::string& name : args.Values("enzyme")) enzymes.emplace_back(FindEnzyme(name)->name);
    // Uppercased in place and not copied; the circular branch does copy it into the TextMap.
    const std::string_view upper = UpperCaseRegion(args, sequence);
    if (circular) {
        // The circular map as the window draws it.
        const std::vector<EnzymeRow> rows = CircularRows(args, upper);
        const std::vector<const EnzymeRow*> selected = SelectedRows(rows, enzymes);
        TextMap map{std::string(upper), true};
        // The bare map with two name lines, before any sites are drawn on it.
        map.DrawBareMap(2);
        if (view == "all") map.DrawAllSites(rows);
        else if (view == "single") map.DrawSingleSites(rows);
        else if (view == "selected") map.DrawSelectedSites(selected);
        for (const MapTranslation& t : translations) map.WriteTranslation(t.from, t.to);
        OutputBuffer buffer(out);
        const std::int64_t count = map.LineCount();
        for (std::int64_t i = 0; i < count; ++i) buffer << map.Line(i) << '\n';
        return 0;
    }
    // Only the sort and the single view need the counts.
    const bool needCounts = args.Value("sort").has_value() || view == "single";
    const std::vector<EnzymeRow> rows = SortedRows(
        args, needCounts ? CountAllSites(upper, TableSites(), ToolThreads()) : std::vector<std::int64_t>(EnzymeTable().size(), 0));
    const std::vector<const EnzymeRow*> selected = SelectedRows(rows, enzymes);

    // The views as the map window draws them: bare 2 name lines, all 8,
    // single 6, selected 6 (2 and nothing marked when no row is selected).
    int nameLines = 2;
    std::vector<const EnzymeRow*> marked;
    if (view == "all") {
        nameLines = 8;
        for (const EnzymeRow& row : rows) marked.push_back(&row);
    } else if (view == "single") {
        nameLines = 6;
        for (const EnzymeRow& row : rows)
            if (CutsValue(row) == 1) marked.push_back(&row);
    } else if (view == "selected") {
        // Selected with no enzymes named stays at 2 name lines and marks nothing, the same as
        // bare.
        if (!selected.empty()) nameLines = 6;
        marked = selected;
    }
    // The lines are built in blocks and written straight to out, so the whole map of a genome is
    // never held in memory.
    StreamMapLines(upper, nameLines, marked, translations, ToolThreads(),
                   [&out](std::string_view text) { out.write(text.data(), static_cast<std::streamsize>(text.size())); });
    return 0;
}

PrimerParameters PrimerParametersFrom(const Arguments& args) {
    PrimerParameters params;
    // The preset value was already checked, so any value other than higher or lower is standard.
    if (const auto preset = args.Value("preset")) {
        const PresetKind kind = *preset == "higher" ? PresetKind::Higher
                                : *preset == "lower" ? PresetKind::Lower
                                                     : PresetKind::Standard;
        ApplyPreset(Preset(kind), params);
    }
    // --set values apply after the preset and in command-line order, so a setting overrides the
    // preset and a later setting of the same field wins.
    for (const std::string& setting : args.Values("set")) SetPrimerField(params, setting);
    return params;
}

// Returns a start and a length, not an end: "10-30" gives {10, 21}, and no region gives {1,
// length}.
ScanRegion PrimerRegion(const Arguments& args, std::int64_t length) {
    const auto region = args.Value("region");
    if (!region) return {1, length};
    const Range r = RegionWithin(*region, length);
    return {r.from, r.to - r.from + 1};
}

int WritePrimers(const Arguments& args, std::string_view sequence, std::ostream& out) {
    PrimerParameters params = PrimerParametersFrom(args);
    const ScanRegion region = PrimerRegion(args, static_cast<std::int64_t>(sequence.size()));
    const auto append = [](std::string& text, const char* strand, const PrimerCandidate& c) {
        text += strand;
        for (const std::string& cell : CandidateCells(c)) (text += '\t') += cell;
        text += '\n';
    };
    // The forward rows go out as they come; the reverse rows, found at the
    // same time on the other thread, are kept as text until they follow.
    OutputBuffer buffer(out);
    std::string forwardRow, reverseRows;
    const auto onForward = [&](const PrimerCandidate& c) {
        // A single string is cleared and reused for each forward row.
        forwardRow.clear();
        append(forwardRow, "F", c);
        buffer << forwardRow;
    };
    const auto onReverse = [&](const PrimerCandidate& c) { append(reverseRows, "R", c); };
    // With more than one thread the reverse scan runs on a second thread, but the output order is
    // the same either way.
    if (ToolThreads() > 1) ScanPrimersOnTwoThreads(sequence, region, params, onForward, onReverse);
    else ScanPrimers(sequence, region, params, onForward, onReverse);
    // Flushing before the reverse text is written keeps every F row ahead of every R row.
    buffer.Flush();
    out.write(reverseRows.data(), static_cast<std::streamsize>(reverseRows.size()));
    return 0;
}

int WritePairs(const Arguments& args, std::string_view sequence, std::ostream& out) {
    const std::string rule = args.Value("rule").value_or("best");
    PrimerParameters params = PrimerParametersFrom(args);
    const ScanRegion region = PrimerRegion(args, static_cast<std::int64_t>(sequence.size()));
    std::vector<PrimerCandidate> forward, reverse;
    // The single-threaded scan; the pairing needs all candidates collected first.
    ScanPrimers(
        sequence, region, params, [&](const PrimerCandidate& c) { forward.push_back(c); },
        [&](const PrimerCandidate& c) { reverse.push_back(c); });
    std::vector<PairingRow> f, r;
    for (const PrimerCandidate& c : forward) f.push_back(PairingValues(c));
    for (const PrimerCandidate& c : reverse) r.push_back(PairingValues(c));
    VisitPrimerPairs(f, r, rule == "best" ? PairRule::Best : PairRule::All, params.ProductLength,
                     [&](const PrimerPair& pair) {
                         // The pair's indices point into the forward and reverse vectors collected
                         // above.
                         const PrimerCandidate& a = forward[pair.ForwardIndex];
                         const PrimerCandidate& b = reverse[pair.ReverseIndex];
                         // Pairs always have a Tm on both sides.
                         out << a.number << '\t' << b.number << '\t' << std::llabs(std::int64_t{*a.tm} - *b.tm)
                             << '\t' << b.from - a.from + 1 << '\n';
                     });
    return 0;
}

// The record a command works on, with the dropped-letters warning. Commands
// that print the sequence alone leave the description (megabytes of feature
// table in a GenBank genome) unbuilt; the others may read it (the LOCUS line
// gives the topology).
SequenceRecord ReadFor(const Run& run, bool withDescription = true) {
    // withDescription false lets the reader skip the description for commands that print only the
    // sequence.
    SequenceRecord record = ReadRecord(run.args, run.in, withDescription);
    if (record.dropped > 0) run.err << DroppedLettersMessage(record.dropped) << '\n';
    std::vector<std::string> problems;
    const auto held = static_cast<std::int64_t>(record.sequence.size());
    // A declared length of 0 means the file gave none, so there is nothing to compare.
    if (record.declaredLength > 0 && record.declaredLength != held)
        problems.push_back("the sequence holds " + std::to_string(held) + " letters, its LOCUS line says " +
                           std::to_string(record.declaredLength) + "; read as " + std::to_string(held));
    if (record.gapsAsN > 0) problems.push_back(GapsAsNMessage(record.gapsAsN));
    cli::TellProblems(run.args, problems, run.err);
    // The dropped-letters warning has already been written, and --strict then turns it into an
    // exit-1 error.
    if (record.dropped > 0 && run.args.flags.count("strict"))
        throw InputError("letters left out of " + cli::SourceName(run.args) + ", and --strict makes them errors");
    return record;
}

int RunSeq(const Run& run) {
    run.out << ReadFor(run, false).sequence << '\n';
    return 0;
}

int RunDesc(const Run& run) {
    run.out << ReadFor(run).description << '\n';
    return 0;
}

int RunReverse(const Run& run) {
    run.out << Reverse(ReadFor(run, false).sequence) << '\n';
    return 0;
}

int RunRevcomp(const Run& run) {
    run.out << ReverseComplement(ReadFor(run, false).sequence) << '\n';
    return 0;
}

// Frames 1, 2 and 3 as the translation windows read them: a codon with
// another letter than a base or N is left out, and a region gives only the
// codons wholly inside it.
int WriteWindowFrames(const Arguments& args, const std::string& sequence, std::ostream& out) {
    // The frame text was already checked by FrameChoiceValue; without --frame it is 1.
    const std::string frameText = args.Value("frame").value_or("1");
    const bool all = frameText == "all";
    const std::int32_t frame = all ? 1 : Integer(frameText);
    std::int64_t start = 1, length = static_cast<std::int64_t>(sequence.size());
    const auto region = args.Value("region");
    if (region) {
        const Range r = RegionWithin(*region, length);
        start = r.from;
        length = r.to - r.from + 1;
    }
    // With a region only whole codons are read, and the length depends on the frame offset;
    // without one the full length is passed.
    const auto read = [&region, length](int offset) { return region ? WholeCodonLength(length, offset) : length; };
    if (!all) {
        // Frame N is read at offset N - 1.
        out << TranslateRegion(sequence, start, read(frame - 1), frame - 1) << '\n';
        return 0;
    }
    // Frames 2 and 3 made on other threads while frame 1 is written.
    const auto translate = [&sequence, start, read](int offset) {
        return TranslateRegion(sequence, start, read(offset), offset);
    };
    // With one thread the deferred tasks run inside get(), in order, on this thread.
    const auto policy = ToolThreads() > 1 ? std::launch::async : std::launch::deferred;
    auto second = std::async(policy, translate, 1);
    auto third = std::async(policy, translate, 2);
    // Frame 1 is translated here while frames 2 and 3 may be running elsewhere, and the output
    // order stays 1, 2, 3.
    out << translate(0) << '\n';
    out << second.get() << '\n';
    out << third.get() << '\n';
    return 0;
}

// A GenBank feature's protein, or frames of the sequence: with --table, a
// reverse frame or six in the genetic code's letters (IUPAC codes resolved),
// else as the translation windows give them.
int RunTranslate(const Run& run) {
    const Arguments& args = run.args;
    // --feature and --index read the file themselves, so no record is read here.
    if (args.Has("feature") || args.Has("index")) return cli::RunFeatureTranslation(args, run.in, run.out, run.err);
    const SequenceRecord record = ReadFor(run);
    // A table, a reverse frame or six frames go through the genetic code translation, within the
    // region if one is given.
    if (cli::UsesGeneticCode(args))
        return cli::RunCodeTranslation(args, Region(args, record.sequence), ToolThreads(), run.out);
    return WriteWindowFrames(args, record.sequence, run.out);
}

int RunFind(const Run& run) {
    const SequenceRecord record = ReadFor(run);
    const std::string& motif = run.args.operands[0];
    // The window follows the record's topology, and so does the tool.
    const bool circular = IsCircular(run.args, record);
    const auto length = static_cast<std::int64_t>(record.sequence.size());
    // The state carries the search position between calls; the first call is a plain Find and
    // later ones are Find Next.
    FindState state;
    bool next = false;
    while (const auto hit = FindMotif(state, record.sequence, motif, next, circular)) {
        std::int64_t to = *hit + static_cast<std::int64_t>(motif.size()) - 1;
        // On a circular sequence of length 100, a 5-letter hit at 98 ends at 102, written as 2.
        if (to > length) to -= length;  // across the origin
        run.out << *hit << '\t' << to << '\n';
        next = true;
    }
    return 0;
}

// Without options every ORF frame by frame, as the ORF window lists them;
// with any, the ORF finder's by position.
int RunOrfs(const Run& run) {
    const SequenceRecord record = ReadFor(run, false);
    // Any ORF option switches to the ORF finder, which lists ORFs by position.
    if (cli::UsesOrfOptions(run.args)) return cli::RunOrfSearch(run.args, record.sequence, ToolThreads(), run.out);
    OutputBuffer buffer(run.out);
    VisitOrfs(record.sequence, ToolThreads(), [&buffer](const OrfHit& orf) {
        // The frame is converted to a 64-bit integer so the stream writes a number.
        buffer << orf.start << '\t' << orf.start + orf.length - 1 << '\t' << std::int64_t{orf.frame} << '\n';
    });
    return 0;
}

int RunTrim(const Run& run) {
    const SequenceRecord record = ReadFor(run);
    // A --left or --right that is not given is passed as an empty site.
    run.out << RemoveVectorEnds(record.sequence, run.args.Value("left").value_or(""), run.args.Value("right").value_or(""))
            << '\n';
    return 0;
}

// The table's rows with their Positions, or with --set or --cuts a set's
// rows with every cut.
int RunSites(const Run& run) {
    SequenceRecord record = ReadFor(run);
    // With --set or --cuts the set rows use the region and the topology; otherwise the table rows
    // come from WriteTableSites.
    if (cli::UsesEnzymeSet(run.args))
        return cli::RunSetSites(run.args, Region(run.args, record.sequence), IsCircular(run.args, record), ToolThreads(),
                                run.out);
    return WriteTableSites(run.args, record, run.out);
}

int RunMap(const Run& run) {
    SequenceRecord record = ReadFor(run);
    // The record is not const because WriteMap uppercases its region in place.
    return WriteMap(run.args, record.sequence, run.out, IsCircular(run.args, record));
}

// Table names cut with the table's own enzymes, so one search serves every name.
int RunDigest(const Run& run) {
    const SequenceRecord record = ReadFor(run);
    return cli::RunSetDigest(run.args, record.sequence, IsCircular(run.args, record), run.out);
}

int RunEnzymes(const Run& run) { return cli::RunEnzymes(run.args, run.out); }

int RunPrimers(const Run& run) { return WritePrimers(run.args, ReadFor(run).sequence, run.out); }

int RunPairs(const Run& run) { return WritePairs(run.args, ReadFor(run).sequence, run.out); }

int RunEvaluate(const Run& run) {
    const auto evaluation = EvaluatePrimer(run.args.operands[0]);
    if (!evaluation) {
        run.err << kNotAPrimerMessage << '\n';
        // A text that is not a primer writes the message to err and exits 1, with no figures.
        return 1;
    }
    for (const auto& [caption, value] : EvaluationFigures(*evaluation)) run.out << caption << '\t' << value << '\n';
    return 0;
}

int RunPrintLines(const Run& run) {
    // Each printed line goes to out as soon as it is made.
    VisitSequencePrintLines(ReadFor(run, false).sequence, [&run](std::string_view line) { run.out << line << '\n'; });
    return 0;
}

int RunFeatures(const Run& run) { return cli::RunFeatures(run.args, run.in, run.out, run.err); }
int RunExtract(const Run& run) { return cli::RunExtract(run.args, run.in, run.out, run.err); }
int RunConvert(const Run& run) { return cli::RunConvert(run.args, run.in, run.out, run.err); }
int RunRender(const Run& run) { return cli::RunRender(run.args, run.in, run.out, run.err); }
int RunTrace(const Run& run) { return cli::RunTrace(run.args, run.in, run.out); }
// The thread count is passed in, so BASEPAD_THREADS reaches align-reads as well.
int RunAlignReads(const Run& run) { return cli::RunAlignReads(run.args, run.in, run.out, run.err, ToolThreads()); }
int RunTm(const Run& run) { return cli::RunTm(run.args, run.out); }
// The design reads the record here and reports its own problems on err.
int RunDesign(const Run& run) { return cli::RunPairDesign(run.args, ReadFor(run).sequence, run.out, run.err); }

}  // namespace

int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    // No arguments writes the general usage to err and exits 2, whereas asking for help writes it
    // to out and exits 0.
    if (args.empty()) {
        err << ToolUsage();
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        out << ToolUsage();
        return 0;
    }
    if (args[0] == "--version") {
        out << "basepad-cli " << kVersion << '\n';
        return 0;
    }
    const Command* command = nullptr;
    // No break, so if two entries shared a name the last one would be used.
    for (const Command& c : Commands())
        if (c.name == args[0]) command = &c;
    if (!command) {
        err << "basepad-cli: unknown command '" << args[0] << "'\n" << ToolUsage();
        return 2;
    }
    try {
        // Every usage error is thrown here, before any file is opened.
        const Arguments parsed = CheckedArguments(*command, args);
        if (parsed.help) {
            out << CommandUsage(*command);
            return 0;
        }
        // Column names are written before the command runs, so they come first even with
        // --all-records.
        if (parsed.Has("header")) cli::WriteColumnNames(command->name, parsed, out);
        // The all-records flag takes this path only for commands that run on every record;
        // convert, which accepts the flag anyway, falls through to its own runner.
        if (parsed.Has("all-records") && cli::RunsOnEveryRecord(command->name))
            return cli::RunEveryRecord(command->name, parsed, in, out,
                                       [&](const Arguments& one, std::istream& text, std::ostream& o) {
                                           // Each record's call gets that record's arguments and
                                           // text stream but shares out and err.
                                           return command->run({one, text, o, err});
                                       });
        return command->run({parsed, in, out, err});
    } catch (const UsageError& e) {
        // A usage error exits 2 and prints the command's own usage after the message.
        err << "basepad-cli: " << e.what() << '\n' << CommandUsage(*command);
        return 2;
    } catch (const InputError& e) {
        err << "basepad-cli: " << e.what() << '\n';
        return 1;
    } catch (const std::bad_alloc&) {
        // Running out of memory on a large input exits 1 with the command's name and no usage
        // text.
        err << "basepad-cli: not enough memory for " << args[0] << '\n';
        return 1;
    } catch (const std::exception& e) {
        // Nothing may end the tool with an abort.
        err << "basepad-cli: " << e.what() << '\n';
        return 1;
    } catch (...) {
        err << "basepad-cli: unexpected error\n";
        return 1;
    }
}

}  // namespace basepad
