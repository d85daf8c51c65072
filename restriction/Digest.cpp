/*
 * Finds restriction sites on circular as well as linear sequences, turns table enzymes' sites into
 * top-strand cut positions, and cuts a sequence into fragments from those positions. The circular
 * search runs the linear FindAllSites and then one extra search per site length over a short
 * junction text made of the sequence's end and start. AllCutPositions puts every enzyme's site and
 * the complements of the non-palindromes into one site list, so the sequence is searched once, and
 * CutsFromSites maps each enzyme's forward and reverse hits to cuts. DigestAt merges those cut
 * lists by position and walks neighbouring cuts to build fragments, adding a piece round the
 * origin on a circle.
 */
#include "restriction/Digest.h"

#include <algorithm>
#include <map>

#include "analysis/Strand.h"

namespace basepad {

std::vector<std::vector<std::int64_t>> FindAllCircularSites(std::string_view sequence,
                                                            const std::vector<std::string_view>& sites) {
    auto result = FindAllSites(sequence, sites);
    const std::size_t length = sequence.size();
    // Sites of one length share a junction text.
    std::map<std::size_t, std::vector<std::size_t>> byLength;
    // A one-base site cannot span the origin (its overlap is 0), and a site longer than the circle
    // is skipped, which also keeps `length - overlap` from going below zero in substr.
    for (std::size_t i = 0; i < sites.size(); ++i)
        if (sites[i].size() >= 2 && sites[i].size() <= length) byLength[sites[i].size()].push_back(i);
    std::string junction;
    for (const auto& [size, indexes] : byLength) {
        // Example: length 10, site size 4, overlap 3. The junction is 0-based bases 7..9 followed
        // by 0..2, six letters; its hits start at junction positions 1..3, and each of those
        // windows crosses the origin.
        const std::size_t overlap = size - 1;
        junction.assign(sequence.substr(length - overlap));
        junction.append(sequence.substr(0, overlap));
        std::vector<std::string_view> group;
        group.reserve(indexes.size());
        for (std::size_t i : indexes) group.push_back(sites[i]);
        // Every hit in the junction starts in its tail half and ends in its
        // head half, so it spans the origin and was not found before.
        const auto hits = FindAllSites(junction, group);
        // A 1-based junction hit h is base offset + h of the sequence: in the example above h = 2
        // gives 7 + 2 = 9, the 0-based base 8. These positions all lie beyond the last linear
        // start, so appending them keeps each list ascending.
        const auto offset = static_cast<std::int64_t>(length - overlap);
        for (std::size_t k = 0; k < indexes.size(); ++k)
            for (std::int64_t h : hits[k]) result[indexes[k]].push_back(offset + h);
    }
    return result;
}

std::vector<std::int64_t> FindCircularSites(std::string_view sequence, std::string_view site) {
    // A single site gives a single list, so front() is that site's result.
    return std::move(FindAllCircularSites(sequence, {site}).front());
}

std::vector<std::int64_t> FindSitesOn(std::string_view sequence, std::string_view site, bool circular) {
    return circular ? FindCircularSites(sequence, site) : FindSites(sequence, site);
}

std::vector<std::vector<std::int64_t>> FindAllSitesOn(std::string_view sequence,
                                                      const std::vector<std::string_view>& sites, bool circular) {
    return circular ? FindAllCircularSites(sequence, sites) : FindAllSites(sequence, sites);
}

// Circular rows are filled from the combined linear and junction search; a linear sequence goes to
// the other SearchAllRows overload.
void SearchAllRows(std::vector<EnzymeRow>& rows, std::string_view upperSequence, bool circular) {
    if (!circular) {
        SearchAllRows(rows, upperSequence);
        return;
    }
    std::vector<std::string_view> sites;
    sites.reserve(rows.size());
    for (const EnzymeRow& row : rows) sites.push_back(row.Site);
    const auto positions = FindAllCircularSites(upperSequence, sites);
    for (std::size_t i = 0; i < rows.size(); ++i) FillRow(rows[i], positions[i]);
}

namespace {

// Drops spaces and uppercases ASCII a..z only; other characters, other blanks included, are kept
// as they are.
std::string Folded(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (c == ' ') continue;
        out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return out;
}

}  // namespace

// The first table entry whose folded name matches wins; every name is folded again on each call.
const Enzyme* FindEnzyme(std::string_view name) {
    const std::string wanted = Folded(name);
    for (const Enzyme& e : EnzymeTable())
        if (Folded(e.name) == wanted) return &e;
    return nullptr;
}

namespace {

// Top-strand cuts from the sites found on the top strand (`forward`) and of
// the reverse complement (`reverse`, empty for a palindrome).
std::vector<std::int64_t> CutsFromSites(const Enzyme& enzyme, const std::vector<std::int64_t>& forward,
                                        const std::vector<std::int64_t>& reverse, std::int64_t length,
                                        bool circular) {
    const auto size = static_cast<std::int64_t>(enzyme.site.size());
    std::vector<std::int64_t> cuts;
    cuts.reserve(forward.size() + reverse.size());
    // Site positions are 1-based, so p - 1 is the number of bases before the site. Example: a site
    // at p = 5 with topCut 1 cuts after 5 bases.
    for (std::int64_t p : forward) cuts.push_back(p - 1 + enzyme.topCut);
    // On the other strand the enzyme's bottom-strand cut is our top strand's.
    for (std::int64_t p : reverse) cuts.push_back(p - 1 + size - enzyme.bottomCut);
    if (circular) {
        // Adding length before the second modulo brings a cut before the origin back into range: c
        // = -2 on a circle of 100 becomes 98, and c = 100 becomes 0.
        for (std::int64_t& c : cuts) c = ((c % length) + length) % length;
    } else {
        // A cut at 0 or at length is an end of the line, not a cut, so only 1..length-1 stay.
        std::erase_if(cuts, [length](std::int64_t c) { return c <= 0 || c >= length; });
    }
    std::sort(cuts.begin(), cuts.end());
    // Forward and reverse hits, or cuts folded by the modulo, can land on the same place; each
    // position is kept once.
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
}

}  // namespace

std::vector<std::int64_t> CutPositions(std::string_view upperSequence, const Enzyme& enzyme, bool circular) {
    const auto length = static_cast<std::int64_t>(upperSequence.size());
    // An empty site or an empty sequence gives no cuts.
    if (enzyme.site.empty() || length == 0) return {};
    const std::string complement = ReverseComplement(enzyme.site);
    // A palindrome's complement is searched only once, and its cuts come from the forward hits
    // alone.
    const bool palindrome = complement == enzyme.site;
    std::vector<std::string_view> sites{enzyme.site};
    if (!palindrome) sites.push_back(complement);
    const auto found = FindAllSitesOn(upperSequence, sites, circular);
    // found[1] exists only when the complement was added; a palindrome passes an empty reverse
    // list.
    return CutsFromSites(enzyme, found[0], palindrome ? std::vector<std::int64_t>{} : found[1], length, circular);
}

std::vector<std::vector<std::int64_t>> AllCutPositions(std::string_view upperSequence,
                                                       std::span<const Enzyme> enzymes, bool circular) {
    const auto length = static_cast<std::int64_t>(upperSequence.size());
    std::vector<std::vector<std::int64_t>> cuts(enzymes.size());
    if (length == 0) return cuts;
    // One pass for every site and the complements of the non-palindromes.
    std::vector<std::string> complements(enzymes.size());
    std::vector<std::string_view> sites;
    // 0 means "no complement": the forward sites fill indexes 0..n-1 first, so a complement never
    // sits at index 0.
    std::vector<std::size_t> reverseIndex(enzymes.size(), 0);
    for (const Enzyme& e : enzymes) sites.push_back(e.site);
    for (std::size_t i = 0; i < enzymes.size(); ++i) {
        // complements was sized before any view was taken, and each entry is written before its
        // view is pushed, so the views stay valid through the search.
        complements[i] = ReverseComplement(enzymes[i].site);
        if (complements[i] != enzymes[i].site) {
            reverseIndex[i] = sites.size();
            sites.push_back(complements[i]);
        }
    }
    const auto found = FindAllSitesOn(upperSequence, sites, circular);
    // A shared empty list that an enzyme without a complement can bind to by reference.
    static const std::vector<std::int64_t> none;
    for (std::size_t i = 0; i < enzymes.size(); ++i) {
        // An empty site leaves that enzyme's list empty.
        if (enzymes[i].site.empty()) continue;
        cuts[i] = CutsFromSites(enzymes[i], found[i], reverseIndex[i] ? found[reverseIndex[i]] : none, length,
                                circular);
    }
    return cuts;
}

std::vector<std::size_t> CutCounts(std::string_view upperSequence, std::span<const Enzyme> enzymes, bool circular) {
    std::vector<std::size_t> counts;
    for (const auto& cuts : AllCutPositions(upperSequence, enzymes, circular)) counts.push_back(cuts.size());
    return counts;
}

std::vector<Fragment> Digest(std::string_view upperSequence, std::span<const Enzyme> enzymes, bool circular) {
    return DigestAt(static_cast<std::int64_t>(upperSequence.size()), enzymes,
                    AllCutPositions(upperSequence, enzymes, circular), circular);
}

std::vector<Fragment> DigestAt(std::int64_t length, std::span<const Enzyme> enzymes,
                               const std::vector<std::vector<std::int64_t>>& cutsOf, bool circular) {
    std::vector<Fragment> fragments;
    if (length <= 0) return fragments;

    // Every cut with the enzyme that made it, by position, then by the order
    // the enzymes were given.
    std::vector<std::pair<std::int64_t, std::size_t>> cuts;
    // Only enzymes that have a cut list take part when the two spans differ in size.
    for (std::size_t e = 0; e < enzymes.size() && e < cutsOf.size(); ++e)
        for (std::int64_t c : cutsOf[e]) cuts.emplace_back(c, e);
    // Pairs sort by position, then by enzyme index, so names at one place join in the order the
    // enzymes were given.
    std::sort(cuts.begin(), cuts.end());

    // Distinct positions with the names of the enzymes cutting there.
    std::vector<std::int64_t> positions;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        const std::string_view name = enzymes[cuts[i].second].name;
        // A second enzyme at the same position adds "/name" to that position's name; a repeat of
        // the same enzyme adds nothing.
        if (i > 0 && cuts[i].first == cuts[i - 1].first) {
            if (cuts[i].second != cuts[i - 1].second) names.back().append("/").append(name);
            continue;
        }
        positions.push_back(cuts[i].first);
        names.emplace_back(name);
    }

    // Nothing cut: one piece of the whole sequence, flagged as an uncut circle only when circular.
    if (positions.empty()) {
        fragments.push_back(Fragment{1, length, length, {}, {}, circular});
        return fragments;
    }
    const std::size_t n = positions.size();
    fragments.reserve(n + 1);
    // Example, length 100, cuts 30 and 70: linear gives 1-30 (30), 31-70 (40), 71-100 (30);
    // circular gives 31-70 (40), then 71-30 (100 - 70 + 30 = 60).
    if (!circular) fragments.push_back(Fragment{1, positions[0], positions[0], {}, names[0], false});
    for (std::size_t i = 0; i + 1 < n; ++i)
        fragments.push_back(Fragment{positions[i] + 1, positions[i + 1], positions[i + 1] - positions[i], names[i],
                                     names[i + 1], false});
    if (!circular) {
        fragments.push_back(Fragment{positions[n - 1] + 1, length, length - positions[n - 1], names[n - 1], {}, false});
    } else {
        // The piece from the last cut round the origin to the first; with a
        // cut at the origin it simply ends at the last base.
        const std::int64_t to = positions[0] == 0 ? length : positions[0];
        // One cut at 30 on a circle of 100 gives one piece 31-30 of length 100, not an uncut
        // circle. Cuts 0 and 40 give 1-40 and 41-100 (60).
        fragments.push_back(Fragment{positions[n - 1] + 1, to, length - positions[n - 1] + positions[0], names[n - 1],
                                     names[0], false});
    }
    return fragments;
}

}  // namespace basepad
