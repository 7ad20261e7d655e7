#pragma once
// What an import did, for its closing notice: the staff see at once whether rows were added,
// overwritten, passed over, or had a value cut to fit its column.
#include <QString>

struct ImportCounts {
    int added = 0;
    int updated = 0;
    int skipped = 0;
    int cut = 0; // values cut to their column's length
};

/// "导入完成：新增 3 条，更新 0 条，跳过 1 条，截断 2 个过长的值。"
QString importSummaryText(const ImportCounts &counts);
