// --all-records and --header: a command run over every record of a
// multi-record file, and the names of a table's columns. Each record's text
// is cut out of the file once and given to the command as its whole input,
// so a file of many records costs what its records cost, not records times
// the file.
#include <algorithm>
#include <map>
#include <sstream>
#include <string>

#include "cli/Commands.h"

namespace basepad::cli {

namespace {

// The commands whose output is a sequence (or a protein): with
// --all-records each record's output follows a FASTA line of its name.
bool WritesSequence(const std::string& command) {
    return command == "seq" || command == "reverse" || command == "revcomp" || command == "translate" ||
           command == "trim" || command == "extract";
}

struct RecordSlice {
    std::string name;
    std::string_view text;
};

std::string_view FirstWord(std::string_view line) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    line.remove_prefix(start);
    return line.substr(0, line.find_first_of(" \t\r"));
}

std::string Basename(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A GenBank text's records, each up to and with its "//" line; the name is
// the LOCUS name. Blank text after the last record is no record.
std::vector<RecordSlice> GenBankSlices(std::string_view text) {
    std::vector<RecordSlice> slices;
    std::size_t start = 0, at = 0;
    std::string name;
    while (at < text.size()) {
        const std::size_t nl = text.find('\n', at);
        const std::size_t next = nl == std::string_view::npos ? text.size() : nl + 1;
        const std::string_view line = text.substr(at, next - at);
        if (line.rfind("LOCUS", 0) == 0 && name.empty()) name = std::string(FirstWord(line.substr(5)));
        if (line.rfind("//", 0) == 0) {
            slices.push_back({name, text.substr(start, next - start)});
            name.clear();
            start = next;
        }
        at = next;
    }
    const std::string_view rest = text.substr(start);
    if (rest.find_first_not_of(" \t\r\n") != std::string_view::npos) slices.push_back({name, rest});
    return slices;
}

// A FASTA text's records, each from its ">" line; the name is the title's
// first word. Text before the first ">" belongs to no record.
std::vector<RecordSlice> FastaSlices(std::string_view text) {
    std::vector<RecordSlice> slices;
    std::size_t at = text.front() == '>' ? 0 : text.find("\n>");
    if (at != 0 && at != std::string_view::npos) ++at;
    while (at != std::string_view::npos && at < text.size()) {
        std::size_t end = text.find("\n>", at);
        end = end == std::string_view::npos ? text.size() : end + 1;
        const std::string_view record = text.substr(at, end - at);
        slices.push_back({std::string(FirstWord(record.substr(1, record.find('\n') - 1))), record});
        at = end;
    }
    return slices;
}

// The records of a text; a text of neither kind is one record named after
// its file.
std::vector<RecordSlice> Slices(std::string_view text, const std::string& path) {
    std::vector<RecordSlice> slices;
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && text[first] == '>') slices = FastaSlices(text.substr(first));
    else if (IsGenBankText(text)) slices = GenBankSlices(text);
    else slices.push_back({path == "-" ? std::string() : Basename(path), text});
    for (std::size_t i = 0; i < slices.size(); ++i)
        if (slices[i].name.empty()) slices[i].name = std::to_string(i + 1);
    return slices;
}

// A name as one cell: no tab or line end inside it.
std::string Cell(std::string name) {
    for (char& c : name)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return name;
}

}  // namespace

std::optional<std::string> TableColumns(const std::string& command) {
    static const std::map<std::string, std::string> columns = {
        {"find", "FROM\tTO"},
        {"orfs", "FROM\tTO\tFRAME"},
        {"sites", "Name\tSite\tCuts\tPositions"},
        {"digest", "FROM\tTO\tLENGTH\tLEFT_ENZYME\tRIGHT_ENZYME"},
        {"enzymes", "Name\tSite\tCuts\tSuppliers"},
        {"primers", "F|R\tNo.\tsequence\tLength\tFrom\tTo\tTm\tDelta G"},
        {"pairs", "FORWARD_No.\tREVERSE_No.\tTm difference\tproduct"},
        {"evaluate", "Figure\tValue"},
        {"features", "KEY\tSTART\tEND\tSTRAND\tNAME\tLOCATION"},
        {"design", "Rank\tForward\tReverse\tProduct\tForward Tm\tReverse Tm\tForward GC%\tReverse GC%\tPenalty"},
    };
    const auto it = columns.find(command);
    if (it == columns.end()) return std::nullopt;
    return it->second;
}

bool RunsOnEveryRecord(const std::string& command) {
    // render draws one picture to one file; convert writes every record
    // already when no --record is named.
    return command != "render" && command != "convert";
}

std::string RecordOptionsHelp(const std::string& command, bool allRecords, bool header) {
    std::string text;
    if (allRecords && command == "convert") {
        text += "--all-records: every record of the file, as without --record\n";
    } else if (allRecords) {
        text += WritesSequence(command)
                    ? "--all-records: every record of the file in turn, each after a FASTA line >NAME\n"
                    : "--all-records: every record of the file in turn, its name (the LOCUS name or the FASTA "
                      "title's first word) as a first column on each line\n";
    }
    if (header) {
        text += "--header: a first line naming the columns";
        if (allRecords) text += " (Record first with --all-records)";
        text += "\n";
    }
    return text;
}

void WriteColumnNames(const std::string& command, const Arguments& args, std::ostream& out) {
    const auto columns = TableColumns(command);
    if (!columns) return;
    out << (args.Has("all-records") ? "Record\t" : "") << *columns << '\n';
}

int RunEveryRecord(const std::string& command, const Arguments& args, std::istream& in, std::ostream& out,
                   const RunOne& runOne) {
    const std::string& path = args.operands.back();
    const std::string text = ReadWholeText(args, in);
    Arguments one = args;
    one.flags.erase("all-records");
    one.flags.erase("header");
    one.operands.back().assign(1, '-');
    one.sourceName = SourceName(args);
    const bool fasta = WritesSequence(command);
    std::size_t line = 1;
    const char* counted = text.data();
    for (const RecordSlice& slice : Slices(text, path)) {
        line += static_cast<std::size_t>(std::count(counted, slice.text.data(), '\n'));
        counted = slice.text.data();
        one.firstLine = line;
        std::istringstream input{std::string(slice.text)};
        std::ostringstream output;
        int status = 0;
        try {
            status = runOne(one, input, output);
        } catch (const InputError& e) {
            throw InputError("record " + slice.name + " of " + path + ": " + e.what());
        }
        if (status != 0) return status;
        const std::string result = output.str();
        const std::string name = Cell(slice.name);
        OutputBuffer buffer(out);
        if (fasta) {
            buffer << '>' << name << '\n' << result;
            continue;
        }
        std::size_t at = 0;
        while (at < result.size()) {
            const std::size_t nl = result.find('\n', at);
            const std::size_t end = nl == std::string::npos ? result.size() : nl + 1;
            buffer << name << '\t' << std::string_view(result).substr(at, end - at);
            at = end;
        }
    }
    return 0;
}

}  // namespace basepad::cli
