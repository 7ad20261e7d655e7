#include "Query.h"

#include "Statement.h"

namespace qj::db {

Query::Query(Connection &connection)
    : m_connection(connection)
{
}

void Query::open(const QString &sql, const QVariantList &params)
{
    m_sql = sql;
    m_params = params;
    open();
}

void Query::open()
{
    close();
    Statement st(m_connection, m_sql);
    st.bind(m_params);
    // Every row is read here before anything else runs: a server may send them as it makes them.
    if (m_streamed)
        st.streamRows();
    const int columns = st.columnCount();
    std::vector<FieldDef> defs(static_cast<size_t>(columns));
    std::vector<bool> known(size_t(columns), true);
    std::vector<bool> declared(size_t(columns), true);
    for (int c = 0; c < columns; ++c) {
        defs[size_t(c)].name = st.columnName(c);
        const QString decl = st.declaredType(c);
        if (!decl.isEmpty()) {
            int size = 0;
            defs[size_t(c)].kind = fieldKindFromDeclType(decl, &size);
            defs[size_t(c)].size = size;
        } else {
            known[size_t(c)] = declared[size_t(c)] =
                false; // an expression: typed by its first non-null value
        }
    }
    std::vector<Row> rows;
    bool anyUnknown = std::find(known.begin(), known.end(), false) != known.end();
    const bool planned = !anyUnknown && columns > 0;
    if (planned) {
        try {
            // Every column typed by the schema: the kinds are the plan of every row, the values go
            // into blocks of many records each, and each record straight into the dataset's rows
            // (close() left none).
            std::vector<FieldKind> kinds;
            for (const FieldDef &d : defs)
                kinds.push_back(d.kind);
            // Blocks of some 64 KB: small enough for the heap to reuse, where larger ones would be
            // mapped from the system afresh every time.
            const size_t blockValues = std::max<size_t>(2048, size_t(columns));
            std::shared_ptr<RowValues::Block> block;
            while (st.step()) {
                if (!block || block->size() + size_t(columns) > block->capacity()) {
                    block = std::make_shared<RowValues::Block>();
                    block->reserve(blockValues - blockValues % size_t(columns));
                }
                const size_t offset = block->size();
                st.readRow(kinds, *block);
                appendRow(RowValues(block, offset, size_t(columns)));
            }
        } catch (...) {
            // An error after some rows (a value the engine could not compute, a dropped connection)
            // leaves no rows behind for the next open to add to.
            setRows({});
            throw;
        }
    }
    while (!planned && st.step()) {
        if (anyUnknown) {
            for (int c = 0; c < columns; ++c) {
                if (!known[size_t(c)] && !st.isNull(c)) {
                    defs[size_t(c)].kind = st.valueKind(c);
                    known[size_t(c)] = true;
                }
            }
            anyUnknown = std::find(known.begin(), known.end(), false) != known.end();
        }
        Row row;
        row.values.reserve(size_t(columns));
        for (int c = 0; c < columns; ++c) {
            FieldKind kind = defs[size_t(c)].kind;
            if (kind == FieldKind::Long && !declared[size_t(c)] && !st.isNull(c) &&
                st.valueKind(c) == FieldKind::Double) {
                // A count or sum that mixes integers and reals is read as Double: an expression
                // column typed Long from an earlier integer row is promoted.
                defs[size_t(c)].kind = kind = FieldKind::Double;
                for (Row &earlier : rows)
                    if (!earlier.values[size_t(c)].isNull())
                        earlier.values[size_t(c)] = earlier.values[size_t(c)].toDouble();
            }
            row.values.push_back(st.value(c, kind));
        }
        rows.push_back(std::move(row));
    }
    setFieldDefs(defs);
    if (!planned)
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
    if (m_tableColumns.isEmpty() && !m_updateTable.isEmpty())
        m_tableColumns = m_connection.tableColumns(m_updateTable);
    return m_tableColumns;
}

QString Query::quoteName(const QString &name) const { return m_connection.quoteIdentifier(name); }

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
            continue; // leave the column's default
        names << quoteName(f.name());
        marks << QStringLiteral("?");
        values << row.values[size_t(c)];
    }
    const QString sql =
        names.isEmpty()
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
        if (before.values[size_t(c)] == after.values[size_t(c)] &&
            before.values[size_t(c)].isNull() == after.values[size_t(c)].isNull())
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
    m_connection.exec(
        QStringLiteral("update %1 set %2 where %3")
            .arg(quoteName(m_updateTable), sets.join(QLatin1Char(',')), where.join(QStringLiteral(" and "))),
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
