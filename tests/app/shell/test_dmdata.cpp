// The data module finds its database from ConSQL.ini beside the program and never creates one.
#include "app/shell/uDMData.h"
#include "platform/ui/AppPaths.h"
#include "platform/ui/ProgramLog.h"
#include "tests/support/FileOnlySuites.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>

#include <gtest/gtest.h>

namespace {

// Writes a one-section ini with CRLF line ends and the given bytes after Path=; an empty path
// leaves "Path=" with nothing after it. An ASSERT here returns only from this helper, so the
// calling test goes on.
void writeIni(const QString &dir, const QByteArray &path)
{
    QFile f(QDir(dir).filePath(QStringLiteral("ConSQL.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Server]\r\nPath=" + path + "\r\n");
}

// Sets the global program folder for one scope and clears it on destruction, even when a test
// leaves early, so later tests do not inherit it.
struct ProgramDir {
    explicit ProgramDir(const QString &dir) { qj::setProgramDir(dir); }
    ~ProgramDir() { qj::setProgramDir({}); }
};

} // namespace

KELPO_FILE_ONLY_SUITE(DataPathRule);

// Empty, drive-letter and relative paths all fall back to the program folder's Data/kelpo.dat. A
// UNC path keeps its share with every backslash turned into a slash, and an absolute Unix path is
// kept as written.
TEST(DataPathRule, OnlyASharedPathLeavesTheLocalFile)
{
    qj::setProgramDir(QStringLiteral("/opt/kelpo"));
    struct Case {
        const char *ini;
        const char *expected;
    };
    const Case cases[] = {
        {"", "/opt/kelpo/Data/kelpo.dat"},
        {"D:\\lib\\kelpo.dat", "/opt/kelpo/Data/kelpo.dat"},
        {"Data/other.dat", "/opt/kelpo/Data/kelpo.dat"},
        {"\\\\server\\share\\kelpo.dat", "//server/share/kelpo.dat"},
        {"/mnt/library/kelpo.dat", "/mnt/library/kelpo.dat"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TDMData::resolveDataPath(QString::fromUtf8(c.ini)), QString::fromUtf8(c.expected)) << c.ini;
    // Cleared by hand because this test uses no ProgramDir guard.
    qj::setProgramDir({});
}

// The empty temporary folder holds no ConSQL.ini. The failure shows a box, which the scripted
// prompt answers with Ok and records.
TEST(DataModuleCreate, WithoutTheIniFileTheProgramEnds)
{
    QTemporaryDir dir;
    ProgramDir p(dir.path());
    qj::test::ScriptedPrompt prompt;
    prompt.button(QMessageBox::Ok);
    TDMData dm;
    EXPECT_FALSE(dm.DataModuleCreate());
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("系统无法找到配置文件！"));
}

TEST(DataModuleCreate, AnEmptyPathOpensTheLocalDatabase)
{
    // Skipped when the tests run on the server: this checks a database file's path.
    SKIP_ON_SERVER("the database file's path; its own test is below");
    qj::test::TestDatabase db;
    ProgramDir p(db.dir());
    // An empty Path selects the local file, so DataPath must be the test database's own file.
    writeIni(db.dir(), "");
    TDMData dm;
    EXPECT_EQ(dm.open(), TDMData::CreateResult::Ok);
    EXPECT_EQ(DataPath, db.databasePath());
    EXPECT_TRUE(dm.ADOConnection1.isOpen());
}

TEST(DataModuleCreate, ASharedPathOpensThatFile)
{
    SKIP_ON_SERVER("the database file's path; its own test is below");
    qj::test::TestDatabase shared;
    QTemporaryDir programDir;
    ProgramDir p(programDir.path());
    // An absolute path to another TestDatabase's file, which the rule keeps as given.
    writeIni(programDir.path(), shared.databasePath().toUtf8());
    TDMData dm;
    EXPECT_EQ(dm.open(), TDMData::CreateResult::Ok);
    EXPECT_EQ(dm.ADOConnection1.path(), shared.databasePath());
}

TEST(DataModuleCreate, TheIniIsReadAsGbkSoAChineseFolderNameSurvives)
{
    SKIP_ON_SERVER("the database file's path; its own test is below");
    QTemporaryDir programDir, shareRoot;
    const QString folder = QDir(shareRoot.path()).filePath(QStringLiteral("图书馆"));
    QDir().mkpath(folder + QStringLiteral("/Data"));
    qj::test::TestDatabase shared;
    const QString target = folder + QStringLiteral("/kelpo.dat");
    // A real database is copied there so that opening the new path can succeed.
    ASSERT_TRUE(QFile::copy(shared.databasePath(), target));
    ProgramDir p(programDir.path());
    QFile ini(QDir(programDir.path()).filePath(QStringLiteral("ConSQL.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The path is written as GBK bytes, not UTF-8. Reading them in any other encoding would garble
    // the Chinese folder name, and DataPath would not equal target.
    ini.write("[Server]\r\nPath=" + QTextCodec::codecForName("GBK")->fromUnicode(target) + "\r\n");
    ini.close();
    TDMData dm;
    EXPECT_EQ(dm.open(), TDMData::CreateResult::Ok);
    EXPECT_EQ(DataPath, target);
}

TEST(DataModuleCreate, AMissingOrForeignFileFailsAndNothingIsCreated)
{
    QTemporaryDir dir;
    ProgramDir p(dir.path());
    writeIni(dir.path(), "");
    const QString local = QDir(dir.path()).filePath(QStringLiteral("Data/kelpo.dat"));
    {
        qj::test::ScriptedPrompt prompt;
        prompt.button(QMessageBox::Ok);
        TDMData dm;
        EXPECT_FALSE(dm.DataModuleCreate());
        EXPECT_EQ(prompt.lastMessage(), QStringLiteral("连接失败,请重新设置数据连接！"));
        EXPECT_FALSE(QFile::exists(local));
    }
    // The Data folder exists only from here on; the first part ran without it.
    QDir(dir.path()).mkpath(QStringLiteral("Data"));
    QFile f(local);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a database");
    f.close();
    TDMData dm;
    EXPECT_EQ(dm.open(), TDMData::CreateResult::ConnectFailed);
}

KELPO_FILE_ONLY_SUITE(DataTargetRule);

// The engine name chooses the target whatever its case. For PostgreSQL, the connection string is
// used and the path is ignored. An empty engine or SQLite applies the file rule to the path and
// ignores the connection string.
TEST(DataTargetRule, EngineChoosesTheServerAndItsConnectionString)
{
    qj::setProgramDir(QStringLiteral("/opt/kelpo"));
    using qj::db::DatabaseTarget;
    struct Case {
        const char *engine;
        const char *connection;
        const char *path;
        DatabaseTarget expected;
    };
    const Case cases[] = {
        {"", "", "", DatabaseTarget::file(QStringLiteral("/opt/kelpo/Data/kelpo.dat"))},
        {"SQLite", "host=x", "/mnt/lib/kelpo.dat",
         DatabaseTarget::file(QStringLiteral("/mnt/lib/kelpo.dat"))},
        {"PostgreSQL", "host=lib dbname=kelpo user=desk1", "",
         DatabaseTarget::postgres(QStringLiteral("host=lib dbname=kelpo user=desk1"))},
        {"postgresql", "service=kelpo", "/mnt/lib/kelpo.dat",
         DatabaseTarget::postgres(QStringLiteral("service=kelpo"))},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TDMData::resolveTarget(QString::fromUtf8(c.engine), QString::fromUtf8(c.connection),
                                         QString::fromUtf8(c.path)),
                  c.expected)
            << c.engine << " " << c.connection;
    qj::setProgramDir({});
}

TEST(DataModuleCreate, AServerDatabaseNamedInTheIniIsOpened)
{
    if (!qj::test::TestDatabase::onServer())
        GTEST_SKIP() << "needs the test server";
    // Opening must yield a server connection and leave DataPath empty, since no file is involved.
    qj::test::TestDatabase db; // its ConSQL.ini names its server database
    ProgramDir p(db.dir());
    TDMData dm;
    EXPECT_EQ(dm.open(), TDMData::CreateResult::Ok);
    EXPECT_TRUE(dm.ADOConnection1.isServer());
    EXPECT_TRUE(DataPath.isEmpty());
    EXPECT_EQ(
        dm.ADOConnection1.scalar(QStringLiteral("select count(*) from SystemUser where UseCode = 'ADMIN'"))
            .toInt(),
        1);
}

// Each connection string fails for a different reason, yet each must show the same box as a bad
// file and leave the connection closed.
TEST(DataModuleCreate, AServerThatCannotServeTheLibraryFailsAsABadFileDoes)
{
    if (!qj::test::TestDatabase::onServer())
        GTEST_SKIP() << "needs the test server";
    QTemporaryDir dir;
    ProgramDir p(dir.path());
    const QString server = qj::test::TestDatabase::serverConnection();
    const QString cases[] = {
        QStringLiteral("host=%1/nowhere user=postgres dbname=kelpo_seed").arg(dir.path()), // unreachable
        server + QStringLiteral(" user=nobody dbname=kelpo_seed"),                         // unknown user
        server + QStringLiteral(" dbname=no_such_library"),                                // no such database
        server + QStringLiteral(" dbname=postgres"), // not this system's
    };
    for (const QString &connection : cases) {
        // Opening WriteOnly truncates the file, so each pass rewrites the ini from scratch.
        QFile ini(QDir(dir.path()).filePath(QStringLiteral("ConSQL.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Server]\r\nPath=\r\nEngine=PostgreSQL\r\nConnection=" + connection.toUtf8() + "\r\n");
        ini.close();
        qj::test::ScriptedPrompt prompt;
        prompt.button(QMessageBox::Ok);
        TDMData dm;
        EXPECT_FALSE(dm.DataModuleCreate()) << connection.toStdString();
        EXPECT_EQ(prompt.lastMessage(), QStringLiteral("连接失败,请重新设置数据连接！"));
        EXPECT_FALSE(dm.ADOConnection1.isOpen());
    }
}

// libpq passes over a password file that its group or others may read, and says so only on the
// standard error, which a program started from the desktop has not: the connection then fails
// for want of a password. The log names the file and its permissions beside libpq's reason.
TEST(DataModuleCreate, APasswordFileOthersMayReadIsNamedInTheLog)
{
    QTemporaryDir dir;
    ProgramDir p(dir.path());
    const QString passfile = dir.filePath(QStringLiteral("pgpass"));
    QFile pass(passfile);
    ASSERT_TRUE(pass.open(QIODevice::WriteOnly));
    pass.write("*:*:*:librarian:secret\n");
    pass.close();
    // Owner read-write plus read for group and others is mode 0644, the permission text the log
    // must show.
    ASSERT_TRUE(
        pass.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    QFile ini(QDir(dir.path()).filePath(QStringLiteral("ConSQL.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The host is a socket folder that does not exist, so the connection fails whatever libpq
    // makes of the password file.
    ini.write("[Server]\r\nPath=\r\nEngine=PostgreSQL\r\nConnection=host=" + dir.path().toUtf8() +
              "/nowhere user=librarian dbname=kelpo passfile=" + passfile.toUtf8() + "\r\n");
    ini.close();
    TDMData dm;
    EXPECT_EQ(dm.open(), TDMData::CreateResult::ConnectFailed);
    QFile log(qj::ui::logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The whole log is read, so entries from earlier tests may come before this one; contains()
    // still finds the line.
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logged.contains(QStringLiteral("密码文件 %1 的权限 0644").arg(passfile)))
        << logged.toStdString();
}
