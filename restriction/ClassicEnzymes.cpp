/*
 * Finds exact occurrences of recognition sites and fills the enzyme list rows from them.
 * BuildTables turns each site of one to eight A/C/G/T into a per-length lookup keyed by 2-bit base
 * codes, plus a 65536-bit filter of possible site ends; Tables::Scan matches the sequence against
 * these in one pass, and ScanPlain uses FindSites for every other site. SearchInBlocks and
 * CountAllSites split the sequence into blocks and join the results in block order, while
 * SiteSearch keeps one prepared Tables for repeated calls. FillRow, the sorts and the name order
 * shape the rows for display.
 */
#include "restriction/ClassicEnzymes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <stdexcept>
#include <thread>

#include "common/RunBlocks.h"
#include "common/Convert.h"

namespace basepad {

namespace {

// 2-bit codes of the four bases; 4 for every other byte, lower case included,
// because sites match exactly.
constexpr std::array<std::uint8_t, 256> kBaseCode = [] {
    std::array<std::uint8_t, 256> table{};
    table.fill(4);
    table['A'] = 0;
    table['C'] = 1;
    table['G'] = 2;
    table['T'] = 3;
    return table;
}();

// Eight bases at 2 bits fill the 16-bit rolling code and the 65536 bits of anyEnd; longer sites go
// to FindSites.
constexpr std::size_t kMaxCodedLength = 8;

// Sort weight of a byte for the name comparison: blanks and punctuation, then
// digits, then letters without regard to case, then everything else.
std::pair<int, int> NameWeight(unsigned char c) {
    // Lower case maps onto the upper-case key in class 2, so 'a' and 'A' weigh the same and case
    // only decides in NameLess's second pass.
    if (c >= 'a' && c <= 'z') return {2, c - 'a' + 'A'};
    if (c >= 'A' && c <= 'Z') return {2, c};
    if (c >= '0' && c <= '9') return {1, c};
    // Any other ASCII byte, blank included, sorts first: "Acc III" precedes "Acc65 I" because the
    // blank at index 3 is class 0 and '6' is class 1.
    if (c < 0x80) return {0, c};
    return {3, c};
}

// A locale-like case-sensitive order: letters compare alphabetically first,
// and only names equal but for case put lower case first.
bool NameLess(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto wa = NameWeight(static_cast<unsigned char>(a[i]));
        const auto wb = NameWeight(static_cast<unsigned char>(b[i]));
        if (wa != wb) return wa < wb;
    }
    // Equal weights over the shorter length put the shorter name first, so "Hpa I" precedes "Hpa
    // II".
    if (a.size() != b.size()) return a.size() < b.size();
    // Same length and letters but for case: the first position where only one name is lower case
    // puts that name first, "abc" before "ABC".
    for (std::size_t i = 0; i < n; ++i) {
        const bool la = a[i] >= 'a' && a[i] <= 'z';
        const bool lb = b[i] >= 'a' && b[i] <= 'z';
        if (la != lb) return la;
    }
    return a < b;
}

}  // namespace

// The table is built on the first call, and its views point at string literals, so the returned
// reference and every name and site stay valid for the program's life.
const std::vector<Enzyme>& EnzymeTable() {
    // Bbu I is an isoschizomer of Sph I: both recognise GCATGC. The cut
    // offsets are the published cleavage positions of each enzyme.
    static const std::vector<Enzyme> table = {
        {"Aat II", "GACGTC", 5, 1},
        {"Acc III", "TCCGGA", 1, 5},
        {"Acc65 I", "GGTACC", 1, 5},
        {"Alu I", "AGCT", 2, 2},
        {"Alw I", "GGATC", 9, 10},
        {"Alw44 I", "GTGCAC", 1, 5},
        {"Apa I", "GGGCCC", 5, 1},
        {"Bal I", "TGGCCA", 3, 3},
        {"BamH I", "GGATCC", 1, 5},
        {"Bbu I", "GCATGC", 5, 1},
        {"Bcl I", "TGATCA", 1, 5},
        {"Bgl II", "AGATCT", 1, 5},
        {"BsaM I", "GAATGC", 7, 5},
        {"BssH II", "GCGCGC", 1, 5},
        {"BstZ I", "CGGCCG", 1, 5},
        {"Cfo I", "GCGC", 3, 1},
        {"Cla I", "ATCGAT", 2, 4},
        {"Csp45 I", "TTCGAA", 2, 4},
        {"Dra I", "TTTAAA", 3, 3},
        {"Eco47 III", "AGCGCT", 3, 3},
        {"Eco52 I", "CGGCCG", 1, 5},
        {"Eco72 I", "CACGTG", 3, 3},
        {"EcoR I", "GAATTC", 1, 5},
        {"EcoR V", "GATATC", 3, 3},
        {"Fok I", "GGATG", 14, 18},
        {"Hae III", "GGCC", 2, 2},
        {"Hha I", "GCGC", 3, 1},
        {"Hind III", "AAGCTT", 1, 5},
        {"Hpa I", "GTTAAC", 3, 3},
        {"Hpa II", "CCGG", 1, 3},
        {"Kpn I", "GGTACC", 5, 1},
        {"Mbo I", "GATC", 0, 4},
        {"Mlu I", "ACGCGT", 1, 5},
        {"Nar I", "GGCGCC", 2, 4},
        {"Nco I", "CCATGG", 1, 5},
        {"Nde I", "CATATG", 2, 4},
        {"Nhe I", "GCTAGC", 1, 5},
        {"Not I", "GCGGCCGC", 2, 6},
        {"Nsi I", "ATGCAT", 5, 1},
        {"Pst I", "CTGCAG", 5, 1},
        {"Pvu I", "CGATCG", 4, 2},
        {"Pvu II", "CAGCTG", 3, 3},
        {"Rsa I", "GTAC", 2, 2},
        {"Sac I", "GAGCTC", 5, 1},
        {"Sac II", "CCGCGG", 4, 2},
        {"Sal I", "GTCGAC", 1, 5},
        {"Sau 3A", "GATC", 0, 4},
        {"Sca I", "AGTACT", 3, 3},
        {"Sma I", "CCCGGG", 3, 3},
        {"SnaB I", "TACGTA", 3, 3},
        {"Spe I", "ACTAGT", 1, 5},
        {"Sph I", "GCATGC", 5, 1},
        {"Spo I", "TCGCGA", 3, 3},
        {"Ssp I", "AATATT", 3, 3},
        {"Stu I", "AGGCCT", 3, 3},
        {"Taq I", "TCGA", 1, 3},
        {"Vsp I", "ATTAAT", 2, 4},
        {"Xba I", "TCTAGA", 1, 5},
        {"Xho I", "CTCGAG", 1, 5},
    };
    return table;
}

std::vector<EnzymeRow> EnzymeTableRows() {
    std::vector<EnzymeRow> rows;
    rows.reserve(EnzymeTable().size());
    for (const Enzyme& e : EnzymeTable()) rows.push_back(EnzymeRow{std::string(e.name), std::string(e.site), {}, {}});
    return rows;
}

std::vector<std::int64_t> FindSites(std::string_view sequence, std::string_view site) {
    std::vector<std::int64_t> positions;
    if (site.empty()) return positions;
    // Restarting at p + 1 rather than past the match counts overlapping hits: "AA" in "AAAA" gives
    // 1, 2 and 3.
    for (std::size_t p = sequence.find(site); p != std::string_view::npos; p = sequence.find(site, p + 1))
        positions.push_back(static_cast<std::int64_t>(p) + 1);
    return positions;
}

// Per site length, a table from the 2-bit code of the last bases to a group
// of sites (0 = none); identical sites share a group. Sites that are not
// 1 to 8 of A, C, G, T are searched on their own with FindSites.
struct SiteSearch::Tables {
    // One table per site length: group has 4^length entries indexed by the site's code under a
    // 2*length-bit mask; GATC codes 2,0,3,1 to 0x8D under mask 0xFF.
    struct LengthTable {
        std::size_t length = 0;
        std::uint32_t mask = 0;
        std::vector<std::uint16_t> group;
    };
    std::size_t siteCount = 0;
    std::vector<LengthTable> lengths;             // ascending by length
    std::vector<std::vector<std::size_t>> groups;  // group 0 is unused
    std::vector<std::size_t> plain;               // sites searched with FindSites
    std::vector<std::string> plainText;           // their texts
    std::size_t longest = 0;
    // Bit c: some site ends with the bases of code c (the last 8 bases).
    std::array<std::uint64_t, 1024> anyEnd{};

    // Calls hit(site, position) for every coded site starting at 0-based
    // begin..end-1, by ascending position for each site.
    template <class Hit>
    void Scan(std::string_view sequence, std::size_t begin, std::size_t end, Hit&& hit) const {
        if (lengths.empty() || begin >= end) return;
        // Sites starting before end may finish up to longest - 1 bytes past it, so the scan runs
        // on to there without passing the sequence's end.
        const std::size_t stop = std::min(sequence.size(), end + longest - 1);
        const auto* bytes = reinterpret_cast<const unsigned char*>(sequence.data());
        // Piece by piece: first the ends where some site may end are noted
        // without a branch (a few in a hundred), then only those are looked
        // at. The code holds the last 8 bases, 2 bits each; a byte other than
        // ACGT leaves bits that no check below trusts.
        constexpr std::size_t kPiece = 4096;
        std::uint32_t ends[kPiece];
        std::uint16_t codes[kPiece];
        // The code starts empty at begin; bases before begin are never needed because the run
        // below stops at begin.
        std::uint32_t code = 0;
        for (std::size_t from = begin; from < stop; from += kPiece) {
            const std::size_t to = std::min(stop, from + kPiece);
            std::size_t count = 0;
            for (std::size_t i = from; i < to; ++i) {
                // A non-base byte enters as 0 (4 & 3), like an A; the run check below rejects any
                // site that would span it.
                code = ((code << 2) | (kBaseCode[bytes[i]] & 3U)) & 0xFFFFU;
                // Every position is written to slot count, but count grows only when anyEnd marks
                // the code, so the next position overwrites a non-candidate.
                ends[count] = static_cast<std::uint32_t>(i - from);
                codes[count] = static_cast<std::uint16_t>(code);
                count += (anyEnd[code >> 6] >> (code & 63)) & 1U;
            }
            for (std::size_t e = 0; e < count; ++e) {
                const std::size_t i = from + ends[e];
                // ACGT bytes ending at i, counted back as far as the longest
                // site and no further than begin.
                std::size_t run = 0;
                while (run < longest && run <= i - begin && kBaseCode[bytes[i - run]] < 4) ++run;
                for (const LengthTable& t : lengths) {
                    // lengths is ascending, so a run shorter than this table is shorter than every
                    // later one.
                    if (run < t.length) break;
                    const std::uint16_t g = t.group[codes[e] & t.mask];
                    if (g == 0) continue;
                    const std::size_t at = i + 1 - t.length;
                    // Starts at or after end belong to the next block or call; their bases were
                    // read only for longer sites starting before end.
                    if (at >= end) continue;
                    // Identical sites share a group, so each of them, such as two enzymes with
                    // GCGC, gets the hit.
                    for (const std::size_t s : groups[g]) hit(s, static_cast<std::int64_t>(at) + 1);
                }
            }
        }
    }

    // FindSites of the plain sites for starts begin..end-1.
    template <class Hit>
    void ScanPlain(std::string_view sequence, std::size_t begin, std::size_t end, Hit&& hit) const {
        for (std::size_t k = 0; k < plain.size(); ++k) {
            const std::size_t s = plain[k];
            const std::string_view site = plainText[k];
            if (site.empty() || begin >= end) continue;
            // The piece reaches size - 1 bytes past end so a site starting at end - 1 fits, and
            // substr clamps it at the sequence's end; FindSites' 1-based positions plus begin are
            // 1-based in the whole sequence.
            const std::string_view piece = sequence.substr(begin, end - begin + site.size() - 1);
            for (const std::int64_t p : FindSites(piece, site)) hit(s, p + static_cast<std::int64_t>(begin));
        }
    }
};

namespace {

std::unique_ptr<SiteSearch::Tables> BuildTables(const std::vector<std::string_view>& sites) {
    auto tables = std::make_unique<SiteSearch::Tables>();
    tables->siteCount = sites.size();
    tables->groups.resize(1);
    for (std::size_t i = 0; i < sites.size(); ++i) {
        const std::string_view site = sites[i];
        std::uint32_t code = 0;
        bool coded = !site.empty() && site.size() <= kMaxCodedLength;
        for (char c : site) {
            const std::uint8_t v = kBaseCode[static_cast<unsigned char>(c)];
            coded = coded && v < 4;
            code = (code << 2) | (v & 3U);
        }
        // Group ids are 16 bits with 0 reserved, so once the groups reach 0xFFFF entries every
        // further site falls back to FindSites.
        if (!coded || tables->groups.size() >= 0xFFFF) {
            tables->plain.push_back(i);
            tables->plainText.emplace_back(site);
            continue;
        }
        auto& lengths = tables->lengths;
        auto table = std::find_if(lengths.begin(), lengths.end(),
                                  [&](const SiteSearch::Tables::LengthTable& t) { return t.length == site.size(); });
        if (table == lengths.end()) {
            SiteSearch::Tables::LengthTable t;
            t.length = site.size();
            // Mask and table size follow from 2 bits per base: length 6 gives mask 0xFFF and 4096
            // entries.
            t.mask = static_cast<std::uint32_t>((std::uint64_t{1} << (2 * site.size())) - 1);
            t.group.assign(std::size_t{1} << (2 * site.size()), 0);
            lengths.push_back(std::move(t));
            table = lengths.end() - 1;
        }
        // A site equal to an earlier one of the same length finds its group already set and joins
        // it.
        std::uint16_t& g = table->group[code];
        if (g == 0) {
            g = static_cast<std::uint16_t>(tables->groups.size());
            tables->groups.emplace_back();
        }
        tables->groups[g].push_back(i);
        // Plain sites do not raise longest, so Scan's look-back and overrun cover coded sites
        // only.
        tables->longest = std::max(tables->longest, site.size());
    }
    std::sort(tables->lengths.begin(), tables->lengths.end(),
              [](const auto& a, const auto& b) { return a.length < b.length; });
    // Each of the 65536 codes of the last eight bases gets its bit when its low 2*length bits hit
    // a group in any length table.
    for (std::uint32_t c = 0; c < 0x10000; ++c)
        for (const auto& t : tables->lengths)
            if (t.group[c & t.mask] != 0) tables->anyEnd[c >> 6] |= std::uint64_t{1} << (c & 63);
    return tables;
}

// The search cut into `threads` blocks, each filling its own lists, joined
// in block order.
template <class Position>
std::vector<std::vector<Position>> SearchInBlocks(std::string_view sequence, const std::vector<std::string_view>& sites,
                                                  int threads) {
    const auto tables = BuildTables(sites);
    const std::size_t n = sequence.size();
    // Below a few hundred kb a thread costs more than it saves.
    constexpr std::size_t kMinBlock = std::size_t{1} << 18;
    // One block per 256 KiB, at least one and at most threads: 1,000,000 bases with 8 threads
    // gives 1,000,000 / 262144 = 3 blocks; threads below 1 count as 1.
    const std::size_t blocks = std::clamp<std::size_t>(n / kMinBlock, 1, static_cast<std::size_t>(std::max(threads, 1)));
    std::vector<std::vector<std::vector<Position>>> lists(blocks, std::vector<std::vector<Position>>(sites.size()));
    const auto searchBlock = [&](std::size_t b) {
        // Block bounds meet exactly, so each start belongs to one block, while Scan still reads
        // past end for sites that finish in the next block.
        const std::size_t begin = n * b / blocks, end = n * (b + 1) / blocks;
        auto& mine = lists[b];
        const auto hit = [&mine](std::size_t s, std::int64_t p) { mine[s].push_back(static_cast<Position>(p)); };
        tables->Scan(sequence, begin, end, hit);
        tables->ScanPlain(sequence, begin, end, hit);
    };
    RunBlocks(blocks, searchBlock);
    // Blocks cover ascending ranges and a site is either coded or plain, so appending later blocks
    // keeps every list ascending.
    std::vector<std::vector<Position>> result = std::move(lists[0]);
    for (std::size_t b = 1; b < blocks; ++b)
        for (std::size_t s = 0; s < sites.size(); ++s) {
            auto& more = lists[b][s];
            if (more.empty()) continue;
            result[s].reserve(result[s].size() + more.size());
            result[s].insert(result[s].end(), more.begin(), more.end());
            // Frees each block's list once copied, lowering peak memory on long sequences.
            more = {};
        }
    for (auto& list : result) list.shrink_to_fit();
    return result;
}

}  // namespace

SiteSearch::SiteSearch(const std::vector<std::string_view>& sites) : tables_(BuildTables(sites)) {}
SiteSearch::~SiteSearch() = default;
SiteSearch::SiteSearch(SiteSearch&&) noexcept = default;
SiteSearch& SiteSearch::operator=(SiteSearch&&) noexcept = default;

void SiteSearch::Find(std::string_view sequence, std::size_t begin, std::size_t end,
                      std::vector<std::vector<std::int64_t>>& lists) const {
    // end is clamped to the sequence, but begin is not; a begin at or past end finds nothing.
    end = std::min(end, sequence.size());
    const auto hit = [&lists](std::size_t s, std::int64_t p) { lists[s].push_back(p); };
    tables_->Scan(sequence, begin, end, hit);
    tables_->ScanPlain(sequence, begin, end, hit);
}

std::vector<std::vector<std::int64_t>> FindAllSites(std::string_view sequence,
                                                    const std::vector<std::string_view>& sites) {
    return SearchInBlocks<std::int64_t>(sequence, sites, 1);
}

std::vector<std::vector<std::int64_t>> FindAllSites(std::string_view sequence,
                                                    const std::vector<std::string_view>& sites, int threads) {
    return SearchInBlocks<std::int64_t>(sequence, sites, threads);
}

std::vector<std::vector<std::uint32_t>> FindAllSitesCompact(std::string_view sequence,
                                                            const std::vector<std::string_view>& sites, int threads) {
    // Positions are 1-based, so the largest equals the size; keeping the size below the 32-bit
    // maximum makes every position fit.
    if (sequence.size() >= std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("sequence too long for 32-bit site positions");
    return SearchInBlocks<std::uint32_t>(sequence, sites, threads);
}

std::vector<std::int64_t> CountAllSites(std::string_view sequence, const std::vector<std::string_view>& sites,
                                        int threads) {
    const auto tables = BuildTables(sites);
    const std::size_t n = sequence.size();
    constexpr std::size_t kMinBlock = std::size_t{1} << 18;
    const std::size_t blocks = std::clamp<std::size_t>(n / kMinBlock, 1, static_cast<std::size_t>(std::max(threads, 1)));
    // One count vector per block, summed into block 0's afterwards, so blocks never write the same
    // counter.
    std::vector<std::vector<std::int64_t>> counts(blocks, std::vector<std::int64_t>(sites.size(), 0));
    const auto countBlock = [&](std::size_t b) {
        const std::size_t begin = n * b / blocks, end = n * (b + 1) / blocks;
        auto& mine = counts[b];
        const auto hit = [&mine](std::size_t s, std::int64_t) { ++mine[s]; };
        tables->Scan(sequence, begin, end, hit);
        tables->ScanPlain(sequence, begin, end, hit);
    };
    RunBlocks(blocks, countBlock);
    for (std::size_t b = 1; b < blocks; ++b)
        for (std::size_t s = 0; s < sites.size(); ++s) counts[0][s] += counts[b][s];
    return counts[0];
}

void FillRow(EnzymeRow& row, const std::vector<std::int64_t>& positions) {
    // Positions 12 and 340 give Cuts "2" and Positions "12,340,"; no positions give "0" and an
    // empty string.
    row.Cuts = std::to_string(positions.size());
    row.Positions.clear();
    row.Positions.reserve(positions.size() * 8);
    // 24 bytes hold any int64 in decimal, sign included (at most 20), so to_chars cannot run out
    // of room.
    char buffer[24];
    for (std::int64_t p : positions) {
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, p).ptr;
        row.Positions.append(buffer, end);
        row.Positions += ',';
    }
}

std::string UpperCaseSequence(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

void SearchAllRows(std::vector<EnzymeRow>& rows, std::string_view upperSequence) {
    std::vector<std::string_view> sites;
    sites.reserve(rows.size());
    // The views point into the rows' Site strings, which FillRow leaves untouched since it writes
    // only Cuts and Positions.
    for (const EnzymeRow& row : rows) sites.push_back(row.Site);
    const auto positions = FindAllSites(upperSequence, sites);
    for (std::size_t i = 0; i < rows.size(); ++i) FillRow(rows[i], positions[i]);
}

// A Cuts cell without a number, such as the empty one before a search, yields no value and is read
// here as 0.
std::int64_t CutsValue(const EnzymeRow& row) { return ParseInteger(row.Cuts).value_or(0); }

void SortByCuts(std::vector<EnzymeRow>& rows) {
    // Stable, so rows with equal counts keep their previous order, such as name order after
    // SortByName; Cuts is parsed again on each comparison.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const EnzymeRow& a, const EnzymeRow& b) { return CutsValue(a) < CutsValue(b); });
}

void SortByName(std::vector<EnzymeRow>& rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const EnzymeRow& a, const EnzymeRow& b) { return NameLess(a.Name, b.Name); });
}

}  // namespace basepad
