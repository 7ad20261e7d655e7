/*
 * Runs the data module's queries on its main or second connection, and copies an in-memory table
 * into its database. columnType picks a column type for each field kind, for either the server
 * engine or the local one. CopyTableToSQLServer builds one CREATE and one parameterized INSERT
 * from those types, and runs the drop, create and inserts under a single transaction guard.
 */
#include "ModuleSql.h"

#include "uDMDataBase.h"

#include "platform/office/uXJADODB.h"

namespace qj::records {

using qj::db::FieldKind;

int GetSQLValues(const QString &sql, const QVariantList &params, QVariant &values, bool useAltConnection)
{
    if (!dmDatabase)
        return 0;
    // A statement that cannot run propagates: the query reads its rows when it opens.
    return ::GetSQLValues(useAltConnection ? dmDatabase->AltConnection : dmDatabase->MainConnection, sql,
                          params, values);
}

namespace {

// The column type of a field kind on each engine; empty for a kind that is not copied. The
// server's types read back as the same kinds (varchar(n) as text of n, numeric as money).
QString columnType(const qj::db::Field &field, bool server)
{
    // A field of a kind not listed falls through to an empty type and is left out of the copy.
    switch (field.kind()) {
    case FieldKind::Text: {
        // A text field without a positive size gets 255 characters.
        const QString size = QString::number(field.size() > 0 ? field.size() : 255);
        // Text columns on the local engine are declared COLLATE NOCASE.
        return server ? QStringLiteral("varchar(%1)").arg(size)
                      : QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(size);
    }
    case FieldKind::Memo:
        return server ? QStringLiteral("text") : QStringLiteral("TEXT COLLATE NOCASE");
    case FieldKind::Date:
        return server ? QStringLiteral("date") : QStringLiteral("DATE");
    case FieldKind::Long:
    case FieldKind::AutoNumber:
        return server ? QStringLiteral("integer") : QStringLiteral("LONG");
    case FieldKind::Short:
        return server ? QStringLiteral("smallint") : QStringLiteral("SHORT");
    case FieldKind::Double:
        return server ? QStringLiteral("double precision") : QStringLiteral("DOUBLE");
    case FieldKind::Currency:
        return server ? QStringLiteral("numeric(19,4)") : QStringLiteral("CURRENCY");
    case FieldKind::Boolean:
        return server ? QStringLiteral("boolean") : QStringLiteral("BOOLEAN");
    case FieldKind::Binary:
        return server ? QStringLiteral("bytea") : QStringLiteral("BLOB");
    }
    return {};
}

} // namespace

bool CopyTableToSQLServer(const qj::db::Dataset &table, const QString &target,
                          const std::function<void(int copied)> &progress)
{
    if (!dmDatabase || target.trimmed().isEmpty())
        return false;
    qj::db::Connection &c = dmDatabase->MainConnection;
    const bool server = c.isServer();
    QStringList columns;
    QStringList names;
    // copied holds the source field index of each kept column, so each row's values line up with
    // names even when fields are skipped: three fields with field 1 skipped give copied = {0, 2}.
    QList<int> copied;
    for (int i = 0; i < table.fieldCount(); ++i) {
        const QString type = columnType(table.field(i), server);
        if (type.isEmpty())
            continue;
        const QString name = c.quoteIdentifier(table.field(i).name());
        columns << name + QLatin1Char(' ') + type;
        names << name;
        copied << i;
    }
    if (columns.isEmpty())
        return false;
    // The name comes from the operator: it is only ever a quoted identifier.
    const QString name = c.quoteIdentifier(target.trimmed());
    const QString insert = QStringLiteral("insert into %1 (%2) values (%3)")
                               .arg(name, names.join(QLatin1Char(',')),
                                    QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(',')));
    // The guard is taken before the drop so that the drop, the create and every insert commit
    // together; an exception from any exec skips the commit.
    qj::db::TransactionGuard transaction = dmDatabase->Transaction();
    c.exec(QStringLiteral("drop table if exists %1").arg(name));
    c.exec(QStringLiteral("create table %1 (%2)").arg(name, columns.join(QLatin1Char(','))));
    for (int row = 0; row < table.recordCount(); ++row) {
        QVariantList values;
        for (int i : copied)
            values << table.value(row, i);
        c.exec(insert, values);
        if (progress)
            progress(row + 1);
    }
    transaction.commit();
    return true;
}

} // namespace qj::records
