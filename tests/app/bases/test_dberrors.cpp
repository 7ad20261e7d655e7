// What the operator reads when the database refuses a statement: a Chinese sentence for the
// cause, with the engine's own words below it where they may tell the operator more (a database in
// use at another workstation: the sentence alone); the engine's words and the statement go to the
// program's log.
#include "app/shell/SystemTables.h"
#include "app/shell/uChangePassword.h"
#include "platform/ui/DbErrorBox.h"
#include "platform/ui/ProgramLog.h"
#include "platform/ui/SilentAbort.h"
#include "tests/app/ProgramDatabase.h"
#include "tests/app/bases/TestWindows.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/support/FileOnlySuites.h"

#include <QPushButton>
#include <QToolButton>

using qj::db::DbError;
using qj::db::DbErrorKind;

KELPO_FILE_ONLY_SUITE(DbErrorBox);

TEST(DbErrorBox, EachCommonCauseReadsAsASentenceWithTheEnginesWordsWhereTheyTellMoreAndNoStatement)
{
    const std::tuple<DbErrorKind, const char *, const char *, bool> cases[] = {
        // kind, the engine's words, the sentence, whether the engine's words are shown below it
        {DbErrorKind::Locked, "database is locked", "数据库正被其他工作站使用，请稍后再试。", false},
        {DbErrorKind::Conflict, "deadlock detected", "数据库正被其他工作站使用，请稍后再试。", false},
        {DbErrorKind::Corrupt, "database disk image is malformed",
         "数据库已损坏，请先进行数据修复或从备份恢复。", true},
        {DbErrorKind::MissingTable, "no such table: AcctInfo",
         "数据库中缺少所需的表或字段，请检查数据连接或进行数据升级。", true},
        {DbErrorKind::DiskFull, "database or disk is full", "磁盘已满，数据未能写入，请腾出磁盘空间后再试。",
         true},
        {DbErrorKind::ReadOnly, "attempt to write a readonly database",
         "数据库文件或其所在文件夹只读，数据未能写入。", true},
        {DbErrorKind::Other, "datatype mismatch", "数据库操作失败。", true},
    };
    for (const auto &[kind, engine, sentence, withEngine] : cases) {
        const DbError e(kind, QString::fromUtf8(engine),
                        QStringLiteral("update SystemUser set Passwords=? where UseCode=?"));
        EXPECT_EQ(qj::ui::dbErrorText(e),
                  QString::fromUtf8(sentence) +
                      (withEngine ? QStringLiteral("\n(") + QString::fromUtf8(engine) + QLatin1Char(')')
                                  : QString()))
            << engine;
    }
}

// The password change while another workstation holds the write lock: the case the operator
// used to see as "database is locked [update SystemUser …]".
TEST_F(ShellTest, ALockedDatabaseShowsTheSentenceAndLogsTheStatement)
{
    addOperator(QStringLiteral("Lee"), QStringLiteral("李明"), QStringLiteral("old"));
    ProgramSession().userCode = QStringLiteral("Lee");
    qj::db::Connection other; // the other workstation, in the middle of a save
    ASSERT_TRUE(other.open(db->target(), systemTables()));
    other.beginTransaction();
    other.exec(QStringLiteral("update SystemUser set UseName = UseName where UseCode = 'Lee'"));
    conn().setBusyTimeout(50);

    TFrmChangePassword dialog(programDb());
    dialog.show();
    dialog.EditOld->setText(QStringLiteral("old"));
    dialog.EditNew->setText(QStringLiteral("new"));
    dialog.EditNew1->setText(QStringLiteral("new"));
    qj::test::ScriptedPrompt prompt;
    prompt.button(QMessageBox::Ok);
    dialog.BtSave->click();
    other.rollback();

    const QString engineText = db->isServer() ? QStringLiteral("canceling statement due to lock timeout")
                                              : QStringLiteral("database is locked");
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("数据库正被其他工作站使用，请稍后再试。"));
    EXPECT_EQ(prompt.requests().back().icon, qj::ui::PromptIcon::Error);
    EXPECT_TRUE(dialog.isVisible()) << "nothing was saved; the dialog stays open";
    QFile log(qj::ui::logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(
        logged.contains(engineText + QStringLiteral(" [update SystemUser set Passwords=? where UseCode=?]")))
        << logged.toStdString();
}

// A save that another workstation's lock refuses: "存盘失败！" to the operator, and in the log the
// engine's words with the statement the lock stopped (on the file the start of the save's
// transaction, which takes the write lock; on the server the statement that waited for the rows).
TEST_F(ShellTest, ASaveRefusedByTheLockIsLoggedWithTheEnginesWordsAndTheStatement)
{
    qj::db::Connection other; // the other workstation, in the middle of a save
    ASSERT_TRUE(other.open(db->target(), systemTables()));
    other.beginTransaction();
    other.exec(db->isServer() ? QStringLiteral("lock table ReaderType in share mode")
                              : QStringLiteral("update ReaderType set Code = Code"));
    conn().setBusyTimeout(50);
    QFile::remove(qj::ui::logFilePath());

    TestTypeEdit d;
    d.show();
    d.EditCode->setText(QStringLiteral("T9"));
    qj::test::ScriptedPrompt prompt;
    prompt.button(QMessageBox::Ok);
    d.BtSaveExit->click();
    other.rollback();

    EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("存盘失败！")});
    const QString engineText = db->isServer() ? QStringLiteral("canceling statement due to lock timeout")
                                              : QStringLiteral("database is locked");
    const QString statement =
        db->isServer() ? QStringLiteral(" [insert into ") : QStringLiteral(" [BEGIN IMMEDIATE]");
    QFile log(qj::ui::logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << "nothing was logged";
    const QString logged = QString::fromUtf8(log.readAll()).trimmed();
    EXPECT_TRUE(logged.contains(QStringLiteral("数据库错误: ") + engineText + statement))
        << logged.toStdString();
    EXPECT_TRUE(logged.endsWith(QStringLiteral(" — 提示: 存盘失败！"))) << logged.toStdString();
}

// Windows tell the operator of a database failure in their own words ("存盘失败！", "删除出错！")
// or in the error box; whichever, the log gets the engine's reason and the statement, once.
TEST_F(ShellTest, EveryDatabaseErrorShownIsLoggedWithItsStatementOnce)
{
    conn().exec(QStringLiteral("insert into Bookinfo(Code,Name) values('B1','书')"));
    db->failWhen(QStringLiteral("insert"), QStringLiteral("ReaderType"));
    db->failWhen(QStringLiteral("delete"), QStringLiteral("Bookinfo"));
    struct Case {
        const char *name;
        std::function<void(qj::test::ScriptedPrompt &)> fail;
        QString shown;
        QString logged; // the engine's reason and the statement
    };
    const Case cases[] = {
        {"an edit dialog's save",
         [](qj::test::ScriptedPrompt &prompt) {
             TestTypeEdit d;
             d.show();
             d.EditCode->setText(QStringLiteral("T9"));
             prompt.button(QMessageBox::Ok);
             d.BtSaveExit->click();
         },
         QStringLiteral("存盘失败！"), QStringLiteral("disk I/O error [insert into ")},
        {"a list's delete",
         [](qj::test::ScriptedPrompt &prompt) {
             TestBookList w;
             w.show();
             prompt.button(QMessageBox::Ok).button(QMessageBox::Ok);
             w.BtDelete->click();
         },
         QStringLiteral("删除出错！"), QStringLiteral("disk I/O error [delete from Bookinfo")},
        {"a window that writes it to the log itself first",
         [this](qj::test::ScriptedPrompt &prompt) {
             prompt.button(QMessageBox::Ok);
             try {
                 conn().exec(QStringLiteral("delete from Bookinfo"));
             } catch (const DbError &e) {
                 qj::ui::logDbError(e);
                 ShowInfo(QStringLiteral("清理不成功!"));
             }
         },
         QStringLiteral("清理不成功!"), QStringLiteral("disk I/O error [delete from Bookinfo]")},
        {"an error no window catches",
         [this](qj::test::ScriptedPrompt &prompt) {
             prompt.button(QMessageBox::Ok);
             qj::guarded([&] { conn().exec(QStringLiteral("update NoSuchTable set x = 1")); });
         },
         qj::ui::dbErrorSentence(DbErrorKind::MissingTable),
         QStringLiteral(" [update NoSuchTable set x = 1]")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(qj::ui::logFilePath());
        qj::test::ScriptedPrompt prompt;
        c.fail(prompt);
        ASSERT_FALSE(prompt.messages().isEmpty());
        EXPECT_TRUE(prompt.lastMessage().startsWith(c.shown)) << prompt.lastMessage().toStdString();
        QFile log(qj::ui::logFilePath());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << "nothing was logged";
        const QStringList lines =
            QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(lines[0].contains(c.logged)) << lines[0].toStdString();
    }
}

// After a drop (a server restart, a network failure) the operator reads that the connection was
// lost and that trying again connects anew, in Chinese; the server's own words ("server closed
// the connection unexpectedly") go to the log only, with the statement.
TEST_F(ShellTest, ALostConnectionIsSaidInChineseAndTheServersWordsGoToTheLogOnly)
{
    const QString update = QStringLiteral("update Bookinfo set Times = 1 where Code = ?");
    QString serverWords = QStringLiteral("server closed the connection unexpectedly");
    std::function<void()> meetTheDrop = [&] {
        throw DbError(DbErrorKind::NotConnected, serverWords, update);
    };
    qj::db::Connection other;
    if (db->isServer()) { // a real drop: the session ended by another
        ASSERT_TRUE(other.open(db->target(), systemTables()));
        const int pid = conn().scalar(QStringLiteral("select pg_backend_pid()")).toInt();
        ASSERT_TRUE(other.scalar(QStringLiteral("select pg_terminate_backend(?, 10000)"), {pid}).toBool());
        serverWords = QStringLiteral("terminating connection");
        meetTheDrop = [&] { conn().exec(update, {QStringLiteral("B1")}); };
    }
    QFile::remove(qj::ui::logFilePath());
    qj::test::ScriptedPrompt prompt;
    prompt.button(QMessageBox::Ok);
    EXPECT_FALSE(qj::guarded(meetTheDrop));
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("与数据库的连接已断开，再试一次即会重新连接。"));
    QFile log(qj::ui::logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logged.contains(serverWords)) << logged.toStdString();
    EXPECT_TRUE(logged.contains(QLatin1Char('[') + update + QLatin1Char(']'))) << logged.toStdString();
    conn().exec(update, {QStringLiteral("B1")}); // the next try connects again
}

// A column name that is no plain name (from a damaged layout) is refused before anything runs;
// the log gets the refusal together with the statement it would have made.
TEST_F(ShellTest, AnInvalidFieldNameIsLoggedWithTheStatementItWouldHaveMade)
{
    QFile::remove(qj::ui::logFilePath());
    qj::test::ScriptedPrompt prompt;
    prompt.setAnswerAllWithDefault(true);
    TestTypeEdit d;
    d.EditMode = 2;
    d.KeyField = QStringLiteral("Code or 1=1");
    d.KeyValue = QStringLiteral("T1");
    d.show();
    ASSERT_FALSE(prompt.messages().isEmpty());
    QFile log(qj::ui::logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logged.contains(
        QStringLiteral("无效的字段名: Code or 1=1 [select * from ReaderType where Code or 1=1=?]")))
        << logged.toStdString();
}
