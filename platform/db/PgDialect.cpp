/*
 * Rewrites SQL shared by both engines into the PostgreSQL server's form in one left-to-right pass.
 * toServerSql copies string literals and comments through, numbers each ? as $n, and hands names,
 * numbers, parentheses and punctuation to a Writer. The Writer builds the output and tracks where
 * the last complete operand began, plus a stack of open parentheses. With these it can wrap that
 * operand for COLLATE GBK, and rewrite quote and number_text calls once their ")" is written.
 */
#include "PgDialect.h"

#include <vector>

namespace qj::db {

namespace {

// Any code unit above 0x7f starts a name, and digits and $ may follow, so "a$1" is one word.
bool isIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_') || c.unicode() > 0x7f; }
bool isIdentChar(QChar c) { return isIdentStart(c) || c.isDigit() || c == QLatin1Char('$'); }

// The output so far, with where the last complete operand began: a (qualified) name, a literal,
// a number or a parenthesised group with the function name before it.
class Writer {
public:
    QString out;
    // -1 means there is no operand to wrap; punctuation resets it, but whitespace does not.
    int operandStart = -1;
    bool afterDot = false; // the last token was "." (a qualified name goes on)
    struct Group {
        int start; // where the group begins: its function's name, or the "(" itself
        int paren; // where its "(" is
    };
    std::vector<Group> groups; // the open "(" with their function names
    int lastNameStart = -1;    // where the name just written began (a function's name)

    void word(const QString &text)
    {
        const int start = int(out.size());
        out += text;
        if (!afterDot)
            operandStart = start;
        // For "s.f", "s" sets operandStart and the "." keeps it, so "f" records lastNameStart at
        // "s" and a following "(" groups the whole qualified name as the call.
        lastNameStart = afterDot ? operandStart : start;
        afterDot = false;
    }
    void literal(const QString &text)
    {
        operandStart = int(out.size());
        out += text;
        lastNameStart = -1;
        afterDot = false;
    }
    void open()
    {
        // A "(" right after a name calls that function: the operand starts at the name.
        const bool call = lastNameStart >= 0 && !out.isEmpty() && isIdentChar(out.back());
        groups.push_back({call ? lastNameStart : int(out.size()), int(out.size())});
        out += QLatin1Char('(');
        lastNameStart = -1;
        afterDot = false;
    }
    void close()
    {
        out += QLatin1Char(')');
        // The finished call, name included, becomes the operand: "lower(x) collate gbk" wraps
        // "lower(x)". An unmatched ")" leaves no operand.
        operandStart = groups.empty() ? -1 : groups.back().start;
        if (!groups.empty()) {
            // Outer groups begin before this one, so rewriting its text leaves their stored
            // positions valid.
            callOfTheLayer(groups.back());
            groups.pop_back();
        }
        lastNameStart = -1;
        afterDot = false;
    }
    // The layer's functions the server knows under another name or form, their call just closed.
    void callOfTheLayer(const Group &g)
    {
        const QString name = out.mid(g.start, g.paren - g.start);
        if (name.compare(QLatin1String("quote"), Qt::CaseInsensitive) == 0) {
            out.replace(g.start, g.paren - g.start, QStringLiteral("quote_nullable"));
        } else if (name.compare(QLatin1String("number_text"), Qt::CaseInsensitive) == 0) {
            // The argument lies between "(" and the ")" just appended: "number_text(a+b)" has
            // paren 11 and size 16, giving mid(12, 3) = "a+b".
            const QString argument = out.mid(g.paren + 1, out.size() - g.paren - 2);
            out.truncate(g.start);
            out += QStringLiteral("(trim_scale(cast(") + argument + QStringLiteral(" as numeric))::text)");
        }
    }
    void other(QChar c)
    {
        out += c;
        if (c == QLatin1Char('.')) {
            afterDot = true;
            return;
        }
        // Whitespace keeps the operand, so "x collate gbk" still finds x.
        if (!c.isSpace()) {
            operandStart = -1;
            lastNameStart = -1;
            afterDot = false;
        }
    }
};

} // namespace

ServerSql toServerSql(const QString &sql)
{
    Writer w;
    int parameters = 0;
    const int n = int(sql.size());
    int i = 0;
    auto peekWord = [&](int from, int *end) {
        int j = from;
        while (j < n && sql[j].isSpace())
            ++j;
        const int start = j;
        while (j < n && isIdentChar(sql[j]))
            ++j;
        *end = j;
        return sql.mid(start, j - start);
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'')) {
            int j = i + 1;
            while (j < n) {
                if (sql[j] == QLatin1Char('\'')) {
                    // A doubled quote is an escaped quote inside the literal. An unterminated
                    // literal runs to the end of the input.
                    if (j + 1 < n && sql[j + 1] == QLatin1Char('\'')) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            w.literal(sql.mid(i, j + 1 - i));
            i = j + 1;
        } else if (c == QLatin1Char('"')) {
            int j = sql.indexOf(QLatin1Char('"'), i + 1);
            // An unterminated quoted name takes the rest of the input.
            if (j < 0)
                j = n - 1;
            w.word(sql.mid(i, j + 1 - i));
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            int j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            // Comments go straight to the output without changing the Writer's operand or call
            // state.
            w.out += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            int j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            w.out += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('?')) {
            // Placeholders are numbered from $1 in the order they appear, and each counts as an
            // operand.
            w.literal(QLatin1Char('$') + QString::number(++parameters));
            ++i;
        } else if (c == QLatin1Char('(')) {
            w.open();
            ++i;
        } else if (c == QLatin1Char(')')) {
            w.close();
            ++i;
        } else if (c.isDigit()) {
            int j = i;
            // Letters and dots stay in the number, as in "1.5e3".
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('.')))
                ++j;
            w.literal(sql.mid(i, j - i));
            i = j;
        } else if (isIdentStart(c)) {
            int j = i;
            while (j < n && isIdentChar(sql[j]))
                ++j;
            const QString word = sql.mid(i, j - i);
            if (word.compare(QLatin1String("collate"), Qt::CaseInsensitive) == 0) {
                int end = 0;
                const QString name = peekWord(j, &end);
                // "t.name collate gbk" becomes "convert_to(t.name, 'GB18030')". Without an
                // operand, COLLATE is written unchanged.
                if (name.compare(QLatin1String("gbk"), Qt::CaseInsensitive) == 0 && w.operandStart >= 0) {
                    const QString operand = w.out.mid(w.operandStart).trimmed();
                    const int start = w.operandStart;
                    w.out.truncate(start);
                    w.out += QStringLiteral("convert_to(") + operand + QStringLiteral(", 'GB18030')");
                    w.operandStart = start;
                    w.lastNameStart = -1;
                    // Skips past the collation name, so neither COLLATE nor GBK reaches the
                    // output.
                    i = end;
                    continue;
                }
                if (name.compare(QLatin1String("nocase"), Qt::CaseInsensitive) == 0 ||
                    name.compare(QLatin1String("binary"), Qt::CaseInsensitive) == 0) {
                    // Both words are dropped, but the whitespace before COLLATE stays.
                    i = end;
                    continue;
                }
            }
            w.word(word);
            i = j;
        } else {
            w.other(c);
            ++i;
        }
    }
    // The count equals the highest $n written.
    return {w.out, parameters};
}

} // namespace qj::db
