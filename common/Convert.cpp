/*
 * Turns text into 32-bit integers and doubles into text or truncated integers; each function
 * stands alone, and parsing and truncation report failure as an empty optional instead of
 * clamping.
 */
#include "common/Convert.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace basepad {

std::optional<std::int32_t> ParseInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // A sign or prefix with no digits after it, such as "-", "$" or "0x", gives no value.
    if (i == text.size()) return std::nullopt;

    // A negative value may reach 2147483648 because -2147483648 fits, while a positive one stops
    // at 2147483647; checking after each digit keeps the 64-bit sum far from overflowing.
    const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return std::nullopt;
        value = value * base + digit;
        if (value > limit) return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::string InvalidIntegerMessage(std::string_view text) {
    std::string message = "'";
    message += text;
    message += "' is not a valid integer value";
    return message;
}

std::string FormatDouble(double value) {
    if (value == 0.0) return "0";  // also folds -0
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15G", value);
    std::string text = buffer;
    // An exponent such as E+20 is split off, so only the mantissa loses trailing zeros and the
    // exponent is appended unchanged.
    const auto exponent = text.find('E');
    std::string mantissa = text.substr(0, exponent);
    if (mantissa.find('.') != std::string::npos) {
        while (mantissa.back() == '0') mantissa.pop_back();
        if (mantissa.back() == '.') mantissa.pop_back();
    }
    if (exponent == std::string::npos) return mantissa;
    return mantissa + text.substr(exponent);
}

std::optional<std::int32_t> TruncateToInt(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    // Truncating before the range check lets -2147483648.9 become -2147483648 and pass.
    const double t = std::trunc(value);
    if (t < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
        t > static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return static_cast<std::int32_t>(t);
}

}  // namespace basepad
