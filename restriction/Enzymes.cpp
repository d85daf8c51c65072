/*
 * Keeps the classic table of 59 enzymes, turns it into rows, finds where each row's site stands in
 * a sequence, writes counts and positions into the rows, and sorts them. A search runs
 * UpperCaseSequence, then SearchAllRows, which hands every site to FindAllSites at once and fills
 * each row through FillRow; SortByName and SortByCuts may follow. Positions are 1-based, and
 * overlapping sites each count. FindAllSites finds short ACGT-only sites in one scan over the
 * sequence using 2-bit base codes, and leaves every other site to a plain substring search.
 */
#include "restriction/Enzymes.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "common/Convert.h"

namespace basepad {

namespace {

// 2-bit codes of the four bases; 4 for every other byte, lower case included,
// because sites match exactly.
constexpr std::array<std::uint8_t, 256> kBaseCode = [] {
    std::array<std::uint8_t, 256> table{};
    // Every byte starts at 4, so only upper-case A, C, G and T get a code; an 'a' or an 'N' keeps
    // a site from being coded and breaks a run in the scan.
    table.fill(4);
    table['A'] = 0;
    table['C'] = 1;
    table['G'] = 2;
    table['T'] = 3;
    return table;
}();

// Eight bases of two bits fill 16 bits, so the rolling code of the scan fits the 0xFFFF mask and a
// length table has at most 4^8 = 65,536 entries.
constexpr std::size_t kMaxCodedLength = 8;

// Sort weight of a byte for the name comparison: blanks and punctuation, then
// digits, then letters without regard to case, then everything else.
std::pair<int, int> NameWeight(unsigned char c) {
    // A lower-case letter weighs the same as its upper-case letter, so case matters only in
    // NameLess's second pass; bytes from 0x80 up sort after every letter.
    if (c >= 'a' && c <= 'z') return {2, c - 'a' + 'A'};
    if (c >= 'A' && c <= 'Z') return {2, c};
    if (c >= '0' && c <= '9') return {1, c};
    if (c < 0x80) return {0, c};
    return {3, c};
}

// A locale-like case-sensitive order: letters compare alphabetically first,
// and only names equal but for case put lower case first.
bool NameLess(std::string_view a, std::string_view b) {
    // First pass: over the common length, the first byte whose weights differ decides, so "Bal I"
    // precedes "BamH I" because 'l' weighs less than 'm'.
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto wa = NameWeight(static_cast<unsigned char>(a[i]));
        const auto wb = NameWeight(static_cast<unsigned char>(b[i]));
        if (wa != wb) return wa < wb;
    }
    // When one name runs on past the other with equal weights, the shorter comes first: "Hpa I"
    // before "Hpa II".
    if (a.size() != b.size()) return a.size() < b.size();
    // Only names equal in length and weight reach this pass; the first column where just one of
    // them has a lower-case letter puts that name first, so "ecoR I" precedes "EcoR I".
    for (std::size_t i = 0; i < n; ++i) {
        const bool la = a[i] >= 'a' && a[i] <= 'z';
        const bool lb = b[i] >= 'a' && b[i] <= 'z';
        if (la != lb) return la;
    }
    // Here the names are byte for byte equal, so this gives false and the order stays strict, as
    // std::stable_sort needs.
    return a < b;
}

}  // namespace

// The table is built once on the first call and returned by reference, so every caller sees the
// same rows in the same order.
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
    // Only name and site are copied; Cuts and Positions stay empty until SearchAllRows fills them.
    for (const Enzyme& e : EnzymeTable()) rows.push_back(EnzymeRow{std::string(e.name), std::string(e.site), {}, {}});
    return rows;
}

// Each search restarts one byte after the last match, so overlapping sites all count: "AA" in
// "AAA" gives 1 and 2, ascending and 1-based.
std::vector<std::int64_t> FindSites(std::string_view sequence, std::string_view site) {
    std::vector<std::int64_t> positions;
    // An empty site would match at every offset, so it gets no positions.
    if (site.empty()) return positions;
    for (std::size_t p = sequence.find(site); p != std::string_view::npos; p = sequence.find(site, p + 1))
        positions.push_back(static_cast<std::int64_t>(p) + 1);
    return positions;
}

std::vector<std::vector<std::int64_t>> FindAllSites(std::string_view sequence,
                                                    const std::vector<std::string_view>& sites) {
    // One list per site, in the order of `sites`, whichever way each one was found.
    std::vector<std::vector<std::int64_t>> result(sites.size());

    // Per site length, a table from the 2-bit code of the last bases to a group
    // of sites (0 = none); identical sites share a group.
    struct LengthTable {
        std::size_t length = 0;
        std::uint32_t mask = 0;
        std::vector<std::uint16_t> group;
    };
    std::vector<LengthTable> tables;
    // Group 0 marks an empty table entry, so real groups start at index 1.
    std::vector<std::vector<std::size_t>> groups(1);
    for (std::size_t i = 0; i < sites.size(); ++i) {
        const std::string_view site = sites[i];
        std::uint32_t code = 0;
        // Only non-empty sites of at most eight bases, all of them A, C, G or T, go into the
        // tables; IUPAC letters, lower case or longer sites are searched one by one through
        // FindSites.
        bool coded = !site.empty() && site.size() <= kMaxCodedLength;
        for (char c : site) {
            const std::uint8_t v = kBaseCode[static_cast<unsigned char>(c)];
            coded = coded && v < 4;
            // The code reads the site left to right, two bits a base: "GATC" is 2, 0, 3, 1, that
            // is 128 + 0 + 12 + 1 = 141.
            code = (code << 2) | (v & 3U);
        }
        // A group number must fit the 16-bit table entries, so once 0xFFFF groups exist the
        // remaining sites fall back to FindSites.
        if (!coded || groups.size() >= 0xFFFF) {
            result[i] = FindSites(sequence, site);
            continue;
        }
        auto table = std::find_if(tables.begin(), tables.end(),
                                  [&](const LengthTable& t) { return t.length == site.size(); });
        if (table == tables.end()) {
            LengthTable t;
            t.length = site.size();
            // The mask keeps the last `length` bases of the rolling code: 4 bases give (1 << 8) -
            // 1 = 255.
            t.mask = static_cast<std::uint32_t>((std::uint64_t{1} << (2 * site.size())) - 1);
            t.group.assign(std::size_t{1} << (2 * site.size()), 0);
            tables.push_back(std::move(t));
            table = tables.end() - 1;
        }
        // Identical sites reach the same entry and share its group, so one hit feeds each of their
        // lists.
        std::uint16_t& g = table->group[code];
        if (g == 0) {
            g = static_cast<std::uint16_t>(groups.size());
            groups.emplace_back();
        }
        groups[g].push_back(i);
    }
    // No site was coded, so FindSites has already filled every list.
    if (tables.empty()) return result;
    // The scan stops at the first table longer than the current run, which is correct only with
    // the shortest lengths first.
    std::sort(tables.begin(), tables.end(),
              [](const LengthTable& a, const LengthTable& b) { return a.length < b.length; });

    // One pass: the code of the last 8 bases and the length of the current run
    // of ACGT; any other byte starts the run again.
    std::uint32_t code = 0;
    std::size_t run = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(sequence.data());
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        const std::uint8_t v = kBaseCode[bytes[i]];
        if (v > 3) {
            run = 0;
            continue;
        }
        // The 0xFFFF mask keeps the last eight bases; each table then masks down to its own
        // length.
        code = ((code << 2) | v) & 0xFFFFU;
        ++run;
        for (const LengthTable& t : tables) {
            // With fewer clean bases than this length, this site and every longer one would take
            // in a byte outside ACGT.
            if (run < t.length) break;
            if (const std::uint16_t g = t.group[code & t.mask]) {
                // i is the 0-based index of the site's last base, so its first base is 1-based i +
                // 2 - length: a 4-base site ending at i = 9 starts at position 7.
                const auto position = static_cast<std::int64_t>(i + 2 - t.length);
                // The scan moves forward, so each site's list comes out ascending, as FindSites
                // gives it.
                for (std::size_t s : groups[g]) result[s].push_back(position);
            }
        }
    }
    return result;
}

void FillRow(EnzymeRow& row, const std::vector<std::int64_t>& positions) {
    // The count goes in as text; CutsValue reads it back for sorting and for the single-site view.
    row.Cuts = std::to_string(positions.size());
    row.Positions.clear();
    row.Positions.reserve(positions.size() * 8);
    char buffer[24];
    for (std::int64_t p : positions) {
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, p).ptr;
        row.Positions.append(buffer, end);
        // A comma follows every position, the last included: positions 3 and 17 become "3,17,";
        // with no position Positions stays empty.
        row.Positions += ',';
    }
}

std::string UpperCaseSequence(std::string_view text) {
    std::string out(text);
    // Only ASCII a to z change; every other byte stays as it is and can never match, since sites
    // match exactly.
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// The sequence must already be upper case, because FindAllSites codes only upper-case bases.
void SearchAllRows(std::vector<EnzymeRow>& rows, std::string_view upperSequence) {
    std::vector<std::string_view> sites;
    sites.reserve(rows.size());
    // The views point into the rows' Site strings, which FillRow does not touch.
    for (const EnzymeRow& row : rows) sites.push_back(row.Site);
    const auto positions = FindAllSites(upperSequence, sites);
    for (std::size_t i = 0; i < rows.size(); ++i) FillRow(rows[i], positions[i]);
}

// 0 whenever ParseInteger yields no value, so such a row sorts with the rows that cut nowhere.
std::int64_t CutsValue(const EnzymeRow& row) { return ParseInteger(row.Cuts).value_or(0); }

void SortByCuts(std::vector<EnzymeRow>& rows) {
    // Stable, so rows with the same count keep their earlier order: a name sort followed by this
    // one lists each count alphabetically.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const EnzymeRow& a, const EnzymeRow& b) { return CutsValue(a) < CutsValue(b); });
}

void SortByName(std::vector<EnzymeRow>& rows) {
    // Stable as well, so rows whose names compare equal keep their order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const EnzymeRow& a, const EnzymeRow& b) { return NameLess(a.Name, b.Name); });
}

}  // namespace basepad
