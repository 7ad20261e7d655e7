// Every write path under a disk that refuses: the n-th write, sync or lock of the path fails
// with an I/O error, a full disk or a busy lock, for n = 1, 2, 3 ... until the path completes
// without meeting the fault. Each time the operator is told, nothing of the batch is stored, what
// was typed stays, and the same attempt succeeds once the disk works again.
#include "LoanLibrary.h"
#include "WritePath.h"

#include "app/admin/uClearData.h"
#include "app/catalogue/ImportRows.h"
#include "app/circulation/uReaderfine1.h"
#include "lib/grid/uXJQueryGrid.h"
#include "platform/db/Dataset.h"
#include "platform/db/Maintenance.h"
#include "platform/db/Query.h"
#include "platform/ui/SilentAbort.h"
#include "tests/app/ProgramDatabase.h"
#include "tests/support/FaultyVfs.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestDatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace qj::test;

namespace {

/// The hash of a file's bytes (empty when there is no file).
QByteArray fileHash(const QString &path)
{
    // A file that cannot be opened, including one that does not exist, gives an empty hash, so two
    // absent files compare equal and an absent file differs from any present one.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QString integrity(qj::db::Connection &c)
{
    // SQLite answers the single row "ok" for a sound database; otherwise scalar gives the first of
    // the engine's findings, which never equals "ok".
    return c.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
}

// ---- desk save: a batch of three loans -------------------------------------------------------

class DeskSave : public WritePath {
public:
    void prepare(TestDatabase &db) override
    {
        // Reader R001 borrows three books in Borrow mode; each code from loanCodes(3) must be
        // accepted before any attempt. nothingStored then expects zero loans, so the codes wait in
        // the desk until save writes them.
        fillLoanLibrary(db.connection(), 3);
        m_desk = std::make_unique<qj::circ::DeskEngine>(db.connection(), qj::circ::DeskProfile::books(),
                                                        m_session, m_questions);
        m_desk->setMode(qj::circ::DeskMode::Borrow);
        m_desk->loadReader(QStringLiteral("R001"));
        for (const QString &code : loanCodes(3))
            ASSERT_TRUE(m_desk->enterCode(code));
    }
    Attempt attempt(TestDatabase &) override
    {
        ScriptedPrompt prompt;
        // Every question is answered with its default, so the save runs unattended and every
        // message it raises is recorded for toldTheFailure.
        prompt.setAnswerAllWithDefault(true);
        Attempt a;
        try {
            // saved stays false when save throws SilentAbort; the box it raised on the way is
            // still in prompt.messages().
            m_desk->save();
            a.saved = true;
        } catch (const qj::SilentAbort &) {
        }
        a.told = prompt.messages();
        return a;
    }
    bool toldTheFailure(const Attempt &a) const override
    {
        // Exactly the one failure box: any other message, or an extra one, counts as not telling
        // the failure.
        return a.told == QStringList{QStringLiteral("存盘失败！")};
    }
    // The loan tally must agree with zero loans, that is, no part of the three-loan batch reached
    // the tables.
    bool nothingStored(TestDatabase &db) override { return loanTally(db.connection()).agrees(0); }
    bool allStored(TestDatabase &db) override { return loanTally(db.connection()).agrees(3); }
    bool keptWhatWasTyped() const override
    {
        // Both the desk's list and its batch still hold the three codes, so the operator can press
        // save again without retyping.
        return m_desk->list().recordCount() == 3 && m_desk->batchCount() == 3;
    }

private:
    qj::circ::OperatorQuestions m_questions;
    const Session m_session = loanSession();
    // Declared last, the desk is destroyed before the session and the questions it was built with.
    std::unique_ptr<qj::circ::DeskEngine> m_desk;
};

// ---- import: three readers, all or none -----------------------------------------------------

class ReaderImport : public WritePath {
public:
    void prepare(TestDatabase &) override
    {
        // An in-memory source of three rows, I1 to I3. Their codes start with I, unlike the
        // library's own readers, so count() sees only imported rows.
        std::vector<qj::db::FieldDef> defs{{QStringLiteral("编号"), qj::db::FieldKind::Text, 20},
                                           {QStringLiteral("姓名"), qj::db::FieldKind::Text, 20}};
        m_rows = std::make_unique<qj::db::MemTable>(defs);
        for (int i = 1; i <= 3; ++i)
            m_rows->appendRecord({QStringLiteral("I%1").arg(i), QStringLiteral("读者%1").arg(i)});
        m_request.table = QStringLiteral("ReaderInfo");
        m_request.keyField = ImportKeyField(m_request.table);
        // Each entry ties a ReaderInfo field (first member) to a source column (fourth member);
        // the other members stay empty.
        m_request.mapping = {
            {QStringLiteral("Code"), QString(), QString(), QStringLiteral("编号"), QString()},
            {QStringLiteral("Name"), QString(), QString(), QStringLiteral("姓名"), QString()}};
        m_request.firstRowNumber = 2;
    }
    Attempt attempt(TestDatabase &db) override
    {
        Attempt a;
        try {
            // Only all three rows added counts as saved, so an import that stored one or two reads
            // as a failure.
            a.saved = ImportRows(db.connection(), *m_rows, m_request).added == 3;
        } catch (const ImportRefused &e) {
            a.told << e.reason();
        } catch (const qj::db::DbError &e) {
            // The transaction's own begin or commit: the wizard says so in the same box.
            a.told << e.message();
        }
        return a;
    }
    bool toldTheFailure(const Attempt &a) const override
    {
        // The wording is not pinned down: the attempt must report exactly one non-empty reason,
        // from whichever of the two catches took it.
        return a.told.size() == 1 && !a.told[0].isEmpty();
    }
    bool nothingStored(TestDatabase &db) override { return count(db) == 0; }
    bool allStored(TestDatabase &db) override { return count(db) == 3; }

private:
    static int count(TestDatabase &db)
    {
        // Counts only readers whose code starts with I, leaving out the rows fillLoanLibrary made.
        return db.connection()
            .scalar(QStringLiteral("select count(*) from Readerinfo where Code like 'I%'"))
            .toInt();
    }
    std::unique_ptr<qj::db::MemTable> m_rows;
    ImportRequest m_request;
};

// ---- fine charge: the loan's fine and its paid mark together ---------------------------------

class FineCharge : public WritePath, WithDataModule {
public:
    ~FineCharge() override { m_desk.reset(); }
    void prepare(TestDatabase &db) override
    {
        fillLoanLibrary(db.connection(), 1);
        // At 0.5 a day, the loan's 5 days over give the 2.5 inserted below as the unpaid fine.
        ProgramSession().bookFinePerDay = qj::db::Currency::fromString(QStringLiteral("0.5"));
        db.connection().exec(QStringLiteral(
            "insert into Borrowinfo(Code,Rcode,State,BorrowDate,ReturnDate,ExceedDay,ExceedFund,IsPay) "
            "values('B001','R001','已还','2013-04-10','2013-05-15',5,2.5,false)"));
        openDataModule(db);
        m_desk = std::make_unique<TFrmReaderFine>(programDb());
        m_desk->show();
        m_desk->EditCode->setFocus();
        m_desk->EditCode->setText(QStringLiteral("R001"));
        // Return in the reader field loads R001's loans; the single returned loan must be the
        // grid's only row.
        QTest::keyClick(m_desk->EditCode, Qt::Key_Return);
        QTableView *view = m_desk->DBGridEh1->view();
        ASSERT_EQ(view->model()->rowCount(), 1);
        view->selectRow(0);
        const QPoint at = view->visualRect(view->model()->index(0, 0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        // A click selects the first cell, then the double-click carries the loan into the edit
        // fields; EditBCode showing B001 proves it arrived.
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        ASSERT_EQ(m_desk->EditBCode->text(), QStringLiteral("B001"));
        // Two days off: the charge should become (5 - 2) x 0.5 = 1.5, marked paid, as allStored
        // expects.
        m_desk->EditMinDay->setText(QStringLiteral("2"));
    }
    Attempt attempt(TestDatabase &) override
    {
        ScriptedPrompt prompt;
        prompt.setAnswerAllWithDefault(true);
        m_desk->BtSave->click();
        Attempt a;
        a.told = prompt.messages();
        // Only the success box as the sole message counts as saved; any other message, or none, is
        // a failed attempt.
        a.saved = a.told == QStringList{QStringLiteral("罚款成功!")};
        return a;
    }
    bool toldTheFailure(const Attempt &a) const override
    {
        return a.told == QStringList{QStringLiteral("存盘失败！")};
    }
    // The row as inserted, fine 2.5 and IsPay 0. A fine changed without its paid mark, or the
    // reverse, matches neither this nor allStored.
    bool nothingStored(TestDatabase &db) override { return stored(db) == QStringLiteral("2.5/0"); }
    bool allStored(TestDatabase &db) override { return stored(db) == QStringLiteral("1.5/1"); }
    bool keptWhatWasTyped() const override
    {
        // Both the chosen loan and the days off still stand in the form, ready for another press
        // of save.
        return m_desk->EditBCode->text() == QStringLiteral("B001") &&
               m_desk->EditMinDay->text() == QStringLiteral("2");
    }

private:
    static QString stored(TestDatabase &db)
    {
        qj::db::Query q(db.connection());
        q.open(QStringLiteral("select ExceedFund,IsPay from Borrowinfo where Code='B001' and Rcode='R001'"));
        return q.fieldByName(QStringLiteral("ExceedFund")).asCurrency().toString() + QLatin1Char('/') +
               QString::number(q.fieldByName(QStringLiteral("IsPay")).asInteger());
    }
    std::unique_ptr<TFrmReaderFine> m_desk;
};

// ---- data clearing: every table of the kind emptied, or none --------------------------------

class DataClearing : public WritePath, WithDataModule {
public:
    ~DataClearing() override { m_dialog.reset(); }
    void prepare(TestDatabase &db) override
    {
        // Five books, and the one reader and one loan added here, give the starting counts "5,1,1"
        // checked by nothingStored.
        fillLoanLibrary(db.connection(), 5);
        db.connection().exec(QStringLiteral(
            "insert into Borrowinfo(Code,Rcode,State,BorrowDate) values('B001','R001','已还','2013-05-01')"));
        openDataModule(db);
        m_dialog = std::make_unique<TFrmClearData>(programDb());
        m_dialog->show();
        m_dialog->Radio1->setChecked(true);
    }
    Attempt attempt(TestDatabase &) override
    {
        ScriptedPrompt prompt;
        // The first box, the confirmation, is answered Yes; the second, the result, is answered
        // Ok.
        prompt.button(QMessageBox::Yes).button(QMessageBox::Ok);
        m_dialog->BitBtn1->click();
        Attempt a;
        a.told = prompt.messages();
        // Success is judged by the last message alone, since the confirmation question comes
        // first.
        a.saved = prompt.lastMessage() == QStringLiteral("清理成功!");
        return a;
    }
    bool toldTheFailure(const Attempt &a) const override
    {
        // The confirmation may precede the failure box; only the last message must be the failure.
        return !a.told.isEmpty() && a.told.last() == QStringLiteral("清理不成功!");
    }
    bool nothingStored(TestDatabase &db) override { return rows(db) == QStringLiteral("5,1,1"); }
    bool allStored(TestDatabase &db) override { return rows(db) == QStringLiteral("0,0,0"); }
    // The dialog stays open with the same choice made, so the operator can press the button again.
    bool keptWhatWasTyped() const override { return m_dialog->isVisible() && m_dialog->Radio1->isChecked(); }

private:
    static QString rows(TestDatabase &db)
    {
        auto &c = db.connection();
        return QStringLiteral("%1,%2,%3")
            .arg(c.scalar(QStringLiteral("select count(*) from Bookinfo")).toInt())
            .arg(c.scalar(QStringLiteral("select count(*) from Readerinfo")).toInt())
            .arg(c.scalar(QStringLiteral("select count(*) from Borrowinfo")).toInt());
    }
    std::unique_ptr<TFrmClearData> m_dialog;
};

// ---- whole-database operations: an earlier file of the same name stays as it was -------------

/// Backup, compaction or restore: the database and the earlier files must come through a
/// failure byte for byte.
class WholeDatabase : public WritePath {
public:
    enum class Kind { Backup, Compact, Restore };
    explicit WholeDatabase(Kind kind)
        : m_kind(kind)
    {
    }

    void prepare(TestDatabase &db) override
    {
        auto &c = db.connection();
        // The backup is made while the database holds 40 books; the deletion then leaves 20. A
        // restore should therefore give 40, a compaction keep 20, and a new backup differ in hash
        // from the earlier one.
        fillLoanLibrary(c, 40);
        m_backup = QDir(db.dir()).filePath(QStringLiteral("Backup/kelpo.QJB"));
        // The work file sits beside the database; after success or failure it must be gone, and
        // leftovers flags any other stray file in either folder.
        m_work = QDir(db.dir()).filePath(QStringLiteral("Data/kelpo.tmp"));
        QDir(db.dir()).mkpath(QStringLiteral("Backup"));
        // An earlier backup that a failed one must not harm (and that a restore brings back).
        qj::db::backupDatabase(c, m_backup);
        c.exec(QStringLiteral("delete from Bookinfo where Code > 'B020'"));
        m_earlierBackup = fileHash(m_backup);
        // Hashes taken after the deletion, so any later byte change to either file shows up in
        // nothingStored.
        m_database = fileHash(db.databasePath());
    }
    Attempt attempt(TestDatabase &db) override
    {
        Attempt a;
        try {
            switch (m_kind) {
            case Kind::Backup:
                qj::db::backupDatabase(db.connection(), m_backup);
                break;
            case Kind::Compact:
                qj::db::compactDatabase(db.connection(), m_work);
                break;
            case Kind::Restore:
                qj::db::restoreDatabase(db.connection(), m_backup, m_work);
                break;
            }
            a.saved = true;
        } catch (const qj::db::DbError &e) {
            a.told << e.message();
        }
        return a;
    }
    bool toldTheFailure(const Attempt &a) const override
    {
        return a.told.size() == 1 && !a.told[0].isEmpty();
    }
    bool nothingStored(TestDatabase &db) override
    {
        // Each check is reported by name through ADD_FAILURE, so a failing run says which file or
        // state changed, not only that something did.
        const std::pair<const char *, bool> checks[] = {
            {"the earlier backup", fileHash(m_backup) == m_earlierBackup},
            {"the database file", fileHash(db.databasePath()) == m_database},
            {"no work file", !QFile::exists(m_work)},
            {"the connection open", db.connection().isOpen()},
        };
        bool all = true;
        for (const auto &[what, ok] : checks)
            if (!ok) {
                ADD_FAILURE() << what << " changed";
                all = false;
            }
        // The engine's integrity check and the 20 books come only after the four checks all hold;
        // a file left with temporary copies beside it is still a failure.
        if (!all || integrity(db.connection()) != QLatin1String("ok") || books(db) != 20)
            return false;
        const QStringList left = leftovers(db);
        EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(',')).toStdString();
        return left.isEmpty();
    }
    bool allStored(TestDatabase &db) override
    {
        // Whatever the kind, success also needs a sound database, no work file and no temporary
        // copies in either folder.
        if (integrity(db.connection()) != QLatin1String("ok") || QFile::exists(m_work) ||
            !leftovers(db).isEmpty())
            return false;
        switch (m_kind) {
        case Kind::Backup:
            // An empty list from checkDatabaseFile passes the new backup; a different hash shows
            // it was really written again (20 books against the earlier 40).
            return qj::db::checkDatabaseFile(m_backup, systemTables()).isEmpty() &&
                   fileHash(m_backup) != m_earlierBackup;
        case Kind::Compact:
            return books(db) == 20;
        case Kind::Restore:
            return books(db) == 40;
        }
        return false;
    }

private:
    static int books(TestDatabase &db)
    {
        return db.connection().scalar(QStringLiteral("select count(*) from Bookinfo")).toInt();
    }
    /// Temporary copies left beside the database or the backup.
    static QStringList leftovers(TestDatabase &db)
    {
        QStringList out;
        // Every file in Data and Backup other than the database and the backup counts as left
        // over.
        for (const char *folder : {"Data", "Backup"})
            for (const QString &f :
                 QDir(QDir(db.dir()).filePath(QString::fromLatin1(folder))).entryList(QDir::Files))
                if (f != QLatin1String("kelpo.dat") && f != QLatin1String("kelpo.QJB"))
                    out << f;
        return out;
    }
    Kind m_kind;
    QString m_backup, m_work;
    QByteArray m_earlierBackup, m_database;
};

const PathCase kPaths[] = {
    {"DeskSaveOfThreeLoans", [] { return std::make_unique<DeskSave>(); }},
    {"ImportOfThreeReaders", [] { return std::make_unique<ReaderImport>(); }},
    {"FineCharge", [] { return std::make_unique<FineCharge>(); }},
    {"DataClearing", [] { return std::make_unique<DataClearing>(); }},
    {"Backup", [] { return std::make_unique<WholeDatabase>(WholeDatabase::Kind::Backup); }},
    {"Compaction", [] { return std::make_unique<WholeDatabase>(WholeDatabase::Kind::Compact); }},
    {"Restore", [] { return std::make_unique<WholeDatabase>(WholeDatabase::Kind::Restore); }},
};

/// The paths whose statements run on the server (the whole-database operations copy files
/// there through the server's own tools).
const PathCase kServerPaths[] = {kPaths[0], kPaths[1], kPaths[2], kPaths[3]};

struct FaultKind {
    IoCall call;
    IoFault fault;
};
// Five fault kinds; each is run through its own loop of n from the first call until the path
// completes without meeting it.
const FaultKind kFaults[] = {
    {IoCall::Write, IoFault::IoError}, {IoCall::Write, IoFault::DiskFull}, {IoCall::Sync, IoFault::IoError},
    {IoCall::Lock, IoFault::IoError},  {IoCall::Lock, IoFault::Busy},
};

TEST_P(IoFaults, EachWriteSyncAndLockFailingOnceLeavesAllOrNothingAndTheNextTrySucceeds)
{
    SKIP_ON_SERVER("the disk under the database file; the server's lost connection has its own table");
    FaultyVfs disk;
    int injected = 0;
    // A throwaway instance supplies the step, so n takes 1, 1 + step, 1 + 2 x step and so on.
    const int step = GetParam().make()->step();
    for (const FaultKind &f : kFaults) {
        for (int n = 1;; n += step) {
            const std::string at =
                std::string(name(f.call)) + " " + std::to_string(n) + " -> " + name(f.fault);
            // A guard against a path that keeps meeting the fault at every n, which would
            // otherwise loop without end.
            ASSERT_LT(n, 1000) << at << ": the path never completes";
            // A new database and path for each n, so the n-th call is counted from the same
            // starting state every time.
            TestDatabase db;
            std::unique_ptr<WritePath> path = GetParam().make();
            path->prepare(db);
            // Armed after prepare, so only the attempt's own calls are counted; disarmed before
            // settle and the checks, which run on a working disk.
            disk.arm(f.call, n, f.fault);
            Attempt first = path->attempt(db);
            disk.disarm();
            path->settle(first, db);
            // The fault did not fire, so the path made fewer than n such calls: it completed
            // untouched, and this fault kind is done.
            if (!disk.fired()) {
                EXPECT_TRUE(first.saved) << at;
                EXPECT_TRUE(path->allStored(db)) << at;
                break;
            }
            ++injected;
            // Whatever happened, no transaction may be left open on the connection.
            ASSERT_FALSE(db.connection().inTransaction()) << at;
            if (first.saved) {
                // The failed call was retried (a busy lock) or came after the batch was safe.
                EXPECT_TRUE(first.told.isEmpty() || !path->toldTheFailure(first)) << at;
                EXPECT_TRUE(path->allStored(db)) << at;
                continue;
            }
            EXPECT_TRUE(path->toldTheFailure(first))
                << at << ": " << first.told.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(path->nothingStored(db)) << at;
            EXPECT_TRUE(path->keptWhatWasTyped()) << at;
            // The same path and database, now on a working disk: the retry must store the whole
            // batch.
            const Attempt again = path->attempt(db);
            EXPECT_TRUE(again.saved) << at << ": " << again.told.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(path->allStored(db)) << at;
            // Stop at the first failing n instead of repeating a similar failure for every later
            // n.
            if (HasFailure())
                return;
        }
    }
    // The total number of faults fired across all five kinds goes into the test's recorded
    // properties as well as the printed line.
    RecordProperty("faults_injected", injected);
    std::printf("%s: %d faults injected\n", GetParam().name, injected);
}

INSTANTIATE_TEST_SUITE_P(Paths, IoFaults, ::testing::ValuesIn(kPaths), pathName);

// ---- the server drops the session ----------------------------------------------------------

TEST_P(ServerDrops, TheSessionEndedAtEachWriteLeavesAllOrNothingAndTheNextTrySucceeds)
{
    if (!TestDatabase::onServer())
        GTEST_SKIP() << "the server's session; the file's disk has its own table";
    int injected = 0;
    const int step = GetParam().make()->step();
    // Each n ends the session at the n-th write statement; the cap here is 200.
    for (int n = 1;; n += step) {
        const std::string at = "write statement " + std::to_string(n);
        ASSERT_LT(n, 200) << at << ": the path never completes";
        TestDatabase db;
        std::unique_ptr<WritePath> path = GetParam().make();
        path->prepare(db);
        // The fault's bookkeeping runs on a connection of its own: the one under test is dropped.
        qj::db::Connection keeper;
        ASSERT_TRUE(keeper.open(db.target(), systemTables()));
        ServerDrop drop(keeper);
        drop.arm(n);
        Attempt first = path->attempt(db);
        // The drop's state is read before it is disarmed, and the outcome then follows the same
        // rules as in the disk-fault test.
        const bool fired = drop.fired();
        drop.disarm();
        path->settle(first, db);
        if (!fired) {
            EXPECT_TRUE(first.saved) << at;
            EXPECT_TRUE(path->allStored(db)) << at;
            break;
        }
        ++injected;
        ASSERT_FALSE(db.connection().inTransaction()) << at;
        if (first.saved) {
            // The session ended at a write after the batch was committed.
            EXPECT_TRUE(first.told.isEmpty() || !path->toldTheFailure(first)) << at;
            EXPECT_TRUE(path->allStored(db)) << at;
            continue;
        }
        EXPECT_TRUE(path->toldTheFailure(first))
            << at << ": " << first.told.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(path->nothingStored(db)) << at;
        EXPECT_TRUE(path->keptWhatWasTyped()) << at;
        const Attempt again = path->attempt(db);
        EXPECT_TRUE(again.saved) << at << ": " << again.told.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(path->allStored(db)) << at;
        if (HasFailure())
            return;
    }
    std::printf("%s: %d sessions dropped\n", GetParam().name, injected);
}

// Only the first four paths: the whole-database operations are left out on the server.
INSTANTIATE_TEST_SUITE_P(Paths, ServerDrops, ::testing::ValuesIn(kServerPaths), pathName);

} // namespace
