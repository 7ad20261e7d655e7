/*
 * Loads the first worksheet of an .xlsx for tests by piping parts out of the unzip tool and
 * reading them in a fixed order: shared strings, then the style sheet, then the sheet. The style
 * pass turns each cellXfs entry into an XlsxLook by indexing the fonts, fills and borders gathered
 * before it, so m_looks is ordered by the style index a cell's s attribute names. The sheet pass
 * fills cells, widths, heights, merges and the last row; cell and look only look up what load
 * stored.
 */
#include "XlsxReader.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>

namespace qj::test {

namespace {

// The unzip tool, not a zip library: the workbook writer's own zip code shares its symbol
// names with the zip libraries, and one process cannot hold both.
bool readPart(const QString &zip, const QString &name, QByteArray &out, QString *error)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, name});
    // Fails on a 10-second timeout, a crash or a non-zero exit code; error is filled only when
    // given.
    if (!unzip.waitForFinished(10000) || unzip.exitStatus() != QProcess::NormalExit ||
        unzip.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("%1: no part %2 (%3)").arg(zip, name, unzip.errorString());
        return false;
    }
    out = unzip.readAllStandardOutput();
    return true;
}

int rowOf(const QString &ref)
{
    // The trailing digits of an A1-style reference, e.g. "AB12" gives 12; a reference without
    // digits gives 0.
    static const QRegularExpression digits(QStringLiteral("\\d+$"));
    return digits.match(ref).captured(0).toInt();
}

QString builtinFormat(int id)
{
    switch (id) {
    case 0:
        return QStringLiteral("General");
    case 1:
        return QStringLiteral("0");
    case 2:
        return QStringLiteral("0.00");
    case 3:
        return QStringLiteral("#,##0");
    case 4:
        return QStringLiteral("#,##0.00");
    case 14:
        return QStringLiteral("m/d/yyyy");
    case 49:
        return QStringLiteral("@");
    // Ids not listed come back as "builtin N", so a check still sees which number the style used.
    default:
        return QStringLiteral("builtin %1").arg(id);
    }
}

struct Font {
    bool bold = false;
    double size = 11;
    QString color;
};

} // namespace

bool canReadWorkbooks() { return !QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty(); }

bool XlsxSheet::load(const QString &path, QString *error)
{
    QByteArray styles, sheet;
    // Both parts are required; the first failure returns with readPart's reason in error.
    if (!readPart(path, QStringLiteral("xl/styles.xml"), styles, error) ||
        !readPart(path, QStringLiteral("xl/worksheets/sheet1.xml"), sheet, error))
        return false;

    // Shared strings, where the workbook has them (a workbook streamed row by row has none).
    std::vector<QString> strings;
    QByteArray shared;
    // Missing shared strings are not an error, so no error pointer is passed; each si starts a
    // string and every t inside it, as with rich-text runs, is appended.
    if (readPart(path, QStringLiteral("xl/sharedStrings.xml"), shared, nullptr)) {
        QXmlStreamReader x(shared);
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"si")
                strings.emplace_back();
            else if (x.isStartElement() && x.name() == u"t" && !strings.empty())
                strings.back() += x.readElementText();
        }
    }

    // Filled in document order, so each list position is the id that xf entries refer to.
    QHash<int, QString> formats;
    std::vector<Font> fonts;
    std::vector<QString> fills;
    std::vector<bool> borders;
    {
        QXmlStreamReader x(styles);
        QString section;
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            const QStringView name = x.name();
            const auto a = x.attributes();
            if (name == u"numFmt") {
                formats.insert(a.value(QLatin1String("numFmtId")).toInt(),
                               a.value(QLatin1String("formatCode")).toString());
            } else if (name == u"fonts" || name == u"fills" || name == u"borders" || name == u"cellXfs" ||
                       name == u"cellStyleXfs") {
                // section holds the last container met; numFmt counts anywhere, while font, fill,
                // border and xf children count only inside theirs, which keeps cellStyleXfs
                // entries out of m_looks.
                section = name.toString();
            } else if (section == u"fonts") {
                if (name == u"font")
                    fonts.emplace_back();
                else if (name == u"b")
                    fonts.back().bold = true;
                else if (name == u"sz")
                    fonts.back().size = a.value(QLatin1String("val")).toDouble();
                else if (name == u"color" && a.hasAttribute(QLatin1String("rgb")))
                    fonts.back().color = a.value(QLatin1String("rgb")).toString();
            } else if (section == u"fills") {
                if (name == u"fill")
                    fills.emplace_back();
                else if (name == u"fgColor" && a.hasAttribute(QLatin1String("rgb")))
                    fills.back() = a.value(QLatin1String("rgb")).toString();
            } else if (section == u"borders") {
                // Any border child carrying a style attribute marks the whole border as present.
                if (name == u"border")
                    borders.push_back(false);
                else if (a.hasAttribute(QLatin1String("style")))
                    borders.back() = true;
            } else if (section == u"cellXfs") {
                if (name == u"xf") {
                    XlsxLook look;
                    const int fmt = a.value(QLatin1String("numFmtId")).toInt();
                    // A format the file defines wins over the built-in one with the same id.
                    look.numFmt = formats.contains(fmt) ? formats.value(fmt) : builtinFormat(fmt);
                    // at() throws std::out_of_range for an id past the lists built earlier in the
                    // file.
                    const Font &font = fonts.at(size_t(a.value(QLatin1String("fontId")).toInt()));
                    look.bold = font.bold;
                    look.fontSize = font.size;
                    look.fontColor = font.color;
                    look.fill = fills.at(size_t(a.value(QLatin1String("fillId")).toInt()));
                    look.border = borders.at(size_t(a.value(QLatin1String("borderId")).toInt()));
                    m_looks.push_back(look);
                } else if (name == u"alignment") {
                    // An alignment belongs to the xf just pushed; vAlign stays "bottom" unless
                    // vertical is given.
                    m_looks.back().hAlign = a.value(QLatin1String("horizontal")).toString();
                    if (a.hasAttribute(QLatin1String("vertical")))
                        m_looks.back().vAlign = a.value(QLatin1String("vertical")).toString();
                    m_looks.back().wrap = a.value(QLatin1String("wrapText")) == u"1";
                }
            }
        }
        if (x.hasError()) {
            if (error)
                *error = x.errorString();
            return false;
        }
    }

    QXmlStreamReader x(sheet);
    XlsxCell *current = nullptr;
    QString currentRef;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        const QStringView name = x.name();
        const auto a = x.attributes();
        if (name == u"col") {
            // min and max are inclusive, so min 2 and max 4 give columns 2, 3 and 4 the same
            // width.
            for (int c = a.value(QLatin1String("min")).toInt(); c <= a.value(QLatin1String("max")).toInt();
                 ++c)
                m_columnWidths.insert(c, a.value(QLatin1String("width")).toDouble());
        } else if (name == u"row") {
            if (a.value(QLatin1String("customHeight")) == u"1")
                m_rowHeights.insert(a.value(QLatin1String("r")).toInt(),
                                    a.value(QLatin1String("ht")).toDouble());
        } else if (name == u"c") {
            currentRef = a.value(QLatin1String("r")).toString();
            XlsxCell c;
            c.type = a.value(QLatin1String("t")).toString();
            c.style = a.value(QLatin1String("s")).toInt();
            // current points into m_cells and stays usable because nothing is inserted until the
            // next c reassigns it.
            current = &m_cells.insert(currentRef, c).value();
            m_lastRow = std::max(m_lastRow, rowOf(currentRef));
            if (c.type.isEmpty())
                current->type = QStringLiteral("");
        } else if (name == u"v" && current) {
            current->value = x.readElementText();
            // A cell with no t attribute but a value is a number; one without a value stays "" as
            // a blank.
            if (current->type.isEmpty())
                current->type = QStringLiteral("n");
            // An index in range becomes its text, e.g. "3" becomes strings[3]; one past the end
            // stays the number.
            if (current->type == u"s" && current->value.toULongLong() < strings.size())
                current->value = strings[size_t(current->value.toULongLong())];
        } else if (name == u"t" && current) {
            current->value += x.readElementText();
        } else if (name == u"f") {
            // Set even with no current cell, so anyFormula reports any f element in the sheet.
            m_anyFormula = true;
            if (current)
                current->formula = true;
        } else if (name == u"mergeCell") {
            m_merges << a.value(QLatin1String("ref")).toString();
        }
    }
    if (x.hasError()) {
        if (error)
            *error = x.errorString();
        return false;
    }
    return true;
}

const XlsxCell *XlsxSheet::cell(const QString &ref) const
{
    auto it = m_cells.constFind(ref);
    return it == m_cells.cend() ? nullptr : &it.value();
}

XlsxLook XlsxSheet::look(const QString &ref) const
{
    const XlsxCell *c = cell(ref);
    // A cell not written uses style 0, and a style past m_looks gives the default XlsxLook.
    const int style = c ? c->style : 0;
    return style < int(m_looks.size()) ? m_looks[size_t(style)] : XlsxLook();
}

} // namespace qj::test
