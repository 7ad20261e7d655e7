/*
 * Formats an import's four counts into the sentence shown when it finishes.
 */
#include "app/catalogue/ImportCounts.h"

QString importSummaryText(const ImportCounts &counts)
{
    return QStringLiteral("导入完成：新增 %1 条，更新 %2 条，跳过 %3 条，截断 %4 个过长的值。")
        .arg(counts.added)
        .arg(counts.updated)
        .arg(counts.skipped)
        .arg(counts.cut);
}
