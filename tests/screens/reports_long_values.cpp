// A look at long values as they print: the daily new-items window's grid print (as printed to
// PDF and as its preview draws the first page) and the book, reader and subscription list
// templates, each with a shelf, set number and amounts as long as their columns hold. Written
// only when KELPO_SCREENS names a folder.
#include "app/reports/uQryDaily.h"
#include "lib/gridprint/uXJQueryGridPrint.h"
#include "platform/db/Query.h"
#include "platform/reports/RMReport.h"
#include "tests/app/ProgramDatabase.h"
#include "tests/app/reports/ReportsFixture.h"

#include <QApplication>
#include <QDir>

TEST_F(ReportsTest, zzLongValuesPrinted)
{
    if (qEnvironmentVariableIsEmpty("KELPO_SCREENS"))
        GTEST_SKIP() << "KELPO_SCREENS names the folder for screenshots";
    const QDir out(qEnvironmentVariable("KELPO_SCREENS"));
    conn().execScript(QStringLiteral(R"(
insert into Bookinfo(Code, Name, SortCode, BookPrice, AvePrice, IsOut, BookIsbn, RegDate, CodeSet, Scode,
                     BookPosi, Publisher, Writer) values
  ('0000012345', '图书馆学概论', 'G25', 1234567.13, 1234567.13, '在库', '978-7-111-12345-6', '2013-03-18',
   'CS-0002', 'G25/123', 'A-1-10', '机械工业出版社', '王立'),
  ('0000012346', '中国图书馆分类法', 'G25', 9999999.99, 9999999.99, '在库', '978-7-5013-1234-5', '2013-03-18',
   'CS-0010', 'G254.1/2', 'TP-12-3', '国家图书馆出版社', '编委会');
update Bookinfo set BookPosi = 'TP-12-3-TP-12-3-TP-12-3-TP-12-' where Code = 'B001';
update Readerinfo set DepoSum = 1234567.13, CardId = '33010619800101123X', HandTel = '13800000000';
update Readerinfo set DepoSum = 9999999.99 where Code = 'R002';
insert into BookShort(Code, Name, Publisher, Writer, BookIsbn, BookPrice, RegQty, BeBuy, BookSum, RegDate, LinkMan)
  values ('S0001', '图书馆学概论', '机械工业出版社', '王立', '978-7-111-12345-6', 1234567.13, 8, 8, 9876537.04,
          '2013-03-18', '李明');
)"));

    TFrmQryDayIn dayIn(programDb()); // showing it lays its columns out and finds the day's new items
    dayIn.resize(1000, 400);
    dayIn.show();
    QApplication::processEvents();
    dayIn.setupPageHeader();
    EXPECT_TRUE(dayIn.PrintDBGridEh1->PrintToPdf(out.filePath(QStringLiteral("dayin-print.pdf"))));
    const TRMReport &pages = dayIn.PrintDBGridEh1->Prepare();
    ASSERT_GT(pages.pageCount(), 0);
    EXPECT_TRUE(qj::reports::renderPage(pages.pages()[0], 96)
                    .save(out.filePath(QStringLiteral("dayin-preview.png"))));

    struct Listed {
        const char *file;
        const char *rows;
    };
    for (const Listed &l : {Listed{"BookData", "select * from Bookinfo order by Code"},
                            Listed{"ReaderData", "select * from Readerinfo order by Code"},
                            Listed{"BookShortData", "select * from BookShort order by Code"}}) {
        qj::db::Query rows(conn());
        rows.open(QString::fromLatin1(l.rows));
        TRMDBDataSet dataSet(&rows);
        TRMReport report;
        report.setDataSet(&dataSet);
        ASSERT_TRUE(
            report.load(QStringLiteral(KELPO_SOURCE_DIR "/report/%1.rmf").arg(QString::fromLatin1(l.file))));
        ASSERT_TRUE(report.prepare());
        EXPECT_TRUE(report.printToPdf(out.filePath(QString::fromLatin1(l.file) + QStringLiteral(".pdf"))));
        EXPECT_TRUE(qj::reports::renderPage(report.pages()[0], 96)
                        .save(out.filePath(QString::fromLatin1(l.file) + QStringLiteral("-preview.png"))));
    }
}
