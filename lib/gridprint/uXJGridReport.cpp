#include "lib/gridprint/uXJGridReport.h"

#include "lib/grid/uXJDBGrid.h"
#include "lib/gridprint/uXJPrintGrid.h"
#include "lib/gridprint/uXJPrintGridRTF.h"
#include "platform/db/Dataset.h"
#include "platform/reports/ReportLines.h"
#include "platform/reports/TsQRAsciiExportFilter.h"
#include "platform/ui/Prompt.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace qj::reports;

namespace qj::gridprint {

namespace {

bool isNumeric(const qj::db::Field &f)
{
    using qj::db::FieldKind;
    const FieldKind k = f.kind();
    return k == FieldKind::Long || k == FieldKind::Short || k == FieldKind::Double ||
           k == FieldKind::Currency || k == FieldKind::AutoNumber;
}

double mm(double pixels) { return TPrintCustomGrid::pixelsToMm(pixels); }

int textHeight(const TPrintFont &font)
{
    return TPrintCustomGrid::TextHeight(font.font, QStringLiteral("Wg"));
}

/// A font as a template keeps it: one sized in pixels (as a window sets it) in points.
void setPrintFont(ReportObject &o, const TPrintFont &font)
{
    o.setFont(font.font);
    if (font.font.pixelSize() > 0)
        o.fontSize = font.font.pixelSize() * 72.0 / TPrintCustomGrid::screenPixelsPerInch();
    o.color = font.color;
}

/// The format a cell of the field prints with: Yes/No as words, money to the cent (as the grid
/// shows them).
QString cellFormat(const qj::db::Field *f)
{
    if (f && f->kind() == qj::db::FieldKind::Boolean)
        return QStringLiteral("是;否");
    if (f && f->isMoney())
        return QStringLiteral("0.00");
    return {};
}

/// The font a text in this setting prints in.
QFont printedFont(const TPrintFont &font)
{
    ReportObject o;
    setPrintFont(o, font);
    return o.font();
}

/// Widths (pixels) for the non-fixed columns of a span page, from the widths the grid gives
/// them and the widths their texts need: the room the page leaves goes first to the columns
/// short of their need, the smallest shortfalls filled first (a code or an amount a few pixels
/// short is whole before a long title takes the rest); what is left over after every column
/// has its need is shared by the grid's widths when the page is to be filled. `usable` is the
/// width the columns may take together.
std::vector<double> widthsWithRoom(const std::vector<double> &widths, const std::vector<double> &needs,
                                   double usable, bool fill)
{
    const size_t n = widths.size();
    double natural = 0;
    std::vector<double> shortfall(n);
    for (size_t i = 0; i < n; ++i) {
        natural += widths[i];
        shortfall[i] = std::max(0.0, needs[i] - widths[i]);
    }
    double room = usable - natural;
    std::vector<double> out = widths;
    if (room <= 0)
        return out;
    // The shortfalls filled up to one common level, as high as the room allows.
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return shortfall[a] < shortfall[b]; });
    double level = 0;
    double left = room;
    for (size_t k = 0; k < n; ++k) {
        const double step = shortfall[order[k]] - level;
        const double cost = step * double(n - k);
        if (cost >= left) {
            level += left / double(n - k);
            left = 0;
            break;
        }
        level += step;
        left -= cost;
    }
    for (size_t i = 0; i < n; ++i)
        out[i] += std::min(shortfall[i], level);
    if (fill && left > 0 && natural > 0)
        for (size_t i = 0; i < n; ++i)
            out[i] += left * widths[i] / natural;
    for (double &w : out)
        w = std::max(1.0, std::floor(w));
    return out;
}

ReportObject expressionObject(const QString &expression, const QRectF &rect, const TPrintFont &font,
                              Qt::Alignment align)
{
    ReportObject o;
    o.kind = ObjectKind::Expression;
    o.text = expression;
    o.rect = rect;
    setPrintFont(o, font);
    o.align = align | Qt::AlignVCenter;
    o.autoSize = true;
    return o;
}

ReportObject labelObject(const QString &text, const QRectF &rect, const TPrintFont &font, Qt::Alignment align)
{
    ReportObject o;
    o.kind = ObjectKind::Text;
    o.text = text;
    if (text.contains(u'[') || text.contains(u']')) {
        // Brackets print as written: the text as a quoted literal of an expression object.
        o.kind = ObjectKind::Expression;
        o.text = TXJPrintGrid::Quoted(text);
    }
    o.rect = rect;
    setPrintFont(o, font);
    o.align = align | Qt::AlignVCenter;
    return o;
}

/// Stacks expression lines on a band from top (pixels) down; answers the pixels they take.
double addLines(ReportBand &band, const QStringList &lines, const TPrintFont &font, double topPx,
                double widthMm, bool quarter)
{
    const double h = textHeight(font);
    double y = topPx;
    for (const QString &line : lines) {
        TExprLine p = splitExprLine(line);
        if (p.isBlank())
            p.left = QStringLiteral("' '");
        const double top = y + (quarter ? h / 4 : 0);
        for (auto [text, align] : {std::pair{p.left, Qt::AlignLeft}, std::pair{p.centre, Qt::AlignHCenter},
                                   std::pair{p.right, Qt::AlignRight}}) {
            if (!text.isEmpty())
                band.objects.push_back(
                    expressionObject(text, QRectF(0, mm(top), widthMm, mm(h)), font, align));
        }
        y += quarter ? h * 1.25 : h;
    }
    return y - topPx;
}

/// "field,value" lines: the value for a field (trimmed, letter case aside); empty when none.
QString lineValue(const QStringList &lines, const QString &field)
{
    for (const QString &line : lines) {
        const qsizetype comma = line.indexOf(u',');
        if (comma > 0 && line.left(comma).trimmed().compare(field.trimmed(), Qt::CaseInsensitive) == 0)
            return line.mid(comma + 1).trimmed();
    }
    return {};
}

} // namespace

TXJPrintGrid::TXJPrintGrid(QObject *owner)
    : TPrintCustomGrid(owner)
{
    // The page functions this printer answers are there whoever links it (registering again
    // changes nothing).
    RegisterGridPrintFunctions();
    SetGridFootExpr({QStringLiteral("'第 '+PAGENUM+' 页'+IF(SPANPAGENUM>1,' (续页)',' ')")});
}

TXJPrintGrid::~TXJPrintGrid() = default;

QString TXJPrintGrid::Quoted(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

void TXJPrintGrid::SetDataSet(qj::db::Dataset *dataset, std::vector<TPrintGridColumn> columns)
{
    m_dataset = dataset;
    m_columns = std::move(columns);
}

void TXJPrintGrid::SetMasterDataSet(qj::db::Dataset *master, std::function<void(int)> requery)
{
    m_master = master;
    m_requery = std::move(requery);
}

std::vector<TPrintGridColumn> TXJPrintGrid::printedColumns() const
{
    std::vector<TPrintGridColumn> source = m_columns;
    if (source.empty() && m_dataset) {
        // Fields as the dataset shows them: display width in characters of the data font.
        const int charWidth = TextWidth(DataFont().font, QStringLiteral("X")) + 1;
        for (const QString &name : m_dataset->fieldNames()) {
            const qj::db::Field *f = m_dataset->findField(name);
            TPrintGridColumn c;
            c.fieldName = name;
            c.title = f->displayLabel();
            c.width = std::max(1, f->displayWidth() > 0 ? f->displayWidth()
                                                        : std::min(f->size() > 0 ? f->size() : 10, 30)) *
                      charWidth;
            c.alignment = isNumeric(*f) ? Qt::AlignRight : Qt::AlignLeft;
            c.titleAlignment = Qt::AlignHCenter;
            source.push_back(c);
        }
    }
    std::vector<TPrintGridColumn> out;
    bool layout = false;
    for (const QString &line : ColumnsLayout) {
        // A line counts when it names an existing column or field and a width above 0.
        const qsizetype comma = line.indexOf(u',');
        if (comma <= 0)
            continue;
        const QString field = line.left(comma);
        bool ok = false;
        const int width = line.mid(comma + 1).trimmed().toInt(&ok);
        if (!ok || width <= 0)
            continue;
        auto it = std::find_if(source.begin(), source.end(),
                               [&](const TPrintGridColumn &c) { return c.fieldName == field; });
        TPrintGridColumn c;
        if (it != source.end()) {
            c = *it;
        } else if (m_dataset && m_dataset->findField(field)) {
            const qj::db::Field *f = m_dataset->findField(field);
            c.fieldName = field;
            c.title = f->displayLabel();
            c.alignment = isNumeric(*f) ? Qt::AlignRight : Qt::AlignLeft;
        } else {
            continue;
        }
        c.width = width;
        c.visible = true;
        out.push_back(c);
        layout = true;
    }
    if (layout)
        return out;
    for (const TPrintGridColumn &c : source)
        if (c.visible)
            out.push_back(c);
    return out;
}

int TXJPrintGrid::SpanCount() const { return Report() ? Report()->reportTemplate().spanCount() : 0; }

bool TXJPrintGrid::BuildReport()
{
    releaseReport();
    if (!m_dataset || !m_dataset->isActive())
        return false;
    if (m_master ? !m_master->isActive() : m_dataset->recordCount() == 0 && !PrintEmpty)
        return false;
    if (printedColumns().empty())
        return false;
    // The fixed columns and the orientation are the caller's again after the build.
    const int fixedCols = FixedCols();
    const TPrinterOrientation orientation = Page().Orientation();
    buildTemplate();
    SetFixedCols(fixedCols);
    Page().SetOrientation(orientation);
    m_reportData = std::make_unique<TRMDBDataSet>(m_dataset);
    Report()->setDataSet(m_reportData.get());
    if (StepHook)
        StepHook("build");
    return true;
}

std::vector<double> TXJPrintGrid::columnNeeds(const std::vector<TPrintGridColumn> &columns) const
{
    // The room a framed cell keeps between its rules and its text, and its one pixel of rule.
    const double padMm = PrintGridLine() ? 2 * FramedTextPadding : 0;
    const TextMeasure &titles = TextMeasure::of(printedFont(GridHeadFont()));
    const TextMeasure &values = TextMeasure::of(printedFont(DataFont()));
    struct Measured {
        const qj::db::Field *field;
        QString format;
        double widest;
    };
    std::vector<Measured> measured;
    for (const TPrintGridColumn &c : columns) {
        const qj::db::Field *f = m_dataset ? m_dataset->findField(c.fieldName) : nullptr;
        measured.push_back({f, cellFormat(f), titles.width(c.title)});
    }
    const int rows = m_dataset && m_dataset->isActive() ? m_dataset->recordCount() : 0;
    // One pass over the records, every column at once, as the printing itself reads them.
    const qj::db::RecordWalk walk(rows > 0 ? m_dataset : nullptr);
    for (int row = 0; row < rows; ++row)
        for (Measured &m : measured) {
            if (!m.field)
                continue;
            const QString text =
                TRMReport::fieldValueText(*m.field, m_dataset->valueRef(row, m.field->index()), m.format);
            // Most values' characters tell their width closely enough without setting the text;
            // a column a fraction of a pixel wider is of no account, a text set for each of a
            // hundred thousand codes is.
            m.widest = std::max(m.widest, values.widthAtMost(text));
        }
    std::vector<double> needs;
    for (const Measured &m : measured)
        needs.push_back(std::ceil((m.widest + padMm) / 25.4 * screenPixelsPerInch()) - 1);
    return needs;
}

void TXJPrintGrid::buildTemplate()
{
    const std::vector<TPrintGridColumn> columns = printedColumns();
    int fixedCols = FixedCols() > int(columns.size()) ? 0 : FixedCols();

    // Landscape when the columns do not fit across a portrait page.
    const auto bandPx = [&] { return double(mmToPixels(bandWidthMm())); };
    if (AutoPageVertToHorz() && !Page().isLandscape() && Page().PaperSize() != TQRPaperSize::Default) {
        double sum = 0;
        for (const TPrintGridColumn &c : columns)
            sum += c.width;
        if (sum > bandPx())
            Page().SetOrientation(TPrinterOrientation::poLandscape);
    }
    CreateReport();
    ReportTemplate &t = Template();
    if (!DocumentTitle.isEmpty())
        t.title = DocumentTitle;
    const double available = TextExport() && ExportTxtColsPerRow > 0
                                 ? ExportTxtColsPerRow * TextWidth(DataFont().font, QStringLiteral("X"))
                                 : bandPx();

    // The zoom over the columns from `from` on: the columns placed before the first that does
    // not fit fill the width; all fitting, only ZoomToPageWidth widens them.
    const auto zoomFrom = [&](size_t from, double fixedPx) {
        double S = 0;
        double total = fixedPx;
        for (size_t i = from; i < columns.size(); ++i) {
            const bool fixed = int(i) < fixedCols;
            if (total + columns[i].width > available) {
                if (fixed) {
                    S = fixedPx;
                    fixedPx = 0;
                    fixedCols = 0;
                }
                return S > 0 ? (available - fixedPx) / S : (available - fixedPx) / columns[i].width;
            }
            total += columns[i].width;
            if (fixed)
                fixedPx += columns[i].width;
            else
                S += columns[i].width;
        }
        return ZoomToPageWidth() && S > 0 ? (available - fixedPx) / S : 1.0;
    };
    double z = zoomFrom(0, 0);
    const auto scaled = [&](const TPrintGridColumn &c, bool fixed) {
        return fixed ? double(c.width) : std::max(1.0, std::round(c.width * z - 0.49));
    };

    std::vector<std::vector<Placed>> spans(1);
    double L = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        const bool fixed = int(i) < fixedCols;
        const double w = scaled(columns[i], fixed);
        if (L + w <= available + 0.5 || fixed || spans.back().empty()) {
            spans.back().push_back({columns[i], L, w, fixed, i});
            L += w;
            continue;
        }
        if (!AllowSpanPage())
            break;
        // The next span: the fixed columns again, unscaled, then this column on.
        double fixedPx = 0;
        for (int f = 0; f < fixedCols; ++f)
            fixedPx += columns[size_t(f)].width;
        z = zoomFrom(i, fixedPx);
        spans.emplace_back();
        L = 0;
        for (int f = 0; f < fixedCols; ++f) {
            spans.back().push_back(
                {columns[size_t(f)], L, double(columns[size_t(f)].width), true, size_t(f)});
            L += columns[size_t(f)].width;
        }
        const double w2 = scaled(columns[i], false);
        spans.back().push_back({columns[i], L, w2, false, i});
        L += w2;
    }

    // Which columns go on which page stays as the grid's widths decide; within a page, the room
    // the page has goes first to the columns too narrow for their texts.
    const std::vector<double> needs = columnNeeds(columns);
    for (std::vector<Placed> &span : spans) {
        std::vector<double> widths, wanted;
        double fixedPx = 0, placed = 0;
        for (const Placed &p : span) {
            if (p.fixed) {
                fixedPx += p.width;
                continue;
            }
            widths.push_back(p.column.width);
            wanted.push_back(needs[p.index]);
            placed += p.width;
        }
        double natural = 0, shortfall = 0;
        for (size_t k = 0; k < widths.size(); ++k) {
            natural += widths[k];
            shortfall += std::max(0.0, wanted[k] - widths[k]);
        }
        // A page the zoom filled stays filled; one it left as the grid has it takes only what
        // its columns need.
        const bool filled = placed > natural + 0.5;
        if (placed < natural - 0.5)
            continue; // one column wider than the page: shrunk by the zoom, no room to give
        const double usable = std::max(placed, std::min(available - fixedPx, natural + shortfall));
        const std::vector<double> given = widthsWithRoom(widths, wanted, usable, filled);
        double left = 0;
        size_t k = 0;
        for (Placed &p : span) {
            if (!p.fixed)
                p.width = given[k++];
            p.left = left;
            left += p.width;
        }
    }

    const bool flowing = !GroupExpr.trimmed().isEmpty() || (!SumOnEachPage && RowsPerPage < 1);
    const double rowPx = std::round((RowSpace() + 1) * textHeight(DataFont()));
    const double titleRowPx = std::round((RowSpace() + 1) * textHeight(GridHeadFont()));

    // Page header: its expression lines (made with the report), then the titles and the grid
    // head lines.
    BuildTitleBand(*t.band(BandKind::PageHeader));
    t.ensureBand(BandKind::PageFooter);

    for (int k = 0; k < int(spans.size()); ++k)
        buildSpan(t, k, spans[size_t(k)], flowing, titleRowPx, rowPx);

    if (!flowing)
        BuildSummaryBand(*t.band(BandKind::PageFooter));
    BuildPageFooterBand();
    ReportBand &footer = *t.band(BandKind::PageFooter);
    const double footerLines = footer.height;

    if (!flowing) {
        // Fixed rows: as many as fit under the header and titles above the sums and footer.
        const ReportBand *titles = t.band(BandKind::ColumnHeader, 0);
        const ReportBand *sums = t.band(BandKind::PageSum, 0);
        const double availableMm = t.page.printable().height() - t.band(BandKind::PageHeader)->height -
                                   footer.height - (titles ? titles->height : 0) - (sums ? sums->height : 0);
        const double rowMm = mm(rowPx);
        if (RowsPerPage < 1)
            RowsPerPage = std::max(0, int(availableMm / rowMm) - 1);
        // Never a page without rows: at least one, however tight the page.
        RowsPerPage = std::max(1, RowsPerPage);
        t.rowsPerPage = RowsPerPage;
        if (availableMm - RowsPerPage * rowMm > 0)
            footer.height += availableMm - RowsPerPage * rowMm;
        // The footer's lines stand at the page bottom.
        const double shift = footer.height - footerLines;
        for (ReportObject &o : footer.objects)
            o.rect.translate(0, shift);
    }
}

void TXJPrintGrid::buildSpan(ReportTemplate &t, int span, const std::vector<Placed> &cols, bool flowing,
                             double titleRowPx, double rowPx)
{
    const bool groups = !GroupExpr.trimmed().isEmpty();
    const bool titleGroups = !TextExport() && !TitleGroup.isEmpty();
    const bool titlesInGroup = groups && !GroupTitleExpr.trimmed().isEmpty();
    const double titleH = titleRowPx;
    const double titleBandPx = titleGroups ? 2 * titleH : titleH;

    t.ensureBand(BandKind::MasterData, span).height = mm(rowPx);
    ReportBand *titleBand = nullptr;
    double titleTop = 0;
    if (titlesInGroup) {
        ReportBand &g = t.ensureBand(BandKind::GroupHeader, span);
        g.expression = GroupExpr;
        const double gh = textHeight(GroupFont);
        const double bandWidth = cols.empty() ? 0 : mm(cols.back().left + cols.back().width);
        g.objects.push_back(expressionObject(GroupTitleExpr, QRectF(0, mm(gh * 0.25), bandWidth, mm(gh)),
                                             GroupFont, Qt::AlignLeft));
        titleTop = 1.5 * gh;
        g.height = mm(titleTop + titleBandPx);
        titleBand = &g;
    } else {
        ReportBand &h = t.ensureBand(BandKind::ColumnHeader, span);
        h.height = mm(titleBandPx);
        titleBand = &h;
        if (groups) {
            ReportBand &g = t.ensureBand(BandKind::GroupHeader, span);
            g.expression = GroupExpr;
            g.height = 0;
        }
    }
    // ensureBand may move bands: look them up again by kind from here on.
    titleBand = titlesInGroup ? t.band(BandKind::GroupHeader, span) : t.band(BandKind::ColumnHeader, span);
    ReportBand &data = *t.band(BandKind::MasterData, span);

    const int gridFrame = PrintGridLine() ? FrameLeft | FrameRight : 0;
    const bool textMode = TextExport();
    std::vector<ReportObject> groupLabels, titleLabels, filler, totals, pageSums;
    QString lastGroup;
    for (size_t i = 0; i < cols.size(); ++i) {
        const Placed &p = cols[i];
        const double w = p.width + 1;
        // Title, under its title group when it has one.
        const QString group = titleGroups ? lineValue(TitleGroup, p.column.fieldName) : QString();
        double top = titleTop;
        double height = titleH;
        if (titleGroups && group.isEmpty()) {
            height = 2 * titleH;
        } else if (titleGroups) {
            if (group == lastGroup && !groupLabels.empty()) {
                groupLabels.back().rect.setRight(mm(p.left + w));
            } else {
                ReportObject g = labelObject(group, QRectF(mm(p.left), mm(titleTop), mm(w), mm(titleH)),
                                             GridHeadFont(), Qt::AlignHCenter);
                g.frame = FrameTop | FrameBottom | gridFrame;
                groupLabels.push_back(g);
            }
            top += titleH;
        }
        lastGroup = group;
        ReportObject title = labelObject(p.column.title, QRectF(mm(p.left), mm(top), mm(w), mm(height)),
                                         GridHeadFont(), p.column.titleAlignment & Qt::AlignHorizontal_Mask);
        title.frame = FrameTop | FrameBottom | gridFrame;
        if (GridHeadBColor() != Qt::white)
            title.fill = GridHeadBColor();
        titleLabels.push_back(title);

        ReportObject cell;
        cell.kind = ObjectKind::Field;
        cell.field = p.column.fieldName;
        cell.rect = QRectF(mm(p.left), 0, mm(w), mm(rowPx));
        setPrintFont(cell, DataFont());
        cell.align = (p.column.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
        cell.format = cellFormat(m_dataset ? m_dataset->findField(p.column.fieldName) : nullptr);
        cell.frame =
            PrintGridLine() ? (textMode ? FrameLeft | FrameRight | FrameBottom : FrameAll) : FrameNone;
        if (p.fixed && FixedColor() != Qt::white)
            cell.fill = FixedColor();
        data.objects.push_back(cell);

        ReportObject blank = labelObject(QStringLiteral(" "), cell.rect, DataFont(), Qt::AlignLeft);
        blank.frame = PrintGridLine() ? FrameLeft | FrameRight | FrameBottom : FrameNone;
        blank.fill = cell.fill;
        filler.push_back(blank);

        // Totals and page sums: consecutive columns with the same expression share one box.
        const auto sumBox = [&](std::vector<ReportObject> &row, const QString &line, int frame) {
            QString expr = line.isEmpty() ? QStringLiteral("' '") : line;
            Qt::Alignment align = p.column.alignment & Qt::AlignHorizontal_Mask;
            if (expr.startsWith(QStringLiteral("<<")) || expr.startsWith(QStringLiteral("||")) ||
                expr.startsWith(QStringLiteral(">>"))) {
                align = expr.startsWith(u'<')   ? Qt::AlignLeft
                        : expr.startsWith(u'|') ? Qt::AlignHCenter
                                                : Qt::AlignRight;
                expr = expr.mid(2).trimmed();
            }
            if (!row.empty() && !line.isEmpty() && row.back().text == expr &&
                std::abs(row.back().rect.right() - mm(p.left) - mm(1)) < 0.5) {
                row.back().rect.setRight(mm(p.left + w));
                return;
            }
            ReportObject o = expressionObject(expr, QRectF(mm(p.left), 0, mm(w), mm(rowPx)), SumFont, align);
            o.autoSize = false;
            o.resetAfterPrint = true;
            o.frame = frame;
            if (SumBColor != Qt::white)
                o.fill = SumBColor;
            row.push_back(o);
        };
        sumBox(totals, lineValue(SumTotalColumn, p.column.fieldName),
               PrintGridLine() ? (textMode ? FrameLeft | FrameRight | FrameBottom : FrameAll)
                               : FrameTop | FrameBottom);
        sumBox(pageSums, lineValue(SumPageColumn, p.column.fieldName), FrameTop | FrameBottom | gridFrame);
    }
    titleBand->objects.insert(titleBand->objects.end(), groupLabels.begin(), groupLabels.end());
    titleBand->objects.insert(titleBand->objects.end(), titleLabels.begin(), titleLabels.end());
    const double widthPx = cols.empty() ? 0 : cols.back().left + cols.back().width + 1;
    const auto anyValue = [](const std::vector<ReportObject> &row) {
        return std::any_of(row.begin(), row.end(),
                           [](const ReportObject &o) { return o.text != QLatin1String("' '"); });
    };

    if (groups) {
        ReportBand &gf = t.ensureBand(BandKind::GroupFooter, span);
        double y = 0;
        if (anyValue(pageSums)) {
            gf.objects = pageSums;
            y = rowPx;
        }
        y += addLines(gf, GroupSumExpr, GroupFont, y, mm(widthPx), true);
        gf.height = mm(y);
    } else if (!flowing) {
        ReportBand &fill = t.ensureBand(BandKind::Filler, span);
        fill.height = mm(rowPx);
        fill.objects = filler;
        if (SumOnEachPage && anyValue(pageSums)) {
            ReportBand &ps = t.ensureBand(BandKind::PageSum, span);
            ps.height = mm(rowPx);
            ps.objects = pageSums;
        }
    }

    ReportBand &df = t.ensureBand(BandKind::DataFooter, span);
    double y = 0;
    if ((!groups || GroupSumExpr.isEmpty()) && anyValue(totals)) {
        df.objects = totals;
        y = rowPx;
    }
    if (flowing) {
        // The summary under the span's rows: a grey rule, then the grid foot lines.
        if (PrintGridLine()) {
            ReportObject rule;
            rule.kind = ObjectKind::Line;
            rule.rect = QRectF(0, mm(y), mm(widthPx), 0);
            rule.color = QColor(0x80, 0x80, 0x80);
            df.objects.push_back(rule);
        }
        df.height = mm(y);
        BuildSummaryBand(df);
        df.height += mm(20);
        return;
    }
    df.height = mm(y);
}

bool TXJPrintGrid::usesPageCount() const
{
    static const QRegularExpression pageCount(QStringLiteral("(?<![N])PAGECOUNT"),
                                              QRegularExpression::CaseInsensitiveOption);
    for (const QStringList &lines : {GridFootExpr(), GridHeadExpr(), GroupSumExpr, PageHeadExpr(),
                                     PageFootExpr(), SumPageColumn, SumTotalColumn})
        for (const QString &line : lines)
            if (line.contains(pageCount))
                return true;
    return GroupTitleExpr.contains(pageCount);
}

void TXJPrintGrid::setControls(bool enabled)
{
    for (qj::db::Dataset *d : {m_dataset, m_master}) {
        if (!d)
            continue;
        if (enabled)
            d->enableControls();
        else
            d->disableControls();
    }
}

bool TXJPrintGrid::Prepare()
{
    if (!Report())
        return false;
    if (!m_master)
        return Report()->prepare();
    std::vector<ReportPage> pages;
    prepareInto([&](ReportPage &&page) { pages.push_back(std::move(page)); });
    Report()->setPreparedPages(std::move(pages));
    return true;
}

bool TXJPrintGrid::prepareInto(const TRMReport::PageSink &sink)
{
    if (!Report())
        return false;
    if (!m_master)
        return Report()->prepareInto(sink);
    // Once per master record: the detail re-queried, its pages after the pages so far.
    for (int r = 0; r < m_master->recordCount(); ++r) {
        m_master->setRecNo(r);
        if (m_requery)
            m_requery(r);
        if (m_dataset->recordCount() == 0)
            continue;
        Report()->prepareInto(sink);
    }
    return true;
}

void TXJPrintGrid::Execute(bool preview) { Execute(preview, qobject_cast<QWidget *>(parent())); }

void TXJPrintGrid::Execute(bool preview, QWidget *parent)
{
    if (m_busy)
        return;
    m_busy = true;
    const int savedRows = RowsPerPage;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto finish = [&] {
        releaseReport();
        if (m_dataset && m_dataset->isActive())
            m_dataset->first();
        QGuiApplication::restoreOverrideCursor();
        RowsPerPage = savedRows;
        m_busy = false;
    };
    bool built = false;
    try {
        SetUseMDIPreview(true);
        built = UseMDIPreview();
    } catch (const std::exception &) {
        finish();
        qj::ui::message(parent, QStringLiteral("错误"), QStringLiteral("建立报表时，发生错误！"),
                        qj::ui::PromptIcon::Error);
        return;
    }
    if (!built) {
        finish();
        return;
    }
    setControls(false);
    SetTwoPassReport(usesPageCount() || Report()->usesPageCount());
    if (TwoPassReport()) {
        QDialog notice(parent);
        notice.setWindowTitle(QStringLiteral("信息"));
        notice.setFont(QFont(QStringLiteral("宋体"), 9));
        notice.setFixedSize(180, 70);
        QLabel label(QStringLiteral("正在预处理报表..."), &notice);
        label.move(35, 13);
        notice.show();
        QApplication::processEvents();
        try {
            if (StepHook)
                StepHook("firstPass");
            Report()->measurePageCount();
        } catch (const std::exception &) {
            notice.hide();
            setControls(true);
            finish();
            qj::ui::message(parent, QStringLiteral("错误"), QStringLiteral("预处理报表时，发生错误！"),
                            qj::ui::PromptIcon::Error);
            return;
        }
    }
    if (m_master) {
        Prepare();
        if (preview)
            Report()->showPreview(parent);
        else
            Report()->printPrepared(parent);
    } else if (preview) {
        Report()->showPreview(parent);
    } else {
        Report()->prepare();
        Report()->printPrepared(parent);
    }
    setControls(true);
    finish();
}

void TXJPrintGrid::ExportText(const QString &fileName)
{
    if (fileName.trimmed().isEmpty())
        return;
    SetTextExport(true);
    const int savedRows = RowsPerPage;
    SetUseMDIPreview(true);
    const bool built = UseMDIPreview();
    SetTextExport(false);
    if (!built) {
        RowsPerPage = savedRows;
        return;
    }
    setControls(false);
    struct Restore {
        TXJPrintGrid *grid;
        int rows;
        ~Restore()
        {
            grid->releaseReport();
            if (grid->m_dataset && grid->m_dataset->isActive())
                grid->m_dataset->first();
            grid->setControls(true);
            grid->RowsPerPage = rows;
        }
    } restore{this, savedRows};
    // Each page goes through the filter as soon as it is laid out, so the export holds one
    // page at a time however long the report.
    const ReportPageSetup &paper = Report()->reportTemplate().page;
    TextPagesExport out(fileName, QSizeF(paper.width, paper.height), DataFont().font.pointSizeF());
    prepareInto([&](ReportPage &&page) { out.addPage(page); });
    out.finish();
}

void TXJPrintGrid::SetDBGrid(TXJCustomDBGrid *grid) { m_dbGrid = grid; }

TXJCustomDBGrid *TXJPrintGrid::DBGrid() const { return m_dbGrid.data(); }

void TXJPrintGrid::ExportRTF(const QString &fileName) { ExportGridRTF(*this, m_dbGrid, fileName); }

} // namespace qj::gridprint
