#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliTestSupport.h"

namespace basepad {
namespace {

using clitest::Fields;
using clitest::Fixture;
using clitest::Lines;
using clitest::RunTool;

TEST(TmCommand, PrintsOneTmALineAsThePeerDoes) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // Expected values are oligotm's with the same settings.
    const Case cases[] = {
        {{"tm", "ACGTACGTAGCTAGCTAGGATCC", "GCGCATATGCGC"}, "60.864160\n48.437182\n"},
        {{"tm", "--salt", "owczarzy", "--mv", "30", "--dv", "0.5", "--dntp", "0", "--dna", "100",
          "ACGTACGTAGCTAGCTAGGATCC"},
         "62.345194\n"},
        {{"tm", "--salt=schildkraut", "acgtacgtagctagctaggatcc"}, "57.186010\n"},
    };
    for (const Case& c : cases) {
        const auto r = RunTool(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out) << c.args.back();
    }
}

TEST(TmCommand, RefusesBadOligosAndValues) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {{"tm", "ACGTACGT", "ACGUACGT"}, 1, "oligo ACGUACGT: 'U' is not a DNA base"},
        {{"tm", "A"}, 1, "oligo A: needs at least two bases"},
        {{"tm"}, 2, "expected OLIGO..."},
        {{"tm", "--salt", "wetmur", "ACGT"}, 2, "--salt takes santalucia, owczarzy or schildkraut"},
        {{"tm", "--mv", "-5", "ACGT"}, 2, "cannot be negative"},
        {{"tm", "--dna", "0", "ACGT"}, 2, "--dna must be above 0"},
    };
    for (const Case& c : cases) {
        const auto r = RunTool(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.back();
        EXPECT_EQ(r.out, "");  // nothing printed before the refusal
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

TEST(DesignCommand, WritesRankedPairsAroundTheTarget) {
    const auto r = RunTool({"design", "--target", "1500-1560", "--size", "150-350", "--count", "4", "--header",
                            Fixture("pBR322.gb")});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Rank\tForward\tReverse\tProduct\tForward Tm\tReverse Tm\tForward GC%\tReverse GC%\tPenalty");
    // The same four pairs, in the same order, as primer3_core gives with these settings.
    EXPECT_EQ(lines[1], "1\tGAATGCGCAAACCAACCCTT\tACTTCCGCGTTTCCAGACTT\t290\t59.97\t59.89\t50.0\t50.0\t0.1395");
    EXPECT_EQ(Fields(lines[2])[1] + " " + Fields(lines[2])[2], "GAATGCGCAAACCAACCCTT CATGTTGTTGCTCAGGTCGC");
    EXPECT_EQ(Fields(lines[3])[1] + " " + Fields(lines[3])[2], "ATCGTGCTCCTGTCGTTGAG ACTTCCGCGTTTCCAGACTT");
    EXPECT_EQ(Fields(lines[4])[1] + " " + Fields(lines[4])[2], "GATCGTGCTCCTGTCGTTGA ACTTCCGCGTTTCCAGACTT");
    double previous = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto f = Fields(lines[i]);
        ASSERT_EQ(f.size(), 9u);
        EXPECT_EQ(f[0], std::to_string(i));
        const int product = std::stoi(f[3]);
        EXPECT_GE(product, 150);
        EXPECT_LE(product, 350);
        EXPECT_GE(std::stod(f[8]), previous);
        previous = std::stod(f[8]);
    }
    const auto json = RunTool({"design", "--target", "1500-1560", "--size", "150-350", "--count", "1", "--json",
                               Fixture("pBR322.gb")});
    EXPECT_EQ(json.out.rfind("{\"pairs\":[{\"rank\":1,\"forward\":{\"sequence\":\"GAATGCGCAAACCAACCCTT\",\"from\":1353,", 0),
              0u)
        << json.out;
    EXPECT_NE(json.out.find("\"explain\":{\"forward\":\"considered "), std::string::npos);
}

TEST(DesignCommand, WritesTailsInLowerCaseBeforeTheBindingPart) {
    const auto r = RunTool({"design", "--target", "1500-1560", "--size", "150-350", "--count", "1", "--tail-forward",
                            "EcoRI", "--tail-reverse", "goldengate:AATG", Fixture("pBR322.gb")});
    ASSERT_EQ(r.status, 0) << r.err;
    // Tm and penalty are those of the binding parts, as without tails.
    EXPECT_EQ(r.out, "1\tgcatcagaattcGAATGCGCAAACCAACCCTT\ttaagcaggtctccaatgACTTCCGCGTTTCCAGACTT\t290\t59.97\t59.89\t"
                     "50.0\t50.0\t0.1395\n");
    const auto bad = RunTool({"design", "--target", "1500-1560", "--tail-reverse", "goldengate:EcoRI:AATT",
                              Fixture("pBR322.gb")});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--tail-reverse: EcoRI cannot leave an overhang of 4 bases"), std::string::npos) << bad.err;
}

TEST(DesignCommand, SaysWhyThereIsNoPair) {
    struct Case {
        std::vector<std::string> options;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {{"--tm", "80-90"}, 1, "no reverse primer passes, most removed by Tm too low"},
        {{"--size", "20-30"}, 1, "no room for a forward primer"},
        {{"--included", "1-9000"}, 2, "--included 1-9000 is outside the sequence (1-4361)"},
        {{"--size", "300-100"}, 2, "product size range"},
        {{"--length", "30-40"}, 2, "longer than 36 bases"},
        {{"--json", "--header"}, 2, "--json writes its own names"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"design", "--target", "1500-1560"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(Fixture("pBR322.gb"));
        const auto r = RunTool(args);
        EXPECT_EQ(r.status, c.status) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace basepad
