/*
 * Keeps a date as year, month and day parts, 0/0/0 meaning none, and moves it by days, months and
 * years, clamping or running over month ends. Every change ends in assign, which TXJCalendarDate
 * overrides to decide whether to rebuild its 42-cell month page, then locate the date's and
 * today's cells and fire OnChange. locate must follow build, since its cells are offsets from the
 * page's first cell.
 */
#include "uXjDate.h"

#include "platform/ui/Clock.h"

#include <cmath>

namespace qj::controls {

QString XJShortDateFormat() { return QStringLiteral("yyyy-MM-dd"); }

TDateOrder DateOrderOf(const QString &format)
{
    // The first D, M or Y, in either case, decides; "yyyy-MM-dd" gives year-month-day.
    for (const QChar ch : format) {
        switch (ch.toUpper().unicode()) {
        case u'D':
            return TDateOrder::doDMY;
        case u'M':
            return TDateOrder::doMDY;
        case u'Y':
            return TDateOrder::doYMD;
        default:
            break;
        }
    }
    return TDateOrder::doDMY;
}

// ---------------------------------------------------------------- TxjDate

TxjDate::TxjDate()
    : m_order(DateOrderOf(XJShortDateFormat()))
{
    const QDate today = qj::clockToday();
    m_year = today.year();
    m_month = today.month();
    m_day = today.day();
}

int TxjDate::DaysIn(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

QDate TxjDate::AsDateTime() const
{
    // Years below 1 are refused, so 0/0/0 and any partial date are invalid.
    if (m_year <= 0 || m_month < 1 || m_month > 12 || m_day < 1 || m_day > DaysIn(m_year, m_month))
        return {};
    return QDate(m_year, m_month, m_day);
}

void TxjDate::SetAsDateTime(const QDate &date)
{
    if (date.isValid() && date.year() > 0)
        assign(date.year(), date.month(), date.day(), false);
    else
        assign(0, 0, 0, false);
}

void TxjDate::SetDate(int year, int month, int day)
{
    // Only one month of overflow is folded; month 14 or −1 fails the range check below and clears
    // the date.
    if (month == 0) {
        month = 12;
        --year;
    } else if (month == 13) {
        month = 1;
        ++year;
    }
    const int last = DaysIn(year, month);
    // Example: SetDate(2023, 2, 30) gives 2023-02-28, as does SetYear(2023) on 2024-02-29.
    if (last > 0 && day > last)
        day = last;
    const bool valid = year > 0 && month >= 1 && month <= 12 && day >= 1;
    if (valid)
        assign(year, month, day, false);
    else
        assign(0, 0, 0, false);
}

void TxjDate::SetYear(int year)
{
    if (year != m_year)
        SetDate(year, m_month, m_day);
}

void TxjDate::SetMonth(int month)
{
    if (month != m_month)
        SetDate(m_year, month, m_day);
}

void TxjDate::SetDay(int day)
{
    if (day != m_day)
        SetDate(m_year, m_month, day);
}

void TxjDate::IncDays(int n)
{
    const QDate d = AsDateTime();
    if (d.isValid())
        SetAsDateTime(d.addDays(n));
}

void TxjDate::shift(int months, int years, int days, bool runOver)
{
    if (!AsDateTime().isValid())
        return;
    int m = m_month + months;
    int y = m_year + years;
    // Carry whole years.
    y += (m - 1 >= 0) ? (m - 1) / 12 : -((12 - m) / 12);
    // Example: January with months = −1 gives m = 0, so y drops by (12 − 0) / 12 = 1 and m wraps
    // to 12.
    m = ((m - 1) % 12 + 12) % 12 + 1;
    int d = m_day + days;
    // PrevDay on 1 March reaches day 0, steps back to February and adds its 28 or 29 days.
    while (d <= 0) {
        if (--m == 0) {
            m = 12;
            --y;
        }
        d += DaysIn(y, m);
    }
    // NextDay on 31 January runs over to 1 February; NextMonth from 31 January, without runOver,
    // stops at the end of February.
    if (runOver) {
        while (d > DaysIn(y, m)) {
            d -= DaysIn(y, m);
            if (++m == 13) {
                m = 1;
                ++y;
            }
        }
    } else if (d > DaysIn(y, m)) {
        d = DaysIn(y, m);
    }
    if (y <= 0)
        return; // no date before year 1
    // A month or year step passes monthForced, which makes the calendar rebuild its page.
    assign(y, m, d, months != 0 || years != 0);
}

void TxjDate::assign(int year, int month, int day, bool monthForced)
{
    (void)monthForced;
    if (year == m_year && month == m_month && day == m_day)
        return;
    m_year = year;
    m_month = month;
    m_day = day;
    changed();
}

void TxjDate::changed()
{
    if (OnChange)
        OnChange(this);
}

QString TxjDate::AsText() const
{
    if (!AsDateTime().isValid())
        return {};
    // No leading zeros: 5 March 2024 in year-month-day order reads "2024-3-5".
    const QString y = QString::number(m_year), m = QString::number(m_month), d = QString::number(m_day);
    const QString sep = QStringLiteral("-");
    switch (m_order) {
    case TDateOrder::doMDY:
        return m + sep + d + sep + y;
    case TDateOrder::doYMD:
        return y + sep + m + sep + d;
    default:
        return d + sep + m + sep + y;
    }
}

// ---------------------------------------------------------------- TXJCalendarDate

TXJCalendarDate::TXJCalendarDate()
{
    // m_force is left set, so the first assign rebuilds the page as well.
    m_force = true;
    build();
    locate();
}

TWeekDay TXJCalendarDate::CellWeekDay(int cell) const
{
    return TWeekDay((int(m_beginOfWeek) + (cell - 1) % 7) % 7);
}

void TXJCalendarDate::SetBeginingOfWeek(TWeekDay day)
{
    if (day == m_beginOfWeek)
        return;
    m_beginOfWeek = day;
    m_force = true;
    build();
    locate();
    changed();
}

void TXJCalendarDate::SelectCell(int n)
{
    // With no current cell there is no offset to count from; from cell 10, SelectCell(3) moves a
    // week back.
    if (n > 42 || m_currentCell == 0)
        return;
    IncDays(n - m_currentCell);
}

void TXJCalendarDate::SetToday()
{
    const QDate today = qj::clockToday();
    m_force = true;
    if (today.year() == m_year && today.month() == m_month && today.day() == m_day) {
        build();
        locate();
        changed();
        return;
    }
    assign(today.year(), today.month(), today.day(), true);
}

void TXJCalendarDate::monthMove(int months, int years)
{
    if (m_keepPage && m_currentCell != 0 && CellKind(m_currentCell) != 0 && AsDateTime().isValid()) {
        // The move counts from the page's month, where the selected cell stands.
        const int day = m_day;
        // Example: on the March page with 2 April selected, NextMonth resets the date to 2 March
        // without firing and shifts it to 2 April, not 2 May.
        m_year = m_pageYear;
        m_month = m_pageMonth;
        m_day = qMin(day, DaysIn(m_year, m_month));
    }
    shift(months, years, 0, false);
}

void TXJCalendarDate::assign(int year, int month, int day, bool monthForced)
{
    // Unlike the base, equal parts are not skipped: every call locates and fires OnChange.
    m_year = year;
    m_month = month;
    m_day = day;
    const QDate d = AsDateTime();
    // With KeepPage, a Monday start and the March 2024 page, cell 1 is 26 February, so 5 April
    // (offset 39) keeps the page and 8 April (offset 42) rebuilds it.
    bool rebuild = m_force || monthForced;
    if (!rebuild && d.isValid()) {
        if (m_keepPage) {
            const qint64 offset = m_cell1.daysTo(d);
            rebuild = offset < 0 || offset >= 42;
        } else {
            rebuild = year != m_pageYear || month != m_pageMonth;
        }
    }
    if (rebuild && d.isValid())
        build();
    m_rebuilt = rebuild && d.isValid();
    m_force = false;
    locate();
    changed();
}

void TXJCalendarDate::build()
{
    const QDate d = AsDateTime();
    if (!d.isValid())
        return;
    m_pageYear = m_year;
    m_pageMonth = m_month;
    const QDate first(m_year, m_month, 1);
    const int begin = int(m_beginOfWeek) + 1; // Qt's day of week: Monday 1 … Sunday 7
    // With a Monday start, 1 March 2024 (a Friday, 5) lands in cell (5 − 1 + 7) % 7 + 1 = 5 and 31
    // March in cell 35.
    m_firstCell = (first.dayOfWeek() - begin + 7) % 7 + 1;
    m_cell1 = first.addDays(1 - m_firstCell);
    m_lastCell = m_firstCell + DaysIn(m_year, m_month) - 1;
    for (int i = 0; i < 42; ++i)
        m_days[size_t(i)] = m_cell1.addDays(i).day();
    // Week numbers count from 1 January of the year of the month before the page.
    const int yearBefore = m_month == 1 ? m_year - 1 : m_year;
    const qint64 days = QDate(yearBefore, 1, 1).daysTo(m_cell1);
    qint64 count;
    // A first row within a week of the year's end is week 1: January 2025 with a Monday start
    // begins at 30 December 2024, 364 days after 1 January 2024, and 364 + 7 > 365.
    if (days + 7 > 365) {
        m_weeks[0] = 1;
        count = 0;
    } else {
        m_weeks[0] = int(std::nearbyint(double(days) / 7.0)) + 1; // halves to even
        count = days + 7;
    }
    for (size_t row = 1; row < 6; ++row) {
        // count is the days since numbering last restarted; once it reaches 366 the row becomes
        // week 1 again.
        if (count < 366) {
            m_weeks[row] = m_weeks[row - 1] + 1;
        } else {
            m_weeks[row] = 1;
            count = 0;
        }
        count += 7;
    }
}

void TXJCalendarDate::locate()
{
    const QDate d = AsDateTime();
    m_currentCell = 0;
    if (d.isValid() && m_cell1.isValid()) {
        const qint64 offset = m_cell1.daysTo(d);
        if (offset >= 0 && offset < 42)
            m_currentCell = int(offset) + 1;
    }
    m_todayCell = 0;
    if (m_cell1.isValid()) {
        const qint64 offset = m_cell1.daysTo(qj::clockToday());
        if (offset >= 0 && offset < 42)
            m_todayCell = int(offset) + 1;
    }
}

} // namespace qj::controls
