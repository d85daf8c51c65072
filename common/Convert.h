// Number conversions shared by the dialogs and the command-line tool.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace basepad {

// Strict integer conversion: optional leading blanks, an optional sign, then
// decimal digits or a hexadecimal number written "$1F" or "0x1F". Anything
// else (trailing characters, the empty text) and any value outside the 32-bit
// signed range gives no value.
[[nodiscard]] std::optional<std::int32_t> ParseInteger(std::string_view text);

// The message shown when ParseInteger refuses a text.
[[nodiscard]] std::string InvalidIntegerMessage(std::string_view text);

// A double in general form with at most 15 significant digits and no trailing
// zeros: -150.20000000000002 -> "-150.2", 2.22 -> "2.22". The decimal separator
// is always '.'; callers that honour a locale replace it.
[[nodiscard]] std::string FormatDouble(double value);

// Truncates toward zero; a non-finite value or one outside the 32-bit range
// gives no value instead of undefined behaviour.
[[nodiscard]] std::optional<std::int32_t> TruncateToInt(double value);

}  // namespace basepad
