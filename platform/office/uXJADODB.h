#pragma once
// The in-house query class and the routines that load outside files (workbooks, dBase tables)
// into in-memory tables for the import wizard.
#include "platform/db/Query.h"

#include <QSet>
#include <QString>
#include <QVariant>

class QWidget;

namespace qj::db {
class MemTable;
}
namespace qj::office {
class ReadProgress;
}

/// A query that shows money as "0.00" and can take its field captions from the dictionary
/// table tDictDlt (Tablename, FieldName, CFieldName, CanNull) when a database has one.
class TXJADOQuery : public qj::db::Query {
public:
    explicit TXJADOQuery(qj::db::Connection &connection)
        : qj::db::Query(connection)
    {
    }

    void open();
    void open(const QString &sql, const QVariantList &params = {});

    QString DictTableName;

    /// Reading always gives false; assigning any value reloads the captions (LoadFieldCaptions).
    bool RefreshField() const { return false; }
    void setRefreshField(bool) { LoadFieldCaptions(); }
    /// When open and DictTableName is set: each field named in tDictDlt for that table gets
    /// CFieldName as its caption and is required when CanNull is false. A database without
    /// tDictDlt changes nothing.
    void LoadFieldCaptions();

    /// "0.00" for money fields (Field::isMoney), empty for the others.
    QString displayFormat(const QString &fieldName) const;
    /// The value of a record's field as shown: money with two decimals, other kinds as text.
    QString displayText(int row, const QString &fieldName) const;
    bool isRequired(const QString &fieldName) const { return m_required.contains(fieldName.toLower()); }

private:
    QSet<QString> m_required; // lower-case names
};

/// Runs a SELECT with bound values and gives its first row: with one column, values := that
/// value; with several, a list of the row's values in column order. Answers the number of
/// columns, or 0 (values untouched) when there is no row. Errors of the statement propagate.
int GetSQLValues(qj::db::Connection &connection, const QString &sql, const QVariantList &params,
                 QVariant &values);

/// Loads the sheet of a workbook (.xlsx or .xls, told apart by content) into the table: one
/// text field per header cell of headerRow, one record per row under it to the last row
/// holding a value (see qj::office::sheetTable). On any failure shows "没有发现Excel,或是设置有误!"
/// with the file and the reason, leaves the table closed and answers false.
bool LoadExcelToMemTable(const QString &fileName, int headerRow, qj::db::MemTable &table,
                         QWidget *parent = nullptr);
/// As above, the file read on a thread of its own while the calling thread's event loop turns
/// (its windows repaint, its buttons answer): the read counts its steps in progress, and
/// progress.cancel() stops it; a stopped read leaves the table closed, says nothing and answers
/// false. The table is filled on the calling thread.
bool LoadExcelToMemTable(const QString &fileName, int headerRow, qj::db::MemTable &table, QWidget *parent,
                         qj::office::ReadProgress &progress);

/// Loads a dBase table into the table, its fields of the table's kinds (C text, N long or
/// double, F double, D date, L Yes/No, M memo left empty), records marked deleted left out. On
/// failure shows the file and the reason, leaves the table closed and answers false.
bool LoadTableToMemTable(const QString &fileName, qj::db::MemTable &table, QWidget *parent = nullptr);
