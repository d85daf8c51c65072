#include "cloning/RestrictionCloning.h"

#include <algorithm>
#include <map>

#include "analysis/Strand.h"
#include "restriction/CutSearch.h"

namespace basepad {
namespace {

std::int64_t Mod(std::int64_t value, std::int64_t length) {
    return length > 0 ? ((value % length) + length) % length : value;
}

// Bases of a fragment's content: [from, from + count) of the source, across
// the origin of a circle.
void AppendPiece(std::string& out, const Molecule& source, std::int64_t from, std::int64_t count) {
    const std::int64_t length = source.Length();
    if (count <= 0 || length == 0) return;
    from = Mod(from, length);
    const std::int64_t first = std::min(count, length - from);
    out.append(source.Bases(), static_cast<std::size_t>(from), static_cast<std::size_t>(first));
    if (count > first) out.append(source.Bases(), 0, static_cast<std::size_t>(count - first));
}

// The single-stranded bases of an end in the source's top-strand count.
std::string Overhang(const Molecule& source, const FragmentEnd& end) {
    if (end.shift == 0) return {};
    const std::int64_t from = end.shift > 0 ? end.cut : end.cut + end.shift;
    return CircularSlice(source.Bases(), from, std::abs(end.shift));
}

std::string Plural(std::int64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string FragmentText(const Molecule& m, const CloningFragment& f) {
    const auto name = [](const FragmentEnd& e) { return e.enzyme.empty() ? std::string("end") : e.enzyme; };
    return m.name + " fragment " + std::to_string(f.number) + ", " + std::to_string(f.length) + " bp, " +
           name(f.left) + " (" + std::to_string(f.from + 1) + ") to " + name(f.right) + " (" +
           std::to_string(f.to) + ")";
}

}  // namespace

std::vector<CutEnzyme> CloningEnzymes(std::string_view names, std::string_view role) {
    std::vector<CutEnzyme> enzymes;
    std::size_t at = 0;
    while (at <= names.size()) {
        const std::size_t comma = std::min(names.find(',', at), names.size());
        const std::string_view name = names.substr(at, comma - at);
        at = comma + 1;
        if (name.find_first_not_of(" \t") == std::string_view::npos) continue;
        const CutEnzyme* enzyme = ResolveEnzyme(name, {});
        const std::string shown(name.substr(name.find_first_not_of(" \t")));
        if (!enzyme) throw CloningError("The " + std::string(role) + " enzyme '" + shown + "' is not known.");
        if (!enzyme->cutsKnown)
            throw CloningError("Where " + enzyme->name + " cuts is not known: it cannot cut the " + std::string(role) +
                               ".");
        if (enzyme->twoCuts)
            throw CloningError(enzyme->name + " cuts on both sides of its site, leaving no end to ligate; pick "
                               "another enzyme for the " + std::string(role) + ".");
        if (std::none_of(enzymes.begin(), enzymes.end(), [&](const CutEnzyme& e) { return e.name == enzyme->name; }))
            enzymes.push_back(*enzyme);
    }
    if (enzymes.empty()) throw CloningError("No enzyme is named for the " + std::string(role) + ".");
    if (enzymes.size() > 2)
        throw CloningError("The " + std::string(role) + " is cut with one or two enzymes, not " +
                           std::to_string(enzymes.size()) + ".");
    return OnBothStrands(enzymes);
}

std::vector<CloningFragment> CloningDigest(const Molecule& molecule, const std::vector<CutEnzyme>& enzymes) {
    const auto cuts = FindCuts(molecule.Bases(), enzymes, molecule.circular);
    std::map<std::int64_t, FragmentEnd> ends;  // by cut; enzymes cutting at one place share it
    for (std::size_t i = 0; i < enzymes.size(); ++i) {
        if (cuts[i].empty()) throw CloningError(enzymes[i].name + " does not cut " + molecule.name + ".");
        for (const std::int64_t cut : cuts[i])
            ends.try_emplace(cut, FragmentEnd{cut, enzymes[i].bottomCut - enzymes[i].topCut, enzymes[i].name});
    }
    std::vector<FragmentEnd> order;
    for (auto& [cut, end] : ends) order.push_back(end);
    std::vector<CloningFragment> fragments;
    const std::int64_t length = molecule.Length();
    const auto add = [&fragments](const FragmentEnd& left, const FragmentEnd& right, std::int64_t length) {
        CloningFragment f;
        f.number = static_cast<int>(fragments.size()) + 1;
        f.left = left;
        f.right = right;
        f.from = left.cut;
        f.to = right.cut;
        f.length = length;
        fragments.push_back(f);
    };
    if (molecule.circular) {
        for (std::size_t i = 0; i < order.size(); ++i) {
            const FragmentEnd& right = order[(i + 1) % order.size()];
            const std::int64_t span = right.cut - order[i].cut;
            add(order[i], right, span > 0 ? span : span + length);
        }
    } else {
        FragmentEnd start{0, 0, ""}, end{length, 0, ""};
        order.insert(order.begin(), start);
        order.push_back(end);
        for (std::size_t i = 0; i + 1 < order.size(); ++i) add(order[i], order[i + 1], order[i + 1].cut - order[i].cut);
    }
    return fragments;
}

StickyEnd LeftEnd(const Molecule& molecule, const CloningFragment& fragment, bool reversed) {
    if (!reversed) return {fragment.left.shift, Overhang(molecule, fragment.left), fragment.left.enzyme};
    return {fragment.right.shift, ReverseComplement(Overhang(molecule, fragment.right)), fragment.right.enzyme};
}

StickyEnd RightEnd(const Molecule& molecule, const CloningFragment& fragment, bool reversed) {
    if (!reversed) return {fragment.right.shift, Overhang(molecule, fragment.right), fragment.right.enzyme};
    return {fragment.left.shift, ReverseComplement(Overhang(molecule, fragment.left)), fragment.left.enzyme};
}

bool EndsLigate(const StickyEnd& right, const StickyEnd& left) {
    return right.shift == left.shift && right.bases == left.bases;
}

std::string EndText(const StickyEnd& end) {
    const std::string name = end.enzyme.empty() ? "end" : end.enzyme;
    if (end.shift == 0) return name + " blunt";
    return name + (end.shift > 0 ? " 5' " : " 3' ") + end.bases;
}

CloningPlan PlanCloning(const Molecule& vector, const std::vector<CutEnzyme>& vectorEnzymes, const Molecule& insert,
                        const std::vector<CutEnzyme>& insertEnzymes) {
    CloningPlan plan;
    plan.vectorFragments = CloningDigest(vector, vectorEnzymes);
    plan.insertFragments = CloningDigest(insert, insertEnzymes);
    const auto largest = [](const std::vector<CloningFragment>& fragments, auto&& wanted) {
        int pick = 0;
        std::int64_t size = -1;
        for (const CloningFragment& f : fragments)
            if (wanted(f) && f.length > size) {
                size = f.length;
                pick = f.number;
            }
        return pick;
    };
    plan.vectorPick = largest(plan.vectorFragments, [](const CloningFragment&) { return true; });
    const bool two = insertEnzymes.size() == 2;
    plan.insertPick = largest(plan.insertFragments, [two](const CloningFragment& f) {
        return !f.left.enzyme.empty() && !f.right.enzyme.empty() && (!two || f.left.enzyme != f.right.enzyme);
    });
    if (plan.insertPick == 0)
        plan.insertPick = largest(plan.insertFragments, [](const CloningFragment& f) {
            return !f.left.enzyme.empty() || !f.right.enzyme.empty();
        });
    if (plan.insertPick == 0) plan.insertPick = 1;
    return plan;
}

std::vector<InsertOrientation> FittingOrientations(const Molecule& vector, const CloningFragment& v,
                                                   const Molecule& insert, const CloningFragment& i) {
    std::vector<InsertOrientation> fits;
    for (const bool reversed : {false, true})
        if (EndsLigate(RightEnd(vector, v, false), LeftEnd(insert, i, reversed)) &&
            EndsLigate(RightEnd(insert, i, reversed), LeftEnd(vector, v, false)))
            fits.push_back(reversed ? InsertOrientation::Reverse : InsertOrientation::Forward);
    return fits;
}

namespace {

// Whether `enzyme` cuts the circular product at `at`.
bool CutsAt(const std::string& product, std::int64_t at, const CutEnzyme& enzyme) {
    const int reach = static_cast<int>(enzyme.site.size()) +
                      std::max({std::abs(enzyme.topCut), std::abs(enzyme.bottomCut), 0}) + 2;
    const auto length = static_cast<std::int64_t>(product.size());
    const std::int64_t width = std::min<std::int64_t>(2 * reach, length);
    const std::int64_t from = at - width / 2;
    const std::string window = CircularSlice(product, from, width);
    const std::vector<CutEnzyme> one = {enzyme};
    const auto cuts = FindCuts(window, one, false);
    return std::find(cuts[0].begin(), cuts[0].end(), width / 2) != cuts[0].end();
}

std::string JunctionText(const std::string& product, std::int64_t at, const std::string& leftEnzyme,
                         const std::string& rightEnzyme, const std::vector<CutEnzyme>& enzymes) {
    const std::int64_t length = static_cast<std::int64_t>(product.size());
    std::string text = "Junction " + std::to_string(Mod(at - 1, length) + 1) + "|" +
                       std::to_string(Mod(at, length) + 1) + " (" + (leftEnzyme.empty() ? "end" : leftEnzyme) +
                       " | " + (rightEnzyme.empty() ? "end" : rightEnzyme) + "): ";
    std::vector<std::string> said;
    for (const std::string& name : {leftEnzyme, rightEnzyme}) {
        if (name.empty() || std::find(said.begin(), said.end(), name) != said.end()) continue;
        said.push_back(name);
        const auto it = std::find_if(enzymes.begin(), enzymes.end(), [&](const CutEnzyme& e) { return e.name == name; });
        if (it == enzymes.end()) continue;
        text += (said.size() > 1 ? ", " : "") + name + (CutsAt(product, at, *it) ? " site restored" : " site destroyed");
    }
    if (said.empty()) text += "no enzyme site";
    return text + ".";
}

const CloningFragment& Picked(const std::vector<CloningFragment>& fragments, int number, const Molecule& m) {
    if (number < 1 || number > static_cast<int>(fragments.size()))
        throw CloningError(m.name + " has no fragment " + std::to_string(number) + " (its digest gives " +
                           Plural(static_cast<std::int64_t>(fragments.size()), "fragment", "fragments") + ").");
    return fragments[static_cast<std::size_t>(number - 1)];
}

std::string EnzymeNames(const std::vector<CutEnzyme>& enzymes) {
    std::string text;
    for (const CutEnzyme& e : enzymes) text += (text.empty() ? "" : "+") + e.name;
    return text;
}

}  // namespace

Construct LigateFragments(const Molecule& vector, const std::vector<CutEnzyme>& vectorEnzymes, const CloningPlan& plan,
                          int vectorFragment, const Molecule& insert, const std::vector<CutEnzyme>& insertEnzymes,
                          int insertFragment, std::optional<InsertOrientation> orientation) {
    const CloningFragment& v = Picked(plan.vectorFragments, vectorFragment, vector);
    const CloningFragment& i = Picked(plan.insertFragments, insertFragment, insert);
    const std::vector<InsertOrientation> fits = FittingOrientations(vector, v, insert, i);
    const auto fitsWay = [&fits](InsertOrientation o) { return std::find(fits.begin(), fits.end(), o) != fits.end(); };
    if (orientation && !fitsWay(*orientation)) {
        const bool reversed = *orientation == InsertOrientation::Reverse;
        const StickyEnd vr = RightEnd(vector, v, false), vl = LeftEnd(vector, v, false);
        const StickyEnd il = LeftEnd(insert, i, reversed), ir = RightEnd(insert, i, reversed);
        std::string why = !EndsLigate(vr, il) ? EndText(vr) + " does not ligate to " + EndText(il)
                                               : EndText(ir) + " does not ligate to " + EndText(vl);
        throw CloningError("The insert does not fit the vector " + std::string(reversed ? "reversed" : "forward") +
                           ": " + why + (fits.empty() ? "." : " (it fits the other way)."));
    }
    if (fits.empty()) {
        const StickyEnd vl = LeftEnd(vector, v, false), vr = RightEnd(vector, v, false);
        const StickyEnd il = LeftEnd(insert, i, false), ir = RightEnd(insert, i, false);
        throw CloningError("The ends do not ligate either way: " + vector.name + " fragment " +
                           std::to_string(v.number) + " has " + EndText(vl) + " and " + EndText(vr) + "; " +
                           insert.name + " fragment " + std::to_string(i.number) + " has " + EndText(il) + " and " +
                           EndText(ir) + ".");
    }
    const InsertOrientation chosen = orientation ? *orientation : fits.front();
    const bool reversed = chosen == InsertOrientation::Reverse;

    Construct c;
    Molecule& m = c.product;
    m.name = vector.name + "-" + insert.name;
    m.circular = true;
    // The insert's content runs between its top-strand cuts as placed: turned
    // round, between its bottom-strand cuts.
    const std::int64_t insertFrom = reversed ? i.from + i.left.shift : i.from;
    const std::int64_t insertLength = reversed ? i.length + i.right.shift - i.left.shift : i.length;
    m.sequence.reserve(static_cast<std::size_t>(v.length + insertLength));
    AppendPiece(m.sequence, vector, v.from, v.length);
    if (reversed) {
        std::string piece;
        AppendPiece(piece, insert, insertFrom, insertLength);
        AppendReverseComplement(piece, m.sequence);
    } else {
        AppendPiece(m.sequence, insert, insertFrom, insertLength);
    }

    // Features.
    const auto extract = [](const Molecule& source, std::int64_t from, std::int64_t count) {
        const std::int64_t length = source.Length();
        if (source.circular) return source.features.Extract(Mod(from, length), Mod(from + count, length), length, true);
        return source.features.Extract(from, from + count, length, false);
    };
    m.features = extract(vector, v.from, v.length);
    FeatureTable insertFeatures = extract(insert, insertFrom, insertLength);
    if (reversed) insertFeatures = insertFeatures.ReverseComplemented(insertLength);
    ShiftFeatures(insertFeatures, v.length);
    AppendFeatures(m.features, insertFeatures);

    std::vector<CutEnzyme> all = vectorEnzymes;
    all.insert(all.end(), insertEnzymes.begin(), insertEnzymes.end());
    const StickyEnd il = LeftEnd(insert, i, reversed), ir = RightEnd(insert, i, reversed);
    c.summary = insert.name + " in " + vector.name + " (" + EnzymeNames(vectorEnzymes) + "), " +
                (reversed ? "reverse" : "forward") + ", " + std::to_string(m.Length()) + " bp";
    c.history.push_back("Made by restriction cloning.");
    c.history.push_back("Vector: " + InputLine(vector) + ", cut with " + EnzymeNames(vectorEnzymes) + "; " +
                        FragmentText(vector, v) + " of " +
                        Plural(static_cast<std::int64_t>(plan.vectorFragments.size()), "fragment.", "fragments."));
    c.history.push_back("Insert: " + InputLine(insert) + ", cut with " + EnzymeNames(insertEnzymes) + "; " +
                        FragmentText(insert, i) + " of " +
                        Plural(static_cast<std::int64_t>(plan.insertFragments.size()), "fragment", "fragments") +
                        ", " + (reversed ? "reversed." : "forward."));
    c.history.push_back(JunctionText(m.sequence, v.length, v.right.enzyme, il.enzyme, all));
    c.history.push_back(JunctionText(m.sequence, 0, ir.enzyme, v.left.enzyme, all));
    if (!orientation && fits.size() == 2)
        c.notes.push_back("The insert fits both ways; it was placed forward.");
    return c;
}

}  // namespace basepad
