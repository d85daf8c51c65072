/*
 * Reads the built-in tab-separated enzyme data once, on first use, into enzymes and suppliers, and
 * builds the named and per-supplier sets from it. Names are matched after folding case and blanks,
 * with custom enzymes looked up before the built-in data and the classic table. Isoschizomers are
 * grouped by a site and cuts form that does not depend on which strand the site was written on.
 * User-made enzymes are checked, and they are saved and loaded with user sets in a settings text
 * that keeps every line it cannot read so a save writes it back.
 */
#include "restriction/EnzymeSets.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <stdexcept>
#include <tuple>

#include "restriction/ClassicEnzymes.h"

namespace basepad {

// The committed data file, turned into a string by the build.
extern const std::string_view kRebaseEnzymeData;

namespace {

// Always returns at least one field, even for an empty line, so callers may read f[0]; adjacent
// tabs give empty fields, e.g. "a\t\tb" gives "a", "", "b", and a trailing tab gives a trailing
// empty field.
std::vector<std::string_view> SplitTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t from = 0;
    while (true) {
        const std::size_t tab = line.find('\t', from);
        fields.push_back(line.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from));
        if (tab == std::string_view::npos) break;
        from = tab + 1;
    }
    return fields;
}

// Lines without their CR; the last one may lack its LF.
template <class Each>
void ForEachLine(std::string_view text, Each&& each) {
    // Numbers lines from 1, and an empty text calls nothing; a final LF adds no empty line, so
    // "a\nb\n" yields only 1:"a" and 2:"b".
    std::size_t number = 0;
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        text = lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        each(++number, line);
    }
}

bool ParseInt(std::string_view text, int& value) {
    // from_chars takes no '+', so it is dropped here; trailing characters, an empty text and
    // out-of-range values all fail, e.g. "12x" and "+" are rejected.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

struct Data {
    std::vector<CutEnzyme> enzymes;
    std::vector<Supplier> suppliers;
};

// The built-in text is ours: a line it cannot read is a build fault.
Data ReadData() {
    Data data;
    ForEachLine(kRebaseEnzymeData, [&](std::size_t number, std::string_view line) {
        if (line.empty() || line.front() == '#') return;
        const auto f = SplitTabs(line);
        const auto fault = [&] {
            throw std::logic_error("enzyme data line " + std::to_string(number) + " unreadable");
        };
        // A supplier line is "supplier", a one-character code and a name; every other line must
        // have nine fields, where "-" marks an absent value.
        if (f[0] == "supplier") {
            if (f.size() != 3 || f[1].size() != 1) fault();
            data.suppliers.push_back(Supplier{f[1][0], std::string(f[2])});
            return;
        }
        if (f.size() != 9) fault();
        CutEnzyme e;
        e.name = f[0];
        e.site = f[1];
        // "-" in the first cut field means the cut positions are unknown, and the bottom cut is
        // then not read.
        e.cutsKnown = f[2] != "-";
        if (e.cutsKnown && (!ParseInt(f[2], e.topCut) || !ParseInt(f[3], e.bottomCut))) fault();
        e.twoCuts = f[4] != "-";
        if (e.twoCuts && (!ParseInt(f[4], e.topCut2) || !ParseInt(f[5], e.bottomCut2))) fault();
        if (f[6] != "-" && !ParseInt(f[6], e.overhang)) fault();
        if (f[7] != "-") e.overhangSequence = f[7];
        if (f[8] != "-") e.suppliers = f[8];
        data.enzymes.push_back(std::move(e));
    });
    return data;
}

const Data& TheData() {
    // A function-local static, so the text is parsed once, on the first call from any of the
    // accessors below; if parsing throws, the next call tries again.
    static const Data data = ReadData();
    return data;
}

constexpr std::string_view kIupac = "ACGTRYKMSWBDHVN";

// Complements IUPAC codes; S, W and N are their own complements, and any other character comes
// back unchanged.
char ComplementCode(char c) {
    switch (c) {
        case 'A': return 'T';
        case 'T': return 'A';
        case 'C': return 'G';
        case 'G': return 'C';
        case 'R': return 'Y';
        case 'Y': return 'R';
        case 'K': return 'M';
        case 'M': return 'K';
        case 'B': return 'V';
        case 'V': return 'B';
        case 'D': return 'H';
        case 'H': return 'D';
        default: return c;  // S, W, N
    }
}

// Reverses, then complements, e.g. "GGTCTC" becomes "CTCTGG" and then "GAGACC"; a palindrome such
// as "GAATTC" comes back as itself.
std::string ReverseComplementCodes(std::string_view site) {
    std::string out(site.rbegin(), site.rend());
    for (char& c : out) c = ComplementCode(c);
    return out;
}

// The site and cuts as read from whichever strand gives the smaller site
// text, so that an enzyme written on the other strand compares equal.
struct CanonicalForm {
    std::string site;
    std::vector<int> cuts;
    bool cutsKnown;
    // The defaulted comparison orders by site, then cuts, then cutsKnown, which is what lets the
    // form key the map in GroupIsoschizomers.
    auto operator<=>(const CanonicalForm&) const = default;
};

// Example: site GGTCTC (size 6) with cut 7/11; GAGACC is smaller, so the form becomes GAGACC with
// cut 6-11/6-7 = -5/-1.
CanonicalForm Canonical(const CutEnzyme& e) {
    const std::string complement = ReverseComplementCodes(e.site);
    const int size = static_cast<int>(e.site.size());
    CanonicalForm form{e.site, {}, e.cutsKnown};
    std::vector<std::pair<int, int>> pairs{{e.topCut, e.bottomCut}};
    if (e.twoCuts) pairs.emplace_back(e.topCut2, e.bottomCut2);
    if (complement < e.site) {
        form.site = complement;
        // The other strand's top cut is this strand's bottom cut, counted
        // from the other end.
        for (auto& [top, bottom] : pairs) std::tie(top, bottom) = std::pair{size - bottom, size - top};
    }
    if (e.cutsKnown) {
        // Sorting the pairs makes two-cut enzymes equal whichever pair was written first; with
        // unknown cuts, the cut list stays empty so stale positions never take part in the
        // comparison.
        std::sort(pairs.begin(), pairs.end());
        for (const auto& [top, bottom] : pairs) form.cuts.insert(form.cuts.end(), {top, bottom});
    }
    return form;
}

}  // namespace

const std::vector<CutEnzyme>& RebaseEnzymes() { return TheData().enzymes; }

const std::vector<Supplier>& Suppliers() { return TheData().suppliers; }

// The classic table carries no overhang, so it is derived as top minus bottom, e.g. 1/5 gives -4.
std::vector<CutEnzyme> ClassicEnzymes() {
    std::vector<CutEnzyme> out;
    for (const Enzyme& e : EnzymeTable()) {
        CutEnzyme c;
        c.name = e.name;
        c.site = e.site;
        c.topCut = e.topCut;
        c.bottomCut = e.bottomCut;
        c.overhang = e.topCut - e.bottomCut;
        c.writtenStrandOnly = true;
        out.push_back(std::move(c));
    }
    return out;
}

// Copies the enzymes and clears writtenStrandOnly on every copy, so each is also sought on the
// other strand.
std::vector<CutEnzyme> OnBothStrands(std::span<const CutEnzyme> enzymes) {
    std::vector<CutEnzyme> out(enzymes.begin(), enzymes.end());
    for (CutEnzyme& e : out) e.writtenStrandOnly = false;
    return out;
}

std::vector<CutEnzyme> CommercialEnzymes() {
    std::vector<CutEnzyme> out;
    for (const CutEnzyme& e : RebaseEnzymes())
        if (e.commercial()) out.push_back(e);
    return out;
}

std::vector<CutEnzyme> AllEnzymes() { return RebaseEnzymes(); }

// A supplier code is one character in the enzyme's suppliers text, so this keeps each enzyme whose
// text holds it.
std::vector<CutEnzyme> SupplierEnzymes(char code) {
    std::vector<CutEnzyme> out;
    for (const CutEnzyme& e : RebaseEnzymes())
        if (e.suppliers.find(code) != std::string::npos) out.push_back(e);
    return out;
}

// Matching is on the folded name, so "classic" and "Com mercial" are accepted; for an unknown name
// `out` is left as it was and false is returned.
bool NamedSet(std::string_view name, std::vector<CutEnzyme>& out) {
    const std::string key = FoldedName(name);
    if (key == "CLASSIC") out = ClassicEnzymes();
    else if (key == "COMMERCIAL") out = CommercialEnzymes();
    else if (key == "ALL") out = AllEnzymes();
    else return false;
    return true;
}

// Drops spaces and tabs and upper-cases only ASCII letters, e.g. "Eco RI" becomes "ECORI".
std::string FoldedName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        if (c == ' ' || c == '\t') continue;
        out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return out;
}

// Returns the first match, pointing into the caller's storage; each name is folded again on every
// call.
const CutEnzyme* FindByName(std::span<const CutEnzyme> enzymes, std::string_view name) {
    const std::string wanted = FoldedName(name);
    for (const CutEnzyme& e : enzymes)
        if (FoldedName(e.name) == wanted) return &e;
    return nullptr;
}

// Custom enzymes take precedence over the data file, which takes precedence over the classic
// table; the classic list is static so a pointer into it stays valid after return.
const CutEnzyme* ResolveEnzyme(std::string_view name, std::span<const CutEnzyme> custom) {
    static const std::vector<CutEnzyme> classic = ClassicEnzymes();
    if (FoldedName(name).empty()) return nullptr;
    if (const CutEnzyme* e = FindByName(custom, name)) return e;
    if (const CutEnzyme* e = FindByName(RebaseEnzymes(), name)) return e;
    return FindByName(classic, name);
}

// Returns the indices whose count equals `count`, e.g. counts {0,1,2,1} with count 1 give {1,3}.
std::vector<std::size_t> EnzymesWithCutCount(std::span<const std::size_t> counts, std::size_t count) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < counts.size(); ++i)
        if (counts[i] == count) out.push_back(i);
    return out;
}

// Groups appear in order of their first member and hold ascending indices; with sameCuts false,
// the cuts are cleared and cutsKnown forced, so only the canonical site decides.
std::vector<std::vector<std::size_t>> GroupIsoschizomers(std::span<const CutEnzyme> enzymes, bool sameCuts) {
    std::map<CanonicalForm, std::size_t> groupOf;
    std::vector<std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < enzymes.size(); ++i) {
        CanonicalForm form = Canonical(enzymes[i]);
        if (!sameCuts) {
            form.cuts.clear();
            form.cutsKnown = true;
        }
        // When an equal form is already present, emplace adds nothing and `it` gives that form's
        // group index.
        const auto [it, added] = groupOf.emplace(std::move(form), groups.size());
        if (added) groups.emplace_back();
        groups[it->second].push_back(i);
    }
    return groups;
}

namespace {

constexpr std::size_t kMaxNameLength = 40;
constexpr std::size_t kMaxSiteLength = 64;
constexpr int kMaxCutDistance = 64;

// Returns an empty string for an acceptable name, else the message; only spaces are trimmed, so a
// tab is reported as a control character, while bytes from 0x80 up are allowed.
std::string CheckName(std::string_view name) {
    std::string_view trimmed = name;
    while (!trimmed.empty() && trimmed.front() == ' ') trimmed.remove_prefix(1);
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
    if (trimmed.empty()) return "the enzyme needs a name";
    if (trimmed.size() > kMaxNameLength) return "the name is longer than 40 characters";
    for (unsigned char c : trimmed)
        if (c < 0x20 || c == 0x7F) return "the name holds a control character or a tab";
    return {};
}

// Reads "a/b" into two ints.
bool ParsePair(std::string_view text, int& top, int& bottom) {
    // Splits at the first slash: "1/5" gives 1 and 5, "-3/+2" gives -3 and 2, and "1/5/6" fails
    // because "5/6" has trailing text.
    const std::size_t slash = text.find('/');
    return slash != std::string_view::npos && ParseInt(text.substr(0, slash), top) &&
           ParseInt(text.substr(slash + 1), bottom);
}

}  // namespace

CustomEnzymeResult MakeCustomEnzyme(std::string_view name, std::string_view site, std::string_view cuts) {
    CustomEnzymeResult result;
    CutEnzyme& e = result.enzyme;
    if (std::string problem = CheckName(name); !problem.empty()) {
        result.error = std::move(problem);
        return result;
    }
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    e.name = name;
    // Spaces in the site are dropped and lower case is raised, so "gaa ttc" is stored as "GAATTC".
    for (char c : site) {
        if (c == ' ') continue;
        const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        if (kIupac.find(upper) == std::string_view::npos) {
            result.error = std::string("the site holds '") + c + "', which is not an IUPAC base code";
            return result;
        }
        e.site += upper;
    }
    if (e.site.empty()) {
        result.error = "the site is empty";
        return result;
    }
    if (e.site.size() > kMaxSiteLength) {
        result.error = "the site is longer than 64 bases";
        return result;
    }
    if (e.site.find_first_not_of('N') == std::string::npos) {
        result.error = "the site has no base other than N";
        return result;
    }
    std::vector<std::string_view> pairs;
    {
        std::size_t from = 0;
        while (from < cuts.size()) {
            // Pairs may be separated by spaces, commas, semicolons or tabs, and empty parts
            // between separators are skipped, so "1/5,, 12/8" gives two pairs.
            const std::size_t end = cuts.find_first_of(" ,;\t", from);
            const std::string_view part = cuts.substr(from, end == std::string_view::npos ? end : end - from);
            if (!part.empty()) pairs.push_back(part);
            if (end == std::string_view::npos) break;
            from = end + 1;
        }
    }
    if (pairs.empty() || pairs.size() > 2 || !ParsePair(pairs[0], e.topCut, e.bottomCut) ||
        (pairs.size() == 2 && !ParsePair(pairs[1], e.topCut2, e.bottomCut2))) {
        result.error = "the cuts must be written top/bottom (for example 1/5), or two such pairs";
        return result;
    }
    e.twoCuts = pairs.size() == 2;
    const int size = static_cast<int>(e.site.size());
    // Each cut must lie within 64 bases of the site: for a 6-base site, values from -64 to 70 are
    // accepted.
    for (const int cut : {e.topCut, e.bottomCut, e.topCut2, e.bottomCut2})
        if (cut < -kMaxCutDistance || cut > size + kMaxCutDistance) {
            result.error = "a cut lies more than 64 bases outside the site";
            return result;
        }
    e.overhang = e.topCut - e.bottomCut;
    e.custom = true;
    return result;
}

// Writes the same "top/bottom" form that MakeCustomEnzyme reads, e.g. "1/5 12/8", so saved enzymes
// load back.
std::string CutsText(const CutEnzyme& e) {
    std::string text = std::to_string(e.topCut) + "/" + std::to_string(e.bottomCut);
    if (e.twoCuts) text += " " + std::to_string(e.topCut2) + "/" + std::to_string(e.bottomCut2);
    return text;
}

// Blank and '#' lines are skipped; an unknown name is reported with its line number, and an enzyme
// already in the list under its resolved name is dropped, keeping the first.
NameListResult ParseNameList(std::string_view text, std::span<const CutEnzyme> custom) {
    NameListResult result;
    ForEachLine(text, [&](std::size_t number, std::string_view line) {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        if (line.empty() || line.front() == '#') return;
        const CutEnzyme* e = ResolveEnzyme(line, custom);
        if (!e) {
            result.problems.push_back("line " + std::to_string(number) + ": unknown enzyme '" + std::string(line) +
                                      "'");
            return;
        }
        if (std::none_of(result.enzymes.begin(), result.enzymes.end(),
                         [&](const CutEnzyme& have) { return have.name == e->name; }))
            result.enzymes.push_back(*e);
    });
    return result;
}

// Puts one name per line so ParseNameList's problem line numbers are the 1-based positions in the
// set.
NameListResult ResolveUserSet(const UserSet& set, std::span<const CutEnzyme> custom) {
    std::string text;
    for (const std::string& name : set.enzymes) text += name + "\n";
    return ParseNameList(text, custom);
}

namespace {
constexpr std::string_view kSettingsHeader = "basepad-enzymes\t1";
}

// Writes the header, the custom enzymes, the sets, then each unread line as it was, so lines that
// could not be read survive a load and save.
std::string SaveEnzymeSettings(const EnzymeSettings& settings) {
    std::string text(kSettingsHeader);
    text += '\n';
    for (const CutEnzyme& e : settings.custom)
        text += "enzyme\t" + e.name + "\t" + e.site + "\t" + CutsText(e) + "\n";
    for (const UserSet& set : settings.sets) {
        text += "set\t" + set.name;
        for (const std::string& name : set.enzymes) text += "\t" + name;
        text += '\n';
    }
    for (const std::string& line : settings.unread) text += line + "\n";
    return text;
}

SettingsLoadResult LoadEnzymeSettings(std::string_view text) {
    SettingsLoadResult result;
    EnzymeSettings& s = result.settings;
    // Every rejected line goes both to the unread lines, to be written back, and to the problems
    // with its line number.
    const auto keep = [&](std::size_t number, std::string_view line, const std::string& why) {
        s.unread.emplace_back(line);
        result.problems.push_back("line " + std::to_string(number) + ": " + why);
    };
    ForEachLine(text, [&](std::size_t number, std::string_view line) {
        if (line.empty()) return;
        // The header is skipped wherever it appears and is not required.
        if (line == kSettingsHeader) return;
        const auto f = SplitTabs(line);
        if (f[0] == "enzyme") {
            if (f.size() != 4) return keep(number, line, "an enzyme line needs a name, a site and cuts");
            CustomEnzymeResult made = MakeCustomEnzyme(f[1], f[2], f[3]);
            if (!made.error.empty()) return keep(number, line, made.error);
            // A second enzyme whose folded name matches an earlier one is kept as unread, so the
            // first wins.
            if (FindByName(s.custom, made.enzyme.name))
                return keep(number, line, "a second enzyme named '" + made.enzyme.name + "'");
            s.custom.push_back(std::move(made.enzyme));
        } else if (f[0] == "set") {
            // Set names are checked but not trimmed, empty member fields are dropped, and sets
            // that share a name are all kept.
            if (f.size() < 2 || CheckName(f[1]).size()) return keep(number, line, "a set line needs a name");
            UserSet set{std::string(f[1]), {}};
            for (std::size_t i = 2; i < f.size(); ++i)
                if (!f[i].empty()) set.enzymes.emplace_back(f[i]);
            s.sets.push_back(std::move(set));
        } else {
            keep(number, line, "not an enzyme or a set");
        }
    });
    return result;
}

}  // namespace basepad
