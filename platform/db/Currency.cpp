#include "Currency.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace qj::db {

Currency Currency::fromDouble(double value)
{
    const double scaled = value * Scale;
    // Beyond what the units can count, or no number: as the product gives it.
    if (!std::isfinite(value) || std::fabs(scaled) >= 9e18)
        return fromUnits(std::int64_t(std::llround(std::isfinite(scaled) ? scaled : 0)));
    const std::int64_t units = std::llround(scaled);
    // Nearly every double here is the one nearest a whole number of ten-thousandths (one this
    // type wrote): that number. Any other is taken from the digits it is written with, as a text
    // of them would be, so that it shows the cents those digits show.
    if (double(units) / Scale == value)
        return fromUnits(units);
    char digits[400];
    const std::to_chars_result r =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
    bool ok = false;
    const Currency parsed = r.ec == std::errc()
                                ? fromString(QString::fromLatin1(digits, qsizetype(r.ptr - digits)), &ok)
                                : Currency();
    return ok ? parsed : fromUnits(units);
}

Currency Currency::fromString(const QString &text, bool *ok)
{
    const QString t = text.trimmed();
    bool good = !t.isEmpty();
    bool negative = false;
    std::int64_t whole = 0, fraction = 0;
    int fractionDigits = 0, i = 0, wholeDigits = 0;
    if (good && (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+'))) {
        negative = t[0] == QLatin1Char('-');
        i = 1;
    }
    for (; good && i < t.size() && t[i] != QLatin1Char('.'); ++i) {
        if (!t[i].isDigit() || wholeDigits > 14)
            good = false;
        else
            whole = whole * 10 + t[i].digitValue(), ++wholeDigits;
    }
    int roundDigit = 0;
    if (good && i < t.size()) {
        for (++i; good && i < t.size(); ++i) {
            if (!t[i].isDigit())
                good = false;
            else if (fractionDigits < 4)
                fraction = fraction * 10 + t[i].digitValue(), ++fractionDigits;
            else if (fractionDigits++ == 4)
                roundDigit = t[i].digitValue();
        }
    }
    good = good && (wholeDigits > 0 || fractionDigits > 0);
    if (ok)
        *ok = good;
    if (!good)
        return {};
    for (int d = std::min(fractionDigits, 4); d < 4; ++d)
        fraction *= 10;
    // The fifth decimal rounds the fourth, except up onto a half cent: the digits stand below
    // it and show the cent below, so the amount keeps to that side (12.34495 is 12.3449, shown
    // 12.34), rounded once from the digits given, never first to 12.345 and then to 12.35.
    const bool up = roundDigit >= 5 && fraction % 100 != 49;
    std::int64_t units = whole * Scale + fraction + (up ? 1 : 0);
    return fromUnits(negative ? -units : units);
}

QString Currency::toString(int decimals) const
{
    decimals = std::clamp(decimals, 0, 4);
    std::uint64_t div = 1;
    for (int d = decimals; d < 4; ++d)
        div *= 10;
    // Round half away from zero to the wanted decimals; unsigned, so the lowest value has a size.
    const std::uint64_t absUnits = m_units < 0 ? 0 - std::uint64_t(m_units) : std::uint64_t(m_units);
    std::uint64_t rounded = absUnits / div + (absUnits % div >= (div + 1) / 2 ? 1 : 0);
    const bool negative = m_units < 0 && rounded != 0;
    // Digit by digit from the right into one buffer: a list of a million prices is shown or
    // exported through here, and piecing the text together cost more than the rest of a cell.
    char text[32];
    char *p = text + sizeof text;
    for (int d = 0; d < decimals; ++d) {
        *--p = char('0' + rounded % 10);
        rounded /= 10;
    }
    if (decimals > 0)
        *--p = '.';
    do {
        *--p = char('0' + rounded % 10);
        rounded /= 10;
    } while (rounded > 0);
    if (negative)
        *--p = '-';
    return QString::fromLatin1(p, qsizetype(text + sizeof text - p));
}

Currency Currency::roundedToCents() const
{
    const std::int64_t absUnits = m_units < 0 ? -m_units : m_units;
    const std::int64_t cents = (absUnits + 50) / 100;
    return fromUnits((m_units < 0 ? -cents : cents) * 100);
}

QString Currency::toString() const
{
    QString s = toString(4);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

} // namespace qj::db
