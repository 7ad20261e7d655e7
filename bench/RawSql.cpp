#include "RawSql.h"

#include <QString>
#include <sqlite3.h>

namespace qj::bench {

std::vector<QVariant> rawRow(sqlite3_stmt *s, int columns)
{
    std::vector<QVariant> row;
    row.resize(size_t(columns));
    for (int c = 0; c < columns; ++c) {
        switch (sqlite3_column_type(s, c)) {
        case SQLITE_INTEGER: row[size_t(c)] = sqlite3_column_int64(s, c); break;
        case SQLITE_FLOAT: row[size_t(c)] = sqlite3_column_double(s, c); break;
        case SQLITE_TEXT:
            row[size_t(c)] = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)),
                                               sqlite3_column_bytes(s, c));
            break;
        default: break;
        }
    }
    return row;
}

} // namespace qj::bench
