/*
 * Implements the grid printer's report functions. Each Calculate checks its argument count and
 * kinds first and returns TQREvResult::error when they do not match. Dates come in as text and are
 * parsed by readDateTime or readTime, changed as whole dates or times, and written back through
 * formatDateTime or a fixed Qt format. Money is turned into a whole count of fen by fenOf before
 * any digit is placed. Padding widths are counted with gbkLength and capped at 255. The name
 * tables are function-local statics, built on first use and shared by every call.
 */
#include "lib/gridprint/uXJQryexpr.h"

#include "platform/db/Currency.h"
#include "platform/db/Money.h"

#include <QRegularExpression>
#include <QTextCodec>

#include <cmath>

namespace qj::gridprint {

using Kind = TQREvResult::Kind;
using qj::reports::gbkLeft;
using qj::reports::gbkLength;

namespace {

// The first ten characters are the column units, from the thousands of ten-thousands down to fen
// (indices 0–9). The last ten are the capital digits zero to nine, so digit d is at index 10 + d,
// which is how TQREvRmbDxFunction reads it.
const QString &table()
{
    static const QString t = QStringLiteral("仟佰拾万仟佰拾元角分零壹贰叁肆伍陆柒捌玖");
    return t;
}

const QStringList &dayNames()
{
    // Index 0 is Sunday. Qt's dayOfWeek gives 1 for Monday through 7 for Sunday, so callers take
    // it modulo 7, and DayOfWeek adds 1 to it.
    static const QStringList names = {QStringLiteral("星期日"), QStringLiteral("星期一"),
                                      QStringLiteral("星期二"), QStringLiteral("星期三"),
                                      QStringLiteral("星期四"), QStringLiteral("星期五"),
                                      QStringLiteral("星期六")};
    return names;
}

const QStringList &monthNames()
{
    static const QStringList names = {
        QStringLiteral("一月"), QStringLiteral("二月"), QStringLiteral("三月"),   QStringLiteral("四月"),
        QStringLiteral("五月"), QStringLiteral("六月"), QStringLiteral("七月"),   QStringLiteral("八月"),
        QStringLiteral("九月"), QStringLiteral("十月"), QStringLiteral("十一月"), QStringLiteral("十二月")};
    return names;
}

bool isString(const TQREvResult &v) { return v.kind == Kind::String; }
bool isInteger(const TQREvResult &v) { return v.kind == Kind::Integer; }

/// An amount in fen, rounded once from the value (halves away from zero) as the grids show it:
/// money from its ten-thousandths, a floating-point value from the digits it is written with
/// (0.01495 is 1.495 fen: 1). nullopt when the amount is too large to be money.
std::optional<qint64> fenOf(const TQREvResult &v)
{
    // The product is taken in qint64, so multiplying by 100 cannot overflow a 32-bit integer
    // result.
    if (v.kind == Kind::Integer)
        return qint64(v.intResult) * 100;
    // Rounding to cents first leaves the units a multiple of 100, so the division is exact. For
    // example, 12.3456 rounds to 12.35, which is 1235 fen.
    if (v.exact)
        return v.currency.roundedToCents().units() / 100;
    return qj::db::shownCents(v.dblResult);
}

QString groupThousands(QString digits)
{
    // Commas go in every three digits counted from the right, and the loop stops before position
    // 0, so no comma leads. For "1234567", i = 4 gives "1234,567", then i = 1 gives "1,234,567". A
    // text of three digits or fewer is returned unchanged. Callers pass digits without a sign.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return digits;
}

// A zero or negative count gives an empty string, so a text already as wide as the requested width
// gets no padding and is never cut.
QString blanks(int n) { return n > 0 ? QString(n, QLatin1Char(' ')) : QString(); }

/// The text of a number as the padding functions take it.
QString numberText(const TQREvResult &v)
{
    if (v.kind == Kind::Integer)
        return QString::number(v.intResult);
    // Money keeps its own text. A float is written with 15 significant digits, so 0.1 prints as
    // "0.1" and not as its binary expansion.
    return v.exact ? v.currency.toString() : QString::number(v.dblResult, 'g', 15);
}

} // namespace

const QString &capitalMoneyTable() { return table(); }

std::optional<QDateTime> readDateTime(const QString &text)
{
    // The year may have one to four digits and is taken as written, so "23-1-5" is the year 23.
    // The three separators may be mixed.
    static const QRegularExpression full(QStringLiteral(
        "^\\s*(\\d{1,4})[-/.](\\d{1,2})[-/.](\\d{1,2})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?\\s*$"));
    const auto m = full.match(text);
    if (m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // When there is no time part, the empty captures read as 0 (toInt of an empty string is
        // 0), so a plain date gets midnight.
        const QTime t(m.captured(4).isEmpty() ? 0 : m.captured(4).toInt(), m.captured(5).toInt(),
                      m.captured(6).toInt());
        // An impossible date such as 2023-02-30 returns nullopt here and is not retried as a time.
        if (!d.isValid() || !t.isValid())
            return std::nullopt;
        return QDateTime(d, t);
    }
    // Only text that the full pattern rejects reaches this point, so a time with nothing before it
    // becomes a time on 1899-12-30.
    if (const auto t = readTime(text))
        return QDateTime(QDate(1899, 12, 30), *t);
    return std::nullopt;
}

std::optional<QTime> readTime(const QString &text)
{
    // A leading date part is allowed but not checked; only the time after it is read.
    static const QRegularExpression time(
        QStringLiteral("^\\s*(?:\\d{1,4}[-/.]\\d{1,2}[-/"
                       ".]\\d{1,2}\\s+)?(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:\\.(\\d{1,3}))?)?\\s*$"));
    const auto m = time.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // The fraction is padded on the right, so ".5" becomes "500" (500 ms) and ".05" becomes "050"
    // (50 ms). An hour of 24 or more, or 60 minutes or more, makes the QTime invalid and gives
    // nullopt.
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                  m.captured(4).isEmpty() ? 0 : m.captured(4).leftJustified(3, QLatin1Char('0')).toInt());
    return t.isValid() ? std::optional<QTime>(t) : std::nullopt;
}

// The format is scanned left to right. Each letter is taken together with the run of the same
// letter that follows it, in either case, and the run's length chooses the form. Characters that
// are not format letters are copied one at a time.
QString formatDateTime(const QDateTime &value, const QString &format)
{
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    // The flag is set by an h run and stays set until an m run of one or two letters consumes it,
    // even if other parts come between them.
    bool afterHour = false;
    qsizetype i = 0;
    auto run = [&](QChar c) {
        qsizetype n = 0;
        while (i + n < format.size() && format[i + n].toLower() == c)
            ++n;
        return n;
    };
    while (i < format.size()) {
        const QChar c = format[i];
        const QChar lower = c.toLower();
        // Quoted text is copied without its quotes. A quote that is never closed takes the rest of
        // the format.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = format.indexOf(c, i + 1);
            out += format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1);
            i = end < 0 ? format.size() : end + 1;
            continue;
        }
        const qsizetype n = run(lower);
        switch (lower.unicode()) {
        // A run of one or two y letters gives a two-digit year. Three or more give four digits, so
        // "yyy" also prints as 2024.
        case 'y':
            out += n <= 2 ? QString::number(d.year() % 100).rightJustified(2, QLatin1Char('0'))
                          : QString::number(d.year()).rightJustified(4, QLatin1Char('0'));
            break;
        case 'm':
            if (afterHour && n <= 2) {
                out += n == 2 ? QString::number(t.minute()).rightJustified(2, QLatin1Char('0'))
                              : QString::number(t.minute());
                afterHour = false;
            } else if (n >= 3) {
                out += monthNames()[d.month() - 1];
            } else {
                out += n == 2 ? QString::number(d.month()).rightJustified(2, QLatin1Char('0'))
                              : QString::number(d.month());
            }
            break;
        case 'd':
            // Three or more d letters give the weekday name. For example, 2024-01-07 is a Sunday:
            // dayOfWeek 7 % 7 is 0, which gives "星期日".
            if (n >= 3)
                out += dayNames()[d.dayOfWeek() % 7];
            else
                out += n == 2 ? QString::number(d.day()).rightJustified(2, QLatin1Char('0'))
                              : QString::number(d.day());
            break;
        case 'h':
            out += n >= 2 ? QString::number(t.hour()).rightJustified(2, QLatin1Char('0'))
                          : QString::number(t.hour());
            afterHour = true;
            i += n;
            continue;
        case 'n':
            out += n >= 2 ? QString::number(t.minute()).rightJustified(2, QLatin1Char('0'))
                          : QString::number(t.minute());
            break;
        case 's':
            out += n >= 2 ? QString::number(t.second()).rightJustified(2, QLatin1Char('0'))
                          : QString::number(t.second());
            break;
        case 'z':
            out += n >= 3 ? QString::number(t.msec()).rightJustified(3, QLatin1Char('0'))
                          : QString::number(t.msec());
            break;
        // Letters with no meaning here, digits and separators pass through unchanged.
        default:
            out += c;
            i += 1;
            continue;
        }
        i += n;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------

TQREvResult TQREvYuanFunction::Calculate(const ReportCallArgs &args) const
{
    // An empty value (a record without a price) prints nothing, as its field would.
    if (args.count() == 1 && args[0].kind == TQREvResult::Kind::String && args[0].strResult.isEmpty())
        return TQREvResult::string(QString());
    // A string that is not empty, or a boolean, is rejected with the same message as a value that
    // is not a number.
    if (args.count() != 1 || !args[0].isNumber())
        return TQREvResult::error(QStringLiteral("数据类型必须为整数或浮点数"));
    const auto fen = fenOf(args[0]);
    if (!fen)
        return TQREvResult::error(QStringLiteral("数据类型必须为整数或浮点数"));
    // The sign is kept apart and placed after the ￥. For example, -12.5 gives "￥-12.50", and the
    // integer 1234567 gives "￥1,234,567.00".
    const qint64 a = *fen < 0 ? -*fen : *fen;
    const QString text = groupThousands(QString::number(a / 100)) + QLatin1Char('.') +
                         QString::number(a % 100).rightJustified(2, QLatin1Char('0'));
    return TQREvResult::string(QStringLiteral("￥") + (*fen < 0 ? QStringLiteral("-") : QString()) + text);
}

TQREvResult TQREvRmbDxFunction::Calculate(const ReportCallArgs &args) const
{
    // Anything but a single number is an error. A zero value gives an empty string before any
    // rounding takes place.
    if (args.count() != 1 || !args[0].isNumber())
        return TQREvResult::error();
    if (args[0].toDouble() == 0)
        return TQREvResult::string(QString());
    const auto fen = fenOf(args[0]);
    if (!fen)
        return TQREvResult::string(QString());
    // s holds the fen digits. An amount of 100,000,000 yuan or more has 11 or more digits and
    // gives an empty string.
    const QString s = QString::number(*fen < 0 ? -*fen : *fen);
    const int n = int(s.size());
    if (n > 10)
        return TQREvResult::string(QString());
    const QString &t = capitalMoneyTable();
    // Ten columns, each an upper character over its unit: blanks, the yuan mark, the digits.
    // Ten digits leave no column for the mark: it is left out.
    QString out = *fen < 0 ? QStringLiteral("负") : QString();
    // Worked example for 123.45 yuan: s = "12345" and n = 5. Columns 1–4 are blanks, column 5 is
    // ￥, and columns 6–10 take s[column − 6]. Each digit is followed by its unit, which gives " 仟
    // 佰 拾 万￥仟壹佰贰拾叁元肆角伍分".
    for (int column = 1; column <= 10; ++column) {
        QChar upper;
        if (column < 10 - n)
            upper = QLatin1Char(' ');
        else if (column == 10 - n)
            upper = QChar(0xFFE5);
        else
            upper = t[10 + s[column - (11 - n)].digitValue()];
        out += upper;
        out += t[column - 1];
    }
    return TQREvResult::string(out);
}

TQREvResult TQREvLongDateFunction::Calculate(const ReportCallArgs &args) const
{
    if (args.count() != 1 || !isString(args[0]))
        return TQREvResult::error();
    const auto d = readDateTime(args[0].strResult);
    // For example, "2024-03-05" gives "2024年03月05日". Text that cannot be parsed gives the empty
    // form, with blanks where the figures would be.
    return TQREvResult::string(d ? formatDateTime(*d, QStringLiteral("yyyy\"年\"mm\"月\"dd\"日\""))
                                 : QStringLiteral("    年  月  日"));
}

TQREvResult TQREvLongDate1Function::Calculate(const ReportCallArgs &args) const
{
    if (args.count() != 1 || !isString(args[0]))
        return TQREvResult::error();
    const auto d = readDateTime(args[0].strResult);
    // The ten blanks match the width of "yyyy-mm-dd".
    return TQREvResult::string(d ? formatDateTime(*d, QStringLiteral("yyyy\"-\"mm\"-\"dd")) : blanks(10));
}

TQREvResult TQREvCurrencyFunction::Calculate(const ReportCallArgs &) const
{
    return TQREvResult::string(QStringLiteral("￥"));
}

TQREvResult TQREvStrToIntFunction::Calculate(const ReportCallArgs &args) const
{
    if (args.count() != 1 || !isString(args[0]))
        return TQREvResult::error();
    bool ok = false;
    // Surrounding whitespace is ignored. "1.5", or a value outside the 32-bit range, fails and
    // gives an error.
    const qint32 v = args[0].strResult.trimmed().toInt(&ok);
    return ok ? TQREvResult::integer(v) : TQREvResult::error();
}

TQREvResult TQREvStrToNumFunction::Calculate(const ReportCallArgs &args) const
{
    if (args.count() != 1 || !isString(args[0]))
        return TQREvResult::error();
    if (args[0].strResult.isEmpty())
        return TQREvResult::number(0);
    bool ok = false;
    const double v = args[0].strResult.trimmed().toDouble(&ok);
    return ok ? TQREvResult::number(v) : TQREvResult::error();
}

TQREvResult TQREvDateDiffFunction::Calculate(const ReportCallArgs &args) const
{
    if (args.count() != 2 || !isString(args[0]) || !isString(args[1]))
        return TQREvResult::error();
    const auto d1 = readDateTime(args[0].strResult), d2 = readDateTime(args[1].strResult);
    if (!d1 || !d2)
        return TQREvResult::error();
    // The times are ignored. The result is positive when the second date is later, so 2024-01-01
    // to 2024-03-01 gives 60.
    return TQREvResult::number(double(d1->date().daysTo(d2->date())));
}

TQREvResult TQREvFormatDateTimeFunction::Calculate(const ReportCallArgs &args) const
{
    if (args.count() != 2 || !isString(args[0]) || !isString(args[1]))
        return TQREvResult::error();
    const auto d = readDateTime(args[0].strResult);
    return d ? TQREvResult::string(formatDateTime(*d, args[1].strResult)) : TQREvResult::error();
}

TQREvResult TQREvCalcDateFunction::Calculate(const ReportCallArgs &args) const
{
    if (args.count() != 4 || !isString(args[0]) || !isInteger(args[1]) || !isInteger(args[2]) ||
        !isInteger(args[3]))
        return TQREvResult::error();
    const auto dt = readDateTime(args[0].strResult);
    if (!dt)
        return TQREvResult::error();
    // Whole dates throughout: the months are added, a day past the month's end runs into the
    // next month, then the days are added.
    const QDate d = dt->date();
    // The arguments are days, months and years. k is the zero-based month plus the added months,
    // and carry is floor(k / 12).
    const qint64 k = qint64(d.month()) + args[2].intResult - 1;
    // Worked example: January with −1 month gives k = −1, carry = −1 and month = 12 of the year
    // before. For 2024-01-31 + 1 month, k = 1, so the date is built as 2024-02-01 + 30 days =
    // 2024-03-02.
    const qint64 carry = k >= 0 ? k / 12 : -((-k + 11) / 12);
    const int year = int(d.year() + args[3].intResult + carry);
    const int month = int(k - carry * 12) + 1;
    const QDate first(year, month, 1);
    if (!first.isValid())
        return TQREvResult::error();
    const QDate result = first.addDays(qint64(d.day()) - 1 + args[1].intResult);
    if (!result.isValid())
        return TQREvResult::error();
    // Only the date is written; any time of day in the input is dropped.
    return TQREvResult::string(result.toString(QStringLiteral("yyyy-MM-dd")));
}

TQREvResult TQREvExtractDayFunction::Calculate(const ReportCallArgs &args) const
{
    if (args.count() != 1 || !isString(args[0]))
        return TQREvResult::error();
    const auto d = readDateTime(args[0].strResult);
    return d ? TQREvResult::integer(d->date().day()) : TQREvResult::error();
}

TQREvResult TQREvExtractMonthFunction::Calculate(const ReportCallArgs &args) const
{
    if (args.count() != 1 || !isString(args[0]))
        return TQREvResult::error();
    const auto d = readDateTime(args[0].strResult);
    return d ? TQREvResult::integer(d->date().month()) : TQREvResult::error();
}

TQREvResult TQREvExtractYearFunction::Calculate(const ReportCallArgs &args) const
{
    if (args.count() != 1 || !isString(args[0]))
        return TQREvResult::error();
    const auto d = readDateTime(args[0].strResult);
    return d ? TQREvResult::integer(d->date().year()) : TQREvResult::error();
}

TQREvResult TQREvDayOfWeekFunction::Calculate(const ReportCallArgs &args) const
{
    if (args.count() != 1 || !isString(args[0]))
        return TQREvResult::error();
    const auto d = readDateTime(args[0].strResult);
    // This gives 1 for Sunday through 7 for Saturday, the same numbering that DayString takes.
    return d ? TQREvResult::integer(d->date().dayOfWeek() % 7 + 1) : TQREvResult::error();
}

TQREvResult TQREvDayStringFunction::Calculate(const ReportCallArgs &args) const
{
    if (args.count() != 1 || !isInteger(args[0]) || args[0].intResult < 1 || args[0].intResult > 7)
        return TQREvResult::error();
    return TQREvResult::string(dayNames()[args[0].intResult - 1]);
}

TQREvResult TQREvMonthStringFunction::Calculate(const ReportCallArgs &args) const
{
    if (args.count() != 1 || !isInteger(args[0]) || args[0].intResult < 1 || args[0].intResult > 12)
        return TQREvResult::error();
    return TQREvResult::string(monthNames()[args[0].intResult - 1]);
}

TQREvResult TQREvCalcTimeFunction::Calculate(const ReportCallArgs &args) const
{
    if (args.count() != 4 || !isString(args[0]) || !isInteger(args[1]) || !isInteger(args[2]) ||
        !isInteger(args[3]))
        return TQREvResult::error();
    const auto t = readTime(args[0].strResult);
    if (!t)
        return TQREvResult::error();
    // The arguments are hours, minutes and seconds, and they may be negative. The milliseconds are
    // carried into the QTime but are not written by the HH:mm:ss format.
    qint64 s = qint64(t->second()) + args[3].intResult;
    qint64 m = qint64(t->minute()) + args[2].intResult;
    qint64 h = qint64(t->hour()) + args[1].intResult;
    // Carried one unit at a time over the whole excess, so any count of seconds or minutes fits.
    m += s >= 0 ? s / 60 : -((-s + 59) / 60);
    s = ((s % 60) + 60) % 60;
    h += m >= 0 ? m / 60 : -((-m + 59) / 60);
    m = ((m % 60) + 60) % 60;
    // The hour wraps by one day only. For example, 23:00 + 2 h gives 1:00, while 23:00 + 26 h
    // leaves h = 25 and is rejected below.
    if (h < 0)
        h += 24;
    else if (h >= 24)
        h -= 24;
    const QTime result(int(h), int(m), int(s), t->msec());
    if (h < 0 || h > 23 || !result.isValid())
        return TQREvResult::error();
    return TQREvResult::string(result.toString(QStringLiteral("HH:mm:ss")));
}

TQREvResult TQREvTrimFunction::Calculate(const ReportCallArgs &args) const
{
    if (args.count() != 1 || !isString(args[0]))
        return TQREvResult::error();
    // Only U+0020 blanks are removed; tabs and full-width spaces stay.
    QString s = args[0].strResult;
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    qsizetype lead = 0;
    while (lead < s.size() && s[lead] == QLatin1Char(' '))
        ++lead;
    return TQREvResult::string(s.mid(lead));
}

TQREvResult TQREvStrLenFunction::Calculate(const ReportCallArgs &args) const
{
    if (args.count() != 1 || !isString(args[0]))
        return TQREvResult::error();
    return TQREvResult::integer(gbkLength(args[0].strResult));
}

TQREvResult TQREvStretchStrFunction::Calculate(const ReportCallArgs &args) const
{
    if (args.count() != 2 || !isString(args[0]) || !isInteger(args[1]))
        return TQREvResult::error();
    // Blanks go between characters: a Chinese character keeps its two bytes together.
    const QString gap = blanks(std::min(args[1].intResult, 255));
    const QString &s = args[0].strResult;
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        out += s[i];
        // A surrogate pair is copied as one character, so the gap never splits it.
        if (s[i].isHighSurrogate() && i + 1 < s.size())
            out += s[++i];
        out += gap;
        if (out.size() > 300)
            break; // the result is cut to 255 bytes anyway
    }
    while (out.endsWith(QLatin1Char(' ')))
        out.chop(1);
    return TQREvResult::string(out);
}

TQREvResult TQREvChrFunction::Calculate(const ReportCallArgs &args) const
{
    if (args.count() != 1 || !isInteger(args[0]))
        return TQREvResult::error();
    // Only the low byte counts, so 256 gives byte 0. If GBK is not available, the byte is read as
    // Latin-1.
    const char byte = char(args[0].intResult & 0xFF);
    static QTextCodec *gbk = QTextCodec::codecForName("GBK");
    return TQREvResult::string(gbk ? gbk->toUnicode(QByteArray(1, byte)) : QString(QLatin1Char(byte)));
}

TQREvResult TQREvAbsFunction::Calculate(const ReportCallArgs &args) const
{
    if (args.count() != 1 || !args[0].isNumber())
        return TQREvResult::error();
    const TQREvResult &v = args[0];
    // The kind is kept: an integer stays an integer, money stays money (negated by subtracting it
    // from zero), and a float stays a float.
    if (v.kind == Kind::Integer)
        return TQREvResult::integer(v.intResult < 0 ? -qint64(v.intResult) : v.intResult);
    if (v.exact)
        return TQREvResult::money(v.currency < qj::db::Currency() ? qj::db::Currency() - v.currency
                                                                  : v.currency);
    return TQREvResult::number(std::fabs(v.dblResult));
}

namespace {

// Strings are used as they are and numbers as numberText writes them. A boolean pads an empty
// text; any other kind makes the calling function fail.
std::optional<QString> padSource(const TQREvResult &v)
{
    if (v.kind == Kind::String)
        return v.strResult;
    if (v.isNumber())
        return numberText(v);
    if (v.kind == Kind::Boolean)
        return QString();
    return std::nullopt;
}

} // namespace

TQREvResult TQREvPadLeftFunction::Calculate(const ReportCallArgs &args) const
{
    if (args.count() != 2 || !isInteger(args[1]))
        return TQREvResult::error();
    const auto s = padSource(args[0]);
    if (!s)
        return TQREvResult::error();
    // For example, "12" with 5 gives "   12", and the number 3.5 with 5 gives "  3.5". A text
    // longer than the width is returned whole.
    return TQREvResult::string(blanks(std::min(args[1].intResult, 255) - gbkLength(*s)) + *s);
}

TQREvResult TQREvPadRightFunction::Calculate(const ReportCallArgs &args) const
{
    if (args.count() != 2 || !isInteger(args[1]))
        return TQREvResult::error();
    const auto s = padSource(args[0]);
    if (!s)
        return TQREvResult::error();
    return TQREvResult::string(*s + blanks(std::min(args[1].intResult, 255) - gbkLength(*s)));
}

TQREvResult TQREvPadLeftZeroFunction::Calculate(const ReportCallArgs &args) const
{
    if (args.count() != 2 || !isInteger(args[1]) || (!isString(args[0]) && !isInteger(args[0])))
        return TQREvResult::error();
    // Only a string or an integer is accepted here; money and floats give an error. For example,
    // "42" with 5 gives "00042".
    const QString s = isString(args[0]) ? args[0].strResult : QString::number(args[0].intResult);
    const int missing = std::min(args[1].intResult, 255) - gbkLength(s);
    return TQREvResult::string((missing > 0 ? QString(missing, QLatin1Char('0')) : QString()) + s);
}

TQREvResult TQREvInsertStrFunction::Calculate(const ReportCallArgs &args) const
{
    if (args.count() != 2 || !isString(args[0]) || !isString(args[1]))
        return TQREvResult::error();
    // The format is read here, directive by directive: only "%%" and string directives of the
    // one argument ("%s", "%0:s", "%-10s", "%.3s") can be filled; any other needs arguments
    // that are not there.
    const QString &f = args[0].strResult;
    const QString &insert = args[1].strResult;
    QString out;
    int next = 0;
    for (qsizetype i = 0; i < f.size(); ++i) {
        if (f[i] != QLatin1Char('%')) {
            out += f[i];
            continue;
        }
        // A lone '%' at the end leaves j past the end of the format, which fails the directive
        // check below.
        qsizetype j = i + 1;
        if (j < f.size() && f[j] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            i = j;
            continue;
        }
        // Reads a run of digits and advances k past it. Only the first four digits are used, so a
        // value never exceeds 9999.
        auto number = [&](qsizetype &k) -> std::optional<int> {
            const qsizetype start = k;
            while (k < f.size() && f[k].isDigit())
                ++k;
            if (k == start)
                return std::nullopt;
            return f.mid(start, k - start).left(4).toInt();
        };
        int index = next;
        {
            qsizetype k = j;
            // The digits count as an index only when a ':' follows them. Otherwise j is left where
            // it was, and the same digits are read again as the width.
            if (const auto n = number(k); n && k < f.size() && f[k] == QLatin1Char(':')) {
                index = *n;
                j = k + 1;
            }
        }
        bool left = false;
        if (j < f.size() && f[j] == QLatin1Char('-')) {
            left = true;
            ++j;
        }
        // A width is optional, but a '.' must be followed by digits.
        const auto width = number(j);
        std::optional<int> precision;
        if (j < f.size() && f[j] == QLatin1Char('.')) {
            ++j;
            precision = number(j);
            if (!precision)
                return TQREvResult::error();
        }
        // The letter may be 's' or 'S'. The index must be 0, so "%0:s" can repeat, but a second
        // unindexed "%s" asks for index 1 and fails.
        if (j >= f.size() || f[j].toLower() != QLatin1Char('s') || index != 0)
            return TQREvResult::error();
        // For example, "[%-5s]" with "ab" gives "[ab   ]".
        next = index + 1;
        QString value = precision ? gbkLeft(insert, *precision) : insert;
        const int pad = width ? *width - gbkLength(value) : 0;
        value = left ? value + blanks(pad) : blanks(pad) + value;
        out += value;
        i = j;
    }
    return TQREvResult::string(out);
}

TQREvResult TQREvRoundFunction::Calculate(const ReportCallArgs &args) const
{
    // Only floats are rounded; integers and money give an error. A positive n keeps n decimals,
    // and a negative n rounds to tens, hundreds and so on.
    if (args.count() != 2 || args[0].kind != Kind::Float || !isInteger(args[1]))
        return TQREvResult::error();
    const int n = args[1].intResult;
    // For negative n, p can reach 1e18 and still fit in a qint64, so the product below stays
    // exact. Examples: Round(2.5, 0) is 2, Round(3.5, 0) is 4, and Round(1250.0, −2) is 1200,
    // because 12.5 rounds to 12.
    if (n > 15 || n < -18)
        return TQREvResult::error();
    const double x = args[0].dblResult;
    double p = 1;
    for (int i = 0; i < std::abs(n); ++i)
        p *= 10;
    // Halves go to the even neighbour (the default rounding mode of nearbyint).
    if (n >= 0)
        return TQREvResult::number(std::nearbyint(x * p) / p);
    const double q = std::nearbyint(x / p);
    // The result is rejected before qint64(q) * qint64(p) could go past the qint64 range.
    if (std::fabs(q * p) > 9.2e18)
        return TQREvResult::error();
    return TQREvResult::number(double(qint64(q) * qint64(p)));
}

} // namespace qj::gridprint
