// Reads a GenBank file's sequences and features in a fresh process, for
// whole-process timings and the comparison with Biopython:
//   basepad_features_tool FILE          the count of features read
//   basepad_features_tool --rows FILE   the rows of scripts/peer_features.py
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "documents/GenBank.h"
#include "documents/SequenceFile.h"

using namespace basepad;

namespace {

std::string Fnv1a(const std::string& text) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (char c : text) {
        h ^= static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        h *= 0x100000001B3ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

}  // namespace

int main(int argc, char** argv) {
    const bool rows = argc == 3 && std::strcmp(argv[1], "--rows") == 0;
    if (argc != 2 && !rows) {
        std::fprintf(stderr, "usage: %s [--rows] FILE\n", argv[0]);
        return 2;
    }
    const std::string path = argv[argc - 1];
    if (!rows) {
        // As a window opens a file: the sequence straight from the file, the
        // features from the record's text.
        auto records = ReadSequenceFile(path, SequenceKind::DNA, RecordsWanted::All);
        if (!records) return 1;
        std::size_t features = 0, bases = 0;
        for (const SequenceRecord& r : *records) {
            features += ParseGenBankRecord(r.description).features.size();
            bases += r.sequence.size();
        }
        std::printf("%zu records, %zu bases, %zu features\n", records->size(), bases, features);
        return 0;
    }
    auto text = ReadTextFile(path);
    if (!text) return 1;
    const GenBankFile file = ParseGenBankFile(*text);
    const char* name = std::strrchr(path.c_str(), '/');
    name = name ? name + 1 : path.c_str();
    for (std::size_t r = 0; r < file.entries.size(); ++r) {
        const GenBankEntry& entry = file.entries[r];
        for (std::size_t i = 0; i < entry.record.features.size(); ++i) {
            const Feature& f = entry.record.features.At(i);
            const auto seq = ExtractLocation(f.location, entry.sequence);
            if (!seq) {
                std::printf("%s\t%zu\t%zu\t%s\t-\t-\t-\t-\t-\n", name, r + 1, i + 1, f.key.c_str());
                continue;
            }
            const FeatureRow row = MakeFeatureRow(f, static_cast<std::int64_t>(entry.sequence.size()));
            std::printf("%s\t%zu\t%zu\t%s\t%lld\t%lld\t%c\t%zu\t%s\n", name, r + 1, i + 1, f.key.c_str(),
                        static_cast<long long>(row.start), static_cast<long long>(row.end), row.strand, seq->size(),
                        Fnv1a(*seq).c_str());
        }
    }
    return 0;
}
