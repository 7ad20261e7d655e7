/*
 * Writes a dataset's records to a one-sheet xlsx workbook through libxlsxwriter, for the grid
 * columns given. writeGridWorkbook plans each column from its dataset field and creates every cell
 * format before any cell is written. It then writes an optional title row, the caption row, one
 * row per record and an optional footer, top to bottom as constant-memory mode needs, and closes
 * the workbook. DatasetWalk keeps the dataset's controls off during the walk and puts it back on
 * its first record. libxlsxwriter errors become OfficeError with a readable reason.
 */
#include "platform/office/XlsxGrid.h"

#include "platform/db/Dataset.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QFile>

#include <array>
#include <xlsxwriter.h>

namespace qj::office {

namespace {

using qj::db::FieldKind;

// The colours of the sheet, as the palette of the old spreadsheet format numbers them.
constexpr lxw_color_t CaptionFill = 0xC0C0C0; // index 15
constexpr lxw_color_t MarkFill = 0xFFCC99;    // index 40
constexpr lxw_color_t MarkFont = 0x0000FF;    // index 5

constexpr int MaxCellText = 32767; // the longest text a cell holds
constexpr double TitleHeight = 24; // points, for the 18-point title
constexpr double FooterLineHeight = 14;

/// How a field's cells are formatted: the number format its kind takes.
enum class CellKind { General, Decimal, Text, Date, Count };

CellKind cellKindOf(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Double:
        return CellKind::Decimal;
    case FieldKind::Text:
    case FieldKind::Memo:
        return CellKind::Text;
    case FieldKind::Date:
        return CellKind::Date;
    default:
        return CellKind::General;
    }
}

const char *numberFormat(CellKind kind)
{
    switch (kind) {
    case CellKind::Decimal:
        return "#,##0.00_ ";
    case CellKind::Text:
        return "@";
    case CellKind::Date:
        return "yyyy-mm-dd";
    default:
        return nullptr;
    }
}

/// How a record is marked by its QuorbelID.
enum class RowMark { None, Bold, Highlight, Count };

// QuorbelID 3 highlights the row and values above 3 make it bold. Null, 0, 1, 2, negatives, or a
// value toInt cannot read all leave the row plain.
RowMark rowMarkOf(const QVariant &quorbel)
{
    if (!quorbel.isValid() || quorbel.isNull())
        return RowMark::None;
    const int id = quorbel.toInt();
    if (id == 3)
        return RowMark::Highlight;
    return id > 2 ? RowMark::Bold : RowMark::None;
}

// Only decodes UTF-8; no translation lookup is made.
QString tr(const char *text) { return QString::fromUtf8(text); }

QString reasonOf(lxw_error error)
{
    switch (error) {
    case LXW_ERROR_CREATING_XLSX_FILE:
        return tr("无法创建文件（没有写入权限，或文件夹不存在）");
    case LXW_ERROR_CREATING_TMPFILE:
        return tr("无法创建临时文件");
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return tr("写入文件出错（磁盘可能已满）");
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        return tr("记录太多，超出了Excel工作表的行数");
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return tr("内存不足");
    default:
        // Any other error falls back to libxlsxwriter's own message.
        return QString::fromUtf8(lxw_strerror(error));
    }
}

void check(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        throw OfficeError(reasonOf(error));
}

/// Puts the dataset back on its first record with its controls enabled, however the export
/// ends.
class DatasetWalk {
public:
    explicit DatasetWalk(qj::db::Dataset &dataset)
        : m_dataset(dataset)
    {
        // Controls stay disabled while the export moves the record pointer. The destructor enables
        // them again even when first() throws.
        m_dataset.disableControls();
    }
    ~DatasetWalk()
    {
        try {
            m_dataset.first();
        } catch (...) {
            // The record cannot be left (a pending edit that will not post): the dataset stays
            // where it is; the controls must come back in any case.
        }
        m_dataset.enableControls();
    }

private:
    qj::db::Dataset &m_dataset;
};

/// The workbook being written; closing it (or destroying it unclosed) frees the writer.
class Workbook {
public:
    explicit Workbook(const QString &path)
        : m_path(path)
    {
        const QByteArray file = QFile::encodeName(path);
        lxw_workbook_options options{};
        // Constant-memory mode writes each row out as it goes, so rows must be written in
        // ascending order and cannot be revisited.
        options.constant_memory = LXW_TRUE;
        m_book = workbook_new_opt(file.constData(), &options);
        if (!m_book)
            throw OfficeError(reasonOf(LXW_ERROR_MEMORY_MALLOC_FAILED));
        // A null name gives the sheet its default name.
        m_sheet = workbook_add_worksheet(m_book, nullptr);
        if (!m_sheet)
            throw OfficeError(reasonOf(LXW_ERROR_CREATING_TMPFILE));
    }
    ~Workbook()
    {
        // An export that failed part way: nothing was written to the path yet.
        if (m_book)
            lxw_workbook_free(m_book);
    }
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    lxw_format *addFormat() { return workbook_add_format(m_book); }
    lxw_worksheet *sheet() const { return m_sheet; }

    void close()
    {
        // workbook_close frees the workbook whatever it returns. The member is cleared first so
        // that the destructor never frees it a second time.
        lxw_workbook *book = m_book;
        m_book = nullptr;
        const lxw_error error = workbook_close(book);
        if (error != LXW_NO_ERROR) {
            QFile::remove(m_path); // never leave half a workbook behind
            throw OfficeError(reasonOf(error));
        }
    }

private:
    QString m_path;
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
};

/// The formats of one export, made before the first cell is written.
class Formats {
public:
    Formats(Workbook &book, bool borders)
        : m_book(book)
        , m_borders(borders)
    {
        // Only the caption and the cell formats get the frame (thin border and 12-point font when
        // borders are on); the title and footer never do.
        m_caption = framed(book.addFormat());
        format_set_bold(m_caption);
        format_set_align(m_caption, LXW_ALIGN_CENTER);
        format_set_pattern(m_caption, LXW_PATTERN_SOLID);
        format_set_bg_color(m_caption, CaptionFill);

        m_title = book.addFormat();
        format_set_bold(m_title);
        format_set_font_size(m_title, 18);
        format_set_align(m_title, LXW_ALIGN_CENTER);
        format_set_align(m_title, LXW_ALIGN_VERTICAL_BOTTOM);

        m_footer = book.addFormat();
        format_set_text_wrap(m_footer);
        format_set_align(m_footer, LXW_ALIGN_VERTICAL_TOP);

        // All 4 × 3 combinations of kind and mark are made here, so cell() only looks one up while
        // the rows are written.
        for (int k = 0; k < int(CellKind::Count); ++k)
            for (int m = 0; m < int(RowMark::Count); ++m)
                m_cells[size_t(k)][size_t(m)] = makeCell(CellKind(k), RowMark(m));
    }

    lxw_format *caption() const { return m_caption; }
    lxw_format *title() const { return m_title; }
    lxw_format *footer() const { return m_footer; }
    /// nullptr where the cell keeps the sheet's default look.
    lxw_format *cell(CellKind kind, RowMark mark) const { return m_cells[size_t(kind)][size_t(mark)]; }

private:
    lxw_format *framed(lxw_format *format) const
    {
        if (m_borders) {
            format_set_border(format, LXW_BORDER_THIN);
            format_set_font_size(format, 12);
        }
        return format;
    }

    lxw_format *makeCell(CellKind kind, RowMark mark)
    {
        const char *number = numberFormat(kind);
        // A General cell in an unmarked row without borders needs no format and gets nullptr, the
        // sheet's default look.
        if (!number && mark == RowMark::None && !m_borders)
            return nullptr;
        lxw_format *format = framed(m_book.addFormat());
        if (number)
            format_set_num_format(format, number);
        if (mark != RowMark::None)
            format_set_bold(format);
        // Highlight is also bold, since every mark other than None sets bold above.
        if (mark == RowMark::Highlight) {
            format_set_pattern(format, LXW_PATTERN_SOLID);
            format_set_bg_color(format, MarkFill);
            format_set_font_color(format, MarkFont);
        }
        return format;
    }

    Workbook &m_book;
    bool m_borders;
    lxw_format *m_caption = nullptr;
    lxw_format *m_title = nullptr;
    lxw_format *m_footer = nullptr;
    std::array<std::array<lxw_format *, size_t(RowMark::Count)>, size_t(CellKind::Count)> m_cells{};
};

/// A text across all columns of one row: merged when there is more than one column.
void writeAcross(lxw_worksheet *sheet, lxw_row_t row, int columns, const QString &text, lxw_format *format)
{
    // Cut to MaxCellText characters before encoding.
    const QByteArray utf8 = text.left(MaxCellText).toUtf8();
    if (columns > 1)
        check(worksheet_merge_range(sheet, row, 0, row, lxw_col_t(columns - 1), utf8.constData(), format));
    else
        check(worksheet_write_string(sheet, row, 0, utf8.constData(), format));
}

struct ColumnPlan {
    // -1 while the dataset is inactive; kind then stays General and fieldKind stays Text.
    int field = -1;
    CellKind kind = CellKind::General;
    FieldKind fieldKind = FieldKind::Text;
    bool money = false;
};

/// A Double or Currency cell's number. Money as the grid shows it, to the cent, so that the sheet
/// shows the window's figures and adds them up: a double written whole is read to 15 digits there
/// (3.0149999999999997 as 3.015, then 3.02).
double numberOf(const ColumnPlan &plan, const QVariant &value)
{
    if (plan.money)
        return qj::db::shownMoney(value).toDouble();
    if (plan.fieldKind == FieldKind::Currency)
        return value.value<qj::db::Currency>().toDouble();
    return value.toDouble();
}

void writeCell(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t col, const ColumnPlan &plan,
               const QVariant &value, lxw_format *format)
{
    // A null value writes a blank only when there is a format to show. Without one the cell is
    // left out.
    if (!value.isValid() || value.isNull()) {
        if (format)
            check(worksheet_write_blank(sheet, row, col, format));
        return;
    }
    switch (plan.fieldKind) {
    case FieldKind::Text:
    case FieldKind::Memo: {
        const QString text = value.toString();
        // An empty text is written blank with the column's format, which may be nullptr here.
        if (text.isEmpty()) {
            check(worksheet_write_blank(sheet, row, col, format));
            return;
        }
        const QByteArray utf8 = (text.size() > MaxCellText ? text.left(MaxCellText) : text).toUtf8();
        check(worksheet_write_string(sheet, row, col, utf8.constData(), format));
        return;
    }
    case FieldKind::Date: {
        const QDate d = value.toDate();
        if (!d.isValid()) {
            check(worksheet_write_blank(sheet, row, col, format));
            return;
        }
        // The date is written as a date-time at midnight, which the Date kind's yyyy-mm-dd format
        // shows as a date.
        lxw_datetime when{d.year(), uint8_t(d.month()), uint8_t(d.day()), 0, 0, 0};
        check(worksheet_write_datetime(sheet, row, col, &when, format));
        return;
    }
    case FieldKind::Currency:
    case FieldKind::Double:
        check(worksheet_write_number(sheet, row, col, numberOf(plan, value), format));
        return;
    case FieldKind::Long:
    case FieldKind::Short:
    case FieldKind::AutoNumber:
        // Integer kinds go through toLongLong; a double holds them exactly up to 2^53.
        check(worksheet_write_number(sheet, row, col, double(value.toLongLong()), format));
        return;
    case FieldKind::Boolean:
        // As the query grids show it, so the sheet reads like the window.
        check(worksheet_write_string(sheet, row, col, value.toBool() ? "是" : "否", format));
        return;
    case FieldKind::Binary:
        // Binary data is never written, only a blank with its format.
        if (format)
            check(worksheet_write_blank(sheet, row, col, format));
        return;
    }
}

std::vector<ColumnPlan> planColumns(const qj::db::Dataset &dataset, const std::vector<GridColumn> &columns)
{
    std::vector<ColumnPlan> plans;
    plans.reserve(columns.size());
    for (const GridColumn &c : columns) {
        // Against an inactive dataset no field is looked up, and every column keeps the default
        // plan. Against an active one, a column whose field is missing throws OfficeError before
        // the workbook is created.
        const qj::db::Field *field = dataset.isActive() ? dataset.findField(c.field) : nullptr;
        if (dataset.isActive() && !field)
            throw OfficeError(tr("列“%1”没有对应的字段“%2”").arg(c.caption, c.field));
        ColumnPlan plan;
        if (field) {
            plan.field = field->index();
            plan.fieldKind = field->kind();
            plan.kind = cellKindOf(field->kind());
            plan.money = field->isMoney();
        }
        plans.push_back(plan);
    }
    return plans;
}

} // namespace

void writeGridWorkbook(const QString &path, qj::db::Dataset &dataset, const std::vector<GridColumn> &columns,
                       const SheetOptions &options)
{
    // Constructed first, so it is destroyed last: the workbook is freed before the dataset goes
    // back to its first record and gets its controls back, even when an exception is thrown.
    DatasetWalk walk(dataset);
    const std::vector<ColumnPlan> plans = planColumns(dataset, columns);
    // -1 when there is no QuorbelID field; every row then stays unmarked.
    const int quorbel = [&] {
        const qj::db::Field *f =
            dataset.isActive() ? dataset.findField(QStringLiteral("QuorbelID")) : nullptr;
        return f ? f->index() : -1;
    }();

    Workbook book(path);
    const Formats formats(book, options.borders);
    lxw_worksheet *sheet = book.sheet();
    const int n = int(columns.size());
    for (int c = 0; c < n; ++c)
        check(worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), columns[size_t(c)].width / 6, nullptr));

    lxw_row_t row = 0;
    // The title takes the first row only when there is text and at least one column to span.
    if (!options.title.isEmpty() && n > 0) {
        check(worksheet_set_row(sheet, row, TitleHeight, nullptr));
        writeAcross(sheet, row, n, options.title, formats.title());
        ++row;
    }
    for (int c = 0; c < n; ++c) {
        const QByteArray caption = columns[size_t(c)].caption.toUtf8();
        check(worksheet_write_string(sheet, row, lxw_col_t(c), caption.constData(), formats.caption()));
    }
    // The caption row's place is taken even with no columns, so records always start below it.
    ++row;

    if (dataset.isActive()) {
        // Each record takes the next row, and recNo names the record whose values are read. The
        // walk leaves the dataset at its end, which DatasetWalk undoes.
        for (dataset.first(); !dataset.eof(); dataset.next(), ++row) {
            const int record = dataset.recNo();
            const RowMark mark = quorbel >= 0 ? rowMarkOf(dataset.value(record, quorbel)) : RowMark::None;
            for (int c = 0; c < n; ++c) {
                const ColumnPlan &plan = plans[size_t(c)];
                writeCell(sheet, row, lxw_col_t(c), plan, dataset.value(record, plan.field),
                          formats.cell(plan.kind, mark));
            }
        }
    }

    if (!options.footer.isEmpty() && n > 0) {
        // The footer row is as tall as its lines: three lines give 42 points.
        check(worksheet_set_row(sheet, row, CountTextLines(options.footer) * FooterLineHeight, nullptr));
        writeAcross(sheet, row, n, options.footer, formats.footer());
    }
    // A failed close removes whatever was written at the path.
    book.close();
}

QString ExcelColumnName(int column)
{
    // Only columns 1 to 156 get a name; anything else gives an empty string. From 27 on there are
    // two letters: 27 gives "AA", 53 gives "BA", 156 gives "EZ".
    if (column < 1 || column > 156)
        return {};
    const QChar last(u'A' + (column - 1) % 26);
    if (column <= 26)
        return QString(last);
    return QString(QChar(u'A' + (column - 1) / 26 - 1)) + last;
}

int CountTextLines(const QString &text)
{
    if (text.isEmpty())
        return 0;
    int lines = 1;
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        // A carriage return followed by a line feed counts as one break; a lone carriage return or
        // line feed counts as one break each.
        if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        else if (ch != u'\r' && ch != u'\n')
            continue;
        // A break at the very end starts no new line: "a" followed by a line feed is one line,
        // while "a", a carriage return and line feed, then "b" is two.
        if (i + 1 < text.size())
            ++lines;
    }
    return lines;
}

} // namespace qj::office
