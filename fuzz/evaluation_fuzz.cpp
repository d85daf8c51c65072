// Primer evaluation of any text: a value only for 5 to 100 characters, ten
// figures, and figures within their ranges.
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "pcr/Evaluation.h"

using namespace basepad;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string primer(reinterpret_cast<const char*>(data), size);
    const auto evaluation = EvaluatePrimer(primer);
    FUZZ_CHECK(evaluation.has_value() == (size >= 5 && size <= 100));
    if (!evaluation) return 0;
    FUZZ_CHECK(evaluation->primerLength == static_cast<std::int64_t>(size));
    FUZZ_CHECK(evaluation->gcContent >= 0 && evaluation->gcContent <= 100);
    FUZZ_CHECK(evaluation->dimerLength >= 0 && evaluation->hairpinLength >= 0);
    FUZZ_CHECK(!std::isnan(evaluation->deltaG) && !std::isnan(evaluation->deltaH) && !std::isnan(evaluation->deltaS));
    FUZZ_CHECK(EvaluationFigures(*evaluation).size() == 10);
    return 0;
}
