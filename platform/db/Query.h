#pragma once
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

namespace qj::db {

/// A query over the connection. open() runs a SELECT and keeps its rows in memory, each field
/// typed from the column's declared type; exec() runs any other statement. Every outside value
/// is a bound parameter (positional "?").
class Query : public Dataset {
public:
    explicit Query(Connection &connection);
    Connection &connection() const { return m_connection; }

    void setSql(const QString &sql) { m_sql = sql; }
    QString sql() const { return m_sql; }
    void setParams(const QVariantList &params) { m_params = params; }
    QVariantList params() const { return m_params; }

    void open();
    void open(const QString &sql, const QVariantList &params = {});
    /// Whether open() takes a server's rows as they are made (the default): memory stays
    /// bounded by the dataset and reading overlaps the server's work. Off for a reader of a few
    /// rows at a time, where a row at a time costs more than it saves.
    void setStreamed(bool streamed) { m_streamed = streamed; }
    void close();
    /// Runs the query again, keeping the current record where its bookmark... key survives.
    void refresh();
    /// Runs a statement that returns no rows; returns the rows changed.
    int exec();
    int exec(const QString &sql, const QVariantList &params = {});

    /// Makes post() and remove() write through to table, finding rows by the key fields.
    /// Fields that the table does not have (joined or computed) are never written.
    void setUpdateTable(const QString &table, const QStringList &keyFields);
    /// The table posts and deletes write to (empty: none).
    QString updateTable() const { return m_updateTable; }

protected:
    void applyInsert(Row &row) override;
    void applyUpdate(const Row &before, Row &after) override;
    void applyDelete(const Row &row) override;

private:
    QStringList writableColumns() const;
    QString quoteName(const QString &name) const;

    Connection &m_connection;
    QString m_sql;
    QVariantList m_params;
    QString m_updateTable;
    QStringList m_keyFields;
    bool m_streamed = true;
    mutable QStringList m_tableColumns;
};

} // namespace qj::db
