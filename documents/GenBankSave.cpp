/*
 * Turns a SequenceDocument into one GenBank record and checks that such text parses back to the
 * same document. DocumentGenBankText starts from the header kept from the file read, or from a new
 * LOCUS built from `name`, `date` and the sequence kind. It then sets the topology and the
 * document's current features and leaves the layout to FormatGenBankRecord. GenBankReadsBack
 * parses the text again with ParseGenBankFile and compares the sequence and each feature in order.
 */
#include "documents/GenBankSave.h"

#include "documents/GenBank.h"

namespace basepad {
namespace {

// Only spaces and '\n' are dropped, so a value wrapped as "ACG TT\nA" equals "ACGTTA"; tabs and
// other characters still count.
std::string WithoutBlanks(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (const char c : value)
        if (c != ' ' && c != '\n') out += c;
    return out;
}

// Keys and locations must match exactly; qualifiers must match one for one in the same order, with
// the same name and the same has-value flag.
bool SameFeature(const Feature& a, const Feature& b) {
    if (a.key != b.key || !(a.location == b.location)) return false;
    const auto qa = a.Qualifiers(), qb = b.Qualifiers();
    if (qa.size() != qb.size()) return false;
    for (std::size_t i = 0; i < qa.size(); ++i)
        if (qa[i].name != qb[i].name || qa[i].hasValue != qb[i].hasValue ||
            WithoutBlanks(qa[i].value) != WithoutBlanks(qb[i].value))
            return false;
    return true;
}

}  // namespace

std::string DocumentGenBankText(const SequenceDocument& document, std::string_view name, std::string_view date) {
    GenBankRecord record;
    if (document.GenBankHeader()) {
        record = *document.GenBankHeader();
    } else {
        // Keeps only printable ASCII without blanks, at most 16 characters: "my plasmid #2" gives
        // "myplasmid#2"; a name with none of these gives "Untitled".
        std::string locusName;
        for (const char c : name)
            if (c > ' ' && c < 127 && locusName.size() < 16) locusName += c;
        record.locus.name = locusName.empty() ? "Untitled" : locusName;
        record.locus.unit = document.Kind() == SequenceKind::Protein ? "aa" : "bp";
        record.locus.molecule = document.Kind() == SequenceKind::Protein ? "" : "DNA";
        record.locus.date = std::string(date);
    }
    // A topology the file did not give stays unsaid unless the window says circular.
    if (document.Kind() == SequenceKind::DNA && (!record.locus.topology.empty() || document.IsCircular()))
        record.locus.topology = document.IsCircular() ? "circular" : "linear";
    // The document's features always replace whatever the kept header carries.
    record.features = document.Features();
    return FormatGenBankRecord(record, document.Text());
}

bool GenBankReadsBack(std::string_view text, const SequenceDocument& document) {
    const GenBankFile file = ParseGenBankFile(text);
    // No record, or more than one, fails the check.
    if (file.entries.size() != 1) return false;
    const GenBankEntry& entry = file.entries.front();
    // Compared byte for byte, letter case included.
    if (entry.sequence != document.Text()) return false;
    const FeatureTable& features = document.Features();
    if (entry.record.features.size() != features.size()) return false;
    for (std::size_t i = 0; i < features.size(); ++i)
        if (!SameFeature(entry.record.features.At(i), features.At(i))) return false;
    return true;
}

}  // namespace basepad
