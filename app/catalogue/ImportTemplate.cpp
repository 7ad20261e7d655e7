/*
 * Turns the import wizard's mapping rows into template bytes and reads them back.
 * writeImportTemplate quotes each of a row's five values through escaped, then encodes the text as
 * GBK. readImportTemplate checks that the bytes are GBK, splits them into lines and skips the
 * header. lineValues then takes each line's values apart by position, undoing doubled quotes and
 * passing each value through unescaped. ImportTemplateFile only builds the file's path.
 */
#include "app/catalogue/ImportTemplate.h"

#include "platform/text/GbkBytes.h"
#include "platform/text/GbkText.h"
#include "platform/ui/AppPaths.h"

#include <QStringList>

#include <array>

namespace {

// The escapes keep a value on one line, so a CR or LF inside it cannot split its row when the
// template is read back; the reserve counts only the two quotes.
QString escaped(const QString &value)
{
    QString out;
    out.reserve(value.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '"':
            out += QStringLiteral("\"\"");
            break;
        case '%':
            out += QStringLiteral("%%");
            break;
        case 0:
            out += QStringLiteral("%0");
            break;
        case '\r':
            out += QStringLiteral("%c");
            break;
        case '\n':
            out += QStringLiteral("%n");
            break;
        default:
            out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString unescaped(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A lone "%" as the last character has nothing to escape and is kept as it is.
        if (c != QLatin1Char('%') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        // The character after "%" is consumed with it, so "%%n" reads as "%" then "n", not as a
        // line feed.
        const QChar e = value[++i];
        if (e == QLatin1Char('%'))
            out += QLatin1Char('%');
        else if (e == QLatin1Char('0'))
            out += QChar(0);
        else if (e == QLatin1Char('c'))
            out += QLatin1Char('\r');
        else if (e == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else
            out += c, out += e; // not an escape: kept as written
    }
    return out;
}

/// The values of one line: a quoted value, or null where two commas (or the line's end) meet.
QList<QString> lineValues(const QString &line)
{
    QList<QString> values;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        // Unquoted text before a quote or a comma is skipped.
        while (i < n && line[i] != QLatin1Char('"') && line[i] != QLatin1Char(','))
            ++i;
        // With no further quote or comma, trailing unquoted text gives no value.
        if (i == n)
            break;
        if (line[i] == QLatin1Char(',')) {
            values << QString();
            ++i;
            continue;
        }
        QString value(QLatin1String(""));
        ++i;
        while (i < n) {
            if (line[i] == QLatin1Char('"')) {
                // A doubled quote inside the value is one literal quote; any other quote closes
                // it.
                if (i + 1 < n && line[i + 1] == QLatin1Char('"')) {
                    value += QLatin1Char('"');
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            value += line[i++];
        }
        values << unescaped(value);
        // Text after the closing quote up to the next comma is dropped; a trailing comma at the
        // line's end ends the loop without adding a value.
        while (i < n && line[i] != QLatin1Char(','))
            ++i;
        if (i < n)
            ++i; // the comma after the value
    }
    return values;
}

} // namespace

QByteArray writeImportTemplate(const std::vector<ImportMapping> &rows)
{
    // The header ends in a comma after its last name, as the row lines do.
    QString text =
        QStringLiteral("\"FieldName\",\"CFieldName\",\"PreValue\",\"SFieldName\",\"DefaultValue\",\r\n");
    for (size_t r = 0; r < rows.size(); ++r) {
        const ImportMapping &m = rows[r];
        const std::array<const QString *, 5> values{&m.FieldName, &m.CFieldName, &m.PreValue, &m.SFieldName,
                                                    &m.DefaultValue};
        for (size_t v = 0; v < values.size(); ++v) {
            if (v > 0)
                text += QLatin1Char(',');
            // A null value writes nothing between its commas, which lineValues reads as null; an
            // empty one writes a pair of quotes.
            if (!values[v]->isNull())
                text += escaped(*values[v]);
        }
        // Every row line but the last ends in a comma.
        if (r + 1 < rows.size())
            text += QLatin1Char(',');
        text += QStringLiteral("\r\n");
    }
    return qj::text::encodeGbk(text);
}

bool readImportTemplate(const QByteArray &bytes, std::vector<ImportMapping> &rows, QString *reason)
{
    rows.clear();
    const std::optional<QString> text = qj::text::decodeGbk(bytes);
    if (!text) {
        if (reason)
            *reason = QStringLiteral("不是GBK文本");
        return false;
    }
    // The decoder also takes GB18030's four-byte characters, which GBK lacks and the writer
    // would save as "?": a template is GBK only when writing its text gives its bytes again.
    if (qj::text::encodeGbk(*text) != bytes) {
        if (reason)
            *reason = QStringLiteral("不是GBK文本（含有GBK以外的文字）");
        return false;
    }
    // A CR LF ending becomes two LFs, and SkipEmptyParts drops the empty piece between them, so
    // CR, LF and CR LF endings all give the same lines.
    QString normalised = *text;
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = normalised.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Starts at 1 because the first non-empty line is the header, whatever it holds.
    for (qsizetype l = 1; l < lines.size(); ++l) {
        if (lines[l].trimmed().isEmpty())
            continue;
        const QList<QString> v = lineValues(lines[l]);
        // QList::value gives a null string for a missing position, so a short line leaves its
        // later values null.
        ImportMapping m{v.value(0), v.value(1), v.value(2), v.value(3), v.value(4)};
        if (m.FieldName.trimmed().isEmpty()) {
            // Clearing here means a failed read never leaves the caller part of a template.
            rows.clear();
            if (reason)
                *reason = QStringLiteral("第 %1 行没有字段名").arg(l + 1);
            return false;
        }
        rows.push_back(m);
    }
    return true;
}

QString ImportTemplateFile(const QString &windowName, const QString &gridName)
{
    return qj::programPath(QStringLiteral("bmp/") + windowName + QLatin1Char('-') + gridName);
}
