// Feature rows and extracted sequences against Biopython's reading of the
// same files (tests/fixtures/peer_features.tsv, made by
// scripts/peer_features.py).
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "documents/GenBank.h"
#include "documents/SequenceFile.h"

namespace basepad {
namespace {

// A 64-bit FNV-1a hash: XOR each byte in, then multiply by the FNV prime, starting from the offset
// basis; it is printed as 16 lowercase hex digits to match the last column.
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

// Upper-cases ASCII letters so that the case of the sequence letters does not change the hash.
std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

// Each TSV line has nine tab-separated fields: the file, the 1-based record, the 1-based feature,
// the key, start, end, strand, extracted length and hash; a "-" as start marks a location that is
// not parsed.
TEST(PeerFeaturesTest, RowsAndExtractionsAgreeWithBiopython) {
    std::ifstream in(std::string(BASEPAD_FIXTURES) + "/peer_features.tsv");
    ASSERT_TRUE(in);
    std::map<std::string, GenBankFile> files;
    std::size_t checked = 0;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string x; std::getline(fields, x, '\t');) f.push_back(x);
        ASSERT_EQ(f.size(), 9u) << line;
        // Each file is read and parsed once and kept in files for its later lines.
        auto it = files.find(f[0]);
        if (it == files.end()) {
            const auto text = ReadTextFile(std::string(BASEPAD_FIXTURES) + "/" + f[0]);
            ASSERT_TRUE(text) << f[0];
            it = files.emplace(f[0], ParseGenBankFile(*text)).first;
        }
        // Turns the 1-based numbers into indexes.
        const std::size_t record = std::stoul(f[1]) - 1, index = std::stoul(f[2]) - 1;
        ASSERT_LT(record, it->second.entries.size()) << line;
        const GenBankEntry& entry = it->second.entries[record];
        ASSERT_LT(index, entry.record.features.size()) << line;
        const Feature& feature = entry.record.features.At(index);
        const FeatureRow row = MakeFeatureRow(feature, static_cast<std::int64_t>(entry.sequence.size()));
        EXPECT_EQ(row.key, f[3]) << line;
        const auto extracted = ExtractLocation(feature.location, entry.sequence);
        // An unparsed location yields no extraction.
        if (f[4] == "-") {
            EXPECT_TRUE(feature.location.unparsed) << line;
            EXPECT_FALSE(extracted) << line;
            continue;
        }
        EXPECT_EQ(std::to_string(row.start), f[4]) << line;
        EXPECT_EQ(std::to_string(row.end), f[5]) << line;
        EXPECT_EQ(std::string(1, row.strand), f[6]) << line;
        ASSERT_TRUE(extracted) << line;
        EXPECT_EQ(std::to_string(extracted->size()), f[7]) << line;
        EXPECT_EQ(Fnv1a(Upper(*extracted)), f[8]) << line;
        ++checked;
    }
    // Every feature of every file is listed, none more.
    std::size_t total = 0;
    // Counts the features of every parsed file; this must equal the number of TSV lines.
    for (const auto& [name, file] : files)
        for (const auto& entry : file.entries) total += entry.record.features.size();
    EXPECT_GT(checked, 0u);
    // Exactly ten fixture files must be named in the TSV.
    EXPECT_EQ(files.size(), 10u);
    std::ifstream again(std::string(BASEPAD_FIXTURES) + "/peer_features.tsv");
    std::size_t lines = 0;
    for (std::string line; std::getline(again, line);) ++lines;
    EXPECT_EQ(total, lines);
}

}  // namespace
}  // namespace basepad
