// --all-records and --header.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/CliTestSupport.h"

namespace basepad {
namespace {

using namespace clitest;

// The LOCUS names of ls_orchid.gbk, in file order.
std::vector<std::string> OrchidNames() {
    std::vector<std::string> names;
    std::ifstream file(Fixture("ls_orchid.gbk"));
    for (std::string line; std::getline(file, line);) {
        std::istringstream words(line);
        std::string first, name;
        if (words >> first >> name && first == "LOCUS") names.push_back(name);
    }
    return names;
}

// Each record's lines under --all-records are what --record N prints for it,
// after its name (table outputs) or a FASTA line (sequence outputs).
TEST(RecordOptions, AllRecordsRepeatsEachRecordsOwnRun) {
    const std::string file = Fixture("ls_orchid.gbk");
    const std::vector<std::string> names = OrchidNames();
    ASSERT_GT(names.size(), 1U);
    EXPECT_EQ(names.front(), "Z78533");
    struct Case { std::vector<std::string> args; bool fasta; };
    const Case cases[] = {
        {{"features"}, false},
        {{"digest", "--enzyme", "EcoRI", "--enzyme", "HindIII"}, false},
        {{"orfs", "--min", "60"}, false},
        {{"find", "ggat"}, false},
        {{"sites", "--set", "commercial"}, false},
        {{"seq"}, true},
        {{"translate", "--frame", "six"}, true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> all = c.args;
        all.insert(all.begin() + 1, "--all-records");
        all.push_back(file);
        const Result every = RunTool(all);
        ASSERT_EQ(every.status, 0) << c.args[0] << ": " << every.err;
        std::string expected;
        for (std::size_t i = 0; i < names.size(); ++i) {
            std::vector<std::string> one = c.args;
            one.insert(one.end(), {"--record", std::to_string(i + 1), file});
            const Result r = RunTool(one);
            ASSERT_EQ(r.status, 0) << c.args[0] << " record " << i + 1 << ": " << r.err;
            if (c.fasta) expected += ">" + names[i] + "\n" + r.out;
            else
                for (const std::string& line : Lines(r.out)) expected += names[i] + "\t" + line + "\n";
        }
        EXPECT_EQ(every.out, expected) << c.args[0];
    }
}

TEST(RecordOptions, AllRecordsReadsFastaFromStandardInputAndKeepsErrorsFatal) {
    const Result r = RunTool({"find", "--all-records", "--header", "GG", "-"}, ">a one\nAGGA\n>b\nTT\n>\nGGG\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // A title without a name is named by its place.
    EXPECT_EQ(r.out, "Record\tFROM\tTO\na\t2\t3\n3\t1\t2\n3\t2\t3\n");
    const Result seq = RunTool({"revcomp", "--all-records", "-"}, ">a\nAAC\n>b\nGT\n");
    EXPECT_EQ(seq.out, ">a\nGTT\n>b\nAC\n");
    // A plain text is one record, named after its file (by its place on
    // standard input).
    EXPECT_EQ(RunTool({"seq", "--all-records", "-"}, "ACGT\n").out, ">1\nACGT\n");

    // A record that fails stops the run, and says which record it was.
    const Result missing = RunTool({"extract", "--all-records", "--feature", "5.8S rRNA", "-"},
                                   "LOCUS       r1 4 bp DNA linear\nORIGIN\n        1 acgt\n//\n");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("record r1"), std::string::npos) << missing.err;

    // convert writes every record anyway; the flag says so and changes nothing.
    const std::string two = ">a one\nAGGA\n>b\nTT\n";
    const Result every = RunTool({"convert", "--all-records", "--to", "fasta", "-"}, two);
    EXPECT_EQ(every.status, 0) << every.err;
    EXPECT_EQ(every.out, RunTool({"convert", "--to", "fasta", "-"}, two).out);
    EXPECT_NE(every.out.find(">b"), std::string::npos) << every.out;

    // Refused where it has no meaning or with --record.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"features", "--all-records", "--record", "2", "-"},
          std::vector<std::string>{"render", "--all-records", "--out", "x.svg", "-"},
          std::vector<std::string>{"convert", "--all-records", "--record", "2", "--to", "fasta", "-"},
          std::vector<std::string>{"seq", "--header", "-"}}) {
        const Result refused = RunTool(args);
        EXPECT_EQ(refused.status, 2) << args[0] << " " << args[1];
        EXPECT_EQ(refused.out, "") << args[0];
    }
}

// The header has as many columns as the rows under it, and nothing else
// changes.
TEST(RecordOptions, HeaderNamesEveryColumnOfTheTable) {
    const std::string gb = Fixture("pBR322.gb");
    const std::vector<std::vector<std::string>> commands = {
        {"find", "gcgc", gb},
        {"orfs", gb},
        {"sites", gb},
        {"sites", "--cuts", gb},
        {"digest", "--enzyme", "EcoRI", "--enzyme", "PstI", gb},
        {"enzymes"},
        {"primers", gb},
        {"pairs", "--rule", "best", gb},
        {"evaluate", "GCAAACGGGAATCTTGGCTCT"},
        {"features", gb},
    };
    for (const auto& args : commands) {
        std::vector<std::string> withHeader = args;
        withHeader.insert(withHeader.begin() + 1, "--header");
        const Result plain = RunTool(args);
        const Result headed = RunTool(withHeader);
        ASSERT_EQ(headed.status, 0) << args[0] << ": " << headed.err;
        const std::size_t nl = headed.out.find('\n');
        EXPECT_EQ(headed.out.substr(nl + 1), plain.out) << args[0];
        const std::vector<std::string> rows = Lines(plain.out);
        ASSERT_FALSE(rows.empty()) << args[0];
        EXPECT_EQ(Fields(headed.out.substr(0, nl)).size(), Fields(rows.front()).size()) << args[0];
    }
}

}  // namespace
}  // namespace basepad
