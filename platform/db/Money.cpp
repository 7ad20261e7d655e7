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

Currency shownMoney(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    Currency amount;
    if (value.metaType() == QMetaType::fromType<Currency>()) {
        amount = value.value<Currency>();
    } else if (value.typeId() == QMetaType::QString) {
        amount = Currency::fromString(value.toString());
    } else {
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok || !std::isfinite(v) || std::fabs(v) >= 9e14)
            return {};
        amount = Currency::fromDouble(v);
    }
    return amount.roundedToCents();
}

QString moneyText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    return shownMoney(value).toString(2);
}

QString sqlCents(const QString &amount)
{
    // To the ten-thousandth first, as a Currency keeps it, then to the cent. Both steps round a
    // decimal on the server (a double's round() there goes to the even neighbour) and a double
    // whose halves are exact on the file, halves away from zero on both.
    return QStringLiteral("cast(round(round(cast(%1 as numeric)*10000)/100.0) as bigint)").arg(amount);
}

QString sqlAmountOfCents(const QString &cents) { return QStringLiteral("(%1)/100.0").arg(cents); }

} // namespace qj::db
