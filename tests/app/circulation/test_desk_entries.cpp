// Entering codes at a lending desk: every check of a loan, a renewal and a return, in order,
// with its message and the operator's answer, against a real database. The tables of loans and
// returns run on the book desk and on the periodical desk alike: one engine, two profiles, the
// same words in every message.
#include "DeskFixture.h"

#include "app/shell/SystemTables.h"
#include "app/shell/uCodes.h"
#include "tests/support/SessionDrop.h"

using qj::circ::DeskMode;
using qj::test::DeskKind;
using qj::test::DeskTest;
using qj::test::EachDeskTest;
using qj::test::kBookDesk;
using qj::test::kPeriodicalDesk;
using qj::test::ScriptedPrompt;
using Btn = QMessageBox::StandardButton;

namespace {

// One row of an entry table: the desk is loaded with reader, given the codes in before, then code
// is entered with answers queued for its boxes, and the boxes' texts, the row changed and its
// state are checked; rule names the case in test output through PrintTo.
struct EntryCase {
    const char *rule;
    const char *reader;               // loaded first ("" for none)
    std::vector<const char *> before; // codes entered first, each added without a question
    const char *code;
    std::vector<Btn> answers;          // answers to every box of the loading and the entry
    QStringList messages;              // the texts of those boxes, in order
    const char *changedCode;           // the row added or marked (nullptr: nothing changes)
    const char *state;                 // its state afterwards
    // An empty choice stands for the operator closing the finder without choosing; the case "an
    // ISBN of several copies with nothing chosen adds nothing" depends on it.
    const char *picked = "";           // the finder's choice when it opens
    // An empty string here still counts as given: the desk must then be left with no reader code,
    // as when a stopped borrower ends a renewal.
    const char *readerAfter = nullptr; // the reader loaded afterwards, when it changes
};

void PrintTo(const EntryCase &c, std::ostream *os) { *os << c.rule; }

// Compares the code field exactly, so a lower-case entry must already have been stored as the
// copy's own code; an inactive list, as with no reader loaded, has no rows to search.
int rowOf(const qj::db::MemTable &list, const QString &code)
{
    if (!list.isActive())
        return -1;
    for (int r = 0; r < list.recordCount(); ++r)
        if (list.value(r, QStringLiteral("code")).toString() == code)
            return r;
    return -1;
}

// The first parameter chooses the book or periodical profile, so each desk() call in run builds
// its engine on that desk's tables; the second gives the entry case.
class EntryTest : public DeskTest, public ::testing::WithParamInterface<std::tuple<DeskKind, EntryCase>> {
protected:
    const qj::circ::DeskProfile &profile() const override { return std::get<0>(GetParam()).profile(); }

    // Sets up a desk, enters the case's leading codes, then measures only what the last code
    // changed: boxes shown, whether enterCode reported a change, the reader afterwards and the
    // changed row's state and counts.
    void run(DeskMode mode)
    {
        const EntryCase &c = std::get<1>(GetParam());
        auto d = desk(mode);
        QStringList finderTexts;
        // Both finders record the text they receive and return the case's choice, so a case gets
        // the same answer whichever finder its mode opens.
        d->setPickers({[&](const QString &t) {
                           finderTexts << t;
                           return QString::fromUtf8(c.picked);
                       },
                       [&](const QString &t) {
                           finderTexts << t;
                           return QString::fromUtf8(c.picked);
                       }});
        // The queued buttons answer the boxes in order, across both loading the reader and
        // entering the code; messages() gives back every text shown.
        ScriptedPrompt prompt;
        for (Btn b : c.answers)
            prompt.button(b);
        // An empty reader string leaves the desk without a reader, so renewals and returns must
        // find the borrower from the loan.
        if (*c.reader)
            d->loadReader(QString::fromUtf8(c.reader));
        // A leading code that is refused stops the case here, since the counts taken next would
        // then not describe the intended starting state.
        for (const char *code : c.before)
            ASSERT_TRUE(d->enterCode(QString::fromUtf8(code))) << code;
        const int batchBefore = d->batchCount();
        const int onLoanBefore = d->onLoanCount();
        // With no reader loaded the list may not be open yet, so an inactive list counts as zero
        // rows rather than being read.
        const int rowsBefore = d->list().isActive() ? d->list().recordCount() : 0;

        const bool changed = d->enterCode(QString::fromUtf8(c.code));

        EXPECT_EQ(prompt.messages(), c.messages);
        EXPECT_EQ(changed, c.changedCode != nullptr);
        // The reader is compared even for refused entries, because renewal and return load the
        // borrower before some of their checks refuse.
        if (c.readerAfter) {
            EXPECT_EQ(d->reader().code, QString::fromUtf8(c.readerAfter));
        }
        // A refused entry must leave the batch, the on-loan count and the rows as they were; the
        // row count is skipped when another reader was loaded, because loading replaces the list.
        if (!c.changedCode) {
            EXPECT_EQ(d->batchCount(), batchBefore);
            EXPECT_EQ(d->onLoanCount(), onLoanBefore);
            if (c.readerAfter == nullptr) {
                EXPECT_EQ(d->list().isActive() ? d->list().recordCount() : 0, rowsBefore);
            }
            return;
        }
        const int row = rowOf(d->list(), QString::fromUtf8(c.changedCode));
        ASSERT_GE(row, 0);
        EXPECT_EQ(d->rowState(row), QString::fromUtf8(c.state));
        // A reservation (预约) adds a row but neither enters the batch count nor uses a place in the
        // reader's limit; every other state adds one to each in borrow mode.
        const bool counts = QString::fromUtf8(c.state) != LoanState::Reserved;
        EXPECT_EQ(d->batchCount(), batchBefore + (counts ? 1 : 0));
        if (mode == DeskMode::Borrow) {
            EXPECT_EQ(d->onLoanCount(), onLoanBefore + (counts ? 1 : 0));
        }
        lastDesk = std::move(d);
        lastRow = row;
    }

    // The desk and row of the last entry that changed something, set only when run reaches its
    // end.
    std::unique_ptr<qj::circ::DeskEngine> lastDesk;
    int lastRow = -1;
};

// ---- Borrowing: the ten checks of a code, in their order --------------------------------------

/// The rules below hold at both desks.
class EachDeskEntry : public EachDeskTest {};
// Every EachDeskEntry test below runs twice, once on the book desk's tables and once on the
// periodical desk's.
INSTANTIATE_TEST_SUITE_P(Desk, EachDeskEntry, ::testing::Values(kBookDesk, kPeriodicalDesk));

class BorrowEntry : public EntryTest {};

// The cases are listed in the order the checks run, so each case shows which earlier check wins:
// for example, with R001 at its limit of two after B001 and B002, NOPE gets the limit message, not
// the unknown-code message.
TEST_P(BorrowEntry, FollowsTheChecksInOrder) { run(DeskMode::Borrow); }

// Each case runs on both desks with the same expected words. Worked cases: R005's type allows 0
// loans, so even NOPE is refused on the limit; R004's type has no row; "b001" after B001 is a
// duplicate despite its case; B008's ISBN names one copy and lends it directly, while
// 9787020008735 names several and goes through the finder.
INSTANTIATE_TEST_SUITE_P(
    Desk, BorrowEntry,
    ::testing::Combine(
        ::testing::Values(kBookDesk, kPeriodicalDesk),
        ::testing::Values(EntryCase{"borrowing needs a reader first",
                                    "",
                                    {},
                                    "B001",
                                    {Btn::Ok},
                                    {"请先输入读者编号!"},
                                    nullptr,
                                    nullptr},
                          EntryCase{"a stopped reader is refused and cannot borrow",
                                    "R003",
                                    {},
                                    "B001",
                                    {Btn::Ok, Btn::Ok},
                                    {"此读者已经被停用!", "请先输入读者编号!"},
                                    nullptr,
                                    nullptr},
                          EntryCase{"a reader type without allowance can borrow nothing",
                                    "R005",
                                    {},
                                    "NOPE",
                                    {Btn::Ok},
                                    {"借书数量超出0本,不能再借!"},
                                    nullptr,
                                    nullptr},
                          EntryCase{"a reader at the limit is refused before the code is looked up",
                                    "R001",
                                    {"B001", "B002"},
                                    "NOPE",
                                    {Btn::Ok},
                                    {"借书数量超出2本,不能再借!"},
                                    nullptr,
                                    nullptr},
                          EntryCase{"a reader whose type is missing gets no limits and is refused",
                                    "R004",
                                    {},
                                    "B001",
                                    {Btn::Ok},
                                    {"读者类别\"旧类别\"不存在,不能借书!"},
                                    nullptr,
                                    nullptr},
                          EntryCase{"a code already listed is refused silently, in any letter case",
                                    "R002",
                                    {"B001"},
                                    "b001",
                                    {},
                                    {},
                                    nullptr,
                                    nullptr},
                          EntryCase{"an ISBN of a copy already listed is refused silently",
                                    "R002",
                                    {"B008"},
                                    "9787020024759",
                                    {},
                                    {},
                                    nullptr,
                                    nullptr},
                          EntryCase{"an unknown code is refused",
                                    "R001",
                                    {},
                                    "NOPE",
                                    {Btn::Ok},
                                    {"无此编号图书,请重新输入!"},
                                    nullptr,
                                    nullptr},
                          EntryCase{"an ISBN of exactly one copy lends that copy",
                                    "R001",
                                    {},
                                    "9787020024759",
                                    {},
                                    {},
                                    "B008",
                                    "新借"},
                          EntryCase{"an ISBN of several copies lends the copy chosen in the finder",
                                    "R001",
                                    {},
                                    "9787020008735",
                                    {},
                                    {},
                                    "B007",
                                    "新借",
                                    "B007"},
                          EntryCase{"an ISBN of several copies with nothing chosen adds nothing",
                                    "R001",
                                    {},
                                    "9787020008735",
                                    {},
                                    {},
                                    nullptr,
                                    nullptr,
                                    ""},
                          EntryCase{"a restricted book is refused to a limited reader",
                                    "R001",
                                    {},
                                    "B004",
                                    {Btn::Ok},
                                    {"此读者被限制借出此书!"},
                                    nullptr,
                                    nullptr},
                          EntryCase{"a restricted book is lent to a reader without the limit",
                                    "R002",
                                    {},
                                    "B004",
                                    {},
                                    {},
                                    "B004",
                                    "新借"},
                          EntryCase{"a discarded book is refused",
                                    "R002",
                                    {},
                                    "B005",
                                    {Btn::Ok},
                                    {"此书已经报废,不能借出!"},
                                    nullptr,
                                    nullptr},
                          EntryCase{
                              "a book on loan is offered as a reservation; yes adds it outside the limit",
                              "R001",
                              {},
                              "B010",
                              {Btn::Yes},
                              {"这本书被借出了,应还日为2013-06-01,是否预约？"},
                              "B010",
                              "预约"},
                          EntryCase{"a book on loan is offered as a reservation; no adds nothing",
                                    "R001",
                                    {},
                                    "B010",
                                    {Btn::No},
                                    {"这本书被借出了,应还日为2013-06-01,是否预约？"},
                                    nullptr,
                                    nullptr},
                          EntryCase{"a book reserved by another reader is refused",
                                    "R001",
                                    {},
                                    "B011",
                                    {Btn::Ok},
                                    {"此书已经被他人预约,不能借出!"},
                                    nullptr,
                                    nullptr},
                          EntryCase{"a book borrowed before is lent again when the operator confirms",
                                    "R001",
                                    {},
                                    "B012",
                                    {Btn::Ok},
                                    {"这本书已经借过了,是否再借一次？"},
                                    "B012",
                                    "新借"},
                          EntryCase{"a book borrowed before is refused when the operator cancels",
                                    "R001",
                                    {},
                                    "B012",
                                    {Btn::Cancel},
                                    {"这本书已经借过了,是否再借一次？"},
                                    nullptr,
                                    nullptr},
                          EntryCase{"the reader's own reservation asks as a book borrowed before",
                                    "R002",
                                    {},
                                    "B011",
                                    {Btn::Ok},
                                    {"这本书已经借过了,是否再借一次？"},
                                    "B011",
                                    "新借"},
                          EntryCase{"a free book is lent", "R001", {}, "B001", {}, {}, "B001", "新借"})));

// The fixture's B011 is already reserved by R002; adding R001's reservation means each reader
// meets the other's, so the own-reservation path that lets R002 borrow B011 alone no longer
// applies. onDesk puts the desk's own loan table in place of %loans.
TEST_P(EachDeskEntry, ABookReservedByTwoReadersIsRefusedToBoth)
{
    // B011 is reserved by R002; R001 reserves it as well. Neither may take it past the other.
    db->connection().exec(onDesk(QStringLiteral(
        "insert into %loans(Code,Rcode,State,BorrowDate) values ('B011','R001','预约','2013-05-12')")));
    for (const char *reader : {"R001", "R002"}) {
        SCOPED_TRACE(reader);
        // A fresh desk per reader, so the first reader's list and batch cannot affect the second
        // refusal.
        auto d = desk();
        d->loadReader(QString::fromLatin1(reader));
        ScriptedPrompt prompt;
        prompt.button(Btn::Ok);
        EXPECT_FALSE(d->enterCode(QStringLiteral("B011")));
        EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("此书已经被他人预约,不能借出!")});
    }
}

// The business date is 2013-05-20: R001's type lends for 30 days, so the due date is 2013-06-19;
// the list holds only the new row, so first() lands on it.
TEST_P(EachDeskEntry, ANewLoanIsDatedTodayAndDueAfterTheLoanDaysOfTheReaderType)
{
    auto d = desk();
    d->loadReader(QStringLiteral("R001")); // 30 loan days
    ASSERT_TRUE(d->enterCode(QStringLiteral("B008")));
    d->list().first();
    EXPECT_EQ(d->list().fieldByName(QStringLiteral("BorrowDate")).asDate(), QDate(2013, 5, 20));
    EXPECT_EQ(d->list().fieldByName(QStringLiteral("ReturnDate")).asDate(), QDate(2013, 6, 19));
    EXPECT_EQ(d->list().fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("围城"));
    // The price is compared unrounded, so the row carries the copy's price as stored rather than a
    // value rounded for display.
    EXPECT_DOUBLE_EQ(d->list().fieldByName(QStringLiteral("Bookprice")).asDouble(), 19.1235);

    // Loading R002 on the same desk replaces R001's rows and limits: 60 days from 2013-05-20 is
    // 2013-07-19 (11 days left in May, 30 in June, 19 in July), and the new row is at index 0,
    // above R002's loaded loan.
    d->loadReader(QStringLiteral("R002")); // 60 loan days
    ASSERT_TRUE(d->enterCode(QStringLiteral("B001")));
    ASSERT_EQ(d->rowState(0), QStringLiteral("新借"));
    EXPECT_EQ(d->list().value(0, QStringLiteral("ReturnDate")).toDate(), QDate(2013, 7, 19));
}

// R002 is loaded holding B010, so after two entries the list has three rows with both new loans
// above the 未还 one.
TEST_P(EachDeskEntry, NewRowsSitAboveTheLoansLoadedWithTheReader)
{
    auto d = desk();
    d->loadReader(QStringLiteral("R002")); // holds B010
    ScriptedPrompt prompt;
    ASSERT_TRUE(d->enterCode(QStringLiteral("B001")));
    ASSERT_TRUE(d->enterCode(QStringLiteral("B002")));
    ASSERT_EQ(d->list().recordCount(), 3);
    EXPECT_EQ(d->rowState(0), QStringLiteral("新借"));
    EXPECT_EQ(d->rowState(1), QStringLiteral("新借"));
    EXPECT_EQ(d->rowState(2), QStringLiteral("未还"));
}

// R001's limit is two; after two loans, removing one by either command must free its place so a
// third code is lent again.
TEST_P(EachDeskEntry, RemovingANewLoanGivesItsPlaceInTheLimitBackWithEitherDeleteCommand)
{
    for (bool byDelKey : {false, true}) {
        auto d = desk();
        d->loadReader(QStringLiteral("R001"));
        ASSERT_TRUE(d->enterCode(QStringLiteral("B001")));
        ASSERT_TRUE(d->enterCode(QStringLiteral("B002")));
        ASSERT_EQ(d->onLoanCount(), 2);
        // Row 0 is one of the two new loans, since new rows sit above loaded ones and R001 loads
        // with none.
        if (byDelKey)
            d->deleteRow(0);
        else
            d->deleteDetail(0);
        EXPECT_EQ(d->list().recordCount(), 1) << byDelKey;
        EXPECT_EQ(d->batchCount(), 1) << byDelKey;
        EXPECT_EQ(d->onLoanCount(), 1) << byDelKey;
        EXPECT_TRUE(d->enterCode(QStringLiteral("B003"))) << "the freed place can be used again";
    }
}

// In return mode row 0 is R001's loaded loan, and deleteDetail must leave it in the list.
TEST_P(EachDeskEntry, DeleteDetailDoesNothingOutsideBorrowMode)
{
    lend(QStringLiteral("B001"), QStringLiteral("R001"), QStringLiteral("2013-05-01"),
         QStringLiteral("2013-05-31"));
    auto d = desk(DeskMode::Return);
    d->loadReader(QStringLiteral("R001"));
    ASSERT_EQ(d->list().recordCount(), 1);
    d->deleteDetail(0);
    EXPECT_EQ(d->list().recordCount(), 1);
}

// The batch is what was entered at the desk and not saved: every kind of entry is in it until
// Del undoes it, and the reader's loans as loaded never are (a change of operator asks about a
// desk holding a batch, since the batch is saved under the name of the operator who saves it).
TEST_F(DeskTest, EveryEntryAndNothingElseIsAnUnsavedRow)
{
    // Gives R001 one open loan, B001, so every mode loads a reader with exactly one row in its
    // list.
    lend(QStringLiteral("B001"), QStringLiteral("R001"), QStringLiteral("2013-05-11"),
         QStringLiteral("2013-06-10"));
    struct Case {
        const char *entry;
        DeskMode mode;
        const char *code;
        std::vector<Btn> answers;
    };
    // Each kind of entry that can be undone: the reservation needs Yes to its question, and the
    // renewal and return act on R001's loaded B001.
    const Case cases[] = {
        {"a new loan", DeskMode::Borrow, "B002", {}},
        {"a reservation", DeskMode::Borrow, "B010", {Btn::Yes}}, // B010 is out with R002
        {"a renewal", DeskMode::Renew, "B001", {}},
        {"a return", DeskMode::Return, "B001", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        auto d = desk(c.mode);
        EXPECT_FALSE(d->hasUnsavedRows()) << "no reader";
        d->loadReader(QStringLiteral("R001"));
        ASSERT_EQ(d->list().recordCount(), 1);
        EXPECT_FALSE(d->hasUnsavedRows()) << "the reader's loan as loaded";
        ScriptedPrompt prompt;
        for (Btn b : c.answers)
            prompt.button(b);
        ASSERT_TRUE(d->enterCode(QString::fromLatin1(c.code)));
        EXPECT_TRUE(d->hasUnsavedRows());
        int entered = 0;
        // The entry is the first row not in state 未还: a new loan or reservation sits above the
        // loaded loan, and a renewal or return changes the loaded row's state itself.
        while (d->rowState(entered) == QStringLiteral("未还"))
            ++entered;
        // Deleting the entry must undo it completely, including a renewal or return mark on a
        // loaded loan, so that nothing unsaved remains.
        d->deleteRow(entered);
        EXPECT_FALSE(d->hasUnsavedRows()) << "undone by Del";
    }
}

// R002 is a teacher: the reader panel shows the on-loan count and allowance as text, and the type
// gives a limit of 10, 60 loan days and 2 renewals, with no restriction on limited books.
TEST_P(EachDeskEntry, ALoadedReaderShowsTheReaderPanelAndTheLimitsOfTheType)
{
    auto d = desk();
    d->loadReader(QStringLiteral("R002"));
    EXPECT_EQ(d->reader().name, QStringLiteral("李四"));
    EXPECT_EQ(d->reader().sortCode, QStringLiteral("教师"));
    EXPECT_EQ(d->reader().department, QStringLiteral("语文组"));
    EXPECT_EQ(d->reader().onLoan, QStringLiteral("1"));
    EXPECT_EQ(d->reader().allowance, QStringLiteral("10"));
    EXPECT_EQ(d->maxOnLoan(), 10);
    EXPECT_EQ(d->loanDays(), 60);
    EXPECT_EQ(d->maxRenewals(), 2);
    EXPECT_FALSE(d->readerLimited());
    EXPECT_EQ(d->onLoanCount(), 1);

    // An unknown reader code shows no box but clears the reader and empties the working list, so
    // no loans of R002 remain on the desk.
    d->loadReader(QStringLiteral("NOBODY"));
    EXPECT_TRUE(d->reader().code.isEmpty()) << "an unknown code empties the code without a message";
    EXPECT_TRUE(d->list().isEmpty());

    // The same reader in return mode keeps the allowance blank, since returns do not check the
    // loan limit.
    auto r = desk(DeskMode::Return);
    r->loadReader(QStringLiteral("R002"));
    EXPECT_TRUE(r->reader().allowance.isEmpty()) << "return mode leaves the allowance empty";
}

// A reader that could not be read (a dropped server session, a table that cannot be read) is no
// reader: the reader before lends nothing to the code typed, and nothing is saved until a reader
// has been read. The stopped reader R003 read on a dropped session is the case met at the desk.
TEST_P(EachDeskEntry, AReaderThatCouldNotBeReadLeavesTheDeskWithoutAReader)
{
    // Each stage fails a different read of loadReader, and each must leave the desk as if no
    // reader had been read.
    struct Stage {
        const char *read;
        const char *reader;
        QString table; // taken away while the reader is read; none: the session drops
    };
    const Stage stages[] = {
        {"the reader's row, on a dropped session", "R003", {}},
        {"the reader's type", "R001", QStringLiteral("ReaderType")},
        {"the working list", "R001", profile().loanTable},
    };
    // The fixture's own connection renames tables, while the desk uses its own connection whose
    // session can be dropped without affecting the fixture.
    auto &keeper = db->connection();
    for (const Stage &s : stages) {
        SCOPED_TRACE(s.read);
        // A new connection per stage, so a session dropped in the first stage cannot fail the
        // later ones.
        qj::db::Connection deskConnection;
        ASSERT_TRUE(deskConnection.open(db->target(), systemTables()));
        qj::test::SessionDrop drop(*db, deskConnection);
        qj::circ::DeskEngine d(deskConnection, profile(), session, questions);
        d.loadReader(QStringLiteral("R002"));
        ASSERT_EQ(d.reader().name, QStringLiteral("李四"));

        // Only the first stage drops the session; the others rename the table away so that just
        // one read of the load fails.
        if (s.table.isEmpty())
            drop.dropNow();
        else
            keeper.execScript(QStringLiteral("alter table %1 rename to qj_away").arg(s.table));
        // The failed read throws DbError to the caller, and the table is renamed back only after
        // it, so the next load finds it again.
        EXPECT_THROW(d.loadReader(QString::fromLatin1(s.reader)), qj::db::DbError);
        if (!s.table.isEmpty())
            keeper.execScript(QStringLiteral("alter table qj_away rename to %1").arg(s.table));
        // Nothing of R002, read successfully before, may survive: name, code, list and the limit
        // of 10 are all cleared, so the code typed next cannot be lent under R002.
        EXPECT_TRUE(d.reader().code.isEmpty());
        EXPECT_TRUE(d.reader().name.isEmpty());
        EXPECT_FALSE(d.list().isActive());
        EXPECT_EQ(d.maxOnLoan(), 0);
        {
            // Two boxes are expected: the entry asks for a reader first, and canSave then refuses
            // to save without a reader code.
            ScriptedPrompt prompt;
            prompt.button(Btn::Ok).button(Btn::Ok);
            EXPECT_FALSE(d.enterCode(QStringLiteral("B001")));
            EXPECT_FALSE(d.canSave());
            EXPECT_EQ(prompt.messages(), (QStringList{QStringLiteral("请先输入读者编号!"),
                                                      QStringLiteral("请输入读者编号,否则不能存盘!")}));
        }
        // The same engine must read a reader again normally, and R001's type gives it a limit of 2
        // rather than any leftover value.
        ASSERT_EQ(d.loadReader(QStringLiteral("R001")), qj::circ::DeskEngine::ReaderLoad::Loaded);
        EXPECT_EQ(d.maxOnLoan(), 2) << "the next reader read has the limits of its own type";
    }
    // Across all stages no open loan was stored for the reader whose read failed (R003) or for the
    // reader read afterwards (R001).
    EXPECT_EQ(scalar(onDesk(QStringLiteral("select count(*) from %loans where Rcode in ('R001','R003')"
                                           " and State='未还'")))
                  .toInt(),
              0);
}

// ---- Renewing ---------------------------------------------------------------------------------

class RenewEntry : public EntryTest {
protected:
    // The business date is 2013-05-20: B001 is due later, B002 was due yesterday, B003 is due
    // today; B006 carries the 2 that makes it a loan renewed as often as a teacher may; B012
    // belongs to the stopped reader R003.
    void SetUp() override
    {
        EntryTest::SetUp();
        lend(QStringLiteral("B001"), QStringLiteral("R001"), QStringLiteral("2013-05-11"),
             QStringLiteral("2013-06-10"));
        lend(QStringLiteral("B002"), QStringLiteral("R001"), QStringLiteral("2013-04-19"),
             QStringLiteral("2013-05-19"));
        lend(QStringLiteral("B003"), QStringLiteral("R001"), QStringLiteral("2013-04-20"),
             QStringLiteral("2013-05-20"));
        lend(QStringLiteral("B006"), QStringLiteral("R002"), QStringLiteral("2013-05-01"),
             QStringLiteral("2013-06-30"), 2);
        lend(QStringLiteral("B007"), QStringLiteral("R002"), QStringLiteral("2013-05-01"),
             QStringLiteral("2013-06-30"));
        lend(QStringLiteral("B008"), QStringLiteral("R002"), QStringLiteral("2013-05-01"),
             QStringLiteral("2013-06-30"));
        lend(QStringLiteral("B012"), QStringLiteral("R003"), QStringLiteral("2013-05-01"),
             QStringLiteral("2013-06-10"));
        // B007 is out with R002 and reserved by R001, so its earliest reservation is another
        // reader's; B008 is reserved first by its own borrower R002 (05-11) and later by R001
        // (05-15), so R002 may still renew it.
        db->connection().execScript(onDesk(
            QStringLiteral("insert into %loans(Code,Rcode,State,BorrowDate) values"
                           " ('B007','R001','预约','2013-05-12'),"
                           " ('B008','R002','预约','2013-05-11'),('B008','R001','预约','2013-05-15');")));
    }
};

// Renewal cases run only on the book desk. Among them, "b001" without a reader finds B001's loan
// and loads R001; B008's ISBN names one loan and loads R002; B007 loads R002 before the
// reservation check refuses it; and B012's stopped borrower stops the entry with no reader left on
// the desk.
TEST_P(RenewEntry, FollowsTheChecksInOrder) { run(DeskMode::Renew); }

// Only the book desk renews.
INSTANTIATE_TEST_SUITE_P(
    Desk, RenewEntry,
    ::testing::Combine(
        ::testing::Values(kBookDesk),
        ::testing::Values(
            EntryCase{"a loan of the entered reader is renewed", "R001", {}, "B001", {}, {}, "B001", "续借"},
            EntryCase{"without a reader code the borrower of the loan is loaded",
                      "",
                      {},
                      "b001",
                      {},
                      {},
                      "B001",
                      "续借",
                      "",
                      "R001"},
            EntryCase{"a book the reader has not borrowed is refused",
                      "R001",
                      {},
                      "B006",
                      {Btn::Ok},
                      {"此读者还未借出此书,请重新输入!"},
                      nullptr,
                      nullptr},
            EntryCase{"a book not on loan is refused",
                      "",
                      {},
                      "B004",
                      {Btn::Ok},
                      {"此书未被借出,请重新输入!"},
                      nullptr,
                      nullptr},
            EntryCase{"an ISBN of one loan finds that loan and its reader",
                      "",
                      {},
                      "9787020024759",
                      {},
                      {},
                      "B008",
                      "续借",
                      "",
                      "R002"},
            EntryCase{"a book whose earliest reservation is another reader's is refused",
                      "",
                      {},
                      "B007",
                      {Btn::Ok},
                      {"此书已经被他人预约,不能续借!"},
                      nullptr,
                      nullptr,
                      "",
                      "R002"},
            EntryCase{"a book whose earliest reservation is the reader's own is renewed",
                      "",
                      {},
                      "B008",
                      {},
                      {},
                      "B008",
                      "续借"},
            EntryCase{"a loan due yesterday cannot be renewed",
                      "R001",
                      {},
                      "B002",
                      {Btn::Ok},
                      {"此书已经超期,不能续借!"},
                      nullptr,
                      nullptr},
            EntryCase{"a loan due today can be renewed", "R001", {}, "B003", {}, {}, "B003", "续借"},
            EntryCase{"a loan renewed as often as the type allows is refused",
                      "R002",
                      {},
                      "B006",
                      {Btn::Ok},
                      {"此书已经续借2次,不能续借了!"},
                      nullptr,
                      nullptr},
            EntryCase{"a loan already marked in this batch is refused silently",
                      "R001",
                      {"B001"},
                      "B001",
                      {},
                      {},
                      nullptr,
                      nullptr},
            EntryCase{"a stopped borrower is refused and the entry stops",
                      "",
                      {},
                      "B012",
                      {Btn::Ok},
                      {"此读者已经被停用!"},
                      nullptr,
                      nullptr,
                      "",
                      ""})));

// B006 and B007 share ISBN 9787020008735 and are both on loan, so in renew mode the second picker,
// the loan finder, receives the typed ISBN; its choice B007 loads B007's borrower R001 and renews
// the loan.
TEST_F(DeskTest, TheLoanFinderReceivesTheTypedTextAndItsChoiceIsChecked)
{
    lend(QStringLiteral("B006"), QStringLiteral("R002"), QStringLiteral("2013-05-01"),
         QStringLiteral("2013-06-30"));
    lend(QStringLiteral("B007"), QStringLiteral("R001"), QStringLiteral("2013-05-01"),
         QStringLiteral("2013-06-30"));
    auto d = desk(DeskMode::Renew);
    QStringList texts;
    d->setPickers({{}, [&](const QString &t) {
                       texts << t;
                       return QStringLiteral("B007");
                   }});
    ASSERT_TRUE(d->enterCode(QStringLiteral("9787020008735")));
    EXPECT_EQ(texts, QStringList{QStringLiteral("9787020008735")});
    EXPECT_EQ(d->reader().code, QStringLiteral("R001"));
    EXPECT_EQ(d->rowState(0), QStringLiteral("续借"));
}

// Loading R004 after R002 must reset the renewal limit to 0 rather than keep the teacher's 2, and
// entering R004's loan then names the missing type instead of reporting renewals used up.
TEST_F(DeskTest, ARenewalForAReaderWhoseTypeIsMissingIsRefusedWithAClearMessage)
{
    lend(QStringLiteral("B001"), QStringLiteral("R002"), QStringLiteral("2013-05-11"),
         QStringLiteral("2013-06-10"));
    lend(QStringLiteral("B003"), QStringLiteral("R004"), QStringLiteral("2013-05-11"),
         QStringLiteral("2013-06-10"));
    auto d = desk(DeskMode::Renew);
    d->loadReader(QStringLiteral("R002")); // a teacher: two renewals, 60 days
    ASSERT_EQ(d->maxRenewals(), 2);
    d->loadReader(QStringLiteral("R004")); // type "旧类别" has no row
    EXPECT_EQ(d->maxRenewals(), 0) << "no limits are left over from the previous reader";
    ScriptedPrompt prompt;
    prompt.button(Btn::Ok);
    EXPECT_FALSE(d->enterCode(QStringLiteral("B003")));
    EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("读者类别\"旧类别\"不存在,不能续借!")});
    EXPECT_EQ(d->batchCount(), 0);
    // The refused renewal leaves R004's loaded loan unmarked, still 未还.
    EXPECT_EQ(d->rowState(0), QStringLiteral("未还"));
}

// With no reader given, the borrower R001 is loaded and the renewal date is the business date
// 2013-05-20, due 30 days later on 2013-06-19, not 30 days after the old due date.
TEST_F(DeskTest, ARenewalIsDueTheLoanDaysAfterToday)
{
    lend(QStringLiteral("B001"), QStringLiteral("R001"), QStringLiteral("2013-05-11"),
         QStringLiteral("2013-06-10"));
    auto d = desk(DeskMode::Renew);
    ASSERT_TRUE(d->enterCode(QStringLiteral("B001")));
    d->list().first();
    EXPECT_EQ(d->list().fieldByName(QStringLiteral("RenewDate")).asDate(), QDate(2013, 5, 20));
    EXPECT_EQ(d->list().fieldByName(QStringLiteral("ReturnDate")).asDate(), QDate(2013, 6, 19));
    EXPECT_EQ(d->batchCount(), 1);
}

// Entering a second code of the same borrower must not reload the reader and clear the first mark:
// both rows stay marked and the batch counts two.
TEST_F(DeskTest, LaterCodesOfABatchKeepTheEarlierMarks)
{
    lend(QStringLiteral("B001"), QStringLiteral("R001"), QStringLiteral("2013-05-11"),
         QStringLiteral("2013-06-10"));
    lend(QStringLiteral("B003"), QStringLiteral("R001"), QStringLiteral("2013-05-11"),
         QStringLiteral("2013-06-10"));
    for (DeskMode mode : {DeskMode::Renew, DeskMode::Return}) {
        auto d = desk(mode);
        ASSERT_TRUE(d->enterCode(QStringLiteral("B001")));
        ASSERT_TRUE(d->enterCode(QStringLiteral("B003")));
        EXPECT_EQ(d->batchCount(), 2);
        EXPECT_NE(d->rowState(0), QStringLiteral("未还"));
        EXPECT_NE(d->rowState(1), QStringLiteral("未还"));
    }
}

// renewRow runs the renewal checks on a row of the loaded list; B007's reservation by R002 refuses
// it with its own message, and the row index of B007 is looked up since the load order is not
// fixed.
TEST_F(DeskTest, ADoubleClickRenewsWithTheSameChecks)
{
    lend(QStringLiteral("B001"), QStringLiteral("R001"), QStringLiteral("2013-05-11"),
         QStringLiteral("2013-06-10"));
    lend(QStringLiteral("B007"), QStringLiteral("R001"), QStringLiteral("2013-05-11"),
         QStringLiteral("2013-06-10"));
    db->connection().exec(QStringLiteral(
        "insert into Borrowinfo(Code,Rcode,State,BorrowDate) values ('B007','R002','预约','2013-05-12')"));
    auto d = desk(DeskMode::Renew);
    d->loadReader(QStringLiteral("R001"));
    const int b007 = d->list().value(0, QStringLiteral("code")).toString() == QStringLiteral("B007") ? 0 : 1;
    {
        ScriptedPrompt prompt;
        prompt.button(Btn::Ok);
        EXPECT_FALSE(d->renewRow(b007));
        EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("此书已经被预约,不能续借!")});
    }
    // Renewing the other loan adds one to the batch; a second double-click on an already renewed
    // row returns false and the batch stays at 1.
    EXPECT_TRUE(d->renewRow(1 - b007));
    EXPECT_EQ(d->rowState(0), QStringLiteral("续借"));
    EXPECT_FALSE(d->renewRow(0)) << "a row already renewed is left alone";
    EXPECT_EQ(d->batchCount(), 1);
}

// ---- Returning --------------------------------------------------------------------------------

class ReturnEntry : public RenewEntry {};

// Returns reuse the renewal fixture's loans and reservations, and run on both desks.
TEST_P(ReturnEntry, FollowsTheChecksInOrder) { run(DeskMode::Return); }

// A return checks less than a renewal: the stopped reader R003 and B006, out of renewals, are both
// returned; the not-on-loan message differs from renewal's (此书还未借出 against 此书未被借出).
INSTANTIATE_TEST_SUITE_P(
    Desk, ReturnEntry,
    ::testing::Combine(
        ::testing::Values(kBookDesk, kPeriodicalDesk),
        ::testing::Values(
            EntryCase{"a loan of the entered reader is returned", "R001", {}, "B001", {}, {}, "B001", "新还"},
            EntryCase{"without a reader code the borrower of the loan is loaded",
                      "",
                      {},
                      "B006",
                      {},
                      {},
                      "B006",
                      "新还",
                      "",
                      "R002"},
            EntryCase{"a book the reader has not borrowed is refused",
                      "R001",
                      {},
                      "B006",
                      {Btn::Ok},
                      {"此读者还未借出此书,请重新输入!"},
                      nullptr,
                      nullptr},
            EntryCase{"a book not on loan is refused",
                      "",
                      {},
                      "B004",
                      {Btn::Ok},
                      {"此书还未借出,请重新输入!"},
                      nullptr,
                      nullptr},
            EntryCase{
                "a stopped reader returns normally", "", {}, "B012", {}, {}, "B012", "新还", "", "R003"},
            EntryCase{"a loan out of renewals is still returned", "R002", {}, "B006", {}, {}, "B006", "新还"},
            EntryCase{"a loan already marked in this batch is refused silently",
                      "R001",
                      {"B001"},
                      "B001",
                      {},
                      {},
                      nullptr,
                      nullptr})));

// One overdue case: the due date of B001's loan, whether fines are charged, the fine per day as a
// decimal string, and the expected overdue days and fine.
struct OverdueCase {
    const char *rule;
    const char *due;
    bool finesOn;
    const char *finePerDay;
    int days;
    const char *fine;
};

void PrintTo(const OverdueCase &c, std::ostream *os) { *os << c.rule; }

class OverdueAndFine : public DeskTest,
                       public ::testing::WithParamInterface<std::tuple<DeskKind, OverdueCase>> {
protected:
    const qj::circ::DeskProfile &profile() const override { return std::get<0>(GetParam()).profile(); }
};

// The same loan is returned by typing its code and by a double-click on the loaded row, and both
// must give the same days, fine and return date.
TEST_P(OverdueAndFine, AreCountedFromTheDueDateToTheBusinessDate)
{
    const OverdueCase &c = std::get<1>(GetParam());
    // Fines can be turned off in the session; the days are still counted, as the case with fines
    // off expects 3 days and 0.
    session.chargeOverdueFines = c.finesOn;
    // The fine per day is a currency value read from its decimal text, so 3 days at 0.35 must come
    // out as exactly 1.05 with no rounding error.
    setFinePerDay(qj::db::Currency::fromString(QString::fromUtf8(c.finePerDay)));
    lend(QStringLiteral("B001"), QStringLiteral("R001"), QStringLiteral("2013-04-01"),
         QString::fromUtf8(c.due));
    for (bool byDoubleClick : {false, true}) {
        auto d = desk(DeskMode::Return);
        if (byDoubleClick) {
            d->loadReader(QStringLiteral("R001"));
            // R001 has only B001 on loan, so row 0 is that loan.
            ASSERT_TRUE(d->returnRow(0));
        } else {
            ASSERT_TRUE(d->enterCode(QStringLiteral("B001")));
        }
        d->list().first();
        // Worked cases against the business date 2013-05-20: due 2013-05-19 gives 1 day and 0.35;
        // due 2013-03-31 gives 50 days (30 in April, 20 in May) and 5 at 0.1 per day; due today or
        // later gives 0.
        EXPECT_EQ(d->list().fieldByName(QStringLiteral("ExceedDay")).asDouble(), c.days);
        EXPECT_EQ(d->list().fieldByName(QStringLiteral("ExceedFund")).asCurrency(),
                  qj::db::Currency::fromString(QString::fromUtf8(c.fine)));
        EXPECT_EQ(d->list().fieldByName(QStringLiteral("ReturnDate")).asDate(), QDate(2013, 5, 20))
            << "the return date replaces the due date";
    }
}

// The fine per day is the desk's own: the session's book or periodical fine.
INSTANTIATE_TEST_SUITE_P(
    Desk, OverdueAndFine,
    ::testing::Combine(
        ::testing::Values(kBookDesk, kPeriodicalDesk),
        ::testing::Values(
            OverdueCase{"a loan due later is not overdue", "2013-06-01", true, "0.35", 0, "0"},
            OverdueCase{"a loan due today is not overdue", "2013-05-20", true, "0.35", 0, "0"},
            OverdueCase{"a loan due yesterday is one day overdue", "2013-05-19", true, "0.35", 1, "0.35"},
            OverdueCase{"three days at 0.35 are exactly 1.05", "2013-05-17", true, "0.35", 3, "1.05"},
            OverdueCase{"with fines off the days still count but the fine is 0", "2013-05-17", false, "0.35",
                        3, "0"},
            OverdueCase{"a long overdue loan over a month boundary", "2013-03-31", true, "0.1", 50, "5"})));

} // namespace
