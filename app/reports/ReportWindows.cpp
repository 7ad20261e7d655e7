/*
 * Connects each named action of the main window to a launcher that opens one report on the main
 * window's connection. There are four kinds of launcher: a condition dialog then its window, a
 * ranking dialog then its ranking window, a window queried before it is executed, and a window
 * executed straight away. The two reservation items go through hooks instead. Every dialog is
 * destroyed before its window is constructed, so only the copied condition and lines reach the
 * window.
 */
#include "ReportWindows.h"

#include "app/reports/ReportHooks.h"
#include "app/reports/uBorrowCond.h"
#include "app/reports/uBorrowOrderCond.h"
#include "app/reports/uBorrowOrderCond1.h"
#include "app/reports/uLentCond.h"
#include "app/reports/uOperCond.h"
#include "app/reports/uQryDaily.h"
#include "app/reports/uQryHoldings.h"
#include "app/reports/uQryLoanStats.h"
#include "app/reports/uQryLoans.h"
#include "app/reports/uQryOverdue.h"
#include "app/reports/uQryRanking.h"
#include "app/shell/uMain.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QAction>

#include <functional>

namespace {

// The prefixes handed to the dialogs' periodLine: borrow dates for the borrow, operator and
// ranking reports, and return dates for the two return reports.
const QString kBorrowPeriod = QStringLiteral("借书日期: 从");
const QString kReturnPeriod = QStringLiteral("还书日期: 从");

/// A report with a condition dialog: the dialog first (Cancel: nothing opens), then the window
/// with the dialog's condition and period line, its first query, shown modally.
template <class Dialog, class Window>
void launchWithDialog(qj::db::Connection &connection, QWidget *owner, const QString &periodPrefix)
{
    // Declared outside the inner block so they outlive the dialog, which is destroyed at the
    // block's end, before the window is constructed.
    qj::db::SqlCondition condition;
    QString periodLine;
    {
        Dialog dialog(connection, owner);
        // Any result other than Accepted returns here, and no window is ever constructed.
        if (qj::ui::execDialog(dialog) != QDialog::Accepted)
            return;
        condition = dialog.Condition;
        periodLine = dialog.periodLine(periodPrefix);
    }
    Window window(connection, owner);
    window.Launch(condition, periodLine);
}

/// A ranking: as above, with the counting period and the count line.
template <class Dialog, class Window>
void launchRanking(qj::db::Connection &connection, QWidget *owner,
                   const std::function<void(Dialog &)> &prepare = {})
{
    qj::db::SqlCondition period, condition;
    QString periodLine, countLine;
    {
        Dialog dialog(connection, owner);
        // prepare runs before exec, so it can set fields the dialog uses while shown; the
        // periodical reader ranking sets Periodical through it.
        if (prepare)
            prepare(dialog);
        if (qj::ui::execDialog(dialog) != QDialog::Accepted)
            return;
        period = dialog.DateCondition;
        condition = dialog.Condition;
        periodLine = dialog.periodLine(kBorrowPeriod);
        countLine = dialog.countLine();
    }
    Window window(connection, owner);
    window.LaunchRanking(period, condition, periodLine, countLine);
}

/// A report without conditions: its first query (a failing one opens no window), then the
/// window modally.
template <class Window>
void launchQueried(qj::db::Connection &connection, QWidget *owner)
{
    Window window(connection, owner);
    window.OpenWithCondition();
    qj::ui::execDialog(window);
}

/// A report that queries by itself as it is shown.
template <class Window>
void launchSelfQuerying(qj::db::Connection &connection, QWidget *owner)
{
    Window window(connection, owner);
    qj::ui::execDialog(window);
}

/// "预约查询": the lending desk's reservation list, through the hook the composition root fills.
void launchBookReservations(qj::db::Connection &connection, QWidget *owner)
{
    // An unset hook is an empty std::function, and calling one throws std::bad_function_call; the
    // check turns the item into a no-op instead.
    if (ReportWindowHooks.bookReservations)
        ReportWindowHooks.bookReservations(connection, owner);
}

void launchPeriodicalReservations(qj::db::Connection &connection, QWidget *owner)
{
    if (ReportWindowHooks.periodicalReservations)
        ReportWindowHooks.periodicalReservations(connection, owner);
}

// The prepare step of the periodical reader ranking, which uses the same dialog class as the book
// reader ranking.
void readerRankingOfPeriodicals(TFrmBorrowOrderCond &dialog) { dialog.Periodical = true; }

} // namespace

void registerReportWindows(TFrmMain &main)
{
    // A plain pointer to main, so the connected lambdas can capture it by value and use it after
    // this function returns.
    TFrmMain *frame = &main;
    // Each entry pairs an action's object name with its launcher. Plain function templates convert
    // directly; launchers that need template arguments or a period prefix are wrapped in lambdas.
    const std::pair<const char *, std::function<void(qj::db::Connection &, QWidget *)>> launchers[] = {
        // 【图书报表】
        {"NQryBorrow",
         [](qj::db::Connection &c, QWidget *o) {
             launchWithDialog<TFrmBorrowCond, TFrmQryBorrow>(c, o, kBorrowPeriod);
         }},
        {"NQtyLent", [](qj::db::Connection &c,
                        QWidget *o) { launchWithDialog<TFrmLentCond, TFrmQryLent>(c, o, kReturnPeriod); }},
        {"NQryExcced", launchSelfQuerying<TFrmQryBorrowList>},
        {"NBorrowList", [](qj::db::Connection &c,
                           QWidget *o) { launchRanking<TFrmBorrowOrderCond, TFrmQryBorrowOrder>(c, o); }},
        {"NBorrowList1", [](qj::db::Connection &c,
                            QWidget *o) { launchRanking<TFrmBorrowOrderCond1, TFrmQryBorrowOrder1>(c, o); }},
        {"NQryBookSort", launchQueried<TFrmQryBookDataS>},
        {"NQryBorrows", launchSelfQuerying<TFrmQryBorrowS>},
        {"NQryOperator",
         [](qj::db::Connection &c, QWidget *o) {
             launchWithDialog<TFrmOperCond, TFrmQryOperator>(c, o, kBorrowPeriod);
         }},
        {"NDayIn", launchQueried<TFrmQryDayIn>},
        {"NDayBorrow", launchQueried<TFrmQryDayBorrow>},
        {"NDayLent", launchQueried<TFrmQryDayLent>},
        {"NDayReject", launchQueried<TFrmQryDayReject>},
        {"NDest", launchBookReservations},
        // 【期刊报表】
        {"NQryBorrow1",
         [](qj::db::Connection &c, QWidget *o) {
             launchWithDialog<TFrmBorrowCond, TFrmQryBorrow1>(c, o, kBorrowPeriod);
         }},
        {"NQryLent1", [](qj::db::Connection &c,
                         QWidget *o) { launchWithDialog<TFrmLentCond, TFrmQryLent1>(c, o, kReturnPeriod); }},
        {"NQryExceed1", launchSelfQuerying<TFrmQryBorrowList1>},
        {"NBorrowListq",
         [](qj::db::Connection &c, QWidget *o) {
             launchRanking<TFrmBorrowOrderCond, TFrmQryBorrowOrderq>(c, o, readerRankingOfPeriodicals);
         }},
        {"NBorrowListq1",
         [](qj::db::Connection &c, QWidget *o) {
             launchRanking<TFrmBorrowOrderCond1, TFrmQryBorrowOrderq1>(c, o);
         }},
        {"NQryMagzSort", launchQueried<TFrmQryMagzDataS>},
        {"NQryBorrowqs", launchSelfQuerying<TFrmQryBorrowqS>},
        {"NQryOperator1",
         [](qj::db::Connection &c, QWidget *o) {
             launchWithDialog<TFrmOperCond, TFrmQryOperator1>(c, o, kBorrowPeriod);
         }},
        {"N37", launchQueried<TFrmQryDayIn1>},
        {"N38", launchQueried<TFrmQryDayBorrow1>},
        {"N40", launchQueried<TFrmQryDayLent1>},
        {"N39", launchQueried<TFrmQryDayReject1>},
        {"NDest1", launchPeriodicalReservations},
    };
    // A name that findAction does not resolve is skipped, and that name gets no connection.
    for (const auto &[name, launch] : launchers)
        if (QAction *action = main.findAction(QString::fromLatin1(name)))
            QObject::connect(action, &QAction::triggered, frame, [frame, launch = launch] {
                // The connection is fetched at each trigger, not at registration, and qj::guarded
                // is given frame as its widget.
                qj::guarded([&] { launch(frame->connection(), frame); }, frame);
            });
}
