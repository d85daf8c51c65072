#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "documents/SequenceFile.h"
#include "restriction/CutCounter.h"
#include "restriction/CutSearch.h"
#include "tests/TestData.h"

namespace basepad {
namespace {

// Blocks smaller than the farthest cut, blocks cutting sites and cuts in two,
// one block: every enzyme of the data (two-cut enzymes, unknown cuts) and a
// custom one far outside its site, with N and lower case in the text, count
// as FindCuts does, on a line and on a circle.
TEST(CutCounter, BlocksCountAsTheWholeSearch) {
    std::string sequence = testdata::UpperFixtureSequence("pBAD30.gb");
    sequence.replace(100, 3, "NNN");
    sequence[2000] = 'g';
    std::vector<CutEnzyme> enzymes = AllEnzymes();
    auto custom = MakeCustomEnzyme("Far", "GATC", "-60/64");
    ASSERT_EQ(custom.error, "");
    enzymes.push_back(custom.enzyme);
    const std::atomic<bool> stop{false};
    for (const bool circular : {false, true}) {
        const auto expected = CutCountsOf(FindCuts(sequence, enzymes, circular));
        for (const std::size_t block : {std::size_t{37}, std::size_t{1000}, std::size_t{1} << 20}) {
            std::size_t calls = 0, lastDone = 0, lastTotal = 0;
            const auto counts = CountCutsInBlocks(sequence, enzymes, circular, block, stop,
                                                  [&](std::size_t done, std::size_t total) {
                                                      ++calls;
                                                      lastDone = done;
                                                      lastTotal = total;
                                                  });
            ASSERT_TRUE(counts.has_value());
            EXPECT_EQ(*counts, expected) << "circular " << circular << " block " << block;
            EXPECT_EQ(lastDone, lastTotal);
            EXPECT_EQ(calls, lastTotal);
        }
    }
    const std::atomic<bool> stopped{true};
    EXPECT_FALSE(CountCutsInBlocks(sequence, enzymes, false, 1000, stopped).has_value());
}

// The classic table's and the user's enzymes give their ends the sign the
// data uses: negative for a 5' overhang, positive for 3'.
TEST(EnzymeSets, OverhangSignAsInTheData) {
    const auto classic = ClassicEnzymes();
    for (const auto& [name, data] : std::vector<std::pair<const char*, const char*>>{
             {"EcoR I", "EcoRI"}, {"Pst I", "PstI"}, {"Sma I", "SmaI"}}) {
        const CutEnzyme* c = FindByName(classic, name);
        const CutEnzyme* d = FindByName(RebaseEnzymes(), data);
        ASSERT_TRUE(c && d) << name;
        EXPECT_EQ(c->overhang, d->overhang) << name;
        EXPECT_EQ(MakeCustomEnzyme("X", d->site, CutsText(*d)).enzyme.overhang, d->overhang) << name;
    }
}

}  // namespace
}  // namespace basepad
