// The MARC import dialog over records written by yaz-marcdump: what lands in the pre-catalogue,
// the prices, and the refusals that leave the pre-catalogue as it was.
#include "app/catalogue/MarcBooks.h"
#include "app/catalogue/uMarcIn.h"
#include "app/shell/SystemTables.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "tests/app/ProgramDatabase.h"
#include "tests/app/catalogue/CatalogueFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

using qj::test::CatalogueTest;
using qj::test::ScriptedPrompt;

namespace {

// The path is built from the source directory macro, so the test data is found wherever the build
// runs.
QString marcFile(const char *name)
{
    return QStringLiteral(KELPO_SOURCE_DIR "/tests/data/marc/") + QLatin1String(name);
}

class MarcInTest : public CatalogueTest {
protected:
    /// Runs "确定(&C)" on a file; answers the one notice it shows and returns its text.
    QString import(const QString &file, bool *accepted = nullptr)
    {
        TFrmMarcIn dialog(programDb());
        dialog.show();
        dialog.EditFile->setText(file);
        ScriptedPrompt prompt;
        prompt.button(QMessageBox::Ok);
        dialog.BtConfirm->click();
        // The dialog's result is reported only when the caller asks for it.
        if (accepted)
            *accepted = dialog.result() == QDialog::Accepted;
        // Label1 is expected to be hidden once the click returns, whether the import worked or
        // not.
        EXPECT_FALSE(dialog.Label1->isVisible());
        return prompt.lastMessage();
    }
    // The column name is spliced into the SQL text, since a column name cannot be bound; the Id is
    // bound.
    QVariant column(int id, const QString &name)
    {
        return scalar(QStringLiteral("select %1 from BookinfoPre where Id=?").arg(name), {id});
    }
};

} // namespace

TEST_F(MarcInTest, eachRecordOfAStandardFileBecomesAPreCatalogueRow)
{
    bool accepted = false;
    EXPECT_EQ(import(marcFile("books.mrc"), &accepted),
              QStringLiteral("导入完成：新增 3 条，更新 0 条，跳过 0 条，截断 0 个过长的值。"));
    EXPECT_TRUE(accepted);
    ASSERT_EQ(scalar(QStringLiteral("select count(*) from BookinfoPre")).toInt(), 3);
    // The three records are read back as min(Id), min+1 and min+2, in file order.
    const int first = scalar(QStringLiteral("select min(Id) from BookinfoPre")).toInt();
    const std::pair<const char *, QVariant> expected[] = {
        {"BookIsbn", QStringLiteral("978-7-02-000220-7")},
        {"Grade", QStringLiteral("精装")},
        {"BookPrice", 25.0},
        {"language", QStringLiteral("chi")},
        {"Name", QStringLiteral("红楼梦")},
        {"YName", QStringLiteral("中国古典小说")},
        {"Writer", QStringLiteral("曹雪芹著")},
        {"Translator", QStringLiteral("高鹗续")},
        {"Publisher", QStringLiteral("人民文学出版社")},
        {"PubDate", QStringLiteral("1996")},
        {"BookPage", QStringLiteral("1606页")},
        {"Size", QStringLiteral("20cm")},
        {"Attach", QStringLiteral("光盘1张")},
        {"Remarks1", QStringLiteral("本书以贾、史、王、薛四大家族为背景。")},
        {"SortCode", QStringLiteral("I242.4")},
        {"PubNum", QStringLiteral("4")},
        {"RegDate", QStringLiteral("2013-05-20")}, // the computer's date, not the business date
    };
    for (const auto &[name, value] : expected)
        EXPECT_EQ(column(first, QString::fromLatin1(name)), value) << name;
    // With no translator in the second record, the column is NULL, not an empty string.
    EXPECT_TRUE(column(first + 1, QStringLiteral("Translator")).isNull());
    // Two 010 fields: the later one's ISBN and price stand.
    EXPECT_EQ(column(first + 2, QStringLiteral("BookIsbn")), QVariant(QStringLiteral("9787111075769")));
    EXPECT_EQ(column(first + 2, QStringLiteral("BookPrice")), QVariant(30.0));
}

TEST_F(MarcInTest, thePriceIsTheDigitsAndTheFirstPointOf010d)
{
    import(marcFile("prices.mrc"));
    // The five records follow Id order. For 1.234.5 the digits and only the first point are kept,
    // giving 1.2345. A lone point and 无 both give NULL.
    QVariantList prices;
    qj::db::Query q(connection());
    q.open(QStringLiteral("select BookPrice from BookinfoPre order by Id"));
    for (int r = 0; r < q.recordCount(); ++r)
        prices << q.value(r, 0);
    EXPECT_EQ(prices,
              QVariantList({25.0, 12.5, 1.2345, QVariant(), QVariant()})); // CNY25.00 12.50元 1.234.5 . 无
    EXPECT_EQ(marcPrice(QStringLiteral("")), std::nullopt);
}

TEST_F(MarcInTest, aTitleLongerThanItsColumnIsCutAndCounted)
{
    // 图书馆 repeated 34 times is 102 characters. Name keeps the first 100, and the notice counts one
    // cut value.
    EXPECT_EQ(import(marcFile("long.mrc")),
              QStringLiteral("导入完成：新增 1 条，更新 0 条，跳过 0 条，截断 1 个过长的值。"));
    EXPECT_EQ(scalar(QStringLiteral("select Name from BookinfoPre")).toString(),
              QStringLiteral("图书馆").repeated(34).left(100));
}

TEST_F(MarcInTest, aDamagedMissingOrEmptyFileImportsNothingAndTheDialogStays)
{
    // One existing row is added up front. A count that stays at 1 then shows that nothing was
    // added and nothing was removed.
    connection().exec(QStringLiteral("insert into BookinfoPre(Name) values (?)"),
                      {QStringLiteral("已有的书")});
    QTemporaryDir dir;
    auto write = [&](const char *name, const QByteArray &bytes) {
        QFile f(dir.filePath(QLatin1String(name)));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    };
    QFile books(marcFile("books.mrc"));
    books.open(QIODevice::ReadOnly);
    const QByteArray whole = books.readAll();
    // One byte inside the first record's title is altered, so its 200$a is refused as not GBK.
    QByteArray nonGbk = whole;
    nonGbk.replace(QByteArray("\xba\xec\xc2\xa5\xc3\xce"), QByteArray("\xba\xec\xff\xa5\xc3\xce")); // 红楼梦
    // Twenty records whose terminators after the 10th and the 11th were lost: the 10th runs on
    // over the next two.
    const QList<QByteArray> records = whole.split('\x1d');
    QByteArray swallowed;
    // Records 10 and 11 get no terminator, so record 10 runs on into 11 and 12 and fails its
    // record-length check.
    for (int n = 1; n <= 20; ++n)
        swallowed += records[(n - 1) % 3] + (n == 10 || n == 11 ? QByteArray() : QByteArray("\x1d"));

    const struct {
        QString file;
        const char *reason;
    } cases[] = {
        {write("half.mrc", whole.left(whole.size() / 2)),
         "第 1 条记录：字段 690（位置 266，长度 14）超出记录数据"},
        {write("nongbk.mrc", nonGbk), "第 1 条记录，字段 200$a：文字不是GBK编码"},
        {write("swallowed.mrc", swallowed), "第 10 条记录：记录长度"},
        {write("empty.mrc", QByteArray()), "文件中没有Marc记录"},
        {dir.filePath(QStringLiteral("missing.mrc")), "文件不存在"},
    };
    // Every refusal starts with the same two lines: nothing imported, then the file. The reason
    // comes after them.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reason);
        bool accepted = true;
        const QString message = import(c.file, &accepted);
        EXPECT_TRUE(message.startsWith(QStringLiteral("没有导入任何记录。\n文件：") + c.file +
                                       QStringLiteral("\n") + QString::fromUtf8(c.reason)))
            << message.toStdString();
        EXPECT_FALSE(accepted);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from BookinfoPre")).toInt(), 1);
    }
}

TEST_F(MarcInTest, aLockedDatabaseIsToldInTheSentenceEveryWindowUses)
{
    // The other connection keeps its transaction open across the import. Its write or table lock
    // blocks the import's save until rollback.
    qj::db::Connection other; // another workstation in the middle of a save
    ASSERT_TRUE(other.open(db->target(), systemTables()));
    other.beginTransaction();
    // A file is locked whole by any write; on a server, the lock a bulk change takes on the table.
    other.exec(db->isServer() ? QStringLiteral("lock table BookinfoPre in share mode")
                              : QStringLiteral("update BookinfoPre set Name = Name"));
    // A 50 ms busy timeout makes the blocked save give up quickly instead of waiting on the lock.
    connection().setBusyTimeout(50);
    bool accepted = true;
    const QString message = import(marcFile("books.mrc"), &accepted);
    other.rollback();

    EXPECT_EQ(message, QStringLiteral("没有导入任何记录。\n文件：") + marcFile("books.mrc") +
                           QStringLiteral("\n存盘失败：数据库正被其他工作站使用，请稍后再试。"));
    EXPECT_FALSE(accepted);
    // The pre-catalogue holds no rows at all, so not even part of the file was kept.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from BookinfoPre")).toInt(), 0);
}

TEST_F(MarcInTest, theFileButtonAsksForAMarcFileWithoutFilter)
{
    TFrmMarcIn dialog(programDb());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("从Marc数据导入"));
    EXPECT_EQ(dialog.BtConfirm->text(), QStringLiteral("确定(&C)"));
    EXPECT_EQ(dialog.BtCancel->text(), QStringLiteral("取消(&E)"));
    ScriptedPrompt prompt;
    // The scripted text answers the file dialog. The requests record that dialog's title and
    // filter.
    prompt.text(QStringLiteral("/data/新书.iso"));
    dialog.SbtFile->click();
    EXPECT_EQ(prompt.requests().at(0).text, QStringLiteral("选择Marc文件"));
    EXPECT_TRUE(prompt.requests().at(0).filter.isEmpty());
    EXPECT_EQ(dialog.EditFile->text(), QStringLiteral("/data/新书.iso"));
}
