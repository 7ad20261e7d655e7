// Data clearing: what each kind leaves in every table, the date range, and the rollback.
#include "app/admin/uClearData.h"
#include "tests/app/ProgramDatabase.h"
#include "tests/app/shell/ShellFixture.h"

#include <QDateEdit>
#include <QProgressBar>
#include <QRadioButton>

#include <map>

using qj::test::ScriptedPrompt;

namespace {

// Every table the clearing touches or must leave alone.
const char *const kClearedByAll[] = {
    "bookInfo",   "Bookattch",    "Bookgrade",  "Booklang",     "Bookposi",   "BookPrint",  "BookReject",
    "BookRemark", "bookshort",    "Booksize",   "Booksupplier", "borrowInfo", "readerInfo", "ReaderAddr",
    "Readerdept", "ReaderRemark", "readerType", "Magzinfo",     "MagzOrder",  "MagzReject", "borrowinfo1"};
const char *const kNeverCleared[] = {"BookinfoPre", "BookPub",  "Type",        "SystemUser",
                                     "UserModule",  "AcctInfo", "ModuleTable", "TableStructure"};

// Runs on the database ShellTest sets up and seeds the items, reader and loans whose states and
// dates the stock and range checks below depend on.
class ClearTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // B1 and M1 are on loan to R1, B2 and M2 are discarded and B3 is in stock. The return
        // dates sit on both sides of the 2013-03-31..2013-04-30 range: L1 and L2 are on its edges,
        // L3 is a day before and L4 a day after. L5 is open and L6 is a reservation. The loop
        // below adds an 'x' row only to listed tables that are still empty, so seeded rows stay as
        // they are; this needs a Code column in each of those tables.
        conn().execScript(QStringLiteral(
            "insert into Bookinfo(Code, IsOut, Borrowman) values ('B1','外借','张三'), ('B2','报废',''), "
            "('B3','','');"
            "insert into Magzinfo(Code, IsOut, Borrowman) values ('M1','外借','张三'), ('M2','报废','');"
            "insert into Readerinfo(Code, Name, BookQty, BookQty1) values ('R1','张三',2,1);"
            "insert into Borrowinfo(Code, Rcode, State, BorrowDate, ReturnDate) values"
            " ('L1','R1','已还','2013-03-01','2013-03-31'), ('L2','R1','已还','2013-04-01','2013-04-30'),"
            " ('L3','R1','已还','2013-03-01','2013-03-30'), ('L4','R1','已还','2013-04-01','2013-05-01'),"
            " ('L5','R1','未还','2013-04-01','2013-04-10'), ('L6','R1','预约','2013-04-10',null);"
            "insert into Borrowinfo1(Code, Rcode, State, BorrowDate, ReturnDate) values"
            " ('P1','R1','已还','2013-04-01','2013-04-15'), ('P2','R1','未还','2013-04-01','2013-04-15');"
            "insert into BookinfoPre(Name) values ('预编');"
            "insert into AcctInfo(CorpName) values ('馆');"
            "insert into BookReject(Code) values ('B2'); insert into MagzReject(Code) values ('M2');"
            "insert into BookPub(Code, Isbn) values ('社', '7-1');"));
        // A row in every other table, so that clearing it shows.
        for (const char *t : kClearedByAll)
            if (count(QString::fromLatin1(t)) == 0)
                conn().exec(QStringLiteral("insert into %1(Code) values ('x')").arg(QString::fromLatin1(t)));
    }

    // Takes a snapshot of the row counts of both table lists, keyed by table name. The map is
    // ordered, so comparing two snapshots with EXPECT_EQ reports every table whose count moved.
    std::map<QString, int> counts()
    {
        std::map<QString, int> n;
        for (const char *t : kClearedByAll)
            n[QString::fromLatin1(t)] = count(QString::fromLatin1(t));
        for (const char *t : kNeverCleared)
            n[QString::fromLatin1(t)] = count(QString::fromLatin1(t));
        return n;
    }
    QString column(const QString &sql) { return conn().scalar(sql).toString(); }
    // Returns the table's loan codes in code order, in the joined form the expectations spell out,
    // such as "L3,L4,L5,L6".
    QString loans(const char *table)
    {
        return qj::test::columnText(
            conn(), QStringLiteral("select Code from %1 order by Code").arg(QString::fromLatin1(table)));
    }
};

} // namespace

// First asserts that every table to be cleared has a row, so that a count of zero really shows
// clearing. The progress callback's values are recorded and must come in exactly as 20, 40, 60.
TEST_F(ClearTest, allDataEmptiesThe21TablesAndNothingElse)
{
    const std::map<QString, int> before = counts();
    for (const char *t : kClearedByAll)
        ASSERT_GT(before.at(QString::fromLatin1(t)), 0) << t << " needs a row to show it is cleared";
    std::vector<int> shown;
    clearData(conn(), ClearKind::AllData, {}, {}, [&](int p) { shown.push_back(p); });
    EXPECT_EQ(shown, (std::vector<int>{20, 40, 60}));
    for (const auto &[table, n] : counts()) {
        // std::count over kNeverCleared is nonzero only for kept tables. Those must match their
        // count from before, and every other table must be at zero.
        const bool kept = std::count(std::begin(kNeverCleared), std::end(kNeverCleared), table);
        EXPECT_EQ(n, kept ? before.at(table) : 0) << table.toStdString();
    }
}

TEST_F(ClearTest, allCirculationEmptiesTheLoansAndPutsItemsOnLoanBackInStock)
{
    // Starts from the full snapshot and zeroes only the two loan tables, so any other table whose
    // count changes fails the comparison.
    std::map<QString, int> expected = counts();
    clearData(conn(), ClearKind::AllCirculation, {}, {});
    expected[QStringLiteral("borrowInfo")] = expected[QStringLiteral("borrowinfo1")] = 0;
    EXPECT_EQ(counts(), expected);
    // Items on loan are back in stock without a borrower; discarded items stay discarded.
    EXPECT_EQ(
        qj::test::columnText(
            conn(), QStringLiteral("select Code||':'||IsOut||':'||Borrowman from Bookinfo order by Code")),
        QStringLiteral("B1::,B2:报废:,B3::"));
    // IsOut is emptied only where it was on loan: M1 loses its loan mark while M2 keeps its
    // discard mark.
    EXPECT_EQ(
        qj::test::columnText(conn(), QStringLiteral("select Code||':'||IsOut from Magzinfo order by Code")),
        QStringLiteral("M1:,M2:报废"));
    // No reader has anything out any more.
    EXPECT_EQ(column(QStringLiteral("select BookQty||'/'||BookQty1 from Readerinfo")), QStringLiteral("0/0"));
}

// L1 (returned 03-31) and L2 (returned 04-30) are removed, which shows both ends of the range
// count. P1 (returned 04-15) is removed and the open P2 stays. This kind leaves stock alone, so B1
// is still on loan.
TEST_F(ClearTest, returnedLoansOfARangeGoBothEndsIncluded)
{
    clearData(conn(), ClearKind::ReturnedLoans, QDate(2013, 3, 31), QDate(2013, 4, 30));
    // L3 and L4 lie outside; L5 (open) and L6 (reservation) are no returned loans.
    EXPECT_EQ(loans("Borrowinfo"), QStringLiteral("L3,L4,L5,L6"));
    EXPECT_EQ(loans("Borrowinfo1"), QStringLiteral("P2"));
    EXPECT_EQ(column(QStringLiteral("select IsOut from Bookinfo where Code='B1'")), QStringLiteral("外借"));
    // A range without returned loans commits an empty change.
    clearData(conn(), ClearKind::ReturnedLoans, QDate(2010, 1, 1), QDate(2010, 1, 31));
    EXPECT_EQ(loans("Borrowinfo"), QStringLiteral("L3,L4,L5,L6"));
}

// With the business date 2013-05-20, the dialog proposes 2013-03-31 to 2013-04-30, the same range
// as the direct call above. Radio3 is preselected and one Ok answers the success message, so this
// kind asks no question before clearing. The click removes L1, L2 and P1.
TEST_F(ClearTest, theDialogProposesThePreviousMonthAndClosesOnSuccess)
{
    ProgramSession().businessDate = QDate(2013, 5, 20);
    TFrmClearData dialog(programDb());
    dialog.show();
    EXPECT_TRUE(dialog.Radio3->isChecked());
    EXPECT_EQ(dialog.DateFrom->date(), QDate(2013, 3, 31));
    EXPECT_EQ(dialog.DateTo->date(), QDate(2013, 4, 30));
    EXPECT_FALSE(dialog.ProgressBar1->isVisible());

    ScriptedPrompt prompt;
    prompt.button(QMessageBox::Ok);
    dialog.BitBtn1->click();
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("清理成功!"));
    EXPECT_EQ(dialog.ProgressBar1->value(), 100);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(loans("Borrowinfo"), QStringLiteral("L3,L4,L5,L6"));
}

TEST_F(ClearTest, aFailingStatementRollsTheWholeKindBackAndKeepsTheDialogOpen)
{
    // Makes any delete on Borrowinfo1 fail. Radio2 is the all-circulation kind, whose confirmation
    // is answered Yes here and whose failure message is answered Ok.
    db->failWhen(QStringLiteral("delete"), QStringLiteral("Borrowinfo1"));
    const std::map<QString, int> before = counts();
    TFrmClearData dialog(programDb());
    dialog.show();
    dialog.Radio2->setChecked(true);
    ScriptedPrompt prompt;
    prompt.button(QMessageBox::Yes).button(QMessageBox::Ok);
    dialog.BitBtn1->click();
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("清理不成功!"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.ProgressBar1->isVisible());
    EXPECT_EQ(counts(), before); // Borrowinfo, emptied first, is back
    EXPECT_EQ(column(QStringLiteral("select IsOut from Bookinfo where Code='B1'")), QStringLiteral("外借"));
    // The unchanged snapshot and the still-lent B1 show that the whole kind ran in one transaction
    // that was rolled back. No transaction is left open afterwards.
    EXPECT_FALSE(conn().inTransaction());
}

TEST_F(ClearTest, emptyingWholeTablesAsksFirstNamingWhatGoesAndNoLeavesEverything)
{
    // A pointer to the radio-button member lets one loop run the same checks for both kinds that
    // empty whole tables.
    struct Case {
        const char *kind;
        QRadioButton *TFrmClearData::*radio;
        QStringList named; // what the question must name
    } const cases[] = {
        {"all data",
         &TFrmClearData::Radio1,
         {"图书编目", "期刊编目", "读者", "读者类别", "图书词库", "读者词库", "借还"}},
        {"all circulation", &TFrmClearData::Radio2, {"借还", "预约"}},
    };
    for (const Case &c : cases) {
        const std::map<QString, int> before = counts();
        TFrmClearData dialog(programDb());
        dialog.show();
        (dialog.*c.radio)->setChecked(true);
        {
            ScriptedPrompt prompt;
            // Every request gets its default button. That is No, so this round checks that
            // declining clears nothing and the dialog stays open.
            prompt.setAnswerAllWithDefault(true);
            dialog.BitBtn1->click();
            ASSERT_EQ(prompt.requests().size(), 1u) << c.kind;
            const qj::ui::PromptRequest &asked = prompt.requests().front();
            EXPECT_EQ(asked.buttons, QMessageBox::Yes | QMessageBox::No) << c.kind;
            EXPECT_EQ(asked.defaultButton, QMessageBox::No) << c.kind << ": a stray Enter keeps the data";
            for (const QString &what : c.named)
                EXPECT_TRUE(asked.text.contains(what)) << c.kind << " names " << what.toStdString();
        }
        EXPECT_EQ(counts(), before) << c.kind << ": No clears nothing";
        EXPECT_TRUE(dialog.isVisible()) << c.kind;
        EXPECT_FALSE(dialog.ProgressBar1->isVisible()) << c.kind;

        ScriptedPrompt prompt;
        // A second round with the same dialog: Yes, then Ok for the success message. Borrowinfo is
        // emptied by both kinds, so its count proves the clearing ran.
        prompt.button(QMessageBox::Yes).button(QMessageBox::Ok);
        dialog.BitBtn1->click();
        EXPECT_EQ(prompt.lastMessage(), QStringLiteral("清理成功!")) << c.kind;
        EXPECT_EQ(count(QStringLiteral("Borrowinfo")), 0) << c.kind;
        EXPECT_FALSE(dialog.isVisible()) << c.kind;
    }
}

// A reversed range and a range before every return both hold no returned loans. Each brings the
// same single message, with both dates in ISO form, and no snapshot count changes.
TEST_F(ClearTest, aRangeHoldingNoReturnedLoansSaysSoAndKeepsTheDialog)
{
    struct Case {
        const char *rule;
        QDate from, to;
    } const cases[] = {
        {"a reversed range", QDate(2013, 4, 30), QDate(2013, 3, 31)},
        {"a range before every return", QDate(2010, 1, 1), QDate(2010, 1, 31)},
    };
    for (const Case &c : cases) {
        const std::map<QString, int> before = counts();
        TFrmClearData dialog(programDb());
        dialog.show();
        dialog.DateFrom->setDate(c.from);
        dialog.DateTo->setDate(c.to);
        ScriptedPrompt prompt;
        prompt.button(QMessageBox::Ok);
        dialog.BitBtn1->click();
        EXPECT_EQ(prompt.messages(),
                  QStringList{QStringLiteral("还书日期从%1到%2之间没有还书数据,没有清理任何数据!")
                                  .arg(c.from.toString(Qt::ISODate), c.to.toString(Qt::ISODate))})
            << c.rule;
        EXPECT_EQ(counts(), before) << c.rule;
        EXPECT_TRUE(dialog.isVisible()) << c.rule << ": the operator corrects the range";
    }
}
