#include "Query.h"

#include "Statement.h"

namespace qj::db {

Query::Query(Connection &connection) : m_connection(connection) {}

void Query::open(const QString &sql, const QVariantList &params)
{
    m_sql = sql;
    m_params = params;
    open();
}

static FieldKind kindOfValue(int sqliteType)
{
    switch (sqliteType) {
    case SQLITE_INTEGER: return FieldKind::Long;
    case SQLITE_FLOAT: return FieldKind::Double;
    case SQLITE_BLOB: return FieldKind::Binary;
    default: return FieldKind::Text;
    }
}

static QVariant readColumn(sqlite3_stmt *s, int c, FieldKind kind)
{
    switch (kind) {
    case FieldKind::Text:
    case FieldKind::Memo: {
        // A NULL column gives a null pointer: no separate type call needed on the hot path.
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(s, c));
        if (!t)
            return {};
        return QString::fromUtf8(t, sqlite3_column_bytes(s, c));
    }
    case FieldKind::Date: {
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(s, c));
        const int n = t ? sqlite3_column_bytes(s, c) : 0;
        if (n >= 10 && t[4] == '-' && t[7] == '-') {
            auto num = [t](int from, int len) {
                int v = 0;
                for (int i = from; i < from + len; ++i) {
                    if (t[i] < '0' || t[i] > '9')
                        return -1;
                    v = v * 10 + (t[i] - '0');
                }
                return v;
            };
            const QDate d(num(0, 4), num(5, 2), num(8, 2));
            if (d.isValid())
                return d;
        }
        return {};
    }
    default:
        break;
    }
    const int type = sqlite3_column_type(s, c);
    if (type == SQLITE_NULL)
        return {};
    switch (kind) {
    case FieldKind::Long:
    case FieldKind::Short:
    case FieldKind::AutoNumber:
        return sqlite3_column_int(s, c);
    case FieldKind::Double:
        return sqlite3_column_double(s, c);
    case FieldKind::Currency:
        if (type == SQLITE_INTEGER)
            return QVariant::fromValue(Currency::fromUnits(sqlite3_column_int64(s, c) * Currency::Scale));
        if (type == SQLITE_TEXT)
            return QVariant::fromValue(Currency::fromString(QString::fromUtf8(
                reinterpret_cast<const char *>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c))));
        return QVariant::fromValue(Currency::fromDouble(sqlite3_column_double(s, c)));
    case FieldKind::Boolean:
        return sqlite3_column_int64(s, c) != 0;
    case FieldKind::Binary:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(s, c)),
                          sqlite3_column_bytes(s, c));
    default:
        return {};
    }
}

void Query::open()
{
    close();
    Statement st(m_connection, m_sql);
    st.bind(m_params);
    sqlite3_stmt *s = st.handle();
    const int columns = sqlite3_column_count(s);
    std::vector<FieldDef> defs(static_cast<size_t>(columns));
    std::vector<bool> known(size_t(columns), true);
    std::vector<bool> declared(size_t(columns), true);
    for (int c = 0; c < columns; ++c) {
        defs[size_t(c)].name = QString::fromUtf8(sqlite3_column_name(s, c));
        const char *decl = sqlite3_column_decltype(s, c);
        if (decl) {
            int size = 0;
            defs[size_t(c)].kind = fieldKindFromDeclType(QString::fromLatin1(decl), &size);
            defs[size_t(c)].size = size;
        } else {
            known[size_t(c)] = declared[size_t(c)] = false;   // an expression: typed by its first non-null value
        }
    }
    std::vector<Row> rows;
    bool anyUnknown = std::find(known.begin(), known.end(), false) != known.end();
    while (st.step()) {
        if (anyUnknown) {
            for (int c = 0; c < columns; ++c) {
                if (!known[size_t(c)] && sqlite3_column_type(s, c) != SQLITE_NULL) {
                    defs[size_t(c)].kind = kindOfValue(sqlite3_column_type(s, c));
                    // A count or sum that mixes integers and reals is read as Double.
                    known[size_t(c)] = true;
                }
            }
            anyUnknown = std::find(known.begin(), known.end(), false) != known.end();
        }
        Row row;
        row.values.reserve(size_t(columns));
        for (int c = 0; c < columns; ++c) {
            FieldKind kind = defs[size_t(c)].kind;
            if (kind == FieldKind::Long && !declared[size_t(c)]
                && sqlite3_column_type(s, c) == SQLITE_FLOAT) {
                // An expression column typed Long from an earlier integer row: promote.
                defs[size_t(c)].kind = kind = FieldKind::Double;
                for (Row &earlier : rows)
                    if (!earlier.values[size_t(c)].isNull())
                        earlier.values[size_t(c)] = earlier.values[size_t(c)].toDouble();
            }
            row.values.push_back(readColumn(s, c, kind));
        }
        rows.push_back(std::move(row));
    }
    setFieldDefs(defs);
    setRows(std::move(rows));
    setActive(true);
}

void Query::close()
{
    if (isActive())
        setActive(false);
}

void Query::refresh()
{
    const int row = recNo();
    QVariantList keyValues;
    for (const QString &k : m_keyFields)
        if (Field *f = findField(k))
            keyValues << f->value();
    open();
    // Row ids are new after a re-run: find the record again by its key, else by position.
    bool found = false;
    if (!m_keyFields.isEmpty() && keyValues.size() == m_keyFields.size() && !isEmpty()) {
        for (int r = 0; r < recordCount() && !found; ++r) {
            bool all = true;
            for (int k = 0; k < m_keyFields.size() && all; ++k)
                all = value(r, m_keyFields[k]) == keyValues[k];
            if (all) {
                setRecNo(r);
                found = true;
            }
        }
    }
    if (!found && row >= 0 && !isEmpty())
        setRecNo(std::min(row, recordCount() - 1));
}

int Query::exec() { return m_connection.exec(m_sql, m_params); }

int Query::exec(const QString &sql, const QVariantList &params)
{
    m_sql = sql;
    m_params = params;
    return exec();
}

void Query::setUpdateTable(const QString &table, const QStringList &keyFields)
{
    m_updateTable = table;
    m_keyFields = keyFields;
    m_tableColumns.clear();
}

QStringList Query::writableColumns() const
{
    if (m_tableColumns.isEmpty() && !m_updateTable.isEmpty()) {
        Statement st(m_connection.handle(), QStringLiteral("select name from pragma_table_info(?)"));
        st.bind({m_updateTable});
        while (st.step())
            m_tableColumns << QString::fromUtf8(
                reinterpret_cast<const char *>(sqlite3_column_text(st.handle(), 0))).toLower();
    }
    return m_tableColumns;
}

static QString quoteName(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\""))
           + QLatin1Char('"');
}

void Query::applyInsert(Row &row)
{
    if (m_updateTable.isEmpty())
        return;
    const QStringList columns = writableColumns();
    QStringList names, marks;
    QVariantList values;
    for (int c = 0; c < fieldCount(); ++c) {
        const Field &f = field(c);
        if (f.kind() == FieldKind::AutoNumber || !columns.contains(f.name().toLower()))
            continue;
        if (row.values[size_t(c)].isNull())
            continue;   // leave the column's default
        names << quoteName(f.name());
        marks << QStringLiteral("?");
        values << row.values[size_t(c)];
    }
    const QString sql = names.isEmpty()
        ? QStringLiteral("insert into %1 default values").arg(quoteName(m_updateTable))
        : QStringLiteral("insert into %1 (%2) values (%3)")
              .arg(quoteName(m_updateTable), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    m_connection.exec(sql, values);
    // Give the new row its AutoNumber key back.
    for (int c = 0; c < fieldCount(); ++c)
        if (field(c).kind() == FieldKind::AutoNumber && columns.contains(field(c).name().toLower()))
            row.values[size_t(c)] = int(m_connection.lastInsertId());
}

void Query::applyUpdate(const Row &before, Row &after)
{
    if (m_updateTable.isEmpty())
        return;
    const QStringList columns = writableColumns();
    QStringList sets;
    QVariantList values;
    for (int c = 0; c < fieldCount(); ++c) {
        const Field &f = field(c);
        if (f.kind() == FieldKind::AutoNumber || !columns.contains(f.name().toLower()))
            continue;
        if (before.values[size_t(c)] == after.values[size_t(c)]
            && before.values[size_t(c)].isNull() == after.values[size_t(c)].isNull())
            continue;
        sets << quoteName(f.name()) + QStringLiteral("=?");
        values << after.values[size_t(c)];
    }
    if (sets.isEmpty())
        return;
    QStringList where;
    for (const QString &k : m_keyFields) {
        where << quoteName(k) + QStringLiteral("=?");
        values << before.values[size_t(fieldByName(k).index())];
    }
    if (where.isEmpty())
        throw DbError(QStringLiteral("没有主键, 无法更新 ") + m_updateTable);
    m_connection.exec(QStringLiteral("update %1 set %2 where %3")
                          .arg(quoteName(m_updateTable), sets.join(QLatin1Char(',')),
                               where.join(QStringLiteral(" and "))),
                      values);
}

void Query::applyDelete(const Row &row)
{
    if (m_updateTable.isEmpty())
        return;
    QStringList where;
    QVariantList values;
    for (const QString &k : m_keyFields) {
        where << quoteName(k) + QStringLiteral("=?");
        values << row.values[size_t(fieldByName(k).index())];
    }
    if (where.isEmpty())
        throw DbError(QStringLiteral("没有主键, 无法删除 ") + m_updateTable);
    m_connection.exec(QStringLiteral("delete from %1 where %2")
                          .arg(quoteName(m_updateTable), where.join(QStringLiteral(" and "))),
                      values);
}

} // namespace qj::db
