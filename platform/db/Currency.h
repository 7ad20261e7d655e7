#pragma once
// Money kept exactly: a fixed-point count of ten-thousandths, as the Currency column kind is.
#include <QMetaType>
#include <QString>

#include <cstdint>

namespace qj::db {

class Currency {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromUnits(std::int64_t units)
    {
        Currency c;
        c.m_units = units;
        return c;
    }
    /// The double's amount: the decimal it is written with (its shortest), as fromString.
    static Currency fromDouble(double value);
    /// Parses "12", "-3.5", "1.0500"; ok is false (and the result 0) for anything else. Digits
    /// past the fourth decimal round it half away from zero, but never up onto a half cent, so
    /// that the amount shows the cents the digits show ("12.34495" is 12.3449, shown 12.34).
    static Currency fromString(const QString &text, bool *ok = nullptr);

    constexpr std::int64_t units() const { return m_units; }
    double toDouble() const { return double(m_units) / Scale; }
    /// The shortest exact text: "1.05", "3", "-0.5".
    QString toString() const;
    /// Fixed decimals, e.g. toString(2) == "1.05".
    QString toString(int decimals) const;
    /// The amount to the cent, halves away from zero (as toString(2) shows it).
    Currency roundedToCents() const;

    Currency operator+(Currency o) const { return fromUnits(m_units + o.m_units); }
    Currency operator-(Currency o) const { return fromUnits(m_units - o.m_units); }
    Currency operator*(std::int64_t n) const { return fromUnits(m_units * n); }
    Currency &operator+=(Currency o)
    {
        m_units += o.m_units;
        return *this;
    }
    Currency &operator-=(Currency o)
    {
        m_units -= o.m_units;
        return *this;
    }
    auto operator<=>(const Currency &) const = default;

private:
    std::int64_t m_units = 0;
};

} // namespace qj::db

Q_DECLARE_METATYPE(qj::db::Currency)
