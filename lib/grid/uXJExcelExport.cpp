/*
 * Gathers a grid's shown columns and hands them, with the grid's dataset, to the platform's
 * workbook export, which picks a new file, writes it and opens it. Both grid kinds end in
 * ExportDatasetToExcel. The options carry the title, the footer and a flag that only
 * ExportGridToExcel sets to true.
 */
#include "lib/grid/uXJExcelExport.h"

#include "lib/grid/uXJDBGrid.h"
#include "lib/grid/uXJQueryGrid.h"
#include "platform/db/Dataset.h"
#include "platform/office/ExportFile.h"

QString ExportCaptionOf(const QWidget *control)
{
    // Walks up from the control to the first widget with a non-empty title; a null control, or one
    // with no titled ancestor, gives an empty text.
    for (const QWidget *w = control; w; w = w->parentWidget())
        if (!w->windowTitle().isEmpty())
            return w->windowTitle();
    return {};
}

std::vector<qj::office::GridColumn> ExportColumnsOf(const TXJCustomDBGrid &grid)
{
    std::vector<qj::office::GridColumn> columns;
    const TXJDBGridColumns &all = grid.Columns();
    for (int i = 0; i < all.Count(); ++i) {
        const TXJColumn *c = all.Items(i);
        if (!c->Visible())
            continue;
        // A width of zero or less falls back to the column's default width, so no column is
        // exported without a width.
        const int width = c->Width() > 0 ? c->Width() : c->DefaultWidth();
        columns.push_back({c->FieldName(), c->Title()->Caption(), width});
    }
    return columns;
}

std::vector<qj::office::GridColumn> ExportColumnsOf(const TXJQueryGrid &grid)
{
    std::vector<qj::office::GridColumn> columns;
    for (const TXJQueryColumn &c : grid.visibleColumns())
        columns.push_back({c.field, c.title, c.width});
    return columns;
}

QString ExportDatasetToExcel(QWidget *owner, qj::db::Dataset *dataset,
                             const std::vector<qj::office::GridColumn> &columns,
                             const qj::office::SheetOptions &options)
{
    const auto result = qj::office::exportToNewFile(
        owner ? owner->window() : nullptr, ExportCaptionOf(owner), QStringLiteral(".xlsx"),
        [&](const QString &path) {
            // The record walk lives for the whole write; without a dataset, the same writer runs
            // on an empty table.
            if (dataset) {
                const qj::db::RecordWalk walk(dataset);
                qj::office::writeGridWorkbook(path, *dataset, columns, options);
            } else {
                qj::db::MemTable none;
                qj::office::writeGridWorkbook(path, none, columns, options);
            }
        },
        QStringLiteral("没有发现Excel!"));
    return result.path;
}

QString ExportGridToExcel(const QString &title, const QString &footer, TXJCustomDBGrid *grid)
{
    return ExportDatasetToExcel(grid, grid->Dataset(), ExportColumnsOf(*grid), {title, footer, true});
}

QString TXJExcelExport::ExportGrid(TXJCustomDBGrid *grid)
{
    return ExportDatasetToExcel(grid, grid->Dataset(), ExportColumnsOf(*grid), {});
}

QString TXJExcelExport::ExportGridEh(const QString &title, const QString &footer, TXJQueryGrid *grid)
{
    return ExportDatasetToExcel(grid, grid->dataset(), ExportColumnsOf(*grid), {title, footer, false});
}
