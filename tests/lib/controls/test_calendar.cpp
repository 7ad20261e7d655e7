// The calendar's dates, its month page and the calendar and date pad's mouse, keys and options.
#include "lib/controls/uXJDatePad.h"
#include "lib/controls/uXJStdUtils.h"
#include "lib/controls/uXjDate.h"
#include "platform/ui/Clock.h"
#include "tests/support/FileOnlySuites.h"

#include <QApplication>
#include <QScopeGuard>
#include <QScreen>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace qj::controls;

namespace {

// Points the clock read through qj::setClock at 10:00 on the given date for as long as the object
// lives, so tests that use today give the same result whatever day they run. The destructor passes
// an empty function back to setClock, which has to happen before a later test reads the clock.
struct FixedToday {
    explicit FixedToday(QDate d)
    {
        qj::setClock([d] { return QDateTime(d, QTime(10, 0)); });
    }
    ~FixedToday() { qj::setClock({}); }
};

// Writes the date as year-month-day with no zero padding, so 1 February 2013 reads 2013-2-1,
// matching the expected strings in the tables. An empty date comes out as 0-0-0.
QString ymd(const TxjDate &d) { return QStringLiteral("%1-%2-%3").arg(d.Year()).arg(d.Month()).arg(d.Day()); }

} // namespace

KELPO_FILE_ONLY_SUITE(TxjDate);

// Each row gives a start date, a pointer to one move and the expected result. Month and year moves
// clamp the day to the length of the target month: 31 Jan 2013 plus a month gives 28 Feb, and 29
// Feb 2012 plus a year gives 28 Feb 2013. Day and week moves run across month and year ends: 29
// Dec 2013 plus seven days gives 5 Jan 2014.
TEST(TxjDate, MovesClampOrRunOverAsTheMoveSays)
{
    struct Case {
        QDate from;
        void (TxjDate::*move)();
        const char *to;
    };
    const Case cases[] = {
        {QDate(2013, 1, 31), &TxjDate::NextMonth, "2013-2-28"},
        {QDate(2012, 1, 31), &TxjDate::NextMonth, "2012-2-29"},
        {QDate(2013, 1, 31), &TxjDate::NextDay, "2013-2-1"},
        {QDate(2012, 3, 1), &TxjDate::PrevDay, "2012-2-29"},
        {QDate(2013, 3, 1), &TxjDate::PrevDay, "2013-2-28"},
        {QDate(2013, 12, 29), &TxjDate::NextWeek, "2014-1-5"},
        {QDate(2013, 1, 3), &TxjDate::PrevWeek, "2012-12-27"},
        {QDate(2013, 1, 15), &TxjDate::PrevMonth, "2012-12-15"},
        {QDate(2012, 2, 29), &TxjDate::NextYear, "2013-2-28"},
        {QDate(2012, 2, 29), &TxjDate::PrevYear, "2011-2-28"},
    };
    for (const Case &c : cases) {
        // A fresh date for each row, so one row's result never becomes the next row's starting
        // point.
        TxjDate d;
        d.SetAsDateTime(c.from);
        (d.*c.move)();
        // The start date is streamed in ISO form with any failure, so the failing row can be told
        // apart.
        EXPECT_EQ(ymd(d), QString::fromLatin1(c.to)) << c.from.toString(Qt::ISODate).toStdString();
    }
}

// SetDate reads month 0 as December of the year before and month 13 as January of the year after,
// keeping the day. A day past the month's end is clamped, so 30 Feb 2013 becomes the 28th. Year 0
// leaves the date empty whatever the month and day are.
TEST(TxjDate, MonthsZeroAndThirteenCarryIntoTheNeighbouringYears)
{
    const struct {
        int y, m, d;
        const char *to;
    } cases[] = {{2013, 0, 31, "2012-12-31"},
                 {2013, 13, 31, "2014-1-31"},
                 {2013, 2, 30, "2013-2-28"},
                 {0, 5, 6, "0-0-0"}};
    for (const auto &c : cases) {
        TxjDate d;
        d.SetDate(c.y, c.m, c.d);
        EXPECT_EQ(ymd(d), QString::fromLatin1(c.to)) << c.y << "/" << c.m << "/" << c.d;
    }
}

// The default order is year-month-day with no padding. Setting an invalid QDate makes the date
// empty, and an empty date's text is the empty string. DateOrderOf takes the order from a format
// pattern, as the last two checks show.
TEST(TxjDate, AsTextWritesYearMonthAndDayWithoutLeadingZerosInTheProgramsOrder)
{
    TxjDate d;
    d.SetAsDateTime(QDate(2013, 5, 6));
    EXPECT_EQ(d.DateOrder(), TDateOrder::doYMD);
    EXPECT_EQ(d.AsText(), QStringLiteral("2013-5-6"));
    d.SetAsDateTime(QDate());
    EXPECT_TRUE(d.IsEmpty());
    EXPECT_EQ(d.AsText(), QString());
    EXPECT_EQ(DateOrderOf(QStringLiteral("dd/MM/yyyy")), TDateOrder::doDMY);
    EXPECT_EQ(DateOrderOf(QStringLiteral("M/d/yy")), TDateOrder::doMDY);
}

KELPO_FILE_ONLY_SUITE(TXJCalendarDate);

// The 1st of the month goes in the cell of its weekday, counted from the chosen first day of the
// week. The cells before it hold the end of the previous month. 1 Sep 2013 is a Sunday: with
// Monday weeks it lands in column 7, so cell 1 holds 26 August (31 − 5). With Sunday weeks it is
// cell 1 itself.
TEST(TXJCalendarDate, TheFirstOfTheMonthStandsInTheColumnOfItsWeekday)
{
    struct Case {
        QDate date;
        TWeekDay begin;
        int firstCell;
        int cell1Day; // the day number in cell 1
    };
    // May 2013 starts on a Wednesday. With Monday weeks the 1st is in cell 3 and cell 1 is 29
    // April. With Sunday weeks it is in cell 4 after 28 April, and with Saturday weeks in cell 5
    // after 27 April.
    const Case cases[] = {
        {QDate(2013, 9, 10), TWeekDay::Mon, 7, 26}, // 1 September 2013 is a Sunday
        {QDate(2013, 9, 10), TWeekDay::Sun, 1, 1},  {QDate(2013, 5, 6), TWeekDay::Mon, 3, 29}, // a Wednesday
        {QDate(2013, 5, 6), TWeekDay::Sun, 4, 28},  {QDate(2013, 5, 6), TWeekDay::Sat, 5, 27},
    };
    for (const Case &c : cases) {
        TXJCalendarDate d;
        d.SetBeginingOfWeek(c.begin);
        d.SetAsDateTime(c.date);
        EXPECT_EQ(d.FirstCell(), c.firstCell) << c.date.toString().toStdString() << int(c.begin);
        EXPECT_EQ(d.CellDay(1), c.cell1Day) << c.date.toString().toStdString() << int(c.begin);
        // CellKind gives −1 for a cell of the previous month, 0 for the page's own month and 1 for
        // the next month.
        EXPECT_EQ(d.CellKind(c.firstCell), 0);
        if (c.firstCell > 1) {
            EXPECT_EQ(d.CellKind(c.firstCell - 1), -1);
        }
        // Whatever day the week starts on, the current cell maps back to the date that was set.
        EXPECT_EQ(d.CellDate(d.CurrentCell()), c.date);
    }
    // No week start is set here, and the expected days match the Monday layout of the first row.
    // Cells 1–6 hold 26–31 August and the 1st sits in cell 7. September's 30 days therefore end in
    // cell 36, and cell 37 is 1 October, a kind-1 cell.
    TXJCalendarDate d;
    d.SetAsDateTime(QDate(2013, 9, 10));
    EXPECT_EQ(d.CellDay(6), 31); // the previous month's last six days before the 1st
    EXPECT_EQ(d.CellDay(37), 1); // then the next month's 1, 2, 3 …
    EXPECT_EQ(d.CellKind(37), 1);
}

// Moving one day from 31 May to 1 June. With keep-page set, May's page stays up (Rebuilt is false,
// PageMonth is 5) and the current cell is one of June's overflow cells, of kind 1. Without it, the
// page is rebuilt around June and the current cell is of kind 0.
TEST(TXJCalendarDate, KeepingThePageMovesIntoTheNeighboursCellsWithoutRebuilding)
{
    struct Case {
        bool keepPage;
        bool rebuilt;
        int pageMonth;
    };
    // From 31 May 2013 one day on: 1 June stands on May's page (Monday weeks).
    const Case cases[] = {{true, false, 5}, {false, true, 6}};
    for (const Case &c : cases) {
        TXJCalendarDate d;
        d.SetAsDateTime(QDate(2013, 5, 31));
        d.SetKeepPage(c.keepPage);
        d.NextDay();
        EXPECT_EQ(d.Rebuilt(), c.rebuilt) << c.keepPage;
        EXPECT_EQ(d.PageMonth(), c.pageMonth) << c.keepPage;
        EXPECT_EQ(d.CellKind(d.CurrentCell()), c.keepPage ? 1 : 0);
    }
}

KELPO_FILE_ONLY_SUITE(TXJCalendar);

// The Right arrow moves 31 May to 1 June in every row. Options set without coMonthSwitch keep
// May's page. With coMonthSwitch, or with no options assigned at all, the page turns to June.
TEST(TXJCalendar, OptionsWithoutMonthSwitchKeepThePageUnderTheArrowKeys)
{
    struct Case {
        bool assign;
        TCalendarOptions options;
        int pageMonth;
    };
    const Case cases[] = {{true, coShowPopups, 5}, {true, coShowPopups | coMonthSwitch, 6}, {false, {}, 6}};
    for (const Case &c : cases) {
        TXJCalendar cal;
        if (c.assign)
            cal.SetOptions(c.options);
        cal.Date().SetAsDateTime(QDate(2013, 5, 31));
        cal.show();
        QTest::keyClick(&cal, Qt::Key_Right);
        EXPECT_EQ(cal.Date().AsDateTime(), QDate(2013, 6, 1));
        EXPECT_EQ(cal.Date().PageMonth(), c.pageMonth) << int(c.options);
    }
}

// Press and release land on the same point except in the off-grid rows. Cell 10 is 8 May (10 − 3 +
// 1) and is accepted. Cell 1 is 29 April: it is ignored unless coMonthSwitch is set, in which case
// the page turns to April without an accept. With coFullDisplay, cell 35 (2 June) is taken on
// May's page. A release off the grid keeps 20 May and accepts, unless coCancelIfOut is set.
TEST(TXJCalendar, AReleaseOnTheGridSelectsTurnsOrIgnoresAsTheOptionsSay)
{
    // Today is pinned so that no row depends on the day the test runs.
    FixedToday today(QDate(2013, 5, 20));
    struct Case {
        TCalendarOptions options;
        int cell;   // where the press and the release land (0: the release is off the grid)
        QDate date; // the date afterwards
        int accepts;
        int pageMonth;
    };
    // May 2013 with Monday weeks: the 1st is in cell 3; cell 1 is 29 April, cell 35 is 2 June.
    const Case cases[] = {
        {coShowPopups, 10, QDate(2013, 5, 8), 1, 5},
        {coShowPopups, 1, QDate(2013, 5, 20), 0, 5},                 // another month: nothing
        {coShowPopups | coMonthSwitch, 1, QDate(2013, 4, 29), 0, 4}, // the page turns
        {coShowPopups | coFullDisplay, 35, QDate(2013, 6, 2), 1, 5}, // any cell is taken
        {coShowPopups, 0, QDate(2013, 5, 20), 1, 5},                 // off the grid: the remembered cell
        {coShowPopups | coCancelIfOut, 0, QDate(2013, 5, 20), 0, 5},
    };
    for (const Case &c : cases) {
        TXJCalendar cal;
        cal.SetOptions(c.options);
        cal.Date().SetAsDateTime(QDate(2013, 5, 20));
        cal.show();
        int accepts = 0;
        cal.OnAccept = [&](QObject *) { ++accepts; };
        // The off-grid rows still press on cell 10 and move to (2, 2) before releasing, so only
        // the release point differs between the rows.
        const QPoint press = cal.CellRect(c.cell ? c.cell : 10).center();
        const QPoint release = c.cell ? press : QPoint(2, 2);
        QTest::mousePress(&cal, Qt::LeftButton, {}, press);
        QTest::mouseMove(&cal, release);
        QTest::mouseRelease(&cal, Qt::LeftButton, {}, release);
        EXPECT_EQ(cal.Date().AsDateTime(), c.date) << int(c.options) << " cell " << c.cell;
        EXPECT_EQ(accepts, c.accepts) << int(c.options) << " cell " << c.cell;
        EXPECT_EQ(cal.Date().PageMonth(), c.pageMonth) << int(c.options) << " cell " << c.cell;
        // After every row the selected cell has to agree with the date's current cell.
        EXPECT_EQ(cal.SelectedCell(), cal.Date().CurrentCell());
    }
}

// Clicking an arrow moves the date one month and clamps the day: from 31 May that gives 30 April
// or 30 June. With Ctrl held, the next arrow moves a whole year instead, to 31 May 2014.
TEST(TXJCalendar, TheArrowsTurnMonthsAndWithCtrlYears)
{
    struct Case {
        TCalendarRegion arrow;
        Qt::KeyboardModifiers mods;
        QDate date;
    };
    const Case cases[] = {{TCalendarRegion::PrevArrow, {}, QDate(2013, 4, 30)},
                          {TCalendarRegion::NextArrow, {}, QDate(2013, 6, 30)},
                          {TCalendarRegion::NextArrow, Qt::ControlModifier, QDate(2014, 5, 31)}};
    for (const Case &c : cases) {
        TXJCalendar cal;
        cal.Date().SetAsDateTime(QDate(2013, 5, 31));
        cal.show();
        const QPoint at = cal.RegionRect(c.arrow).center();
        QTest::mouseClick(&cal, Qt::LeftButton, c.mods, at);
        EXPECT_EQ(cal.Date().AsDateTime(), c.date);
    }
}

// With today fixed at 6 May 2013, one click on the today bar replaces the 2010 date with today and
// fires OnAccept once. The current cell then lands on the today cell.
TEST(TXJCalendar, TheTodayBarTakesTodayAndAccepts)
{
    FixedToday today(QDate(2013, 5, 6));
    TXJCalendar cal;
    cal.SetOptions(coShowTodayBtn | coShowToday);
    cal.Date().SetAsDateTime(QDate(2010, 1, 1));
    cal.show();
    int accepts = 0;
    cal.OnAccept = [&](QObject *) { ++accepts; };
    QTest::mouseClick(&cal, Qt::LeftButton, {}, cal.RegionRect(TCalendarRegion::TodayBar).center());
    EXPECT_EQ(cal.Date().AsDateTime(), QDate(2013, 5, 6));
    EXPECT_EQ(accepts, 1);
    EXPECT_EQ(cal.Date().TodayCell(), cal.Date().CurrentCell());
}

// Clicking the title year shows a spin box limited to 1–3000 and starting at the year shown. A
// letter key leaves its value alone. Up raises it to 2014, and Return hides the box and applies
// the year while keeping month and day.
TEST(TXJCalendar, TheYearSpinRunsFromOneAndEnterSetsTheYear)
{
    TXJCalendar cal;
    cal.Date().SetAsDateTime(QDate(2013, 5, 6));
    cal.show();
    // The window is made active so the spin box can take keyboard focus for the key clicks that
    // follow.
    QApplication::setActiveWindow(&cal);
    QTest::mouseClick(&cal, Qt::LeftButton, {}, cal.RegionRect(TCalendarRegion::TitleYear).center());
    QSpinBox *spin = cal.YearSpin();
    ASSERT_TRUE(spin && spin->isVisible());
    EXPECT_EQ(spin->minimum(), 1);
    EXPECT_EQ(spin->maximum(), 3000);
    EXPECT_EQ(spin->value(), 2013);
    QTest::keyClick(spin, Qt::Key_A); // typed characters do nothing
    QTest::keyClick(spin, Qt::Key_Up);
    QTest::keyClick(spin, Qt::Key_Return);
    EXPECT_FALSE(spin->isVisible());
    EXPECT_EQ(cal.Date().AsDateTime(), QDate(2014, 5, 6));
}

// At the default 155×141, the height less 8 is split into 8 rows (133 / 8 = 16), and the width
// less 8 into 21 column units (147 / 21 = 7). Turning on week numbers and the today button changes
// the divisors: the width takes 25 units (147 / 25 = 5), and 30 instead of 8 comes off the height
// (111 / 8 = 13). The weekday list starts at the chosen first day.
TEST(TXJCalendar, TheLayoutAndNamesFollowTheSizeAndTheLocale)
{
    TXJCalendar cal;
    EXPECT_EQ(cal.size(), QSize(155, 141));
    EXPECT_EQ(cal.RowHeight(), (141 - 8) / 8);
    EXPECT_EQ(cal.ColumnUnit(), (155 - 8) / 21);
    EXPECT_EQ(cal.WeekDayNames().join(QLatin1Char(' ')), QStringLiteral("一 二 三 四 五 六 日"));
    cal.SetBeginingOfWeek(TWeekDay::Sun);
    EXPECT_EQ(cal.WeekDayNames().join(QLatin1Char(' ')), QStringLiteral("日 一 二 三 四 五 六"));
    cal.Date().SetAsDateTime(QDate(2013, 5, 6));
    EXPECT_TRUE(cal.TitleText().contains(QStringLiteral("2013")));
    EXPECT_TRUE(cal.TitleText().contains(QStringLiteral("五月")));
    cal.SetOptions(coShowWeeks | coShowTodayBtn);
    EXPECT_EQ(cal.ColumnUnit(), (155 - 8) / 25);
    EXPECT_EQ(cal.RowHeight(), (141 - 30) / 8);
    EXPECT_FALSE(cal.RegionRect(TCalendarRegion::Weeks).isNull());
}

KELPO_FILE_ONLY_SUITE(TXJCalendarColors);

// Assign copies Titles across but leaves Select unchanged. Passing anything other than a colours
// object throws EConvertError carrying the message checked below.
TEST(TXJCalendarColors, AssigningCopiesFourColoursAndRefusesAnythingElse)
{
    TXJCalendarColors a, b;
    b.Titles = Qt::red;
    b.Select = Qt::blue;
    a.Assign(b);
    EXPECT_EQ(a.Titles, QColor(Qt::red));
    EXPECT_NE(a.Select, QColor(Qt::blue));
    int other = 0;
    try {
        a.Assign(static_cast<const void *>(&other));
        ADD_FAILURE() << "no error";
    } catch (const EConvertError &e) {
        EXPECT_EQ(QString::fromStdString(e.what()), QStringLiteral("错误提示"));
    }
}

KELPO_FILE_ONLY_SUITE(TXJDatePad);

// The caller sits flush in the bottom-right corner of the primary screen, so the requested spot
// would put the pad past the screen's edges. ShowAt has to move it so its whole frame fits on the
// screen.
TEST(TXJDatePad, APadOpenedInTheBottomRightCornerStaysOnScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget caller(nullptr, Qt::FramelessWindowHint);
    caller.setGeometry(screen.right() - 40, screen.bottom() - 20, 40, 20);
    caller.show();
    // The pad is a child of the caller, so Qt deletes it along with the caller.
    auto *pad = new TXJDatePad(&caller);
    pad->SetCaller(&caller);
    pad->ShowAt(-3, caller.height());
    EXPECT_TRUE(screen.contains(pad->frameGeometry()));
    pad->HidePad();
}

// Entering, leaving and disabling the calendar each send a broadcast that a sibling widget
// receives, in that order. Enter and leave carry the calendar's address as param, while disabling
// carries 0. The OnMouseEnter and OnMouseLeave callbacks fire once each.
TEST(TXJCalendar, TheMouseAndTheEnabledStateAreToldToTheNeighbours)
{
    struct Listener : QWidget {
        using QWidget::QWidget;
        QList<QPair<int, qintptr>> heard;
        bool event(QEvent *e) override
        {
            // Only broadcast events are recorded; every event still goes on to QWidget::event.
            if (e->type() == TXJBroadcastEvent::type()) {
                auto *b = static_cast<TXJBroadcastEvent *>(e);
                heard << qMakePair(b->message, b->param);
            }
            return QWidget::event(e);
        }
    };
    QWidget window;
    auto *cal = new TXJCalendar(&window);
    auto *listener = new Listener(&window);
    int entered = 0, left = 0;
    cal->OnMouseEnter = [&](QObject *) { ++entered; };
    cal->OnMouseLeave = [&](QObject *) { ++left; };
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(cal, &enter);
    QApplication::sendEvent(cal, &leave);
    cal->setEnabled(false);
    // The expected param is the calendar's address cast to qintptr, as it arrives in the
    // broadcast.
    const auto self = reinterpret_cast<qintptr>(cal);
    EXPECT_EQ(listener->heard, (QList<QPair<int, qintptr>>{{1127, self}, {1128, self}, {1126, 0}}));
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(left, 1);
}
