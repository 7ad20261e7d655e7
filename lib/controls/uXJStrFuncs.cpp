/*
 * Case-insensitive replacement built on a forward scan that folds only ASCII letters, plus a
 * table-driven rewrite of known English database error phrases into Chinese and a comma-list
 * membership test. TranslateDBError passes its result through ReplaceAllText for "Field"; the
 * other routines stand alone.
 */
#include "uXJStrFuncs.h"

#include <QStringList>

namespace qj::controls {

namespace {

// Subtracts 32 from a–z to get A–Z; every other code unit passes unchanged, so non-ASCII letters
// such as é and É still differ.
char16_t foldAscii(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }

qsizetype findFolded(const QString &text, const QString &pattern, qsizetype from)
{
    // When the pattern is longer than the text, last is negative, the loop never runs and the
    // result is -1.
    const qsizetype last = text.size() - pattern.size();
    for (qsizetype i = from; i <= last; ++i) {
        qsizetype k = 0;
        while (k < pattern.size() && foldAscii(text[i + k].unicode()) == foldAscii(pattern[k].unicode()))
            ++k;
        if (k == pattern.size())
            return i;
    }
    return -1;
}

} // namespace

QString ReplaceAllText(const QString &source, const QString &pattern, const QString &replacement)
{
    if (pattern.isEmpty())
        return source;
    QString result;
    qsizetype from = 0;
    // Each search restarts just past the previous match, so matches never overlap and inserted
    // text is never rescanned: "aXbx" with pattern "x" and replacement "y" gives "ayby".
    for (qsizetype at = findFolded(source, pattern, 0); at >= 0; at = findFolded(source, pattern, from)) {
        result += QStringView(source).mid(from, at - from);
        result += replacement;
        from = at + pattern.size();
    }
    result += QStringView(source).mid(from);
    return result;
}

QString TranslateDBError(const QString &message)
{
    struct Phrase {
        const char *english;
        const char *chinese;
        bool whole;
    };
    static const Phrase phrases[] = {
        {"must have a value", "值不能为空", false},
        {"duplicate key", "主键字段不得重复!", true},
        {"not a valid float", "您输入的数字不合法", false},
        {"Key violation", "主键字段不得重复", false},
        {"is not a valid date and time", "您输入的日期不合法", false},
        {"Dataset not in edit or insert mode", "非编辑状态不能编辑", false},
    };
    QString result = message;
    for (const Phrase &p : phrases) {
        const QString english = QString::fromLatin1(p.english);
        if (!message.contains(english, Qt::CaseSensitive))
            continue;
        const QString chinese = QString::fromUtf8(p.chinese);
        // Only the first phrase in table order that occurs (case-sensitively) is used; break skips
        // the rest.
        result = p.whole ? chinese : QString(message).replace(english, chinese);
        break;
    }
    return ReplaceAllText(result, QStringLiteral("Field"), QStringLiteral("字段"));
}

bool IsInCommaList(const QString &list, const QString &value)
{
    // An empty list has no items, so even an empty value is not found.
    if (list.isEmpty())
        return false;
    QStringList items = list.split(QLatin1Char(','));
    // split keeps a trailing empty part ("a,b," gives a, b and ""); dropping it leaves only inner
    // empty items, as in "a,,b", able to match an empty value.
    if (list.endsWith(QLatin1Char(',')))
        items.removeLast();
    for (const QString &item : items)
        if (item.compare(value, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace qj::controls
