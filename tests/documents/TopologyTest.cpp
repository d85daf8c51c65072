#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "documents/SequenceFile.h"
#include "documents/Topology.h"

namespace basepad {
namespace {

TEST(Topology, TheLocusLineOfRealFilesDecides) {
    struct Case { const char* file; std::optional<Topology> expected; };
    const Case cases[] = {
        {"pBR322.gb", Topology::Circular},
        {"pBAD30.gb", Topology::Circular},  // CRLF line ends
        {"NC_005816.gb", Topology::Circular},
        {"origin_line.gb", Topology::Circular},
        {"addgene-plasmid-11664-sequence-180430.gbk", Topology::Linear},  // a plasmid exported as linear
        {"cor6_6.gb", std::nullopt},                                         // an mRNA: says neither
        {"NC_001802lc.fna", std::nullopt},                                   // FASTA
    };
    for (const Case& c : cases) {
        auto text = ReadTextFile(std::string(BASEPAD_FIXTURES) + "/" + c.file);
        ASSERT_TRUE(text.has_value()) << c.file;
        const SequenceRecord record = ParseFirstSequenceRecord(std::move(*text), SequenceKind::DNA);
        EXPECT_EQ(LocusTopology(record.description), c.expected) << c.file;
    }
}

// The word matches in any case and after tabs, and the LOCUS line may come after other lines. The
// word on another line, a fused 'LOCUSX' keyword, a longer word such as 'circularish', or empty
// text give no topology.
TEST(Topology, OnlyAWordOfTheLocusLineCounts) {
    struct Case { const char* description; std::optional<Topology> expected; };
    const Case cases[] = {
        {"LOCUS       X   10 bp    DNA     CIRCULAR SYN\n", Topology::Circular},
        {"release header\nLOCUS\tX\t10 bp\tDNA\tlinear\nORIGIN", Topology::Linear},
        {"LOCUS       X   10 bp    DNA  SYN\nDEFINITION  circular plasmid\n", std::nullopt},
        {"LOCUSX circular\n", std::nullopt},
        {"LOCUS       X   10 bp    DNA     circularish\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(LocusTopology(c.description), c.expected) << c.description;
}

}  // namespace
}  // namespace basepad
