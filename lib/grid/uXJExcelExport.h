#pragma once
// The grids' "导出Excel": the shown columns and every record of a grid's dataset written to a
// new workbook in the user's documents folder (named after the window and the time), which is
// then opened in the desktop's spreadsheet program. The workbook itself is written by
// platform/office (XlsxGrid.h), the file's road by ExportFile.h.
#include "platform/office/XlsxGrid.h"

#include <QString>

#include <vector>

class QWidget;
class TXJCustomDBGrid;
class TXJQueryGrid;

namespace qj::db {
class Dataset;
}

using qj::office::CountTextLines;
using qj::office::ExcelColumnName;

/// The caption of the window a control sits in (an MDI child's own title, not the frame's): the
/// name an export of its grid is given.
QString ExportCaptionOf(const QWidget *control);

/// The shown columns of a data grid, in order: field, title caption, width in pixels.
std::vector<qj::office::GridColumn> ExportColumnsOf(const TXJCustomDBGrid &grid);
/// The shown columns of a query grid, in display order.
std::vector<qj::office::GridColumn> ExportColumnsOf(const TXJQueryGrid &grid);

/// Writes the columns and records as a new workbook named after the window that holds owner
/// and opens it. "没有发现Excel!" when nothing opens it (the file stays); a failed write names
/// the file and the reason and leaves no file. Returns the workbook's path, or an empty text
/// when none was written.
QString ExportDatasetToExcel(QWidget *owner, qj::db::Dataset *dataset,
                             const std::vector<qj::office::GridColumn> &columns,
                             const qj::office::SheetOptions &options);

/// A data grid with a title above and a footer below (either may be empty) and cell borders.
QString ExportGridToExcel(const QString &title, const QString &footer, TXJCustomDBGrid *grid);

/// The exporter the list and query windows create for "导出Excel", use once and free.
class TXJExcelExport {
public:
    /// A data grid, without title, footer or borders.
    QString ExportGrid(TXJCustomDBGrid *grid);
    /// A query grid with an optional title and footer, without borders.
    QString ExportGridEh(const QString &title, const QString &footer, TXJQueryGrid *grid);
};
