// The primer scan with any parameter values and region: rows numbered on
// without gaps, inside the scanned region, forward rows before reverse rows;
// the region choice stays inside the text. Fields come mostly from a small
// range around the useful values (a length of millions only repeats the
// walk of a short one, slowly), now and then from the whole range; texts
// stay under 2 KB.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "pcr/PrimerScan.h"

using namespace basepad;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    PrimerParameters params;
    for (std::int32_t* field : {&params.TrisMM, &params.SaltMM, &params.PrimerNM, &params.PrimerLength,
                                &params.ProductLength, &params.TargetTm, &params.TmTolerance, &params.DimerLimit,
                                &params.HairpinLimit, &params.GCContent, &params.EndUniqueness})
        switch (input.ConsumeIntegralInRange(0, 7)) {
            case 0: break;
            case 1: *field = input.ConsumeIntegral<std::int32_t>(); break;
            default: *field = input.ConsumeIntegralInRange<std::int32_t>(-3, 80); break;
        }
    params.HighEndStability = input.ConsumeBool();
    params.WithinSelection = input.ConsumeBool();
    PrimerScanState state;
    state.ForwardCount = input.ConsumeIntegralInRange<std::int64_t>(0, 1 << 20);
    const std::int64_t selStart = input.ConsumeIntegral<std::int64_t>();
    const std::int64_t selLength = input.ConsumeIntegral<std::int64_t>();
    const bool answer = input.ConsumeBool();
    ScanRegion free{input.ConsumeIntegral<std::int64_t>(), input.ConsumeIntegral<std::int64_t>()};
    const bool useFree = input.ConsumeBool();
    const std::string text = input.ConsumeRandomLengthString(2048);
    const auto length = static_cast<std::int64_t>(text.size());

    const ScanRegion chosen = ChooseScanRegion(params, length, selStart, selLength, [answer] { return answer; });
    FUZZ_CHECK(chosen.start >= 1 && chosen.length >= 0 && chosen.start - 1 + chosen.length <= length);

    const std::int64_t firstForward = state.ForwardCount + 1, firstReverse = state.ReverseCount + 1;
    std::int64_t nextForward = firstForward, nextReverse = firstReverse;
    bool reverseSeen = false;
    ScanPrimers(
        text, useFree ? free : chosen, params, state,
        [&](const PrimerCandidate& c) {
            FUZZ_CHECK(!reverseSeen && !c.reverse && c.number == nextForward++);
            // The end adjustment may reach a little past the region, never past
            // the text; a PrimerLength below 1 walks on to the text's end.
            const std::int64_t fromEnd =
                params.PrimerLength >= 1 ? state.RegionStart + state.RegionLength : length + 1;
            FUZZ_CHECK(c.from >= state.RegionStart && c.from < fromEnd && c.to <= length + 1);
            // A PrimerLength below 1 gives the rules' empty candidates.
            FUZZ_CHECK(static_cast<std::int64_t>(c.sequence.size()) == std::max<std::int64_t>(0, c.length) &&
                       c.to - c.from == c.length);
        },
        [&](const PrimerCandidate& c) {
            reverseSeen = true;
            FUZZ_CHECK(c.reverse && c.number == nextReverse++);
            FUZZ_CHECK(c.from <= state.RegionStart + state.RegionLength && c.to >= state.RegionStart - 1);
            FUZZ_CHECK(c.from - c.to == c.length);
        });
    FUZZ_CHECK(state.ForwardCount == nextForward - 1 && state.ReverseCount == nextReverse - 1);
    FUZZ_CHECK(state.RegionStart >= 1 && state.RegionLength >= 0 && state.RegionStart - 1 + state.RegionLength <= length);
    return 0;
}
