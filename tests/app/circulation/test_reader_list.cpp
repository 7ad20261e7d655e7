// The reader list: what it opens on, its searches (quick and with conditions), its delete with
// the reader's loans, add and edit re-locating the reader, and the main window's reader items.
#include "ReaderFixture.h"

#include "app/bases/uDataBinder.h"
#include "app/bases/uFindReaderSort.h"
#include "app/circulation/CirculationWindows.h"
#include "app/circulation/uReaderCond.h"
#include "app/circulation/uReaderData.h"
#include "app/circulation/uReaderDataEdit.h"
#include "app/circulation/uReaderFirstData.h"
#include "app/circulation/uReaderTypeData.h"
#include "app/circulation/uReaderTypeDataEdit.h"
#include "app/shell/uMain.h"
#include "lib/controls/uXJGifButton.h"
#include "platform/db/LazyQuery.h"
#include "tests/app/ProgramDatabase.h"
#include "tests/app/shell/ShellFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QToolButton>

#include <functional>

using qj::test::ReaderTest;
using qj::test::ScriptedPrompt;

namespace {

// Exercises the reader list TFrmReaderData end to end: its first page and idle-time count, the
// import button, quick and condition searches, and delete with the reader's loans. It also covers
// add and edit returning to the saved reader, the main window's reader menu items and the reader
// type finder. SetUp adds five readers to the fixture's five, with search codes, telephones, a
// quote and a percent sign chosen so each search case has readers that must and must not match.
// Modal dialogs are answered by ScriptedPrompt handlers that fill them and press confirm or save.
// Results are read from ADOqData, the current row and EditQty.
class ReaderList : public ReaderTest {
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        // Traced through the searches: zs matches R001 by the start of its Py, R006 by the Zs in
        // its name and ZS01 by its code, so case is ignored. R007's Py azs holds zs only inside
        // and is not found. The doubled quote stores O'Brien, and R008's address 100% sits beside
        // R009's 100, so only a literal % can tell them apart.
        conn().execScript(QStringLiteral(
            "update Readerinfo set Py='zs',Wb='xd',Wbh='zh',TelDay='5551234' where Code='R001';"
            "update Readerinfo set Py='ls',Wb='ll',Wbh='hs',HandTel='13900001111' where Code='R002';"
            "insert into Readerinfo(Code,Name,SortCode,Department,TelNight,Addr,Py,Wb,Wbh) values"
            " ('ZS01','周杰','教师','语文组','66778899','','zj','mf','ss'),"
            " ('R006','Tom Zsolt','学生','一班','','','','',''),"
            " ('R007','安志胜','学生','一班','','','azs','pfr','nhs'),"
            " ('R008','O''Brien','学生','二班','','100% 路','','',''),"
            " ('R009','白云','学生','二班','','100 路','by','rf','ph');"));
    }

    /// The count "共计" shows once idle time has learnt it (after the first page).
    static QString countShown(TFrmReaderData &w)
    {
        // Pumps the event loop up to 1000 times until EditQty is filled, then returns it as it
        // stands, empty if the count never came.
        for (int i = 0; i < 1000 && w.EditQty->text().isEmpty(); ++i)
            QCoreApplication::processEvents();
        return w.EditQty->text();
    }

    // Codes of every record in the list's order, which the search cases compare against their
    // expected order.
    static QStringList codes(TFrmReaderData &w)
    {
        QStringList list;
        for (int r = 0; r < w.ADOqData->recordCount(); ++r)
            list << w.ADOqData->value(r, QStringLiteral("Code")).toString();
        return list;
    }

    /// Answers the condition dialog: fills it and confirms.
    static ScriptedPrompt::Handler searchWith(std::function<void(TFrmReaderCond &)> fill)
    {
        // The handler fills the condition dialog, clicks BtConfirm and answers with the dialog's
        // own result. A missing dialog fails through EXPECT, since ASSERT needs a void function,
        // and gets a default answer.
        return [fill](const qj::ui::PromptRequest &r) {
            auto *cond = qobject_cast<TFrmReaderCond *>(r.dialog);
            EXPECT_NE(cond, nullptr);
            if (!cond)
                return qj::ui::PromptAnswer{};
            cond->show();
            fill(*cond);
            cond->BtConfirm->click();
            return qj::ui::PromptAnswer{cond->result(), {}, true};
        };
    }
};

struct Search {
    const char *rule;
    const char *quick;                               // typed into "编号/姓名:", or
    std::function<void(TFrmReaderCond &)> condition; // filled into the condition dialog
    // Codes expected in the list's order; their number is also the count EditQty must show.
    QStringList found;
};

} // namespace

TEST_F(ReaderList, OpensOnTheFirstThousandReadersByCodeWithoutPhotosAndSearchesAll)
{
    // One transaction wraps the thousand inserts. Codes are zero-padded to four digits, so i = 7
    // gives A0007, and all sort before the R and Z codes. Each row carries a 2000-byte photo.
    conn().exec(QStringLiteral("begin"));
    for (int i = 0; i < 1000; ++i)
        conn().exec(
            QStringLiteral("insert into Readerinfo(Code,Name,SortCode,PhotoBmp) values(?,?,'学生',?)"),
            {QStringLiteral("A%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("读者"),
             QByteArray(2000, 'x')});
    conn().exec(QStringLiteral("commit"));
    TFrmReaderData w(programDb());
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("读者管理"));
    EXPECT_EQ(w.KeyField, QStringLiteral("Code"));
    // The first page shows without counting the readers; the count follows in idle time.
    EXPECT_FALSE(w.ADOqData->recordCountKnown());
    // One statement ran for the first page and no count query yet, so EditQty is empty until idle
    // time fills it with 1000. Those are A0000 to A0999, with A0000 current.
    EXPECT_EQ(w.ADOqData->statementsRun(), 1);
    EXPECT_EQ(w.EditQty->text(), QString());
    EXPECT_EQ(countShown(w), QStringLiteral("1000"));
    EXPECT_EQ(w.ADOqData->recordCount(), 1000);
    EXPECT_EQ(w.currentValue(QStringLiteral("Code")), QStringLiteral("A0000"));
    // PhotoBmp is not among the list's fields, so the 2000-byte blobs are not part of what the
    // list holds.
    EXPECT_EQ(w.ADOqData->findField(QStringLiteral("PhotoBmp")), nullptr);
    EXPECT_EQ(w.BtFind->text(), QStringLiteral(" 查询(&F)"));
    EXPECT_TRUE(w.Panel2->isVisibleTo(&w));
    EXPECT_EQ(w.Editcode->toolTip(), QStringLiteral("支持简拼/五笔码查询,输入后回车"));
    EXPECT_TRUE(w.BtExcel->isVisibleTo(&w));
    // The import button shows but is disabled here, where no ReaderImportHook is set; the import
    // test sets one and finds it enabled.
    EXPECT_FALSE(w.BtExcel->isEnabled());
    // The empty quick search lists every reader.
    QTest::keyClick(w.Editcode, Qt::Key_Return);
    // The empty search goes beyond the opening thousand: 1000 + 10 = 1010 readers, with ZS01 last
    // at index 1009.
    EXPECT_EQ(countShown(w), QStringLiteral("1010"));
    EXPECT_EQ(w.ADOqData->value(1009, QStringLiteral("Code")).toString(), QStringLiteral("ZS01"));
}

TEST_F(ReaderList, TheImportButtonWaitsForTheWizardThenOpensItOnThisListAndReadsTheListAgain)
{
    QStringList calls;
    // The hook records whether a grid was passed (1 or 0), the mode, the table and the extra text,
    // then inserts Z900 as if the wizard had imported a reader. qScopeGuard clears the hook when
    // the test leaves, even after a failed assertion.
    ReaderImportHook = [&](qj::db::Connection &, TXJDBGrid *grid, const QString &mode, const QString &table,
                           const QString &extra) {
        calls << QString::number(grid != nullptr) << mode << table << extra;
        conn().exec(
            QStringLiteral("insert into Readerinfo(Code,Name,SortCode) values('Z900','导入','学生')"));
    };
    auto reset = qScopeGuard([] { ReaderImportHook = nullptr; });
    TFrmReaderData w(programDb());
    w.show();
    // The click returns after the hook ran and the list was read again: one more record, with the
    // count catching up in idle time.
    const int before = w.ADOqData->recordCount();
    ASSERT_TRUE(w.BtExcel->isEnabled());
    w.BtExcel->click();
    EXPECT_EQ(calls, (QStringList{QStringLiteral("1"), QStringLiteral("Share"), QStringLiteral("ReaderInfo"),
                                  QString()}));
    EXPECT_EQ(w.ADOqData->recordCount(), before + 1);
    EXPECT_EQ(countShown(w), QString::number(before + 1));
}

TEST_F(ReaderList, SearchesFindWhatWasTypedAndShowTheCount)
{
    // Each case names its rule for SCOPED_TRACE and gives either quick text or a dialog fill. The
    // % and _ cases match those characters only as themselves, finding R008 and nobody.
    const Search searches[] = {
        {"zs: in the code or name, or at the start of a search code",
         "zs",
         nullptr,
         {QStringLiteral("R001"), QStringLiteral("R006"), QStringLiteral("ZS01")}},
        {"a search code found by its start only", "xd", nullptr, {QStringLiteral("R001")}},
        {"a quote is text", "'", nullptr, {QStringLiteral("R008")}},
        {"code and name must both hold",
         nullptr,
         [](TFrmReaderCond &c) {
             // Both fields must hold: R00 drops ZS01, and zs in the name field still matches R001
             // through the start of its Py, while R007 stays out.
             c.EditCode->setText(QStringLiteral("R00"));
             c.EditName->setText(QStringLiteral("zs"));
         },
         {QStringLiteral("R001"), QStringLiteral("R006")}},
        {"the telephone in the day column",
         nullptr,
         [](TFrmReaderCond &c) { c.EditTel->setText(QStringLiteral("5551")); },
         {QStringLiteral("R001")}},
        {"the telephone in the night column",
         nullptr,
         [](TFrmReaderCond &c) { c.EditTel->setText(QStringLiteral("7788")); },
         {QStringLiteral("ZS01")}},
        {"the telephone in the mobile column",
         nullptr,
         [](TFrmReaderCond &c) { c.EditTel->setText(QStringLiteral("1111")); },
         {QStringLiteral("R002")}},
        {"the department and the type",
         nullptr,
         [](TFrmReaderCond &c) {
             c.CmbDepartment->setCurrentText(QStringLiteral("语文组"));
             c.CmbSort->setCurrentText(QStringLiteral("教师"));
         },
         {QStringLiteral("R002"), QStringLiteral("ZS01")}},
        {"% in the address is text",
         nullptr,
         [](TFrmReaderCond &c) { c.EditAddr->setText(QStringLiteral("100%")); },
         {QStringLiteral("R008")}},
        {"_ in the name is text",
         nullptr,
         [](TFrmReaderCond &c) { c.EditName->setText(QStringLiteral("_")); },
         {}},
        {"nothing filled lists every reader",
         nullptr,
         [](TFrmReaderCond &) {},
         {QStringLiteral("R001"), QStringLiteral("R002"), QStringLiteral("R003"), QStringLiteral("R004"),
          QStringLiteral("R005"), QStringLiteral("R006"), QStringLiteral("R007"), QStringLiteral("R008"),
          QStringLiteral("R009"), QStringLiteral("ZS01")}},
    };
    TFrmReaderData w(programDb());
    w.show();
    // Quick cases type into Editcode and press Return; condition cases arm a fresh prompt and
    // click BtFind. Every case checks the codes in order and the count shown.
    for (const Search &s : searches) {
        SCOPED_TRACE(s.rule);
        if (s.quick) {
            w.Editcode->setText(QString::fromUtf8(s.quick));
            QTest::keyClick(w.Editcode, Qt::Key_Return);
        } else {
            ScriptedPrompt prompt;
            prompt.handle(searchWith(s.condition));
            w.BtFind->click();
        }
        EXPECT_EQ(codes(w), s.found);
        EXPECT_EQ(w.EditQty->text(), QString::number(s.found.size()));
    }
    // A cancelled search keeps the rows, and the count still says how many.
    ScriptedPrompt prompt;
    prompt.handle([this](const qj::ui::PromptRequest &r) {
        auto *cond = qobject_cast<TFrmReaderCond *>(r.dialog);
        cond->show();
        EXPECT_EQ(cond->CmbSort->count(), count(QStringLiteral("ReaderType"))); // the types to choose
        return qj::ui::PromptAnswer{QDialog::Rejected, {}, true};
    });
    // EditQty is cleared first, so the 10 seen after the cancel shows the count was written again
    // for the rows kept from the last case.
    w.EditQty->setText(QString());
    w.BtFind->click();
    EXPECT_EQ(w.EditQty->text(), QStringLiteral("10"));
}

TEST_F(ReaderList, DeleteRefusesReadersWithItemsOutAndTakesTheRestOfTheirLoans)
{
    // R001 also gets a reservation in Borrowinfo1, so its deletion must remove reservations along
    // with returned loans.
    conn().exec(QStringLiteral(
        "insert into Borrowinfo1(Code,Rcode,State,BorrowDate) values('M005','R001','预约','2013-05-01')"));
    struct Delete {
        const char *rule;
        const char *reader;
        QMessageBox::StandardButton answer; // to the question, when it is asked
        QStringList messages;
        bool gone;
    };
    const QString question = QStringLiteral("是否删除此记录,连同读者借书数据一起删除？");
    // The cases run in order on one list. R002 is refused for a book out and R003 for a periodical
    // out. R001 is kept when Cancel answers the question and deleted when Ok does.
    const Delete deletes[] = {
        {"a book still out",
         "R002",
         QMessageBox::NoButton,
         {QStringLiteral("该读者还有未还图书,不能删除!")},
         false},
        {"a periodical still out",
         "R003",
         QMessageBox::NoButton,
         {QStringLiteral("该读者还有未还期刊,不能删除!")},
         false},
        {"the question cancelled", "R001", QMessageBox::Cancel, {question}, false},
        {"returned loans and reservations go along", "R001", QMessageBox::Ok, {question}, true},
    };
    TFrmReaderData w(programDb());
    w.show();
    for (const Delete &d : deletes) {
        SCOPED_TRACE(d.rule);
        const QString reader = QString::fromLatin1(d.reader);
        // Loans are snapshotted first. They must be untouched unless the reader is gone, and then
        // none may remain in either table.
        const QString loans = loansOf(reader);
        w.LocateKey(QStringLiteral("Code"), reader);
        {
            ScriptedPrompt prompt;
            // Refusals ask nothing, so the single Ok just dismisses the refusal message.
            prompt.button(d.answer == QMessageBox::NoButton ? QMessageBox::Ok : d.answer);
            w.BtDelete->click();
            EXPECT_EQ(prompt.messages(), d.messages);
        }
        EXPECT_EQ(count(QStringLiteral("Readerinfo where Code=?"), {reader}), d.gone ? 0 : 1);
        EXPECT_EQ(loansOf(reader), d.gone ? QStringLiteral("Borrowinfo:0 Borrowinfo1:0") : loans);
    }
    // After R001 goes, the current row is R002 and the count drops from 10 to 9.
    EXPECT_EQ(w.currentValue(QStringLiteral("Code")), QStringLiteral("R002"));
    EXPECT_EQ(w.EditQty->text(), QStringLiteral("9"));

    // A database error rolls the loans back with the reader.
    failWhen(QStringLiteral("delete"), QStringLiteral("Readerinfo"));
    w.LocateKey(QStringLiteral("Code"), QStringLiteral("R004"));
    // R004 gets a returned loan so the rollback has a row to keep. One Ok answers the question and
    // the next the error message. Afterwards Borrowinfo still holds R004's one row and the reader
    // remains.
    conn().exec(QStringLiteral("insert into Borrowinfo(Code,Rcode,State) values('B003','R004','已还')"));
    {
        ScriptedPrompt prompt;
        prompt.button(QMessageBox::Ok).button(QMessageBox::Ok);
        w.BtDelete->click();
        EXPECT_EQ(prompt.lastMessage(), QStringLiteral("删除出错！"));
    }
    EXPECT_EQ(loansOf(QStringLiteral("R004")), QStringLiteral("Borrowinfo:1 Borrowinfo1:0"));
    EXPECT_EQ(count(QStringLiteral("Readerinfo where Code='R004'")), 1);
}

TEST_F(ReaderList, AddAndEditComeBackOnTheSavedReader)
{
    TFrmReaderData w(programDb());
    w.show();
    // Builds a handler for the edit dialog. The fill lambdas end with Binder->writeAll, after
    // which BtSaveExit is clicked and the dialog's result becomes the answer.
    auto fillAndSave = [](std::function<void(TFrmReaderDataEdit &)> fill) {
        return [fill](const qj::ui::PromptRequest &r) {
            auto *d = qobject_cast<TFrmReaderDataEdit *>(r.dialog);
            EXPECT_NE(d, nullptr);
            d->show();
            fill(*d);
            d->BtSaveExit->click();
            return qj::ui::PromptAnswer{d->result(), {}, true};
        };
    };
    {
        ScriptedPrompt prompt;
        prompt.handle(fillAndSave([](TFrmReaderDataEdit &d) {
            // EditMode 1 means adding. The saved R0055 becomes current, and the count goes from 10
            // to 11.
            EXPECT_EQ(d.EditMode, 1);
            d.EditCode->setText(QStringLiteral("R0055"));
            d.EditName->setText(QStringLiteral("孙八"));
            d.EditSort->setText(QStringLiteral("学生"));
            d.Binder->writeAll();
        }));
        w.BtAdd->click();
    }
    EXPECT_EQ(w.currentValue(QStringLiteral("Code")), QStringLiteral("R0055"));
    EXPECT_EQ(w.EditQty->text(), QStringLiteral("11"));
    {
        ScriptedPrompt prompt;
        prompt.handle(fillAndSave([](TFrmReaderDataEdit &d) {
            // EditMode 2 means editing. Changing the code to R0099 must still leave the list on
            // the renamed reader.
            EXPECT_EQ(d.EditMode, 2);
            EXPECT_EQ(d.EditCode->text(), QStringLiteral("R0055"));
            d.EditCode->setText(QStringLiteral("R0099"));
            d.Binder->writeAll();
        }));
        w.BtEdit->click();
    }
    EXPECT_EQ(w.currentValue(QStringLiteral("Code")), QStringLiteral("R0099"));
}

// ---- the main window --------------------------------------------------------------------------

TEST_F(ReaderList, TheMainWindowOpensEachReaderWindowOnceAndTheTypeFinderAddsTypes)
{
    addLibrary();
    TFrmMain main;
    main.setLoginOnShow(false);
    registerCirculationWindows(main);
    {
        ScriptedPrompt prompt;
        // Login as Admin with an empty password and the work-date confirmation are both answered
        // through the prompt before the window is shown.
        prompt.handle(loginWith(QStringLiteral("Admin"), QString())).handle(confirmDate(QDate(2013, 5, 20)));
        ASSERT_TRUE(main.runLoginSequence());
    }
    main.show();
    QAction *readers = main.findAction(QStringLiteral("NReaderSet"));
    ASSERT_NE(readers, nullptr);
    EXPECT_EQ(readers->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F4));
    // Triggers a menu action by object name and returns the widget of the active MDI subwindow, or
    // null when there is none.
    auto open = [&](const char *item) {
        main.findAction(QString::fromLatin1(item))->trigger();
        return main.mdiArea()->activeSubWindow() ? main.mdiArea()->activeSubWindow()->widget() : nullptr;
    };
    QWidget *list = open("NReaderSet");
    EXPECT_NE(qobject_cast<TFrmReaderData *>(list), nullptr);
    QWidget *types = open("NReaderSortSet");
    EXPECT_NE(qobject_cast<TFrmReaderTypeData *>(types), nullptr);
    // Ctrl+F4 from inside another window still opens the readers (it does not close that one).
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    types->setFocus();
    // The key goes to whatever widget holds focus inside the types window, so the shortcut must
    // work from there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(main.mdiArea()->activeSubWindow()->widget(), list);
    open("NReaderSortSet");
    // The picture button GbtReaderSet brings the already open list forward as well.
    main.pictureButton(QStringLiteral("GbtReaderSet"))->click();
    EXPECT_EQ(main.mdiArea()->activeSubWindow()->widget(), list);
    EXPECT_EQ(open("NReaderSortSet"), types);
    QWidget *words = open("NReaderWordSet");
    EXPECT_NE(qobject_cast<TFrmReaderFirstData *>(words), nullptr);
    EXPECT_EQ(open("NReaderWordSet"), words);
    // Three subwindows in all: each reader window was opened once, however often its item was
    // used.
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 3);

    // "增加(&A)" of the type finder adds a type and lists it.
    ProgramSession().userCode = QStringLiteral("Admin"); // the first operator holds every right
    // The finder's add button opens the type edit dialog in add mode, and saving the new type adds
    // one record to ADOQuery1.
    TFrmFindReaderSort finder(programDb());
    finder.show();
    const int before = finder.ADOQuery1->recordCount();
    ScriptedPrompt prompt;
    prompt.handle([](const qj::ui::PromptRequest &r) {
        auto *d = qobject_cast<TFrmReaderTypeDataEdit *>(r.dialog);
        EXPECT_NE(d, nullptr);
        d->show();
        EXPECT_EQ(d->EditMode, 1);
        d->EditCode->setText(QStringLiteral("研究生"));
        d->Binder->writeAll();
        d->BtSaveExit->click();
        return qj::ui::PromptAnswer{d->result(), {}, true};
    });
    finder.BtAdd->click();
    EXPECT_EQ(finder.ADOQuery1->recordCount(), before + 1);
}
