// pcr, clone, gibson and goldengate: products made from sequence files,
// written as FASTA (or GenBank) with the record of how they were made.
#include <ostream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cloning/Assembly.h"
#include "cloning/PcrProduct.h"
#include "cloning/RestrictionCloning.h"
#include "common/AtomicSave.h"
#include "common/Convert.h"
#include "documents/SequenceFile.h"
#include "documents/Topology.h"

namespace basepad::cli {

void OutputFormatValue(const std::string& value) {
    if (value != "fasta" && value != "genbank") throw UsageError("--format takes fasta or genbank");
}

void MismatchesValue(const std::string& value) {
    const auto n = ParseInteger(value);
    if (!n || *n < 0 || *n > 100) throw UsageError("--mismatches takes a number from 0 to 100");
}

void AnchorValue(const std::string& value) {
    const auto n = ParseInteger(value);
    if (!n || *n < 1 || *n > 32) throw UsageError("--anchor takes a number from 1 to 32");
}

void OverlapValue(const std::string& value) {
    const auto n = ParseInteger(value);
    if (!n || *n < 1 || *n > 100000) throw UsageError("--min-overlap takes a number from 1");
}

void FragmentNumberValue(const std::string& value) {
    const auto n = ParseInteger(value);
    if (!n || *n < 1) throw UsageError("a fragment number counts from 1, not '" + value + "'");
}

void OrientationValue(const std::string& value) {
    if (value != "forward" && value != "reverse") throw UsageError("--orientation takes forward or reverse");
}

void GoldenGateEnzymeValue(const std::string& value) {
    try {
        (void)GoldenGateEnzyme(value);
    } catch (const CloningError&) {
        throw UsageError("--enzyme takes BsaI, BsmBI, Esp3I or BbsI, not '" + value + "'");
    }
}

namespace {

// A sequence file's first record as a molecule; `circular` forces the
// topology when given, else a GenBank LOCUS line says it.
Molecule ReadMolecule(const std::string& path, std::optional<bool> circular = std::nullopt,
                      bool circularUnlessSaid = false) {
    auto records = ReadSequenceFile(path, SequenceKind::DNA, RecordsWanted::First);
    if (!records) throw InputError("Cannot open the file: " + path + ": " + LastReadFailure());
    if (records->empty() || (*records)[0].sequence.empty()) throw InputError("no sequence in " + path);
    SequenceRecord& record = (*records)[0];
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (const auto dot = name.find('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    const std::optional<basepad::Topology> said = LocusTopology(record.description);
    Molecule m = MoleculeFromRecord(std::move(record.description), std::move(record.sequence), name);
    if (circular) m.circular = *circular;
    else if (!said && circularUnlessSaid) m.circular = true;
    return m;
}

std::optional<bool> Topology(const Arguments& args) {
    if (args.Has("circular")) return true;
    if (args.Has("linear")) return false;
    return std::nullopt;
}

// Standard output takes FASTA, a file GenBank (the history kept), unless
// --format says otherwise or the file is named as FASTA.
bool WantsGenBank(const Arguments& args) {
    if (const auto format = args.Value("format")) return *format == "genbank";
    const auto out = args.Value("out");
    if (!out) return false;
    for (const char* ext : {".fa", ".fasta", ".fna", ".fas"}) {
        const std::string e(ext);
        if (out->size() > e.size() && out->compare(out->size() - e.size(), e.size(), e) == 0) return false;
    }
    return true;
}

// The products to standard output, or to --out; notes to the error stream.
int WriteProducts(const Arguments& args, const std::vector<Construct>& products, std::ostream& out,
                  std::ostream& err) {
    const bool genBank = WantsGenBank(args);
    const std::string date = GenBankToday();
    std::string text;
    for (const Construct& c : products) {
        text += genBank ? ConstructGenBankText(c, date) : ConstructFastaText(c);
        for (const std::string& note : c.notes) err << "basepad-cli: note: " << note << '\n';
    }
    if (products.size() > 1) {
        err << "basepad-cli: note: " << products.size() << " products:";
        for (std::size_t i = 0; i < products.size(); ++i)
            err << (i ? "," : "") << ' ' << i + 1 << ": " << products[i].product.Length() << " bp";
        err << '\n';
    }
    if (const auto path = args.Value("out")) {
        if (const auto failure = SaveFileAtomically(*path, text)) throw InputError(SaveFailureMessage(*path, *failure));
        return 0;
    }
    out << text;
    return 0;
}

template <class Make>
auto Checked(Make make) {
    try {
        return make();
    } catch (const CloningError& e) {
        throw InputError(e.what());
    }
}

}  // namespace

int RunPcr(const Arguments& args, std::ostream& out, std::ostream& err) {
    const Molecule tmpl = ReadMolecule(args.operands.back(), Topology(args));
    PcrSettings settings;
    if (const auto n = args.Value("mismatches")) settings.mismatches = *ParseInteger(*n);
    if (const auto n = args.Value("anchor")) settings.anchor = *ParseInteger(*n);
    const PcrPrimer forward{"forward", *args.Value("forward")};
    const PcrPrimer reverse{"reverse", *args.Value("reverse")};
    return WriteProducts(args, Checked([&] { return PcrProducts(tmpl, forward, reverse, settings); }), out, err);
}

int RunClone(const Arguments& args, std::ostream& out, std::ostream& err) {
    // A vector is a plasmid unless its LOCUS line says linear.
    const Molecule vector = ReadMolecule(*args.Value("vector"), std::nullopt, true);
    const Molecule insert = ReadMolecule(*args.Value("insert"));
    const auto vectorEnzymes = Checked([&] { return CloningEnzymes(*args.Value("vector-enzymes"), "vector"); });
    const auto insertEnzymes = Checked([&] { return CloningEnzymes(*args.Value("insert-enzymes"), "insert"); });
    const CloningPlan plan = Checked([&] { return PlanCloning(vector, vectorEnzymes, insert, insertEnzymes); });
    if (args.Has("fragments")) {
        // The two digests as a table, the default picks marked.
        OutputBuffer buffer(out);
        const auto list = [&buffer](const Molecule& m, const std::vector<CloningFragment>& fragments, int pick) {
            for (const CloningFragment& f : fragments) {
                buffer << m.name << '\t' << std::int64_t{f.number} << '\t' << f.from + 1 << '\t' << f.to << '\t'
                       << f.length << '\t' << EndText(LeftEnd(m, f, false)) << '\t' << EndText(RightEnd(m, f, false))
                       << '\t' << (f.number == pick ? "picked" : "-") << '\n';
            }
        };
        list(vector, plan.vectorFragments, plan.vectorPick);
        list(insert, plan.insertFragments, plan.insertPick);
        return 0;
    }
    const int v = args.Value("vector-fragment") ? *ParseInteger(*args.Value("vector-fragment")) : plan.vectorPick;
    const int i = args.Value("insert-fragment") ? *ParseInteger(*args.Value("insert-fragment")) : plan.insertPick;
    std::optional<InsertOrientation> orientation;
    if (const auto o = args.Value("orientation"))
        orientation = *o == "reverse" ? InsertOrientation::Reverse : InsertOrientation::Forward;
    const Construct c =
        Checked([&] { return LigateFragments(vector, vectorEnzymes, plan, v, insert, insertEnzymes, i, orientation); });
    return WriteProducts(args, {c}, out, err);
}

int RunGibson(const Arguments& args, std::ostream& out, std::ostream& err) {
    std::vector<Molecule> fragments;
    for (const std::string& path : args.operands) fragments.push_back(ReadMolecule(path, false));
    OverlapSettings settings;
    settings.circular = args.Has("circular");
    if (args.Has("in-fusion")) {
        settings.method = "In-Fusion";
        settings.minOverlap = 15;
    }
    if (const auto n = args.Value("min-overlap")) settings.minOverlap = *ParseInteger(*n);
    return WriteProducts(args, {Checked([&] { return OverlapAssembly(fragments, settings); })}, out, err);
}

int RunGoldenGate(const Arguments& args, std::ostream& out, std::ostream& err) {
    const CutEnzyme enzyme = Checked([&] { return GoldenGateEnzyme(*args.Value("enzyme")); });
    std::vector<Molecule> parts;
    for (const std::string& path : args.operands) parts.push_back(ReadMolecule(path));
    return WriteProducts(args, {Checked([&] { return GoldenGateAssembly(parts, enzyme, args.Has("circular")); })}, out,
                         err);
}

}  // namespace basepad::cli
