// The full enzyme data (REBASE, built into the programs), the enzyme sets made
// from it, the user's own enzymes and sets, and their plain-text forms.
//
// The 59-enzyme table of Enzymes.h is not replaced: it stays the default of
// every command and keeps its own rules. ClassicEnzymes() offers it in the
// form used here so that a set of any kind can be searched and digested.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace basepad {

// One enzyme of the data, the classic table or the user's. Cut offsets are
// counted as in Enzyme: bases from the first base of the site along the top
// strand, topCut on the top strand, bottomCut on the bottom strand, negative
// before the site (EcoRI G^AATTC: 1 and 5; FokI GGATG(9/13): 14 and 18;
// BaeI (10/15)ACNNNNGTAYC(12/7): -10/-15 and 23/18).
struct CutEnzyme {
    std::string name;
    std::string site;  // upper-case IUPAC letters A C G T R Y K M S W B D H V N
    int topCut = 0;
    int bottomCut = 0;
    bool twoCuts = false;  // also cuts at topCut2/bottomCut2 (both sides of the site)
    int topCut2 = 0;
    int bottomCut2 = 0;
    // False for enzymes whose cuts REBASE does not know: the search then
    // reports where their sites start, and a digest leaves them out.
    bool cutsKnown = true;
    int overhang = 0;              // REBASE's ovhg: negative 5', positive 3', 0 blunt
    std::string overhangSequence;  // "AATT"; empty when unknown
    std::string suppliers;         // supplier codes ("BN"); empty: not sold
    bool custom = false;           // added by the user
    // The classic table's rule for its site lists: a site that is not its own
    // reverse complement (Alw I, BsaM I, Fok I) is looked for only as written.
    // A digest cuts wherever the site stands, on either strand (OnBothStrands).
    bool writtenStrandOnly = false;

    [[nodiscard]] bool commercial() const { return !suppliers.empty(); }
    friend bool operator==(const CutEnzyme&, const CutEnzyme&) = default;
};

struct Supplier {
    char code = 0;
    std::string name;
};

// All 1,065 enzymes of the data, ascending by name without regard to case.
[[nodiscard]] const std::vector<CutEnzyme>& RebaseEnzymes();
// The suppliers named in the data, ascending by code.
[[nodiscard]] const std::vector<Supplier>& Suppliers();

// The named sets. Classic: the 59 of EnzymeTable() in table order, with the
// table's written-strand rule. The others: in RebaseEnzymes() order.
[[nodiscard]] std::vector<CutEnzyme> ClassicEnzymes();
[[nodiscard]] std::vector<CutEnzyme> CommercialEnzymes();
[[nodiscard]] std::vector<CutEnzyme> AllEnzymes();
[[nodiscard]] std::vector<CutEnzyme> SupplierEnzymes(char code);

// The enzymes as a digest uses them: every site on either strand, whatever
// rule their site lists follow.
[[nodiscard]] std::vector<CutEnzyme> OnBothStrands(std::span<const CutEnzyme> enzymes);

// "classic", "commercial" or "all" (case ignored); false for other names.
[[nodiscard]] bool NamedSet(std::string_view name, std::vector<CutEnzyme>& out);

// The name key of the lookups: blanks dropped, letters upper-cased, so
// "EcoRI", "EcoR I" and "ecori" are one name.
[[nodiscard]] std::string FoldedName(std::string_view name);

// The first enzyme in `enzymes` whose name matches under FoldedName;
// nullptr when there is none.
[[nodiscard]] const CutEnzyme* FindByName(std::span<const CutEnzyme> enzymes, std::string_view name);

// The enzyme a user's name means: the user's own enzymes first, then the
// data, then the classic table (for its names the data spells otherwise,
// "Sau 3A", "Bbu I"). nullptr when none has that name.
[[nodiscard]] const CutEnzyme* ResolveEnzyme(std::string_view name, std::span<const CutEnzyme> custom);

// Indexes of the enzymes whose cut count equals `count` (1: "cut once in
// this sequence", 0: "cut nowhere"); counts[i] belongs to enzymes[i].
[[nodiscard]] std::vector<std::size_t> EnzymesWithCutCount(std::span<const std::size_t> counts, std::size_t count);

// Enzymes with one recognition site (a site and its reverse complement are
// the same site); with `sameCuts` also the same cuts. Each group lists
// indexes into `enzymes` ascending; groups are ordered by their first index
// and every enzyme is in exactly one group.
[[nodiscard]] std::vector<std::vector<std::size_t>> GroupIsoschizomers(std::span<const CutEnzyme> enzymes,
                                                                       bool sameCuts);

// A user's enzyme from the chooser's three texts. The name: 1 to 40
// printable characters, no tab. The site: IUPAC letters (either case; blanks
// ignored), at least one of them not N, at most 64. The cuts: "top/bottom",
// or two pairs "top/bottom top2/bottom2" (blank or comma between) for an
// enzyme cutting on both sides; each cut may lie at most 64 bases outside
// the site. `error` is empty when `enzyme` holds the result.
struct CustomEnzymeResult {
    CutEnzyme enzyme;
    std::string error;
};
[[nodiscard]] CustomEnzymeResult MakeCustomEnzyme(std::string_view name, std::string_view site,
                                                  std::string_view cuts);

// The cut offsets written back as MakeCustomEnzyme reads them ("1/5").
[[nodiscard]] std::string CutsText(const CutEnzyme& enzyme);

// A set file: one enzyme name per line (blank lines and lines starting with
// '#' skipped, CR LF accepted), resolved with ResolveEnzyme. A name met
// twice is taken once. Every name not found is reported as
// "line N: unknown enzyme 'X'"; the names found are kept.
struct NameListResult {
    std::vector<CutEnzyme> enzymes;
    std::vector<std::string> problems;
};
[[nodiscard]] NameListResult ParseNameList(std::string_view text, std::span<const CutEnzyme> custom);
// A set file is a list of names; anything larger than this is not one.
inline constexpr std::size_t kLargestNameList = std::size_t{16} << 20;

// The user's sets and enzymes, kept between sessions as one text.
struct UserSet {
    std::string name;
    std::vector<std::string> enzymes;  // names as ResolveEnzyme takes them
    friend bool operator==(const UserSet&, const UserSet&) = default;
};
struct EnzymeSettings {
    std::vector<CutEnzyme> custom;
    std::vector<UserSet> sets;
    // Lines that could not be read, kept as they stood and written back by
    // SaveEnzymeSettings, so that a damaged text loses nothing.
    std::vector<std::string> unread;
    friend bool operator==(const EnzymeSettings&, const EnzymeSettings&) = default;
};

// A user set's enzymes, resolved as a set file's names are; names no
// longer found are reported ("line N" counts the set's names from 1).
[[nodiscard]] NameListResult ResolveUserSet(const UserSet& set, std::span<const CutEnzyme> custom);

// One line per enzyme ("enzyme<TAB>name<TAB>site<TAB>cuts") and per set
// ("set<TAB>name<TAB>name1<TAB>name2..."), after a version line.
[[nodiscard]] std::string SaveEnzymeSettings(const EnzymeSettings& settings);

// Reads SaveEnzymeSettings' text. Never throws: a line that is not an
// enzyme or a set (or a custom enzyme MakeCustomEnzyme rejects) goes to
// `unread` with a problem "line N: ..." naming why.
struct SettingsLoadResult {
    EnzymeSettings settings;
    std::vector<std::string> problems;
};
[[nodiscard]] SettingsLoadResult LoadEnzymeSettings(std::string_view text);

}  // namespace basepad
