// sites and enzymes over any enzyme set, and digest with enzymes outside the
// classic table.
#include <algorithm>
#include <filesystem>
#include <limits>
#include <ostream>
#include <string>

#include "cli/Commands.h"
#include "documents/SequenceFile.h"
#include "restriction/Digest.h"
#include "restriction/EnzymeSets.h"
#include "restriction/CutSearch.h"

namespace basepad::cli {

void AnyEnzymeName(const std::string& name) {
    if (!FindEnzyme(name) && !ResolveEnzyme(name, {})) throw UsageError("unknown enzyme '" + name + "'");
}

namespace {

// --set: a named set, else a file of names. Every name must be known.
std::vector<CutEnzyme> ChosenSet(const Arguments& args) {
    const std::string name = args.Value("set").value_or("classic");
    std::vector<CutEnzyme> enzymes;
    if (NamedSet(name, enzymes)) return enzymes;
    const auto tooLarge = [&name] {
        return InputError("the set file " + name + " is too large to be a list of enzyme names (over 16 MB)");
    };
    std::error_code error;
    if (std::filesystem::is_regular_file(name, error) && std::filesystem::file_size(name, error) > kLargestNameList)
        throw tooLarge();
    const auto text = ReadTextFile(name);
    if (!text) throw InputError("--set takes classic, commercial, all or a file of enzyme names; cannot open " + name);
    if (text->size() > kLargestNameList) throw tooLarge();
    NameListResult list = ParseNameList(*text, {});
    if (!list.problems.empty()) {
        // Every unknown name up to a screenful, then how many more.
        constexpr std::size_t kListed = 20;
        std::string message = "the set file " + name + " names enzymes that are not known:";
        for (std::size_t i = 0; i < list.problems.size() && i < kListed; ++i) message += "\n  " + list.problems[i];
        if (list.problems.size() > kListed)
            message += "\n  ... and " + std::to_string(list.problems.size() - kListed) + " more";
        throw InputError(message);
    }
    if (list.enzymes.empty()) throw InputError("the set file " + name + " names no enzyme");
    return std::move(list.enzymes);
}

}  // namespace

bool UsesEnzymeSet(const Arguments& args) { return args.Has("set") || args.Has("cuts"); }

int RunSetSites(const Arguments& args, std::string_view sequence, bool circular, int threads, std::ostream& out) {
    // Both strands, as a digest cuts, even for the classic set.
    const std::vector<CutEnzyme> enzymes = OnBothStrands(ChosenSet(args));
    CutSearch(enzymes).WriteRows(out, std::span<const CutEnzyme>(enzymes), sequence, circular, threads);
    return 0;
}

int RunEnzymes(const Arguments& args, std::ostream& out) {
    Arguments withDefault = args;
    if (!args.Has("set")) withDefault.options["set"] = {"all"};
    OutputBuffer buffer(out);
    for (const CutEnzyme& e : ChosenSet(withDefault))
        buffer << e.name << '\t' << e.site << '\t' << (e.cutsKnown ? CutsText(e) : std::string("?")) << '\t'
               << e.suppliers << '\n';
    return 0;
}

bool NamesEnzymesOutsideTable(const Arguments& args) {
    const std::vector<std::string> names = args.Values("enzyme");
    return std::any_of(names.begin(), names.end(), [](const std::string& n) { return FindEnzyme(n) == nullptr; });
}

// The classic table's enzyme for the names it has (so a digest by table
// enzymes stays what it was), the data's for the others.
int RunSetDigest(const Arguments& args, std::string_view sequence, bool circular, std::ostream& out) {
    static const std::vector<CutEnzyme> classic = ClassicEnzymes();
    std::vector<CutEnzyme> enzymes;
    for (const std::string& name : args.Values("enzyme")) {
        const Enzyme* inTable = FindEnzyme(name);
        const CutEnzyme* e = inTable ? FindByName(classic, inTable->name) : ResolveEnzyme(name, {});
        if (std::none_of(enzymes.begin(), enzymes.end(), [&](const CutEnzyme& x) { return x.name == e->name; }))
            enzymes.push_back(*e);
    }
    const auto cuts = FindCuts(sequence, OnBothStrands(enzymes), circular);
    const auto end = [](const std::string& name) { return name.empty() ? std::string("-") : name; };
    OutputBuffer buffer(out);
    for (const Fragment& f : DigestCuts(static_cast<std::int64_t>(sequence.size()), enzymes, cuts, circular))
        buffer << f.from << '\t' << f.to << '\t' << f.length << '\t' << end(f.left) << '\t' << end(f.right) << '\n';
    return 0;
}

}  // namespace basepad::cli
