// The tool over GenPept, EMBL and SnapGene files, records without a
// sequence, and the problems of a file told on standard error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "tests/cli/CliTestSupport.h"

namespace basepad {
namespace {

using namespace clitest;

std::string TempFile(const std::string& name, const std::string& text) {
    const std::string path = ::testing::TempDir() + "formats_" + std::to_string(getpid()) + "_" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each file reads as what it is: protein, the EMBL records apart, the
// SnapGene sequence and features.
TEST(FormatCommands, EachFormatReadsAsWhatItHolds) {
    struct Case {
        const char* file;
        std::size_t length;
        const char* firstFeature;
    };
    for (const Case& c : std::vector<Case>{
             {"protein_refseq2.gb", 182, "source\t1\t182\t.\t\t1..182"},
             {"1MRR_A.gp", 375, "source\t1\t375\t.\t\t1..375"},
             {"TRBG361.embl", 1859, "source\t1\t1859\t+\t\t1..1859"},
             {"SC10H5.embl", 4870, "source\t1\t4870\t+\t\t1..4870"},
             {"sample-d.dna", 1000, "misc_binding\t500\t700\t+\tFeatureB\t500..700"},
             {"pFA-KanMX4.dna", 3941, "promoter\t1\t3941\t+\tSP6 promoter\tjoin(3925..3941,1..2)"},
         }) {
        const Result seq = RunTool({"seq", Fixture(c.file)});
        EXPECT_EQ(seq.status, 0) << c.file << seq.err;
        EXPECT_EQ(seq.out.size(), c.length + 1) << c.file;
        EXPECT_EQ(seq.err, "") << c.file;
        const Result features = RunTool({"features", Fixture(c.file)});
        EXPECT_EQ(features.status, 0) << c.file << features.err;
        ASSERT_FALSE(features.out.empty()) << c.file;
        EXPECT_EQ(Lines(features.out)[0], c.firstFeature) << c.file;
    }
    // Protein letters in lower case are protein letters.
    EXPECT_EQ(RunTool({"seq", "--protein", "-"}, ">p\nmkvlaw\n").out, "MKVLAW\n");
    // Two EMBL records are two records.
    const std::string two = TempFile("two.embl", FileText(Fixture("TRBG361.embl")) + FileText(Fixture("U87107.embl")));
    EXPECT_EQ(RunTool({"seq", "--record", "2", two}).out.size(), 8841u);
    EXPECT_EQ(Lines(RunTool({"features", "--all-records", two}).out).size(), 9u);
}

// EMBL out and in again, GenBank to EMBL to GenBank: the same sequence and table.
TEST(FormatCommands, ConvertWritesEmblThatReadsBack) {
    const std::string embl = RunTool({"convert", "--to", "embl", Fixture("pBR322.gb")}).out;
    ASSERT_EQ(embl.rfind("ID   J01749; SV 1; circular; DNA; STD; SYN; 4361 BP.\n", 0), 0u) << embl.substr(0, 200);
    const std::string path = TempFile("pBR322.embl", embl);
    EXPECT_EQ(RunTool({"seq", path}).out, RunTool({"seq", Fixture("pBR322.gb")}).out);
    EXPECT_EQ(RunTool({"features", path}).out, RunTool({"features", Fixture("pBR322.gb")}).out);
    EXPECT_EQ(RunTool({"convert", "--to", "embl", path}).out, embl);
}

// What no reader here reads is refused by its name, never read as letters.
TEST(FormatCommands, FilesOfOtherFormatsAreRefusedByName) {
    const std::string trace = TempFile("trace.ab1", std::string("ABIF\0\x65tdir", 10) + std::string(200, '\0'));
    for (const char* command : {"seq", "features", "convert"}) {
        std::vector<std::string> args = {command, trace};
        if (std::string(command) == "convert") args = {"convert", "--to", "fasta", trace};
        const Result r = RunTool(args);
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_NE(r.err.find("an ABI sequencing trace"), std::string::npos) << command << r.err;
    }
    std::string cut = FileText(Fixture("sample-d.dna"));
    cut.resize(cut.size() / 2);
    const Result r = RunTool({"seq", TempFile("cut.dna", cut)});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("a SnapGene file cut short"), std::string::npos) << r.err;
}

// A record without a sequence stays one in GenBank; as FASTA it is refused.
TEST(FormatCommands, RecordWithoutSequenceIsKeptOrRefused) {
    const std::string text =
        "LOCUS       AAAA01000000        2200 bp    DNA     linear   CON 01-JAN-2020\n"
        "DEFINITION  a contig record.\n"
        "CONTIG      join(AAAA01000001.1:1..1000,gap(200),AAAA01000002.1:1..1000)\n"
        "//\n";
    const Result genbank = RunTool({"convert", "--to", "genbank", "-"}, text);
    EXPECT_EQ(genbank.status, 0) << genbank.err;
    EXPECT_EQ(genbank.out, text);
    for (const char* to : {"fasta", "embl", "native"}) {
        const Result refused = RunTool({"convert", "--to", to, "-"}, text);
        EXPECT_EQ(refused.status, 1) << to;
        EXPECT_NE(refused.err.find("has no sequence (its CONTIG line names the entries"), std::string::npos)
            << refused.err;
        EXPECT_EQ(refused.out, "") << to;
    }
}

// FASTA to GenBank keeps the identifier; back to FASTA, the same title.
TEST(FormatCommands, FastaIdentifierSurvivesGenBank) {
    struct Case {
        const char* title;
        const char* locus;
        const char* accession;
        const char* version;
    };
    for (const Case& c : std::vector<Case>{
             {"NC_001416.1 Enterobacteria phage lambda, complete genome", "NC_001416", "NC_001416", "NC_001416.1"},
             {"ref|NC_001416.1| Enterobacteria phage lambda", "NC_001416", "NC_001416", "NC_001416.1"},
             {"X56734 a clover mRNA", "X56734", "X56734", nullptr},
             {"demo a made-up piece", "demo", nullptr, nullptr},
         }) {
        const std::string fasta = std::string(">") + c.title + "\nACGTTGCA\n";
        const std::string made = RunTool({"convert", "--to", "genbank", "-"}, fasta).out;
        EXPECT_EQ(made.rfind(std::string("LOCUS       ") + c.locus + " ", 0), 0u) << made;
        EXPECT_EQ(made.find("ACCESSION   ") != std::string::npos, c.accession != nullptr) << made;
        if (c.accession) EXPECT_NE(made.find(std::string("ACCESSION   ") + c.accession + "\n"), std::string::npos);
        if (c.version) EXPECT_NE(made.find(std::string("VERSION     ") + c.version + "\n"), std::string::npos);
        if (std::string(c.title).find('|') == std::string::npos)
            EXPECT_EQ(RunTool({"convert", "--to", "fasta", "-"}, made).out, fasta) << made;
    }
}

// Problems go to standard error as FILE:LINE: what; --strict makes them errors.
TEST(FormatCommands, ProblemsAreToldAndStrictFails) {
    const std::string whole = FileText(Fixture("pBR322.gb"));
    const std::string path = TempFile("cut.gb", whole.substr(0, whole.size() * 9 / 10));
    const std::string told = path + ":1: the sequence holds ";
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"seq", path}, {"features", path}, {"convert", "--to", "genbank", path}, {"extract", "--index", "3", path}}) {
        const Result plain = RunTool(args);
        EXPECT_EQ(plain.status, 0) << args[0] << plain.err;
        EXPECT_NE(plain.err.find(args[0] == "seq" ? path + ": the sequence holds " : told), std::string::npos)
            << args[0] << ": " << plain.err;
        std::vector<std::string> strict = args;
        strict.insert(strict.begin() + 1, "--strict");
        const Result failed = RunTool(strict);
        EXPECT_EQ(failed.status, 1) << args[0];
        EXPECT_NE(failed.err.find("--strict makes them errors"), std::string::npos) << failed.err;
    }
    // The converted file does not claim the length it lost.
    const std::string converted = RunTool({"convert", "--to", "genbank", path}).out;
    EXPECT_EQ(converted.find("4361 bp"), std::string::npos);
    // A good file tells nothing and passes --strict.
    const Result good = RunTool({"features", "--strict", Fixture("pBR322.gb")});
    EXPECT_EQ(good.status, 0);
    EXPECT_EQ(good.err, "");
    // With --all-records the messages name the file and its lines.
    const std::string two = TempFile("two.gb", FileText(Fixture("cor6_6.gb")) + whole.substr(0, whole.size() * 9 / 10));
    const Result every = RunTool({"features", "--all-records", two});
    EXPECT_NE(every.err.find(two + ":"), std::string::npos) << every.err;
    EXPECT_EQ(every.err.find("-:"), std::string::npos) << every.err;
}

// RNA: U kept, read as T in a codon.
TEST(FormatCommands, RnaLettersReadAsRna) {
    EXPECT_EQ(RunTool({"seq", "-"}, ">r\nAUGGCUUAA\n").out, "AUGGCUUAA\n");
    const std::string record = "LOCUS       r  9 bp    RNA     linear\nFEATURES             Location/Qualifiers\n"
                               "     CDS             1..9\nORIGIN\n        1 augggu-aa\n//\n";
    EXPECT_EQ(RunTool({"translate", "--index", "1", "-"}, record).out, "MGX\n");
    const Result gaps = RunTool({"seq", "-"}, record);
    EXPECT_EQ(gaps.out, "auggguNaa\n");
    EXPECT_NE(gaps.err.find("1 gap character (- or .) read as N"), std::string::npos) << gaps.err;
}

// Locations the tool reads in full, and one it cannot take bases from.
TEST(FormatCommands, OneOfReadsAndRemoteLocationSaysSo) {
    const std::string text =
        "LOCUS       x  20 bp    DNA     linear\nFEATURES             Location/Qualifiers\n"
        "     CDS             <1..12\n                     /transl_table=11\n"
        "     misc_feature    one-of(3,5)..12\n"
        "     gene            U18267.1:120..246\n"
        "ORIGIN\n        1 gtgaaatttt gaaaaaaaaa\n//\n";
    EXPECT_EQ(RunTool({"translate", "--index", "1", "-"}, text).out, "VKF\n");
    EXPECT_EQ(RunTool({"extract", "--index", "2", "-"}, text).out, "gaaattttga\n");
    const Result remote = RunTool({"extract", "--index", "3", "-"}, text);
    EXPECT_EQ(remote.status, 1);
    EXPECT_NE(remote.err.find("names another entry (U18267.1)"), std::string::npos) << remote.err;
}

}  // namespace
}  // namespace basepad
