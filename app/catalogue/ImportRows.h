#pragma once
// The import wizard's writing of source rows into a table: each row found by the table's key is
// passed over or overwritten, each other row added, all in one transaction.
#include "app/catalogue/ImportCounts.h"
#include "app/catalogue/ImportTemplate.h"
#include "platform/db/DbError.h"

#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace qj::db {
class Connection;
class Dataset;
} // namespace qj::db

/// The column by which the import finds a table's existing rows: "Code" for the books,
/// periodicals, readers and the two order tables, "Name" (the title) for the pre-catalogue.
QString ImportKeyField(const QString &table);

/// Why an import wrote nothing: the key is not mapped, a value does not fit its column, or the
/// database refused a row. The text names the row, the column and the value; a refusal by the
/// database keeps its error, for the program's log.
class ImportRefused : public std::runtime_error {
public:
    explicit ImportRefused(const QString &reason, std::optional<qj::db::DbError> cause = std::nullopt)
        : std::runtime_error(reason.toStdString())
        , m_reason(reason)
        , m_cause(std::move(cause))
    {
    }
    QString reason() const { return m_reason; }
    const std::optional<qj::db::DbError> &cause() const { return m_cause; }

private:
    QString m_reason;
    std::optional<qj::db::DbError> m_cause;
};

struct ImportRequest {
    QString table;                          ///< the target table
    QString keyField;                       ///< its key column (ImportKeyField)
    std::vector<ImportMapping> mapping;     ///< the wizard's mapping rows
    bool overwrite = false;                 ///< "覆盖": rows found by the key are written over
    int firstRowNumber = 1;                 ///< the number the source's first row has in messages
    QString rowWord = QStringLiteral("行"); ///< "行" for a sheet, "条记录" for a table
    /// Told after each source row (1-based) with the number of rows.
    std::function<void(int row, int rows)> progress;
};

/// Writes the source rows into the table in one transaction. For each row the key is the
/// mapped leading text + the trimmed source value (or the default); a blank key passes the row
/// over. Each mapped column that the table has gets leading text + value, or the default when
/// that is blank; a blank result leaves the column as it is. Values take the column's kind
/// (RegDate also a day number, Yes/No also 是/否 and -1); text longer than its column is cut,
/// but a key longer than its column refuses the import (cut, it could name another row).
/// Throws ImportRefused (nothing written) for an unmapped key, a key that does not fit, a value
/// that does not convert or a row the database refuses (its reason in the engine-error
/// sentences the windows use).
ImportCounts ImportRows(qj::db::Connection &connection, const qj::db::Dataset &source,
                        const ImportRequest &request);
