// Pairing of any rows under both rules: every pair meets its rule, none is
// missed, and pairs come forward row by forward row, reverse row by row.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "pcr/Pairing.h"

using namespace basepad;

namespace {

using Wide = __int128;
// Differences of 64-bit positions, lengths and tm values can exceed the 64-bit range, so they are
// taken in 128-bit integers, where no such difference or its absolute value can overflow.
Wide Abs(Wide v) { return v < 0 ? -v : v; }

// Both rules need a tm on each row. All asks for a product over 100 bases and tms less than 8
// apart: forward From 10 with reverse From 120 gives d = 111, which passes. Best asks for d
// strictly within a tenth of the product, tms less than 4 apart and lengths at most 2 apart.
bool Qualifies(const PairingRow& f, const PairingRow& r, PairRule rule, std::int64_t product) {
    if (!f.tm || !r.tm) return false;
    // The product runs from the forward From to the reverse From, both included.
    const Wide d = Wide{r.from} - f.from + 1, dTm = Abs(Wide{*f.tm} - *r.tm);
    if (rule == PairRule::All) return d > 100 && dTm < 8;
    // Integer division truncates, so product 15 gives slack 1 and only d = 15 passes; product 5
    // gives slack 0 and nothing passes.
    const std::int64_t slack = product / 10;
    return product - slack < d && d < product + slack && dTm < 4 && Abs(Wide{r.length} - f.length) <= 2;
}

// A row usually gets realistic values, and sometimes the full integer range to reach overflow
// cases; tm is left empty when the first coin says so.
PairingRow Row(FuzzedDataProvider& input) {
    PairingRow row;
    row.from = input.ConsumeBool() ? input.ConsumeIntegral<std::int64_t>() : input.ConsumeIntegralInRange<std::int64_t>(0, 3000);
    row.length = input.ConsumeBool() ? input.ConsumeIntegral<std::int64_t>() : input.ConsumeIntegralInRange<std::int64_t>(15, 25);
    if (input.ConsumeBool()) row.tm = input.ConsumeBool() ? input.ConsumeIntegral<std::int32_t>() : input.ConsumeIntegralInRange(40, 70);
    return row;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // Taken from the full range, the product can be negative.
    const std::int32_t product = input.ConsumeBool() ? input.ConsumeIntegral<std::int32_t>() : input.ConsumeIntegralInRange(0, 2000);
    const PairRule rule = input.ConsumeBool() ? PairRule::All : PairRule::Best;
    std::vector<PairingRow> forward(input.ConsumeIntegralInRange(0, 40)), reverse(input.ConsumeIntegralInRange(0, 40));
    for (PairingRow& row : forward) row = Row(input);
    for (PairingRow& row : reverse) row = Row(input);

    const auto pairs = PairPrimers(forward, reverse, rule, product);
    // k walks the returned pairs in the same nested order as these loops, so any reordering,
    // missing pair or pair that fails its rule breaks a check.
    std::size_t k = 0;
    for (std::size_t f = 0; f < forward.size(); ++f)
        for (std::size_t r = 0; r < reverse.size(); ++r)
            if (Qualifies(forward[f], reverse[r], rule, product)) {
                FUZZ_CHECK(k < pairs.size());
                FUZZ_CHECK(pairs[k].ForwardIndex == static_cast<std::int32_t>(f) &&
                           pairs[k].ReverseIndex == static_cast<std::int32_t>(r));
                ++k;
            }
    // Any pair left over past k did not qualify.
    FUZZ_CHECK(k == pairs.size());
    return 0;
}
