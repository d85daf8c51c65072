#include "platform/LocaleNumbers.h"

#include <QLocale>

#include "common/Convert.h"

namespace {

// An optional minus, digits, one '.', digits: what FormatDouble writes.
bool IsPlainDecimal(std::string_view text) {
    std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            digits = true;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits && point;
}

}  // namespace

QString LocaleDecimalText(std::string_view plain) {
    QString text = QString::fromLatin1(plain.data(), static_cast<qsizetype>(plain.size()));
    if (!IsPlainDecimal(plain)) return text;
    const QLocale locale;
    text.replace(u'.', locale.decimalPoint());
    if (text.startsWith(u'-')) text.replace(0, 1, locale.negativeSign());
    return text;
}

QString LocaleDecimal(double value) { return LocaleDecimalText(basepad::FormatDouble(value)); }

std::optional<double> ReadLocaleDecimal(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    const QLocale locale;
    bool ok = false;
    // The locale's own form first, without its group separators (a German
    // "1.5" is then read as the point it most likely means, below).
    QLocale strict = locale;
    strict.setNumberOptions(QLocale::RejectGroupSeparator);
    double value = strict.toDouble(trimmed, &ok);
    if (ok) return value;
    value = QLocale::c().toDouble(trimmed, &ok);
    if (ok) return value;
    return std::nullopt;
}
