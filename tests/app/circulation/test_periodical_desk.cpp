// The periodical desk as the operator sees it: its own label, columns and counters, borrow and
// return only, and the same engine as the book desk underneath.
#include "DeskFixture.h"

#include "app/circulation/uBookDest.h"
#include "app/circulation/uBorrowBill1.h"
#include "app/circulation/uMagzDest.h"
#include "platform/db/Query.h"
#include "tests/app/ProgramDatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using qj::test::ScriptedPrompt;
using Btn = QMessageBox::StandardButton;

namespace {

// Drives the periodical desk as an operator does. TFrmBorrowBill1 is built on programDb() under
// the periodicals profile. The tests type reader and item codes into its edits, press F2, F9, F10,
// F11 or Return, and answer its message boxes and dialogs through ScriptedPrompt. Each test then
// checks what the operator sees (captions, radio buttons, grid columns and rows) and what the save
// wrote. For the second part it reads the Readerinfo counters and the Borrowinfo1 and Borrowinfo
// rows through db.
class PeriodicalDesk : public qj::test::DeskWindowTest {
protected:
    const qj::circ::DeskProfile &profile() const override { return qj::circ::DeskProfile::periodicals(); }

    // Focus goes to the edit before its text is set and Return pressed, so Return reaches it as
    // the active field. With an empty text, this is the Enter that saves the desk.
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Collects the horizontal header caption of every model column, in column order, so a test can
    // check which columns the grid shows wherever they sit.
    static QStringList titles(const QTableView *grid)
    {
        QStringList list;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            list << grid->model()->headerData(c, Qt::Horizontal).toString();
        return list;
    }
};

TEST_F(PeriodicalDesk, LendsTwoIssuesWithTheIssueColumnsAndThePeriodicalCounters)
{
    // B001 and B002 get an order year, a PeriodNo and a ZPeriodNo before the desk opens, so the
    // issue columns have values for the two items lent below.
    db->connection().execScript(QStringLiteral(
        "update Magzinfo set Orderyear='2013',PeriodNo='5',ZPeriodNo='301' where Code='B001';"
        "update Magzinfo set Orderyear='2013',PeriodNo='6',ZPeriodNo='302' where Code='B002';"));
    TFrmBorrowBill1 desk(programDb());
    desk.resize(900, 520);
    desk.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&desk));
    EXPECT_EQ(desk.windowTitle(), QStringLiteral("借还期刊"));
    EXPECT_EQ(desk.LabelBCode->text(), QStringLiteral("期刊编号 (条形码):"));
    EXPECT_EQ(desk.ModeTable, QStringLiteral("Borrowinfo1"));
    EXPECT_EQ(desk.BtSave->text(), QStringLiteral("确定借书(F2/Enter)"));
    EXPECT_FALSE(desk.Rb2->isVisibleTo(&desk)) << "no renewals at the periodical desk";
    EXPECT_TRUE(desk.Rb3->isVisibleTo(&desk));

    type(desk.EditRCode, QStringLiteral("R002"));
    EXPECT_EQ(desk.EditRName->text(), QStringLiteral("李四"));
    EXPECT_EQ(desk.EditCeQty->text(), QStringLiteral("10")) << "CeQty1 of the reader type";
    EXPECT_EQ(desk.EditBeQty->text(), QStringLiteral("1")) << "BookQty1: the issue held from before";
    // Each code entered joins the batch. EditQty counts only the two new issues, while the grid
    // also lists the one already held, so 1 + 2 = 3 rows.
    type(desk.EditBCode, QStringLiteral("B001"));
    type(desk.EditBCode, QStringLiteral("B002"));
    EXPECT_EQ(desk.EditQty->text(), QStringLiteral("2"));
    ASSERT_EQ(desk.DBGrid1->model()->rowCount(), 3);
    const QStringList shown = titles(desk.DBGrid1);
    EXPECT_TRUE(shown.contains(QStringLiteral("期刊编号")));
    EXPECT_TRUE(shown.contains(QStringLiteral("期号")));
    EXPECT_TRUE(shown.contains(QStringLiteral("总期号")));
    // A screenshot is saved only when KELPO_SCREENS is set and non-empty, under the path it holds.
    if (const QString shots = qEnvironmentVariable("KELPO_SCREENS"); !shots.isEmpty())
        desk.grab().save(shots + QStringLiteral("/periodical_desk_two_issues.png"));

    ScriptedPrompt prompt;
    prompt.button(Btn::Ok);
    QTest::keyClick(desk.EditBCode, Qt::Key_F2);
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("李四借书成功,本次借出2本！"));
    auto number = [&](const char *sql) { return db->connection().scalar(QString::fromUtf8(sql)).toInt(); };
    // BookQty1 goes from the 1 held to 1 + 2 = 3 and Times1 reaches 4, while the book counters
    // BookQty and Times stay at 7. The three open loans, the old one and the two new, are all rows
    // in Borrowinfo1 and none are in Borrowinfo.
    EXPECT_EQ(number("select BookQty1 from Readerinfo where Code='R002'"), 3);
    EXPECT_EQ(number("select Times1 from Readerinfo where Code='R002'"), 4);
    EXPECT_EQ(number("select BookQty from Readerinfo where Code='R002'"), 7) << "the book counters stay";
    EXPECT_EQ(number("select Times from Readerinfo where Code='R002'"), 7);
    EXPECT_EQ(number("select count(*) from Borrowinfo1 where Rcode='R002' and State='未还'"), 3);
    EXPECT_EQ(number("select count(*) from Borrowinfo where Rcode='R002' and State='未还'"), 0);
    EXPECT_TRUE(desk.close());
}

TEST_F(PeriodicalDesk, F10ChangesNeitherTheModeTheCaptionsNorTheList)
{
    // F9 selects borrow and F11 return; each mode gets a fresh desk.
    for (Qt::Key mode : {Qt::Key_F9, Qt::Key_F11}) {
        SCOPED_TRACE(mode == Qt::Key_F9 ? "borrow" : "return");
        TFrmBorrowBill1 desk(programDb());
        desk.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&desk));
        QTest::keyClick(desk.EditRCode, mode);
        type(desk.EditRCode, QStringLiteral("R002"));
        // Only in borrow mode is an issue entered, so that pass also shows F10 keeps a pending
        // grid row.
        if (mode == Qt::Key_F9)
            type(desk.EditBCode, QStringLiteral("B001"));
        const QString modeTable = desk.ModeTable, label = desk.Label6->text(), caption = desk.BtSave->text(),
                      hint = desk.DBGrid1->toolTip(), batch = desk.EditQty->text();
        const int rows = desk.DBGrid1->model()->rowCount();
        const bool borrowing = desk.Rb1->isChecked();

        QTest::keyClick(desk.EditBCode, Qt::Key_F10);

        EXPECT_EQ(desk.ModeTable, modeTable);
        EXPECT_EQ(desk.Label6->text(), label);
        EXPECT_EQ(desk.BtSave->text(), caption);
        EXPECT_EQ(desk.DBGrid1->toolTip(), hint);
        EXPECT_EQ(desk.EditQty->text(), batch);
        EXPECT_EQ(desk.DBGrid1->model()->rowCount(), rows);
        EXPECT_EQ(desk.EditRName->text(), QStringLiteral("李四"));
        EXPECT_EQ(desk.Rb1->isChecked(), borrowing);
        EXPECT_FALSE(desk.Rb2->isChecked());
        ScriptedPrompt prompt;
        // Every question that closing raises, such as one about a pending batch, gets its default
        // answer so the loop can close the desk and go on.
        prompt.setAnswerAllWithDefault(true);
        desk.close();
    }
}

TEST_F(PeriodicalDesk, AReturnSaveWithNothingMarkedOpensNoReservationList)
{
    // B010 is out to R002 and reserved by R001: a return of it would list that reservation.
    db->connection().exec(QStringLiteral(
        "insert into Borrowinfo1(Code,Rcode,State,BorrowDate) values ('B010','R001','预约','2013-05-15')"));
    TFrmBorrowBill1 desk(programDb());
    desk.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&desk));
    QTest::keyClick(desk.EditRCode, Qt::Key_F11);
    EXPECT_EQ(desk.ModeTable, QStringLiteral("Returninfo1"));
    type(desk.EditRCode, QStringLiteral("R002"));
    // The grid holds R002's one issue out, B010, with nothing marked, so the save below returns
    // nothing.
    ASSERT_EQ(desk.DBGrid1->model()->rowCount(), 1);
    ScriptedPrompt prompt; // any window beyond the one message fails the test
    prompt.button(Btn::Ok);
    type(desk.EditBCode, QString()); // Enter on an empty code saves
    EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("李四还书成功,本次还书0本！")});
    EXPECT_TRUE(desk.EditRCode->text().isEmpty()) << "the desk is cleared";
    EXPECT_EQ(
        db->connection()
            .scalar(QStringLiteral("select count(*) from Borrowinfo1 where Code='B010' and State='未还'"))
            .toInt(),
        1);
}

TEST_F(PeriodicalDesk, AReturnListsTheReservationsOfTheReturnedIssuesInThePeriodicalList)
{
    // B001 goes out to R001 through the fixture and R002 reserves it, so returning B001 has
    // exactly one reservation to list.
    lend(QStringLiteral("B001"), QStringLiteral("R001"), QStringLiteral("2013-05-01"),
         QStringLiteral("2013-05-31"));
    db->connection().exec(QStringLiteral(
        "insert into Borrowinfo1(Code,Rcode,State,BorrowDate) values ('B001','R002','预约','2013-05-15')"));
    TFrmBorrowBill1 desk(programDb());
    desk.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&desk));
    // Rb3 selects return, and entering B001 there marks it without a reader being entered first.
    // The success message then names its borrower, R001.
    desk.Rb3->click();
    type(desk.EditBCode, QStringLiteral("B001"));
    QStringList reserved;
    bool periodicalList = false;
    ScriptedPrompt prompt;
    // The handler sees every dialog the save opens and answers each with Rejected. It notes
    // whether the dialog is a TFrmMagzDest and reads the Code of each reservation row through
    // TFrmBookDest's AdoqDest. periodicalList is overwritten on each request, so it tells about
    // the last dialog seen.
    prompt.button(Btn::Ok).handle([&](const qj::ui::PromptRequest &r) {
        periodicalList = qobject_cast<TFrmMagzDest *>(r.dialog) != nullptr;
        if (auto *dest = qobject_cast<TFrmBookDest *>(r.dialog))
            for (int i = 0; i < dest->AdoqDest->recordCount(); ++i)
                reserved << dest->AdoqDest->value(i, QStringLiteral("Code")).toString();
        return qj::ui::PromptAnswer{QDialog::Rejected, {}, false};
    });
    type(desk.EditBCode, QString());
    EXPECT_EQ(prompt.messages().first(), QStringLiteral("张三还书成功,本次还书1本！"));
    EXPECT_TRUE(periodicalList);
    EXPECT_EQ(reserved, QStringList{QStringLiteral("B001")});
}

} // namespace
