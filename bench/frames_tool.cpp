// Driver over the ORF finder's options the command-line tool does not offer
// (nested starts, ORFs running off a linear end and whether they stopped) and
// over TranslateCds in bulk, for scripts/peer_frames.py and bench/scale.sh
// (six frames and the usual ORFs go through basepad-cli translate and orfs):
//   basepad_frames_tool orfs TABLE MIN STARTS STRANDS FLAGS FILE
//       STARTS atg|alternative|any, STRANDS forward|reverse|both,
//       FLAGS a comma list of circular, nested, unterminated (or "-");
//       rows FROM<TAB>TO<TAB>FRAME<TAB>STOPPED (1, or 0 for an ORF running off a linear end)
//   basepad_frames_tool cds < TSV                    lines ID TABLE CODON_START CDS TRANSLATION;
//       prints the lines whose TranslateCds differs, then a count
// BASEPAD_THREADS sets the thread count (default: the machine's cores).
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "analysis/Frames.h"
#include "analysis/GeneticCode.h"
#include "analysis/OrfFinder.h"
#include "documents/SequenceFile.h"

namespace {

int Threads() {
    if (const char* env = std::getenv("BASEPAD_THREADS")) return std::max(1, std::atoi(env));
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

const basepad::GeneticCode* Code(const char* text) {
    const int id = std::atoi(text);
    const auto* code = basepad::FindGeneticCode(id);
    if (!code) std::fprintf(stderr, "%s\n", basepad::UnknownGeneticCodeMessage(id).c_str());
    return code;
}

std::string Sequence(const char* path) {
    auto records = basepad::ReadSequenceFile(path, basepad::SequenceKind::DNA, basepad::RecordsWanted::FirstSequence);
    if (!records || records->empty()) {
        std::fprintf(stderr, "Cannot open the file %s\n", path);
        std::exit(1);
    }
    return std::move(records->front().sequence);
}

// Output through one large buffer.
struct Out {
    std::string buffer;
    void Flush() {
        std::fwrite(buffer.data(), 1, buffer.size(), stdout);
        buffer.clear();
    }
    void Add(std::string_view text) {
        buffer += text;
        if (buffer.size() > (1u << 20)) Flush();
    }
    ~Out() { Flush(); }
};

int Orfs(int argc, char** argv) {
    if (argc != 8) return 2;
    const auto* code = Code(argv[2]);
    if (!code) return 2;
    basepad::OrfOptions options;
    options.minLength = std::atoll(argv[3]);
    const std::string starts = argv[4], strands = argv[5], flags = argv[6];
    options.starts = starts == "any" ? basepad::OrfStarts::Any
                     : starts == "alternative" ? basepad::OrfStarts::Alternative
                                               : basepad::OrfStarts::Atg;
    options.strands = strands == "forward" ? basepad::OrfStrands::Forward
                      : strands == "reverse" ? basepad::OrfStrands::Reverse
                                             : basepad::OrfStrands::Both;
    options.circular = flags.find("circular") != std::string::npos;
    options.nested = flags.find("nested") != std::string::npos;
    options.unterminated = flags.find("unterminated") != std::string::npos;
    if (const auto error = basepad::OrfOptionsError(options)) {
        std::fprintf(stderr, "%s\n", error->c_str());
        return 2;
    }
    const std::string sequence = Sequence(argv[7]);
    Out out;
    char line[80];
    basepad::ScanOrfs(sequence, *code, options, Threads(), [&](const basepad::Orf& orf) {
        const int length = std::snprintf(line, sizeof line, "%lld\t%lld\t%d\t%d\n", static_cast<long long>(orf.from),
                                         static_cast<long long>(orf.to), orf.frame, orf.stopped ? 1 : 0);
        out.Add(std::string_view(line, static_cast<std::size_t>(length)));
    });
    return 0;
}

int Cds() {
    std::string line;
    int total = 0, differ = 0;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string id, cds, expected;
        int table = 0, codonStart = 0;
        if (!(in >> id >> table >> codonStart >> cds >> expected)) continue;
        const auto* code = basepad::FindGeneticCode(table);
        ++total;
        const std::string protein = code ? basepad::TranslateCds(cds, *code, codonStart, '*') : std::string();
        if (protein != expected) {
            ++differ;
            std::cout << id << '\t' << protein << '\t' << expected << '\n';
        }
    }
    std::cout << differ << " of " << total << " differ\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    int status = 2;
    if (command == "orfs") status = Orfs(argc, argv);
    else if (command == "cds") status = Cds();
    if (status == 2) std::fprintf(stderr, "usage: see the head of bench/frames_tool.cpp\n");
    return status;
}
