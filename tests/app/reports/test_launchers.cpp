// The report menus: each item (and the picture buttons and pop-up menus that share its action)
// asks for its conditions when it has any, then shows its window modally over the main window
// with its first rows, period line and count line. Cancel opens nothing.
#include "ReportsFixture.h"

#include "app/circulation/uBookDest.h"
#include "app/reports/ReportWindows.h"
#include "app/reports/uQryDaily.h"
#include "app/reports/uQryRanking.h"
#include "app/reports/uReportCond.h"
#include "lib/controls/uXJGifButton.h"
#include "platform/db/Query.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

using qj::test::ScriptedPrompt;

namespace {

// The period lines a window shows after its condition dialog is accepted unchanged; the borrow
// line and the return line differ only in the date they name, and several report windows in the
// cases share each one.
const QString kBorrowLine = QStringLiteral("借书日期: 从2013-03-01 到 2013-03-18");
const QString kReturnLine = QStringLiteral("还书日期: 从2013-03-01 到 2013-03-18");

// What the window handler records while a report window is up. rows starts at -1, so a window that
// is neither a TMDIBaseQuery nor a TFrmBookDest keeps -1 and fails the row check; countLine stays
// empty unless the window is a ranking.
struct Opened {
    QString windowClass, caption, line, countLine;
    int rows = -1;
    QWidget *owner = nullptr;
};

// Each test gets a fresh main window with report windows registered and rights applied for the
// session user, so the actions the cases trigger are the ones that user may use.
class Launchers : public ReportsTest {
protected:
    // The base SetUp runs first so the database exists before the main window is built; the
    // session user is set before ApplyUserRights so the rights applied are that user's.
    void SetUp() override
    {
        ReportsTest::SetUp();
        main = std::make_unique<TFrmMain>();
        main->setLoginOnShow(false);
        registerReportWindows(*main);
        ProgramSession().userCode = QStringLiteral("Admin");
        main->ApplyUserRights();
    }
    // The main window is destroyed before the base tear-down, the reverse of SetUp's order.
    void TearDown() override
    {
        main.reset();
        ReportsTest::TearDown();
    }

    /// Accepts a condition dialog as it opens (its defaults), or cancels it.
    static ScriptedPrompt::Handler conditions(bool accept = true)
    {
        // The handler expects the first prompt of its turn to be a TFrmReportCond; anything else
        // is recorded as a failure and answered with a default answer so the remaining cases still
        // run.
        return [accept](const qj::ui::PromptRequest &request) {
            auto *dialog = qobject_cast<TFrmReportCond *>(request.dialog);
            EXPECT_NE(dialog, nullptr) << "no condition dialog first";
            if (!dialog)
                return qj::ui::PromptAnswer{};
            // The dialog is shown so its button click acts on a visible dialog; the answer carries
            // the dialog's own result, so accepting gives whatever BtConfirm sets and cancelling
            // whatever BtCancel sets.
            dialog->show();
            (accept ? dialog->BtConfirm : dialog->BtCancel)->click();
            dialog->hide();
            return qj::ui::PromptAnswer{dialog->result(), {}, true};
        };
    }

    /// Shows the report window as its modal show would, notes what it shows, and closes it.
    static ScriptedPrompt::Handler window(Opened &seen, const std::function<void(QDialog &)> &act = {})
    {
        // seen is captured by reference, so the Opened must outlive the trigger; each case
        // declares it before the prompt that uses this handler.
        return [&seen, act](const qj::ui::PromptRequest &request) {
            QDialog *w = request.dialog;
            w->show();
            seen.windowClass = QString::fromLatin1(w->metaObject()->className());
            seen.caption = w->windowTitle();
            seen.owner = w->parentWidget();
            // The period line and the count label exist only on TMDIBaseQuery windows; the label
            // must equal the dataset's record count, e.g. nine rows show "9".
            if (auto *q = qobject_cast<TMDIBaseQuery *>(w)) {
                seen.line = q->LbCaption->text();
                seen.rows = q->ADOQueryBill->recordCount();
                EXPECT_EQ(q->LbQty->text(), QString::number(seen.rows));
            }
            if (auto *r = qobject_cast<TFrmQryRanking *>(w))
                seen.countLine = r->LbCaption1->text();
            // A TFrmBookDest has no period line, so only its row count is taken; its cases give a
            // null line, which skips the line check.
            if (auto *d = qobject_cast<TFrmBookDest *>(w))
                seen.rows = d->AdoqDest->recordCount();
            // act runs while the window is still shown, so it can drive the window's controls and
            // query again.
            if (act)
                act(*w);
            // The window is hidden again and its modal show is answered Rejected, so no window
            // stays open into the next case.
            w->hide();
            return qj::ui::PromptAnswer{QDialog::Rejected, {}, true};
        };
    }

    std::unique_ptr<TFrmMain> main;
};

} // namespace

TEST_F(Launchers, everyReportItemOpensItsWindowWithItsFirstRowsAndLines)
{
    // A line of {} is a null QString and means the line is not checked; a count line of {} expects
    // the empty text left by non-ranking windows.
    const struct {
        const char *item;
        bool dialog;
        const char *windowClass, *caption;
        QString line, countLine;
        int rows;
    } cases[] = {
        {"NQryBorrow", true, "TFrmQryBorrow", "借书查询", kBorrowLine, {}, 9},
        {"NQtyLent", true, "TFrmQryLent", "还书查询", kReturnLine, {}, 5},
        {"NQryExcced", false, "TFrmQryBorrowList", "逾期查询", QStringLiteral("日期:"), {}, 2},
        {"NBorrowList", true, "TFrmQryBorrowOrder", "读者排行榜", kBorrowLine,
         QStringLiteral("借阅本数>=0 逾期本数>=0"), 3},
        {"NBorrowList1", true, "TFrmQryBorrowOrder1", "借书排行榜", kBorrowLine,
         QStringLiteral("借阅次数>=0"), 7},
        {"NQryBookSort", false, "TFrmQryBookDataS", "馆藏图书分类统计", QStringLiteral("类别:"), {}, 22},
        {"NQryBorrows", false, "TFrmQryBorrowS", "图书借还分类统计", kBorrowLine, {}, 22},
        {"NQryOperator", true, "TFrmQryOperator", "操作员查询", kBorrowLine, {}, 9},
        {"NDayIn", false, "TFrmQryDayIn", "每日进书", QStringLiteral("日期:"), {}, 1},
        {"NDayBorrow", false, "TFrmQryDayBorrow", "每日借阅", QStringLiteral("日期:"), {}, 0},
        {"NDayLent", false, "TFrmQryDayLent", "每日还书", QStringLiteral("日期:"), {}, 1},
        {"NDayReject", false, "TFrmQryDayReject", "每日报损", QStringLiteral("日期:"), {}, 1},
        {"NDest", false, "TFrmBookDest", "预约记录", {}, {}, 3},
        {"NQryBorrow1", true, "TFrmQryBorrow1", "借书查询", kBorrowLine, {}, 3},
        {"NQryLent1", true, "TFrmQryLent1", "还书查询", kReturnLine, {}, 1},
        {"NQryExceed1", false, "TFrmQryBorrowList1", "逾期查询", QStringLiteral("日期:"), {}, 1},
        {"NBorrowListq", true, "TFrmQryBorrowOrderq", "读者排行榜", kBorrowLine,
         QStringLiteral("借阅本数>=0 逾期本数>=0"), 3},
        {"NBorrowListq1", true, "TFrmQryBorrowOrderq1", "借书排行榜", kBorrowLine,
         QStringLiteral("借阅次数>=0"), 2},
        {"NQryMagzSort", false, "TFrmQryMagzDataS", "馆藏期刊分类统计", QStringLiteral("类别:"), {}, 22},
        {"NQryBorrowqs", false, "TFrmQryBorrowqS", "期刊借还分类统计", kBorrowLine, {}, 22},
        {"NQryOperator1", true, "TFrmQryOperator1", "操作员查询", kBorrowLine, {}, 3},
        {"N37", false, "TFrmQryDayIn1", "每日进书", QStringLiteral("日期:"), {}, 1},
        {"N38", false, "TFrmQryDayBorrow1", "每日借阅", QStringLiteral("日期:"), {}, 0},
        {"N40", false, "TFrmQryDayLent1", "每日还书", QStringLiteral("日期:"), {}, 0},
        {"N39", false, "TFrmQryDayReject1", "每日报损", QStringLiteral("日期:"), {}, 0},
        {"NDest1", false, "TFrmMagzDest", "预约记录", {}, {}, 1},
    };
    // Each case triggers its menu item twice when it has a condition dialog: once accepting the
    // defaults, once cancelling.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        Opened seen;
        {
            // The prompt lives in an inner scope so its handlers are consumed and it is gone
            // before the recorded values are checked; handlers are used in the order queued,
            // conditions first, window second.
            ScriptedPrompt prompt;
            if (c.dialog)
                prompt.handle(conditions());
            prompt.handle(window(seen));
            QAction *action = main->findAction(QString::fromLatin1(c.item));
            ASSERT_NE(action, nullptr);
            // An item disabled for the session user would never open its window, so this is
            // asserted before triggering.
            ASSERT_TRUE(action->isEnabled());
            action->trigger();
            // allAnswered shows every queued handler was used: the dialog came when expected and
            // the window opened after it.
            EXPECT_TRUE(prompt.allAnswered());
        }
        EXPECT_EQ(seen.windowClass, QString::fromLatin1(c.windowClass));
        EXPECT_EQ(seen.caption, QString::fromUtf8(c.caption));
        // The window must be parented to the main window, which is what makes it modal over it.
        EXPECT_EQ(seen.owner, main.get());
        if (!c.line.isNull()) {
            EXPECT_EQ(seen.line, c.line);
        }
        EXPECT_EQ(seen.countLine, c.countLine);
        EXPECT_EQ(seen.rows, c.rows);

        // Cancelling the conditions opens nothing and says nothing.
        if (c.dialog) {
            ScriptedPrompt prompt;
            prompt.handle(conditions(false));
            main->findAction(QString::fromLatin1(c.item))->trigger();
            EXPECT_TRUE(prompt.allAnswered());
            EXPECT_EQ(prompt.requests().size(), 1u);
        }
    }
}

// Picture buttons are found by name, but pop-up menu entries by position, so reordering a pop-up
// menu's actions changes which window each case opens.
TEST_F(Launchers, picturesButtonsAndPopupMenusOpenTheirItemsWindows)
{
    const struct {
        const char *name;
        std::function<void(TFrmMain &)> press;
        bool dialog;
        const char *windowClass;
    } cases[] = {
        {"GbtQryBorrow", [](TFrmMain &m) { m.pictureButton(QStringLiteral("GbtQryBorrow"))->click(); }, true,
         "TFrmQryBorrow"},
        {"GbtQryExceed", [](TFrmMain &m) { m.pictureButton(QStringLiteral("GbtQryExceed"))->click(); }, false,
         "TFrmQryBorrowList"},
        {"GbtQryExceed1", [](TFrmMain &m) { m.pictureButton(QStringLiteral("GbtQryExceed1"))->click(); },
         false, "TFrmQryBorrowList1"},
        {"GbtQryBookSort", [](TFrmMain &m) { m.pictureButton(QStringLiteral("GbtQryBookSort"))->click(); },
         false, "TFrmQryBookDataS"},
        {"GbtQryMagzSort", [](TFrmMain &m) { m.pictureButton(QStringLiteral("GbtQryMagzSort"))->click(); },
         false, "TFrmQryMagzDataS"},
        {"N12", [](TFrmMain &m) { m.popupMenu1()->actions().at(0)->trigger(); }, false, "TFrmQryDayIn"},
        {"N13", [](TFrmMain &m) { m.popupMenu1()->actions().at(1)->trigger(); }, false, "TFrmQryDayBorrow"},
        {"N14", [](TFrmMain &m) { m.popupMenu1()->actions().at(2)->trigger(); }, false, "TFrmQryDayLent"},
        {"N15", [](TFrmMain &m) { m.popupMenu1()->actions().at(3)->trigger(); }, false, "TFrmQryDayReject"},
        {"PopupMenu2 readers", [](TFrmMain &m) { m.popupMenu2()->actions().at(0)->trigger(); }, true,
         "TFrmQryBorrowOrder"},
        {"PopupMenu2 items", [](TFrmMain &m) { m.popupMenu2()->actions().at(1)->trigger(); }, true,
         "TFrmQryBorrowOrder1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Opened seen;
        ScriptedPrompt prompt;
        if (c.dialog)
            prompt.handle(conditions());
        prompt.handle(window(seen));
        c.press(*main);
        EXPECT_TRUE(prompt.allAnswered());
        EXPECT_EQ(seen.windowClass, QString::fromLatin1(c.windowClass));
    }
    // The borrow query item also carries the keyboard shortcut Ctrl+F7.
    EXPECT_EQ(main->findAction(QStringLiteral("NQryBorrow"))->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_F7));
}

TEST_F(Launchers, twoDailyReportsInARowBothStartOnTheBusinessDate)
{
    // shown keeps the date each daily window shows when it opens, to compare after both have
    // closed.
    QDate shown[2];
    ScriptedPrompt prompt;
    Opened first, second;
    // Both handlers sit on one prompt and are used in order: the first triggered item gets the
    // first. That window moves its date to 2013-03-05 and searches again, finding one row.
    prompt.handle(window(first, [&](QDialog &w) {
        // The cast relies on the NDayBorrow and NDayLent windows both being TFrmQryDaily windows.
        auto &daily = static_cast<TFrmQryDaily &>(w);
        shown[0] = daily.DTPDate->date();
        daily.DTPDate->setDate(QDate(2013, 3, 5));
        daily.BtFind->click();
        EXPECT_EQ(daily.ADOQueryBill->recordCount(), 1);
    }));
    prompt.handle(
        window(second, [&](QDialog &w) { shown[1] = static_cast<TFrmQryDaily &>(w).DTPDate->date(); }));
    main->findAction(QStringLiteral("NDayBorrow"))->trigger();
    main->findAction(QStringLiteral("NDayLent"))->trigger();
    // Both windows must open on the business date, so the date picked in the first window is not
    // carried into the second.
    EXPECT_EQ(shown[0], ProgramSession().businessDate);
    EXPECT_EQ(shown[1], ProgramSession().businessDate);
}

TEST_F(Launchers, aFailingFirstQueryShowsTheErrorAndNoWindow)
{
    // Dropping the view the borrow query reads makes the window's first query fail.
    conn().execScript(QStringLiteral("drop view QryBorrow;"));
    ScriptedPrompt prompt;
    prompt.handle(conditions());
    prompt.button(QMessageBox::Ok);
    main->findAction(QStringLiteral("NQryBorrow"))->trigger();
    EXPECT_TRUE(prompt.allAnswered());
    // Exactly two requests, the condition dialog and then the error message answered with Ok,
    // means no window was shown.
    ASSERT_EQ(prompt.requests().size(), 2u);
    EXPECT_EQ(prompt.requests().back().kind, qj::ui::PromptRequest::Kind::Message);
}
