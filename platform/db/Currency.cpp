#include "Currency.h"

#include <algorithm>
#include <cmath>

namespace qj::db {

Currency Currency::fromDouble(double value) { return fromUnits(std::int64_t(std::llround(value * Scale))); }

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
    std::int64_t units = whole * Scale + fraction + (roundDigit >= 5 ? 1 : 0);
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
