/*
 * Prints a data grid through TXJPrintGrid. The titles and the optional foot lines are set first.
 * Each visible grid column that has a field name then becomes a print column carrying its caption,
 * width and both alignments. Last, the grid's dataset and these columns go to the printer before
 * Execute previews or prints.
 */
#include "lib/gridprint/uXJPrintGridEx.h"

#include "lib/grid/uXJDBGrid.h"
#include "lib/gridprint/uXJGridReport.h"

void PrintGridEx(TXJCustomDBGrid *grid, const QString &title1, const QString &title2, bool preview,
                 const QString &footExpr, QWidget *parent)
{
    if (!grid)
        return;
    qj::gridprint::TXJPrintGrid printer;
    printer.SetPageTitle1(title1);
    printer.SetPageTitle2(title2);
    // An empty foot text leaves the printer's foot expression untouched; otherwise each
    // newline-separated line becomes one foot line.
    if (!footExpr.isEmpty())
        printer.SetPageFootExpr(footExpr.split(QLatin1Char('\n')));
    std::vector<qj::gridprint::TPrintGridColumn> columns;
    const TXJDBGridColumns &gridColumns = grid->Columns();
    for (int i = 0; i < gridColumns.Count(); ++i) {
        const TXJColumn *c = gridColumns[i];
        // Hidden columns and columns without a field name are left out of the print.
        if (!c->Visible() || c->FieldName().isEmpty())
            continue;
        columns.push_back({c->FieldName(), c->Title()->Caption(), c->Width(), c->Alignment(),
                           c->Title()->Alignment(), true});
    }
    printer.SetDataSet(grid->Dataset(), std::move(columns));
    // Without a parent, the grid itself parents the preview or the print dialog.
    printer.Execute(preview, parent ? parent : grid);
}
