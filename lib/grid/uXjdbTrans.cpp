/*
 * Exports a grid's rows as delimited text with a side memo file, as an HTML table, or as a dBase
 * table. shownColumns pairs each exported column with its dataset field. ExportFile gathers lines
 * in a QString and turns them into GBK in 64 KB pieces. appendQuoted and closeQuoted double quote
 * characters, and AppendExportCellText formats each value. Every export keeps the dataset's
 * controls disabled through TDisabledControls, walks the records by row index, writes to a
 * temporary path and only then replaces the target. It finally moves the dataset to its last
 * record.
 */
#include "uXjdbTrans.h"

#include "lib/grid/uXJDBGrid.h"
#include "lib/grid/uXJExcelExport.h"
#include "platform/db/Dataset.h"
#include "platform/office/DbfWriter.h"
#include "platform/office/ReplaceFile.h"
#include "platform/office/XlsxGrid.h"
#include "platform/text/GbkBytes.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>

using qj::db::FieldKind;
using qj::text::encodeGbk;

namespace {

/// A shown column of the grid with its caption and the dataset field it shows (null: none).
struct ShownColumn {
    QString caption;
    QString fieldName;
    const qj::db::Field *field = nullptr;
};

// The field is null when the grid has no dataset or the column's field name is not found, so
// callers check it before reading values.
std::vector<ShownColumn> shownColumns(const TXJCustomDBGrid &grid)
{
    std::vector<ShownColumn> shown;
    const qj::db::Dataset *ds = grid.Dataset();
    for (const qj::office::GridColumn &c : ExportColumnsOf(grid))
        shown.push_back({c.caption, c.field, ds ? ds->findField(c.field) : nullptr});
    return shown;
}

/// A file of the export, written whole to its temporary name. Lines gather in a buffer that is
/// turned into GBK and written in large pieces.
class ExportFile {
public:
    // A failed open throws OfficeError at once. The buffer gets 4 KB beyond BufferSize so the line
    // that crosses the threshold usually fits without growing.
    explicit ExportFile(const QString &path)
        : m_file(path)
    {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail();
        m_text.reserve(BufferSize + 4096);
    }
    /// The text of the line being made.
    QString &text() { return m_text; }
    // The buffer is converted only at a line's end, so each conversion gets whole lines and no
    // character is split between two pieces.
    void endLine()
    {
        m_text += QLatin1String("\r\n");
        if (m_text.size() > BufferSize)
            flushText();
    }
    void line(const QString &text)
    {
        m_text += text;
        endLine();
    }
    // A short write counts as a failure and throws, like a failed open.
    void write(const QByteArray &bytes)
    {
        if (m_file.write(bytes) != bytes.size())
            fail();
    }
    // Text still in the buffer reaches the file only here: an ExportFile dropped without close()
    // never writes its last piece.
    void close()
    {
        flushText();
        if (!m_file.flush())
            fail();
        m_file.close();
    }

private:
    static constexpr qsizetype BufferSize = 64 * 1024;
    void flushText()
    {
        encodeGbk(m_text, m_bytes);
        write(m_bytes);
        // Both keep their room for the next piece: clear() would give it back.
        m_text.resize(0);
        m_bytes.resize(0);
    }
    [[noreturn]] void fail()
    {
        throw qj::office::OfficeError(QStringLiteral("无法写入文件：%1").arg(m_file.errorString()));
    }
    QFile m_file;
    QString m_text;
    QByteArray m_bytes; // m_text in GBK
};

/// Ends the quoted value that starts at `from` in out (its opening quote just before): each
/// quote character in it doubled, then the closing one.
void closeQuoted(QString &out, qsizetype from, QChar quote)
{
    // The search starts at `from` so the opening quote is not doubled. After an insert at i, the
    // found quote sits at i+1, so the next search starts at i+2. With out `"a"b` and from 1, the
    // quote at 2 is doubled to `"a""b`, the search resumes at 4, and the close gives `"a""b"`.
    for (qsizetype i = out.indexOf(quote, from); i >= 0; i = out.indexOf(quote, i + 2))
        out.insert(i, quote);
    out += quote;
}

/// Appends the value between quote characters, each quote character in it doubled.
void appendQuoted(QString &out, const QString &value, QChar quote)
{
    out += quote;
    const qsizetype from = out.size();
    out += value;
    closeQuoted(out, from, quote);
}

bool hasExtension(const QString &fileName)
{
    // lastIndexOf gives -1 when absent. "dir.v/file" has its dot at 3 and its slash at 5, so it
    // has no extension. "name" has -1 against -1, so it has none. ".profile" has 0 against -1, so
    // it does.
    const qsizetype slash = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    return fileName.lastIndexOf(u'.') > slash;
}

QString escapeHtml(const QString &text)
{
    // The first scan returns the text itself when nothing needs escaping, which spares a new
    // string for most cells. Single quotes are never escaped.
    bool plain = true;
    for (const QChar ch : text)
        if (ch == u'&' || ch == u'<' || ch == u'>' || ch == u'"') {
            plain = false;
            break;
        }
    if (plain)
        return text;
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '"':
            out += QStringLiteral("&quot;");
            break;
        default:
            out += ch;
        }
    }
    return out;
}

// An inactive or empty dataset is left on whatever record it was.
void leaveOnLastRecord(qj::db::Dataset *ds)
{
    if (ds && ds->isActive() && !ds->isEmpty())
        ds->last();
}

} // namespace

QString QuoteValue(const QString &value, QChar quote)
{
    QString quoted;
    appendQuoted(quoted, value, quote);
    return quoted;
}

// Each value after the first is preceded by the delimiter. With ',' and '"', {a, b"c} gives
// "a","b""c".
QString JoinQuoted(const QStringList &values, QChar delimiter, QChar quote)
{
    QString line;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            line += delimiter;
        appendQuoted(line, values[i], quote);
    }
    return line;
}

// Only the last dot of the file's own name counts: "a.tar.gz" becomes "a.tar", and "dir.v/file" is
// unchanged.
void RemoveExt(QString &fileName)
{
    if (hasExtension(fileName))
        fileName.truncate(fileName.lastIndexOf(u'.'));
}

// The extension is given without its dot: "out" or "out.txt" with "mem" gives "out.mem".
void ChangeExt(QString &fileName, const QString &extension)
{
    RemoveExt(fileName);
    fileName += u'.' + extension;
}

// A null dataset is allowed and makes both constructor and destructor do nothing.
TDisabledControls::TDisabledControls(qj::db::Dataset *dataset)
    : m_dataset(dataset)
{
    if (m_dataset)
        m_dataset->disableControls();
}

TDisabledControls::~TDisabledControls()
{
    if (m_dataset)
        m_dataset->enableControls();
}

QString ExportCellText(const qj::db::Field &field, const QVariant &value)
{
    QString text;
    AppendExportCellText(text, field, value);
    return text;
}

void AppendExportCellText(QString &out, const qj::db::Field &field, const QVariant &value)
{
    // Whole numbers and dates are written straight into the text: a conversion looked up,
    // a format parsed or a string made for every cell cost more than the rest of the cell.
    char digits[24];
    // 24 characters hold any int's digits and sign, and every date form written below.
    switch (field.kind()) {
    case FieldKind::Text:
        // The text as read, without a copy of it.
        if (value.typeId() == QMetaType::QString)
            out += *static_cast<const QString *>(value.constData());
        else
            out += value.toString();
        return;
    case FieldKind::Memo:
        if (!value.isNull())
            out += value.toString();
        return;
    case FieldKind::Long:
    case FieldKind::Short:
    case FieldKind::AutoNumber: {
        // The digits, as the grid shows them.
        if (value.isNull())
            return;
        // Only Int-typed values take the to_chars path; any other type, such as a 64-bit integer,
        // goes through toString.
        if (value.typeId() != QMetaType::Int) {
            out += value.toString();
            return;
        }
        const char *const last =
            std::to_chars(digits, digits + sizeof digits, *static_cast<const int *>(value.constData())).ptr;
        out += QLatin1StringView(digits, last - digits);
        return;
    }
    case FieldKind::Date: {
        // "yyyy-MM-dd", as the grid shows it.
        const QDate d = value.toDate();
        if (value.isNull() || !d.isValid())
            return;
        int y = 0, m = 0, day = 0;
        d.getDate(&y, &m, &day);
        // The digit table below assumes a four-digit year, so negative or five-digit years go
        // through snprintf instead. A year of 987 still takes the fast path as 0, 9, 8, 7 and
        // prints "0987".
        if (y < 0 || y > 9999) {
            std::snprintf(digits, sizeof digits, "%04d-%02d-%02d", y, m, day);
            out += QLatin1StringView(digits);
            return;
        }
        const int parts[] = {y / 1000, y / 100 % 10, y / 10 % 10, y % 10, m / 10, m % 10, day / 10, day % 10};
        char *p = digits;
        for (int i = 0; i < 8; ++i) {
            if (i == 4 || i == 6)
                *p++ = '-';
            *p++ = char('0' + parts[i]);
        }
        out += QLatin1StringView(digits, p - digits);
        return;
    }
    default:
        // Every other kind, money among them, is written as FieldDisplayText gives it.
        out += FieldDisplayText(field, value);
        return;
    }
}

void ExportGridToText(TXJDatasetToText &converter, TXJCustomDBGrid *grid, const QString &fileName)
{
    if (!grid)
        throw TXJDBToTextError(QStringLiteral("网格参数不存在"));
    qj::db::Dataset *ds = grid->Dataset();
    if (!ds || !ds->isActive())
        throw TXJDBToTextError(QStringLiteral("Dataset is not active"));
    // "report" becomes "report.txt" with the memo file "report.mem". "data.csv" keeps its name and
    // its memo file becomes "data.mem".
    QString textName = fileName;
    if (!hasExtension(textName))
        textName += QStringLiteral(".txt");
    QString memName = textName;
    ChangeExt(memName, QStringLiteral("mem"));

    const std::vector<ShownColumn> columns = shownColumns(*grid);
    // How each column is written: its size (and its content to the memo file), or its text as
    // the grid shows it.
    enum class Cell { None, Blob, Shown };
    // A column without a field still writes "" so every line has the same count of values.
    std::vector<Cell> cells;
    for (const ShownColumn &c : columns) {
        const FieldKind kind = c.field ? c.field->kind() : FieldKind::Text;
        cells.push_back(!c.field                                               ? Cell::None
                        : kind == FieldKind::Memo || kind == FieldKind::Binary ? Cell::Blob
                                                                               : Cell::Shown);
    }
    // Memo text is measured after GBK encoding, so the size on the line equals the bytes appended
    // to the memo file. A binary value is taken as its raw bytes.
    auto blobBytes = [](const ShownColumn &c, const QVariant &v) {
        if (v.isNull())
            return QByteArray();
        return c.field->kind() == FieldKind::Memo ? encodeGbk(v.toString()) : v.toByteArray();
    };
    // The memo file is prepared only when some column is a memo or binary column.
    const bool blobs = std::find(cells.begin(), cells.end(), Cell::Blob) != cells.end();

    // One pass over the records, as they are read: each line goes to the text, the contents its
    // sizes stand for to the memo file (in row and column order, so a reader can split them),
    // which is kept only when some content was there. Both are written beside their targets
    // first, so a failed export keeps the older files whole.
    TDisabledControls quiet(ds);
    qj::office::ReplacementFile text(textName);
    std::unique_ptr<qj::office::ReplacementFile> mem =
        blobs ? std::make_unique<qj::office::ReplacementFile>(memName) : nullptr;
    bool anyContent = false;
    {
        // This scope closes both files before either commit, so only complete files can take a
        // target's name.
        ExportFile lines(text.path());
        std::unique_ptr<ExportFile> contents = mem ? std::make_unique<ExportFile>(mem->path()) : nullptr;
        QString &line = lines.text();
        const qj::db::RecordWalk walk(ds);
        // Rows are read by index rather than by moving the current record, under the RecordWalk
        // held for the loop.
        for (int row = 0; row < ds->recordCount(); ++row) {
            for (size_t i = 0; i < columns.size(); ++i) {
                const ShownColumn &c = columns[i];
                if (i > 0)
                    line += converter.Delimiter;
                switch (cells[i]) {
                case Cell::None:
                    appendQuoted(line, QString(), u'"');
                    break;
                case Cell::Blob: {
                    const QByteArray bytes = blobBytes(c, ds->valueRef(row, c.field->index()));
                    anyContent = anyContent || !bytes.isEmpty();
                    contents->write(bytes);
                    // The size is written even when it is 0, so a reader reads the count of bytes
                    // of every blob cell, none for an empty one.
                    appendQuoted(line, QString::number(bytes.size()), u'"');
                    break;
                }
                case Cell::Shown: {
                    // Written straight into the line, its quote characters doubled there.
                    line += u'"';
                    const qsizetype from = line.size();
                    AppendExportCellText(line, *c.field, ds->valueRef(row, c.field->index()));
                    closeQuoted(line, from, u'"');
                    break;
                }
                }
            }
            lines.endLine();
        }
        lines.close();
        if (contents)
            contents->close();
    }
    // The text file is committed before the memo file. The memo file replaces an older one only
    // when some blob had bytes.
    text.commit();
    if (anyContent)
        mem->commit();
    leaveOnLastRecord(ds);
}

// A null grid is not an error here: it gives no columns and no records, only the page frame and an
// empty caption row.
void ExportGridToHTML(TXJDataSetToHTML &converter, TXJCustomDBGrid *grid, const QString &fileName)
{
    qj::db::Dataset *ds = grid ? grid->Dataset() : nullptr;
    const bool open = ds && ds->isActive();
    const std::vector<ShownColumn> columns = grid ? shownColumns(*grid) : std::vector<ShownColumn>();
    // Controls are disabled only when records will actually be read.
    TDisabledControls quiet(open ? ds : nullptr);
    qj::office::replaceFile(fileName, [&](const QString &temp) {
        ExportFile html(temp);
        // A non-empty Header replaces the whole default opening, so it must supply <html> and
        // <body> itself.
        const QStringList header =
            converter.Header.isEmpty()
                ? QStringList{QStringLiteral("<html>"),
                              QStringLiteral("<head> <title> DataSet </title> </head>"),
                              QStringLiteral("<body>")}
                : converter.Header;
        for (const QString &line : header)
            html.line(line);
        html.line(
            QStringLiteral("<table border = \"1\" rows = \"%1\" bordercolor=\"#000000\" cellspacing=\"0\" "
                           "cellpadding=\"2\">")
                .arg(open ? ds->recordCount() : 0));
        html.line(QStringLiteral("<tr>"));
        QString attrs, data;
        int n = 0;
        for (const ShownColumn &c : columns) {
            // Captions are escaped before OnFormatCell sees them, as row 1, with columns counted
            // from 1.
            data = escapeHtml(c.caption);
            attrs.clear();
            if (converter.OnFormatCell)
                converter.OnFormatCell(&converter, 1, ++n, c.fieldName, attrs, data);
            html.line(QStringLiteral("<th ") + attrs + QStringLiteral(" >") + data +
                      QStringLiteral(" </th>"));
        }
        html.line(QStringLiteral("</tr>"));
        const qj::db::RecordWalk walk(open ? ds : nullptr);
        // Record rows reach OnFormatCell as row + 2, so the first record is cell row 2 after the
        // captions.
        for (int row = 0; open && row < ds->recordCount(); ++row) {
            html.line(QStringLiteral("<tr>"));
            n = 0;
            for (const ShownColumn &c : columns) {
                // A column without a field gives an empty text, which becomes "&nbsp" below.
                data = c.field ? escapeHtml(ExportCellText(*c.field, ds->value(row, c.field->index())))
                               : QString();
                // The entity is written without its closing semicolon, exactly as this string has
                // it.
                if (data.isEmpty())
                    data = QStringLiteral("&nbsp");
                attrs.clear();
                if (converter.OnFormatCell)
                    converter.OnFormatCell(&converter, row + 2, ++n, c.fieldName, attrs, data);
                // The cell is appended piece by piece into the buffer, avoiding a temporary string
                // per cell.
                html.text() += QLatin1String("<td nowrap ");
                html.text() += attrs;
                html.text() += QLatin1String(" >");
                html.text() += data;
                html.text() += QLatin1String(" </td>");
                html.endLine();
            }
            html.line(QStringLiteral("</tr>"));
        }
        html.line(QStringLiteral("</table>"));
        const QStringList footer = converter.Footer.isEmpty()
                                       ? QStringList{QStringLiteral("</body>"), QStringLiteral("</html>")}
                                       : converter.Footer;
        for (const QString &line : footer)
            html.line(line);
        html.close();
    });
    if (open)
        leaveOnLastRecord(ds);
}

// Unlike the other exports, this one takes its dataset from the converter and not from a grid,
// writes every field, and reports an inactive dataset as OfficeError.
void ExportDataSetToDBF(TXJDataSetToDBF &converter, const QString &fileName)
{
    qj::db::Dataset *ds = converter.DataSet;
    if (!ds || !ds->isActive())
        throw qj::office::OfficeError(QStringLiteral("Dataset is not active"));
    TDisabledControls quiet(ds);
    const qj::db::RecordWalk walk(ds);
    qj::office::writeDatasetDbf(fileName, *ds);
    leaveOnLastRecord(ds);
}
