// The main window: login sequence, settings row, module rights, shortcut keys, status bar,
// MDI children, Esc and the exit question.
#include "ShellFixture.h"

#include "app/shell/AcctInfo.h"
#include "app/shell/uBaseD.h"
#include "app/shell/uMain.h"
#include "lib/controls/uXJGifButton.h"
#include "lib/controls/uXJXPMenu.h"
#include "lib/controls/uXjHint.h"
#include "platform/ui/SilentAbort.h"
#include "tests/support/FileOnlySuites.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>

using qj::test::ScriptedPrompt;

namespace {

// A minimal child window that counts InitForm calls; its constructor takes the connection so it
// fits the way the main window builds children.
class ListChild : public TFrmBaseD {
    Q_OBJECT
public:
    // The main window hands every window it opens the program's database; these use none.
    explicit ListChild(qj::db::Connection &) { resize(300, 200); }
    void InitForm() override
    {
        // The base InitForm runs first, so the count is added on top of the normal start-up of a
        // child.
        TFrmBaseD::InitForm();
        ++initCount;
    }
    int initCount = 0;
};

// Shares ListChild's constructor; it shows that a lookup by ListChild also finds an open subclass
// window.
class DerivedListChild : public ListChild {
    Q_OBJECT
public:
    using ListChild::ListChild;
};

// A second, unrelated child class, so two windows of different classes can be open at once.
class OtherChild : public TFrmBaseD {
    Q_OBJECT
public:
    explicit OtherChild(qj::db::Connection &) {}
};

// Stands for a desk holding rows: it asks before it closes, unless it was asked beforehand.
class UnsavedChild : public TFrmBaseD {
    Q_OBJECT
public:
    explicit UnsavedChild(qj::db::Connection &) {}
    bool mayClose() override { return ConfirmExitUnsaved(this); }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // A close that was already answered beforehand is accepted without a second question;
        // otherwise mayClose asks and its answer decides.
        if (closeWasAnswered() || mayClose())
            event->accept();
        else
            event->ignore();
    }
};

// Each test gets a new main window whose login on show is switched off, so showing it starts
// nothing and tests run the login themselves through login().
class MainWindowTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        main = std::make_unique<TFrmMain>();
        main->setLoginOnShow(false);
    }
    void TearDown() override
    {
        // The user code is cleared before the window is destroyed; doing it after reset would be
        // too late.
        ProgramSession().userCode.clear(); // no exit question while the window is destroyed
        main.reset();
        ShellTest::TearDown();
    }

    // Both dialogs are scripted in the order the sequence raises them, login first and then the
    // business date, which defaults to 2013-05-05.
    bool login(const QString &code, const QString &password, const QDate &date = QDate(2013, 5, 5))
    {
        ScriptedPrompt prompt;
        prompt.handle(loginWith(code, password)).handle(confirmDate(date));
        return main->runLoginSequence();
    }

    // A name is looked up as a menu action first and then as a picture button; a name that is
    // neither fails the test and counts as disabled.
    bool enabled(const char *name)
    {
        if (QAction *a = main->findAction(QString::fromLatin1(name)))
            return a->isEnabled();
        auto *b = main->pictureButton(QString::fromLatin1(name));
        EXPECT_NE(b, nullptr) << name;
        return b && b->isEnabled();
    }

    std::unique_ptr<TFrmMain> main;
};

} // namespace

TEST_F(MainWindowTest, theFirstLoginCreatesExactlyOneSettingsRowWithTheDefaultsItUses)
{
    ASSERT_EQ(count(QStringLiteral("AcctInfo")), 0);
    // Admin logs in with an empty password, as seeded.
    ASSERT_TRUE(login(QStringLiteral("Admin"), QString()));
    EXPECT_EQ(count(QStringLiteral("AcctInfo")), 1);
    EXPECT_EQ(ProgramSession().userCode, QStringLiteral("Admin"));
    EXPECT_EQ(ProgramSession().userName, QStringLiteral("系统管理员"));
    EXPECT_EQ(ProgramSession().businessDate, QDate(2013, 5, 5));
    EXPECT_EQ(ProgramSession().libraryName, AppTitle);
    EXPECT_EQ(main->windowTitle(), AppTitle);
    EXPECT_EQ(ProgramSession().newItemDays, 30);
    // Both fines default to an empty Currency value.
    EXPECT_EQ(ProgramSession().bookFinePerDay, qj::db::Currency());
    EXPECT_EQ(ProgramSession().periodicalFinePerDay, qj::db::Currency());
    EXPECT_FALSE(ProgramSession().chargeOverdueFines);
    EXPECT_TRUE(ProgramSession().warnOverdueAtStart);
    EXPECT_TRUE(ProgramSession().promptReborrow);
    EXPECT_EQ(main->statusPanel(0)->text(), AppTitle);
    EXPECT_EQ(main->statusPanel(1)->text(), QStringLiteral("管理员：系统管理员"));
    // 2013-05-05 was a Sunday; the line shows the business date from the login.
    EXPECT_EQ(main->statusPanel(2)->text(), QStringLiteral("今天是 2013年5月5日  星期日"));

    // The second start reads the same values from the row the first one wrote.
    ProgramSession().clear();
    // Setting newItemDays to 0 after clearing means a 30 afterwards can only come from the stored
    // row.
    ProgramSession().newItemDays = 0;
    LoadAcctInfo(conn(), ProgramSession());
    EXPECT_EQ(count(QStringLiteral("AcctInfo")), 1);
    EXPECT_EQ(ProgramSession().newItemDays, 30);
    EXPECT_EQ(ProgramSession().libraryName, AppTitle);
    EXPECT_TRUE(ProgramSession().warnOverdueAtStart);
}

TEST_F(MainWindowTest, anExistingSettingsRowIsReadAndNothingIsAdded)
{
    // Each column maps onto a session value: CorpName becomes the library name and window title,
    // PerFine 0.5 and PerFine1 0.25 the book and periodical fines, IfFine true the fine charging,
    // IfExcced false the overdue warning at start, InDay 14 the new-item days.
    conn().exec(
        QStringLiteral("insert into AcctInfo(CorpName,IfFine,IfExcced,Ifrepeat,PerFine,PerFine1,InDay) "
                       "values('城东图书馆',true,false,false,0.5,0.25,14)"));
    ASSERT_TRUE(login(QStringLiteral("Admin"), QString()));
    EXPECT_EQ(count(QStringLiteral("AcctInfo")), 1);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("城东图书馆"));
    EXPECT_EQ(ProgramSession().bookFinePerDay, qj::db::Currency::fromString(QStringLiteral("0.5")));
    EXPECT_EQ(ProgramSession().periodicalFinePerDay, qj::db::Currency::fromString(QStringLiteral("0.25")));
    EXPECT_TRUE(ProgramSession().chargeOverdueFines);
    EXPECT_FALSE(ProgramSession().warnOverdueAtStart);
    EXPECT_EQ(ProgramSession().newItemDays, 14);
}

TEST_F(MainWindowTest, aCancelledLoginEndsTheProgramAndDoesNothingElse)
{
    ScriptedPrompt prompt;
    prompt.handle(loginWith(QStringLiteral("Admin"), QString(), LoginAction::Cancel));
    // InitForm still runs the login itself; a cancel there ends the program before any operator is
    // set or settings row written.
    main->InitForm();
    EXPECT_TRUE(programEnded);
    EXPECT_TRUE(ProgramSession().userCode.isEmpty());
    EXPECT_EQ(count(QStringLiteral("AcctInfo")), 0);
}

TEST_F(MainWindowTest, afterLoginHooksRunAtTheEndOfTheLogin)
{
    QString seenOperator;
    // The hook reads the user code when it runs, so seeing Admin shows it ran after the operator
    // was set.
    main->addAfterLoginHook([&] { seenOperator = ProgramSession().userCode; });
    ASSERT_TRUE(login(QStringLiteral("Admin"), QString()));
    EXPECT_EQ(seenOperator, QStringLiteral("Admin"));
}

TEST_F(MainWindowTest, moduleRightsGovernMenuItemsAndButtonsAndMissingRowsDisable)
{
    addOperator(QStringLiteral("Lee"), QStringLiteral("李明"), QStringLiteral("pw"));
    // grant takes the operator, a module number and whether that module is allowed.
    grant(QStringLiteral("Lee"), 0, true);   // 图书编目
    grant(QStringLiteral("Lee"), 9, false);  // 借还图书
    grant(QStringLiteral("Lee"), 20, true);  // 数据恢复 and 数据升级
    grant(QStringLiteral("Lee"), 16, false); // 每日盘点
    ASSERT_TRUE(login(QStringLiteral("Lee"), QStringLiteral("pw")));

    // Allowed modules enable their menu item and every button tied to them, refused ones disable
    // them, modules with no row are disabled too, and items under no right stay enabled;
    // GbtBookSet1 follows module 0 and GbtQryBorrow1 follows module 9.
    const std::pair<const char *, bool> expected[] = {
        {"NBookSet", true},
        {"GbtBookSet", true},
        {"GbtBookSet1", true},
        {"NBorrow", false},
        {"GbtBorrow", false},
        {"GbtQryBorrow1", false},
        {"NRestore", true},
        {"Nupdate", true},
        {"NDayCheck", false},
        {"GbtDayCheck", false},
        // no row for the module: disabled
        {"NFine", false},
        {"NMagzSet", false},
        {"GbtMagzSet", false},
        {"NReaderSet", false},
        {"GbtReaderSet", false},
        {"NQryBorrow", false},
        {"GbtQryBorrow", false},
        {"NBookPreSet", false},
        {"NQrystat", false},
        {"NQryExceed1", false},
        // not governed by any right
        {"GbtQryExceed1", true},
        {"N21", true},
        {"NBarcode", true},
        {"NQryBookSort", true},
        {"NDest", true},
        {"NChangeOperator", true},
        {"NChangePassword", true},
        {"NCopa", true},
        {"NExit", true},
        {"MenuItemContents", true},
        {"GbtQryBookSort", true},
        {"GbtQryMagzSort", true},
        {"tXJGifButton8", true},
    };
    for (const auto &[name, on] : expected)
        EXPECT_EQ(enabled(name), on) << name;
}

// Rights fail closed: nothing governed is usable until the operator's rights have been read,
// and a login that breaks off before reading them leaves everything governed disabled.
TEST_F(MainWindowTest, everyGovernedItemStaysDisabledUntilRightsAreReadForTheOperator)
{
    // An empty password stored unhashed keeps the repeated setups below fast.
    addOperator(QStringLiteral("Lee"), QStringLiteral("李明"), QString(), true); // no hashing: quick
    struct Case {
        const char *name;
        std::function<void()> arrange;
        bool loginRuns;
        const char *box; // the start of the error box the broken login shows, if any
    };
    const Case cases[] = {
        {"before any login", [] {}, false, nullptr},
        {"an operator without rights", [] {}, true, nullptr},
        {"every right refused",
         [this] {
             // Module numbers 0 through 34, thirty-five rows, all refused.
             for (int id = 0; id <= 34; ++id)
                 grant(QStringLiteral("Lee"), id, false);
         },
         true, nullptr},
        {"no settings table", [this] { conn().execScript(QStringLiteral("drop table AcctInfo")); }, true,
         "数据库中缺少所需的表或字段"},
        {"no rights table", [this] { conn().execScript(QStringLiteral("drop table UserModule")); }, true,
         "数据库中缺少所需的表或字段"},
    };
    for (const Case &c : cases) {
        // The first case uses the fixture's own setup; every later one tears down and sets up
        // again for a new database and window, and so must add Lee again.
        if (&c != cases) { // each case on a fresh database and window
            TearDown();
            SetUp();
            addOperator(QStringLiteral("Lee"), QStringLiteral("李明"), QString(), true); // no hashing: quick
        }
        c.arrange();
        if (c.loginRuns) {
            ScriptedPrompt prompt;
            prompt.handle(loginWith(QStringLiteral("Lee"), QString())).handle(confirmDate(QDate(2013, 5, 5)));
            // A broken login raises one error box, answered with the queued Ok.
            if (c.box)
                prompt.button(QMessageBox::Ok);
            // runLoginSequence runs inside qj::guarded, since the dropped-table cases break the
            // sequence off.
            qj::guarded([this] { main->runLoginSequence(); });
            if (c.box) {
                EXPECT_TRUE(prompt.lastMessage().startsWith(QString::fromUtf8(c.box))) << c.name;
                // The box must not show the SQL statement that failed.
                EXPECT_FALSE(prompt.lastMessage().contains(QLatin1String("select"), Qt::CaseInsensitive))
                    << c.name << ": the statement belongs in the log, not in the box";
            }
        }
        // Every menu item tied to any module in moduleItems must be disabled, whatever the case.
        for (const auto &[id, names] : TFrmMain::moduleItems())
            for (const QString &name : names)
                EXPECT_FALSE(main->findAction(name)->isEnabled()) << c.name << ": " << name.toStdString();
        for (const char *button : {"GbtBookSet", "GbtBookSet1", "GbtReaderSet", "GbtBorrow", "GbtQryBorrow1",
                                   "GbtQryBorrow", "GbtQryExceed", "GbtDayCheck", "GbtMagzSet", "GbtBorrowq"})
            EXPECT_FALSE(enabled(button)) << c.name << ": " << button;
        // Changing operator and the periodical overdue button stay usable in every case, so a
        // broken login is not a dead end.
        EXPECT_TRUE(enabled("NChangeOperator")) << c.name;
        EXPECT_TRUE(enabled("GbtQryExceed1")) << c.name;
    }
}

TEST_F(MainWindowTest, thePeriodicalOverdueButtonIsUnderNoRightAndRunsTheMenuItemsHandler)
{
    addOperator(QStringLiteral("Lee"), QStringLiteral("李明"), QStringLiteral("pw"));
    // Module 30 is refused, which disables the NQryExceed1 item but not the GbtQryExceed1 button.
    grant(QStringLiteral("Lee"), 30, false);
    ASSERT_TRUE(login(QStringLiteral("Lee"), QStringLiteral("pw")));
    int opened = 0;
    QObject::connect(main->findAction(QStringLiteral("NQryExceed1")), &QAction::triggered, [&] { ++opened; });

    auto *button = main->pictureButton(QStringLiteral("GbtQryExceed1"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(main->findAction(QStringLiteral("NQryExceed1"))->isEnabled());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->Caption(), QStringLiteral("期刊逾期"));
    // The button's click reaches the item's triggered handler even though the item itself is
    // disabled.
    button->click();
    EXPECT_EQ(opened, 1);

    // With the right granted the item and the button open the same list, once per click.
    ProgramSession().userCode = QStringLiteral("Admin");
    main->ApplyUserRights();
    main->findAction(QStringLiteral("NQryExceed1"))->trigger();
    button->click();
    EXPECT_EQ(opened, 3);
}

TEST_F(MainWindowTest, aChangeOfOperatorResetsEveryRightBeforeApplyingTheNewOnes)
{
    addOperator(QStringLiteral("Lee"), QStringLiteral("李明"), QStringLiteral("pw"));
    // Lee is allowed module 0 only; Admin logs in first so that fines and lending start out
    // enabled.
    grant(QStringLiteral("Lee"), 0, true);
    ASSERT_TRUE(login(QStringLiteral("Admin"), QString()));
    EXPECT_TRUE(enabled("NFine"));
    EXPECT_TRUE(enabled("NBorrow"));

    ScriptedPrompt prompt;
    // Only the login dialog is scripted: changing operator does not raise the business-date
    // dialog.
    prompt.handle(loginWith(QStringLiteral("Lee"), QStringLiteral("pw")));
    main->findAction(QStringLiteral("NChangeOperator"))->trigger();
    EXPECT_EQ(ProgramSession().userCode, QStringLiteral("Lee"));
    EXPECT_EQ(main->statusPanel(1)->text(), QStringLiteral("管理员：李明"));
    EXPECT_TRUE(enabled("NBookSet"));
    // Rights are reset before Lee's are applied, so modules Lee has no row for go from enabled to
    // disabled.
    EXPECT_FALSE(enabled("NFine")) << "Admin's right must not stay with Lee";
    EXPECT_FALSE(enabled("NBorrow"));
    EXPECT_FALSE(enabled("GbtBorrow"));
    EXPECT_EQ(ProgramSession().businessDate, QDate(2013, 5, 5)) << "the business date is not asked again";
}

TEST_F(MainWindowTest, aCancelledChangeOfOperatorKeepsTheCurrentOne)
{
    ASSERT_TRUE(login(QStringLiteral("Admin"), QString()));
    ScriptedPrompt prompt;
    // The cancel leaves Admin as operator and Admin's rights still applied.
    prompt.handle(loginWith(QStringLiteral("Admin"), QString(), LoginAction::Cancel));
    main->NChangeOperatorClick();
    EXPECT_EQ(ProgramSession().userCode, QStringLiteral("Admin"));
    EXPECT_TRUE(enabled("NBorrow"));
}

TEST_F(MainWindowTest, aShortcutKeyRunsItsItemOnlyWhileTheModuleIsAllowed)
{
    addOperator(QStringLiteral("Lee"), QStringLiteral("李明"), QStringLiteral("pw"));
    grant(QStringLiteral("Lee"), 0, false);
    ASSERT_TRUE(login(QStringLiteral("Admin"), QString()));
    main->show();
    main->activateWindow();
    // The window must be active for Ctrl+F2 to reach the shortcut of the NBookSet item.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));

    int bookSet = 0;
    QObject::connect(main->findAction(QStringLiteral("NBookSet")), &QAction::triggered, [&] { ++bookSet; });
    QTest::keyClick(main.get(), Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(bookSet, 1) << "Ctrl+F2 opens 图书编目 for Admin";

    ProgramSession().userCode = QStringLiteral("Lee");
    // With Lee's refused module 0 applied, neither Ctrl+F2 nor the button reaches the handler, so
    // the count stays at 1.
    main->ApplyUserRights();
    QTest::keyClick(main.get(), Qt::Key_F2, Qt::ControlModifier);
    main->pictureButton(QStringLiteral("GbtBookSet"))->click();
    EXPECT_EQ(bookSet, 1) << "a disabled module's shortcut and button do nothing";
}

TEST_F(MainWindowTest, theMenusCarryTheirCaptionsAndShortcuts)
{
    const std::pair<const char *, const char *> captions[] = {
        {"MenuBaseInfo", "【基本资料】"},
        {"MenuBill", "【借还管理】"},
        {"MenuQuery", "【图书报表】"},
        {"N16", "【期刊报表】"},
        {"MenuSystem", "【系统 管理】"},
        {"H1", "【系统帮助】"},
        {"NBookSet", "图书编目"},
        {"N21", "出版社设置"},
        {"NQtyLent", "还书及罚款查询"},
        {"NBorrowListq1", "借阅期刊排行榜"},
        {"N39", "每日报损"},
        {"Nupdate", "数据升级"},
        {"NChkMenu", "快捷菜单"},
        {"MenuItemAbout", "关于本软件"},
    };
    for (const auto &[name, caption] : captions) {
        QAction *a = main->findAction(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(a->text(), QString::fromUtf8(caption)) << name;
    }
    EXPECT_EQ(main->findAction(QStringLiteral("NQryBorrow"))->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_F7));
    EXPECT_EQ(main->findAction(QStringLiteral("MenuItemContents"))->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_TRUE(main->findAction(QStringLiteral("NChkMenu"))->isChecked());
    // popupMenu1 holds four items with NDayIn first; popupMenu2 holds two.
    EXPECT_EQ(main->popupMenu1()->actions().size(), 4);
    EXPECT_EQ(main->popupMenu1()->actions().first(), main->findAction(QStringLiteral("NDayIn")));
    EXPECT_EQ(main->popupMenu2()->actions().size(), 2);
}

KELPO_FILE_ONLY_SUITE(DateLine);

TEST(DateLine, theStatusBarDateLineNamesTheDayOfTheBusinessDate)
{
    // Day and month carry no leading zero, two blanks come before the weekday, and 2024-02-29
    // covers a leap day.
    const std::pair<QDate, const char *> cases[] = {
        {QDate(2013, 5, 5), "今天是 2013年5月5日  星期日"},
        {QDate(2013, 12, 31), "今天是 2013年12月31日  星期二"},
        {QDate(2024, 2, 29), "今天是 2024年2月29日  星期四"},
        {QDate(2014, 1, 4), "今天是 2014年1月4日  星期六"},
    };
    for (const auto &[date, line] : cases)
        EXPECT_EQ(TFrmMain::dateLine(date), QString::fromUtf8(line));
}

TEST_F(MainWindowTest, theTimerShowsTheBusinessDateNotTheComputersDate)
{
    ProgramSession().businessDate = QDate(2013, 12, 31);
    // The timer handler is called directly; panel 2 shows the session's business date, not the
    // fixed login date or the computer's date.
    main->Timer1Timer();
    EXPECT_EQ(main->statusPanel(2)->text(), QStringLiteral("今天是 2013年12月31日  星期二"));
}

TEST_F(MainWindowTest, openMdiChildKeepsOneWindowPerClass)
{
    main->resize(1000, 700);
    main->show();
    ListChild *first = main->OpenMdiChild<ListChild>();
    // A second open returns the same window and shows nothing new, so InitForm has run once.
    ListChild *again = main->OpenMdiChild<ListChild>();
    EXPECT_EQ(first, again);
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(first->initCount, 1);

    OtherChild *other = main->OpenMdiChild<OtherChild>();
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 2);
    EXPECT_EQ(main->mdiArea()->activeSubWindow()->widget(), other);
    main->OpenMdiChild<ListChild>();
    // Opening a class that is already open brings its window forward rather than adding another
    // one.
    EXPECT_EQ(main->mdiArea()->activeSubWindow()->widget(), first) << "an open one comes forward";

    // A descendant counts as an open window of its base class.
    main->mdiArea()->closeAllSubWindows();
    // Closed subwindows are deleted only when deferred deletes are processed; without this flush
    // the old ListChild would still be found.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DerivedListChild *derived = main->OpenMdiChild<DerivedListChild>();
    // A lookup by ListChild finds the open DerivedListChild and returns it rather than opening a
    // new window.
    EXPECT_EQ(main->OpenMdiChild<ListChild>(), derived);
}

TEST_F(MainWindowTest, escClosesAChildWindowButNotTheMainWindow)
{
    main->show();
    // The QPointer becomes null once the child is deleted, which is how the test sees it was
    // freed.
    QPointer<ListChild> child = main->OpenMdiChild<ListChild>();
    QTest::keyClick(child.data(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(child.isNull()) << "the child is closed and freed";
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());

    QTest::keyClick(main.get(), Qt::Key_Escape);
    EXPECT_TRUE(main->isVisible());
}

TEST_F(MainWindowTest, initFormRunsOnEveryShow)
{
    // A child built outside the main window, so InitForm runs only from its own shows.
    ListChild child(conn());
    child.show();
    child.hide();
    child.show();
    // Two shows give two InitForm runs.
    EXPECT_EQ(child.initCount, 2);
}

TEST_F(MainWindowTest, closingAsksTheExitQuestionAndOnlyYesEnds)
{
    ASSERT_TRUE(login(QStringLiteral("Admin"), QString()));
    main->show();
    bool exitHookRan = false;
    main->addExitHook([&] { exitHookRan = true; });
    {
        ScriptedPrompt prompt;
        // No to the exit question leaves the window up and the program running.
        prompt.button(QMessageBox::No);
        main->findAction(QStringLiteral("NExit"))->trigger();
        EXPECT_EQ(prompt.lastMessage(), QStringLiteral("确定退出青简图书馆管理系统？"));
        EXPECT_EQ(prompt.requests().back().title, QStringLiteral("提示！"));
        EXPECT_TRUE(main->isVisible());
        EXPECT_FALSE(programEnded);
    }
    {
        ScriptedPrompt prompt;
        prompt.button(QMessageBox::Yes);
        // Yes hides the window, runs the exit hooks, ends the program and closes the database
        // connection.
        main->close();
        EXPECT_FALSE(main->isVisible());
        EXPECT_TRUE(exitHookRan);
        EXPECT_TRUE(programEnded);
        EXPECT_FALSE(conn().isOpen());
    }
}

TEST_F(MainWindowTest, aWindowKeepingUnsavedWorkKeepsTheProgramRunning)
{
    ASSERT_TRUE(login(QStringLiteral("Admin"), QString()));
    main->show();
    main->OpenMdiChild<ListChild>(); // opened first, so closed first by a close in order
    main->OpenMdiChild<UnsavedChild>();
    {
        ScriptedPrompt prompt;
        // Yes answers the exit question and No answers the unsaved-work question from
        // UnsavedChild.
        prompt.button(QMessageBox::Yes).button(QMessageBox::No);
        main->close();
        EXPECT_EQ(prompt.messages(), (QStringList{QStringLiteral("确定退出青简图书馆管理系统？"),
                                                  QStringLiteral("数据未存盘，是否退出？")}));
        EXPECT_TRUE(main->isVisible());
        EXPECT_FALSE(programEnded);
        EXPECT_TRUE(conn().isOpen());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // After the flush any already closed window would be gone, so two left means the refusal
        // stopped the close before any window, ListChild included, was closed.
        EXPECT_EQ(main->mdiArea()->subWindowList().size(), 2) << "every window stays with the desk";
    }
    ScriptedPrompt prompt;
    // Both questions answered Yes; only two messages appear because UnsavedChild's closeEvent sees
    // that its close was already answered and does not ask again.
    prompt.button(QMessageBox::Yes).button(QMessageBox::Yes);
    main->close();
    EXPECT_EQ(prompt.messages().size(), 2) << "the desk asked once";
    EXPECT_TRUE(programEnded);
}

#include "test_main.moc"

TEST_F(MainWindowTest, theSixteenPictureButtonsFadeTransparentlyWithTheirIntervalsAndNoSounds)
{
    const char *names[] = {"GbtBookSet",     "GbtBookSet1",    "GbtMagzSet",    "GbtMagzSet1",
                           "GbtReaderSet",   "GbtBorrow",      "GbtQryBorrow1", "GbtBorrowq",
                           "GbtQryBorrowq1", "GbtQryBorrow",   "GbtQryExceed",  "GbtQryExceed1",
                           "GbtQryBookSort", "GbtQryMagzSort", "GbtDayCheck",   "tXJGifButton8"};
    for (const char *name : names) {
        auto *b = main->pictureButton(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        // The two book-cataloguing buttons use an interval of 2; all the others use 1.
        const bool book = QByteArray(name).startsWith("GbtBookSet");
        EXPECT_EQ(b->Interval(), book ? 2u : 1u) << name;
        EXPECT_EQ(b->cursor().shape(), Qt::PointingHandCursor) << name;
        EXPECT_TRUE(b->Transparent() && b->GlyphsTransparent()) << name;
        EXPECT_FALSE(b->UpGlyph().isNull() || b->ActiveGlyph().isNull()) << name;
        EXPECT_TRUE(b->ClickSound.isNull() && b->ActiveSound.isNull()) << name;
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << name;
    }
}

TEST_F(MainWindowTest, theDailyCheckButtonPopsUpItsMenuWhereTheMouseIsReleased)
{
    ASSERT_TRUE(login(QStringLiteral("Admin"), QString()));
    auto *b = main->pictureButton(QStringLiteral("GbtDayCheck"));
    ASSERT_TRUE(b->isEnabled());
    // A press alone leaves the menu hidden; only the release pops it up.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), b->mapToGlobal(QPointF(10, 10)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(b, &press);
    EXPECT_FALSE(main->popupMenu1()->isVisible());
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 10), b->mapToGlobal(QPointF(10, 10)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(b, &release);
    EXPECT_TRUE(main->popupMenu1()->isVisible());
    // The popup is hidden again so it does not stay open into later tests.
    main->popupMenu1()->hide();
}

TEST_F(MainWindowTest, theMenusTakeTheXPLookOnceWhileTheButtonBarsAndLaterWindowsKeepTheirs)
{
    auto *look = main->xpMenu();
    ASSERT_NE(look, nullptr);
    EXPECT_TRUE(look->Active());
    EXPECT_TRUE(look->UseSystemColors());
    EXPECT_EQ(look->IconWidth(), 24);
    EXPECT_EQ(look->DimLevel(), 30);
    EXPECT_EQ(look->GrayLevel(), 10);
    // The menu bar is not native here, and the look is hooked onto it, onto the listed menus and
    // onto both popups.
    EXPECT_FALSE(main->menuBar()->isNativeMenuBar());
    EXPECT_TRUE(look->IsHooked(main->menuBar()));
    for (const char *menu : {"MenuBaseInfo", "NQrystat", "NDayCheck1", "H1"})
        EXPECT_TRUE(look->IsHooked(main->findAction(QString::fromLatin1(menu))->menu())) << menu;
    EXPECT_TRUE(look->IsHooked(main->popupMenu1()));
    EXPECT_TRUE(look->IsHooked(main->popupMenu2()));
    // Toolbars are left unhooked and keep their own look.
    for (QToolBar *bar : main->findChildren<QToolBar *>())
        EXPECT_FALSE(look->IsHooked(bar)) << bar->objectName().toStdString();

    auto *later = new QMenu(main.get());
    later->addAction(QStringLiteral("后来"));
    // grab renders the later menu, yet it stays unhooked: the look was applied to the menus that
    // existed while the window was built.
    later->grab();
    EXPECT_FALSE(look->IsHooked(later)) << "the walk ran once, as the window was built";
    EXPECT_NE(main->hints(), nullptr);
    // The window's hint object is also the one TXjHint reports as current.
    EXPECT_EQ(qj::controls::TXjHint::Current(), main->hints());
}
