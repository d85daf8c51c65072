// The built-in restriction enzyme table and the exact site search.
//
// Why a second search beside CutSearch: the map window's enzyme list and the
// text map (TextMap) show where the table's plain A/C/G/T sites start, on the
// strand as written, and take them from here. CutSearch gives the same starts
// (the table with writtenStrandOnly and cutsKnown false) at about the same
// speed, and `basepad-cli sites` reads them from it; but the streamed text
// map walks a genome block by block through SiteSearch below, which CutSearch
// has no counterpart for yet, so the text map stays on this search.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace basepad {

// One enzyme as the map window's list shows it: four text cells. Cuts and
// Positions are empty until the search has run.
struct EnzymeRow {
    std::string Name;
    std::string Site;
    std::string Cuts;
    std::string Positions;  // "12,340," - every position followed by a comma
};

// An enzyme with its recognition site as written (5' to 3' on the top
// strand) and where it cuts, both counted in bases from the first base of the
// site along the top strand: topCut on the top strand, bottomCut on the
// bottom strand. EcoR I (G^AATTC) cuts 1 and 5; Fok I, which cuts outside its
// site GGATG(9/13), cuts 14 and 18; a cut before the site would be negative.
struct Enzyme {
    std::string_view name;
    std::string_view site;
    int topCut = 0;
    int bottomCut = 0;
};

// The 59 enzymes in table order (ascending by name).
[[nodiscard]] const std::vector<Enzyme>& EnzymeTable();

// The table as list rows with Name and Site only.
[[nodiscard]] std::vector<EnzymeRow> EnzymeTableRows();

// Ascending 1-based positions at which the site occurs exactly (both texts in
// upper case); overlapping occurrences each count. An empty site occurs nowhere.
[[nodiscard]] std::vector<std::int64_t> FindSites(std::string_view sequence, std::string_view site);

// FindSites for many sites in one pass over the sequence; result[i] belongs to
// sites[i]. Gives the same lists as calling FindSites for each site.
[[nodiscard]] std::vector<std::vector<std::int64_t>> FindAllSites(std::string_view sequence,
                                                                   const std::vector<std::string_view>& sites);

// FindAllSites on up to `threads` threads: the sequence is cut into blocks
// searched side by side and each site's lists are joined in block order, so
// the result is the same as the single-threaded call's.
[[nodiscard]] std::vector<std::vector<std::int64_t>> FindAllSites(std::string_view sequence,
                                                                   const std::vector<std::string_view>& sites,
                                                                   int threads);

// The same lists in 32 bits, half the memory for a genome's millions of
// sites; the sequence must be shorter than 4 Gb (std::length_error otherwise).
[[nodiscard]] std::vector<std::vector<std::uint32_t>> FindAllSitesCompact(std::string_view sequence,
                                                                          const std::vector<std::string_view>& sites,
                                                                          int threads = 1);

// Only the sizes of FindAllSites' lists.
[[nodiscard]] std::vector<std::int64_t> CountAllSites(std::string_view sequence,
                                                      const std::vector<std::string_view>& sites, int threads = 1);

// The one-pass search of FindAllSites prepared once, for a caller that walks
// a long sequence piece by piece (the streamed map).
class SiteSearch {
public:
    explicit SiteSearch(const std::vector<std::string_view>& sites);
    ~SiteSearch();
    SiteSearch(SiteSearch&&) noexcept;
    SiteSearch& operator=(SiteSearch&&) noexcept;

    // Appends to lists[i] the 1-based positions of sites[i] that start at
    // 0-based offsets begin..end-1 (their last bases may lie beyond end).
    // lists must hold one list per site.
    void Find(std::string_view sequence, std::size_t begin, std::size_t end,
              std::vector<std::vector<std::int64_t>>& lists) const;

    struct Tables;

private:
    std::unique_ptr<Tables> tables_;
};

// Cuts = the number of positions, Positions = each position followed by ",".
void FillRow(EnzymeRow& row, const std::vector<std::int64_t>& positions);

// Upper-cases the text (a-z only) as the map window stores it.
[[nodiscard]] std::string UpperCaseSequence(std::string_view text);

// Fills every row's Cuts and Positions for the (upper-case) sequence.
void SearchAllRows(std::vector<EnzymeRow>& rows, std::string_view upperSequence);

// The row's Cuts read as an integer; a cell that holds none (before the
// search) counts as 0.
[[nodiscard]] std::int64_t CutsValue(const EnzymeRow& row);

// Stable sort by Cuts read as an integer, ascending.
void SortByCuts(std::vector<EnzymeRow>& rows);

// Ascending by Name with a case-sensitive comparison that keeps the table
// order for the built-in names.
void SortByName(std::vector<EnzymeRow>& rows);

}  // namespace basepad
