// The data upgrade from an older database of this system: in the window and on the settings
// page, on real database files.
#include "app/admin/uParameter.h"
#include "app/admin/uUpData.h"
#include "tests/app/ProgramDatabase.h"
#include "tests/app/shell/ShellFixture.h"

#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

using qj::test::ScriptedPrompt;

namespace {

// The source is a separate database file holding old data. Both databases get a qryLog table and
// an OldView view with different contents, so each test can see which side survives.
class UpgradeTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The old database is a file on every engine.
        source = std::make_unique<qj::test::TestDatabase>(true, qj::test::TestDatabase::Placement::File);
        qj::db::Connection &s = source->connection();
        // The source rows are chosen to be checked later: Ids 700 and 701 should not be copied, an
        // Isstop of -1 should read as true, the layout titles are changed and Type is emptied.
        s.execScript(QStringLiteral(
            "insert into Bookinfo(Code, Name, Id) values ('S1', '旧书', 700), ('S2', '旧书二', 701);"
            "insert into Readerinfo(Code, Name, Isstop) values ('R1', '老读者', -1);"
            "insert into SystemUser(UseCode, UseName, Duty, Passwords) values ('old', '老操作员', '操作员', "
            "'');"
            "insert into BookPub(Code, Isbn) values ('旧出版社', '7-100');"
            "update TableStructure set ColumnsName = '旧标题';"
            "delete from Type;"
            "create table qryLog (a int); insert into qryLog values (1);"
            "create view OldView as select Code from Bookinfo;"));
        // The target's values differ from the source's, for example qryLog holds 2 rather than 1
        // and the publishers differ, so a kept table can be told from a copied one.
        conn().execScript(QStringLiteral("insert into Bookinfo(Code, Name) values ('T1', '新库的书');"
                                         "insert into BookPub(Code, Isbn) values ('新出版社', '7-200');"
                                         "create table qryLog (a int); insert into qryLog values (2);"
                                         "create view OldView as select Code from Bookinfo;"));
    }
    void TearDown() override
    {
        // The source is released before the base fixture tears down the test environment.
        source.reset();
        ShellTest::TearDown();
    }

    QString scalarText(const QString &sql) { return conn().scalar(sql).toString(); }

    QByteArray sourceBytes()
    {
        QFile f(source->databasePath());
        // Returns the whole file, or an empty array when the file cannot be opened; comparing the
        // two calls shows that the source was never written.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    /// The state of the target that an upgrade replaces or keeps.
    QStringList targetState()
    {
        // Each query's column text plus the index names, collected in a fixed order; equal
        // snapshots taken before and after mean the target was left untouched.
        QStringList state;
        for (const char *sql :
             {"select Code from Bookinfo order by Code", "select UseCode from SystemUser order by UseCode",
              "select count(*) from UserModule", "select Code from BookPub order by Code",
              "select count(*) from Readerinfo", "select a from qryLog", "select count(*) from Type",
              "select min(ColumnsName) from TableStructure"})
            state << qj::test::columnText(conn(), QString::fromLatin1(sql));
        state << indexNames();
        return state;
    }

    /// The target's indexes: an upgrade builds them again after the rows, and keeps every one.
    QString indexNames()
    {
        return qj::test::columnText(
            conn(),
            conn().isServer()
                ? QStringLiteral(
                      "select indexname from pg_indexes where schemaname = current_schema() order by 1")
                : QStringLiteral("select name from sqlite_master where type = 'index' order by 1"));
    }

    std::unique_ptr<qj::test::TestDatabase> source;
};

} // namespace

TEST_F(UpgradeTest, theWindowReplacesTheDataKeepsTheDeliveredTablesAndEndsTheProgram)
{
    const QByteArray before = sourceBytes();
    const QString indexes = indexNames();
    // This confirms the target really has a Bookinfo_Name index, so the index comparison at the
    // end tests something.
    ASSERT_TRUE(indexes.contains(QStringLiteral("Bookinfo_Name"), Qt::CaseInsensitive));
    TFrmUpData window(programDb());
    window.show();
    // The progress bar stays hidden until an upgrade runs.
    EXPECT_FALSE(window.Panel1->Pb1->isVisible());
    {
        ScriptedPrompt prompt;
        // The scripted text answers the file-open dialog that SpeedButton2 shows.
        prompt.text(source->databasePath()); // the open dialog
        window.Panel1->SpeedButton2->click();
    }
    EXPECT_EQ(window.Panel1->EdtPath->text(), source->databasePath());
    ASSERT_TRUE(window.Panel1->adosConnection);

    ScriptedPrompt prompt;
    // Two Oks: the first answers the confirmation question and the second dismisses the success
    // message.
    prompt.button(QMessageBox::Ok).button(QMessageBox::Ok);
    window.Panel1->BitBtn1->click();
    EXPECT_EQ(prompt.requests().front().title, QStringLiteral("询问"));
    EXPECT_EQ(prompt.requests().front().text, QStringLiteral("是否要升级。"));
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("升级成功,请重新进入系统！"));
    EXPECT_TRUE(programEnded);
    EXPECT_FALSE(window.isVisible());

    EXPECT_EQ(qj::test::columnText(conn(), QStringLiteral("select Code from Bookinfo order by Code")),
              QStringLiteral("S1,S2"));
    // The source Ids are not carried over: no row has an Id of 700 or more.
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from Bookinfo where Id >= 700")).toInt(), 0);
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from Readerinfo where Isstop = true")).toInt(),
              1);
    // The next start logs in against the upgraded operators.
    EXPECT_EQ(qj::test::columnText(conn(), QStringLiteral("select UseCode from SystemUser order by UseCode")),
              QStringLiteral("Admin,old"));
    // Kept as delivered: publishers (window), layouts, the class tree, "qry..." tables.
    EXPECT_EQ(scalarText(QStringLiteral("select Code from BookPub")), QStringLiteral("新出版社"));
    EXPECT_NE(scalarText(QStringLiteral("select min(ColumnsName) from TableStructure")),
              QStringLiteral("旧标题"));
    EXPECT_GT(conn().scalar(QStringLiteral("select count(*) from Type")).toInt(), 0);
    // The qryLog table keeps the target's value 2, not the source's 1.
    EXPECT_EQ(conn().scalar(QStringLiteral("select a from qryLog")).toInt(), 2);
    // Every index that existed before the upgrade exists again afterwards.
    EXPECT_EQ(indexNames(), indexes);
    // The old database is only read.
    EXPECT_EQ(sourceBytes(), before);
}

// Unlike the window, the settings page also copies the publishers, and it neither ends the program
// nor closes.
TEST_F(UpgradeTest, theSettingsPageAlsoCopiesThePublishersAndStaysOpen)
{
    conn().exec(QStringLiteral("insert into AcctInfo(CorpName) values('新库')"));
    source->connection().exec(QStringLiteral("insert into AcctInfo(CorpName) values('旧馆')"));
    TFrmParameter dialog(programDb());
    dialog.show();
    ASSERT_TRUE(dialog.UpData->chooseSource(source->databasePath()));
    ScriptedPrompt prompt;
    prompt.button(QMessageBox::Ok); // the question only: the page ends silently
    dialog.UpData->BitBtn1->click();
    EXPECT_FALSE(programEnded);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(scalarText(QStringLiteral("select Code from BookPub")), QStringLiteral("旧出版社"));
    EXPECT_EQ(scalarText(QStringLiteral("select Code from Bookinfo where Code='S1'")), QStringLiteral("S1"));
    // The page shows the settings row it brought; "确认" then writes that row.
    EXPECT_EQ(dialog.DBEdit1->text(), QStringLiteral("旧馆"));
    dialog.BtSave->click();
    EXPECT_EQ(qj::test::columnText(conn(), QStringLiteral("select CorpName from AcctInfo")),
              QStringLiteral("旧馆"));
}

TEST_F(UpgradeTest, aSourceRowBreakingATargetRuleLeavesEverythingAsItWas)
{
    // An older layout without the key on reader codes, holding one code twice.
    source->connection().execScript(
        QStringLiteral("drop table Readerinfo;"
                       "create table Readerinfo (Code varchar(20), Name varchar(20));"
                       "insert into Readerinfo values ('R1', '甲'), ('r1', '乙');"));
    const QStringList before = targetState();
    TFrmUpData window(programDb());
    window.show();
    ASSERT_TRUE(window.Panel1->chooseSource(source->databasePath()));
    ScriptedPrompt prompt;
    prompt.button(QMessageBox::Ok).button(QMessageBox::Ok);
    window.Panel1->BitBtn1->click();
    EXPECT_TRUE(prompt.lastMessage().startsWith(QStringLiteral("数据升级失败")));
    // The failed upgrade leaves the target snapshot identical and no transaction open, and the
    // window stays open.
    EXPECT_EQ(targetState(), before);
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_FALSE(programEnded);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(UpgradeTest, theDatabaseInUseAndFilesNotOfThisSystemAreRefusedWhenChosen)
{
    const QString text = db->dir() + QStringLiteral("/notes.dat");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a database");
    f.close();
    // The refused choices are the target's own file by direct path and by a ../ path, a file that
    // is not a database, and a file that does not exist.
    const QStringList refused = {
        db->databasePath(),
        db->dir() + QStringLiteral("/Data/../Data/kelpo.dat"), // the same file by another road
        text,
        db->dir() + QStringLiteral("/missing.dat"),
    };
    const QStringList before = targetState();
    for (const QString &file : refused) {
        SCOPED_TRACE(file.toStdString());
        TFrmUpData window(programDb());
        window.show();
        ScriptedPrompt prompt;
        // One Ok dismisses the refusal message; chooseSource returns false and no source
        // connection is kept.
        prompt.button(QMessageBox::Ok);
        EXPECT_FALSE(window.Panel1->chooseSource(file));
        EXPECT_FALSE(window.Panel1->adosConnection);
        prompt.button(QMessageBox::Ok).button(QMessageBox::Ok);
        // Starting an upgrade with no source accepted only shows the request to set the source,
        // and the target stays unchanged.
        window.Panel1->BitBtn1->click();
        EXPECT_EQ(prompt.lastMessage(), QStringLiteral("请设置右边的原账套数据库"));
        EXPECT_EQ(targetState(), before);
    }
}
