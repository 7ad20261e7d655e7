// The pre-catalogue rows of a MARC file, stored in one transaction.
#include "app/catalogue/MarcBooks.h"
#include "platform/db/Connection.h"
#include "platform/db/Currency.h"
#include "platform/db/Query.h"

#include <QStringList>

ImportCounts storeMarcBooks(qj::db::Connection &connection, const std::vector<MarcBook> &books,
                            const QDate &regDate)
{
    // The column lengths are the table's own, so the cut matches what the edit dialog allows.
    qj::db::Query layout(connection);
    layout.open(QStringLiteral("select * from BookinfoPre LIMIT 0"));
    QStringList columns;
    QList<int> sizes;
    for (const MarcMapping &m : cnmarcMapping()) {
        const qj::db::Field &field = layout.fieldByName(QString::fromLatin1(m.column));
        columns << field.name();
        sizes << (field.kind() == qj::db::FieldKind::Text ? field.size() : 0);
    }
    const QString sql =
        QStringLiteral("insert into BookinfoPre (%1, BookPrice, RegDate) values (%2?, ?)")
            .arg(columns.join(QStringLiteral(", ")), QStringLiteral("?, ").repeated(columns.size()));

    ImportCounts counts;
    qj::db::TransactionGuard transaction(connection);
    for (const MarcBook &book : books) {
        QVariantList values;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            QString text = book.texts.value(QString::fromLatin1(cnmarcMapping()[size_t(i)].column));
            if (sizes[i] > 0 && text.size() > sizes[i]) {
                text.truncate(sizes[i]);
                ++counts.cut;
            }
            values << (text.isEmpty() ? QVariant() : QVariant(text));
        }
        // A price is money: kept to the ten-thousandth, as the Currency kind keeps it.
        values << (book.price ? QVariant(qj::db::Currency::fromDouble(*book.price).toDouble()) : QVariant())
               << regDate;
        connection.exec(sql, values);
        ++counts.added;
    }
    transaction.commit();
    return counts;
}
