// Backup, restore and repair from the main window's menu, and the backup and compaction at exit,
// on real database files; a shared database (ConSQL.ini naming another file) included.
#include "app/admin/AdminWindows.h"
#include "app/admin/DatabaseFileMenu.h"
#include "app/admin/uBackupExit.h"
#include "app/shell/SystemTables.h"
#include "app/shell/uMain.h"
#include "platform/db/Maintenance.h"
#include "platform/ui/AppPaths.h"
#include "platform/ui/Clock.h"
#include "tests/app/ProgramDatabase.h"
#include "tests/app/shell/ShellFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QThread>

using qj::test::ScriptedPrompt;
using qj::ui::PromptAnswer;
using qj::ui::PromptRequest;

namespace {

// Each test runs with a fixed clock of 2013-05-20 09:30 and a different business date of
// 2012-01-01. A backup name built from 20130520 therefore shows that it came from the clock.
class DatabaseFileTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        qj::setClock([] { return QDateTime(QDate(2013, 5, 20), QTime(9, 30)); });
        ProgramSession().businessDate = QDate(2012, 1, 1);
    }
    void TearDown() override
    {
        // Hands setClock an empty function, undoing the fixed clock from SetUp before the base
        // fixture tears down.
        qj::setClock({});
        ShellTest::TearDown();
    }

    QString backupPath(const QString &name) const
    {
        return qj::programPath(QStringLiteral("Backup/") + name);
    }
    int readers() { return conn().scalar(QStringLiteral("select count(*) from Readerinfo")).toInt(); }
    void addReader(const QString &code)
    {
        conn().exec(QStringLiteral("insert into Readerinfo(Code,Name) values(?,'读者')"), {code});
    }

    /// Backs up through the menu into Backup/name; answers the last message.
    QString backUp(const QString &name)
    {
        ScriptedPrompt prompt;
        // The script answers the backup's three requests in order: Ok to the confirmation, the
        // path to the save dialog, and Ok to the result message.
        prompt.button(QMessageBox::Ok).text(backupPath(name)).button(QMessageBox::Ok);
        NBackupClick(programDb(), nullptr);
        return prompt.lastMessage();
    }

    /// Restores Backup/name through the menu; answers the last message.
    QString restore(const QString &file, TFrmMain *main = nullptr)
    {
        ScriptedPrompt prompt;
        // The same three-step script as backUp. The file dialog here is the open dialog that picks
        // the backup.
        prompt.button(QMessageBox::Ok).text(file).button(QMessageBox::Ok);
        NRestoreClick(programDb(), main);
        return prompt.lastMessage();
    }

    /// Adds 300 readers and deletes all of them but keep, so that the file
    /// has free pages for a compaction to drop.
    void leaveFreePages(const QString &keep)
    {
        // The 300 inserts commit as one transaction. The delete that follows outside it leaves
        // pages in the file that only a compaction gives back.
        qj::db::TransactionGuard t(conn());
        for (int i = 0; i < 300; ++i)
            addReader(QStringLiteral("R%1").arg(i));
        t.commit();
        conn().exec(QStringLiteral("delete from Readerinfo where Code <> ?"), {keep});
    }

    /// Leaves the data module's connection the only one to the database: the test's own stands
    /// for another workstation, which a server's restore waits for. Waits until the server has
    /// seen it go.
    void aloneOnTheDatabase()
    {
        db->connection().close();
        QElapsedTimer waited;
        waited.start();
        // Polls for up to 10000 ms, yielding the thread each time. If the server still counts
        // other connections after that, the loop simply ends and a later restore may be refused.
        while (qj::db::otherConnectionCount(conn()) > 0 && waited.elapsed() < 10000)
            QThread::yieldCurrentThread();
    }

    /// Makes the data module use another database file, as ConSQL.ini naming a shared one does.
    void useSharedDatabase(qj::test::TestDatabase &shared)
    {
        // Repoints the global DataPath and reopens the data module's connection on the shared
        // file. The ASSERT returns from this helper only, so the caller goes on.
        DataPath = shared.databasePath();
        ASSERT_TRUE(conn().open(DataPath, systemTables()));
    }
};

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    // An unreadable or missing file gives an empty array, so comparing contents never fails on the
    // open itself.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(DatabaseFileTest, backupOffersTheComputersDateInTheBackupFolder)
{
    // The Backup folder does not exist yet, so the backup has to create it.
    ASSERT_FALSE(QDir(qj::programPath(QStringLiteral("Backup"))).exists());
    addReader(QStringLiteral("R1"));
    ScriptedPrompt prompt;
    prompt.button(QMessageBox::Ok)
        .text(backupPath(QStringLiteral("Bck20130520.QJB")))
        .button(QMessageBox::Ok);
    NBackupClick(programDb(), nullptr);
    const auto &asked = prompt.requests();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].title, QStringLiteral("提示！"));
    EXPECT_EQ(asked[0].text, QStringLiteral("是否确定备份数据？"));
    EXPECT_EQ(asked[0].defaultButton, QMessageBox::Cancel);
    EXPECT_EQ(asked[1].text, QStringLiteral("备份数据"));
    // The save dialog proposes Bck plus the clock's date as yyyyMMdd in the Backup folder, here
    // Bck20130520.QJB. The default on the confirmation is Cancel.
    EXPECT_EQ(asked[1].value, backupPath(QStringLiteral("Bck20130520.QJB"))); // not the business date
    EXPECT_EQ(asked[1].filter, QStringLiteral("Bck file (*.QJB)"));
    EXPECT_EQ(asked[2].text, QStringLiteral("备份成功！"));

    qj::db::Connection copy;
    ASSERT_TRUE(copy.open(backupPath(QStringLiteral("Bck20130520.QJB")), systemTables()));
    EXPECT_EQ(copy.scalar(QStringLiteral("select count(*) from Readerinfo")).toInt(), 1);

    // Cancel at the question: nothing else is asked.
    ScriptedPrompt cancelled;
    // Only one answer is scripted for this round, so the Cancel must end the backup at the
    // question.
    cancelled.button(QMessageBox::Cancel);
    NBackupClick(programDb(), nullptr);
}

TEST_F(DatabaseFileTest, aBackupThatCannotBeWrittenSaysSoAndLeavesNoFile)
{
    // A folder that does not exist under the test directory makes the write fail. The message says
    // so and no partial file is left at that path.
    const QString nowhere = db->dir() + QStringLiteral("/no-such-folder/Bck.QJB");
    ScriptedPrompt prompt;
    prompt.button(QMessageBox::Ok).text(nowhere).button(QMessageBox::Ok);
    NBackupClick(programDb(), nullptr);
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("备份不成功！"));
    EXPECT_FALSE(QFileInfo::exists(nowhere));
}

TEST_F(DatabaseFileTest, restoreBringsBackTheBackupAndRefusesUnsoundFiles)
{
    // A restore wants no other connection, which matters on a server, so the test's own connection
    // is closed first.
    aloneOnTheDatabase();
    addReader(QStringLiteral("R1"));
    ASSERT_EQ(backUp(QStringLiteral("good.QJB")), QStringLiteral("备份成功！"));
    const QByteArray good = bytesOf(backupPath(QStringLiteral("good.QJB")));
    addReader(QStringLiteral("R2")); // a loan of today, say, made after the backup
    // Settings saved after the backup, too: the backup's library has no settings row yet.
    conn().exec(QStringLiteral("insert into AcctInfo(CorpName) values('城东图书馆')"));
    ProgramSession().libraryName = QStringLiteral("城东图书馆");

    // Writes raw bytes as Backup/name and returns the path. It uses EXPECT rather than ASSERT
    // because the lambda must return a value.
    auto write = [this](const QString &name, const QByteArray &bytes) {
        QFile f(backupPath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return backupPath(name);
    };
    // A database of another layout.
    const QString other = backupPath(QStringLiteral("other.QJB"));
    // Builds a real database from a one-line script, whose only table is SystemUser with one
    // column.
    qj::db::createDatabase(other,
                           {write(QStringLiteral("other.sql"), "create table SystemUser(UseCode text);")});
    // Three unsound files are tried in turn: a text file, a database of another layout, and the
    // first third of the good backup. Each must be refused while both readers stay.
    for (const QString &bad : {write(QStringLiteral("text.QJB"), "恢复用的文本\n"), other,
                               write(QStringLiteral("truncated.QJB"), good.left(good.size() / 3))}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_EQ(restore(bad), QStringLiteral("恢复不成功！"));
        EXPECT_EQ(readers(), 2);
    }

    TFrmMain main;
    main.setLoginOnShow(false);
    // The MDI child stands for a window still showing data from before the restore.
    auto *child = new TFrmBaseD;
    main.mdiArea()->addSubWindow(child)->show();
    ScriptedPrompt prompt;
    prompt.button(QMessageBox::Ok).text(backupPath(QStringLiteral("good.QJB"))).button(QMessageBox::Ok);
    NRestoreClick(programDb(), &main);
    EXPECT_EQ(prompt.requests()[0].text,
              QStringLiteral("恢复前,用户不能进行任何操作,\n\n是否现在恢复数据？"));
    EXPECT_EQ(prompt.requests()[0].defaultButton, QMessageBox::Cancel);
    EXPECT_EQ(prompt.requests()[1].text, QStringLiteral("选择备份文件"));
    EXPECT_EQ(prompt.requests()[1].filter, QStringLiteral("QJBck file (*.QJB)"));
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("恢复成功！"));
    EXPECT_TRUE(main.mdiArea()->subWindowList().isEmpty()) << "windows showing the old data are closed";
    EXPECT_EQ(count(QStringLiteral("AcctInfo")), 1);
    EXPECT_EQ(ProgramSession().libraryName, AppTitle) << "the program works with the restored settings";
    // What the windows read now is the backup's data.
    qj::db::Query q(conn());
    q.open(QStringLiteral("select Code from Readerinfo"));
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.value(0, 0).toString(), QStringLiteral("R1"));
    // A restore goes through the compaction work file, and the file must not remain after a
    // success.
    EXPECT_FALSE(QFileInfo::exists(compactWorkFile()));
}

// A server's restore replaces the data of every workstation at once: while others are
// connected their lists and desks would write old rows into the restored data, so it is refused
// with their number, before anything is asked.
TEST_F(DatabaseFileTest, aServerIsRestoredOnlyWhileNoOtherWorkstationIsConnected)
{
    if (!db->isServer())
        GTEST_SKIP() << "on a file the restore replaces the file; a shared one is refused below";
    addReader(QStringLiteral("R1"));
    ASSERT_EQ(backUp(QStringLiteral("good.QJB")), QStringLiteral("备份成功！"));
    addReader(QStringLiteral("R2"));
    // With this third connection open, the server counts two others, which is the number the
    // refusal must name.
    qj::db::Connection third; // the test's own connection is the second workstation
    ASSERT_TRUE(third.open(db->target(), systemTables()));
    {
        ScriptedPrompt prompt;
        prompt.button(QMessageBox::Ok);
        NRestoreClick(programDb(), nullptr);
        // A single message and nothing else shows that the refusal comes before the confirmation
        // or file dialog.
        EXPECT_EQ(prompt.messages(),
                  QStringList{QStringLiteral(
                      "另有2个工作站正连接着数据库，不能恢复数据！\n请让其他工作站都退出本系统后再恢复。")});
    }
    EXPECT_EQ(readers(), 2);
    third.close();
    // Once the third connection is closed and the test's own is gone, the same restore succeeds
    // and only R1 remains.
    aloneOnTheDatabase();
    EXPECT_EQ(restore(backupPath(QStringLiteral("good.QJB"))), QStringLiteral("恢复成功！"));
    EXPECT_EQ(readers(), 1);
}

TEST_F(DatabaseFileTest, repairCompactsEvenAfterALeftoverWorkFile)
{
    SKIP_ON_SERVER("the server is repaired in place (MaintenanceTest.AServerIsRepairedInPlace)");
    leaveFreePages(QStringLiteral("")); // every reader goes
    const qint64 before = QFileInfo(db->databasePath()).size();
    // A leftover work file with junk bytes must not stop the compaction. It is replaced and then
    // removed.
    QFile leftover(compactWorkFile());
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("left by an earlier failure");
    leftover.close();

    ScriptedPrompt prompt;
    prompt.button(QMessageBox::Ok);
    NCopaClick(programDb(), nullptr);
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("数据整理成功！"));
    EXPECT_FALSE(QFileInfo::exists(compactWorkFile()));
    // The smaller file shows free pages were dropped. The connection is open again afterwards and
    // the seeded SystemUser row survived.
    EXPECT_LT(QFileInfo(db->databasePath()).size(), before);
    EXPECT_TRUE(conn().isOpen());
    EXPECT_EQ(count(QStringLiteral("SystemUser")), 1);
}

// A restore or compaction killed half-way leaves a whole copy of the data beside the database;
// the next start removes it, with the engine's journal beside it.
TEST_F(DatabaseFileTest, aWorkCopyLeftByAKilledRestoreIsRemovedAtTheNextStart)
{
    // Both the work copy and the engine's journal beside it are planted before the data module
    // starts.
    const QStringList leftovers = {compactWorkFile(), compactWorkFile() + QStringLiteral("-journal")};
    for (const QString &file : leftovers) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("half a copy of the data");
    }
    // Nothing is scripted, so DataModuleCreate has to remove both files and open the database
    // without asking anything.
    ScriptedPrompt prompt;
    ASSERT_TRUE(data->DataModuleCreate());
    for (const QString &file : leftovers)
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_TRUE(conn().isOpen());
}

TEST_F(DatabaseFileTest, aSharedDatabaseIsBackedUpButNeitherRestoredNorCompacted)
{
    // The shared file is created apart from the test's database. Only the data module is pointed
    // at it, so isLocalDatabase turns false.
    SKIP_ON_SERVER("a database file on a share");
    qj::test::TestDatabase shared;
    shared.connection().exec(QStringLiteral("insert into Readerinfo(Code,Name) values('S1','共享')"));
    useSharedDatabase(shared);
    EXPECT_FALSE(isLocalDatabase());

    // Backing up reads the shared file: the copy holds S1, not the local readers.
    EXPECT_EQ(backUp(QStringLiteral("shared.QJB")), QStringLiteral("备份成功！"));
    qj::db::Connection copy;
    ASSERT_TRUE(copy.open(backupPath(QStringLiteral("shared.QJB")), systemTables()));
    EXPECT_EQ(copy.scalar(QStringLiteral("select Code from Readerinfo")).toString(), QStringLiteral("S1"));

    const QByteArray sharedBefore = bytesOf(shared.databasePath());
    const QByteArray localBefore = bytesOf(db->databasePath());
    {
        ScriptedPrompt prompt;
        prompt.button(QMessageBox::Ok);
        NRestoreClick(programDb(), nullptr);
        EXPECT_EQ(prompt.requests().size(), 1u) << "refused before anything is asked";
        // A single request shows the refusal comes before any question. The message names the
        // shared database.
        EXPECT_TRUE(prompt.lastMessage().contains(QStringLiteral("共享数据库")));
    }
    {
        ScriptedPrompt prompt;
        prompt.button(QMessageBox::Ok);
        NCopaClick(programDb(), nullptr);
        EXPECT_TRUE(prompt.lastMessage().contains(QStringLiteral("共享数据库")));
    }
    {
        ScriptedPrompt prompt; // the exit asks nothing and touches nothing
        // The connection is closed before the exit routine runs. The byte comparisons below then
        // show that neither file was touched.
        conn().close();
        ExitBackupAndCompact(programDb(), nullptr);
    }
    EXPECT_EQ(bytesOf(shared.databasePath()), sharedBefore);
    EXPECT_EQ(bytesOf(db->databasePath()), localBefore);
}

TEST_F(DatabaseFileTest, exitWithALocalDatabaseOffersTheBackupThenCompacts)
{
    // Free pages are left with R1 kept, so that both the backup's contents and the compaction can
    // be checked.
    SKIP_ON_SERVER("the program's own database file; a server's exit is below");
    leaveFreePages(QStringLiteral("R1"));
    const qint64 before = QFileInfo(db->databasePath()).size();

    TFrmMain main;
    main.setLoginOnShow(false);
    registerAdminWindows(main);
    ProgramSession().userCode = QStringLiteral("Admin");
    ScriptedPrompt prompt;
    // Answers in order: Yes to the quit question, the backup window through the dialog seam, then
    // the path for the save dialog the window opens.
    prompt
        .button(QMessageBox::Yes) // 确定退出青简图书馆管理系统？
        .handle([](const PromptRequest &r) {
            auto *window = qobject_cast<TFrmBackupExit *>(r.dialog);
            EXPECT_NE(window, nullptr);
            window->show();
            EXPECT_EQ(window->windowTitle(), QStringLiteral("备份数据"));
            window->BtBackup->click();
            // Returns the window's result as exec would, after BtBackup has done its work and
            // closed it.
            return PromptAnswer{window->result(), {}, true};
        })
        .text(backupPath(QStringLiteral("exit.QJB")));
    main.close();
    ProgramSession().userCode.clear();

    EXPECT_EQ(prompt.messages().size(), 1) << "a good backup at exit is silent";
    qj::db::Connection copy;
    ASSERT_TRUE(copy.open(backupPath(QStringLiteral("exit.QJB")), systemTables()));
    EXPECT_EQ(copy.scalar(QStringLiteral("select Code from Readerinfo")).toString(), QStringLiteral("R1"));
    // The file shrank and the connection ends closed. A fresh connection still reads R1, so the
    // compaction kept the data.
    EXPECT_LT(QFileInfo(db->databasePath()).size(), before) << "compacted";
    EXPECT_FALSE(QFileInfo::exists(compactWorkFile()));
    EXPECT_FALSE(conn().isOpen());
    qj::db::Connection after;
    ASSERT_TRUE(after.open(db->databasePath(), systemTables()));
    EXPECT_EQ(after.scalar(QStringLiteral("select Code from Readerinfo")).toString(), QStringLiteral("R1"));
}

TEST_F(DatabaseFileTest, aFailedExitBackupSaysSoAndTheDirectExitBacksNothingUp)
{
    SKIP_ON_SERVER("the program's own database file");
    // The first round backs up into a folder that does not exist; the second leaves with BtExit.
    for (bool direct : {false, true}) {
        // Reopens only if the previous round's exit closed the connection.
        ASSERT_TRUE(conn().isOpen() || conn().open(DataPath, systemTables()));
        TFrmBackupExit window(programDb());
        window.show();
        ScriptedPrompt prompt;
        if (direct) {
            window.BtExit->click();
        } else {
            prompt.text(db->dir() + QStringLiteral("/no-such-folder/x.QJB")).button(QMessageBox::Ok);
            window.BtBackup->click();
            EXPECT_EQ(prompt.lastMessage(), QStringLiteral("备份不成功！"));
        }
        // The window closes in both rounds, including after a failed backup.
        EXPECT_FALSE(window.isVisible());
    }
    EXPECT_TRUE(QDir(qj::programPath(QStringLiteral("Backup"))).entryList(QDir::Files).isEmpty());
}

// On a server the exit neither offers a backup nor compacts: the database is the library's,
// not this workstation's.
TEST_F(DatabaseFileTest, exitOnAServerOnlyAsksWhetherToLeave)
{
    if (!db->isServer())
        GTEST_SKIP() << "needs the test server";
    TFrmMain main;
    main.setLoginOnShow(false);
    registerAdminWindows(main);
    ProgramSession().userCode = QStringLiteral("Admin");
    ScriptedPrompt prompt;
    prompt.button(QMessageBox::Yes); // 确定退出青简图书馆管理系统？
    main.close();
    ProgramSession().userCode.clear();
    // Only the quit question is asked. No work file and no backup are left behind.
    EXPECT_EQ(prompt.requests().size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(compactWorkFile()));
    EXPECT_TRUE(QDir(qj::programPath(QStringLiteral("Backup"))).entryList(QDir::Files).isEmpty());
}
