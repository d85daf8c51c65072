// EMBL, GenPept and SnapGene files against Biopython's reading of them
// (tests/fixtures/peer_formats.tsv, made by scripts/peer_formats.py): the
// sequence, every feature's place and extracted bases, and each /translation
// against the protein this program makes of the feature.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/FeatureTranslation.h"
#include "documents/GenBank.h"
#include "documents/SequenceFile.h"

namespace basepad {
namespace {

// Hashes the bytes with 64-bit FNV-1a, xoring each byte in and then multiplying. It prints the
// result as exactly 16 lowercase hex digits, zero-padded, so it compares as text with the
// fixture's last field.
std::string Fnv1a(const std::string& text) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001B3ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

// Uppercases ASCII a to z only and leaves every other byte alone, so lowercase bases hash the same
// as their uppercase form.
std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

std::string Path(const std::string& name) { return std::string(BASEPAD_FIXTURES) + "/" + name; }

// Each fixture row has nine tab-separated fields: file, 1-based record, feature index, then
// 'sequence', 'translation' or a feature key, followed by start, end, strand, length and hash.
TEST(PeerFormatsTest, SequencesFeaturesAndTranslationsAgreeWithBiopython) {
    std::ifstream in(Path("peer_formats.tsv"));
    ASSERT_TRUE(in);
    std::map<std::string, GenBankFile> files;
    std::map<std::string, std::size_t> listed;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string x; std::getline(fields, x, '\t');) f.push_back(x);
        ASSERT_EQ(f.size(), 9u) << line;
        auto it = files.find(f[0]);
        // A file is parsed once, on its first row, and later rows reuse the cached parse, so the
        // record-reader cross-check runs once per file.
        if (it == files.end()) {
            auto text = ReadTextFile(Path(f[0]));
            ASSERT_TRUE(text) << f[0];
            ASSERT_FALSE(ReadForeignAsGenBank(*text)) << f[0];
            it = files.emplace(f[0], ParseGenBankFile(*text)).first;
            // The record reader gives the same sequence, of the kind the file holds.
            const auto records = ReadSequenceFile(Path(f[0]), SequenceKind::DNA, RecordsWanted::All);
            ASSERT_TRUE(records) << f[0] << ": " << LastReadFailure();
            ASSERT_EQ(records->size(), it->second.entries.size()) << f[0];
            EXPECT_EQ(Upper((*records)[0].sequence), Upper(it->second.entries[0].sequence)) << f[0];
            // Checks that LocusTopology takes circular or linear only from a word of a LOCUS line.
            // It first reads the description of the first record parsed from fixture files, then
            // hand-written text. A file whose LOCUS line says neither, and a FASTA file, give no
            // topology.
            const bool protein = it->second.entries[0].record.locus.unit == "aa";
            EXPECT_EQ((*records)[0].kind, protein ? SequenceKind::Protein : SequenceKind::DNA) << f[0];
            EXPECT_EQ(protein, f[0].find(".gp") != std::string::npos || f[0].starts_with("protein")) << f[0];
        }
        // The record number becomes 0-based here. The feature index stays 1-based and is
        // range-checked before At(index - 1).
        const std::size_t record = std::stoul(f[1]) - 1, index = std::stoul(f[2]);
        ASSERT_LT(record, it->second.entries.size()) << line;
        const GenBankEntry& entry = it->second.entries[record];
        if (f[3] == "sequence") {
            EXPECT_EQ(std::to_string(entry.sequence.size()), f[7]) << line;
            EXPECT_EQ(Fnv1a(Upper(entry.sequence)), f[8]) << line;
            continue;
        }
        ASSERT_GE(index, 1u) << line;
        ASSERT_LE(index, entry.record.features.size()) << line;
        const Feature& feature = entry.record.features.At(index - 1);
        if (f[3] == "translation") {
            // The protein is hashed as made, without Upper, so its case must match the fixture's.
            const FeatureProtein made = TranslateFeature(feature, entry.sequence, '*');
            ASSERT_TRUE(made.ok) << line << ": " << made.error;
            EXPECT_EQ(Fnv1a(made.protein), f[8]) << line << "\n" << made.protein;
            continue;
        }
        // Only feature rows are counted here, for the per-file totals checked after the loop.
        ++listed[f[0]];
        const FeatureRow row = MakeFeatureRow(feature, static_cast<std::int64_t>(entry.sequence.size()));
        EXPECT_EQ(row.key, f[3]) << line;
        EXPECT_FALSE(feature.location.unparsed) << line;
        EXPECT_EQ(std::to_string(row.start), f[4]) << line;
        EXPECT_EQ(std::to_string(row.end), f[5]) << line;
        // A protein's features have no strand.
        EXPECT_EQ(entry.record.locus.unit == "aa" ? std::string(".") : std::string(1, row.strand), f[6]) << line;
        const auto extracted = ExtractLocation(feature.location, entry.sequence);
        ASSERT_TRUE(extracted) << line;
        EXPECT_EQ(std::to_string(extracted->size()), f[7]) << line;
        EXPECT_EQ(Fnv1a(Upper(*extracted)), f[8]) << line;
    }
    // Every file of the list, and no feature more than Biopython reads.
    EXPECT_EQ(files.size(), 7u);
    // A file with no feature rows reads 0 from listed, so any feature Biopython did not list fails
    // this check.
    for (const auto& [name, file] : files) {
        std::size_t features = 0;
        for (const auto& entry : file.entries) features += entry.record.features.size();
        EXPECT_EQ(features, listed[name]) << name;
    }
}

}  // namespace
}  // namespace basepad
