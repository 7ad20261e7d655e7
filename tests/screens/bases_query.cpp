// A look at a loans query window as the operator sees it: layout columns, footer sums and the
// count; its first printed page; and its workbook. Written only when KELPO_SCREENS names a folder.
#include "app/bases/uMDIBaseQuery.h"
#include "lib/grid/uXJExcelExport.h"
#include "lib/gridprint/uXJQueryGridPrint.h"
#include "platform/office/ExportFile.h"
#include "platform/ui/Launcher.h"
#include "tests/app/ProgramDatabase.h"
#include "tests/app/shell/ShellFixture.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTableView>

TEST_F(ShellTest, QueryScreensLoansWithFooterCountPrintedPageAndWorkbook)
{
    // Nothing is written unless KELPO_SCREENS names a folder.
    if (qEnvironmentVariableIsEmpty("KELPO_SCREENS"))
        GTEST_SKIP() << "KELPO_SCREENS names the folder for screenshots";
    const QDir out(qEnvironmentVariable("KELPO_SCREENS"));
    const char *titles[] = {"红楼梦", "西游记", "水浒传", "三国演义", "围城", "边城", "平凡的世界", "活着"};
    const char *names[] = {"张三", "李四", "王五", "赵六"};
    // Book codes are padded to five digits, B00001 to B00008, and the volume cycles 第1册 to 第3册 by
    // i % 3.
    for (int i = 0; i < 8; ++i)
        conn().exec(QStringLiteral("insert into Bookinfo(Code,Name,CodeSet) values(?,?,?)"),
                    {QStringLiteral("B%1").arg(i + 1, 5, 10, QLatin1Char('0')), QString::fromUtf8(titles[i]),
                     QStringLiteral("第%1册").arg(i % 3 + 1)});
    for (int i = 0; i < 4; ++i)
        conn().exec(QStringLiteral("insert into Readerinfo(Code,Name) values(?,?)"),
                    {QStringLiteral("R%1").arg(i + 1, 3, 10, QLatin1Char('0')), QString::fromUtf8(names[i])});
    // 60 loans go over 8 books and 4 readers in turn; i % 3 == 0 gives 已还 (20 loans) and the other
    // 40 are 未还; RenewTimes, ExceedDay and ExceedFund vary by i % 3 and i % 5, and even i are
    // marked paid.
    for (int i = 0; i < 60; ++i)
        conn().exec(QStringLiteral("insert into Borrowinfo(Code,Rcode,State,BorrowDate,ReturnDate,RenewTimes,"
                                   "ExceedDay,ExceedFund,IsPay,Operator) values(?,?,?,?,?,?,?,?,?,?)"),
                    {QStringLiteral("B%1").arg(i % 8 + 1, 5, 10, QLatin1Char('0')),
                     QStringLiteral("R%1").arg(i % 4 + 1, 3, 10, QLatin1Char('0')),
                     i % 3 ? QStringLiteral("未还") : QStringLiteral("已还"),
                     QDate(2013, 3, 1).addDays(i % 18), QDate(2013, 4, 1).addDays(i % 18), i % 3,
                     double(i % 5), QVariant::fromValue(qj::db::Currency::fromUnits((i % 5) * 1000)),
                     i % 2 == 0, QStringLiteral("管理员")});
    ProgramSession().libraryName = QStringLiteral("青简市第一中学图书馆");

    // The three sum fields get footer totals, and the order clause is added after the query text.
    QueryProfile p;
    p.componentName = QStringLiteral("FrmQryBorrow");
    p.caption = QStringLiteral("借书查询");
    p.sql = QStringLiteral("select * from QryBorrow");
    p.orderBy = QStringLiteral(" order by Id");
    p.sumFields = {QStringLiteral("RenewTimes"), QStringLiteral("ExceedDay"), QStringLiteral("ExceedFund")};
    TMDIBaseQuery w(programDb(), p);
    // Each loan date is the first bound date plus 0 to 17 days, so all 60 rows fall between the
    // two bounds.
    w.Condition = {QStringLiteral("BorrowDate>=? and BorrowDate<=?"),
                   {QDate(2013, 3, 1), QDate(2013, 3, 18)}};
    w.CaptionText = QStringLiteral("借书日期: 从2013-03-01 到 2013-03-18");
    w.LbCaption->setText(w.CaptionText);
    // The condition and the caption are set before the query is opened with them.
    w.OpenWithCondition();
    w.resize(1000, 560);
    w.show();
    QApplication::processEvents();
    // Moving the current index to row 3 shows a selected row in the picture.
    w.DBGridEh1->view()->setCurrentIndex(w.DBGridEh1->view()->model()->index(3, 0));
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(out.filePath(QStringLiteral("query-window.png"))));

    // The page header is set up before the grid is printed to PDF.
    w.setupPageHeader();
    EXPECT_TRUE(w.PrintDBGridEh1->PrintToPdf(out.filePath(QStringLiteral("query-page.pdf"))));

    qj::office::setExportFolder(out.path());
    // The launcher is replaced by one that only returns true, so the exported workbook is not
    // opened by another program.
    qj::ui::setLauncher([](const qj::ui::LaunchRequest &) { return true; });
    TXJExcelExport exporter;
    // ExportGridEh returns the path of the workbook it wrote into the export folder.
    const QString book = exporter.ExportGridEh(QStringLiteral("=1+1"),
                                               QStringLiteral("合计 60 条\n制表: 管理员"), w.DBGridEh1);
    EXPECT_TRUE(QFile::exists(book));
    // QFile::rename does not overwrite an existing file, so an older copy is removed first.
    QFile::remove(out.filePath(QStringLiteral("query-workbook.xlsx")));
    QFile::rename(book, out.filePath(QStringLiteral("query-workbook.xlsx")));
    // The default launcher and export folder are put back for later tests.
    qj::ui::setLauncher({});
    qj::office::setExportFolder(QString());
}
