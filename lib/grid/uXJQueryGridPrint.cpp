/*
 * Builds a printable report from a query grid. buildTemplate lays out a page header of centre and
 * left lines, a framed title row, one framed row per record, a page number footer and an optional
 * sums row, all from the grid's visible columns at their screen widths. Prepare binds the grid's
 * dataset, installs that template and sets the named variables its text objects refer to (header
 * lines, column titles, footer sums) before building the pages. Preview, Print and PrintToPdf each
 * call Prepare again, so every output follows the grid as it stands at that moment.
 */
#include "lib/grid/uXJQueryGridPrint.h"

#include "lib/grid/uXJDBGridColumns.h"
#include "lib/grid/uXJQueryGrid.h"
#include "platform/db/Dataset.h"

using namespace qj::reports;

namespace {

// 96 pixels per inch over 25.4 mm per inch, so a 100-pixel column prints about 26.5 mm wide.
constexpr double MmPerPixel = 25.4 / 96;   // the grid's pixels as the screen shows them
// Band and row heights, in millimetres like the page and margins.
constexpr double HeaderLineHeight = 6;
constexpr double TitleRowHeight = 7;
constexpr double RowHeight = 5.3;
constexpr double PageFooterHeight = 6;

// The template refers to these names and Prepare sets values under them, so both sides build names
// only through these helpers; for example, headerVariable("Left", 3) gives "QryHeaderLeft3".
QString headerVariable(const char *side, int line) { return QStringLiteral("QryHeader%1%2").arg(QLatin1String(side)).arg(line); }
QString titleVariable(int column) { return QStringLiteral("QryTitle%1").arg(column); }
QString footerVariable(int column) { return QStringLiteral("QryFooter%1").arg(column); }
/// Texts reach the page through variables, so a bracket in a title or a library name prints
/// as written instead of being read as a field.
QString use(const QString &variable) { return u'[' + variable + u']'; }

// Whatever horizontal alignment is passed, the text is also centred vertically.
ReportObject textObject(const QRectF &rect, const QString &text, Qt::Alignment align, double size,
                        int frame = FrameNone)
{
    ReportObject o;
    o.kind = ObjectKind::Text;
    o.rect = rect;
    o.text = text;
    o.align = align | Qt::AlignVCenter;
    o.fontSize = size;
    o.frame = frame;
    return o;
}

} // namespace

// Both header lists start with HeaderLines empty strings. The range checks in the four accessors
// are what keep m_center[line - 1] and m_left[line - 1] in bounds.
TXJQueryGridPrinter::TXJQueryGridPrinter(TXJQueryGrid *grid)
    : m_grid(grid), m_center(HeaderLines), m_left(HeaderLines)
{
    PageHeaderFont = QFont(QStringLiteral("宋体"));
    PageHeaderFont.setPixelSize(16);
}

TXJQueryGridPrinter::~TXJQueryGridPrinter() = default;

// A line number outside 1 to HeaderLines is ignored here and reads back as an empty string.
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

ReportTemplate TXJQueryGridPrinter::buildTemplate() const
{
    ReportTemplate t;
    t.title = Title;
    const std::vector<TXJQueryColumn> columns = m_grid->visibleColumns();
    double total = 0;
    for (const TXJQueryColumn &c : columns)
        total += c.width * MmPerPixel;

    // Portrait when the columns fit across it, else landscape; wider still, the columns shrink
    // to the page so that none is cut off.
    t.page.width = 210;
    t.page.height = 297;
    t.page.marginLeft = t.page.marginTop = t.page.marginRight = t.page.marginBottom = Margin;
    // If the columns don't fit on the page, width and height are swapped to make it landscape.
    // With Margin 2, portrait gives 206 mm across. Columns totalling 250 mm go landscape at 293 mm
    // and keep scale 1. Columns totalling 400 mm also get scale 293/400, about 0.73.
    if (total > t.page.printable().width())
        std::swap(t.page.width, t.page.height);
    const double across = t.page.printable().width();
    const double scale = total > across ? across / total : 1.0;

    // 16 pixels as printed: 12 points.
    const double headerSize = PageHeaderFont.pixelSize() > 0 ? PageHeaderFont.pixelSize() * 72.0 / 96
                                                             : PageHeaderFont.pointSizeF();
    // Bands live in one vector: all are made before any is filled, so none moves meanwhile.
    for (BandKind kind : {BandKind::PageHeader, BandKind::ColumnHeader, BandKind::MasterData,
                          BandKind::PageFooter, BandKind::Summary})
        t.ensureBand(kind);
    // The header band always reserves HeaderLines rows (30 mm for five), even when every line is
    // empty. Its font size comes from headerSize above: a pixel size is converted at 72 points per
    // 96 pixels (16 px to 12 pt), and a font set in points is used as is.
    ReportBand &header = *t.band(BandKind::PageHeader);
    header.height = HeaderLines * HeaderLineHeight;
    for (int line = 1; line <= HeaderLines; ++line) {
        const QRectF rect(0, (line - 1) * HeaderLineHeight, across, HeaderLineHeight);
        for (auto [side, text, align] : {std::tuple{"Centre", centerLine(line), Qt::AlignHCenter},
                                         std::tuple{"Left", leftLine(line), Qt::AlignLeft}}) {
            // An empty line gets no object, but its row stays reserved, so later lines keep their
            // positions.
            if (text.isEmpty())
                continue;
            ReportObject o = textObject(rect, use(headerVariable(side, line)), align, headerSize);
            o.fontFamily = PageHeaderFont.family();
            header.objects.push_back(o);
        }
    }

    ReportBand &titles = *t.band(BandKind::ColumnHeader);
    titles.height = TitleRowHeight;
    ReportBand &rows = *t.band(BandKind::MasterData);
    rows.height = RowHeight;
    // sums collects one footer cell per column at the same x positions as the titles. They reach
    // the Summary band only when some column has a sum.
    std::vector<ReportObject> sums;
    bool anySum = false;
    const DatasetTableModel *model = m_grid->queryModel();
    const qj::db::Dataset *dataset = m_grid->dataset();
    double x = 0;
    for (int c = 0; c < int(columns.size()); ++c) {
        // Each column keeps its screen width times scale, so the whole row fits across the
        // printable width.
        const double width = columns[size_t(c)].width * MmPerPixel * scale;
        titles.objects.push_back(textObject(QRectF(x, 0, width, TitleRowHeight), use(titleVariable(c)),
                                            Qt::AlignHCenter, 10, FrameAll));
        // With no dataset, or a field that isn't found, the cell is left-aligned and has no
        // format.
        const qj::db::Field *field = dataset ? dataset->findField(columns[size_t(c)].field) : nullptr;
        ReportObject cell = textObject(QRectF(x, 0, width, RowHeight), QString(),
                                       field && FieldIsNumeric(*field) ? Qt::AlignRight : Qt::AlignLeft, 9,
                                       FrameAll);
        // A Field object bound to the column's field by name, so the report fills it record by
        // record.
        cell.kind = ObjectKind::Field;
        cell.field = columns[size_t(c)].field;
        if (field && field->kind() == qj::db::FieldKind::Currency)
            cell.format = QStringLiteral("0.00");
        else if (field && field->kind() == qj::db::FieldKind::Boolean)
            cell.format = QStringLiteral("是;否");
        rows.objects.push_back(cell);
        sums.push_back(textObject(QRectF(x, 0, width, RowHeight), use(footerVariable(c)), Qt::AlignRight, 9,
                                  FrameAll));
        // anySum becomes true once any visible column has a valid footer value in the model. The
        // model column is found by field name.
        anySum = anySum || model->footerValue(int(model->fieldNames().indexOf(columns[size_t(c)].field))).isValid();
        x += width;
    }
    // The footer row prints as the grid shows it: under the last record, when it sums anything.
    ReportBand &footer = *t.band(BandKind::Summary);
    // With no sums the Summary band gets zero height and no objects, so nothing prints after the
    // last record.
    footer.height = anySum ? RowHeight : 0;
    if (anySum)
        footer.objects = std::move(sums);

    ReportBand &pageFooter = *t.band(BandKind::PageFooter);
    pageFooter.height = PageFooterHeight;
    pageFooter.objects.push_back(textObject(QRectF(0, 1, across, PageFooterHeight - 1),
                                            QStringLiteral("第[#Page]页 共[#Pages]页"), Qt::AlignHCenter, 9));
    return t;
}

TRMReport &TXJQueryGridPrinter::Prepare()
{
    // Each call replaces the previous dataset wrapper and report, so the reference returned is
    // valid only until the next Prepare.
    m_dataSet = std::make_unique<TRMDBDataSet>(m_grid->dataset());
    m_report = std::make_unique<TRMReport>();
    m_report->setDataSet(m_dataSet.get());
    // The template is built here, so orientation, scale and the sums row follow the grid's current
    // columns.
    m_report->setTemplate(buildTemplate(), Title);
    // Every header variable is set, even for empty lines that the template never refers to.
    for (int line = 1; line <= HeaderLines; ++line) {
        m_report->setVariable(headerVariable("Centre", line), centerLine(line));
        m_report->setVariable(headerVariable("Left", line), leftLine(line));
    }
    const std::vector<TXJQueryColumn> columns = m_grid->visibleColumns();
    const DatasetTableModel *model = m_grid->queryModel();
    const QStringList fields = model->fieldNames();
    for (int c = 0; c < int(columns.size()); ++c) {
        m_report->setVariable(titleVariable(c), columns[size_t(c)].title);
        // Titles and footers are keyed by display position c, matching the names buildTemplate
        // gave. footerText, though, takes the column's index in the model.
        const int modelColumn = int(fields.indexOf(columns[size_t(c)].field));
        m_report->setVariable(footerVariable(c), model->footerText(modelColumn));
    }
    m_report->prepare();
    return *m_report;
}

// Each output runs Prepare again rather than reusing earlier pages.
void TXJQueryGridPrinter::Preview(QWidget *parent) { Prepare().showPreview(parent); }

void TXJQueryGridPrinter::Print(QWidget *parent) { Prepare().printPrepared(parent); }

bool TXJQueryGridPrinter::PrintToPdf(const QString &path) { return Prepare().printToPdf(path); }
