// The feature parser and writer on any bytes: a location's text comes back
// from Format; a GenBank text parsed, written, parsed and written again gives
// the same features and the same text; edits driven by the bytes agree with a
// plain edit of every location, and undo gives the table back.
#include <cstdint>
#include <string>

#include "documents/GenBank.h"
#include "fuzz/FuzzCheck.h"

using namespace basepad;

namespace {

void CheckLocation(std::string_view text) {
    const FeatureLocation loc = FeatureLocation::Parse(text);
    const std::string formatted = loc.Format();
    if (loc.unparsed) {
        FUZZ_CHECK(formatted == text);
        return;
    }
    FUZZ_CHECK(FeatureLocation::Parse(formatted) == loc);
    FUZZ_CHECK(loc.Start() <= loc.End());
    // Flipped on a sequence that holds it: a location that reads back the same.
    // ("5^1" names the origin's site only on a circle of 5 bases.)
    constexpr std::int64_t kLength = std::int64_t{1} << 40;
    for (const LocationPart& p : loc.parts)
        if (p.kind == LocationPart::Kind::Between && p.Wraps()) return;
    const FeatureLocation flipped = ReverseComplementLocation(loc, kLength);
    FUZZ_CHECK(FeatureLocation::Parse(flipped.Format()) == flipped);
}

void CheckEdits(FeatureTable table, const std::uint8_t* data, std::size_t size) {
    std::vector<Feature> plain = table.Features();
    for (std::size_t i = 0; i + 4 <= size && i < 64; i += 4) {
        const std::int64_t offset = data[i] | (data[i + 1] << 8);
        const std::int64_t removed = data[i + 2] % 32, inserted = data[i + 3] % 32;
        const std::vector<Feature> before = table.Features();
        const FeatureMemento memento = table.Capture(offset, removed);
        table.ApplyEdit(offset, removed, inserted);
        std::vector<Feature> expected;
        for (Feature f : plain)
            if (EditLocation(f.location, offset, removed, inserted)) expected.push_back(f);
        plain = expected;
        FUZZ_CHECK(table.Features() == plain);
        if (data[i + 3] & 0x80) {
            table.ApplyEdit(offset, inserted, removed);
            table.Restore(memento);
            FUZZ_CHECK(table.Features() == before);
            table.ApplyEdit(offset, removed, inserted);
            FUZZ_CHECK(table.Features() == plain);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckLocation(text.substr(0, text.find('\n')));

    const GenBankFile file = ParseGenBankFile(text);
    const std::string written = FormatGenBankFile(file);
    const GenBankFile again = ParseGenBankFile(written);
    FUZZ_CHECK(again.entries.size() == file.entries.size());
    for (std::size_t i = 0; i < file.entries.size(); ++i) {
        FUZZ_CHECK(again.entries[i].sequence == file.entries[i].sequence);
        FUZZ_CHECK(again.entries[i].record.features.Features() == file.entries[i].record.features.Features());
        for (std::size_t f = 0; f < file.entries[i].record.features.size(); ++f)
            CheckLocation(file.entries[i].record.features.At(f).location.Format());
    }
    FUZZ_CHECK(FormatGenBankFile(again) == written);

    if (!file.entries.empty()) CheckEdits(file.entries[0].record.features, data, size);
    return 0;
}
