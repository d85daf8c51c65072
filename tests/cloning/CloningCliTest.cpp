// pcr, clone, gibson and goldengate as the tool runs them: products on
// standard output, notes and refusals on the error stream.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "documents/GenBank.h"
#include "tests/cli/CliTestSupport.h"
#include "tests/cloning/CloningCases.h"

namespace basepad {
namespace {

using clitest::Fixture;
using clitest::RunTool;
using cloningtest::Case;

// The bases of a FASTA output, upper case, and its title lines.
std::string Bases(const std::string& fasta) {
    std::string bases;
    for (const std::string& line : clitest::Lines(fasta))
        if (!line.empty() && line[0] != '>') bases += line;
    return cloningtest::Upper(bases);
}

std::vector<std::string> Titles(const std::string& fasta) {
    std::vector<std::string> titles;
    for (const std::string& line : clitest::Lines(fasta))
        if (!line.empty() && line[0] == '>') titles.push_back(line);
    return titles;
}

// A fixture record written as a FASTA file of its own.
std::string RecordFile(const std::string& name) {
    const std::string path = ::testing::TempDir() + "/" + name + ".fa";
    std::ofstream(path) << ">" << name << "\n" << Case(name) << "\n";
    return path;
}

// pBR322's bases as a FASTA file, which says nothing of its topology.
std::string PlasmidFasta() {
    const std::string path = ::testing::TempDir() + "/pBR322_plain.fa";
    std::ofstream(path) << ">pBR322\n" << cloningtest::FixtureMolecule("pBR322.gb").sequence << "\n";
    return path;
}

TEST(CloningCommands, ProductsMatchThePeer) {
    const std::string pbr = Fixture("pBR322.gb"), lambda = Fixture("NC_001416_lambda.fna");
    const struct {
        const char* product;
        std::vector<std::string> args;
    } cases[] = {
        {"ecori_bamhi", {"clone", "--vector", pbr, "--vector-enzymes", "EcoRI,BamHI", "--insert", lambda,
                         "--insert-enzymes", "EcoRI, BamHI"}},
        // A vector whose file does not say circular is taken as the plasmid it is.
        {"ecori_bamhi", {"clone", "--vector", PlasmidFasta(), "--vector-enzymes", "EcoRI,BamHI", "--insert", lambda,
                         "--insert-enzymes", "EcoRI,BamHI"}},
        {"ecori_reverse", {"clone", "--vector", pbr, "--vector-enzymes", "ecori", "--insert", lambda,
                           "--insert-enzymes", "EcoRI", "--orientation", "reverse"}},
        {"pcr_origin", {"pcr", "--forward", Case("pcr_origin.forward"), "--reverse", Case("pcr_origin.reverse"), pbr}},
        {"gibson_circle", {"gibson", "--circular", RecordFile("gibson_circle.1"), RecordFile("gibson_circle.2")}},
        {"goldengate3", {"goldengate", "--enzyme", "BsaI", "--circular", RecordFile("goldengate3.a"),
                         RecordFile("goldengate3.b"), RecordFile("goldengate3.vector")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.product);
        const auto result = RunTool(c.args);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(Bases(result.out), Case(std::string(c.product) + ".product"));
        ASSERT_EQ(Titles(result.out).size(), 1U);
    }
}

TEST(CloningCommands, GenBankOutputKeepsTheHistory) {
    const std::string out = ::testing::TempDir() + "/gibson_product.gb";
    std::remove(out.c_str());
    const auto result =
        RunTool({"gibson", "--out", out, RecordFile("gibson_linear.1"), RecordFile("gibson_linear.2")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    std::ifstream in(out);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    const GenBankFile file = ParseGenBankFile(text);
    ASSERT_EQ(file.entries.size(), 1U);
    EXPECT_EQ(cloningtest::Upper(file.entries[0].sequence), Case("gibson_linear.product"));
    EXPECT_EQ(file.entries[0].record.locus.topology, "linear");
    EXPECT_NE(file.entries[0].record.header.find("COMMENT     Made by Gibson assembly"), std::string::npos);
    EXPECT_NE(file.entries[0].record.header.find("Overlap gibson_linear.1 | gibson_linear.2: 25 bases, Tm"),
              std::string::npos);
}

TEST(CloningCommands, BadInputExitsOneNamingIt) {
    const std::string pbr = Fixture("pBR322.gb"), lambda = Fixture("NC_001416_lambda.fna");
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"pcr", "--forward", "ACGTXACGTACGTACGTAC", "--reverse", "ACGTACGTACGTACGTACG", pbr},
         "The forward primer has 'X' at base 5"},
        {{"clone", "--vector", pbr, "--vector-enzymes", "EcoRI", "--insert", lambda, "--insert-enzymes", "BamHI"},
         "The ends do not ligate either way"},
        {{"clone", "--vector", pbr, "--vector-enzymes", "NotI", "--insert", lambda, "--insert-enzymes", "NotI"},
         "NotI does not cut SYNPBR322."},
        {{"gibson", RecordFile("gibson_linear.2"), RecordFile("gibson_linear.1")}, "No overlap of at least 20"},
        {{"gibson", "--min-overlap", "30", RecordFile("gibson_linear.1"), RecordFile("gibson_linear.2")},
         "is 25 bases"},
        {{"goldengate", "--enzyme", "BsaI", "--circular", RecordFile("goldengate3.a"), RecordFile("goldengate3.vector")},
         "No part begins with the overhang GCTT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const auto result = RunTool(c.args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
    // Usage errors exit 2.
    EXPECT_EQ(RunTool({"gibson"}).status, 2);
    EXPECT_EQ(RunTool({"goldengate", "--enzyme", "EcoRI", RecordFile("goldengate3.a")}).status, 2);
    EXPECT_EQ(RunTool({"pcr", "--forward", "ACGT", pbr}).status, 2);
}

TEST(CloningCommands, FragmentsListMarksTheDefaultPicks) {
    const auto result = RunTool({"clone", "--vector", Fixture("pBR322.gb"), "--vector-enzymes", "EcoRI,BamHI",
                                 "--insert", Fixture("NC_001416_lambda.fna"), "--insert-enzymes", "EcoRI,BamHI",
                                 "--fragments"});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto lines = clitest::Lines(result.out);
    ASSERT_EQ(lines.size(), 13U);
    EXPECT_EQ(lines[0], "SYNPBR322\t1\t376\t4359\t3984\tBamHI 5' GATC\tEcoRI 5' AATT\tpicked");
    EXPECT_EQ(lines[1], "SYNPBR322\t2\t4360\t375\t377\tEcoRI 5' AATT\tBamHI 5' GATC\t-");
    EXPECT_EQ(lines[2], "NC_001416.1\t1\t1\t5505\t5505\tend blunt\tBamHI 5' GATC\t-");
    EXPECT_EQ(clitest::Fields(lines[3]).back(), "picked");
}

TEST(CloningCommands, HelpListsTheCommands) {
    const auto help = RunTool({"--help"});
    for (const char* usage : {"  pcr --forward SEQ --reverse SEQ", "  clone --vector FILE --vector-enzymes E[,E]",
                              "  gibson [--circular] [--min-overlap N]", "  goldengate --enzyme BsaI|BsmBI|BbsI"})
        EXPECT_NE(help.out.find(usage), std::string::npos) << usage;
}

}  // namespace
}  // namespace basepad
