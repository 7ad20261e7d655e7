#pragma once
// A workbook of many columns and three rows, the shape that made the import wizard's preview slow:
// a test counts the work it causes, a benchmark times it.

#include "platform/db/Dataset.h"
#include "platform/office/XlsxGrid.h"

#include <QString>

#include <vector>

namespace qj::test {

/// Writes to path a sheet of the given columns (名/值 pairs) and three rows of short texts.
inline void writeWideWorkbook(const QString &path, int columns)
{
    std::vector<qj::db::FieldDef> defs;
    std::vector<qj::office::GridColumn> heads;
    for (int i = 0; i < columns; ++i) {
        const QString name = QStringLiteral("第%1项_%2").arg(i / 2).arg(i % 2 ? "值" : "名");
        defs.push_back({name, qj::db::FieldKind::Text, 20});
        heads.push_back({name, name, 60});
    }
    qj::db::MemTable table(defs);
    for (int r = 0; r < 3; ++r) {
        QVariantList row;
        for (int i = 0; i < columns; ++i)
            row << QStringLiteral("%1-%2").arg(r).arg(i);
        table.appendRecord(row);
    }
    qj::office::writeGridWorkbook(path, table, heads);
}

} // namespace qj::test
