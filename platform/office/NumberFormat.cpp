/*
 * Decides from a cell's number format whether its number shows as a date, a date and time, a time
 * alone or a plain number, and turns the number into that text. builtinFormatStyle and
 * customFormatStyle each produce a NumberStyle; workbookValueText takes it, tries
 * workbookDateText, and falls back to workbookNumberText when the serial gives no date.
 */
#include "platform/office/NumberFormat.h"

#include <QDate>

#include <cmath>

namespace qj::office {

namespace {

bool isDateFormatId(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58);
}

bool isTimedFormatId(int id)
{
    return (id >= 18 && id <= 22) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47) || id == 55 || id == 56;
}

// Format 22 shows both date and time; every other timed built-in shows the time alone.
bool isDaylessFormatId(int id) { return isTimedFormatId(id) && id != 22; }

} // namespace

NumberStyle builtinFormatStyle(int id)
{
    return NumberStyle{isDateFormatId(id), isTimedFormatId(id), isDaylessFormatId(id)};
}

/// A custom number format shows a date or time when, outside quoted text, escapes and
/// [colour]/[locale] brackets, it uses a date or time letter.
NumberStyle customFormatStyle(const QString &code)
{
    NumberStyle style;
    QString plain;
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            // Inside quotes every character up to the closing quote is skipped.
            quoted = c != QLatin1Char('"');
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            // Skips the next character: the escaped literal, or the character whose width _ leaves
            // blank or that * repeats.
            ++i;
        } else if (c == QLatin1Char('[')) {
            const qsizetype close = code.indexOf(QLatin1Char(']'), i);
            const QString inside = code.mid(i + 1, close < 0 ? -1 : close - i - 1).toLower();
            // Only brackets starting with h, m or s count, so "[h]:mm" adds "h" while "[Red]" or
            // "[$-804]" adds nothing.
            if (!inside.isEmpty() && (inside[0] == u'h' || inside[0] == u'm' || inside[0] == u's'))
                plain += inside; // elapsed time: [h]:mm
            i = close < 0 ? code.size() : close;
        } else {
            plain += c.toLower();
        }
    }
    if (plain.contains(QLatin1String("general")))
        return style;
    bool day = false;
    for (const QChar c : plain) {
        // m counts as a date letter whether it means month or minute.
        if (c == u'y' || c == u'd' || c == u'm' || c == u'h' || c == u's')
            style.date = true;
        if (c == u'h' || c == u's')
            style.timed = true;
        if (c == u'y' || c == u'd')
            day = true;
    }
    // "h:mm:ss" and "mm:ss" are dayless, "yyyy-mm-dd hh:mm" is not, and "mm" alone is a date that
    // is not timed.
    style.dayless = style.timed && !day;
    return style;
}

QString workbookNumberText(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("#NUM!");
    QString text = QString::number(value, 'g', 15);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        // Qt writes "1.5e+20" and "1e-05"; spreadsheets "1.5E+20" and "1E-05".
        text[e] = QLatin1Char('E');
    }
    return text;
}

QString workbookDateText(double serial, bool system1904, bool timed)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466)
        return {};
    // Rounds to the whole second before splitting: serial 1.5 gives 129600 seconds, so day 1 at
    // 43200 seconds, shown as 12:00:00.
    qint64 seconds = qint64(std::llround(serial * 86400.0));
    qint64 days = seconds / 86400;
    seconds %= 86400;
    QDate date;
    if (system1904) {
        date = QDate(1904, 1, 1).addDays(days);
    } else {
        // The 1900 system counts a 29 February 1900 that never was: serial 60. Days before it
        // are one off from the plain count.
        date = days < 60 ? QDate(1899, 12, 31).addDays(days) : QDate(1899, 12, 30).addDays(days);
    }
    if (!date.isValid() || date.year() > 9999)
        return {};
    QString text = date.toString(QStringLiteral("yyyy-MM-dd"));
    if (timed)
        text += QStringLiteral(" %1:%2:%3")
                    .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                    .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                    .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return text;
}

QString workbookValueText(double value, const NumberStyle &style, bool system1904)
{
    // An empty date text, from a serial out of range, falls back to the plain number.
    QString text = style.date ? workbookDateText(value, system1904, style.timed) : QString();
    if (text.isEmpty())
        return workbookNumberText(value);
    // mid(11) drops the "yyyy-MM-dd " prefix, which is eleven characters.
    return style.dayless ? text.mid(11) : text; // a time of day alone: "HH:mm:ss"
}

} // namespace qj::office
