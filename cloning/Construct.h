// What the cloning functions take and give: molecules with their features,
// and a product that carries the record of how it was made.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "documents/Features.h"

namespace basepad {

// One input or product: a name (for messages and the history), the bases as
// given (case kept), the topology and the features.
struct Molecule {
    std::string name;
    std::string sequence;
    bool circular = false;
    FeatureTable features;
    // Bases read where they stand (a window's document, a genome) instead of
    // `sequence`: they must outlive every use of the molecule.
    std::string_view borrowed = {};

    [[nodiscard]] std::string_view Bases() const {
        return borrowed.data() ? borrowed : std::string_view(sequence);
    }
    [[nodiscard]] std::int64_t Length() const { return static_cast<std::int64_t>(Bases().size()); }
};

// Input a construction cannot use: the message names the input and says why.
// Nothing is made.
struct CloningError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A product and the record of its making.
struct Construct {
    Molecule product;
    // One line, for a FASTA title and the window's caption: "PCR product of
    // pBR322 with F1/R1".
    std::string summary;
    // The COMMENT lines: inputs (name, length, checksum), enzymes or
    // primers, the fragments picked, the junctions.
    std::vector<std::string> history;
    // What the user should know that does not stop the product (a site
    // restored, an overhang that could mis-ligate).
    std::vector<std::string> notes;
};

// CRC-32 of the bases read in upper case, as 8 hex digits: the same
// sequence in either case gives the same figure.
[[nodiscard]] std::string SequenceChecksum(std::string_view sequence);

// "pBR322 (4361 bp, circular, crc32 8c1b6b1e)": how the history names an input.
[[nodiscard]] std::string InputLine(const Molecule& molecule);

// The molecule of a sequence file's first record as the reader gives it: a
// GenBank record brings its LOCUS name, topology and features; other files
// are linear and named by their first word (else by `fallbackName`).
[[nodiscard]] Molecule MoleculeFromRecord(std::string description, std::string sequence,
                                          std::string_view fallbackName);

// The product as one GenBank record: LOCUS (name cut to 16 characters,
// topology, dated `date`, "13-DEC-2026"), DEFINITION (the summary), COMMENT
// (the history), the features and the bases.
[[nodiscard]] std::string ConstructGenBankText(const Construct& construct, std::string_view date);

// The product as FASTA, its title the name and the summary.
[[nodiscard]] std::string ConstructFastaText(const Construct& construct);

// Today as GenBank dates it ("13-DEC-2026"), in UTC.
[[nodiscard]] std::string GenBankToday();

// Whether every letter is A, C, G or T (either case); the first one that is
// not, when one is not.
[[nodiscard]] std::optional<std::size_t> FirstNonAcgt(std::string_view text);

// The upper-case bases of [from, from + count) of a molecule, read across
// the origin of a circle.
[[nodiscard]] std::string CircularSlice(std::string_view sequence, std::int64_t from, std::int64_t count);

// The features of `table` moved `by` bases along (an insertion at 0).
void ShiftFeatures(FeatureTable& table, std::int64_t by);

// Appends every feature of `from` to `to`.
void AppendFeatures(FeatureTable& to, const FeatureTable& from);

}  // namespace basepad
