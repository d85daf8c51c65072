// Translation with any region and frame, and the strand operations: results
// sized by the clipped region, letters of the code only, and the reverse
// complement of the reverse complement is the text.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "analysis/Strand.h"
#include "analysis/Translation.h"
#include "fuzz/FuzzCheck.h"

using namespace basepad;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::int64_t start = input.ConsumeIntegral<std::int64_t>();
    const std::int64_t length = input.ConsumeIntegral<std::int64_t>();
    const int frame = input.ConsumeIntegralInRange(0, 2);
    const std::string text = input.ConsumeRemainingBytesAsString();

    // Starts far below 1 repeat the first codon by rule; keep those bounded.
    if (start > -(std::int64_t{1} << 20)) {
        const std::string protein = TranslateRegion(text, start, length, frame);
        const std::string_view letters = "ACDEFGHIKLMNPQRSTVWXYZ";
        for (char c : protein) FUZZ_CHECK(letters.find(c) != std::string_view::npos);
        if (start >= 1) FUZZ_CHECK(protein.size() <= text.size() / 3 + 1);
        if (length > 0 && start >= 1)
            FUZZ_CHECK(static_cast<__int128>(protein.size()) <= (static_cast<__int128>(length) + 2) / 3);
    }
    const std::string whole = TranslateRegion(text, 1, static_cast<std::int64_t>(text.size()), 0);
    for (std::size_t i = 0; i + 3 <= text.size() && i / 3 < 8; i += 3)
        if (const auto codon = TranslateCodon(std::string_view(text).substr(i, 3)))
            FUZZ_CHECK(whole.find(*codon) != std::string::npos);

    FUZZ_CHECK(Reverse(Reverse(text)) == text);
    FUZZ_CHECK(ReverseComplement(ReverseComplement(text)) == text);
    FUZZ_CHECK(ReverseComplement(text).size() == text.size());
    return 0;
}
