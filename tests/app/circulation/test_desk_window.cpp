// The desk and the circulation lists as the operator uses them: real widgets over a real
// database, keys typed into the fields, boxes answered by the script.
#include "DeskFixture.h"

#include "app/circulation/uBookDest.h"
#include "app/circulation/uBookExccedlist.h"
#include "app/circulation/uBorrowBill.h"
#include "app/circulation/uMagzExccedlist.h"
#include "app/circulation/uReaderDetail.h"
#include "app/shell/uDMData.h"
#include "platform/db/LazyQuery.h"
#include "platform/db/Query.h"
#include "tests/app/ProgramDatabase.h"
#include "tests/support/SessionDrop.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

using qj::test::DeskTest;
using qj::test::ScriptedPrompt;
using Btn = QMessageBox::StandardButton;

namespace {

class DeskWindow : public qj::test::DeskWindowTest {
protected:
    // Focus goes to the field before its text is set, so the field holds focus when Return is sent
    // as a real key event, the way an operator would enter a code and press Enter.
    void type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    /// The working-list row of a code (-1 when it is not listed).
    static int rowOf(TFrmBorrowBill &desk, const QString &code)
    {
        const auto &list = desk.engine().list();
        for (int r = 0; list.isActive() && r < list.recordCount(); ++r)
            if (list.value(r, QStringLiteral("code")).toString() == code)
                return r;
        return -1;
    }
};

// Covers a whole borrow batch: a reader is loaded, three codes are typed, the close is refused
// while unsaved, and then F2 saves and clears the desk.
TEST_F(DeskWindow, ThreeBooksTypedAtTheDeskAreListedAndCounted)
{
    TFrmBorrowBill desk(programDb());
    desk.resize(820, 520);
    desk.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&desk));
    EXPECT_EQ(desk.windowTitle(), QStringLiteral("借还图书"));
    EXPECT_EQ(desk.BtSave->text(), QStringLiteral("确定借书(F2/Enter)"));
    EXPECT_EQ(desk.ModeTable, QStringLiteral("Borrowinfo"));

    // Entering R002 fills the reader panel from the database; the name and the count checked next
    // come from that read.
    type(desk.EditRCode, QStringLiteral("R002")); // Enter moves on and loads the reader
    EXPECT_EQ(desk.EditRName->text(), QStringLiteral("李四"));
    EXPECT_EQ(desk.EditCeQty->text(), QStringLiteral("10"));
    for (const char *code : {"B001", "B002", "B008"})
        type(desk.EditBCode, QString::fromLatin1(code));
    // EditQty counts only this batch, so it shows 3 even though the grid also holds the reader's
    // earlier loan.
    EXPECT_EQ(desk.EditQty->text(), QStringLiteral("3"));
    EXPECT_EQ(desk.DBGrid1->model()->rowCount(), 4) << "three new loans above the loan of B010";
    EXPECT_EQ(desk.DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("图书编号"));
    // Each accepted code empties the field, so the next code can be typed straight in.
    EXPECT_TRUE(desk.EditBCode->text().isEmpty());
    // Screenshots are saved only when KELPO_SCREENS names a directory; with the variable unset the
    // test skips them.
    if (const QString shots = qEnvironmentVariable("KELPO_SCREENS"); !shots.isEmpty())
        desk.grab().save(shots + QStringLiteral("/desk_three_books.png"));

    {
        // The prompt is scoped so that its queued No is used up and the prompt is gone before the
        // save below queues its own answer.
        ScriptedPrompt prompt;
        prompt.button(Btn::No);
        // Answering No to the unsaved-data box keeps the window open and the batch in place, so
        // close() returns false.
        EXPECT_FALSE(desk.close());
        EXPECT_EQ(prompt.lastMessage(), QStringLiteral("数据未存盘，是否退出？"));
    }
    ScriptedPrompt prompt;
    prompt.button(Btn::Ok);
    // F2 works from the code field; the single Ok answers the success box, whose text reports the
    // reader's name and the count of 3.
    QTest::keyClick(desk.EditBCode, Qt::Key_F2);
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("李四借书成功,本次借出3本！"));
    EXPECT_TRUE(desk.EditRCode->text().isEmpty()) << "a saved batch clears the desk";
    // Read straight from the database: the three loans saved here plus the loan of B010 already
    // listed give BookQty 4.
    EXPECT_EQ(
        db->connection().scalar(QStringLiteral("select BookQty from Readerinfo where Code='R002'")).toInt(),
        4);
    EXPECT_TRUE(desk.close());
}

// A server restarted while the desk held a reader: the reader typed next could not be read, so
// the desk has none; the copy entered is refused and nothing is lent until a reader is read.
TEST_F(DeskWindow, AReaderThatCouldNotBeReadIsNoReaderUntilOneIsRead)
{
    // The SessionDrop ties the test database to the data module's connection, so dropNow() can cut
    // the session in the middle of the test.
    qj::test::SessionDrop drop(*db, dataModule->ADOConnection1);
    TFrmBorrowBill desk(programDb());
    desk.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&desk));
    type(desk.EditRCode, QStringLiteral("R001"));
    ASSERT_EQ(desk.EditRName->text(), QStringLiteral("张三"));

    // The session is cut after R001 was read, so the next reader lookup fails while the desk still
    // shows R001.
    drop.dropNow();
    {
        ScriptedPrompt prompt;
        prompt.button(Btn::Ok);
        type(desk.EditRCode, QStringLiteral("R003")); // stopped, but never read
        // Only one box appears, the error from the failed read; no other reader message follows
        // it.
        EXPECT_EQ(prompt.messages().size(), 1) << "the error box";
    }
    // Events are processed so that focus changes queued by the failed load take effect before the
    // focus check.
    QCoreApplication::processEvents();
    EXPECT_EQ(desk.focusWidget(), desk.EditRCode) << "the code is entered again";
    // Every reader field, including the code just typed, is emptied: the desk keeps no half-loaded
    // reader.
    for (QLineEdit *e : {desk.EditRCode, desk.EditRName, desk.EditRsort, desk.EditCeQty, desk.EditBeQty})
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    EXPECT_EQ(desk.DBGrid1->model()->rowCount(), 0);
    {
        ScriptedPrompt prompt;
        // Two Ok answers are queued: one for the box raised when the book code is entered without
        // a reader, one for the box raised when F2 tries to save.
        prompt.button(Btn::Ok).button(Btn::Ok);
        type(desk.EditBCode, QStringLiteral("B001"));
        QTest::keyClick(desk.EditBCode, Qt::Key_F2);
        EXPECT_EQ(prompt.messages(), (QStringList{QStringLiteral("请先输入读者编号!"),
                                                  QStringLiteral("请输入读者编号,否则不能存盘!")}));
    }
    // Nothing reached the database: B001 has no loan row and R003's count stays 0.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Borrowinfo where Code='B001'")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select BookQty from Readerinfo where Code='R003'")).toInt(), 0);
    // Once a reader can be read again, the desk works as before.
    type(desk.EditRCode, QStringLiteral("R001"));
    EXPECT_EQ(desk.EditRName->text(), QStringLiteral("张三"));
}

// With the reader field emptied by hand, the desk treats the batch as having no reader: new
// entries and saves are refused, and in return mode the next code chooses the reader.
TEST_F(DeskWindow, AnEmptiedReaderCodeIsNoReaderForEntriesSavesAndTheNextReturn)
{
    // B001 is out to R001, so in return mode below the code B001 can select R001 as its borrower.
    lend(QStringLiteral("B001"), QStringLiteral("R001"), QStringLiteral("2013-05-01"),
         QStringLiteral("2013-05-31"));
    TFrmBorrowBill desk(programDb());
    desk.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&desk));
    // The field is emptied with typed keys, not setText, so it changes as an operator's edits
    // would; focus then moves by mouse, so the field is left without Enter.
    auto emptyReaderCode = [&] {
        desk.EditRCode->setFocus();
        QTest::keyClick(desk.EditRCode, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(desk.EditRCode, Qt::Key_Backspace);
        ASSERT_TRUE(desk.EditRCode->text().isEmpty());
        desk.EditBCode->setFocus(Qt::MouseFocusReason); // leaving an empty field loads nothing
    };

    type(desk.EditRCode, QStringLiteral("R002"));
    type(desk.EditBCode, QStringLiteral("B002"));
    // The batch holds one loan for R002 before the reader code is removed.
    ASSERT_EQ(desk.EditQty->text(), QStringLiteral("1"));
    emptyReaderCode();
    {
        ScriptedPrompt prompt;
        prompt.button(Btn::Ok).button(Btn::Ok);
        // Entering B003 with no reader is refused, and so is the F2 save; the two queued Oks
        // answer those two boxes.
        type(desk.EditBCode, QStringLiteral("B003"));
        QTest::keyClick(desk.EditBCode, Qt::Key_F2);
        EXPECT_EQ(prompt.messages(), (QStringList{QStringLiteral("请先输入读者编号!"),
                                                  QStringLiteral("请输入读者编号,否则不能存盘!")}));
    }
    // The refused entry and save leave the earlier batch of one untouched.
    EXPECT_EQ(desk.EditQty->text(), QStringLiteral("1")) << "the batch stays on the screen";
    EXPECT_EQ(
        db->connection()
            .scalar(QStringLiteral("select count(*) from Borrowinfo where Rcode='R002' and State='未还'"))
            .toInt(),
        1)
        << "only the loan of B010 from before";

    // Return mode: with the field emptied, the next code selects its borrower again.
    desk.Rb3->click();
    // In return mode R002 is loaded and then emptied, so the following code is not tied to R002.
    type(desk.EditRCode, QStringLiteral("R002"));
    emptyReaderCode();
    type(desk.EditBCode, QStringLiteral("B001"));
    // B001 is out to R001, so entering it fills the reader panel with its borrower and not with
    // the reader loaded before.
    EXPECT_EQ(desk.EditRCode->text(), QStringLiteral("R001"));
    EXPECT_EQ(desk.EditRName->text(), QStringLiteral("张三"));
    EXPECT_EQ(desk.EditQty->text(), QStringLiteral("1"));
    // Yes answers the unsaved-data box, so the desk closes even with the return batch unsaved.
    ScriptedPrompt prompt;
    prompt.button(Btn::Yes);
    EXPECT_TRUE(desk.close());
}

// Each case builds an unsaved batch in a desk inside an MDI area and checks that changing the
// sub-window's state keeps the rows, the counts, the captions and the mode.
TEST_F(DeskWindow, MinimisingRestoringAndMaximisingKeepTheUnsavedBatchAndTheMode)
{
    // Fines are switched on for the session so that the late return carries a fine amount in
    // ExceedFund.
    ProgramSession().chargeOverdueFines = true;
    lend(QStringLiteral("B002"), QStringLiteral("R001"), QStringLiteral("2013-04-17"),
         QStringLiteral("2013-05-17"));
    struct Case {
        const char *rule;
        Qt::Key modeKey;
        const char *reader; // typed first ("": the code selects its borrower)
        const char *code;
        const char *state;
        const char *fine; // nullptr: the mode's list has no fine
    };
    const Case cases[] = {
        {"a new loan in borrow mode", Qt::Key_F9, "R002", "B001", "新借", nullptr},
        {"a late return with its fine", Qt::Key_F11, "", "B002", "新还", "1.05"},
    };
    // A fresh area and desk are made for each case, so one case's batch or mode cannot carry into
    // the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        QMdiArea area;
        area.resize(1000, 700);
        // The desk is created with new because addSubWindow reparents it into the area; the area,
        // a local, deletes it at the end of the iteration.
        auto *desk = new TFrmBorrowBill(programDb());
        QMdiSubWindow *sub = area.addSubWindow(desk);
        area.show();
        area.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
        // The mode key is sent before any code: F9 for borrowing, F11 for returning.
        QTest::keyClick(desk->EditRCode, c.modeKey);
        if (*c.reader)
            type(desk->EditRCode, QString::fromUtf8(c.reader));
        type(desk->EditBCode, QString::fromUtf8(c.code));
        ASSERT_EQ(desk->EditQty->text(), QStringLiteral("1"));
        // Values taken before the window state changes, to compare after the restore.
        const QString reader = desk->EditRName->text();
        const QString caption = desk->BtSave->text();
        const QString modeTable = desk->ModeTable;
        const int columns = desk->DBGrid1->model()->columnCount();

        // Minimising, restoring and maximising give the desk hide, show and resize events; the
        // batch must come through all of them.
        sub->showMinimized();
        sub->showNormal();
        sub->showMaximized();
        sub->showNormal();
        // A tab focus change on the code field, as when the operator goes on typing, must not
        // reload or reset the desk either.
        desk->EditBCode->setFocus(Qt::TabFocusReason); // the operator goes on with the next code

        const int row = rowOf(*desk, QString::fromUtf8(c.code));
        // The marked row keeps its state for this mode, and in return mode its fine, after the
        // state changes.
        EXPECT_EQ(desk->engine().rowState(row), QString::fromUtf8(c.state));
        if (c.fine) {
            EXPECT_EQ(
                desk->engine().list().value(row, QStringLiteral("ExceedFund")).value<qj::db::Currency>(),
                qj::db::Currency::fromString(QString::fromUtf8(c.fine)));
        }
        EXPECT_EQ(desk->EditQty->text(), QStringLiteral("1"));
        EXPECT_EQ(desk->EditRName->text(), reader);
        EXPECT_EQ(desk->BtSave->text(), caption);
        EXPECT_EQ(desk->ModeTable, modeTable);
        EXPECT_EQ(desk->DBGrid1->model()->columnCount(), columns);
        // The return radio button stays checked only in the F11 case, and stays unchecked in
        // borrow mode.
        EXPECT_EQ(desk->Rb3->isChecked(), c.modeKey == Qt::Key_F11);
    }
}

// Entering the reader code again reloads the reader only when it names another reader; a code that
// matches, even in other letter case, keeps the batch.
TEST_F(DeskWindow, LeavingTheReaderFieldReloadsOnlyAnotherReader)
{
    struct Case {
        const char *rule;
        const char *typed; // into the reader field after the batch was entered
        const char *name;
        const char *batch;
        int rows;
    };
    const Case cases[] = {
        {"the same code keeps the batch", "R002", "李四", "1", 2},
        {"the same code in other letters keeps the batch", "r002", "李四", "1", 2},
        {"another code loads that reader", "R001", "张三", "0", 0},
    };
    // A new desk for each case, so the batch and reader always start the same.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        TFrmBorrowBill desk(programDb());
        desk.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&desk));
        type(desk.EditRCode, QStringLiteral("R002"));
        type(desk.EditBCode, QStringLiteral("B001"));
        ASSERT_EQ(desk.EditQty->text(), QStringLiteral("1"));
        // Up moves focus from the book field back to the reader field, which is then re-entered
        // with Return rather than through type().
        QTest::keyClick(desk.EditBCode, Qt::Key_Up); // back up to the reader field ...
        ASSERT_TRUE(desk.EditRCode->hasFocus());
        desk.EditRCode->setText(QString::fromUtf8(c.typed));
        QTest::keyClick(desk.EditRCode, Qt::Key_Return); // ... and Enter through it
        EXPECT_EQ(desk.EditRName->text(), QString::fromUtf8(c.name));
        EXPECT_EQ(desk.EditQty->text(), QString::fromUtf8(c.batch));
        // Two rows for R002: the new loan and the loan of B010. Zero rows once R001 is loaded, as
        // R001 has no open loans in this fixture.
        EXPECT_EQ(desk.DBGrid1->model()->rowCount(), c.rows);
        ScriptedPrompt prompt;
        // Default answers let the unsaved-data box pass, so close() goes through.
        prompt.setAnswerAllWithDefault(true);
        desk.close();
    }
}

// Delete on a marked row undoes just that mark: a new loan leaves the list, while a renewal or a
// return turns back into the open loan with its old due date.
TEST_F(DeskWindow, DelUndoesExactlyTheRowsMarkInEveryMode)
{
    // Fines are on, so the return row gets fine fields that the undo must then clear.
    ProgramSession().chargeOverdueFines = true;
    // R001 gets two open loans: B003 to renew, and B002, already overdue, to return.
    lend(QStringLiteral("B003"), QStringLiteral("R001"), QStringLiteral("2013-05-11"),
         QStringLiteral("2013-06-10"));
    lend(QStringLiteral("B002"), QStringLiteral("R001"), QStringLiteral("2013-04-17"),
         QStringLiteral("2013-05-17"));
    struct Case {
        const char *rule;
        Qt::Key modeKey;
        const char *reader;
        const char *code;
        const char *marked;
        const char *dueAfterDel; // nullptr: the row leaves the list
    };
    const Case cases[] = {
        {"a new loan leaves the list", Qt::Key_F9, "R002", "B001", "新借", nullptr},
        {"a renewal goes back to the open loan", Qt::Key_F10, "", "B003", "续借", "2013-06-10"},
        {"a return goes back to the open loan", Qt::Key_F11, "", "B002", "新还", "2013-05-17"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        const QString code = QString::fromUtf8(c.code);
        TFrmBorrowBill desk(programDb());
        desk.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&desk));
        // The mode key picks borrow, renew or return; renew and return take their reader from the
        // entered code.
        QTest::keyClick(desk.EditRCode, c.modeKey);
        if (*c.reader)
            type(desk.EditRCode, QString::fromUtf8(c.reader));
        type(desk.EditBCode, code);
        ASSERT_EQ(desk.EditQty->text(), QStringLiteral("1"));
        const int rowsBefore = desk.DBGrid1->model()->rowCount();
        // The lambda hides the static helper of the same name and finds the row again on each
        // call, since deleting can shift row positions.
        auto rowOf = [&] { return DeskWindow::rowOf(desk, code); };
        ASSERT_EQ(desk.engine().rowState(rowOf()), QString::fromUtf8(c.marked));

        desk.DBGrid1->setFocus();
        desk.DBGrid1->selectRow(rowOf());
        // Delete is sent to the grid with the marked row selected, as an operator would press it.
        QTest::keyClick(desk.DBGrid1, Qt::Key_Delete);

        // The batch count drops back to zero, whatever the mode.
        EXPECT_EQ(desk.EditQty->text(), QStringLiteral("0"));
        // For renewal and return the row stays, back in the open-loan state, with its due date
        // restored and the renewal date and overdue days cleared, so the row count is unchanged.
        if (c.dueAfterDel) {
            const int row = rowOf();
            ASSERT_GE(row, 0);
            const auto &list = desk.engine().list();
            EXPECT_EQ(desk.engine().rowState(row), QStringLiteral("未还"));
            EXPECT_EQ(list.value(row, QStringLiteral("ReturnDate")).toDate(),
                      QDate::fromString(QString::fromUtf8(c.dueAfterDel), Qt::ISODate));
            EXPECT_TRUE(list.value(row, QStringLiteral("RenewDate")).isNull());
            EXPECT_EQ(list.value(row, QStringLiteral("ExceedDay")).toDouble(), 0);
            EXPECT_EQ(desk.DBGrid1->model()->rowCount(), rowsBefore);
        } else {
            EXPECT_EQ(rowOf(), -1);
        }
        // The undone code can be entered again and gets the same mark.
        type(desk.EditBCode, code); // the code can be entered again
        EXPECT_EQ(desk.EditQty->text(), QStringLiteral("1"));
        EXPECT_EQ(desk.engine().rowState(rowOf()), QString::fromUtf8(c.marked));
        ScriptedPrompt prompt;
        prompt.setAnswerAllWithDefault(true);
        desk.close();
    }
}

// A reader load that stops or fails must clear every panel field and also the photo shown for the
// reader before.
TEST_F(DeskWindow, AFailedReaderLoadClearsTheReaderPanelAndThePhoto)
{
    // A small image is written to the database directory and set as R002's photo, so loading R002
    // puts a pixmap in Image1 first.
    QImage picture(16, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString photo = db->dir() + QStringLiteral("/R002.png");
    ASSERT_TRUE(picture.save(photo));
    db->connection().exec(QStringLiteral("update Readerinfo set Photo=? where Code='R002'"), {photo});
    struct Case {
        const char *rule;
        const char *code;
        QStringList messages;
        // The six panel texts are compared as one list, in this order.
        QStringList panel; // name, type, department, allowance, on loan, deposit
    };
    const Case cases[] = {
        {"a stopped reader", "R003", {QStringLiteral("此读者已经被停用!")}, {"", "", "", "", "", ""}},
        {"an unknown code", "NOBODY", {}, {"", "", "", "", "", ""}},
        {"a reader without a photo", "R001", {}, {"张三", "学生", "一班", "2", "0", "50.00"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        TFrmBorrowBill desk(programDb());
        desk.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&desk));
        type(desk.EditRCode, QStringLiteral("R002"));
        ASSERT_FALSE(desk.Image1->pixmap().isNull());
        ScriptedPrompt prompt;
        // One Ok is queued for each box the case expects; the unknown code and R001 raise none.
        for (int i = 0; i < c.messages.size(); ++i)
            prompt.button(Btn::Ok);
        type(desk.EditRCode, QString::fromUtf8(c.code));
        EXPECT_EQ(prompt.messages(), c.messages);
        const QStringList panel{desk.EditRName->text(), desk.EditRsort->text(), desk.EditDept->text(),
                                desk.EditCeQty->text(), desk.EditBeQty->text(), desk.EditDepo->text()};
        EXPECT_EQ(panel, c.panel);
        // R001 has no photo, so even a successful load must not keep R002's picture.
        EXPECT_TRUE(desk.Image1->pixmap().isNull()) << "no photo of the previous reader";
    }
}

// The deposit is money: two decimals, rounded once from the digits stored, as the reader list
// shows it.
TEST_F(DeskWindow, TheDepositShowsAsMoneyWithTwoDecimals)
{
    const std::pair<QVariant, const char *> deposits[] = {
        {2.675, "2.68"}, {50.5, "50.50"}, {100, "100.00"}, {0.00495, "0.00"}, {QVariant(), ""},
    };
    TFrmBorrowBill desk(programDb());
    desk.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&desk));
    // The same window is reused for every value, so each load has to replace the shown deposit.
    for (const auto &[stored, shown] : deposits) {
        db->connection().exec(QStringLiteral("update Readerinfo set DepoSum=? where Code='R001'"), {stored});
        // R002 is loaded first because entering the code of the reader already shown keeps that
        // reader without reading it again.
        type(desk.EditRCode, QStringLiteral("R002")); // another reader first: R001 is read anew
        type(desk.EditRCode, QStringLiteral("R001"));
        // A null deposit shows as an empty field, not as 0.00.
        EXPECT_EQ(desk.EditDepo->text(), QString::fromLatin1(shown)) << stored.toString().toStdString();
    }
}

// F7 opens the reader's contact card, whose memo must list the day, night and mobile numbers on
// three lines with none hidden below a scroll.
TEST_F(DeskWindow, TheContactCardShowsAllThreePhoneLines)
{
    db->connection().exec(QStringLiteral(
        "update Readerinfo set TelDay='027-87654321',TelNight='027-12345678',HandTel='13912345678' where "
        "Code='R001'"));
    TFrmBorrowBill desk(programDb());
    desk.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&desk));
    type(desk.EditRCode, QStringLiteral("R001"));
    QStringList lines;
    int hiddenHeight = -1;
    ScriptedPrompt prompt;
    // The handler receives the dialog the desk asks to show, reads it while it is on screen, then
    // rejects it so the test goes on.
    prompt.handle([&](const qj::ui::PromptRequest &r) {
        auto *card = qobject_cast<TFrmReaderDetail *>(r.dialog);
        if (card) {
            card->show();
            (void)QTest::qWaitForWindowExposed(card);
            lines = card->Memo1->toPlainText().split(QLatin1Char('\n'));
            // A vertical scroll maximum of 0 means the memo needs no scrolling to show all its
            // lines.
            hiddenHeight = card->Memo1->verticalScrollBar()->maximum();
            if (const QString shots = qEnvironmentVariable("KELPO_SCREENS"); !shots.isEmpty())
                card->grab().save(shots + QStringLiteral("/contact_card.png"));
        }
        return qj::ui::PromptAnswer{QDialog::Rejected, {}, false};
    });
    QTest::keyClick(desk.EditBCode, Qt::Key_F7);
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("电话(日):027-87654321"), QStringLiteral("电话(夜):027-12345678"),
                           QStringLiteral("手机:13912345678")}));
    EXPECT_EQ(hiddenHeight, 0) << "no line is scrolled out of the box";
}

// F10 and F11 switch to renew and return mode and F9 back to borrowing; each key changes the radio
// button, the table named by ModeTable, the labels, the save caption and the grid tooltip.
TEST_F(DeskWindow, ModeKeysSwitchCaptionsAndColumns)
{
    TFrmBorrowBill desk(programDb());
    desk.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&desk));
    QTest::keyClick(desk.EditRCode, Qt::Key_F10);
    EXPECT_TRUE(desk.Rb2->isChecked());
    EXPECT_EQ(desk.ModeTable, QStringLiteral("Renewinfo"));
    EXPECT_EQ(desk.Label6->text(), QStringLiteral("本次续借:"));
    QTest::keyClick(desk.EditRCode, Qt::Key_F11);
    EXPECT_EQ(desk.BtSave->text(), QStringLiteral("确定还书(F2/ENTER)"));
    EXPECT_EQ(desk.DBGrid1->toolTip(), QStringLiteral("双击记录,归还此书!"));
    QTest::keyClick(desk.EditRCode, Qt::Key_F9);
    EXPECT_EQ(desk.Label6->text(), QStringLiteral("本次借书:"));
    ScriptedPrompt prompt;
    prompt.button(Btn::Ok);
    type(desk.EditBCode, QStringLiteral("B001"));
    // Back in borrow mode, a book code with no reader loaded is refused with the box asking for a
    // reader code.
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("请先输入读者编号!"));
}

// Saving a return batch shows the reservations waiting on the returned books, with the reserving
// reader's name.
TEST_F(DeskWindow, AReturnSaveListsTheReservationsOfTheReturnedBooks)
{
    lend(QStringLiteral("B001"), QStringLiteral("R001"), QStringLiteral("2013-05-01"),
         QStringLiteral("2013-05-31"));
    lend(QStringLiteral("B003"), QStringLiteral("R001"), QStringLiteral("2013-05-01"),
         QStringLiteral("2013-05-31"));
    // A reservation row for B001 by R002; B003 has none, so only B001 should appear in the
    // reservation list.
    db->connection().exec(QStringLiteral(
        "insert into Borrowinfo(Code,Rcode,State,BorrowDate) values ('B001','R002','预约','2013-05-15')"));
    TFrmBorrowBill desk(programDb());
    desk.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&desk));
    // In return mode no reader is typed: the first code selects R001 as the borrower.
    desk.Rb3->click();
    type(desk.EditBCode, QStringLiteral("B001"));
    type(desk.EditBCode, QStringLiteral("B003"));
    QStringList reserved;
    ScriptedPrompt prompt;
    // Ok answers the success box; the handler copies the rows of the reservation dialog and then
    // rejects it.
    prompt.button(Btn::Ok).handle([&](const qj::ui::PromptRequest &r) {
        auto *dest = qobject_cast<TFrmBookDest *>(r.dialog);
        if (dest)
            for (int i = 0; i < dest->AdoqDest->recordCount(); ++i)
                reserved << dest->AdoqDest->value(i, QStringLiteral("Code")).toString() + QLatin1Char('/') +
                                dest->AdoqDest->value(i, QStringLiteral("ReaderName")).toString();
        return qj::ui::PromptAnswer{QDialog::Rejected, {}, false};
    });
    type(desk.EditBCode, QString()); // Enter on an empty code saves
    // The first box is the success message for two returned books; the reservation dialog comes
    // after it.
    EXPECT_EQ(prompt.messages().first(), QStringLiteral("张三还书成功,本次还书2本！"));
    EXPECT_EQ(reserved, QStringList{QStringLiteral("B001/李四")});
}

// The fixture's today must fall on B002's due date: only B001, due the day before, is overdue,
// while B002 due today and B003 due later are left out.
TEST_F(DeskWindow, TheOverdueListLeavesOutLoansDueToday)
{
    lend(QStringLiteral("B001"), QStringLiteral("R001"), QStringLiteral("2013-04-01"),
         QStringLiteral("2013-05-19"));
    lend(QStringLiteral("B002"), QStringLiteral("R001"), QStringLiteral("2013-04-01"),
         QStringLiteral("2013-05-20"));
    lend(QStringLiteral("B003"), QStringLiteral("R001"), QStringLiteral("2013-04-01"),
         QStringLiteral("2013-05-21"));
    TFrmBookExceedList list(programDb());
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    EXPECT_EQ(list.windowTitle(), QStringLiteral("图书逾期未还"));
    ASSERT_EQ(list.AdoqDest->recordCount(), 1);
    EXPECT_EQ(list.AdoqDest->value(0, QStringLiteral("Code")).toString(), QStringLiteral("B001"));
    // Column 1 of the grid shows the due date in ISO form.
    EXPECT_EQ(list.DBGrid1->model()->data(list.DBGrid1->model()->index(0, 1)).toString(),
              QStringLiteral("2013-05-19"));
}

// The same five loans are loaded into both loan tables and run through the book and magazine
// overdue lists, which must count and show the same three rows.
TEST_F(DeskWindow, TheOverdueCountTakesEveryOverdueLoanAlsoOfAnItemOrReaderGone)
{
    // Counted on the loans alone, the list must still count what it shows: a loan whose item or
    // reader was deleted is listed (with empty names), a returned one or one due today is not.
    struct Twin {
        const char *loans;
        // A factory for each list class, so both classes run through one loop body.
        std::function<std::unique_ptr<TFrmBookExceedList>()> make;
    };
    const Twin twins[] = {
        {"Borrowinfo", [] { return std::make_unique<TFrmBookExceedList>(programDb()); }},
        {"Borrowinfo1", [] { return std::make_unique<TFrmMagzExceedList>(programDb()); }},
    };
    for (const Twin &t : twins) {
        SCOPED_TRACE(t.loans);
        const QString insert =
            QStringLiteral("insert into %1(Code,Rcode,State,BorrowDate,ReturnDate,Operator)"
                           " values(?,?,?,'2013-04-01',?,'甲')")
                .arg(QLatin1String(t.loans));
        const struct {
            const char *code, *reader, *state, *due;
        } loans[] = {
            {"B001", "R001", "未还", "2013-05-01"},  {"GONE1", "R001", "未还", "2013-05-02"},
            {"B002", "GONE2", "未还", "2013-05-03"}, {"B003", "R001", "已还", "2013-05-04"},
            {"B004", "R001", "未还", "2013-05-20"},
        };
        // The table is emptied first, so only these five loans can be counted.
        db->connection().exec(QStringLiteral("delete from %1").arg(QLatin1String(t.loans)));
        // GONE1 and GONE2 have no matching book or reader; B003 is returned and B004 is due today,
        // so only B001, GONE1 and B002 are overdue.
        for (const auto &l : loans)
            db->connection().exec(insert, {QString::fromLatin1(l.code), QString::fromLatin1(l.reader),
                                           QString::fromUtf8(l.state), QString::fromLatin1(l.due)});
        auto list = t.make();
        // With small chunks the first read gives two of the three rows, so the total cannot come
        // from that read alone.
        list->AdoqDest->setChunkSizes(2, 2); // the count is not known from the first chunk
        list->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
        // The two rows read fill less than the view: it asks for the rest by itself.
        for (int wait = 0; wait < 50 && list->DBGrid1->model()->rowCount() < 3; ++wait)
            QTest::qWait(10);
        EXPECT_EQ(list->DBGrid1->model()->rowCount(), 3);
        EXPECT_EQ(list->AdoqDest->recordCount(), 3);
        QStringList codes;
        for (int r = 0; r < list->AdoqDest->recordCount(); ++r)
            codes << list->AdoqDest->value(r, QStringLiteral("Code")).toString();
        // Ordered by due date, oldest first; the returned loan and the loan due today are missing.
        EXPECT_EQ(codes, (QStringList{"B001", "GONE1", "B002"}));
        // The loan whose book is gone shows an empty book name, and the loan whose reader is gone
        // shows an empty reader name.
        EXPECT_EQ(list->AdoqDest->value(1, QStringLiteral("BName")).toString(), QString());
        EXPECT_EQ(list->AdoqDest->value(2, QStringLiteral("RName")).toString(), QString());
    }
}

TEST_F(DeskWindow, ALongOverdueListOpensOnItsFirstRowsOldestDueDateFirst)
{
    // Loans entered latest due date first: the list shows them the other way round, and two
    // loans due the same day in the order they were entered.
    const int loans = 600;
    const QDate lastDue(2013, 5, 19);
    {
        // The 600 inserts run inside one transaction and are committed together.
        qj::db::TransactionGuard saving(db->connection());
        for (int i = 0; i < loans; ++i)
            db->connection().exec(
                QStringLiteral("insert into Borrowinfo(Code,Rcode,State,BorrowDate,ReturnDate,Operator)"
                               " values(?,'R001','未还','2011-01-01',?,'甲')"),
                {QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0')), lastDue.addDays(-(i / 2))});
        saving.commit();
    }
    TFrmBookExceedList list(programDb());
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // The list shows its first rows without counting the loans; scrolled to its end, it counts
    // them and shows them all, each read as it is painted.
    QAbstractItemModel *model = list.DBGrid1->model();
    // Opening runs one statement; no separate count query runs before the first rows are shown.
    EXPECT_EQ(list.AdoqDest->statementsRun(), 1);
    // Before scrolling, the model holds fewer than all 600 rows.
    EXPECT_LT(model->rowCount(), loans);
    list.DBGrid1->scrollToBottom();
    EXPECT_EQ(model->rowCount(), loans);
    EXPECT_EQ(model->index(loans - 1, 2).data().toString(), QStringLiteral("C0001"));
    ASSERT_EQ(list.AdoqDest->recordCount(), loans);
    // Even after scrolling to the end, not every row has been fetched: rows are read as they are
    // painted.
    EXPECT_LT(list.AdoqDest->fetchedCount(), loans);
    auto code = [&](int row) { return list.AdoqDest->value(row, QStringLiteral("Code")).toString(); };
    // The oldest pair comes first in entry order, C0598 then C0599, and the pair with the latest
    // due date ends the list with C0001 last.
    EXPECT_EQ(code(0), QStringLiteral("C0598"));
    EXPECT_EQ(code(1), QStringLiteral("C0599"));
    EXPECT_EQ(code(loans - 1), QStringLiteral("C0001"));
    EXPECT_EQ(list.AdoqDest->value(loans - 1, QStringLiteral("ReturnDate")).toDate(), lastDue);
}

// The reservation list, opened for a reader with none, still finds a reservation by searching text
// over all reservations, and deleting it removes the row from the database.
TEST_F(DeskWindow, TheReservationListSearchesAllReservationsAndDeletesOne)
{
    TFrmBookDest dest(programDb());
    dest.openForReader(QStringLiteral("R001"));
    EXPECT_EQ(dest.AdoqDest->recordCount(), 0);
    dest.show();
    dest.EditCode->setText(QStringLiteral("骆驼"));
    // The key-press handler is called directly, after setting the search text, to run the search.
    dest.EditCodeKeyPress();
    ASSERT_EQ(dest.AdoqDest->recordCount(), 1);
    // After the delete the dialog's rows and the database both hold no reservation.
    dest.BtDeleteClick();
    EXPECT_EQ(dest.AdoqDest->recordCount(), 0);
    EXPECT_EQ(
        db->connection().scalar(QStringLiteral("select count(*) from Borrowinfo where State='预约'")).toInt(),
        0);
}

} // namespace
