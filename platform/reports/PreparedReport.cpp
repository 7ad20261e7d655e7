// What the preview does with pages already prepared: keep them in a file and read them back,
// find a text in them, copy their texts into a workbook, and prepare them again on other paper.
#include "platform/reports/PreparedPages.h"
#include "platform/reports/RMReport.h"
#include "platform/reports/ReportExportFilters.h"

#include <QFile>
#include <QRegularExpression>

#include <limits>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <xlsxwriter.h>

using namespace qj::reports;

namespace {

/// Positions closer than this (millimetres) count as one line or one column of the sheet.
constexpr double CellTolerance = 1.0;

/// Index of the group a position falls in; the groups are the sorted distinct positions.
int groupOf(const std::vector<double> &starts, double value)
{
    int group = 0;
    for (int i = 0; i < int(starts.size()); ++i)
        if (value + CellTolerance / 2 >= starts[size_t(i)])
            group = i;
    return group;
}

// Numbers other than whole ones in the format the query windows' workbooks give them.
constexpr const char *DecimalFormat = "#,##0.00_ ";

/// The number a text printed from a number shows ("1,234.50", "-3"), as printed; nullopt for
/// any other text (a print handler may have put words in its place).
std::optional<double> printedNumber(const QString &text)
{
    static const QRegularExpression plain(QStringLiteral("^-?(\\d{1,3}(,\\d{3})+|\\d+)(\\.\\d+)?$"));
    const QString trimmed = text.trimmed();
    if (!plain.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = QString(trimmed).remove(QLatin1Char(',')).toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::vector<double> groupStarts(std::set<double> values)
{
    std::vector<double> starts;
    for (double v : values)
        if (starts.empty() || v - starts.back() > CellTolerance)
            starts.push_back(v);
    return starts;
}

} // namespace

bool TRMReport::savePrepared(const QString &path, QString *error) const
{
    return savePreparedPages(path, title(), m_pages, error);
}

bool TRMReport::loadPrepared(const QString &path, QString *title)
{
    QString kept;
    if (!startLoadingPrepared(path, &kept) ||
        loadSomePrepared(std::numeric_limits<int>::max()) != LoadStep::Done)
        return false;
    if (title)
        *title = kept;
    return true;
}

bool TRMReport::startLoadingPrepared(const QString &path, QString *title)
{
    std::unique_ptr<PreparedPagesReader> reader = PreparedPagesReader::fromFile(path);
    if (!reader)
        return false;
    std::optional<ReportPage> first;
    if (!reader->atEnd() && !(first = reader->next()))
        return false;
    stopLoadingPrepared();
    m_run.reset();
    m_pagesBeforeLoading = std::exchange(m_pages, {});
    m_fromFileBeforeLoading = m_pagesFromFile;
    m_pagesFromFile = true; // the report no longer stands behind these pages
    if (first)
        m_pages.push_back(std::move(*first));
    m_loading = std::move(reader);
    if (title)
        *title = m_loading->title();
    if (m_loading->atEnd())
        stopLoadingPrepared();
    return true;
}

TRMReport::LoadStep TRMReport::loadSomePrepared(int pages)
{
    for (int i = 0; m_loading && i < pages && !m_loading->atEnd(); ++i) {
        std::optional<ReportPage> page = m_loading->next();
        if (!page) {
            m_loading.reset();
            m_pages = std::exchange(m_pagesBeforeLoading, {});
            m_pagesFromFile = m_fromFileBeforeLoading;
            return LoadStep::Failed;
        }
        m_pages.push_back(std::move(*page));
    }
    if (m_loading && !m_loading->atEnd())
        return LoadStep::More;
    stopLoadingPrepared();
    return LoadStep::Done;
}

void TRMReport::stopLoadingPrepared()
{
    m_loading.reset();
    m_pagesBeforeLoading = {};
}

int TRMReport::loadingProgress() const
{
    if (!m_loading || m_loading->pageCount() == 0)
        return 100;
    return int(qint64(m_loading->pagesRead()) * 100 / m_loading->pageCount());
}

int TRMReport::findText(const QString &text, int fromPage) const
{
    if (text.isEmpty())
        return -1;
    for (int p = std::max(0, fromPage); p < pageCount(); ++p)
        for (const PageItem &item : m_pages[size_t(p)].items)
            if ((item.kind == PageItem::Kind::Text || item.kind == PageItem::Kind::Barcode) &&
                item.text.contains(text, Qt::CaseInsensitive))
                return p;
    return -1;
}

bool TRMReport::exportToExcel(const QString &path) const { return exportPagesToExcel(m_pages, path); }

bool qj::reports::exportPagesToExcel(const std::vector<ReportPage> &pages, const QString &path)
{
    if (pages.empty())
        return false;
    // The columns are the left edges of the texts over the whole report, so that one column
    // of a list stays one column of the sheet on every page.
    std::set<double> lefts;
    for (const ReportPage &page : pages)
        for (const PageItem &item : page.items)
            if (item.kind == PageItem::Kind::Text && !item.text.trimmed().isEmpty())
                lefts.insert(item.rect.left());
    const std::vector<double> columns = groupStarts(lefts);

    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *workbook = workbook_new(file.constData());
    if (!workbook)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format *decimal = workbook_add_format(workbook);
    format_set_num_format(decimal, DecimalFormat);
    for (int c = 0; c < int(columns.size()); ++c) {
        const double right = c + 1 < int(columns.size()) ? columns[size_t(c + 1)] : columns[size_t(c)] + 30;
        // About two millimetres per character of the default font.
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c),
                             std::max(4.0, (right - columns[size_t(c)]) / 2), nullptr);
    }
    int firstRow = 0;
    for (const ReportPage &page : pages) {
        std::set<double> tops;
        for (const PageItem &item : page.items)
            if (item.kind == PageItem::Kind::Text && !item.text.trimmed().isEmpty())
                tops.insert(item.rect.top());
        const std::vector<double> rows = groupStarts(tops);
        // Two texts in one cell (a heading over several columns) are joined with a blank; a cell
        // of one text printed from a number holds that number.
        struct Cell {
            QString text;
            PageItem::Number number = PageItem::Number::None;
        };
        std::map<std::pair<int, int>, Cell> cells;
        for (const PageItem &item : page.items) {
            if (item.kind != PageItem::Kind::Text || item.text.trimmed().isEmpty())
                continue;
            Cell &cell = cells[{groupOf(rows, item.rect.top()), groupOf(columns, item.rect.left())}];
            cell.number = cell.text.isEmpty() ? item.number : PageItem::Number::None;
            cell.text = cell.text.isEmpty() ? item.text : cell.text + QLatin1Char(' ') + item.text;
        }
        for (const auto &[place, cell] : cells) {
            const auto row = lxw_row_t(firstRow + place.first);
            const auto column = lxw_col_t(place.second);
            const std::optional<double> number =
                cell.number == PageItem::Number::None ? std::nullopt : printedNumber(cell.text);
            if (number)
                worksheet_write_number(sheet, row, column, *number,
                                       cell.number == PageItem::Number::Decimal ? decimal : nullptr);
            else
                worksheet_write_string(sheet, row, column, cell.text.toUtf8().constData(), nullptr);
        }
        firstRow += int(rows.size()) + 1;
    }
    return workbook_close(workbook) == LXW_NO_ERROR;
}
