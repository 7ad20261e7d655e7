// Desks on several workstations saving at the same moment. On the server each desk's save runs
// under READ COMMITTED: a desk that needs a row another desk is changing waits for that desk's
// commit and then checks the row again. Every save takes its copies' rows first, in the order
// of their codes, so two desks sharing copies never deadlock. On the file, saves take the write
// lock in turn. Either way no copy is lent twice and no batch is stored in part.
#include "DeskFixture.h"

#include "app/shell/SystemTables.h"
#include "app/shell/uCodes.h"
#include "platform/ui/SilentAbort.h"

#include <QElapsedTimer>
#include <QProcess>

#include <mutex>
#include <thread>

using qj::circ::DeskEngine;
using qj::circ::DeskMode;
using qj::circ::DeskProfile;
using qj::test::DeskTest;

namespace {

thread_local const char *g_desk = "main";

// Records every box with the desk that showed it; the desks run on their own threads.
class DeskPrompts : public qj::ui::PromptResponder {
public:
    DeskPrompts() { m_previous = qj::ui::setResponder(this); }
    ~DeskPrompts() override { qj::ui::setResponder(m_previous); }
    qj::ui::PromptAnswer answer(const qj::ui::PromptRequest &r) override
    {
        std::lock_guard lock(m_mutex);
        m_texts[g_desk] << r.text;
        return {QMessageBox::Ok, {}, true};
    }
    QStringList of(const char *desk)
    {
        std::lock_guard lock(m_mutex);
        return m_texts[desk];
    }

private:
    std::mutex m_mutex;
    std::map<std::string, QStringList> m_texts;
    qj::ui::PromptResponder *m_previous = nullptr;
};

class DesksAtOnce : public DeskTest {
protected:
    void SetUp() override
    {
        DeskTest::SetUp();
        ASSERT_TRUE(other.open(db->target(), systemTables()));
        lend(QStringLiteral("B001"), QStringLiteral("R002"), QStringLiteral("2013-05-11"),
             QStringLiteral("2013-06-10"));
        lend(QStringLiteral("B003"), QStringLiteral("R002"), QStringLiteral("2013-05-12"),
             QStringLiteral("2013-06-11"));
    }
    void TearDown() override
    {
        other.close();
        DeskTest::TearDown();
    }

    std::unique_ptr<DeskEngine> deskOn(qj::db::Connection &c, DeskMode mode, const char *reader,
                                       const std::vector<const char *> &codes)
    {
        auto d = std::make_unique<DeskEngine>(c, DeskProfile::books(), session, questions);
        d->setMode(mode);
        if (reader)
            d->loadReader(QString::fromLatin1(reader));
        for (const char *code : codes)
            EXPECT_TRUE(d->enterCode(QString::fromLatin1(code))) << code;
        return d;
    }

    // Each loan written on the server waits a moment inside its save, holding the rows the save
    // has changed so far, so that the other desk's save meets them.
    void slowLoanWrites()
    {
        db->connection().execScript(
            QStringLiteral("create function qj_slow() returns trigger language plpgsql as $$ "
                           "begin perform pg_sleep(0.3); return new; end $$; "
                           "create trigger qj_slow before insert or update on Borrowinfo for each row "
                           "execute function qj_slow();"));
    }

    struct Outcome {
        bool savedA = false, savedB = false;
    };
    // Desk A saves on this test's connection, desk B on the other workstation's, B starting
    // once A is seen in the middle of its save (in a slow loan write, holding what it has
    // changed so far).
    Outcome saveAtOnce(DeskEngine &a, DeskEngine &b)
    {
        Outcome o;
        const int pidA = number(QStringLiteral("select pg_backend_pid()"));
        qj::db::Connection watcher;
        EXPECT_TRUE(watcher.open(db->target(), systemTables()));
        std::thread first([&] {
            g_desk = "A";
            try {
                a.save();
                o.savedA = true;
            } catch (const qj::SilentAbort &) {
            }
        });
        QElapsedTimer waited;
        waited.start();
        while (
            watcher
                .scalar(QStringLiteral(
                            "select count(*) from pg_stat_activity where pid = ? and wait_event = 'PgSleep'"),
                        {pidA})
                .toInt() == 0) {
            if (waited.elapsed() > 10000) {
                ADD_FAILURE() << "desk A never reached its loan writes";
                break;
            }
            std::this_thread::yield();
        }
        std::thread second([&] {
            g_desk = "B";
            try {
                b.save();
                o.savedB = true;
            } catch (const qj::SilentAbort &) {
            }
        });
        first.join();
        second.join();
        return o;
    }

    int number(const QString &sql, const QVariantList &params = {}) { return scalar(sql, params).toInt(); }
    int openLoansOf(const char *code)
    {
        return number(QStringLiteral("select count(*) from Borrowinfo where Code=? and State='未还'"),
                      {QString::fromLatin1(code)});
    }

    qj::db::Connection other; // the second workstation
    DeskPrompts prompts;
};

#define SERVER_ONLY()                                                                                        \
    if (!db->isServer())                                                                                     \
    GTEST_SKIP() << "saves at the same moment meet only on the server; the file takes them in turn"

} // namespace

TEST_F(DesksAtOnce, TwoDesksLendingOneCopyMakeExactlyOneLoan)
{
    SERVER_ONLY();
    slowLoanWrites();
    auto a = deskOn(db->connection(), DeskMode::Borrow, "R001", {"B002"});
    // B asks for the copy while A holds it: B waits for A's commit, then finds it lent.
    auto b = deskOn(other, DeskMode::Borrow, "R002", {"B002", "B006"});
    const Outcome o = saveAtOnce(*a, *b);
    EXPECT_TRUE(o.savedA);
    EXPECT_FALSE(o.savedB);
    EXPECT_EQ(prompts.of("B"), QStringList{QStringLiteral("图书\"B002\"已被借出,请重新输入!")});
    EXPECT_EQ(openLoansOf("B002"), 1);
    EXPECT_EQ(
        scalar(QStringLiteral("select Rcode from Borrowinfo where Code='B002' and State='未还'")).toString(),
        QStringLiteral("R001"));
    EXPECT_EQ(openLoansOf("B006"), 0) << "nothing of the refused batch is stored";
    EXPECT_TRUE(
        ItemOutState::isInStock(scalar(QStringLiteral("select IsOut from Bookinfo where Code='B006'"))));
    EXPECT_EQ(number(QStringLiteral("select BookQty from Readerinfo where Code='R002'")), 3);
}

// Two desks whose batches share copies, entered in opposite orders: each would hold its first
// copy when it asks for the second. The server's deadlock detection is put off for both
// sessions, so that a deadlock would end in a failed save rather than be broken and run again:
// the second desk must wait at the first copy the two share, and find it as the first desk left it.
struct SharedCopies {
    const char *name;
    DeskMode modeA;
    const char *readerA;
    std::vector<const char *> codesA;
    DeskMode modeB;
    std::vector<const char *> codesB;
    const char *refusalB;
};

class DesksSharingCopies : public DesksAtOnce, public ::testing::WithParamInterface<SharedCopies> {};

void PrintTo(const SharedCopies &c, std::ostream *os) { *os << c.name; }

const SharedCopies kSharedCopies[] = {
    {"lending",
     DeskMode::Borrow,
     "R001",
     {"B006", "B007"},
     DeskMode::Borrow,
     {"B007", "B006"},
     "图书\"B006\"已被借出,请重新输入!"},
    {"returning while renewing",
     DeskMode::Return,
     nullptr,
     {"B001", "B003"},
     DeskMode::Renew,
     {"B003", "B001"},
     "图书\"B001\"已被续借或归还,请重新输入!"},
};
INSTANTIATE_TEST_SUITE_P(Desks, DesksSharingCopies, ::testing::ValuesIn(kSharedCopies));

TEST_P(DesksSharingCopies, TakeTheCopiesInOneOrderAndNeverDeadlock)
{
    SERVER_ONLY();
    slowLoanWrites();
    const SharedCopies &c = GetParam();
    for (qj::db::Connection *desk : {&db->connection(), &other})
        desk->execScript(QStringLiteral("SET deadlock_timeout = '10min'"));
    auto a = deskOn(db->connection(), c.modeA, c.readerA, c.codesA);
    auto b = deskOn(other, c.modeB, c.modeB == DeskMode::Borrow ? "R002" : nullptr, c.codesB);
    const Outcome o = saveAtOnce(*a, *b);
    EXPECT_TRUE(o.savedA) << prompts.of("A").join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(o.savedB);
    EXPECT_EQ(prompts.of("B"), QStringList{QString::fromUtf8(c.refusalB)});
    for (const char *code : c.codesA)
        EXPECT_EQ(openLoansOf(code), c.modeA == DeskMode::Borrow ? 1 : 0) << code;
    EXPECT_EQ(number(QStringLiteral("select count(*) from Borrowinfo where RenewTimes > 0")), 0)
        << "nothing of the refused batch is stored";
}

TEST_F(DesksAtOnce, OneDeskReturnsAReadersLoanWhileAnotherRenewsHisOtherLoan)
{
    SERVER_ONLY();
    slowLoanWrites();
    auto a = deskOn(db->connection(), DeskMode::Return, nullptr, {"B001"});
    auto b = deskOn(other, DeskMode::Renew, nullptr, {"B003"});
    const Outcome o = saveAtOnce(*a, *b);
    EXPECT_TRUE(o.savedA);
    EXPECT_TRUE(o.savedB);
    EXPECT_EQ(openLoansOf("B001"), 0);
    EXPECT_EQ(openLoansOf("B003"), 1);
    EXPECT_EQ(number(QStringLiteral("select RenewTimes from Borrowinfo where Code='B003' and State='未还'")),
              1);
    EXPECT_EQ(number(QStringLiteral("select BookQty from Readerinfo where Code='R002'")), 2)
        << "B010 and B003 are still out";
}

TEST_F(DesksAtOnce, OneDeskReturnsTheLoanAnotherIsRenewingAndOnlyTheReturnIsStored)
{
    SERVER_ONLY();
    slowLoanWrites();
    auto a = deskOn(db->connection(), DeskMode::Return, nullptr, {"B001"});
    auto b = deskOn(other, DeskMode::Renew, nullptr, {"B001"});
    const Outcome o = saveAtOnce(*a, *b);
    EXPECT_TRUE(o.savedA);
    EXPECT_FALSE(o.savedB);
    EXPECT_EQ(prompts.of("B"), QStringList{QStringLiteral("图书\"B001\"已被续借或归还,请重新输入!")});
    EXPECT_EQ(openLoansOf("B001"), 0);
    EXPECT_EQ(number(QStringLiteral("select RenewTimes from Borrowinfo where Code='B001'")), 0);
    EXPECT_EQ(number(QStringLiteral("select Times from Bookinfo where Code='B001'")), 0)
        << "the refused renewal's count of the copy is undone";
}

// A workstation that dies in the middle of its save (power cut, killed program) leaves nothing
// of its batch: the server rolls its transaction back when the connection drops, the file's
// journal is rolled back by the next reader.
TEST_F(DesksAtOnce, AWorkstationKilledInTheMiddleOfASaveLeavesNothingOfItsBatch)
{
    QProcess client;
    QStringList args;
    if (db->isServer())
        args << QStringLiteral("--server") << db->target().server;
    else
        args << QStringLiteral("--file") << db->target().path;
    args << QStringLiteral("update Bookinfo set IsOut='外借', Times=Times+1 where Code='B002'")
         << QStringLiteral("insert into Borrowinfo(Code,Rcode,State,BorrowDate) "
                           "values('B002','R001','未还','2013-05-20')")
         << QStringLiteral("update Readerinfo set BookQty=BookQty+1 where Code='R001'");
    client.start(QStringLiteral(KELPO_HALF_BATCH), args);
    ASSERT_TRUE(client.waitForStarted());
    ASSERT_TRUE(client.waitForReadyRead(10000)) << client.readAllStandardError().toStdString();
    ASSERT_EQ(client.readLine().trimmed(), QByteArray("ready"));
    client.kill();
    client.waitForFinished();

    EXPECT_EQ(openLoansOf("B002"), 0);
    EXPECT_TRUE(
        ItemOutState::isInStock(scalar(QStringLiteral("select IsOut from Bookinfo where Code='B002'"))));
    EXPECT_EQ(number(QStringLiteral("select Times from Bookinfo where Code='B002'")), 0);
    EXPECT_EQ(number(QStringLiteral("select BookQty from Readerinfo where Code='R001'")), 0);
    // The copy is free for the next desk at once.
    auto d = deskOn(db->connection(), DeskMode::Borrow, "R001", {"B002"});
    g_desk = "main";
    EXPECT_NO_THROW(d->save());
    EXPECT_EQ(prompts.of("main").last(), QStringLiteral("张三借书成功,本次借出1本！"));
    EXPECT_EQ(openLoansOf("B002"), 1);
}
