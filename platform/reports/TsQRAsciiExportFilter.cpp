#include "platform/reports/TsQRAsciiExportFilter.h"

#include "platform/reports/ReportLines.h"
#include "platform/reports/ReportTemplate.h"
#include "platform/text/GbkBytes.h"

#include <QFileInfo>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <utility>

namespace qj::reports {

namespace {

/// The box-drawing characters in GBK, encoded once.
struct BoxGlyphs {
    static QByteArray gbk(const char *utf8) { return qj::text::encodeGbk(QString::fromUtf8(utf8)); }
    const QByteArray cross = gbk("┼"), down = gbk("┬"), up = gbk("┴"), left = gbk("├"), topLeft = gbk("┌"),
                     bottomLeft = gbk("└"), right = gbk("┤"), topRight = gbk("┐"), bottomRight = gbk("┘"),
                     bar = gbk("│"), rule = gbk("─");
};

const BoxGlyphs &glyphs()
{
    static const BoxGlyphs g;
    return g;
}

bool isLead(char c) { return uchar(c) >= 0x81 && uchar(c) <= 0xFE; }

/// Whether pos starts a character of the GBK line (not the second byte of a double-byte one).
inline bool startsCharacter(const QByteArray &line, qsizetype pos)
{
    if (pos <= 0 || (pos <= line.size() && !isLead(line.at(pos - 1))))
        return true; // the usual case, settled by the byte before
    // Read from the start, any byte that is no lead byte ends a character (alone or as the
    // second byte of a pair), so only the run of lead bytes just before pos counts: pos starts
    // a character when that run pairs up. (Scanning back keeps the crossings' search over a
    // page linear in its lines' lengths.)
    qsizetype run = 0;
    for (qsizetype j = std::min(pos, line.size()) - 1; j >= 0 && isLead(line[j]); --j)
        ++run;
    return run % 2 == 0;
}

/// The working lines of a page: the first n of a list that keeps its room from page to page.
struct Lines {
    QByteArray *at;
    qsizetype n;
};

/// The single-byte character at (line, pos); 0 when there is none.
inline char singleAt(const Lines &lines, qsizetype b, qsizetype pos)
{
    if (b < 0 || b >= lines.n || pos < 0 || pos >= lines.at[b].size())
        return 0;
    const QByteArray &line = lines.at[b];
    if (isLead(line[pos]) || !startsCharacter(line, pos))
        return 0;
    return line[pos];
}

/// Whether a line holds nothing but rules and blanks ("-", and "|" where sides meet it).
bool isRuleLine(const QByteArray &line)
{
    if (!line.contains('-'))
        return false;
    for (const char c : line)
        if (c != '-' && c != ' ' && c != '|')
            return false;
    return true;
}

/// Lays a rule line over another: a rule wherever either has one.
void overlayRule(QByteArray &under, const QByteArray &over)
{
    if (under.size() < over.size())
        under += QByteArray(over.size() - under.size(), ' ');
    for (qsizetype i = 0; i < over.size(); ++i)
        if (over[i] == '-' || (over[i] == '|' && under[i] == ' '))
            under[i] = over[i];
}

/// Whether the single-byte character at (line, pos) is c: the byte is looked at first, which
/// settles most places of a page without finding where their character starts.
inline bool singleIs(const Lines &lines, qsizetype b, qsizetype pos, char c)
{
    return b >= 0 && b < lines.n && pos >= 0 && pos < lines.at[b].size() && lines.at[b].at(pos) == c &&
           singleAt(lines, b, pos) == c;
}

/// Inserts a blank after the nearest blank at or before pos; a line without one is left as
/// it is (the search ends at the line's start).
void insertBlankAfterBlank(QByteArray &line, qsizetype pos)
{
    for (qsizetype j = std::min(pos, line.size() - 1); j >= 0; --j)
        if (line[j] == ' ' && startsCharacter(line, j)) {
            line.insert(j + 1, ' ');
            return;
        }
}

/// The physical lines of a text: CR dropped, cut at each LF. They look into the text, or into
/// storage when it held a CR (every cell of a ruled table comes here with its rule below it, so
/// the lines are not copied).
QVarLengthArray<QByteArrayView, 4> physicalLines(const QByteArray &text, QByteArray &storage)
{
    QVarLengthArray<QByteArrayView, 4> lines;
    QByteArrayView all(text);
    qsizetype start = 0;
    for (;;) {
        const auto *lf =
            start < all.size()
                ? static_cast<const char *>(std::memchr(all.data() + start, '\n', size_t(all.size() - start)))
                : nullptr;
        const qsizetype end = lf ? lf - all.data() : all.size();
        QByteArrayView line = all.sliced(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1); // the CR of a CR LF
        if (line.contains('\r') && storage.isNull()) {
            // A CR inside a line: the text without its CRs, cut again.
            storage = text;
            storage.replace('\r', QByteArray());
            return physicalLines(storage, storage);
        }
        lines.push_back(line);
        if (!lf)
            return lines;
        start = end + 1;
    }
}

/// The widest physical line of a text, in bytes.
qsizetype widestLine(const QByteArray &text)
{
    QByteArray storage;
    qsizetype widest = 0;
    for (const QByteArrayView l : physicalLines(text, storage))
        widest = std::max(widest, l.size());
    return widest;
}

} // namespace

QString fileErrorText(const QString &fileName)
{
    return (QFileInfo::exists(fileName) ? QStringLiteral("打开文件:") : QStringLiteral("生成文件:")) +
           fileName + QStringLiteral("出错！");
}

double exportColumnWidth(double fontPoints) { return (fontPoints > 0 ? fontPoints : 9) * 25.4 / 72 / 1.7; }

namespace {

/// A printed line as its export cell holds it: trimmed, a blank when empty, three blanks after
/// a "￥" (the sign is wider in print than its two bytes). GBK.
void cellText(const QString &text, QByteArray &gbk)
{
    const QString line = text.trimmed();
    if (line.isEmpty()) {
        gbk = QByteArrayLiteral(" ");
        return;
    }
    qj::text::encodeGbk(line, gbk);
    if (line.contains(QChar(0xFFE5)))
        gbk += "   ";
}

QByteArray cellText(const QString &text)
{
    QByteArray gbk;
    cellText(text, gbk);
    return gbk;
}

/// The columns of the character grid an item's box spans: from the column of its left edge to
/// that of its right, so cells side by side share the column of the edge between them, however
/// each one's width rounds.
int gridColumns(const PageItem &item, double characterWidth)
{
    return characterWidth > 0 ? int(std::lround(item.rect.right() / characterWidth) -
                                    std::lround(item.rect.left() / characterWidth))
                              : 0;
}

/// The length of an item's export cell on the character grid before any widening, the box
/// spanning columns of the grid.
int cellLength(const PageItem &item, const QByteArray &gbk, int columns)
{
    if (item.autoSize)
        return int(gbk.size());
    int length = columns;
    // An expression's cell takes a little more than its box; a framed one keeps its right side
    // where the page draws it, or the grid's columns would not line up.
    if (item.source == PageItem::Source::Expression && !(item.frame & FrameRight))
        length += gbk == " " ? 3 : 1;
    return length;
}

/// The length a cell needs to hold a line of that many bytes whole with its sides. A cell without
/// a right side keeps a blank after its text, as the next cell may start on its last column.
int neededLength(const PageItem &item, qsizetype bytes)
{
    if (item.autoSize)
        return int(bytes);
    const int sides = int(bool(item.frame & FrameLeft)) + int(bool(item.frame & FrameRight));
    return int(bytes) + sides + (item.frame & FrameRight ? 0 : 1);
}

/// The bytes of the longest line a box prints: as many ideographs as its width takes (two bytes
/// each), or digits when more of those fit; at least the blank an empty line is written as.
int printableBytes(const PageItem &item, const TextMeasure &measure)
{
    const double width = item.rect.width() + 1e-6;
    const double ideograph = measure.width(QStringLiteral("中")), digit = measure.width(QStringLiteral("0"));
    return std::max({1, ideograph > 0 ? 2 * int(width / ideograph) : 0, digit > 0 ? int(width / digit) : 0});
}

} // namespace

namespace {

/// The export cell of a line already in GBK (cellText) into cell, which keeps its room: the
/// export makes a cell for every field of every row.
void makeCell(const PageItem &item, const QByteArray &gbk, int columns, int extraColumns, QByteArray &cell)
{
    const int length = cellLength(item, gbk, columns) + std::max(0, extraColumns);

    const bool left = item.frame & FrameLeft, right = item.frame & FrameRight;
    const bool top = item.frame & FrameTop, bottom = item.frame & FrameBottom;
    const qsizetype room = std::max(0, length - int(left) - int(right));
    const qsizetype rule = std::max(0, length + 1);
    // The text between the sides always takes the room: cut (whole characters only) or padded.
    const qsizetype kept = gbk.size() > room ? qj::text::gbkPrefixLength(gbk, int(room)) : gbk.size();
    qsizetype before = 0; // a shorter text is aligned; a cut one starts at the left
    if (gbk.size() < room) {
        const qsizetype missing = room - kept;
        if (item.align & Qt::AlignRight)
            before = missing;
        else if (item.align & Qt::AlignHCenter)
            before = std::max<qsizetype>(0, missing / 2 - 1);
    }
    // Written through a pointer into the cell's exact size.
    cell.resize((top ? rule + 2 : 0) + int(left) + room + int(right) + (bottom ? rule + 2 : 0));
    char *o = cell.data();
    if (top) {
        o = std::fill_n(o, rule, '-');
        *o++ = '\r';
        *o++ = '\n';
    }
    if (left)
        *o++ = '|';
    o = std::fill_n(o, before, ' ');
    o = std::copy_n(gbk.constData(), kept, o);
    o = std::fill_n(o, room - kept - before, ' ');
    if (right)
        *o++ = '|';
    if (bottom) {
        *o++ = '\r';
        *o++ = '\n';
        std::fill_n(o, rule, '-');
    }
}

} // namespace

QByteArray exportCell(const PageItem &item, const QString &text, double characterWidth, int extraColumns)
{
    QByteArray cell;
    makeCell(item, cellText(text), gridColumns(item, characterWidth), extraColumns, cell);
    return cell;
}

// ---------------------------------------------------------------------------------------------

TsQRAsciiExportFilter::TsQRAsciiExportFilter(const QString &fileName)
    : m_fileName(fileName)
{
}

TsQRAsciiExportFilter::~TsQRAsciiExportFilter() = default;

void TsQRAsciiExportFilter::Start(double, double, double fontPoints)
{
    const QFileInfo target(m_fileName);
    if (target.exists() && (!target.isFile() || !target.isWritable()))
        throw TextExportError(fileErrorText(m_fileName));
    // The file takes its name only when complete: a failed export keeps the old file.
    m_file = std::make_unique<QSaveFile>(m_fileName);
    if (!m_file->open(QIODevice::WriteOnly))
        throw TextExportError(fileErrorText(m_fileName));
    m_columnUnit = m_rowUnit = (fontPoints > 0 ? fontPoints : 9) * 254 / 72;
    NewPage();
    m_page.resize(0);
}

void TsQRAsciiExportFilter::TextOut(double x, double y, Qt::Alignment alignment, const QByteArray &text)
{
    QByteArray storage;
    const QVarLengthArray<QByteArrayView, 4> lines = physicalLines(text, storage);
    double column = x / m_columnUnit * 1.7;
    if (alignment & Qt::AlignRight) {
        qsizetype widest = 0;
        for (const QByteArrayView l : lines)
            widest = std::max(widest, l.size());
        column -= double(widest);
    }
    const qsizetype row = std::max<qsizetype>(0, std::lround(y / m_rowUnit));
    for (; m_rowCount <= row; ++m_rowCount) {
        if (qsizetype(m_rows.size()) == m_rowCount)
            m_rows.emplace_back();
        m_rows[size_t(m_rowCount)].count = 0;
    }
    const qsizetype start = std::max<qsizetype>(1, std::lround(column)) - 1;

    Row &buffer = m_rows[size_t(row)];
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (buffer.count <= i) {
            // A line of the row, in room kept from an earlier page.
            if (qsizetype(buffer.lines.size()) == buffer.count)
                buffer.lines.emplace_back();
            buffer.lines[size_t(buffer.count++)].resize(0);
        }
        QByteArray &b = buffer.lines[size_t(i)];
        const QByteArrayView piece = lines[i];
        if (b.size() <= start) {
            // Past the row's end (cells come from left to right): blanks up to the column, then
            // the text.
            const qsizetype at = b.size();
            b.resize(start + piece.size());
            std::fill(b.data() + at, b.data() + start, ' ');
            std::copy_n(piece.data(), piece.size(), b.data() + start);
            continue;
        }
        // A double-byte character of the buffer cut by the new text loses its other half.
        if (start > 0 && start < b.size() && !startsCharacter(b, start))
            b[start - 1] = ' ';
        const qsizetype end = start + piece.size();
        if (end < b.size() && !startsCharacter(b, end))
            b[end] = ' ';
        b.replace(start, std::min(piece.size(), b.size() - start), piece);
    }
    // A row whose only line is empty holds nothing.
    if (buffer.count == 1 && buffer.lines.front().isEmpty())
        buffer.count = 0;
}

qsizetype TsQRAsciiExportFilter::layOutLines() const
{
    // The working lines keep their room from page to page (a page's lines are much alike).
    qsizetype n = 0;
    bool lastIsRule = false; // whether the last working line is a rule line
    for (qsizetype r = 0; r < m_rowCount; ++r) {
        const Row &row = m_rows[size_t(r)];
        for (qsizetype k = 0; k < row.count; ++k) {
            const QByteArray &from = row.lines[size_t(k)];
            if (qsizetype(m_lines.size()) == n)
                m_lines.emplace_back();
            QByteArray &l = m_lines[size_t(n)];
            // Room for the crossings below, each a byte wider than the rule it replaces.
            l.reserve(from.size() * 2);
            l.resize(from.size());
            std::copy_n(from.constData(), from.size(), l.data());
            // Cells' sides side by side are one rule: "||" becomes " |", "|||" "  |" (the sides
            // found with memchr: a rule line has none, a row of cells a few).
            char *const d = l.data();
            const qsizetype size = l.size();
            for (auto *p = static_cast<char *>(std::memchr(d, '|', size_t(size))); p && p + 1 < d + size;
                 p = static_cast<char *>(std::memchr(p + 1, '|', size_t(d + size - (p + 1))))) {
                if (p[1] == '|' && startsCharacter(l, p - d))
                    *p = ' ';
            }
            // A rule right under another is the same rule: the bottom of one row of framed
            // cells and the top of the next (the page draws one line where they meet).
            const bool rule = isRuleLine(l);
            if (n > 0 && rule && lastIsRule) {
                overlayRule(m_lines[size_t(n - 1)], l); // still a rule line
                continue;
            }
            lastIsRule = rule;
            ++n;
        }
    }

    const BoxGlyphs &box = glyphs();
    // Crossings: a "-" with a rule above and/or below. A line's crossings are noted as they are
    // found (from its end) and put in when the line is done: nothing looks at the line itself
    // meanwhile, and its bytes move once rather than at every crossing.
    const Lines lines{m_lines.data(), n};
    std::vector<std::pair<qsizetype, const QByteArray *>> &crossings = m_crossings;
    for (qsizetype b = 0; b < n; ++b) {
        QByteArray &line = lines.at[b];
        crossings.clear();
        // A rule makes a crossing only under or over a side: the line's rules at the sides of
        // the lines around it, from its end. Once a crossing has widened the lines below, their
        // sides may have moved: the rest of the line is then searched rule by rule.
        const auto visit = [&](qsizetype e) {
            if (singleAt(lines, b, e) != '-')
                return false;
            const bool above = singleIs(lines, b - 1, e, '|');
            const bool below = singleIs(lines, b + 1, e, '|');
            if (above && below) {
                crossings.emplace_back(e, &box.cross);
            } else if (below) {
                crossings.emplace_back(e, &box.down);
            } else if (above) {
                crossings.emplace_back(e, &box.up);
                // The glyph is one byte wider than the rule it replaces: the lines below that
                // continue the table are widened at the same place to stay aligned.
                if (singleIs(lines, b + 2, e, '-')) {
                    insertBlankAfterBlank(lines.at[b + 1], e);
                    if (!singleIs(lines, b + 3, e, '|'))
                        lines.at[b + 2].insert(e, '-');
                    if (singleIs(lines, b + 4, e, '-') && !singleIs(lines, b + 3, e, '|')) {
                        insertBlankAfterBlank(lines.at[b + 3], e);
                        lines.at[b + 4].insert(e, '-');
                    }
                    return true;
                }
            }
            return false;
        };
        const char *const d = line.constData();
        std::vector<qsizetype> &sides = m_sides;
        sides.clear();
        for (const qsizetype k : {b - 1, b + 1}) {
            if (k < 0 || k >= n)
                continue;
            const QByteArray &next = lines.at[k];
            const qsizetype reach = std::min(next.size(), line.size());
            for (auto *p = static_cast<const char *>(std::memchr(next.constData(), '|', size_t(reach))); p;
                 p = static_cast<const char *>(
                     std::memchr(p + 1, '|', size_t(next.constData() + reach - (p + 1))))) {
                if (d[p - next.constData()] == '-')
                    sides.push_back(p - next.constData());
            }
        }
        std::sort(sides.begin(), sides.end(), std::greater<>());
        sides.erase(std::unique(sides.begin(), sides.end()), sides.end());
        qsizetype widenedAt = -1;
        for (const qsizetype e : sides)
            if (visit(e)) {
                widenedAt = e;
                break;
            }
        // The rest rule by rule, found with memrchr (a rule line's next one is the byte before).
        for (qsizetype e = widenedAt; e > 0;) {
            if (d[e - 1] == '-') {
                --e;
            } else {
                const auto *p = static_cast<const char *>(memrchr(d, '-', size_t(e)));
                if (!p)
                    break;
                e = p - d;
            }
            visit(e);
        }
        if (crossings.empty())
            continue;
        // Each glyph in place of its "-", the line copied once (crossings were noted from the end).
        qsizetype grown = 0;
        for (const auto &[e, glyph] : crossings)
            grown += glyph->size() - 1;
        QByteArray &made = m_madeLine;
        made.resize(0);
        made.reserve(line.size() + grown);
        qsizetype from = 0;
        for (auto c = crossings.crbegin(); c != crossings.crend(); ++c) {
            made.append(line.constData() + from, c->first - from);
            made.append(*c->second);
            from = c->first + 1;
        }
        made.append(line.constData() + from, line.size() - from);
        line.swap(made);
    }
    return n;
}

namespace {

/// A working line with its crossings made, its edges and remaining rules drawn, appended to out
/// (with CR LF when asked).
void appendBoxed(QByteArray &line, QByteArray &out, bool lineEnd = false)
{
    const BoxGlyphs &box = glyphs();
    // The table's edges: a page's margin leaves blanks before and after them.
    qsizetype first = 0;
    while (first < line.size() && line.at(first) == ' ')
        ++first;
    qsizetype last = line.size();
    while (last > first && line.at(last - 1) == ' ')
        --last;
    const std::pair<const QByteArray *, const QByteArray *> starts[] = {
        {&box.cross, &box.left}, {&box.up, &box.bottomLeft}, {&box.down, &box.topLeft}};
    for (const auto &[from, to] : starts)
        if (QByteArrayView(line).sliced(first).startsWith(*from)) {
            line.replace(first, from->size(), *to);
            last += to->size() - from->size();
            break;
        }
    const std::pair<const QByteArray *, const QByteArray *> ends[] = {
        {&box.cross, &box.right}, {&box.down, &box.topRight}, {&box.up, &box.bottomRight}};
    for (const auto &[from, to] : ends) {
        const QByteArrayView head = QByteArrayView(line).first(last);
        if (head.endsWith('-') && head.chopped(1).endsWith(*from)) {
            line.replace(last - from->size() - 1, from->size() + 1, *to);
            break;
        }
    }
    // Written through a pointer into room for the widest outcome (every byte a glyph): a
    // page holds thousands of these bytes.
    const qsizetype n = line.size();
    const char *in = line.constData();
    const qsizetype before = out.size();
    out.resize(before + n * std::max<qsizetype>({2, box.bar.size(), box.rule.size()}) + 2);
    char *o = out.data() + before;
    qsizetype i = 0;
    while (i < n) {
        const char c = in[i];
        if (isLead(c) && i + 1 < n) {
            *o++ = c;
            *o++ = in[i + 1];
            i += 2;
        } else if (c == '|') {
            o = std::copy(box.bar.cbegin(), box.bar.cend(), o);
            ++i;
        } else if (c == '-' && i + 1 < n && in[i + 1] == '-') {
            o = std::copy(box.rule.cbegin(), box.rule.cend(), o);
            i += 2;
        } else {
            *o++ = c;
            ++i;
        }
    }
    if (lineEnd) {
        *o++ = '\r';
        *o++ = '\n';
    }
    out.truncate(o - out.constData());
}

} // namespace

void TsQRAsciiExportFilter::EndPage()
{
    const qsizetype n = layOutLines();
    const qsizetype pageStart = m_page.size();
    for (qsizetype b = 0; b < n; ++b) {
        QByteArray &line = m_lines[size_t(b)];
        if (line.isEmpty())
            continue;
        appendBoxed(line, m_page, true);
    }
    if (m_page.size() > pageStart)
        m_page += " \r\n \r\n";
    // Pages go to the file some at a time: a page is a few kilobytes.
    if (m_page.size() >= 256 * 1024)
        writePages();
}

void TsQRAsciiExportFilter::writePages()
{
    if (m_file && !m_page.isEmpty())
        m_file->write(m_page);
    m_page.resize(0);
}

void TsQRAsciiExportFilter::NewPage() { m_rowCount = 0; }

void TsQRAsciiExportFilter::Finish()
{
    writePages();
    if (!m_file || !m_file->commit())
        throw TextExportError(fileErrorText(m_fileName));
}

// ---------------------------------------------------------------------------------------------

/// The measures of the fonts the pages use, each made once (a page has few fonts, and making a
/// measure costs more than the cells it measures).
class TextPagesExport::Measures {
public:
    const TextMeasure &of(const QFont &font)
    {
        for (const auto &[f, m] : m_list)
            if (f == font)
                return *m;
        m_list.emplace_back(font, std::make_unique<TextMeasure>(font));
        return *m_list.back().second;
    }

private:
    std::vector<std::pair<QFont, std::unique_ptr<TextMeasure>>> m_list;
};

TextPagesExport::TextPagesExport(const QString &fileName, const QSizeF &paper, double fontPoints)
    : m_filter(fileName)
    , m_measures(std::make_unique<Measures>())
    , m_fontPoints(fontPoints)
{
    m_filter.Start(paper.width() * 10, paper.height() * 10, fontPoints);
}

TextPagesExport::~TextPagesExport() = default;

void TextPagesExport::addPage(const ReportPage &page)
{
    if (m_anyPage)
        m_filter.NewPage();
    m_anyPage = true;
    const double unit = exportColumnWidth(m_fontPoints);

    // The character grid is coarser than the print (a column is 1.7 characters of the font's
    // size, an ideograph takes two, printed digits are narrower), so a line the page shows whole
    // may not fit its cell. Such a cell is widened, and everything that starts right of its left
    // edge moves right as far: the cells of one column, and the rules between them, stay in line
    // from record to record, and a neighbour that shares the cell's right side (cells side by side
    // overlap by their frame, so its left edge may round to either side of the cell's right)
    // moves too. A field or an expression, whose text changes from record to record, is widened
    // to hold whatever its box prints, so a column is as wide on every page; a label to hold its
    // own text.
    struct Placed {
        const PageItem *item;
        qsizetype lines;
        double lineHeight;
        int left, right, missing;
        size_t firstText; // the lines' GBK texts in m_texts from here
    };
    std::vector<Placed> placed;
    placed.reserve(page.items.size());
    size_t texts = 0;
    for (const PageItem &item : page.items) {
        if (item.kind != PageItem::Kind::Text)
            continue;
        const TextMeasure &measure = m_measures->of(item.font);
        formatLines(item.text, item.rect.width(), measure, item.autoSize, item.wordWrap, m_lines);
        Placed p{&item,
                 m_lines.size(),
                 measure.lineHeight(),
                 int(std::lround(item.rect.left() / unit)),
                 int(std::lround(item.rect.right() / unit)),
                 0,
                 texts};
        const bool varies = item.source != PageItem::Source::Label && !item.autoSize;
        if (varies)
            p.missing = neededLength(item, printableBytes(item, measure)) -
                        cellLength(item, QByteArrayLiteral("0"), p.right - p.left);
        for (const QString &line : std::as_const(m_lines)) {
            // Each line in GBK once, kept for its cell; the texts keep their room from page to page.
            if (texts == m_texts.size())
                m_texts.emplace_back();
            QByteArray &gbk = m_texts[texts++];
            cellText(line, gbk);
            if (!varies)
                p.missing = std::max(p.missing, neededLength(item, gbk.size()) -
                                                    cellLength(item, gbk, p.right - p.left));
        }
        placed.push_back(std::move(p));
    }
    // How far each column moves: steps up just after the left edge of each widened cell, never
    // down (the cells in order of their left edges, so each edge's move is settled first).
    std::map<int, int> steps;
    const auto shift = [&](int column) {
        const auto after = steps.upper_bound(column);
        return after == steps.begin() ? 0 : std::prev(after)->second;
    };
    std::vector<const Placed *> widened;
    for (const Placed &p : placed)
        if (p.missing > 0 && !p.item->autoSize)
            widened.push_back(&p);
    std::stable_sort(widened.begin(), widened.end(),
                     [](const Placed *a, const Placed *b) { return a->left < b->left; });
    for (const Placed *p : widened) {
        const int wanted = shift(p->left) + p->missing;
        if (wanted > shift(p->left + 1))
            steps[p->left + 1] = wanted;
    }
    // The steps settled, read from a flat list: every cell asks for its edges' moves.
    const std::vector<std::pair<int, int>> settled(steps.begin(), steps.end());
    const auto shiftOf = [&](int column) {
        const auto after =
            std::upper_bound(settled.begin(), settled.end(), column,
                             [](int c, const std::pair<int, int> &step) { return c < step.first; });
        return after == settled.begin() ? 0 : std::prev(after)->second;
    };

    // The lines' rows. Rows as dense as the print (a small font, or a smaller one than the
    // filter's) could round two lines of different heights onto one row, the later writing over
    // the earlier: such a line takes the next row instead, and the rows after it follow on.
    // Lines close together (less than half a row apart) still share a row, as they share a
    // line on the page.
    const auto linesOf = [](const Placed &p, const auto &visit) {
        const PageItem &item = *p.item;
        double y = item.rect.top() + std::max(0.0, (item.rect.height() - p.lines * p.lineHeight) / 2);
        for (qsizetype i = 0; i < p.lines; ++i) {
            if (y >= item.rect.bottom() + 0.1)
                break;
            visit(p.firstText + size_t(i), y);
            y += p.lineHeight;
        }
    };
    std::vector<double> heights;
    for (const Placed &p : placed)
        linesOf(p, [&](size_t, double y) {
            if (heights.empty() || heights.back() != y) // a band's cells share theirs
                heights.push_back(y);
        });
    std::sort(heights.begin(), heights.end());
    heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
    const double rowUnit = (m_fontPoints > 0 ? m_fontPoints : 9) * 25.4 / 72;
    std::vector<qsizetype> rows; // the row of each height
    rows.reserve(heights.size());
    qsizetype lastRow = -1;
    double lastRowTop = 0;
    for (const double y : heights) {
        qsizetype row = std::max<qsizetype>(0, std::lround(y / rowUnit));
        if (row <= lastRow && !(row == lastRow && y - lastRowTop < rowUnit / 2))
            row = lastRow + 1;
        if (row != lastRow)
            lastRowTop = y;
        rows.push_back(lastRow = row);
    }
    // The cells of a band share their height: the last one found is asked first.
    double lastY = std::numeric_limits<double>::quiet_NaN();
    qsizetype lastYRow = 0;
    const auto rowOf = [&](double y) {
        if (y != lastY) {
            lastYRow = rows[size_t(std::lower_bound(heights.begin(), heights.end(), y) - heights.begin())];
            lastY = y;
        }
        return lastYRow;
    };

    for (const Placed &p : placed) {
        const PageItem &item = *p.item;
        const int moved = shiftOf(p.left);
        const int extra = settled.empty() || item.autoSize ? 0 : shiftOf(p.right) - moved;
        linesOf(p, [&](size_t text, double y) {
            makeCell(item, m_texts[text], p.right - p.left, extra, m_cell);
            // A right-aligned cell is placed by its right end: the end of the cell on the
            // column grid, so that it starts where a left-aligned cell of the box would.
            double x = item.rect.left() + moved * unit;
            if (item.align & Qt::AlignRight)
                x += double(widestLine(m_cell)) * unit;
            m_filter.TextOut(x * 10, double(rowOf(y)) * rowUnit * 10, item.align, m_cell);
        });
    }
    m_filter.EndPage();
}

void TextPagesExport::finish() { m_filter.Finish(); }

void exportPagesAsText(const std::vector<ReportPage> &pages, const QString &fileName, double fontPoints)
{
    TextPagesExport out(fileName, pages.empty() ? QSizeF(210, 297) : pages.front().size, fontPoints);
    for (const ReportPage &page : pages)
        out.addPage(page);
    out.finish();
}

} // namespace qj::reports
