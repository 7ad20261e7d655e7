/*
 * Reads and writes single values of GBK-encoded INI files, looks up input-method codes for Chinese
 * text, and builds paths in the program's folder. IniLines holds a file as raw byte lines that
 * keep their own line ends. section finds a section's body by its header, and findKey finds a key
 * inside that range; both decode each line through the one shared GBK codec before comparing.
 * IniReadValue converts the text it finds to the type of its default and throws through
 * notConvertible when that fails. IniWriteValue edits or inserts one line and writes all lines
 * back through QSaveFile, so an uncommitted write leaves the old file in place.
 */
#include "uXJFormStyle.h"

#include "platform/ui/AppPaths.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTextCodec>

#include <stdexcept>
#include <vector>

namespace qj::controls {

namespace {

QTextCodec *gbk()
{
    // Looked up once on first use, then shared by every read, write and lookup in this file.
    static QTextCodec *const codec = QTextCodec::codecForName("GBK");
    return codec;
}

/// An INI file as its lines, each with its own line end, so that writing one value leaves the
/// rest of the file exactly as it was.
struct IniLines {
    std::vector<QByteArray> lines; // with their line ends

    // A file that cannot be opened gives no lines, so callers see every section and key as absent.
    // Each cut ends just after its '\n', and a last line without one is kept as it is.
    static IniLines read(const QString &fileName)
    {
        IniLines ini;
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return ini;
        const QByteArray bytes = file.readAll();
        qsizetype from = 0;
        while (from < bytes.size()) {
            qsizetype end = bytes.indexOf('\n', from);
            end = end < 0 ? bytes.size() : end + 1;
            ini.lines.push_back(bytes.mid(from, end - from));
            from = end;
        }
        return ini;
    }

    static QString text(const QByteArray &line)
    {
        // Only trailing CR and LF are removed. The stored line keeps them, so a write can reuse
        // the original line end.
        QByteArray body = line;
        while (body.endsWith('\n') || body.endsWith('\r'))
            body.chop(1);
        return gbk()->toUnicode(body);
    }

    // A header is any trimmed line starting with '[' that has a ']'. Text after the ']' is
    // ignored, and the name is trimmed, so "[ Main ] x" names "Main".
    static bool isSection(const QString &t, QString *name = nullptr)
    {
        const QString s = t.trimmed();
        if (!s.startsWith(QLatin1Char('[')))
            return false;
        const qsizetype close = s.indexOf(QLatin1Char(']'));
        if (close < 0)
            return false;
        if (name)
            *name = s.mid(1, close - 1).trimmed();
        return true;
    }

    /// The line range of a section's body: [first, end); first = -1 when there is none.
    std::pair<qsizetype, qsizetype> section(const QString &wanted) const
    {
        // The first header matching without case wins. For the lines "[A]\r\n", "x=1\r\n",
        // "[B]\r\n", section("a") gives {1, 2}: the body runs up to the next header or the end of
        // the file.
        for (size_t i = 0; i < lines.size(); ++i) {
            QString name;
            if (!isSection(text(lines[i]), &name) || name.compare(wanted, Qt::CaseInsensitive) != 0)
                continue;
            size_t end = i + 1;
            while (end < lines.size() && !isSection(text(lines[end])))
                ++end;
            return {qsizetype(i + 1), qsizetype(end)};
        }
        return {-1, -1};
    }

    /// The line of a key in [first, end), and its value; -1 when absent.
    static qsizetype findKey(const std::vector<QByteArray> &lines, qsizetype first, qsizetype end,
                             const QString &key, QString *value)
    {
        for (qsizetype i = first; i < end; ++i) {
            const QString t = text(lines[size_t(i)]);
            const qsizetype eq = t.indexOf(QLatin1Char('='));
            // Lines without '=' and lines starting with ';' are skipped. A ';' later in a line
            // stays part of the value here.
            if (eq < 0 || t.trimmed().startsWith(QLatin1Char(';')))
                continue;
            if (t.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0)
                continue;
            if (value) {
                QString v = t.mid(eq + 1).trimmed();
                // One pair of surrounding double quotes is removed, so "\"a b\"" reads as "a b". A
                // lone quote character is kept.
                if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
                    v = v.mid(1, v.size() - 2);
                *value = v;
            }
            return i;
        }
        return -1;
    }
};

[[noreturn]] void notConvertible(const QString &text, const char *kind)
{
    // The message names the rejected text and the kind of value expected.
    throw std::invalid_argument(
        QStringLiteral("“%1”不是有效的%2").arg(text, QString::fromUtf8(kind)).toStdString());
}

} // namespace

QString StripIniComment(const QString &value)
{
    qsizetype cut = value.size();
    // Cuts at whichever mark comes first. For "12 * note # x", the '*' at 3 comes before the '#',
    // which leaves "12".
    for (const QChar mark : {QLatin1Char('#'), QLatin1Char('*')}) {
        const qsizetype at = value.indexOf(mark);
        if (at >= 0 && at < cut)
            cut = at;
    }
    return value.left(cut).trimmed();
}

QVariant IniReadValue(const QString &fileName, const QString &section, const QString &key,
                      const QVariant &defaultValue)
{
    const IniLines ini = IniLines::read(fileName);
    const auto [first, end] = ini.section(section);
    QString raw;
    // An empty raw value gives the default before any stripping. A value holding only a comment,
    // such as "#x", strips to empty and then goes through the conversion of the default's type.
    if (first < 0 || IniLines::findKey(ini.lines, first, end, key, &raw) < 0 || raw.isEmpty())
        return defaultValue;
    const QString text = StripIniComment(raw);
    bool ok = false;
    switch (defaultValue.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::LongLong: {
        // Every integer type, LongLong included, is parsed and returned as int.
        const int n = text.toInt(&ok);
        if (!ok)
            notConvertible(text, "整数");
        return n;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = text.toDouble(&ok);
        if (!ok)
            notConvertible(text, "数值");
        return d;
    }
    case QMetaType::QDate: {
        const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            notConvertible(text, "日期");
        return d;
    }
    case QMetaType::QDateTime: {
        QDateTime d = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // A date without a time is accepted as midnight of that day.
        if (!d.isValid())
            d = QDateTime(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
        if (!d.isValid())
            notConvertible(text, "日期时间");
        return d;
    }
    case QMetaType::Bool:
        // Text that is not an integer, or any integer other than 1, gives false rather than
        // throwing.
        return text.toInt(&ok) == 1 && ok;
    default:
        return text;
    }
}

bool IniWriteValue(const QString &fileName, const QString &section, const QString &key, const QString &value)
{
    IniLines ini = IniLines::read(fileName);
    // The new line is always written as "key=value" in GBK. Any spacing or quotes of the old line
    // are not kept.
    const QByteArray newLine = gbk()->fromUnicode(key + QLatin1Char('=') + value);
    const QByteArray crlf("\r\n");
    auto [first, end] = ini.section(section);
    if (first < 0) {
        // Gives an unterminated last line a CR LF so that the new header starts on its own line.
        if (!ini.lines.empty() && !ini.lines.back().endsWith('\n'))
            ini.lines.back() += crlf;
        ini.lines.push_back(gbk()->fromUnicode(QLatin1Char('[') + section + QLatin1Char(']')) + crlf);
        ini.lines.push_back(newLine + crlf);
    } else if (const qsizetype at = IniLines::findKey(ini.lines, first, end, key, nullptr); at >= 0) {
        QByteArray &line = ini.lines[size_t(at)];
        // An existing line keeps its own CR LF or LF ending. A last line that had none gets CR LF.
        const QByteArray ending = line.endsWith("\r\n") ? crlf
                                  : line.endsWith('\n') ? QByteArray("\n")
                                                        : crlf;
        line = newLine + ending;
    } else {
        // After the section's last line that is not blank.
        qsizetype after = end;
        // Steps back over trailing blank lines, so the new key follows the last line with content
        // and the blank lines stay after it. With an empty body, after equals first, and the key
        // goes straight under the header.
        while (after > first && IniLines::text(ini.lines[size_t(after - 1)]).trimmed().isEmpty())
            --after;
        if (after > 0 && !ini.lines[size_t(after - 1)].endsWith('\n'))
            ini.lines[size_t(after - 1)] += crlf;
        ini.lines.insert(ini.lines.begin() + after, newLine + crlf);
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // leaves the old file whole.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const QByteArray &line : ini.lines)
        file.write(line);
    return file.commit();
}

void LookupImeCodes(const QString &text, QString &py, QString &wbh, QString &wb)
{
    py.clear();
    wbh.clear();
    wb.clear();
    // The dictionary is read again on every call. A missing file leaves all three outputs empty.
    QFile file(ExePath(QStringLiteral("Ime.DCT")));
    std::vector<QByteArray> lines;
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray &line : file.readAll().split('\n'))
            lines.push_back(line);
    auto byteAt = [](const QByteArray &line, int position) {
        // Positions are 1-based: position 7 takes byte index 6. A line too short for a position
        // gives an empty string, and a blank byte trims to empty.
        return position <= line.size() ? QString::fromLatin1(line.mid(position - 1, 1)).trimmed() : QString();
    };
    const QByteArray bytes = gbk()->fromUnicode(text);
    // Pairs are taken at even offsets of the GBK bytes, from the start.
    for (qsizetype i = 0; i < bytes.size(); i += 2) {
        const QByteArray pair = bytes.mid(i, 2);
        for (const QByteArray &line : lines) {
            if (!line.startsWith(pair))
                continue;
            wbh += byteAt(line, 13);
            py += byteAt(line, 37);
            wb += byteAt(line, 7);
            break;
        }
    }
}

QString ExePath(const QString &fileName)
{
    // Backslashes become '/', and a trailing '/' is ensured, so "C:\\App" gives "C:/App/" +
    // fileName.
    QString dir = QDir::fromNativeSeparators(qj::programDir());
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir + fileName;
}

} // namespace qj::controls
