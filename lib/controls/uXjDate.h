#pragma once
// The calendar's date values (unit uXjDate): TxjDate moves by days, weeks, months and years with
// the library's clamping rules; TXJCalendarDate adds the month page of 42 cells that a calendar
// shows (6 weeks of 7 days, cells numbered 1 to 42).
#include <QDate>
#include <QString>

#include <array>
#include <functional>

namespace qj::controls {

enum class TWeekDay { Mon, Tue, Wed, Thu, Fri, Sat, Sun };
/// The order of a date's parts, taken from the short date format.
enum class TDateOrder { doDMY, doMDY, doYMD };

/// The short date format of the program (dates are shown as "yyyy-MM-dd").
QString XJShortDateFormat();
/// The order of the first of D, M or Y in a date format (day-month-year when none is found).
TDateOrder DateOrderOf(const QString &format);

class TxjDate {
public:
    /// Today's date (from the program's clock).
    TxjDate();
    virtual ~TxjDate() = default;

    int Year() const { return m_year; }
    int Month() const { return m_month; }
    int Day() const { return m_day; }
    TDateOrder DateOrder() const { return m_order; }
    /// True for 0/0/0: no date.
    bool IsEmpty() const { return m_year == 0 && m_month == 0 && m_day == 0; }

    /// The date; invalid when the year is 0, the month or day is out of range or the day does
    /// not exist.
    QDate AsDateTime() const;
    /// An invalid date clears the parts to 0; a change fires the change event.
    void SetAsDateTime(const QDate &date);
    /// Month 0 is December of the year before, 13 January of the year after; a day beyond the
    /// month's end becomes its last day.
    void SetDate(int year, int month, int day);
    void SetYear(int year);
    void SetMonth(int month);
    void SetDay(int day);

    void PrevDay() { shift(0, 0, -1, false); }
    void NextDay() { shift(0, 0, 1, true); }
    void PrevWeek() { shift(0, 0, -7, false); }
    void NextWeek() { shift(0, 0, 7, true); }
    virtual void PrevMonth() { shift(-1, 0, 0, false); }
    virtual void NextMonth() { shift(1, 0, 0, false); }
    virtual void PrevYear() { shift(0, -1, 0, false); }
    virtual void NextYear() { shift(0, 1, 0, false); }
    void IncDays(int n);
    /// The days in a month of the current year.
    int DaysInMonth(int month) const { return DaysIn(m_year, month); }
    static int DaysIn(int year, int month);
    static bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

    /// Day, month and year without leading zeros, in the date order, joined by the date
    /// separator ("-"); empty for no date.
    QString AsText() const;

    std::function<void(TxjDate *sender)> OnChange;

protected:
    /// Moves by months and years, then by days: days at or below 0 step back into the months
    /// before; an overflow runs into the following months (runOver) or stops at the month's end.
    virtual void shift(int months, int years, int days, bool runOver);
    /// Sets the parts and tells of a change; monthForced: the month was chosen, not stepped into.
    virtual void assign(int year, int month, int day, bool monthForced);
    void changed();

    int m_year = 0;
    int m_month = 0;
    int m_day = 0;
    TDateOrder m_order;
};

/// A date with the month page around it. The page is rebuilt when the month is set or moved,
/// when today is chosen, and when the date leaves the page's month (or, with KeepPage, the 42
/// cells).
class TXJCalendarDate : public TxjDate {
public:
    TXJCalendarDate();

    TWeekDay BeginingOfWeek() const { return m_beginOfWeek; }
    void SetBeginingOfWeek(TWeekDay day);
    /// Keep the page while the date moves into the neighbouring months' cells on it.
    bool KeepPage() const { return m_keepPage; }
    void SetKeepPage(bool on) { m_keepPage = on; }

    int PageYear() const { return m_pageYear; }
    int PageMonth() const { return m_pageMonth; }
    QDate Cell1Date() const { return m_cell1; }
    /// The cell of the 1st (1 to 7) and of the month's last day.
    int FirstCell() const { return m_firstCell; }
    int LastCell() const { return m_lastCell; }
    /// The day number shown in a cell (1 to 42).
    int CellDay(int cell) const { return cell >= 1 && cell <= 42 ? m_days[size_t(cell - 1)] : 0; }
    QDate CellDate(int cell) const { return m_cell1.addDays(cell - 1); }
    /// −1 before the month, 0 inside, 1 after.
    int CellKind(int cell) const { return cell < m_firstCell ? -1 : cell > m_lastCell ? 1 : 0; }
    /// The weekday of a cell's column.
    TWeekDay CellWeekDay(int cell) const;
    int WeekNumber(int row) const { return row >= 0 && row < 6 ? m_weeks[size_t(row)] : 0; }
    /// The date's cell and today's cell (0: not on the page).
    int CurrentCell() const { return m_currentCell; }
    int TodayCell() const { return m_todayCell; }
    /// Whether the last change rebuilt the page.
    bool Rebuilt() const { return m_rebuilt; }
    /// Moves the date by (n − current cell) days.
    void SelectCell(int n);
    /// Today's date; the page is rebuilt.
    void SetToday();
    /// The next change rebuilds the page.
    void ForceRebuild() { m_force = true; }

    void PrevMonth() override { monthMove(-1, 0); }
    void NextMonth() override { monthMove(1, 0); }
    void PrevYear() override { monthMove(0, -1); }
    void NextYear() override { monthMove(0, 1); }

protected:
    void assign(int year, int month, int day, bool monthForced) override;

private:
    void monthMove(int months, int years);
    void build();
    void locate();
    TWeekDay m_beginOfWeek = TWeekDay::Mon;
    bool m_keepPage = false;
    bool m_force = true;
    bool m_rebuilt = false;
    int m_pageYear = 0;
    int m_pageMonth = 0;
    QDate m_cell1;
    int m_firstCell = 1;
    int m_lastCell = 1;
    std::array<int, 42> m_days{};
    std::array<int, 6> m_weeks{};
    int m_currentCell = 0;
    int m_todayCell = 0;
};

} // namespace qj::controls
