// Motif and ORF search on any text: every hit lies inside the text and
// really is a hit, Find Next walks forward, ORFs are well formed.
#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <cstdint>
#include <string>

#include "analysis/Search.h"
#include "fuzz/FuzzCheck.h"

using namespace basepad;

namespace {

// A position is 1-based and must leave room for the whole motif. The slice must equal the motif
// all upper case or all lower case, so for motif "aTg", text "ATG" matches but "aTg" does not.
bool MatchesAt(std::string_view text, std::string_view motif, std::int64_t at) {
    if (at < 1 || static_cast<std::size_t>(at - 1) + motif.size() > text.size()) return false;
    const std::string_view piece = text.substr(static_cast<std::size_t>(at - 1), motif.size());
    std::string upper(motif), lower(motif);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return piece == upper || piece == lower;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string motif = input.ConsumeRandomLengthString(12);
    const std::int64_t from = input.ConsumeIntegral<std::int64_t>();
    const std::string text = input.ConsumeRemainingBytesAsString();
    const auto length = static_cast<std::int64_t>(text.size());

    if (const auto hit = SearchMotif(text, motif, from)) {
        // A hit may sit one past the end, as with an empty motif, so the match check needs a
        // nonempty motif.
        FUZZ_CHECK(*hit >= 1 && *hit <= length + 1);
        if (!motif.empty()) FUZZ_CHECK(MatchesAt(text, motif, *hit));
    }
    if (!motif.empty()) {
        FindState state;
        std::int64_t last = 0;
        // The first call starts a search, later calls continue it; stopping at 64 bounds the run
        // time.
        for (int n = 0; n < 64; ++n) {
            const auto hit = FindMotif(state, text, motif, n > 0);
            if (!hit) break;
            FUZZ_CHECK(MatchesAt(text, motif, *hit));
            // last starts at 0, so each hit must be strictly later than the one before.
            FUZZ_CHECK(*hit > last);
            last = *hit;
        }
    }
    for (const OrfHit& orf : ListOrfs(text)) {
        FUZZ_CHECK(orf.frame >= 1 && orf.frame <= 3);
        // An ORF spans at least two codons, ends on a codon boundary and lies wholly in the text.
        FUZZ_CHECK(orf.start >= 1 && orf.length >= 6 && orf.length % 3 == 0);
        FUZZ_CHECK(orf.start + orf.length - 1 <= length);
        FUZZ_CHECK(MatchesAt(text, "ATG", orf.start));
    }
    for (int frame = 1; frame <= 3; ++frame)
        if (const auto orf = SearchORF(text, frame, from)) FUZZ_CHECK(orf->start + orf->length - 1 <= length);
    return 0;
}
