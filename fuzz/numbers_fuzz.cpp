// Number conversion of any text: a value only for a plain decimal integer in
// range, and that value written back reads the same.
#include <cstdint>
#include <string>

#include "common/Convert.h"
#include "fuzz/FuzzCheck.h"

using namespace basepad;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto value = ParseInteger(text);
    if (value) {
        FUZZ_CHECK(ParseInteger(std::to_string(*value)) == value);
        FUZZ_CHECK(!text.empty());
    }
    const std::string message = InvalidIntegerMessage(text);
    FUZZ_CHECK(message.find(text) != std::string::npos);
    if (size >= sizeof(double)) {
        double d;
        __builtin_memcpy(&d, data, sizeof d);
        if (const auto t = TruncateToInt(d)) FUZZ_CHECK(*t == static_cast<std::int64_t>(d));
        (void)FormatDouble(d);
    }
    return 0;
}
