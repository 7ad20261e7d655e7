#include "uXJWordExport.h"

#include "lib/grid/uXJDBGrid.h"
#include "lib/grid/uXJExcelExport.h"
#include "lib/grid/uXjdbTrans.h"
#include "platform/db/Dataset.h"
#include "platform/office/DocxTable.h"
#include "platform/office/ExportFile.h"

using qj::db::FieldKind;

void WriteGridDocument(TXJCustomDBGrid *grid, const QString &path, const QString &title,
                       const QString &footer)
{
    qj::db::Dataset *ds = grid->Dataset();
    const bool open = ds && ds->isActive();
    std::vector<qj::office::DocxColumn> columns;
    std::vector<const qj::db::Field *> fields;
    for (const qj::office::GridColumn &c : ExportColumnsOf(*grid)) {
        columns.push_back({c.caption, c.width});
        fields.push_back(open ? ds->findField(c.field) : nullptr);
    }
    TDisabledControls quiet(open ? ds : nullptr);
    const qj::db::RecordWalk walk(open ? ds : nullptr);
    int row = 0;
    qj::office::writeTableDocument(
        path, title, columns,
        [&](QStringList &cells) {
            if (!open || row >= ds->recordCount())
                return false;
            for (const qj::db::Field *f : fields) {
                if (!f) {
                    cells << QString();
                    continue;
                }
                const QVariant v = ds->value(row, f->index());
                if (f->kind() == FieldKind::Boolean)
                    cells << (v.toBool() ? QStringLiteral("是") : QStringLiteral("否"));
                else
                    cells << ExportCellText(*f, v);
            }
            ++row;
            return true;
        },
        footer);
    if (open && !ds->isEmpty())
        ds->last();
}

bool ExportGridToWord(TXJCustomDBGrid *grid, const QString &title, const QString &footer)
{
    if (!grid)
        return false;
    const qj::office::ExportResult result = qj::office::exportToNewFile(
        grid->window(), ExportCaptionOf(grid), QStringLiteral(".docx"),
        [&](const QString &path) { WriteGridDocument(grid, path, title, footer); },
        QStringLiteral("WORD没有正确安装！"));
    return result.outcome == qj::office::ExportResult::Outcome::Opened;
}
