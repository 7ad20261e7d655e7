// TXJDatasetToPrinter: the plain-lines printout of a dataset, laid out as a report template so
// the report engine pages, previews and prints it like any other report.
#include "lib/grid/uXjdbTrans.h"
#include "platform/db/Dataset.h"
#include "platform/reports/RMReport.h"
#include "platform/reports/ReportPrinting.h"

#include <QFontMetricsF>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace qj::reports;
using qj::db::FieldKind;

namespace {

/// The footer lines start this far above the paper's bottom; the records stop above them.
constexpr double FooterRise = 10;

QFont bodyFont(bool bold = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(10);
    font.setBold(bold);
    return font;
}

QFont titleFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(16);
    font.setBold(true);
    return font;
}

/// A font's measures in millimetres, taken on a fine device so they do not depend on the screen.
class MmMetrics {
public:
    explicit MmMetrics(const QFont &font)
        : m_image(1, 1, QImage::Format_RGB32)
    {
        m_image.setDotsPerMeterX(std::lround(Dpi / 0.0254));
        m_image.setDotsPerMeterY(std::lround(Dpi / 0.0254));
        m_metrics.emplace(font, &m_image);
    }
    double lineHeight() const { return m_metrics->height() * 25.4 / Dpi; }
    double width(const QString &text) const { return m_metrics->horizontalAdvance(text) * 25.4 / Dpi; }

private:
    static constexpr double Dpi = 1200;
    QImage m_image;
    std::optional<QFontMetricsF> m_metrics;
};

/// A text that prints exactly as given: one holding report brackets becomes an expression of
/// the text as a quoted literal, so nothing in it is taken for a field or a function.
ReportObject literalObject(const QString &text, const QRectF &rect, const QFont &font, Qt::Alignment align)
{
    ReportObject o;
    o.rect = rect;
    o.setFont(font);
    o.align = align | Qt::AlignVCenter;
    o.text = text;
    if (text.contains(u'[') || text.contains(u']')) {
        o.kind = ObjectKind::Expression;
        o.text = u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
    }
    return o;
}

struct PlacedColumn {
    QString field;
    QString caption;
    double width = 0;
    FieldKind kind = FieldKind::Text;
};

/// How wide a column's data prints: its longest value or its caption, and a character's room.
double dataWidth(const qj::db::Dataset &ds, const qj::db::Field &field, const MmMetrics &body,
                 const MmMetrics &caption, double charWidth)
{
    double widest = caption.width(field.displayLabel());
    const qj::db::RecordWalk walk(ds);
    for (int row = 0; row < ds.recordCount(); ++row)
        widest = std::max(widest, body.width(ExportCellText(field, ds.valueRef(row, field.index()))));
    return widest + charWidth;
}

std::vector<PlacedColumn> placedColumns(const TXJDatasetToPrinter &printer, const qj::db::Dataset &ds)
{
    std::vector<TXJDatasetToPrinter::Column> wanted = printer.Columns;
    if (wanted.empty())
        for (const QString &name : ds.fieldNames())
            wanted.push_back({name, 0});
    const MmMetrics body(bodyFont());
    const double charWidth = body.width(QStringLiteral("0"));
    std::vector<PlacedColumn> out;
    std::vector<size_t> unsized; // the columns given no width
    double total = 0;
    for (const TXJDatasetToPrinter::Column &c : wanted) {
        const qj::db::Field *f = ds.findField(c.FieldName);
        if (!f)
            throw TXJDBToPrinterError(QStringLiteral("字段 %1 不存在").arg(c.FieldName));
        double width = c.Width;
        if (width <= 0) {
            // The field's display width in characters; a long text column is kept to 30.
            const int chars =
                f->displayWidth() > 0 ? f->displayWidth() : std::min(f->size() > 0 ? f->size() : 10, 30);
            width = (std::max(chars, 1) + 1) * charWidth;
            unsized.push_back(out.size());
        }
        total += width;
        out.push_back({f->name(), f->displayLabel(), width, f->kind()});
    }
    // Columns given no width that run past the paper share the room the others leave, each by
    // how wide its data prints: every column is on the paper, a wide one narrower.
    const double room = printer.PageWidth - 2.0 * printer.LeftMargin;
    if (total <= room + 0.001 || unsized.empty())
        return out;
    double given = total, needed = 0;
    std::vector<double> data;
    const MmMetrics caption(bodyFont(true));
    for (const size_t i : unsized) {
        given -= out[i].width;
        data.push_back(dataWidth(ds, *ds.findField(out[i].field), body, caption, charWidth));
        needed += data.back();
    }
    if (given >= room)
        return out; // the widths given fill the paper already
    for (size_t k = 0; k < unsized.size(); ++k)
        out[unsized[k]].width = data[k] * (room - given) / needed;
    return out;
}

} // namespace

ReportTemplate TXJDatasetToPrinter::Layout() const
{
    const TXJDatasetToPrinter &printer = *this;
    qj::db::Dataset *ds = DataSet;
    if (!ds || !ds->isActive())
        throw TXJDBToPrinterError(QStringLiteral("Dataset is not active"));
    const std::vector<PlacedColumn> columns = placedColumns(printer, *ds);
    const double lh = MmMetrics(bodyFont()).lineHeight();
    const double th = MmMetrics(titleFont()).lineHeight();

    ReportTemplate t;
    t.title = printer.Title;
    t.page.width = printer.PageWidth;
    t.page.height = printer.PageHeight;
    t.page.marginLeft = printer.LeftMargin;
    t.page.marginRight = printer.LeftMargin;
    t.page.marginTop = printer.TopMargin;
    t.page.marginBottom = 0;
    const double width = t.page.printable().width();

    // The page head: the header lines, two lines' space, the title and two lines, the captions.
    ReportBand &head = t.ensureBand(BandKind::PageHeader);
    double y = 0;
    for (const QString &line : printer.Header) {
        head.objects.push_back(literalObject(line, QRectF(0, y, width, lh), bodyFont(), Qt::AlignHCenter));
        y += lh;
    }
    y += 2 * lh;
    head.objects.push_back(
        literalObject(printer.Title, QRectF(0, y, width, th), titleFont(), Qt::AlignHCenter));
    y += 2 * lh;
    double x = 0;
    for (const PlacedColumn &c : columns) {
        head.objects.push_back(
            literalObject(c.caption, QRectF(x, y, c.width, lh), bodyFont(true), Qt::AlignLeft));
        x += c.width;
    }
    head.height = y + lh;

    ReportBand &data = t.ensureBand(BandKind::MasterData);
    data.height = lh;
    x = 0;
    for (const PlacedColumn &c : columns) {
        ReportObject o;
        o.kind = ObjectKind::Field;
        o.field = c.field;
        o.rect = QRectF(x, 0, c.width, lh);
        o.setFont(bodyFont());
        o.align = Qt::AlignLeft | Qt::AlignVCenter;
        if (c.kind == FieldKind::Currency)
            o.format = QStringLiteral("0.00"); // money as the grids show it
        data.objects.push_back(o);
        x += c.width;
    }

    // The footer lines stand 10 mm above the paper's bottom, or higher when there are more
    // lines than that room takes, so none runs off the paper; the records stop above them.
    ReportBand &foot = t.ensureBand(BandKind::PageFooter);
    foot.height = std::max(FooterRise, printer.Footer.size() * lh);
    y = 0;
    for (const QString &line : printer.Footer) {
        foot.objects.push_back(literalObject(line, QRectF(0, y, width, lh), bodyFont(), Qt::AlignHCenter));
        y += lh;
    }
    return t;
}

namespace {

/// The printout as a report over the printer's dataset.
struct PrintoutReport {
    TRMDBDataSet data;
    TRMReport report;
    explicit PrintoutReport(const TXJDatasetToPrinter &printer)
        : data(printer.DataSet)
    {
        report.setTemplate(printer.Layout());
        report.setDataSet(&data);
    }
};

} // namespace

void TXJDatasetToPrinter::Print(QWidget *parent) const
{
    PrintoutReport printout(*this);
    TDisabledControls quiet(DataSet);
    printout.report.prepare();
    printReport(printout.report, parent);
}

void TXJDatasetToPrinter::Preview(QWidget *parent) const
{
    PrintoutReport printout(*this);
    TDisabledControls quiet(DataSet);
    printout.report.showPreview(parent);
}
