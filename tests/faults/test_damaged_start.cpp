// A database file that another program (or a failing disk) wrote over in the middle is refused
// at the start, with the connect-failure box and the engine's findings in the log, instead of
// surfacing later as raw engine errors in the middle of a save.
#include "LoanLibrary.h"

#include "app/shell/uDMData.h"
#include "platform/ui/ProgramLog.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace qj::test;

TEST(DamagedDatabase, APageWrittenOverInTheMiddleIsRefusedAtTheStartWithTheReasonInTheLog)
{
    SKIP_ON_SERVER("the server keeps its own files");
    TestDatabase db;
    fillLoanLibrary(db.connection(), 300);
    const int pageSize = db.connection().scalar(QStringLiteral("PRAGMA page_size")).toInt();
    const int pages = db.connection().scalar(QStringLiteral("PRAGMA page_count")).toInt();
    db.connection().close();
    db.useAsProgramDir();
    {
        QFile f(QDir(db.dir()).filePath(QStringLiteral("ConSQL.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Server]\r\nPath=\r\n");
    }
    {
        TDMData sound;
        ASSERT_EQ(sound.open(), TDMData::CreateResult::Ok) << "the undamaged copy opens";
    }
    // Another program writes a run of bytes over a page in the middle of the file.
    QFile file(db.databasePath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(qint64(pageSize) * (pages / 2)));
    file.write(QByteArray(pageSize, '\x5a'));
    file.close();

    ScriptedPrompt prompt;
    prompt.button(QMessageBox::Ok);
    TDMData dm;
    EXPECT_FALSE(dm.DataModuleCreate());
    EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("连接失败,请重新设置数据连接！")});
    EXPECT_EQ(dm.failureKind(), qj::db::DbErrorKind::Corrupt);
    EXPECT_FALSE(dm.ADOConnection1.isOpen());
    QFile log(qj::ui::logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logged.contains(QStringLiteral("连接失败: 数据库已损坏: ") + db.databasePath()))
        << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("page"), Qt::CaseInsensitive))
        << "the engine's findings: " << logged.toStdString();
}
