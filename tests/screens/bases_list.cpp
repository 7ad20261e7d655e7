// A look at the window bases as the operator sees them: a book list sorted by title (▲), the
// publisher finder, an edit dialog and the book-copy finder. Written only when KELPO_SCREENS
// names a folder.
#include "app/bases/uFindBookSet.h"
#include "app/bases/uFindPublish.h"
#include "lib/grid/uXJDBGrid.h"
#include "platform/db/LazyQuery.h"
#include "tests/app/ProgramDatabase.h"
#include "tests/app/bases/TestWindows.h"
#include "tests/app/shell/ShellFixture.h"

#include <QDir>
#include <QLineEdit>

TEST_F(ShellTest, ListScreensSortedBookListPublisherFinderEditDialogBookCopyFinder)
{
    // Nothing is written unless the KELPO_SCREENS variable names a folder.
    if (qEnvironmentVariableIsEmpty("KELPO_SCREENS"))
        GTEST_SKIP() << "KELPO_SCREENS names the folder for screenshots";
    const QDir out(qEnvironmentVariable("KELPO_SCREENS"));
    // Twelve titles taken in turn by i % 12, so Name sorting groups the 400 books into runs of the
    // same title.
    const char *titles[] = {"红楼梦",     "西游记", "水浒传",  "三国演义", "围城", "边城",
                            "平凡的世界", "活着",   "阿Q正传", "骆驼祥子", "茶馆", "家"};
    const char *publishers[] = {"人民文学出版社", "中华书局", "上海古籍出版社", "商务印书馆"};
    // Wraps the 400 inserts in a single transaction.
    conn().exec(QStringLiteral("begin"));
    // Codes are zero-padded to 8 digits (i = 0 gives 00000001), prices run from 10.5 to 39.5 by i
    // % 30, and every book with i % 11 == 0 is marked 外借.
    for (int i = 0; i < 400; ++i)
        conn().exec(QStringLiteral("insert into Bookinfo(Code,Name,Scode,SortCode,BookIsbn,Publisher,Writer,"
                                   "BookPrice,RegDate,IsOut) values(?,?,?,?,?,?,?,?,?,?)"),
                    {QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0')),
                     QString::fromUtf8(titles[i % 12]), QStringLiteral("I24/%1").arg(i % 40 + 1),
                     QStringLiteral("I24"), QStringLiteral("978-7-02-%1").arg(100000 + i),
                     QString::fromUtf8(publishers[i % 4]), QStringLiteral("作者%1").arg(i % 9), 10.5 + i % 30,
                     QDate(2013, 1, 1).addDays(i % 200), i % 11 == 0 ? QStringLiteral("外借") : QString()});
    // The first four publishers get the plain names and the rest get their index appended, so i =
    // 5 gives 中华书局5.
    for (int i = 0; i < 12; ++i)
        conn().exec(QStringLiteral("insert into BookPub(Code,Isbn,PY) values(?,?,?)"),
                    {QString::fromUtf8(publishers[i % 4]) + (i < 4 ? QString() : QString::number(i)),
                     QStringLiteral("7-%1").arg(100 + i), QStringLiteral("RMWX")});
    conn().exec(QStringLiteral("commit"));

    TestBookList w;
    w.resize(1000, 560);
    w.show();
    // Calling the title-click handler on Name sorts the list by title, as a click would.
    w.DBGrid1->OnTitleClick(w.DBGrid1->FindColumnByFieldName(QStringLiteral("Name")));
    w.ADOqData->setRecNo(3);
    // Pending events are handled so that the grid is painted before it is grabbed.
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(out.filePath(QStringLiteral("list-sorted.png"))));

    TFrmFindPublish f(programDb());
    f.show();
    f.Edit1->setText(QStringLiteral("人民"));
    // The change handler is called directly so that the search for 人民 runs on the text just set.
    f.Edit1Change();
    QApplication::processEvents();
    EXPECT_TRUE(f.grab().save(out.filePath(QStringLiteral("finder-publisher.png"))));

    conn().exec(QStringLiteral(
        "insert into ReaderType(Code,CeQty,LimitDay,RenewTime,IsLimit) values('研究生',8,60,2,1)"));
    TestTypeEdit d;
    d.showForEdit(QStringLiteral("Code"), QStringLiteral("研究生"));
    QApplication::processEvents();
    EXPECT_TRUE(d.grab().save(out.filePath(QStringLiteral("edit-dialog.png"))));

    TFrmFindBookSet s(programDb());
    // The copy finder shows every copy of one title in Id order: i % 12 == 0 is true for 34 of the
    // 400 books.
    s.AdoqOther1->open(QStringLiteral("select * from Bookinfo where Name=? order by Id"),
                       {QStringLiteral("红楼梦")});
    s.show();
    QApplication::processEvents();
    EXPECT_TRUE(s.grab().save(out.filePath(QStringLiteral("finder-bookset.png"))));
}
