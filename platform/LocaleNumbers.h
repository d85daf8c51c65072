// Decimals in windows and printouts, written and read as the user's locale
// does (-24,9 on a German desktop). Files and basepad-cli keep the '.' that
// the core writes; only what a person reads or types goes through here.
#pragma once

#include <QString>

#include <optional>
#include <string_view>

// The core's plain decimal text ("-24.9") with the locale's decimal separator;
// any other text (an integer, "n/a", a name) is returned as it stands.
[[nodiscard]] QString LocaleDecimalText(std::string_view plain);

// A double as the windows show it: general form, at most 15 significant
// digits, no trailing zeros, the locale's separator.
[[nodiscard]] QString LocaleDecimal(double value);

// A number the user typed, with the locale's separator or with '.'; blanks
// around it are ignored. No value for anything else.
[[nodiscard]] std::optional<double> ReadLocaleDecimal(const QString& text);
