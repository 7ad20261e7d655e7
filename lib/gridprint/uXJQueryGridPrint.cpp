#include "lib/gridprint/uXJQueryGridPrint.h"

#include "lib/grid/uXJDBGridColumns.h"
#include "lib/grid/uXJQueryGrid.h"
#include "platform/db/Dataset.h"

#include <QRegularExpression>

using qj::gridprint::TPrintGridColumn;
using qj::gridprint::TXJPrintGrid;

namespace {

/// The footer's sum as the expression that prints it: the number itself where the column sums
/// whole numbers or money, so that it prints as the footer shows it and is a number wherever the
/// pages go (a workbook holds it as it holds the rows above); any other text as written.
QString sumExpression(const qj::db::Field *field, const QString &text)
{
    using qj::db::FieldKind;
    static const QRegularExpression plainNumber(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    const bool whole = field && (field->kind() == FieldKind::Long || field->kind() == FieldKind::Short ||
                                 field->kind() == FieldKind::AutoNumber);
    if ((whole || (field && field->isMoney())) && plainNumber.match(text).hasMatch())
        return text;
    return TXJPrintGrid::Quoted(text);
}

} // namespace

TXJQueryGridPrinter::TXJQueryGridPrinter(TXJQueryGrid *grid)
    : m_grid(grid)
    , m_center(HeaderLines)
    , m_left(HeaderLines)
{
    PageHeaderFont = QFont(QStringLiteral("宋体"));
    PageHeaderFont.setPixelSize(16);
}

TXJQueryGridPrinter::~TXJQueryGridPrinter() = default;

void TXJQueryGridPrinter::setCenterLine(int line, const QString &text)
{
    if (line >= 1 && line <= HeaderLines)
        m_center[line - 1] = text;
}

void TXJQueryGridPrinter::setLeftLine(int line, const QString &text)
{
    if (line >= 1 && line <= HeaderLines)
        m_left[line - 1] = text;
}

QString TXJQueryGridPrinter::centerLine(int line) const
{
    return line >= 1 && line <= HeaderLines ? m_center[line - 1] : QString();
}

QString TXJQueryGridPrinter::leftLine(int line) const
{
    return line >= 1 && line <= HeaderLines ? m_left[line - 1] : QString();
}

TXJPrintGrid &TXJQueryGridPrinter::printer()
{
    TXJPrintGrid &p = m_printer;
    qj::gridprint::TPGPage &page = p.Page();
    page.SetLeftMargin(Margin);
    page.SetTopMargin(Margin);
    page.SetRightMargin(Margin);
    page.SetBottomMargin(Margin);
    p.PrintEmpty = true;
    p.DocumentTitle = Title; // printed titles come from the header lines
    qj::gridprint::TPrintFont headFont;
    headFont.font = PageHeaderFont;
    // The report keeps points: 16 pixels as printed are 12 points.
    if (PageHeaderFont.pixelSize() > 0)
        headFont.font.setPointSizeF(PageHeaderFont.pixelSize() * 72.0 / 96);
    p.SetPageHeadFont(headFont);
    // The five header lines: a left and a centre part each, texts as written.
    QStringList head;
    for (int line = 0; line < HeaderLines; ++line) {
        QString expr;
        if (!m_left[line].isEmpty())
            expr += QStringLiteral("<<") + TXJPrintGrid::Quoted(m_left[line]);
        if (!m_center[line].isEmpty())
            expr += QStringLiteral("||") + TXJPrintGrid::Quoted(m_center[line]);
        head << expr;
    }
    p.SetPageHeadExpr(head);
    p.SetGridFootExpr({});
    p.SetPageFootExpr({QStringLiteral("||'第'+#Page+'页 共'+#Pages+'页'")});

    // The columns as the grid shows them, in its order and widths.
    std::vector<TPrintGridColumn> columns;
    p.ColumnsLayout.clear();
    p.SumTotalColumn.clear();
    const qj::db::Dataset *dataset = m_grid->dataset();
    const DatasetTableModel *model = m_grid->queryModel();
    const QStringList fields = model->fieldNames();
    for (const TXJQueryColumn &c : m_grid->visibleColumns()) {
        const qj::db::Field *field = dataset ? dataset->findField(c.field) : nullptr;
        TPrintGridColumn column;
        column.fieldName = c.field;
        column.title = c.title;
        column.width = c.width;
        column.alignment = field && qj::controls::FieldIsNumber(*field) ? Qt::AlignRight : Qt::AlignLeft;
        columns.push_back(column);
        // The row of sums: the grid's own footer texts, right-aligned under their columns.
        const QString sum = model->footerText(int(fields.indexOf(c.field)));
        if (!sum.isEmpty())
            p.SumTotalColumn << c.field + QStringLiteral(",>>") + sumExpression(field, sum);
    }
    p.SetDataSet(m_grid->dataset(), columns);
    return p;
}

TRMReport &TXJQueryGridPrinter::Prepare()
{
    static TRMReport none;
    TXJPrintGrid &p = printer();
    if (!p.BuildReport())
        return none;
    p.Prepare();
    return *p.Report();
}

void TXJQueryGridPrinter::Preview(QWidget *parent) { printer().Execute(true, parent); }

void TXJQueryGridPrinter::Print(QWidget *parent) { printer().Execute(false, parent); }

bool TXJQueryGridPrinter::PrintToPdf(const QString &path) { return Prepare().printToPdf(path); }
