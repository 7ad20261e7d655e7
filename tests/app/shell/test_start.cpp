// The program's start: the application-wide settings, and a database the program could not
// save to refused at once, with the reason in the program's log.
#include "ShellFixture.h"

#include "app/shell/ProgramStart.h"
#include "platform/ui/AppPaths.h"
#include "platform/ui/ProgramLog.h"
#include "tests/support/FileOnlySuites.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QToolButton>
#include <QTranslator>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

KELPO_FILE_ONLY_SUITE(ProgramStart);

TEST(ProgramStart, CaptionsStayTheWindowsOwnAndEveryCalendarSpeaksChinese)
{
    const QLocale before;
    const QString name = QCoreApplication::applicationName();
    PrepareApplication();
    EXPECT_EQ(QCoreApplication::applicationName(), AppTitle);
    // The window system appends a display name set for the application to every caption;
    // none may be set, so the display name still follows the application's name.
    QCoreApplication::setApplicationName(QStringLiteral("renamed"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("renamed"));
    TFrmLogin login;
    EXPECT_EQ(login.windowTitle(), QStringLiteral("用户登陆"));

    // Month and day names come from the default locale, whatever the machine's language.
    EXPECT_EQ(QLocale().name(), QStringLiteral("zh_CN"));
    QCalendarWidget calendar;
    calendar.setCurrentPage(2013, 5);
    auto *month = calendar.findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), QStringLiteral("五月"));
    EXPECT_EQ(calendar.locale().dayName(7, QLocale::ShortFormat), QStringLiteral("周日"));
    // Qt's own texts, such as the standard buttons, are Chinese too.
    QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));

    for (QTranslator *t : qApp->findChildren<QTranslator *>())
        QCoreApplication::removeTranslator(t);
    QLocale::setDefault(before);
    QCoreApplication::setApplicationName(name);
}

namespace {

struct ProbeResult {
    bool ran = false;
    int exitCode = -1;
    QString output;
};

// Runs the data module's start on programDir as a user whom file permissions bind: this user
// unless it is root, for whom modes mean nothing; then the unprivileged "nobody".
ProbeResult runOpenProbe(const QString &programDir, QString *skipReason)
{
    QString program = QStringLiteral(SHELL_OPEN_PROBE);
    QStringList args{programDir};
    if (geteuid() == 0) {
        const passwd *nobody = getpwnam("nobody");
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (!nobody || setpriv.isEmpty()) {
            *skipReason = QStringLiteral("running as root without a user \"nobody\" and setpriv to drop to");
            return {};
        }
        args = QStringList{QStringLiteral("--reuid=%1").arg(nobody->pw_uid),
                           QStringLiteral("--regid=%1").arg(nobody->pw_gid), QStringLiteral("--clear-groups"),
                           program} +
               args;
        program = setpriv;
    }
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000))
        return {};
    return {true, p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
}

} // namespace

KELPO_FILE_ONLY_SUITE(DatabaseAccess);

TEST(DatabaseAccess, ADatabaseThisUserCannotWriteOrReadIsRefusedAtStartWithTheReasonLogged)
{
    struct Case {
        const char *name;
        mode_t file, folder;
        qj::db::DbErrorKind kind;
        const char *reason; // nullptr: the database opens
    };
    const Case cases[] = {
        {"writable", 0666, 0777, qj::db::DbErrorKind::Other, nullptr},
        {"read-only file", 0444, 0777, qj::db::DbErrorKind::ReadOnly, "数据库文件只读"},
        {"read-only folder", 0666, 0555, qj::db::DbErrorKind::ReadOnly, "数据库所在文件夹不可写"},
        {"unreadable file", 0000, 0777, qj::db::DbErrorKind::Unreadable, "无法读取数据库文件"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // root/prog is the program folder (its log is written there); root/data holds the
        // database that ConSQL.ini names by its full path.
        QTemporaryDir root;
        const QString prog = root.filePath(QStringLiteral("prog")),
                      data = root.filePath(QStringLiteral("data"));
        QDir().mkpath(prog);
        QDir().mkpath(data);
        const QString database = data + QStringLiteral("/kelpo.dat");
        qj::db::createDatabase(database, qj::test::databaseScripts());
        QFile ini(prog + QStringLiteral("/ConSQL.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Server]\r\nPath=" + database.toLocal8Bit() + "\r\n");
        ini.close();
        ::chmod(QFile::encodeName(root.path()).constData(), 0755);
        ::chmod(QFile::encodeName(prog).constData(), 0777);
        ::chmod(QFile::encodeName(database).constData(), c.file);
        ::chmod(QFile::encodeName(data).constData(), c.folder);

        QString skip;
        const ProbeResult result = runOpenProbe(prog, &skip);
        ::chmod(QFile::encodeName(data).constData(), 0755); // so the folder can be removed
        if (!skip.isEmpty())
            GTEST_SKIP() << skip.toStdString();
        ASSERT_TRUE(result.ran);
        QFile log(prog + QStringLiteral("/kelpo.log"));
        const QString logged = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
        if (!c.reason) {
            EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
            EXPECT_TRUE(logged.isEmpty()) << logged.toStdString();
            continue;
        }
        EXPECT_EQ(result.exitCode, 1) << result.output.toStdString();
        EXPECT_TRUE(result.output.contains(QStringLiteral("box: 连接失败,请重新设置数据连接！")))
            << result.output.toStdString();
        EXPECT_TRUE(result.output.contains(QStringLiteral("kind: %1").arg(int(c.kind))))
            << result.output.toStdString();
        EXPECT_TRUE(logged.contains(QString::fromUtf8(c.reason))) << logged.toStdString();
        EXPECT_TRUE(logged.contains(database)) << logged.toStdString();
    }
}

TEST(DatabaseAccess, EveryFailedConnectionWritesItsReasonToTheLog)
{
    QTemporaryDir dir;
    qj::setProgramDir(dir.path());
    QFile ini(dir.filePath(QStringLiteral("ConSQL.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Server]\r\nPath=\r\n");
    ini.close();
    {
        qj::test::ScriptedPrompt prompt;
        prompt.button(QMessageBox::Ok);
        TDMData dm;
        EXPECT_FALSE(dm.DataModuleCreate());
        EXPECT_EQ(prompt.lastMessage(), QStringLiteral("连接失败,请重新设置数据连接！"));
        EXPECT_EQ(dm.failureKind(), qj::db::DbErrorKind::NotFound);
    }
    EXPECT_EQ(qj::ui::logFilePath(), dir.filePath(QStringLiteral("kelpo.log")));
    QFile log(qj::ui::logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("连接失败")));
    EXPECT_TRUE(text.contains(QStringLiteral("文件不存在")));
    EXPECT_TRUE(text.contains(dir.filePath(QStringLiteral("Data/kelpo.dat"))));
    qj::setProgramDir({});
}
