/*
 * Exports a data grid to an RTF file written in GBK, as one or more tables. RtfWriter::run
 * collects the shown columns. computeSpans then splits them into spans that each fit the printable
 * width, repeating the fixed columns at the left of every span. For each span, run writes the page
 * head, a title row and every record, breaking the page every RowsPerPage records and repeating
 * the head and title row after each break. Text passes through appendEscaped, which escapes braces
 * and backslashes and writes GBK lead and trail bytes as hex escapes. Expression lines are
 * evaluated against PageEnvironment, whose row and run values the writer sets before each head or
 * foot; output is buffered and goes through a QSaveFile that is committed only at the end.
 */
#include "lib/gridprint/uXJPrintGridRTF.h"

#include "lib/grid/uXJDBGrid.h"
#include "lib/grid/uXjdbTrans.h"
#include "lib/gridprint/uXJPrintCustomGrid.h"
#include "platform/db/Dataset.h"
#include "platform/db/Money.h"
#include "platform/reports/ReportExpr.h"
#include "platform/reports/TsQRAsciiExportFilter.h"

#include <QSaveFile>
#include <QTextCodec>

#include <algorithm>
#include <cmath>

namespace qj::gridprint {

using qj::reports::ExprEnvironment;
using qj::reports::ReportRunValues;
using qj::reports::TQREvResult;

namespace {

// One GBK codec is looked up on the first call and shared by rtfText and the writer's encoder.
QTextCodec *gbkCodec()
{
    static QTextCodec *const gbk = QTextCodec::codecForName("GBK");
    return gbk;
}

/// Appends GBK bytes as RTF text (see rtfText).
void appendEscaped(QByteArray &out, const QByteArray &bytes)
{
    static const char hex[] = "0123456789abcdef";
    const char *p = bytes.constData();
    const char *const end = p + bytes.size();
    // A byte of 0x80 or above is taken as a lead byte together with the next byte, each written as
    // \'hh; for example, bytes B0 A1 become \'b0\'a1. A lead byte in the last position is written
    // alone. Below 0x80, only a backslash or a brace gets a backslash put before it, so { becomes
    // \{.
    for (; p < end; ++p) {
        const auto b = uchar(*p);
        if (b >= 0x80) {
            // A double-byte character: both bytes as hex, the trail byte included.
            const char hexed[8] = {'\\', '\'', hex[b >> 4], hex[b & 15], '\\', '\'', 0, 0};
            if (p + 1 < end) {
                const auto t = uchar(p[1]);
                const char pair[8] = {hexed[0], hexed[1], hexed[2],    hexed[3],
                                      '\\',     '\'',     hex[t >> 4], hex[t & 15]};
                out.append(pair, 8);
                ++p;
            } else {
                out.append(hexed, 4);
            }
        } else {
            if (b == '\\' || b == '{' || b == '}')
                out += '\\';
            out += char(b);
        }
    }
}

} // namespace

// Gives escaped text only; callers put the control words, and the blank that ends them, in front
// of it.
QByteArray rtfText(const QString &text)
{
    QByteArray out;
    appendEscaped(out, gbkCodec()->fromUnicode(text));
    return out;
}

// Pads on the left only, measured by gbkLength, so the text looks right-aligned or centred in a
// cell of chars places; text as long as chars or longer is returned whole, not cut. Example: chars
// 10 and length 4 give 5 blanks right-aligned (one place left free), 3 centred, none otherwise.
QString fitToCell(const QString &text, int chars, Qt::Alignment alignment)
{
    const int length = qj::reports::gbkLength(text);
    if (length >= chars)
        return text;
    int blanks = 0;
    if (alignment & Qt::AlignRight)
        blanks = chars - length - 1;
    else if (alignment & Qt::AlignHCenter)
        blanks = (chars - length) / 2;
    return QString(std::max(0, blanks), QLatin1Char(' ')) + text;
}

namespace {

// Pixels are converted through the screen's pixels per inch: at 96 per inch, 96 px is 1440 twips.
// Millimetres likewise: 25.4 mm is 1440 twips.
int twips(double pixels) { return int(std::lround(pixels / TPrintCustomGrid::screenPixelsPerInch() * 1440)); }
int twipsOfMm(double mm) { return int(std::lround(mm / 25.4 * 1440)); }
QByteArray num(long long n) { return QByteArray::number(n); }

// This table is written into the document in this order, and fontCodes looks colours up by their
// index here. Index 0 is the \cf0 that paragraphs reset to. Two greys appear twice; the lookup
// stops at the lower index.
const QRgb colourTable[18] = {qRgb(0, 0, 0),       qRgb(128, 0, 0),    qRgb(0, 128, 0),   qRgb(128, 128, 0),
                              qRgb(0, 0, 128),     qRgb(128, 0, 128),  qRgb(0, 128, 128), qRgb(128, 128, 128),
                              qRgb(192, 192, 192), qRgb(255, 0, 0),    qRgb(0, 255, 0),   qRgb(255, 255, 0),
                              qRgb(0, 0, 255),     qRgb(255, 0, 255),  qRgb(0, 255, 255), qRgb(192, 192, 192),
                              qRgb(128, 128, 128), qRgb(255, 255, 255)};
// Indexed by TPrintCustomGrid::FontFamilyCode when the font table is written.
const char *const familyKeywords[6] = {"\\fnil",    "\\froman",  "\\fswiss",
                                       "\\fmodern", "\\fscript", "\\fdecor"};
// Starts each paragraph with italic, bold, underline and strikeout off and colour 0, so earlier
// formatting never carries over.
const QByteArray paragraphStart = "\\pard\\nowidctlpar\\cf0\\i0\\b0\\ul0\\strike0";
// Prefix of each cell definition: single borders 15 twips wide on all four sides, then the cell's
// right edge in twips.
const QByteArray cellBorders = "\\clbrdrt\\brdrw15\\brdrs\\clbrdrl\\brdrw15\\brdrs\\clbrdrb\\brdrw15\\brdrs"
                               "\\clbrdrr\\brdrw15\\brdrs\\cellx";

/// One table of the document: the columns that fit one paper width.
struct SpanPage {
    // These three vectors run in parallel, with one entry per cell of the span.
    std::vector<int> columns;               // indexes into the shown columns
    std::vector<int> rights;                // right edge of each cell, pixels
    std::vector<int> titleChars, dataChars; // places of each cell in the title and data fonts
    // The row definition is written before every title row of this span.
    QByteArray rowDefinition;
};

/// What the expression lines of a page read: the record at hand and the page and span.
class PageEnvironment : public ExprEnvironment {
public:
    explicit PageEnvironment(const qj::db::Dataset &dataset)
        : m_dataset(dataset)
    {
    }
    // This is the record that field names in expressions read; run sets it before each head and
    // foot.
    int row = 0;
    ReportRunValues run;

    // A name that is not a field gives no value. A row outside the records, such as -1 after an
    // empty dataset, gives an empty string, and so does a null value. Otherwise money fields give
    // money, and number fields give a number when stored as double and an integer if not; every
    // other field gives its display text.
    std::optional<TQREvResult> fieldValue(const QString &name) const override
    {
        const qj::db::Field *field = m_dataset.findField(name);
        if (!field)
            return std::nullopt;
        if (row < 0 || row >= m_dataset.recordCount())
            return TQREvResult::string(QString());
        const QVariant value = m_dataset.value(row, field->index());
        if (value.isNull())
            return TQREvResult::string(QString());
        if (field->isMoney())
            return TQREvResult::money(qj::db::shownMoney(value));
        if (qj::controls::FieldIsNumber(*field))
            return value.metaType().id() == QMetaType::Double ? TQREvResult::number(value.toDouble())
                                                              : TQREvResult::integer(value.toLongLong());
        return TQREvResult::string(FieldDisplayText(*field, value));
    }
    ReportRunValues runValues() const override { return run; }

private:
    const qj::db::Dataset &m_dataset;
};

class RtfWriter {
public:
    RtfWriter(TPrintCustomGrid &printer, TXJCustomDBGrid &grid, qj::db::Dataset &dataset,
              const QString &fileName)
        : m_printer(printer)
        , m_grid(grid)
        , m_dataset(dataset)
        , m_file(fileName)
        , m_fileName(fileName)
        , m_environment(dataset)
    {
    }

    // Writes the whole document and throws TRTFExportError when the file cannot be opened or
    // written; the target is replaced only by the final commit.
    void run();

private:
    /// A line of the document; lines gather in a buffer that goes to the file in large pieces.
    void write(const QByteArray &line)
    {
        m_pending += line;
        m_pending += "\r\n";
        // The buffer flushes at 64 KiB; flushPending throws on a short write, so a failing disk
        // stops the export at once.
        if (m_pending.size() >= 1 << 16)
            flushPending();
    }
    void flushPending()
    {
        if (m_file.write(m_pending) != m_pending.size())
            throw TRTFExportError(QStringLiteral("生成文件:%1出错！").arg(m_fileName));
        m_pending.clear();
    }
    int fontNumber(const QFont &font);
    QByteArray fontCodes(const TPrintFont &font);
    void computeSpans();
    double zoomFrom(size_t first) const;
    QByteArray lineText(const QString &line, bool &aligned);
    QByteArray tabStops() const;
    void paragraphs(const QStringList &lines, const TPrintFont &font);
    void block(const QStringList &lines, const TPrintFont &font);
    void pageHead(const SpanPage &span);
    void titleRow(const SpanPage &span, bool first);
    void dataRow(const SpanPage &span, int row);
    void appendCell(QByteArray &line, const QString &text, int chars, Qt::Alignment alignment) const;
    int cellChars(const SpanPage &span, size_t cell, const QFont &font) const;

    TPrintCustomGrid &m_printer;
    TXJCustomDBGrid &m_grid;
    qj::db::Dataset &m_dataset;
    QSaveFile m_file;
    QString m_fileName;
    PageEnvironment m_environment;
    std::vector<TXJColumn *> m_columns; // the shown ones
    std::vector<SpanPage> m_spans;
    // The count of leading shown columns that are repeated at the left of every span.
    int m_fixed = 0;
    int m_available = 0;  // pixels
    // A family's place in this list is its \f number, so a family's first use fixes its number.
    QStringList m_fonts;  // the document's font table
    QByteArray m_line;    // the data row being written
    QByteArray m_pending; // lines not yet handed to the file
    // An encoder keeps its converter between texts; the codec alone opens one per text.
    mutable QTextEncoder m_encoder{gbkCodec()};
};

// Fonts are told apart by family alone, so size, bold or italic never add entries. A new family is
// appended, so earlier numbers never change.
int RtfWriter::fontNumber(const QFont &font)
{
    const QString family = font.family();
    int i = int(m_fonts.indexOf(family));
    if (i < 0) {
        m_fonts << family;
        i = int(m_fonts.size()) - 1;
    }
    return i;
}

QByteArray RtfWriter::fontCodes(const TPrintFont &f)
{
    // \fs counts half points, so 10.5 pt gives \fs21. Bold and the other styles are only switched
    // on here; paragraphStart switches them off.
    QByteArray codes = "\\f" + num(fontNumber(f.font)) + "\\fs" + num(std::lround(f.font.pointSizeF() * 2));
    if (f.font.bold())
        codes += "\\b";
    if (f.font.italic())
        codes += "\\i";
    if (f.font.underline())
        codes += "\\ul";
    if (f.font.strikeOut())
        codes += "\\strike";
    // A colour not in the table adds no \cf, so the text keeps the colour already set. A match
    // ends with a blank that closes the control word.
    for (int n = 1; n < 18; ++n)
        if (f.color.rgb() == colourTable[n]) {
            codes += "\\cf" + num(n) + " ";
            break;
        }
    return codes;
}

double RtfWriter::zoomFrom(size_t first) const
{
    // Until a column overflows the paper, the columns keep their widths; the columns before
    // the overflowing one are then widened to fill the paper (the fixed ones excepted).
    double fixedWidth = 0, sum = 0, others = 0;
    // After the first span, the fixed columns lead each span at their own widths, so they count
    // toward the sum but are not scaled.
    if (first > 0)
        for (int i = 0; i < m_fixed; ++i) {
            fixedWidth += m_columns[size_t(i)]->Width();
            sum += m_columns[size_t(i)]->Width();
        }
    for (size_t i = first; i < m_columns.size(); ++i) {
        const int w = m_columns[i]->Width();
        // Example: an available width of 600 with unfixed widths 200, 200 and 300 from first 0.
        // The third column overflows at 400, so zoom is 600/400 = 1.5 and the first two become 300
        // each. With no overflow, or only fixed columns before it, zoom stays 1.
        if (sum + w > m_available)
            return others > 0 ? (m_available - fixedWidth) / others : 1.0;
        sum += w;
        if (int(i) < m_fixed)
            fixedWidth += w;
        else
            others += w;
    }
    return 1.0;
}

void RtfWriter::computeSpans()
{
    double zoom = zoomFrom(0);
    SpanPage current;
    int right = 0;
    auto store = [&] {
        if (current.columns.empty())
            return;
        // \trgaph108 is half the gap between cells; \trleft-108 moves the row's left edge back by
        // that amount.
        current.rowDefinition = "\\trowd\\trgaph108\\trleft-108\r\n";
        for (int r : current.rights)
            current.rowDefinition += cellBorders + num(twips(r));
        m_spans.push_back(std::move(current));
        current = SpanPage();
    };
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const int w = m_columns[i]->Width();
        const bool fixed = int(i) < m_fixed;
        // A span is split only at an unfixed column that would cross the width, and only when the
        // span already holds columns. So a single column wider than the paper still gets a span of
        // its own, and fixed columns never force a split.
        if (!fixed && right + w > m_available && !current.columns.empty()) {
            store();
            // Zoom is worked out again for the columns that follow, which share the new span with
            // the fixed ones.
            zoom = zoomFrom(i);
            right = 0;
            for (int f = 0; f < m_fixed; ++f) {
                right += m_columns[size_t(f)]->Width();
                current.columns.push_back(f);
                current.rights.push_back(right);
            }
        }
        // Scaled widths round down unless the fraction is at least 0.99: 119.6 gives
        // lround(119.11) = 119, while 119.995 gives 120.
        right += fixed ? w : int(std::lround(w * zoom - 0.49));
        current.columns.push_back(int(i));
        current.rights.push_back(right);
    }
    // Stores the last span; with no shown columns nothing is stored and the document gets no
    // tables.
    store();
}

QByteArray RtfWriter::tabStops() const
{
    // The centre tab sits at half the printable width and the right tab at its end: 600 px at 96
    // per inch is 9000 twips, giving \tqc\tx4500\tqr\tx9000.
    const int width = twips(m_available);
    return "\\tqc\\tx" + num(width / 2) + "\\tqr\\tx" + num(width);
}

QByteArray RtfWriter::lineText(const QString &line, bool &aligned)
{
    // splitExprLine gives the left, centre and right expressions, and each non-empty one is
    // evaluated against m_environment as text. Only a centre or right part adds tabs and sets
    // aligned; aligned is never cleared here, so a flag shared over several lines stays true once
    // any line needed tabs.
    const TExprLine parts = splitExprLine(line);
    auto value = [&](const QString &expression) {
        return expression.isEmpty() ? QString()
                                    : qj::reports::evaluateExpression(expression, &m_environment).toText();
    };
    QByteArray text = rtfText(value(parts.left));
    if (!parts.centre.isEmpty() || !parts.right.isEmpty()) {
        aligned = true;
        text += "\\tab " + rtfText(value(parts.centre)) + "\\tab " + rtfText(value(parts.right));
    }
    return text;
}

void RtfWriter::paragraphs(const QStringList &lines, const TPrintFont &font)
{
    for (const QString &line : lines) {
        bool aligned = false;
        const QByteArray text = lineText(line, aligned);
        // A line whose left value is empty and that has no centre or right part is dropped
        // entirely.
        if (text.isEmpty())
            continue;
        write(paragraphStart + (aligned ? tabStops() : QByteArray()) + fontCodes(font) + " " + text +
              "\\f0\\par");
    }
}

void RtfWriter::block(const QStringList &lines, const TPrintFont &font)
{
    if (lines.isEmpty())
        return;
    // Unlike paragraphs, the block is written at once with one set of codes. An empty line still
    // adds \par, giving a blank line, and the tab stops apply to every line if any one line needs
    // them.
    bool aligned = false;
    QByteArray body;
    // One piece: each blank before a line is the delimiter of the control word before it.
    for (const QString &line : lines)
        body += " " + lineText(line, aligned) + "\\par";
    write(paragraphStart + (aligned ? tabStops() : QByteArray()) + fontCodes(font) + body);
}

// The span is not used, so every span and page gets the same head: the page head lines, each title
// that is not empty, then the grid head block.
void RtfWriter::pageHead(const SpanPage &)
{
    paragraphs(m_printer.PageHeadExpr(), m_printer.PageHeadFont());
    for (const auto &[title, font] : {std::pair(m_printer.PageTitle1(), m_printer.PageTitle1Font()),
                                      std::pair(m_printer.PageTitle2(), m_printer.PageTitle2Font())})
        if (!title.isEmpty())
            write(paragraphStart + fontCodes(font) + " " + rtfText(title) + "\\f0\\par");
    block(m_printer.GridHeadExpr(), m_printer.GridHeadExprFont());
}

int RtfWriter::cellChars(const SpanPage &span, size_t cell, const QFont &font) const
{
    const int width = span.rights[cell] - (cell ? span.rights[cell - 1] : 0);
    // The cell width is its right edge minus the previous edge; places are that width divided by
    // the width of X plus one pixel, so 100 px with a 7 px X gives 12.
    return width / (TPrintCustomGrid::TextWidth(font, QStringLiteral("X")) + 1);
}

void RtfWriter::appendCell(QByteArray &line, const QString &text, int chars, Qt::Alignment alignment) const
{
    // One conversion serves the fitting (places are GBK bytes) and the writing.
    const QByteArray bytes = m_encoder.fromUnicode(text);
    int blanks = 0;
    // Blanks are counted in GBK bytes: 12 places and 2 bytes give 9 blanks right-aligned, 5
    // centred and none otherwise; text that is too long is not cut.
    if (bytes.size() < chars) {
        if (alignment & Qt::AlignRight)
            blanks = chars - int(bytes.size()) - 1;
        else if (alignment & Qt::AlignHCenter)
            blanks = (chars - int(bytes.size())) / 2;
    }
    // Blank text writes a bare \cell, with no delimiter and no padding.
    if (bytes.trimmed().isEmpty()) {
        line += "\\cell";
        return;
    }
    // This blank ends the \intbl or \cell before it and is not shown as text.
    line += ' ';
    line.append(std::max(0, blanks), ' ');
    appendEscaped(line, bytes);
    line += "\\cell";
}

void RtfWriter::titleRow(const SpanPage &span, bool first)
{
    const TPrintFont font = m_printer.GridHeadFont();
    // Only the first title row also clears italic, bold, underline and strikeout; both kinds set
    // the Chinese language and colour 0.
    QByteArray line = first ? QByteArray("\\pard\\nowidctlpar\\cf0\\lang2052\\i0\\b0\\ul0\\strike0")
                            : QByteArray("\\pard\\nowidctlpar\\cf0\\lang2052");
    line += fontCodes(font) + "\\intbl";
    for (size_t c = 0; c < span.columns.size(); ++c) {
        const TXJColumnTitle *title = m_columns[size_t(span.columns[c])]->Title();
        appendCell(line, title->Caption(), span.titleChars[c], title->Alignment());
    }
    write(line + "\\row");
    // Data rows carry no font codes, so this line sets the data font they inherit, after first
    // turning off styles left by the title font.
    write("\\i0\\b0\\ul0\\strike0" + fontCodes(m_printer.DataFont()));
}

void RtfWriter::dataRow(const SpanPage &span, int row)
{
    m_line = "\\intbl";
    for (size_t c = 0; c < span.columns.size(); ++c) {
        const TXJColumn *column = m_columns[size_t(span.columns[c])];
        const qj::db::Field *field = column->Field();
        // A column without a field gives an empty cell. Other cells show the field's display text,
        // not the typed values fieldValue gives to expressions.
        const QString text =
            field ? FieldDisplayText(*field, m_dataset.valueRef(row, field->index())) : QString();
        appendCell(m_line, text, span.dataChars[c], column->Alignment());
    }
    m_line += "\\row";
    write(m_line);
}

void RtfWriter::run()
{
    // All shown columns are kept, including the ones PrintGridEx leaves out for having no field
    // name.
    for (int i = 0; i < m_grid.Columns().Count(); ++i)
        if (m_grid.Columns()[i]->Visible())
            m_columns.push_back(m_grid.Columns()[i]);
    // A fixed count larger than the shown columns is reset to 0 on the printer itself, so the
    // printer's setting changes too.
    if (m_printer.FixedCols() > int(m_columns.size()))
        m_printer.SetFixedCols(0);
    m_fixed = m_printer.FixedCols();
    // A negative rows-per-page counts as its absolute value, and 0 means no page breaks.
    const int perPage = std::abs(m_printer.RowsPerPage());
    const TPGPage &page = m_printer.Page();
    // The printable width is the paper width less each margin plus 1 mm, turned into pixels to
    // compare with column widths.
    m_available =
        TPrintCustomGrid::mmToPixels(page.Width() - (page.LeftMargin() + 1) - (page.RightMargin() + 1));
    computeSpans();
    // Places per cell are worked out after the spans, because the zoom decides each cell's width.
    for (SpanPage &span : m_spans)
        for (size_t c = 0; c < span.columns.size(); ++c) {
            span.titleChars.push_back(cellChars(span, c, m_printer.GridHeadFont().font));
            span.dataChars.push_back(cellChars(span, c, m_printer.DataFont().font));
        }
    // These run only when there is at least one column to print, and before the file is opened.
    if (!m_spans.empty()) {
        m_printer.PrintGridHead();
        m_printer.PrintGridFoot();
    }

    // \ansicpg936 declares code page 936, the code page the GBK escapes are written in.
    QByteArray head = "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052\\deftab720";
    QSaveFile &file = m_file;
    if (!file.open(QIODevice::WriteOnly))
        throw TRTFExportError(qj::reports::fileErrorText(m_fileName));
    // Fonts are named in the order first used; the settings' fonts are all the document uses.
    for (const TPrintFont &f : {m_printer.PageHeadFont(), m_printer.PageTitle1Font(),
                                m_printer.PageTitle2Font(), m_printer.GridHeadExprFont(),
                                m_printer.GridHeadFont(), m_printer.DataFont(), m_printer.GridFootExprFont()})
        fontNumber(f.font);
    // A known paper size goes into the header with its number; any other size appears only in the
    // section written below.
    if (const std::optional<QSizeF> paper = paperDimensions(page.PaperSize()))
        head += "\\paperh" + num(twipsOfMm(paper->height())) + "\\paperw" + num(twipsOfMm(paper->width())) +
                "\\psz" + num(paperSizeNumber(page.PaperSize()));
    head += "\\margl" + num(twipsOfMm(page.LeftMargin())) + "\\margr" + num(twipsOfMm(page.RightMargin())) +
            "\\margt" + num(twipsOfMm(page.TopMargin())) + "\\margb" + num(twipsOfMm(page.BottomMargin()));
    if (page.isLandscape())
        head += "\\landscape";
    head += "{\\fonttbl";
    for (int i = 0; i < m_fonts.size(); ++i) {
        const int family = TPrintCustomGrid::FontFamilyCode(m_fonts[i]);
        // \fcharset134 marks each font for Chinese text, and font names are escaped like any other
        // text.
        head += "{\\f" + num(i) + familyKeywords[family] + "\\fcharset134 " + rtfText(m_fonts[i]) + ";}";
    }
    head += "}";
    write(head);
    QByteArray colours = "{\\colortbl";
    for (const QRgb c : colourTable)
        colours += "\\red" + num(qRed(c)) + "\\green" + num(qGreen(c)) + "\\blue" + num(qBlue(c)) + ";";
    write(colours + "}");
    write("\\deflang2052");
    write("\\viewkind4\\uc1");
    // The header keeps the portrait paper of the table, which word processors print upright
    // whatever \\landscape says; the section states the page as it is printed (and custom paper,
    // which the header cannot name).
    if (page.isLandscape() || !paperDimensions(page.PaperSize()))
        write("\\sectd" + QByteArray(page.isLandscape() ? "\\lndscpsxn" : "") + "\\pgwsxn" +
              num(twipsOfMm(page.Width())) + "\\pghsxn" + num(twipsOfMm(page.Length())));

    const int rows = m_dataset.recordCount();
    // Pages per span: 25 records at 10 per page give 3, no records still give 1, and no row count
    // makes each span one page.
    const int pagesPerSpan = perPage > 0 ? std::max(1, (rows + perPage - 1) / perPage) : 1;
    m_environment.run.pageCount = pagesPerSpan;
    m_environment.run.spanPageCount = int(m_spans.size());
    // Each span is a full pass over all records, so 2 spans of 3 pages each make 6 pages, and page
    // restarts at 1 for each span.
    for (size_t s = 0; s < m_spans.size(); ++s) {
        const SpanPage &span = m_spans[s];
        m_environment.run.spanPage = int(s) + 1;
        m_environment.run.page = 1;
        // Row 0 makes the head expressions read the first record.
        m_environment.row = 0;
        pageHead(span);
        write(span.rowDefinition);
        titleRow(span, true);
        const qj::db::RecordWalk walk(m_dataset);
        for (int row = 0; row < rows; ++row) {
            dataRow(span, row);
            // A break only between records: the last page never stands empty.
            if (perPage > 0 && (row + 1) % perPage == 0 && row + 1 < rows) {
                // The foot expressions read the page's last record, and the next head reads its
                // first. With 20 records at 10 per page the only break comes after the tenth
                // record.
                m_environment.row = row;
                block(m_printer.GridFootExpr(), m_printer.GridFootExprFont());
                paragraphs(m_printer.PageFootExpr(), m_printer.PageHeadFont());
                write("{\\page}");
                ++m_environment.run.page;
                m_environment.row = row + 1;
                pageHead(span);
                write(span.rowDefinition);
                titleRow(span, false);
            }
        }
        // After the last record, the grid foot reads that record; with no records row becomes -1,
        // so field values come out empty. Every span ends with a page break.
        m_environment.row = rows - 1;
        block(m_printer.GridFootExpr(), m_printer.GridFootExprFont());
        write("{\\page}");
    }
    // Closes the group that the document head opened.
    write("}");
    flushPending();
    // The last buffered bytes are written here: a disk that fills now must fail the export
    // (commit alone does not notice a short final write).
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        throw TRTFExportError(QStringLiteral("生成文件:%1出错！").arg(m_fileName));
    }
    // commit replaces the target with the written temporary file; until then the target is
    // untouched.
    if (!file.commit())
        throw TRTFExportError(QStringLiteral("生成文件:%1出错！").arg(m_fileName));
}

} // namespace

// Does nothing when there is no grid, no dataset or an inactive dataset.
void ExportGridRTF(TPrintCustomGrid &printer, TXJCustomDBGrid *grid, const QString &fileName)
{
    qj::db::Dataset *dataset = grid ? grid->Dataset() : nullptr;
    if (!dataset || !dataset->isActive())
        return;
    {
        // The writer runs inside this scope, so this guard ends before dataset->first() is called.
        TDisabledControls quiet(dataset);
        RtfWriter(printer, *grid, *dataset, fileName).run();
    }
    dataset->first();
}

} // namespace qj::gridprint
