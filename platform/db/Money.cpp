#include "Money.h"

#include <QStringList>

#include <cmath>

namespace qj::db {

bool isMoneyName(const QString &columnName)
{
    static const QStringList names = {QStringLiteral("BookPrice"),  QStringLiteral("AvePrice"),
                                      QStringLiteral("BookSum"),    QStringLiteral("DepoSum"),
                                      QStringLiteral("ExceedFund"), QStringLiteral("Finesum"),
                                      QStringLiteral("PerFine"),    QStringLiteral("PerFine1")};
    return names.contains(columnName, Qt::CaseInsensitive);
}

namespace {

/// The cents of an amount not below zero, given cents that are at most one off: the half cents
/// around them, each as the double nearest to it, decide. A quotient of two doubles is correctly
/// rounded on both engines as here, so that the decision is the same everywhere.
double centsNear(double amount, double near)
{
    if (amount >= (near + 0.5) / 100.0)
        return near + 1;
    if (amount < (near - 0.5) / 100.0)
        return near - 1;
    return near;
}

} // namespace

std::optional<std::int64_t> shownCents(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 9e14)
        return std::nullopt;
    // The product may round either way, and the engines take it to a whole number differently
    // (the file cuts it, the server rounds to even): a cent off at most, which centsNear mends.
    const double amount = std::fabs(value);
    const double cents = centsNear(amount, std::trunc(amount * 100));
    return std::int64_t(value < 0 ? -cents : cents);
}

Currency shownMoney(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.metaType() == QMetaType::fromType<Currency>())
        return value.value<Currency>().roundedToCents();
    bool ok = false;
    const double v = value.toDouble(&ok);
    const std::optional<std::int64_t> cents = ok ? shownCents(v) : std::nullopt;
    return cents ? Currency::fromUnits(*cents * (Currency::Scale / 100)) : Currency();
}

QString moneyText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    return shownMoney(value).toString(2);
}

QString sqlCents(const QString &amount)
{
    // shownCents, step for step, on a double column (the same correctly rounded products,
    // quotients and comparisons as in C++), and exactly on the server's numeric one, as a Currency
    // to the cent. Operators and casts only: with round() and abs() in it, the total of a million
    // prices took twice as long.
    const auto centsNear = [](const QString &a) {
        const QString near = QStringLiteral("cast(%1*100 as bigint)").arg(a);
        return QStringLiteral("CASE WHEN %1 >= (%2+0.5)/100.0 THEN %2+1 WHEN %1 < (%2-0.5)/100.0 THEN %2-1 "
                              "ELSE %2 END")
            .arg(a, near);
    };
    return QStringLiteral("CASE WHEN %1 < 0 THEN -(%2) ELSE %3 END")
        .arg(amount, centsNear(QStringLiteral("-(%1)").arg(amount)), centsNear(amount));
}

QString sqlAmountOfCents(const QString &cents) { return QStringLiteral("(%1)/100.0").arg(cents); }

} // namespace qj::db
