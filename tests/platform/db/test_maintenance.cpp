// Whole-database operations on real database files: backup, restore, compaction, the check of a
// file, and the copy of common tables between two databases.
#include "platform/db/Maintenance.h"
#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qj::db;

namespace {

int readerCount(Connection &c) { return c.scalar(QStringLiteral("select count(*) from Readerinfo")).toInt(); }

void addReader(Connection &c, const QString &code)
{
    c.exec(QStringLiteral("insert into Readerinfo(Code,Name) values(?,?)"), {code, QStringLiteral("读者")});
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

/// The files of a folder, to show that nothing was left behind.
QStringList filesIn(const QString &dir) { return QDir(dir).entryList(QDir::Files, QDir::Name); }

class MaintenanceTest : public ::testing::Test {
protected:
    qj::test::TestDatabase db;
    Connection &conn() { return db.connection(); }
    QString dataDir() const { return db.dir() + QStringLiteral("/Data"); }
    QString workFile() const { return dataDir() + QStringLiteral("/DBtmp.mdb"); }
    QString backupPath(const QString &name) const
    {
        QDir(db.dir()).mkpath(QStringLiteral("Backup"));
        return db.dir() + QStringLiteral("/Backup/") + name;
    }
};

} // namespace

TEST_F(MaintenanceTest, BackupHoldsTheCommittedRowsWhileAnotherConnectionIsWriting)
{
    addReader(conn(), QStringLiteral("R1"));
    Connection other;
    ASSERT_TRUE(other.open(db.target(), systemTables()));
    other.beginTransaction();
    addReader(other, QStringLiteral("R2")); // not committed while the backup runs

    const QString file = backupPath(QStringLiteral("Bck20130520.QJB"));
    backupDatabase(conn(), file);
    other.rollback();

    EXPECT_EQ(checkDatabaseFile(file, systemTables(), &conn()), QString());
    Connection copy;
    ASSERT_TRUE(copy.open(file, systemTables()));
    EXPECT_EQ(readerCount(copy), 1);
    EXPECT_EQ(filesIn(db.dir() + QStringLiteral("/Backup")), QStringList{QStringLiteral("Bck20130520.QJB")});
}

// A backup holds every reader's data: only its owner may read it, whichever engine it was
// taken from.
TEST_F(MaintenanceTest, ABackupIsReadableByItsOwnerOnly)
{
    const QString file = backupPath(QStringLiteral("Bck20130520.QJB"));
    backupDatabase(conn(), file);
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(file) & others, QFileDevice::Permissions());
    EXPECT_TRUE(QFile::permissions(file) & QFileDevice::ReadOwner);
}

// The work copy of a restore or a compaction is the whole database: no other user may read it,
// not even while it is written, whatever the umask (here none at all).
TEST_F(MaintenanceTest, AWorkCopyIsReadableByItsOwnerOnlyFromItsCreation)
{
    SKIP_ON_SERVER("the server restores and repairs in place, without a work copy");
    const mode_t umaskBefore = ::umask(0);
    const auto restoreUmask = qScopeGuard([umaskBefore] { ::umask(umaskBefore); });
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;

    createOwnerOnlyFile(workFile());
    EXPECT_EQ(QFile::permissions(workFile()) & others, QFileDevice::Permissions());
    EXPECT_THROW(createOwnerOnlyFile(workFile()), DbError); // never one that is there already
    removeWorkFile(workFile());
    EXPECT_FALSE(QFileInfo::exists(workFile()));

    const QString backup = backupPath(QStringLiteral("Bck.QJB"));
    backupDatabase(conn(), backup);
    const struct {
        const char *operation;
        std::function<void(const StageHandler &)> run;
    } cases[] = {
        {"restore", [&](const StageHandler &h) { restoreDatabase(conn(), backup, workFile(), h); }},
        {"compaction", [&](const StageHandler &h) { compactDatabase(conn(), workFile(), h); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.operation);
        bool seen = false;
        c.run([&](MaintenanceStage stage) {
            if (stage != MaintenanceStage::Copied)
                return;
            seen = QFileInfo::exists(workFile());
            EXPECT_EQ(QFile::permissions(workFile()) & others, QFileDevice::Permissions());
            EXPECT_TRUE(QFile::permissions(workFile()) & QFileDevice::ReadOwner);
        });
        EXPECT_TRUE(seen);
        EXPECT_FALSE(QFileInfo::exists(workFile()));
        EXPECT_TRUE(conn().isOpen());
    }
}

TEST_F(MaintenanceTest, FailedBackupLeavesNoPartialFileAndTheEarlierFileUntouched)
{
    const QString file = backupPath(QStringLiteral("Bck.QJB"));
    writeFile(file, "an earlier backup");
    // A failure at each step before the rename: the copy is dropped, the old file stays.
    for (MaintenanceStage failAt : {MaintenanceStage::Copied, MaintenanceStage::Checked}) {
        EXPECT_THROW(backupDatabase(conn(), file,
                                    [failAt](MaintenanceStage s) {
                                        if (s == failAt)
                                            throw DbError(QStringLiteral("injected"));
                                    }),
                     DbError);
        EXPECT_EQ(fileBytes(file), QByteArray("an earlier backup"));
        EXPECT_EQ(filesIn(db.dir() + QStringLiteral("/Backup")), QStringList{QStringLiteral("Bck.QJB")});
    }
    // A folder that cannot be written (here: one that does not exist).
    const QString nowhere = db.dir() + QStringLiteral("/missing/Bck.QJB");
    EXPECT_THROW(backupDatabase(conn(), nowhere), DbError);
    EXPECT_FALSE(QFileInfo::exists(nowhere));
}

TEST_F(MaintenanceTest, RestoreRefusesFilesThatAreNotSoundDatabasesOfThisSystem)
{
    addReader(conn(), QStringLiteral("R1"));
    const QString good = backupPath(QStringLiteral("good.QJB"));
    backupDatabase(conn(), good);
    const QByteArray goodBytes = fileBytes(good);

    const QString text = backupPath(QStringLiteral("text.QJB"));
    writeFile(text, "这不是数据库\n");
    const QString truncated = backupPath(QStringLiteral("truncated.QJB"));
    writeFile(truncated, goodBytes.left(goodBytes.size() / 2));
    const QString other = backupPath(QStringLiteral("other.QJB"));
    createDatabase(other, {});
    {
        sqlite3 *h = nullptr;
        sqlite3_open(QFile::encodeName(other).constData(), &h);
        sqlite3_exec(h, "create table Foo(a int); insert into Foo values(1);", nullptr, nullptr, nullptr);
        sqlite3_close(h);
    }
    // A database of this system that lacks one of the tables the database in use has.
    const QString partial = backupPath(QStringLiteral("partial.QJB"));
    QFile::copy(good, partial);
    {
        sqlite3 *h = nullptr;
        sqlite3_open(QFile::encodeName(partial).constData(), &h);
        sqlite3_exec(h, "drop table Booksize;", nullptr, nullptr, nullptr);
        sqlite3_close(h);
    }

    addReader(conn(), QStringLiteral("R2"));
    const QByteArray before = fileBytes(db.databasePath());
    for (const QString &bad : {text, truncated, other, partial, db.dir() + QStringLiteral("/none.QJB")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_NE(checkDatabaseFile(bad, systemTables(), &conn()), QString());
        EXPECT_THROW(restoreDatabase(conn(), bad, workFile()), DbError);
        EXPECT_TRUE(conn().isOpen());
        EXPECT_EQ(readerCount(conn()), 2);
        EXPECT_EQ(fileBytes(db.databasePath()), before);
        EXPECT_FALSE(QFileInfo::exists(workFile()));
    }
    EXPECT_EQ(checkDatabaseFile(good, systemTables(), &conn()), QString());
}

TEST_F(MaintenanceTest, RestoreReplacesTheDataAndReopens)
{
    addReader(conn(), QStringLiteral("R1"));
    const QString file = backupPath(QStringLiteral("Bck.QJB"));
    backupDatabase(conn(), file);
    addReader(conn(), QStringLiteral("R2"));

    restoreDatabase(conn(), file, workFile());
    EXPECT_TRUE(conn().isOpen());
    EXPECT_EQ(conn().target(), db.target());
    EXPECT_EQ(readerCount(conn()), 1);
    EXPECT_FALSE(QFileInfo::exists(workFile()));
    EXPECT_TRUE(QFileInfo::exists(file)); // the backup itself stays
}

TEST_F(MaintenanceTest, CompactionReplacesTheDatabaseOnlyWithACheckedCopy)
{
    SKIP_ON_SERVER("the server compacts in place (see AServerIsRepairedInPlace)");
    {
        TransactionGuard t(conn());
        for (int i = 0; i < 200; ++i)
            addReader(conn(), QStringLiteral("R%1").arg(i));
        t.commit();
    }
    conn().exec(QStringLiteral("delete from Readerinfo where Code <> ?"), {QStringLiteral("R7")});

    // A copy that fails before the rename leaves the database as it was.
    const QByteArray before = fileBytes(db.databasePath());
    EXPECT_THROW(compactDatabase(conn(), workFile(),
                                 [](MaintenanceStage s) {
                                     if (s == MaintenanceStage::Checked)
                                         throw DbError(QStringLiteral("injected"));
                                 }),
                 DbError);
    EXPECT_EQ(fileBytes(db.databasePath()), before);
    EXPECT_FALSE(QFileInfo::exists(workFile()));
    EXPECT_TRUE(conn().isOpen());

    // A leftover work file from an earlier failure does not stop the next compaction.
    writeFile(workFile(), "leftover");
    std::vector<MaintenanceStage> stages;
    compactDatabase(conn(), workFile(), [&](MaintenanceStage s) { stages.push_back(s); });
    EXPECT_EQ(stages, (std::vector<MaintenanceStage>{MaintenanceStage::Copied, MaintenanceStage::Checked,
                                                     MaintenanceStage::Replaced}));
    EXPECT_FALSE(QFileInfo::exists(workFile()));
    EXPECT_TRUE(conn().isOpen());
    EXPECT_EQ(readerCount(conn()), 1);
    EXPECT_LT(QFileInfo(db.databasePath()).size(), before.size());
    EXPECT_EQ(checkDatabaseFile(db.databasePath(), systemTables()), QString());
}

TEST_F(MaintenanceTest, CopyOfCommonTablesTakesCommonColumnsByNameAndNormalisesYesNo)
{
    SKIP_ON_SERVER("an older file's raw values (see AServerTakesAFilesRowsAndGivesThemBack)");
    qj::test::TestDatabase source(false);
    Connection &src = source.connection();
    // The source: an older layout of ReaderType without LimitDay1, with a column of its own and
    // Yes/No stored as -1; a table only it has; a view; names in other letter case.
    src.execScript(QStringLiteral(
        "drop table ReaderType;"
        "create table readertype (code varchar(20), CEQTY smallint, IsLimit boolean, IsLimit1 boolean,"
        "  OldColumn varchar(10), Id integer);"
        "insert into readertype values ('学生', 5, -1, 0, 'x', 99), ('教''师', 10, 0, -1, 'y', 98);"
        "create table OnlySource (a int); insert into OnlySource values (1);"
        "create view BookView as select Code from Bookinfo;"
        "insert into Bookinfo(Code, Name, Id) values ('B1', '书', 500);"));
    Connection &dst = db.connection();
    dst.execScript(QStringLiteral("create table OnlyTarget (a int); insert into OnlyTarget values (7);"
                                  "insert into Bookpub(Code, Isbn) values ('出版社', '7-01');"
                                  "insert into ReaderType(Code, CeQty, LimitDay1) values ('旧', 1, 3);"));

    QStringList told;
    TableCopyRules rules;
    rules.skipTable = [](const QString &t) {
        return t.compare(QStringLiteral("BookPub"), Qt::CaseInsensitive) == 0;
    };
    rules.skipColumns = {QStringLiteral("Id")};
    rules.progress = [&](int i, int n) { told << QStringLiteral("%1/%2").arg(i).arg(n); };
    copyCommonTables(src, dst, rules);

    Query q(dst);
    q.open(QStringLiteral("select Code, CeQty, IsLimit, IsLimit1, LimitDay1 from ReaderType order by CeQty"));
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.value(0, 0).toString(), QStringLiteral("学生"));
    EXPECT_EQ(q.value(1, 0).toString(), QStringLiteral("教'师"));
    EXPECT_EQ(q.value(0, 4).toInt(), 0); // the target's default for a column the source lacks
    // Yes/No comes out 0/1, so "= true" finds the rows that held -1.
    EXPECT_EQ(dst.scalar(QStringLiteral("select count(*) from ReaderType where IsLimit = true")).toInt(), 1);
    EXPECT_EQ(dst.scalar(QStringLiteral("select count(*) from ReaderType where IsLimit1 = true")).toInt(), 1);
    EXPECT_EQ(dst.scalar(QStringLiteral("select min(IsLimit) from ReaderType")).toInt(), 0);
    EXPECT_EQ(dst.scalar(QStringLiteral("select max(IsLimit) from ReaderType")).toInt(), 1);
    // Id is assigned by the target, not copied.
    EXPECT_EQ(dst.scalar(QStringLiteral("select count(*) from Bookinfo where Id = 500")).toInt(), 0);
    EXPECT_EQ(dst.scalar(QStringLiteral("select count(*) from Bookinfo where Code = 'B1'")).toInt(), 1);
    // Tables on one side only and the skipped table are left alone; a table empty in the source
    // is emptied in the target (the seed's SystemUser rows are replaced by none).
    EXPECT_EQ(dst.scalar(QStringLiteral("select a from OnlyTarget")).toInt(), 7);
    EXPECT_EQ(dst.scalar(QStringLiteral("select count(*) from Bookpub")).toInt(), 1);
    EXPECT_EQ(dst.scalar(QStringLiteral("select count(*) from SystemUser")).toInt(), 0);
    EXPECT_FALSE(dataTableNames(dst).contains(QStringLiteral("OnlySource")));
    // Views and the engine's own tables are no data tables; progress counts the source's.
    const QStringList sourceTables = dataTableNames(src);
    EXPECT_FALSE(sourceTables.contains(QStringLiteral("BookView")));
    EXPECT_FALSE(sourceTables.contains(QStringLiteral("sqlite_sequence")));
    EXPECT_EQ(told.size(), sourceTables.size());
    EXPECT_EQ(told.first(), QStringLiteral("0/%1").arg(sourceTables.size()));
}

// A table is read and written a chunk at a time: every row arrives once with its values, with
// more rows than one read or one insert carries and a remainder after the last full one, into
// either engine and, from the server, back into a file.
TEST_F(MaintenanceTest, ATableOfManyRowsIsCopiedWhole)
{
    const int rows = 4321;
    const QString old = backupPath(QStringLiteral("kelpo.dat"));
    createDatabase(old, qj::test::databaseScripts());
    {
        Connection file;
        ASSERT_TRUE(file.open(old, systemTables()));
        TransactionGuard t(file);
        for (int i = 0; i < rows; ++i)
            file.exec(
                QStringLiteral("insert into Readerinfo(Code,Name,Isstop,RegDate,DepoSum) values(?,?,?,?,?)"),
                {QStringLiteral("R%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("读者%1").arg(i),
                 i % 3 == 0, QDate(2013, 5, 1).addDays(i % 30), i * 0.5});
        t.commit();
    }
    {
        Connection file;
        ASSERT_TRUE(file.open(old, systemTables(), nullptr, nullptr, Connection::OpenMode::ReadOnly));
        TableCopyRules rules;
        rules.skipColumns = {QStringLiteral("Id")};
        rules.indexesAfterRows = true;
        const QVariant cacheBefore =
            db.isServer() ? QVariant() : conn().scalar(QStringLiteral("PRAGMA cache_size"));
        TransactionGuard t(conn());
        copyCommonTables(file, conn(), rules);
        t.commit();
        // The file's page cache is the connection's own again after the copy's sizes.
        if (!db.isServer()) {
            EXPECT_EQ(conn().scalar(QStringLiteral("PRAGMA cache_size")), cacheBefore);
        }
    }
    const auto expectEveryRow = [&](Connection &c) {
        EXPECT_EQ(readerCount(c), rows);
        EXPECT_EQ(c.scalar(QStringLiteral("select count(distinct Code) from Readerinfo")).toInt(), rows);
        EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from Readerinfo where Isstop = true")).toInt(),
                  (rows + 2) / 3);
        EXPECT_DOUBLE_EQ(c.scalar(QStringLiteral("select sum(DepoSum) from Readerinfo")).toDouble(),
                         0.5 * rows * (rows - 1) / 2);
        EXPECT_EQ(qj::test::columnText(
                      c, QStringLiteral("select Name || ' ' || RegDate from Readerinfo where Code = ?"),
                      {QStringLiteral("R04320")}),
                  QStringLiteral("读者4320 2013-05-01"));
        // The separate indexes are there again.
        EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from Readerinfo where Name = ?"),
                           {QStringLiteral("读者17")})
                      .toInt(),
                  1);
    };
    expectEveryRow(conn());
    if (!db.isServer())
        return;
    // The server's backup reads its tables through a cursor of its own.
    const QString backup = backupPath(QStringLiteral("Bck.QJB"));
    backupDatabase(conn(), backup);
    Connection copy;
    ASSERT_TRUE(copy.open(backup, systemTables()));
    expectEveryRow(copy);
}

// A library moving from one workstation to several: its file is upgraded into the server; the
// server's backup is a file of the same layout, and restoring it brings the rows back.
TEST_F(MaintenanceTest, AServerTakesAFilesRowsAndGivesThemBack)
{
    if (!db.isServer())
        GTEST_SKIP() << "needs the test server";
    const QString old = backupPath(QStringLiteral("kelpo.dat"));
    createDatabase(old, qj::test::databaseScripts());
    {
        Connection file;
        ASSERT_TRUE(file.open(old, systemTables()));
        file.execScript(
            QStringLiteral("insert into Readerinfo(Code,Name,Isstop) values ('R1','张三',1),('R2','李四',0);"
                           "insert into Borrowinfo(Code,Rcode,State,BorrowDate,ExceedFund,IsPay) values"
                           " ('B1','R1','已还','2013-05-20',1.05,-1);"));
    }
    {
        Connection file;
        ASSERT_TRUE(file.open(old, systemTables(), nullptr, nullptr, Connection::OpenMode::ReadOnly));
        TableCopyRules rules;
        rules.skipColumns = {QStringLiteral("Id")};
        TransactionGuard t(conn());
        copyCommonTables(file, conn(), rules);
        t.commit();
    }
    EXPECT_EQ(readerCount(conn()), 2);
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from Readerinfo where Isstop = true")).toInt(),
              1);
    EXPECT_EQ(
        conn()
            .scalar(QStringLiteral("select count(*) from Borrowinfo where IsPay = true and ExceedFund = ?"),
                    {QVariant::fromValue(Currency::fromString(QStringLiteral("1.05")))})
            .toInt(),
        1);

    const QString backup = backupPath(QStringLiteral("Bck.QJB"));
    backupDatabase(conn(), backup);
    EXPECT_EQ(checkDatabaseFile(backup, systemTables(), &conn()), QString());
    addReader(conn(), QStringLiteral("R3"));
    conn().exec(QStringLiteral("delete from Borrowinfo"));

    restoreDatabase(conn(), backup, workFile());
    EXPECT_EQ(readerCount(conn()), 2);
    const int id = conn().scalar(QStringLiteral("select Id from Borrowinfo where Code = 'B1'")).toInt();
    EXPECT_GT(id, 0);
    // AutoNumber keys go on after the restored ones.
    conn().exec(QStringLiteral("insert into Borrowinfo(Code,Rcode,State) values ('B2','R2','未还')"));
    EXPECT_EQ(conn().lastInsertId(), id + 1);
}

TEST_F(MaintenanceTest, AServerIsRepairedInPlace)
{
    if (!db.isServer())
        GTEST_SKIP() << "needs the test server";
    addReader(conn(), QStringLiteral("R1"));
    std::vector<MaintenanceStage> stages;
    compactDatabase(conn(), workFile(), [&](MaintenanceStage s) { stages.push_back(s); });
    EXPECT_EQ(stages.back(), MaintenanceStage::Replaced);
    EXPECT_EQ(readerCount(conn()), 1);
    EXPECT_FALSE(QFileInfo::exists(workFile()));
}

// The library's login owns the library's tables and nothing else of the server's: its repair
// vacuums those tables and leaves the server's catalogue alone, without a warning.
TEST_F(MaintenanceTest, AServersRepairVacuumsTheLibrarysOwnTablesOnly)
{
    if (!db.isServer())
        GTEST_SKIP() << "needs the test server";
    const QString login = QStringLiteral("kt_librarian_%1").arg(QCoreApplication::applicationPid());
    conn().execScript(QStringLiteral("create role %1 login").arg(login));
    const auto dropLogin = qScopeGuard([&] {
        conn().execScript(QStringLiteral("reassign owned by %1 to postgres; drop role %1").arg(login));
    });
    for (const QString &table : conn().tableNames())
        conn().execScript(
            QStringLiteral("alter table %1 owner to %2").arg(conn().quoteIdentifier(table), login));
    QString warnings;
    {
        Connection librarian;
        ASSERT_TRUE(librarian.open(
            DatabaseTarget::postgres(db.target().server + QStringLiteral(" user=") + login), systemTables()));
        // The server's warnings reach the program's error output.
        QTemporaryFile captured;
        ASSERT_TRUE(captured.open());
        std::fflush(stderr);
        const int saved = dup(STDERR_FILENO);
        dup2(captured.handle(), STDERR_FILENO);
        EXPECT_NO_THROW(compactDatabase(librarian, workFile()));
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
        captured.seek(0);
        warnings = QString::fromUtf8(captured.readAll());
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.toStdString();
    EXPECT_TRUE(conn()
                    .scalar(QStringLiteral(
                        "select last_vacuum is not null from pg_stat_user_tables where relname = 'bookinfo'"))
                    .toBool())
        << "the library's tables were not vacuumed";
}
