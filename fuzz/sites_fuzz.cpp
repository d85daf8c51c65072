// Site search and the map on any text: the one-pass search equals the site by
// site search, every position really holds its site, and every map view and
// translation line can be drawn and rendered. The table's search is built
// once; an input's own extra site (which costs a build of the tables) comes
// one input in four. Texts stay under 2 KB: the search's blocks are small,
// and the site-by-site check grows with the text.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "restriction/ClassicEnzymes.h"
#include "restriction/TextMap.h"

using namespace basepad;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const bool withExtra = input.ConsumeIntegralInRange(0, 3) == 0;
    const std::string extraSite = input.ConsumeRandomLengthString(10);
    const std::int64_t from = input.ConsumeIntegral<std::int64_t>();
    const std::int64_t to = input.ConsumeIntegral<std::int64_t>();
    const int view = input.ConsumeIntegralInRange(0, 3);
    const std::string upper = UpperCaseSequence(input.ConsumeRandomLengthString(2048));

    static const std::vector<std::string_view> tableSites = [] {
        std::vector<std::string_view> s;
        for (const Enzyme& e : EnzymeTable()) s.push_back(e.site);
        return s;
    }();
    static const SiteSearch tableSearch(tableSites);
    std::vector<std::string_view> sites = tableSites;
    std::vector<std::vector<std::int64_t>> all;
    if (withExtra) {
        sites.push_back(extraSite);
        all = FindAllSites(upper, sites);
    } else {
        all.resize(sites.size());
        tableSearch.Find(upper, 0, upper.size(), all);
    }
    FUZZ_CHECK(all.size() == sites.size());
    for (std::size_t i = 0; i < sites.size(); ++i) {
        FUZZ_CHECK(all[i] == FindSites(upper, sites[i]));
        for (std::int64_t p : all[i])
            FUZZ_CHECK(p >= 1 && upper.compare(static_cast<std::size_t>(p - 1), sites[i].size(), sites[i]) == 0);
    }

    // The map draws a line per 60 bases plus its name lines; keep it small.
    if (upper.size() > 1200) return 0;
    std::vector<EnzymeRow> rows = EnzymeTableRows();
    SearchAllRows(rows, upper);
    std::vector<const EnzymeRow*> selected;
    for (std::size_t i = 0; i < rows.size(); i += 7) selected.push_back(&rows[i]);
    TextMap map(upper);
    map.DrawBareMap(2);
    if (view == 1) map.DrawAllSites(rows);
    if (view == 2) map.DrawSingleSites(rows);
    if (view == 3) (void)map.DrawSelectedSites(selected);
    map.WriteTranslation(from, to);
    const std::int64_t count = map.LineCount();
    FUZZ_CHECK(count >= 0);
    for (std::int64_t i = 0; i < count; ++i) (void)map.Line(i);
    return 0;
}
