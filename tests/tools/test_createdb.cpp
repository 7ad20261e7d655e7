// kelpo-createdb, the tool that makes a library's database on a PostgreSQL server.
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qj::db;

namespace {

/// Runs the tests' cluster script (start DIR CREATEDB, or stop DIR) with the server's messages
/// in language; answers its exit code, its output in output.
int clusterScript(const QStringList &args, const QString &language, QString *output = nullptr)
{
    QProcess script;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KELPO_PG_LANGUAGE"), language);
    script.setProcessEnvironment(env);
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral(KELPO_PG_CLUSTER_SCRIPT), args);
    script.waitForFinished(180000);
    if (output)
        *output = QString::fromUtf8(script.readAll());
    return script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
}

} // namespace

// Whether the database is there yet is told by the server's error code, not by its words: a
// server that writes its messages in Chinese gets its library database all the same. (The
// cluster script makes its two template databases with the tool.)
TEST(CreateDb, MakesTheDatabaseOnAServerThatWritesChinese)
{
    if (!qj::test::TestDatabase::onServer())
        GTEST_SKIP() << "needs PostgreSQL (the server run)";
    QTemporaryDir parent(QDir::tempPath() + QStringLiteral("/kelpo-zh-XXXXXX"));
    ASSERT_TRUE(parent.isValid());
    // The server's own user (as root, the package's) finds its folder inside.
    QFile::setPermissions(parent.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                             QFile::ExeGroup | QFile::ExeOther);
    const QString dir = parent.filePath(QStringLiteral("pg"));
    const auto stop = qScopeGuard([&] { clusterScript({QStringLiteral("stop"), dir}, {}); });
    QString output;
    EXPECT_EQ(clusterScript({QStringLiteral("start"), dir, QStringLiteral(KELPO_CREATEDB)},
                            QStringLiteral("zh_CN"), &output),
              0)
        << output.toStdString();

    Connection missing;
    QString why;
    DbErrorKind kind = DbErrorKind::Other;
    EXPECT_FALSE(missing.openUnchecked(
        DatabaseTarget::postgres(QStringLiteral("host=%1 user=postgres dbname=nosuch").arg(dir)), &why,
        &kind));
    EXPECT_TRUE(why.contains(QStringLiteral("不存在"))) << "the server writes Chinese: " << why.toStdString();
    EXPECT_EQ(kind, DbErrorKind::NotFound);
    Connection made;
    ASSERT_TRUE(made.open(
        DatabaseTarget::postgres(QStringLiteral("host=%1 user=postgres dbname=kelpo_seed").arg(dir)),
        systemTables(), &why))
        << why.toStdString();
    EXPECT_EQ(made.scalar(QStringLiteral("select count(*) from SystemUser where UseCode = 'Admin'")).toInt(),
              1);
}
