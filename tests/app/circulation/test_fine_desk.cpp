// The fine desks as the operator uses them: load a reader, double-click a fine, take off some
// days, charge it. One table runs at the book and at the periodical fine desk; the database
// must hold what the desk said it did.
#include "app/circulation/uReaderfine1.h"
#include "app/shell/uDMData.h"
#include "app/shell/uPublic.h"
#include "lib/grid/uXJQueryGrid.h"
#include "tests/app/ProgramDatabase.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/SessionDrop.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using qj::test::ScriptedPrompt;
using Btn = QMessageBox::StandardButton;

namespace {

// Names one of the two fine desks; periodical chooses the periodical tables and TFrmReaderFine1 in
// the fixture.
struct FineKind {
    const char *name;
    bool periodical;
};
// Lets gtest print the kind by its name in parameterised test names and failures.
void PrintTo(const FineKind &k, std::ostream *os) { *os << k.name; }
const FineKind kBookFines{"books", false};
const FineKind kPeriodicalFines{"periodicals", true};

// periodical() is left to the parameterised subclasses; SetUp, loans() and newDesk() all switch on
// it, so one test body runs against either the book or the periodical tables and desk.
class FineDeskTest : public ::testing::Test {
protected:
    virtual bool periodical() const = 0;
    QString loans() const
    {
        return periodical() ? QStringLiteral("Borrowinfo1") : QStringLiteral("Borrowinfo");
    }

    void SetUp() override
    {
        // The test database is made the program directory before TDMData opens, so the data module
        // opens this database.
        db = std::make_unique<qj::test::TestDatabase>();
        db->useAsProgramDir();
        data = std::make_unique<TDMData>();
        ASSERT_EQ(data->open(), TDMData::CreateResult::Ok);
        // DMData is the global the desk code reaches the data module through; TearDown clears it
        // first.
        DMData = data.get();
        // Both kinds cost 0.5 a day, so each seeded fine is ExceedDay x 0.5, for X001 5 x 0.5 =
        // 2.5; X004, with 4 days but a fine of 0, was returned while fines were off.
        ProgramSession().businessDate = QDate(2013, 5, 20);
        ProgramSession().bookFinePerDay = ProgramSession().periodicalFinePerDay =
            qj::db::Currency::fromString(QStringLiteral("0.5"));
        // The same codes X001 to X005 are put in the book or the periodical table; X001 is lent to
        // both R001 and R002, so a test can see which reader's row changed.
        const QString items = periodical() ? QStringLiteral("Magzinfo") : QStringLiteral("Bookinfo");
        auto &c = db->connection();
        c.execScript(
            QStringLiteral(
                "insert into Readerinfo(Code,Name,Sax,SortCode,Department,TelDay) values"
                " ('R001','张三','男','学生','一班','027-1234'),('R002','李四','女','教师','语文组','');"
                "insert into %1(Code,Name) values"
                " ('X001','读者'),('X002','青年文摘'),('X003','故事会'),('X004','知音'),('X005','收获');"
                // R001: two unpaid fines (5 days and 3 days at 0.5), a return on time, a late return
                // while fines were off, a fine paid before. R002: one unpaid fine.
                "insert into %2(Code,Rcode,State,BorrowDate,ReturnDate,ExceedDay,ExceedFund,IsPay) values"
                " ('X001','R001','已还','2013-04-10','2013-05-15',5,2.5,false),"
                " ('X002','R001','已还','2013-04-12','2013-05-17',3,1.5,false),"
                " ('X003','R001','已还','2013-04-12','2013-05-10',0,0,false),"
                " ('X004','R001','已还','2013-04-12','2013-05-12',4,0,false),"
                " ('X005','R001','已还','2013-03-01','2013-04-12',2,1.0,true),"
                " ('X001','R002','已还','2013-03-01','2013-04-05',2,1.0,false);")
                .arg(items, loans()));
        // The periodical desk shows X001's year and issue, which ChargesWhatTheDeskShows checks as
        // "2013" and "5".
        if (periodical())
            c.exec(QStringLiteral("update Magzinfo set Orderyear='2013',PeriodNo='5' where Code='X001'"));
    }
    void TearDown() override
    {
        // The order is the reverse of SetUp: the global pointer, then the data module, then the
        // database it has open.
        DMData = nullptr;
        data.reset();
        db.reset();
    }

    // TFrmReaderFine1 is returned through a TFrmReaderFine pointer, so it derives from it and
    // every helper works on both desks.
    std::unique_ptr<TFrmReaderFine> newDesk()
    {
        if (periodical())
            return std::make_unique<TFrmReaderFine1>(programDb());
        return std::make_unique<TFrmReaderFine>(programDb());
    }
    // Return is what commits an entry on the desk: it loads a reader from EditCode and applies the
    // days typed in EditMinDay.
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Reads the Code of each row of the desk's unpaid-fine query; while that query is not active,
    // as with no reader loaded, the list is empty.
    static QStringList listed(TFrmReaderFine &desk)
    {
        QStringList codes;
        auto &list = desk.desk().unpaid();
        for (int r = 0; list.isActive() && r < list.recordCount(); ++r)
            codes << list.value(r, QStringLiteral("Code")).toString();
        return codes;
    }
    /// Double-clicks the listed fine of that code.
    static void pick(TFrmReaderFine &desk, const QString &code)
    {
        // The grid row is taken to be the query row, so the index in listed() is the row to click.
        const int row = int(listed(desk).indexOf(code));
        ASSERT_GE(row, 0) << code.toStdString();
        QTableView *view = desk.DBGridEh1->view();
        // Selecting the row first makes it current before the mouse reaches it.
        view->selectRow(row);
        const QModelIndex cell = view->model()->index(row, 0);
        // A double-click is a press and release followed by the double-click event.
        const QPoint at = view->visualRect(cell).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }
    /// ExceedFund and IsPay of the reader's loan of a copy.
    std::pair<QString, int> stored(const QString &code, const QString &reader = QStringLiteral("R001"))
    {
        qj::db::Query q(db->connection());
        q.open(QStringLiteral("select ExceedFund,IsPay from %1 where Code=? and Rcode=?").arg(loans()),
               {code, reader});
        return {q.fieldByName(QStringLiteral("ExceedFund")).asCurrency().toString(),
                q.fieldByName(QStringLiteral("IsPay")).asInteger()};
    }
    std::unique_ptr<TFrmReaderFine> openFor(const QString &reader)
    {
        auto desk = newDesk();
        desk->show();
        desk->activateWindow();
        // The desk must be the active window, or the key clicks that follow would not reach the
        // focused edit.
        EXPECT_TRUE(QTest::qWaitForWindowActive(desk.get()));
        type(desk->EditCode, reader);
        return desk;
    }

    std::unique_ptr<qj::test::TestDatabase> db;
    std::unique_ptr<TDMData> data;
};

class EachFineDesk : public FineDeskTest, public ::testing::WithParamInterface<FineKind> {
protected:
    bool periodical() const override { return GetParam().periodical; }
};
INSTANTIATE_TEST_SUITE_P(Fine, EachFineDesk, ::testing::Values(kBookFines, kPeriodicalFines));

// ---- Charging one fine --------------------------------------------------------------------------

enum class Press { Click, EnterThenClick, AltO };

struct ChargeCase {
    const char *rule;
    const char *reduction; // typed into "扣减天数:"
    Press press;
    const char *priceAfterReturn; // the fine per day set after the return (nullptr: unchanged)
    bool chargedElsewhere;        // another desk charged the loan after it was picked
    QStringList messages;
    const char *storedFund; // ExceedFund of the loan afterwards
    int paid;               // IsPay afterwards
    const char *total;      // "罚金合计:" afterwards
};
void PrintTo(const ChargeCase &c, std::ostream *os) { *os << c.rule; }

// Each charge case runs on both desks: Combine gives 2 kinds x 8 cases, 16 runs.
class ChargeOneFine : public FineDeskTest,
                      public ::testing::WithParamInterface<std::tuple<FineKind, ChargeCase>> {
protected:
    bool periodical() const override { return std::get<0>(GetParam()).periodical; }
};

TEST_P(ChargeOneFine, ChargesWhatTheDeskShows)
{
    const ChargeCase &c = std::get<1>(GetParam());
    // R001's X001 is the fine under test: 5 days, 2.5 recorded at the return.
    auto desk = openFor(QStringLiteral("R001"));
    EXPECT_EQ(desk->EditName->text(), QStringLiteral("张三"));
    // The price is changed after the reader is loaded and before the pick; the desk still shows
    // 0.50, the fine divided by its days (2.5 / 5), and charges 2.5.
    if (c.priceAfterReturn)
        ProgramSession().bookFinePerDay = ProgramSession().periodicalFinePerDay =
            qj::db::Currency::fromString(QString::fromUtf8(c.priceAfterReturn));
    pick(*desk, QStringLiteral("X001"));
    EXPECT_EQ(desk->EditBCode->text(), QStringLiteral("X001"));
    EXPECT_EQ(desk->EditExceedDay->text(), QStringLiteral("5"));
    EXPECT_EQ(desk->Editprice->text(), QStringLiteral("0.50")) << "the price the return used";
    EXPECT_EQ(desk->EditExceedFund->text(), QStringLiteral("2.50")) << "the fine recorded at the return";
    EXPECT_EQ(desk->EditRealFund->text(), QStringLiteral("2.50"));
    if (periodical()) {
        EXPECT_EQ(desk->Edityear->text(), QStringLiteral("2013"));
        EXPECT_EQ(desk->EditNo->text(), QStringLiteral("5"));
    }
    // The update lands after the pick and before Save, as another desk charging the same loan in
    // the meantime would.
    if (c.chargedElsewhere)
        db->connection().exec(
            QStringLiteral("update %1 set IsPay=true,ExceedFund=2 where Code='X001' and Rcode='R001'")
                .arg(loans()));

    // One OK is scripted for each message the case expects, so every box the desk raises is
    // answered.
    ScriptedPrompt prompt;
    for (int i = 0; i < c.messages.size(); ++i)
        prompt.button(Btn::Ok);
    // Focus goes to the days field, as an operator typing there would have it.
    desk->EditMinDay->setFocus();
    desk->EditMinDay->setText(QString::fromUtf8(c.reduction));
    switch (c.press) {
    case Press::Click:
        desk->BtSave->click();
        break;
    case Press::AltO:
        // The mnemonic presses the button as a click does, a moment later.
        QTest::keyClick(desk->EditMinDay, Qt::Key_O, Qt::AltModifier);
        // The click comes through the event loop, so the test waits up to 2000 ms for the first
        // message.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !prompt.messages().isEmpty(); }, 2000));
        break;
    case Press::EnterThenClick:
        // Return applies the reduction: 2 of 5 days at 0.5 is 1.00 off, 2.50 - 1.00 = 1.50 left,
        // and focus moves on to BtSave.
        QTest::keyClick(desk->EditMinDay, Qt::Key_Return);
        EXPECT_TRUE(desk->BtSave->hasFocus());
        EXPECT_EQ(desk->EditMinFund->text(), QStringLiteral("1.00"));
        EXPECT_EQ(desk->EditRealFund->text(), QStringLiteral("1.50"));
        // A screenshot is saved only on the periodical desk and only when KELPO_SCREENS names a
        // folder.
        if (const QString shots = qEnvironmentVariable("KELPO_SCREENS"); periodical() && !shots.isEmpty())
            desk->grab().save(shots + QStringLiteral("/fine_desk_picked_reduced.png"));
        desk->BtSave->click();
        break;
    }

    EXPECT_EQ(prompt.messages(), c.messages);
    EXPECT_EQ(stored(QStringLiteral("X001")), std::make_pair(QString::fromUtf8(c.storedFund), c.paid));
    EXPECT_EQ(desk->EditTotal->text(), QString::fromUtf8(c.total));
    // Success is a single success message; a loan charged elsewhere counts as no refusal, so like
    // a charge it leaves the list and clears the picked fine.
    const bool charged = c.messages == QStringList{QStringLiteral("罚款成功!")};
    const bool refused = !charged && !c.chargedElsewhere;
    EXPECT_EQ(listed(*desk).contains(QStringLiteral("X001")), refused) << "a charged loan leaves the list";
    EXPECT_EQ(desk->EditBCode->text().isEmpty(), !refused) << "a refusal keeps the fine picked";
    // Only the loaded reader's loan of X001 is written; R002's stays at 1 and unpaid.
    EXPECT_EQ(stored(QStringLiteral("X001"), QStringLiteral("R002")), std::make_pair(QStringLiteral("1"), 0))
        << "the other reader's loan of the copy stays";
}

INSTANTIATE_TEST_SUITE_P(
    Fine, ChargeOneFine,
    ::testing::Combine(::testing::Values(kBookFines, kPeriodicalFines),
                       ::testing::Values(ChargeCase{"5 days at 0.5 charge 2.5",
                                                    "",
                                                    Press::Click,
                                                    nullptr,
                                                    false,
                                                    {"罚款成功!"},
                                                    "2.5",
                                                    1,
                                                    "2.50"},
                                         ChargeCase{"a reduction of 2 days takes 1.0 off and charges 1.5",
                                                    "2",
                                                    Press::EnterThenClick,
                                                    nullptr,
                                                    false,
                                                    {"罚款成功!"},
                                                    "1.5",
                                                    1,
                                                    "1.50"},
                                         ChargeCase{"Alt+O charges the reduction just typed",
                                                    "2",
                                                    Press::AltO,
                                                    nullptr,
                                                    false,
                                                    {"罚款成功!"},
                                                    "1.5",
                                                    1,
                                                    "1.50"},
                                         ChargeCase{"all 5 days taken off charge nothing and close the fine",
                                                    "5",
                                                    Press::Click,
                                                    nullptr,
                                                    false,
                                                    {"罚款成功!"},
                                                    "0",
                                                    1,
                                                    "0.00"},
                                         ChargeCase{
                                             "a price changed to 0.8 after the return still charges 2.5",
                                             "",
                                             Press::Click,
                                             "0.8",
                                             false,
                                             {"罚款成功!"},
                                             "2.5",
                                             1,
                                             "2.50"},
                                         ChargeCase{"a reduction of more days than overdue is refused",
                                                    "6",
                                                    Press::Click,
                                                    nullptr,
                                                    false,
                                                    {"扣减天数只能是0到5之间的整天数!"},
                                                    "2.5",
                                                    0,
                                                    ""},
                                         ChargeCase{"a negative reduction is refused",
                                                    "-1",
                                                    Press::AltO,
                                                    nullptr,
                                                    false,
                                                    {"扣减天数只能是0到5之间的整天数!"},
                                                    "2.5",
                                                    0,
                                                    ""},
                                         ChargeCase{"a loan charged meanwhile is not reported as charged",
                                                    "",
                                                    Press::Click,
                                                    nullptr,
                                                    true,
                                                    {"此笔罚款已经收取或已不存在,本次没有罚款!"},
                                                    "2",
                                                    1,
                                                    ""})));

// ---- The reader, the list and the total ---------------------------------------------------------

TEST_P(EachFineDesk, ListsOnlyUnpaidFinesAndAddsUpTwoCharges)
{
    // "r001 " is loaded and shown as R001.
    auto desk = openFor(QStringLiteral("r001 ")); // trimmed, in any letter case
    EXPECT_EQ(desk->EditCode->text(), QStringLiteral("R001"));
    EXPECT_EQ(desk->EditSax->text(), QStringLiteral("男"));
    EXPECT_EQ(desk->EditTel->text(), QStringLiteral("027-1234"));
    // X003 has a fine of 0, X004 a fine of 0 despite 4 days, and X005 was paid before.
    EXPECT_EQ(listed(*desk), (QStringList{QStringLiteral("X001"), QStringLiteral("X002")}))
        << "no fine of 0, none paid before";
    ScriptedPrompt prompt;
    // One OK for each of the two success messages.
    prompt.button(Btn::Ok).button(Btn::Ok);
    // X002 then X001 are charged in turn: 1.50 + 2.50 = 4.00 in the total.
    pick(*desk, QStringLiteral("X002"));
    desk->BtSave->click();
    pick(*desk, QStringLiteral("X001"));
    desk->BtSave->click();
    EXPECT_EQ(desk->EditTotal->text(), QStringLiteral("4.00"));
    EXPECT_TRUE(listed(*desk).isEmpty());
    {
        // With nothing left to pick, Save asks for the book code.
        ScriptedPrompt more;
        more.button(Btn::Ok);
        desk->BtSave->click();
        EXPECT_EQ(more.messages(), QStringList{QStringLiteral("书籍编码必须填写！")});
    }
    type(desk->EditCode, QStringLiteral("R001"));
    EXPECT_TRUE(desk->EditTotal->text().isEmpty()) << "the total restarts with every reader load";
}

TEST_P(EachFineDesk, AFinePickedForOneReaderIsNeverChargedToAnother)
{
    // X002 is 3 days at 0.5; one day off leaves 1.5 - 0.5 = 1.0, which is what is stored.
    auto desk = openFor(QStringLiteral("R001"));
    pick(*desk, QStringLiteral("X002"));
    desk->EditMinDay->setText(QStringLiteral("1"));
    // Only R001 has a loan of X002, so its Id identifies the picked loan.
    ASSERT_EQ(
        desk->SelectedLoanId,
        db->connection().scalar(QStringLiteral("select Id from %1 where Code='X002'").arg(loans())).toInt());

    // Typed over but not loaded: the charge is still the loaded reader's.
    desk->EditCode->setText(QStringLiteral("R002"));
    {
        ScriptedPrompt prompt;
        prompt.button(Btn::Ok);
        desk->BtSave->click();
        EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("罚款成功!")});
    }
    EXPECT_EQ(stored(QStringLiteral("X002")), std::make_pair(QStringLiteral("1"), 1));

    // Loading another reader empties the picked fine.
    pick(*desk, QStringLiteral("X001"));
    type(desk->EditCode, QStringLiteral("R002"));
    EXPECT_EQ(desk->EditName->text(), QStringLiteral("李四"));
    EXPECT_EQ(desk->SelectedLoanId, 0);
    for (QLineEdit *e : {desk->EditBCode, desk->EditBName, desk->EditExceedDay, desk->EditExceedFund,
                         desk->EditMinDay, desk->EditRealFund})
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    // Two OKs: one for Save with no fine picked, one for the unknown reader code.
    ScriptedPrompt prompt;
    prompt.button(Btn::Ok).button(Btn::Ok);
    desk->BtSave->click();
    // An unknown code leaves no reader behind either.
    type(desk->EditCode, QStringLiteral("NOBODY"));
    EXPECT_EQ(prompt.messages(),
              (QStringList{QStringLiteral("书籍编码必须填写！"), QStringLiteral("没有此读者,请重新输入!")}));
    EXPECT_TRUE(desk->EditCode->text().isEmpty());
    EXPECT_TRUE(desk->EditName->text().isEmpty());
    EXPECT_TRUE(listed(*desk).isEmpty());
    // Neither reader's loan of X001 was written.
    EXPECT_EQ(stored(QStringLiteral("X001")), std::make_pair(QStringLiteral("2.5"), 0));
    EXPECT_EQ(stored(QStringLiteral("X001"), QStringLiteral("R002")), std::make_pair(QStringLiteral("1"), 0));
}

// A reader that could not be read (the server restarted) leaves no reader on the desk: nothing of
// the reader before, nor of the fine picked for them, stays to be charged.
TEST_P(EachFineDesk, AReaderThatCouldNotBeReadLeavesNoReaderOnTheDesk)
{
    // The drop is bound to the data module's connection; dropNow, called after the pick, makes the
    // next reader load fail as a server restart would.
    qj::test::SessionDrop drop(*db, data->ADOConnection1);
    auto desk = openFor(QStringLiteral("R001"));
    pick(*desk, QStringLiteral("X001"));
    drop.dropNow();
    {
        ScriptedPrompt prompt;
        prompt.button(Btn::Ok);
        type(desk->EditCode, QStringLiteral("R002"));
        // The load raises exactly one message, the error box.
        EXPECT_EQ(prompt.messages().size(), 1) << "the error box";
    }
    EXPECT_FALSE(desk->desk().hasReader());
    EXPECT_EQ(desk->SelectedLoanId, 0);
    for (QLineEdit *e : {desk->EditCode, desk->EditName, desk->EditBCode, desk->EditExceedFund})
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    ScriptedPrompt prompt;
    prompt.button(Btn::Ok);
    desk->BtSave->click();
    // With no reader on the desk, Save asks first for the card number, before the book code asked
    // for when only the fine is missing.
    EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("会员卡号必须填写！")});
    EXPECT_EQ(stored(QStringLiteral("X001")), std::make_pair(QStringLiteral("2.5"), 0));
}

TEST_P(EachFineDesk, ADatabaseErrorRollsTheChargeBack)
{
    // failWhen makes an update of the loan table fail, so the charge fails after it has begun.
    db->failWhen(QStringLiteral("update"), loans());
    auto desk = openFor(QStringLiteral("R001"));
    pick(*desk, QStringLiteral("X001"));
    desk->EditMinDay->setText(QStringLiteral("2"));
    ScriptedPrompt prompt;
    prompt.button(Btn::Ok);
    desk->BtSave->click();
    EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("存盘失败！")});
    // The failure leaves no transaction open and nothing written; the total stays empty and the
    // fine stays picked.
    EXPECT_FALSE(db->connection().inTransaction());
    EXPECT_EQ(stored(QStringLiteral("X001")), std::make_pair(QStringLiteral("2.5"), 0));
    EXPECT_TRUE(desk->EditTotal->text().isEmpty());
    EXPECT_EQ(desk->EditBCode->text(), QStringLiteral("X001")) << "the fine stays picked for another try";
}

// ---- Leaving the days field ----------------------------------------------------------------------

struct LeaveCase {
    const char *rule;
    // The days are typed after a reduction of 2 days has been applied with Return.
    const char *days;      // typed over a reduction of 2 days already shown
    QStringList messages;  // said on leaving
    const char *reduction; // "扣减金额:" afterwards
    const char *charged;   // "实际罚金:" afterwards
    // Whether focus returns to the days field with the typed text selected.
    bool backInTheField;
};
void PrintTo(const LeaveCase &c, std::ostream *os) { *os << c.rule; }

class LeaveTheDays : public FineDeskTest,
                     public ::testing::WithParamInterface<std::tuple<FineKind, LeaveCase>> {
protected:
    bool periodical() const override { return std::get<0>(GetParam()).periodical; }
};

TEST_P(LeaveTheDays, TabOutOfTheDaysSaysARefusedFigureAndShowsWhatACharge)
{
    const LeaveCase &c = std::get<1>(GetParam());
    auto desk = openFor(QStringLiteral("R001"));
    pick(*desk, QStringLiteral("X001"));
    type(desk->EditMinDay, QStringLiteral("2"));
    // 2 of 5 days at 0.5 leaves 1.50; Return has moved focus on to BtSave.
    ASSERT_EQ(desk->EditRealFund->text(), QStringLiteral("1.50"));
    ASSERT_TRUE(desk->BtSave->hasFocus());

    ScriptedPrompt prompt;
    for (int i = 0; i < c.messages.size(); ++i)
        prompt.button(Btn::Ok);
    // Back in the field, the new days are typed over and Tab leaves it.
    desk->EditMinDay->setFocus();
    desk->EditMinDay->setText(QString::fromUtf8(c.days));
    QTest::keyClick(desk->EditMinDay, Qt::Key_Tab);
    // Lets queued events, such as a focus change after the message, run before the checks.
    QApplication::processEvents();
    EXPECT_EQ(prompt.messages(), c.messages);
    EXPECT_EQ(desk->EditMinFund->text(), QString::fromUtf8(c.reduction));
    EXPECT_EQ(desk->EditRealFund->text(), QString::fromUtf8(c.charged));
    EXPECT_EQ(desk->EditMinDay->hasFocus(), c.backInTheField);
    if (c.backInTheField) {
        EXPECT_EQ(desk->EditMinDay->selectedText(), QString::fromUtf8(c.days));
        if (const QString shots = qEnvironmentVariable("KELPO_SCREENS"); !periodical() && !shots.isEmpty())
            desk->grab().save(shots + QStringLiteral("/fine_desk_days_refused.png"));
    }
    // Leaving the field writes nothing, refused or not.
    EXPECT_EQ(stored(QStringLiteral("X001")), std::make_pair(QStringLiteral("2.5"), 0))
        << "leaving charges nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Fine, LeaveTheDays,
    ::testing::Combine(
        ::testing::Values(kBookFines, kPeriodicalFines),
        ::testing::Values(
            LeaveCase{"days beyond the overdue days are refused aloud and the fine shows unreduced",
                      "9",
                      {"扣减天数只能是0到5之间的整天数!"},
                      "",
                      "2.50",
                      true},
            LeaveCase{
                "a reduction within the overdue days shows its amounts", "4", {}, "2.00", "0.50", false},
            LeaveCase{"emptied days take nothing off", "", {}, "", "2.50", false})));

// Fines recorded past the cent: each is shown, reduced, charged, stored and added up as the
// amount the list shows, to the cent.
TEST_P(EachFineDesk, FinesPastTheCentAreShownChargedAndAddedUpToTheCent)
{
    // Three fines recorded past the cent; each price shown is the fine over its days, e.g. 12.345
    // / 4 = 3.08625, shown as 3.0863.
    db->connection().execScript(
        QStringLiteral(
            "insert into Readerinfo(Code,Name) values ('R003','王五');"
            "insert into %1(Code,Rcode,State,BorrowDate,ReturnDate,ExceedDay,ExceedFund,IsPay) values"
            " ('X002','R003','已还','2013-04-01','2013-05-04',4,12.345,false),"
            " ('X003','R003','已还','2013-04-01','2013-05-05',5,2.675,false),"
            " ('X004','R003','已还','2013-04-01','2013-05-03',3,1.005,false);")
            .arg(loans()));
    auto desk = openFor(QStringLiteral("R003"));
    // X003: 2.675 is shown as 2.68 and charged whole at 2.675 / 5 = 0.535 a day; X004: 1.005 / 3 =
    // 0.335 a day, one day off is 0.34, two days left are 0.67.
    const struct {
        const char *code;
        const char *listed; // "应罚金额" in the list and on the desk
        const char *price;  // "罚款单价:"
        const char *days;   // "扣减天数:"
        const char *reduction;
        const char *charged; // "实际罚金:", and the amount stored
    } fines[] = {
        // 3 of 4 days of 12.345 off: 9.25875 off and 3.08625 left, each rounded once.
        {"X002", "12.35", "3.0863", "3", "9.26", "3.09"},
        {"X003", "2.68", "0.535", "", "", "2.68"},
        {"X004", "1.01", "0.335", "1", "0.34", "0.67"},
    };
    // The fine column is found by its header, not its position.
    QAbstractItemModel *list = desk->DBGridEh1->view()->model();
    int fundColumn = -1;
    for (int col = 0; col < list->columnCount(); ++col)
        if (list->headerData(col, Qt::Horizontal).toString() == QStringLiteral("应罚金额"))
            fundColumn = col;
    ASSERT_GE(fundColumn, 0);
    for (const auto &f : fines) {
        SCOPED_TRACE(f.code);
        const QString code = QString::fromLatin1(f.code);
        const int row = int(listed(*desk).indexOf(code));
        ASSERT_GE(row, 0);
        // The list shows the fine rounded to the cent, the same figure the desk shows once the
        // fine is picked.
        EXPECT_EQ(list->index(row, fundColumn).data().toString(), QString::fromLatin1(f.listed));
        pick(*desk, code);
        EXPECT_EQ(desk->EditExceedFund->text(), QString::fromLatin1(f.listed));
        EXPECT_EQ(desk->Editprice->text(), QString::fromLatin1(f.price));
        type(desk->EditMinDay, QString::fromLatin1(f.days));
        EXPECT_EQ(desk->EditMinFund->text(), QString::fromLatin1(f.reduction));
        EXPECT_EQ(desk->EditRealFund->text(), QString::fromLatin1(f.charged));
        ScriptedPrompt prompt;
        prompt.button(Btn::Ok);
        desk->BtSave->click();
        EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("罚款成功!")});
        qj::db::Query q(db->connection());
        q.open(QStringLiteral("select ExceedFund,IsPay from %1 where Code=? and Rcode='R003'").arg(loans()),
               {code});
        EXPECT_EQ(q.fieldByName(QStringLiteral("ExceedFund")).asCurrency().toString(),
                  QString::fromLatin1(f.charged));
        EXPECT_TRUE(q.fieldByName(QStringLiteral("IsPay")).asBoolean());
    }
    EXPECT_EQ(desk->EditTotal->text(), QStringLiteral("6.44")) << "3.09 + 2.68 + 0.67";
}

// A fine price of 0.125 a day (the settings take four decimals): a reduction prices the days taken
// off and the days left at the fine's own rate, each rounded once to the cent, so that one day left
// of a 30-day fine is 0.13 and not nothing, five days 0.63 and not 0.50.
TEST_P(EachFineDesk, AReductionPricesTheDaysAtTheFinesOwnRateEachRoundedOnce)
{
    // R004's X001 is 3.75 for 30 days and X002 2.625 for 21 days, both 0.125 a day.
    db->connection().execScript(
        QStringLiteral(
            "insert into Readerinfo(Code,Name) values ('R004','赵六');"
            "insert into %1(Code,Rcode,State,BorrowDate,ReturnDate,ExceedDay,ExceedFund,IsPay) values"
            " ('X001','R004','已还','2013-03-01','2013-05-10',30,3.75,false),"
            " ('X002','R004','已还','2013-03-01','2013-05-01',21,2.625,false);")
            .arg(loans()));
    // One day off is 0.125, shown 0.13, and 29 days left are 3.625, shown 3.63; the two add to
    // 3.76, since each is rounded on its own.
    auto desk = openFor(QStringLiteral("R004"));
    pick(*desk, QStringLiteral("X001"));
    EXPECT_EQ(desk->Editprice->text(), QStringLiteral("0.125")) << "the fine's own rate, unrounded";
    EXPECT_EQ(desk->EditExceedFund->text(), QStringLiteral("3.75"));
    const struct {
        const char *days, *reduction, *charged;
    } reductions[] = {
        {"", "", "3.75"},       {"1", "0.13", "3.63"},  {"25", "3.13", "0.63"},
        {"28", "3.50", "0.25"}, {"29", "3.63", "0.13"}, {"30", "3.75", "0.00"},
    };
    for (const auto &r : reductions) {
        type(desk->EditMinDay, QString::fromLatin1(r.days));
        EXPECT_EQ(desk->EditMinFund->text(), QString::fromLatin1(r.reduction)) << r.days;
        EXPECT_EQ(desk->EditRealFund->text(), QString::fromLatin1(r.charged)) << r.days;
    }
    // Every number of days: 12.5 cents a day, a half cent rounded up, for the days off and left.
    const auto cents = [](int days) { return QString::number((125 * days + 5) / 10 / 100.0, 'f', 2); };
    // All 31 reductions, 0 to 30 days: the days off and the days left are each priced this way.
    for (int off = 0; off <= 30; ++off) {
        type(desk->EditMinDay, QString::number(off));
        EXPECT_EQ(desk->EditMinFund->text(), cents(off)) << off;
        EXPECT_EQ(desk->EditRealFund->text(), cents(30 - off)) << off;
    }

    // X002, 21 days: 5 off is 0.625, shown 0.63, and the 16 left are 2.00.
    pick(*desk, QStringLiteral("X002"));
    type(desk->EditMinDay, QStringLiteral("5"));
    EXPECT_EQ(desk->EditMinFund->text(), QStringLiteral("0.63"));
    EXPECT_EQ(desk->EditRealFund->text(), QStringLiteral("2.00")) << "16 days at 0.125, not 2.63 - 5 x 0.13";
    ScriptedPrompt prompt;
    prompt.button(Btn::Ok);
    desk->BtSave->click();
    EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("罚款成功!")});
    EXPECT_EQ(stored(QStringLiteral("X002"), QStringLiteral("R004")), std::make_pair(QStringLiteral("2"), 1));
    // The total counts only the charges since R004 was loaded, here only X002's 2.00.
    EXPECT_EQ(desk->EditTotal->text(), QStringLiteral("2.00"));
}

TEST_P(EachFineDesk, APresetReaderIsLoadedWhenTheDeskIsShownAndEscCloses)
{
    auto desk = newDesk();
    // The preset is set before show(); showing the desk loads R002.
    desk->PresetReaderCode = QStringLiteral("R002");
    ScriptedPrompt prompt; // no message
    desk->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(desk.get()));
    EXPECT_EQ(desk->windowTitle(), QStringLiteral("罚款管理"));
    EXPECT_EQ(desk->EditName->text(), QStringLiteral("李四"));
    // R002 has one unpaid fine, its loan of X001.
    EXPECT_EQ(listed(*desk), QStringList{QStringLiteral("X001")});
    // Esc pressed in the grid closes the desk.
    QTest::keyClick(desk->DBGridEh1->view(), Qt::Key_Escape);
    EXPECT_FALSE(desk->isVisible());
}

} // namespace
