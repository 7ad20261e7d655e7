/*
 * This file implements the report expression language, from the text of an expression to its
 * value. Parser turns the text into a tree of ExprNode by recursive descent, and evaluate walks
 * that tree, asking an ExprEnvironment for field and system values. TQREvaluator::prepare parses
 * once, and value then evaluates as often as needed. aggregate is called for each record to feed
 * the running totals kept inside Aggregate nodes, and reset clears those totals. Named functions
 * come from a process-wide library guarded by a mutex; each name is looked up while the expression
 * is parsed. String results are capped at 255 GBK bytes.
 */
#include "platform/reports/ReportExpr.h"

#include "platform/text/GbkBytes.h"

#include <QMutex>
#include <QMutexLocker>

#include <cmath>
#include <limits>

namespace qj::reports {

// ---------------------------------------------------------------------------------------------
// Values

int gbkLength(const QString &text) { return int(qj::text::encodeGbk(text).size()); }

// Walks the text one character at a time, keeping a surrogate pair together, and adds up the GBK
// bytes of each character. It stops before the character that would pass maxBytes, so no character
// is ever split. Example with maxBytes 3: "ab中" counts a=1, then b gives 2, then 中 would make 4,
// so the result is "ab".
QString gbkLeft(const QString &text, int maxBytes)
{
    int used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype step = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const int bytes = int(qj::text::encodeGbk(text.mid(i, step)).size());
        if (used + bytes > maxBytes)
            break;
        used += bytes;
        i += step;
    }
    return text.left(i);
}

// A value outside the 32-bit range becomes a Float rather than wrapping; for example, 3000000000
// comes back as a Float.
TQREvResult TQREvResult::integer(qint64 value)
{
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return number(double(value));
    TQREvResult r;
    r.kind = Kind::Integer;
    r.intResult = qint32(value);
    return r;
}

TQREvResult TQREvResult::number(double value)
{
    TQREvResult r;
    r.kind = Kind::Float;
    r.dblResult = value;
    return r;
}

// Money is a Float that also keeps the exact Currency. dblResult holds its double so that code
// which reads only doubles still sees the number, while toText and exact arithmetic use the
// Currency.
TQREvResult TQREvResult::money(qj::db::Currency value)
{
    TQREvResult r = number(value.toDouble());
    r.exact = true;
    r.currency = value;
    return r;
}

// A text of at most 127 characters is kept as it is; a longer one is cut to its first 255 GBK
// bytes by gbkLeft.
TQREvResult TQREvResult::string(const QString &value)
{
    TQREvResult r;
    r.kind = Kind::String;
    // Most texts are short: only a long one needs its bytes counted.
    r.strResult = value.size() * 2 <= 255 ? value : gbkLeft(value, 255);
    return r;
}

TQREvResult TQREvResult::boolean(bool value)
{
    TQREvResult r;
    r.kind = Kind::Boolean;
    r.booResult = value;
    return r;
}

// Only the message is set, in strResult, which toText returns for an error.
TQREvResult TQREvResult::error(const QString &text)
{
    TQREvResult r;
    r.strResult = text;
    return r;
}

// Money prints through Currency::toString, other floats with up to 15 significant digits, and
// booleans as "True" or "False".
QString TQREvResult::toText() const
{
    switch (kind) {
    case Kind::Integer:
        return QString::number(intResult);
    case Kind::Float:
        return exact ? currency.toString() : QString::number(dblResult, 'g', 15);
    case Kind::String:
    case Kind::Error:
        return strResult;
    case Kind::Boolean:
        return booResult ? QStringLiteral("True") : QStringLiteral("False");
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// The function library

namespace {

// One process-wide list of functions; every access takes the mutex.
struct Library {
    QMutex mutex;
    std::vector<ReportFunctionEntry> entries;
};

Library &library()
{
    static Library lib;
    return lib;
}

// A linear, case-insensitive search that returns the first match, so "sum" and "SUM" are the same
// name.
const ReportFunctionEntry *findEntry(const std::vector<ReportFunctionEntry> &entries, const QString &name)
{
    for (const ReportFunctionEntry &e : entries)
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

} // namespace

// Rejects an empty name, an empty factory, and a name already registered in any letter case. The
// factory is called once, under the lock, and that one instance is shared by every call node
// parsed for the name.
bool RegisterReportFunction(const QString &className, const ReportFunctionFactory &factory,
                            const QString &name, const QString &description, const QString &vendor,
                            const QString &descriptor)
{
    Library &lib = library();
    QMutexLocker lock(&lib.mutex);
    if (name.isEmpty() || !factory || findEntry(lib.entries, name))
        return false;
    ReportFunctionEntry e;
    e.name = name;
    e.className = className;
    e.description = description;
    e.vendor = vendor;
    e.descriptor = descriptor;
    e.function = std::shared_ptr<const TQREvElementFunction>(factory());
    lib.entries.push_back(std::move(e));
    return true;
}

// Returns a copy, so the caller can iterate without holding the lock.
std::vector<ReportFunctionEntry> registeredReportFunctions()
{
    Library &lib = library();
    QMutexLocker lock(&lib.mutex);
    return lib.entries;
}

std::optional<ReportFunctionEntry> findReportFunction(const QString &name)
{
    Library &lib = library();
    QMutexLocker lock(&lib.mutex);
    if (const ReportFunctionEntry *e = findEntry(lib.entries, name))
        return *e;
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Syntax tree

namespace detail {

// One node type serves every kind of expression. Aggregate nodes also carry their running totals,
// so a parsed tree holds state that changes as records are gathered.
enum class NodeKind { Literal, Field, System, Negate, Not, Binary, Call, If, Aggregate };
enum class AggregateKind { Sum, Count, Max, Min, Average };

struct ExprNode {
    NodeKind kind = NodeKind::Literal;
    TQREvResult literal;
    QString name; // Field, System, Call; Binary: the operator
    QString raw;  // System: the text between its parentheses
    bool hasRaw = false;
    std::vector<std::unique_ptr<ExprNode>> children;
    std::shared_ptr<const TQREvElementFunction> function;
    // Aggregate: what has been gathered since the last reset.
    AggregateKind aggregate = AggregateKind::Sum;
    qint64 count = 0;
    qj::db::Currency exactSum;
    double sum = 0;
    bool allExact = true;
    bool allInteger = true;
    TQREvResult best; // Max, Min
    bool hasBest = false;
    TQREvResult failure; // an error met while gathering
    bool failed = false;
};

} // namespace detail

using detail::AggregateKind;
using detail::ExprNode;
using detail::NodeKind;
using Kind = TQREvResult::Kind;

namespace {

const QString ParseError = QStringLiteral("表达式错误：");

struct Token {
    enum class Type { End, Number, String, Name, System, Op, LParen, RParen, Comma };
    Type type = Type::End;
    QString text;
    QString raw; // System: text between its parentheses
    bool hasRaw = false;
    int pos = 0;
};

// Precedence, from loosest to tightest: OR, AND, NOT, one comparison, + and -, * and /, unary
// sign, then a primary. Errors are thrown as a QString by fail and caught only in parse.
class Parser {
public:
    explicit Parser(const QString &text)
        : m_text(text)
    {
    }

    // Tokens left over after a whole expression are an error; for example, "1 2" fails on "2". The
    // aggregate flag is set when any SUM, COUNT, MAX, MIN or AVERAGE node appears anywhere in the
    // tree.
    std::unique_ptr<ExprNode> parse(QString *error, bool *aggregate)
    {
        try {
            next();
            auto node = parseOr();
            if (m_token.type != Token::Type::End)
                fail(QStringLiteral("多余的内容 \"%1\"").arg(m_token.text));
            *aggregate = m_aggregate;
            return node;
        } catch (const QString &message) {
            *error = ParseError + message;
            return nullptr;
        }
    }

private:
    [[noreturn]] void fail(const QString &message) { throw message; }

    // Every character from 0x80 up starts a name, so Chinese field names parse as names. '#'
    // starts a system name, and names may go on with digits and dots, as in "T.名称".
    static bool isNameStart(QChar c)
    {
        return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('#') || c.unicode() >= 0x80;
    }
    static bool isNamePart(QChar c) { return isNameStart(c) || c.isDigit() || c == QLatin1Char('.'); }

    // Skips whitespace, then reads one token. A number runs over digits and dots alike, so "1.2.3"
    // becomes one token and later fails as a number.
    void next()
    {
        const QString &s = m_text;
        while (m_pos < s.size() && s[m_pos].isSpace())
            ++m_pos;
        m_token = Token();
        m_token.pos = int(m_pos);
        if (m_pos >= s.size())
            return;
        const QChar c = s[m_pos];
        if (c.isDigit() || (c == QLatin1Char('.') && m_pos + 1 < s.size() && s[m_pos + 1].isDigit())) {
            const qsizetype start = m_pos;
            while (m_pos < s.size() && (s[m_pos].isDigit() || s[m_pos] == QLatin1Char('.')))
                ++m_pos;
            m_token.type = Token::Type::Number;
            m_token.text = s.mid(start, m_pos - start);
            return;
        }
        // Either quote character may open a string, and the same character closes it. Inside, a
        // doubled quote stands for one quote, and a string with no closing quote is an error.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString value;
            ++m_pos;
            for (;;) {
                if (m_pos >= s.size())
                    fail(QStringLiteral("字符串没有结束"));
                if (s[m_pos] == c) {
                    if (m_pos + 1 < s.size() && s[m_pos + 1] == c) { // '' stands for '
                        value += c;
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                value += s[m_pos++];
            }
            m_token.type = Token::Type::String;
            m_token.text = value;
            return;
        }
        if (isNameStart(c)) {
            const qsizetype start = m_pos;
            ++m_pos;
            while (m_pos < s.size() && isNamePart(s[m_pos]))
                ++m_pos;
            m_token.text = s.mid(start, m_pos - start);
            m_token.type = c == QLatin1Char('#') ? Token::Type::System : Token::Type::Name;
            // The text after "#name(" up to the first ')' is taken verbatim and trimmed, not
            // parsed, so nested parentheses end early. For example, "#X( a b )" gives the name "X"
            // and the raw text "a b".
            if (m_token.type == Token::Type::System) {
                m_token.text = m_token.text.mid(1);
                if (m_pos < s.size() && s[m_pos] == QLatin1Char('(')) {
                    const qsizetype close = s.indexOf(QLatin1Char(')'), m_pos);
                    if (close < 0)
                        fail(QStringLiteral("缺少 \")\""));
                    m_token.raw = s.mid(m_pos + 1, close - m_pos - 1).trimmed();
                    m_token.hasRaw = true;
                    m_pos = close + 1;
                }
            }
            return;
        }
        // Everything else is a single character. '<' may be followed by '=' or '>', giving "<=" or
        // "<>"; '>' may be followed only by '='. Any other character is an error.
        ++m_pos;
        m_token.text = c;
        switch (c.unicode()) {
        case '(':
            m_token.type = Token::Type::LParen;
            return;
        case ')':
            m_token.type = Token::Type::RParen;
            return;
        case ',':
            m_token.type = Token::Type::Comma;
            return;
        case '+':
        case '-':
        case '*':
        case '/':
        case '=':
            m_token.type = Token::Type::Op;
            return;
        case '<':
        case '>':
            m_token.type = Token::Type::Op;
            if (m_pos < s.size() &&
                (s[m_pos] == QLatin1Char('=') || (c == QLatin1Char('<') && s[m_pos] == QLatin1Char('>'))))
                m_token.text += s[m_pos++];
            return;
        default:
            fail(QStringLiteral("不认识的字符 \"%1\"").arg(c));
        }
    }

    // Keywords match in any letter case, but only as Name tokens, so a quoted 'and' stays a
    // string.
    bool isWord(const char *word) const
    {
        return m_token.type == Token::Type::Name &&
               m_token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isOp(const char *op) const
    {
        return m_token.type == Token::Type::Op && m_token.text == QLatin1String(op);
    }

    static std::unique_ptr<ExprNode> binary(const QString &op, std::unique_ptr<ExprNode> l,
                                            std::unique_ptr<ExprNode> r)
    {
        auto n = std::make_unique<ExprNode>();
        n->kind = NodeKind::Binary;
        n->name = op;
        n->children.push_back(std::move(l));
        n->children.push_back(std::move(r));
        return n;
    }

    std::unique_ptr<ExprNode> parseOr()
    {
        auto left = parseAnd();
        while (isWord("OR")) {
            next();
            left = binary(QStringLiteral("OR"), std::move(left), parseAnd());
        }
        return left;
    }

    std::unique_ptr<ExprNode> parseAnd()
    {
        auto left = parseNot();
        while (isWord("AND")) {
            next();
            left = binary(QStringLiteral("AND"), std::move(left), parseNot());
        }
        return left;
    }

    // NOT binds looser than a comparison, so "NOT a = b" reads as NOT (a = b).
    std::unique_ptr<ExprNode> parseNot()
    {
        if (isWord("NOT")) {
            next();
            auto n = std::make_unique<ExprNode>();
            n->kind = NodeKind::Not;
            n->children.push_back(parseNot());
            return n;
        }
        return parseCompare();
    }

    // Comparisons do not chain: in "a < b < c" the second '<' is left over, and parse fails on it.
    std::unique_ptr<ExprNode> parseCompare()
    {
        auto left = parseAdd();
        if (m_token.type == Token::Type::Op &&
            (m_token.text == QLatin1String("=") || m_token.text.startsWith(QLatin1Char('<')) ||
             m_token.text.startsWith(QLatin1Char('>')))) {
            const QString op = m_token.text;
            next();
            left = binary(op, std::move(left), parseAdd());
        }
        return left;
    }

    std::unique_ptr<ExprNode> parseAdd()
    {
        auto left = parseMul();
        while (isOp("+") || isOp("-")) {
            const QString op = m_token.text;
            next();
            left = binary(op, std::move(left), parseMul());
        }
        return left;
    }

    std::unique_ptr<ExprNode> parseMul()
    {
        auto left = parseUnary();
        while (isOp("*") || isOp("/")) {
            const QString op = m_token.text;
            next();
            left = binary(op, std::move(left), parseUnary());
        }
        return left;
    }

    // A leading '+' is dropped, while each '-' adds a Negate node. The sign binds tighter than
    // '*', so "-2*3" is (-2)*3.
    std::unique_ptr<ExprNode> parseUnary()
    {
        if (isOp("-") || isOp("+")) {
            const bool negate = isOp("-");
            next();
            auto child = parseUnary();
            if (!negate)
                return child;
            auto n = std::make_unique<ExprNode>();
            n->kind = NodeKind::Negate;
            n->children.push_back(std::move(child));
            return n;
        }
        return parsePrimary();
    }

    // Called with the '(' as the current token; "()" gives no arguments. A trailing comma, as in
    // "f(1,)", fails when parsePrimary meets the ')'.
    std::vector<std::unique_ptr<ExprNode>> parseArguments()
    {
        std::vector<std::unique_ptr<ExprNode>> args;
        next(); // (
        if (m_token.type == Token::Type::RParen) {
            next();
            return args;
        }
        for (;;) {
            args.push_back(parseOr());
            if (m_token.type == Token::Type::Comma) {
                next();
                continue;
            }
            if (m_token.type != Token::Type::RParen)
                fail(QStringLiteral("缺少 \")\""));
            next();
            return args;
        }
    }

    // A decimal with up to four places, below 9e14 in size, that Currency reads exactly becomes
    // money; "12.50" is money, while "0.12345" has five places and becomes a double. An integer
    // too big for qint64 falls back to a double.
    std::unique_ptr<ExprNode> parsePrimary()
    {
        auto n = std::make_unique<ExprNode>();
        switch (m_token.type) {
        case Token::Type::Number: {
            bool ok = false;
            if (m_token.text.contains(QLatin1Char('.'))) {
                // A decimal of up to four places is kept exactly, so sums of money stay exact.
                const double v = m_token.text.toDouble(&ok);
                const qsizetype places = m_token.text.size() - m_token.text.indexOf(QLatin1Char('.')) - 1;
                bool exact = false;
                const auto c = qj::db::Currency::fromString(m_token.text, &exact);
                n->literal = exact && places <= 4 && std::fabs(v) < 9e14 ? TQREvResult::money(c)
                                                                         : TQREvResult::number(v);
            } else {
                const qint64 v = m_token.text.toLongLong(&ok);
                n->literal = ok ? TQREvResult::integer(v) : TQREvResult::number(m_token.text.toDouble(&ok));
            }
            if (!ok)
                fail(QStringLiteral("数字 \"%1\" 不正确").arg(m_token.text));
            next();
            return n;
        }
        case Token::Type::String:
            n->literal = TQREvResult::string(m_token.text);
            next();
            return n;
        case Token::Type::System:
            n->kind = NodeKind::System;
            n->name = m_token.text;
            n->raw = m_token.raw;
            n->hasRaw = m_token.hasRaw;
            next();
            return n;
        case Token::Type::LParen: {
            next();
            auto inner = parseOr();
            if (m_token.type != Token::Type::RParen)
                fail(QStringLiteral("缺少 \")\""));
            next();
            return inner;
        }
        case Token::Type::Name:
            break;
        case Token::Type::End:
            fail(QStringLiteral("表达式不完整"));
        default:
            fail(QStringLiteral("不应出现 \"%1\"").arg(m_token.text));
        }

        // A name is tried in this order: TRUE or FALSE, then an aggregate, then IF, then a
        // registered function, and only then a field.
        const QString name = m_token.text;
        const QString upper = name.toUpper();
        next();
        const bool call = m_token.type == Token::Type::LParen;
        if (upper == QLatin1String("TRUE") || upper == QLatin1String("FALSE")) {
            n->literal = TQREvResult::boolean(upper == QLatin1String("TRUE"));
            return n;
        }
        static const QStringList aggregates = {QStringLiteral("SUM"), QStringLiteral("COUNT"),
                                               QStringLiteral("MAX"), QStringLiteral("MIN"),
                                               QStringLiteral("AVERAGE")};
        // AggregateKind(aggregate) depends on this list having the enum's order: Sum, Count, Max,
        // Min, Average. COUNT without parentheses counts records; COUNT takes at most one
        // argument, and each other aggregate exactly one.
        const qsizetype aggregate = aggregates.indexOf(upper);
        if (aggregate >= 0 && (call || upper == QLatin1String("COUNT"))) {
            n->kind = NodeKind::Aggregate;
            n->aggregate = AggregateKind(aggregate);
            if (call)
                n->children = parseArguments();
            if (n->aggregate == AggregateKind::Count ? n->children.size() > 1 : n->children.size() != 1)
                fail(QStringLiteral("%1 的参数个数不对").arg(upper));
            m_aggregate = true;
            return n;
        }
        // IF needs exactly three arguments, and only the chosen branch is evaluated later.
        if (upper == QLatin1String("IF") && call) {
            n->kind = NodeKind::If;
            n->children = parseArguments();
            if (n->children.size() != 3)
                fail(QStringLiteral("IF 需要三个参数"));
            return n;
        }
        // The function is resolved now, so one registered after parsing is not seen by this tree.
        // A function named without parentheses is called with no arguments.
        if (const auto entry = findReportFunction(name)) {
            n->kind = NodeKind::Call;
            n->name = entry->name;
            n->function = entry->function;
            if (call)
                n->children = parseArguments();
            return n;
        }
        // An unknown name followed by '(' is an error; a bare unknown name becomes a field, looked
        // up only when the expression is evaluated.
        if (call)
            fail(QStringLiteral("未知的函数 \"%1\"").arg(name));
        n->kind = NodeKind::Field;
        n->name = name;
        return n;
    }

    // A reference: the parsed string must outlive the Parser, as it does in TQREvaluator::prepare.
    const QString &m_text;
    qsizetype m_pos = 0;
    Token m_token;
    bool m_aggregate = false;
};

// ---------------------------------------------------------------------------------------------
// Evaluation

const QString TypeMismatch = QStringLiteral("类型不匹配");

// '+' with a string on either side joins the two texts, so "No." + 5 gives "No.5". Otherwise both
// sides must be numbers. Two integers are computed in 64 bits, and integer() turns an overflow
// into a Float. Money mixed with money or with an integer stays exact, so 12.50 + 3 gives money
// 15.50. '*' stays exact only for money times an integer. '/' always gives a double, and dividing
// by zero is an error.
TQREvResult arithmetic(const QString &op, const TQREvResult &a, const TQREvResult &b)
{
    if (op == QLatin1String("+") && (a.kind == Kind::String || b.kind == Kind::String))
        return TQREvResult::string(a.toText() + b.toText());
    if (!a.isNumber() || !b.isNumber())
        return TQREvResult::error(TypeMismatch);
    const bool ints = a.kind == Kind::Integer && b.kind == Kind::Integer;
    const auto asMoney = [](const TQREvResult &v) {
        return v.exact ? v.currency
                       : qj::db::Currency::fromUnits(qint64(v.intResult) * qj::db::Currency::Scale);
    };
    const bool money = (a.exact || a.kind == Kind::Integer) && (b.exact || b.kind == Kind::Integer) && !ints;
    switch (op[0].unicode()) {
    case '+':
        if (ints)
            return TQREvResult::integer(qint64(a.intResult) + b.intResult);
        return money ? TQREvResult::money(asMoney(a) + asMoney(b))
                     : TQREvResult::number(a.toDouble() + b.toDouble());
    case '-':
        if (ints)
            return TQREvResult::integer(qint64(a.intResult) - b.intResult);
        return money ? TQREvResult::money(asMoney(a) - asMoney(b))
                     : TQREvResult::number(a.toDouble() - b.toDouble());
    case '*':
        if (ints)
            return TQREvResult::integer(qint64(a.intResult) * b.intResult);
        if (a.exact && b.kind == Kind::Integer)
            return TQREvResult::money(a.currency * b.intResult);
        if (b.exact && a.kind == Kind::Integer)
            return TQREvResult::money(b.currency * a.intResult);
        return TQREvResult::number(a.toDouble() * b.toDouble());
    case '/':
        if (b.toDouble() == 0)
            return TQREvResult::error(QStringLiteral("除数为零"));
        return TQREvResult::number(a.toDouble() / b.toDouble());
    }
    return TQREvResult::error(TypeMismatch);
}

// Two money values compare exactly, and other numbers compare as doubles. Strings use
// QString::compare, which is case-sensitive. Among booleans, false is less than true. Operands of
// different kinds give a type mismatch.
TQREvResult compare(const QString &op, const TQREvResult &a, const TQREvResult &b)
{
    int c = 0;
    if (a.isNumber() && b.isNumber()) {
        if (a.exact && b.exact)
            c = a.currency < b.currency ? -1 : (b.currency < a.currency ? 1 : 0);
        else
            c = a.toDouble() < b.toDouble() ? -1 : (a.toDouble() > b.toDouble() ? 1 : 0);
    } else if (a.kind == Kind::String && b.kind == Kind::String) {
        c = a.strResult.compare(b.strResult);
        c = c < 0 ? -1 : (c > 0 ? 1 : 0);
    } else if (a.kind == Kind::Boolean && b.kind == Kind::Boolean) {
        c = int(a.booResult) - int(b.booResult);
    } else {
        return TQREvResult::error(TypeMismatch);
    }
    if (op == QLatin1String("="))
        return TQREvResult::boolean(c == 0);
    if (op == QLatin1String("<>"))
        return TQREvResult::boolean(c != 0);
    if (op == QLatin1String("<"))
        return TQREvResult::boolean(c < 0);
    if (op == QLatin1String(">"))
        return TQREvResult::boolean(c > 0);
    if (op == QLatin1String("<="))
        return TQREvResult::boolean(c <= 0);
    return TQREvResult::boolean(c >= 0);
}

TQREvResult evaluate(const ExprNode &n, const ExprEnvironment *env);

// A failure met while gathering is the value from then on, until a reset. SUM of integers only is
// an Integer taken from the running double, SUM of exact values is money, and anything else is a
// double. AVERAGE, MAX and MIN over no values give 0.
TQREvResult aggregateValue(const ExprNode &n)
{
    if (n.failed)
        return n.failure;
    switch (n.aggregate) {
    case AggregateKind::Count:
        return TQREvResult::integer(n.count);
    case AggregateKind::Sum:
        if (n.allInteger && n.allExact)
            return TQREvResult::integer(qint64(n.sum));
        return n.allExact ? TQREvResult::money(n.exactSum) : TQREvResult::number(n.sum);
    case AggregateKind::Average:
        if (n.count == 0)
            return TQREvResult::number(0);
        return TQREvResult::number((n.allExact ? n.exactSum.toDouble() : n.sum) / double(n.count));
    case AggregateKind::Max:
    case AggregateKind::Min:
        return n.hasBest ? n.best : TQREvResult::number(0);
    }
    return TQREvResult::error();
}

// Children are gathered first, so aggregates nested in an argument are up to date before the outer
// one reads them. A node that has failed gathers nothing more. An empty string is skipped by every
// aggregate except COUNT, and values of mixed kinds in MAX or MIN fail. Example for SUM: 2 then 3
// stays Integer 5; 2 then 1.50 becomes money 3.50; any inexact double turns the sum into a double.
void gather(ExprNode &n, const ExprEnvironment *env)
{
    for (auto &child : n.children)
        gather(*child, env);
    if (n.kind != NodeKind::Aggregate || n.failed)
        return;
    if (n.children.empty()) { // COUNT
        ++n.count;
        return;
    }
    const TQREvResult v = evaluate(*n.children[0], env);
    if (v.isError()) {
        n.failed = true;
        n.failure = v;
        return;
    }
    // An empty field (a record without a value) is left out of every aggregate.
    if (v.kind == Kind::String && v.strResult.isEmpty() && n.aggregate != AggregateKind::Count)
        return;
    ++n.count;
    switch (n.aggregate) {
    case AggregateKind::Count:
        break;
    case AggregateKind::Sum:
    case AggregateKind::Average:
        if (!v.isNumber()) {
            n.failed = true;
            n.failure = TQREvResult::error(TypeMismatch);
            return;
        }
        n.sum += v.toDouble();
        if (v.kind == Kind::Integer)
            n.exactSum += qj::db::Currency::fromUnits(qint64(v.intResult) * qj::db::Currency::Scale);
        else if (v.exact) {
            n.exactSum += v.currency;
            n.allInteger = false;
        } else {
            n.allExact = false;
            n.allInteger = false;
        }
        break;
    case AggregateKind::Max:
    case AggregateKind::Min: {
        // The first value is taken as it is. After that, a value replaces the best one only when
        // it is strictly greater for MAX or strictly less for MIN.
        if (!n.hasBest) {
            n.best = v;
            n.hasBest = true;
            break;
        }
        const TQREvResult greater = compare(QStringLiteral(">"), v, n.best);
        if (greater.isError()) {
            n.failed = true;
            n.failure = greater;
        } else if (greater.booResult == (n.aggregate == AggregateKind::Max) &&
                   compare(QStringLiteral("="), v, n.best).booResult == false) {
            n.best = v;
        }
        break;
    }
    }
}

// Clears every node, nested ones included, so the next gather starts from zero.
void clear(ExprNode &n)
{
    for (auto &child : n.children)
        clear(*child);
    n.count = 0;
    n.exactSum = {};
    n.sum = 0;
    n.allExact = true;
    n.allInteger = true;
    n.hasBest = false;
    n.best = {};
    n.failed = false;
    n.failure = {};
}

// The first error met is returned as the value. Fields and system values come only from the
// environment; with none, they are errors. AND and OR skip their right side once the left decides,
// and both sides must be boolean. A Call evaluates every argument and hands errors to the function
// as values. Aggregate nodes here only read their totals and never gather.
TQREvResult evaluate(const ExprNode &n, const ExprEnvironment *env)
{
    switch (n.kind) {
    case NodeKind::Literal:
        return n.literal;
    case NodeKind::Field: {
        if (env)
            if (auto v = env->fieldValue(n.name))
                return *v;
        return TQREvResult::error(QStringLiteral("未知的字段 \"%1\"").arg(n.name));
    }
    case NodeKind::System: {
        if (env)
            if (auto v = env->systemValue(n.name, n.hasRaw ? n.raw : QString()))
                return *v;
        return TQREvResult::error(QStringLiteral("未知的报表值 \"#%1\"").arg(n.name));
    }
    case NodeKind::Negate: {
        const TQREvResult v = evaluate(*n.children[0], env);
        if (v.isError())
            return v;
        if (v.kind == Kind::Integer)
            return TQREvResult::integer(-qint64(v.intResult));
        if (v.kind == Kind::Float)
            return v.exact ? TQREvResult::money(qj::db::Currency() - v.currency)
                           : TQREvResult::number(-v.dblResult);
        return TQREvResult::error(TypeMismatch);
    }
    case NodeKind::Not: {
        const TQREvResult v = evaluate(*n.children[0], env);
        if (v.isError())
            return v;
        return v.kind == Kind::Boolean ? TQREvResult::boolean(!v.booResult)
                                       : TQREvResult::error(TypeMismatch);
    }
    case NodeKind::Binary: {
        const TQREvResult a = evaluate(*n.children[0], env);
        if (a.isError())
            return a;
        if (n.name == QLatin1String("AND") || n.name == QLatin1String("OR")) {
            if (a.kind != Kind::Boolean)
                return TQREvResult::error(TypeMismatch);
            const bool isAnd = n.name == QLatin1String("AND");
            if (a.booResult != isAnd)
                return TQREvResult::boolean(a.booResult);
            const TQREvResult b = evaluate(*n.children[1], env);
            if (b.isError())
                return b;
            return b.kind == Kind::Boolean ? TQREvResult::boolean(b.booResult)
                                           : TQREvResult::error(TypeMismatch);
        }
        const TQREvResult b = evaluate(*n.children[1], env);
        if (b.isError())
            return b;
        if (n.name.size() == 1 && QStringLiteral("+-*/").contains(n.name))
            return arithmetic(n.name, a, b);
        return compare(n.name, a, b);
    }
    case NodeKind::If: {
        const TQREvResult c = evaluate(*n.children[0], env);
        if (c.isError())
            return c;
        if (c.kind != Kind::Boolean)
            return TQREvResult::error(TypeMismatch);
        return evaluate(*n.children[c.booResult ? 1 : 2], env);
    }
    case NodeKind::Call: {
        std::vector<TQREvResult> values;
        values.reserve(n.children.size());
        for (const auto &child : n.children)
            values.push_back(evaluate(*child, env));
        const ReportCallArgs args{values, env};
        try {
            return n.function->Calculate(args);
        } catch (...) {
            // A function that fails while computing answers an error, as a bad argument does.
            return TQREvResult::error();
        }
    }
    case NodeKind::Aggregate:
        return aggregateValue(n);
    }
    return TQREvResult::error();
}

} // namespace

// ---------------------------------------------------------------------------------------------

TQREvaluator::TQREvaluator() = default;
TQREvaluator::~TQREvaluator() = default;
TQREvaluator::TQREvaluator(TQREvaluator &&) noexcept = default;
TQREvaluator &TQREvaluator::operator=(TQREvaluator &&) noexcept = default;

// Clears the last error and aggregate flag, then replaces the tree, so totals start afresh. On a
// parse error the root is null, and value returns the message.
bool TQREvaluator::prepare(const QString &expression)
{
    m_error.clear();
    m_aggregate = false;
    Parser parser(expression);
    m_root = parser.parse(&m_error, &m_aggregate);
    return m_root != nullptr;
}

// Gives a name only when the whole expression is a bare field: "Price" gives "Price", and
// "Price*2" gives an empty string.
QString TQREvaluator::soleFieldName() const
{
    return m_root && m_root->kind == NodeKind::Field ? m_root->name : QString();
}

TQREvResult TQREvaluator::value() const
{
    if (!m_root)
        return TQREvResult::error(m_error);
    return evaluate(*m_root, m_environment);
}

// Does nothing for an expression without aggregates; otherwise it adds the current record to every
// aggregate in the tree, so it is meant to be called once for each record.
void TQREvaluator::aggregate()
{
    if (m_root && m_aggregate)
        gather(*m_root, m_environment);
}

void TQREvaluator::reset()
{
    if (m_root)
        clear(*m_root);
}

// Parses and evaluates in one step with a fresh tree, so aggregates read empty totals: COUNT gives
// 0 and SUM gives Integer 0.
TQREvResult evaluateExpression(const QString &expression, const ExprEnvironment *environment)
{
    TQREvaluator e;
    e.prepare(expression);
    e.setEnvironment(environment);
    return e.value();
}

} // namespace qj::reports
