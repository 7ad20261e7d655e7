// What the preview does with pages already prepared: keep them in a file and read them back,
// find a text in them, copy their texts into a workbook, and prepare them again on other paper.
#include "platform/reports/RMReport.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>
#include <map>
#include <set>
#include <xlsxwriter.h>

using namespace qj::reports;

namespace {

// Marks a file of prepared pages; the version changes whenever the layout below does.
constexpr quint32 PreparedMagic = 0x4b524d50;   // "KRMP"
constexpr quint16 PreparedVersion = 1;

void writeBarcode(QDataStream &out, const BarcodeShape &shape)
{
    out << shape.size << shape.bars << shape.circles << shape.hexagonCentres << shape.hexagonDiameter
        << shape.square << shape.error << qint32(shape.texts.size());
    for (const BarcodeShape::Text &t : shape.texts)
        out << t.pos << t.size << qint32(t.halign) << t.text;
}

std::shared_ptr<const BarcodeShape> readBarcode(QDataStream &in)
{
    auto shape = std::make_shared<BarcodeShape>();
    qint32 texts = 0;
    in >> shape->size >> shape->bars >> shape->circles >> shape->hexagonCentres
       >> shape->hexagonDiameter >> shape->square >> shape->error >> texts;
    for (qint32 i = 0; i < texts && in.status() == QDataStream::Ok; ++i) {
        BarcodeShape::Text t;
        qint32 halign = 0;
        in >> t.pos >> t.size >> halign >> t.text;
        t.halign = halign;
        shape->texts.push_back(t);
    }
    return shape;
}

void writeItem(QDataStream &out, const PageItem &item)
{
    out << qint32(item.kind) << item.rect << item.text << item.font << qint32(item.align)
        << item.wordWrap << qint32(item.frame) << item.color << item.fill << item.penWidth
        << item.keepAspect << item.image << bool(item.barcode);
    if (item.barcode)
        writeBarcode(out, *item.barcode);
}

PageItem readItem(QDataStream &in)
{
    PageItem item;
    qint32 kind = 0, align = 0, frame = 0;
    bool hasBarcode = false;
    in >> kind >> item.rect >> item.text >> item.font >> align >> item.wordWrap >> frame
       >> item.color >> item.fill >> item.penWidth >> item.keepAspect >> item.image >> hasBarcode;
    item.kind = PageItem::Kind(kind);
    item.align = Qt::Alignment(align);
    item.frame = frame;
    if (hasBarcode)
        item.barcode = readBarcode(in);
    return item;
}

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

std::vector<double> groupStarts(std::set<double> values)
{
    std::vector<double> starts;
    for (double v : values)
        if (starts.empty() || v - starts.back() > CellTolerance)
            starts.push_back(v);
    return starts;
}

} // namespace

bool TRMReport::savePrepared(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_6_4);
    out << PreparedMagic << PreparedVersion << title() << qint32(m_pages.size());
    for (const ReportPage &page : m_pages) {
        out << page.size << qint32(page.items.size());
        for (const PageItem &item : page.items)
            writeItem(out, item);
    }
    return out.status() == QDataStream::Ok && file.commit();
}

bool TRMReport::loadPrepared(const QString &path, QString *title)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    quint16 version = 0;
    QString keptTitle;
    qint32 pages = 0;
    in >> magic >> version;
    if (magic != PreparedMagic || version != PreparedVersion)
        return false;
    in >> keptTitle >> pages;
    std::vector<ReportPage> loaded;
    for (qint32 p = 0; p < pages && in.status() == QDataStream::Ok; ++p) {
        ReportPage page;
        qint32 items = 0;
        in >> page.size >> items;
        for (qint32 i = 0; i < items && in.status() == QDataStream::Ok; ++i)
            page.items.push_back(readItem(in));
        loaded.push_back(std::move(page));
    }
    if (in.status() != QDataStream::Ok || int(loaded.size()) != pages)
        return false;
    m_pages = std::move(loaded);
    if (title)
        *title = keptTitle;
    return true;
}

int TRMReport::findText(const QString &text, int fromPage) const
{
    if (text.isEmpty())
        return -1;
    for (int p = std::max(0, fromPage); p < pageCount(); ++p)
        for (const PageItem &item : m_pages[size_t(p)].items)
            if ((item.kind == PageItem::Kind::Text || item.kind == PageItem::Kind::Barcode)
                && item.text.contains(text, Qt::CaseInsensitive))
                return p;
    return -1;
}

bool TRMReport::exportToExcel(const QString &path) const
{
    if (m_pages.empty())
        return false;
    // The columns are the left edges of the texts over the whole report, so that one column
    // of a list stays one column of the sheet on every page.
    std::set<double> lefts;
    for (const ReportPage &page : m_pages)
        for (const PageItem &item : page.items)
            if (item.kind == PageItem::Kind::Text && !item.text.trimmed().isEmpty())
                lefts.insert(item.rect.left());
    const std::vector<double> columns = groupStarts(lefts);

    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *workbook = workbook_new(file.constData());
    if (!workbook)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    for (int c = 0; c < int(columns.size()); ++c) {
        const double right = c + 1 < int(columns.size()) ? columns[size_t(c + 1)] : columns[size_t(c)] + 30;
        // About two millimetres per character of the default font.
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::max(4.0, (right - columns[size_t(c)]) / 2), nullptr);
    }
    int firstRow = 0;
    for (const ReportPage &page : m_pages) {
        std::set<double> tops;
        for (const PageItem &item : page.items)
            if (item.kind == PageItem::Kind::Text && !item.text.trimmed().isEmpty())
                tops.insert(item.rect.top());
        const std::vector<double> rows = groupStarts(tops);
        // Two texts in one cell (a heading over several columns) are joined with a blank.
        std::map<std::pair<int, int>, QString> cells;
        for (const PageItem &item : page.items) {
            if (item.kind != PageItem::Kind::Text || item.text.trimmed().isEmpty())
                continue;
            QString &cell = cells[{groupOf(rows, item.rect.top()), groupOf(columns, item.rect.left())}];
            cell = cell.isEmpty() ? item.text : cell + QLatin1Char(' ') + item.text;
        }
        for (const auto &[place, text] : cells)
            worksheet_write_string(sheet, lxw_row_t(firstRow + place.first), lxw_col_t(place.second),
                                   text.toUtf8().constData(), nullptr);
        firstRow += int(rows.size()) + 1;
    }
    return workbook_close(workbook) == LXW_NO_ERROR;
}

bool TRMReport::setPageSetup(const ReportPageSetup &page)
{
    m_template.page = page;
    return prepare();
}
