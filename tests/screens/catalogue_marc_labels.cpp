// A look at the catalogue windows as the operator sees them: the MARC import dialog while it
// works, the label window's two pages with labels made, and the first label sheets as PDF
// pages. Written only when KELPO_SCREENS names a folder.
#include "app/catalogue/uBarHelp.h"
#include "app/catalogue/uMarcIn.h"
#include "app/catalogue/uPrintBar.h"
#include "tests/app/ProgramDatabase.h"
#include "tests/app/catalogue/CatalogueFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using qj::test::CatalogueTest;

// Writes four window pictures and two PDFs into the folder; none of these saves is asserted.
TEST_F(CatalogueTest, zzScreens)
{
    if (qEnvironmentVariableIsEmpty("KELPO_SCREENS"))
        GTEST_SKIP() << "KELPO_SCREENS names the folder for screenshots";
    const QString out = qEnvironmentVariable("KELPO_SCREENS");
    // The application font is set before any window is built, so every grab below uses it.
    QApplication::setFont(QFont(QStringLiteral("宋体"), 9));

    TFrmMarcIn marc(programDb());
    marc.show();
    // The file name is only typed and Label1 is shown by hand, so the picture shows the dialog as
    // it looks while it works.
    marc.EditFile->setText(QStringLiteral("/home/馆员/新书/2013-05.iso"));
    marc.Label1->show();
    // qWait runs the event loop briefly so the window is painted before it is grabbed.
    QTest::qWait(50);
    marc.grab().save(out + QStringLiteral("/marcin.png"));

    // These four books, codes 000098 to 000101, are the range given to the label window below; the
    // two copies of one title differ only in CodeSet.
    connection().execScript(QStringLiteral(
        "insert into Bookinfo(Code, Name, SortCode, SortNum, CodeSet) values"
        " ('000098', '红楼梦', 'I242.4', '12', '上'), ('000099', '红楼梦', 'I242.4', '12', '下'),"
        " ('000100', '边城', 'I246.5', '3', NULL), ('000101', '围城', 'I246.5', '4', NULL);"));
    // Both templates are installed before the window opens, and each is loaded again just before
    // it is prepared.
    installTemplate(QStringLiteral("PrintBar.rmf"));
    installTemplate(QStringLiteral("PrintLab.rmf"));
    TFrmPrintBar labels(programDb());
    labels.show();
    labels.EditFront->setText(QStringLiteral("A"));
    labels.EditFrom->setText(QStringLiteral("000098"));
    labels.EditTo->setText(QStringLiteral("000101"));
    // BtmakeClick is called directly with prefix A, the range 000098 to 000101 and a quantity of
    // 2.
    labels.EditQty->setValue(2);
    labels.BtmakeClick();
    QTest::qWait(50);
    labels.grab().save(out + QStringLiteral("/printbar-page1.png"));
    labels.RMReport1.load(qj::programPath(QStringLiteral("report/PrintBar.rmf")));
    labels.RMReport1.prepare();
    labels.RMReport1.printToPdf(out + QStringLiteral("/barcodes.pdf"));

    // Rb2 makes labels again over the same range, and the second template turns them into the
    // spine PDF.
    labels.Rb2->setChecked(true);
    labels.BtmakeClick();
    labels.RMReport1.load(qj::programPath(QStringLiteral("report/PrintLab.rmf")));
    labels.RMReport1.prepare();
    labels.RMReport1.printToPdf(out + QStringLiteral("/spine.pdf"));

    labels.PageControl1->setCurrentWidget(labels.TabSheet2);
    labels.Rbb2->setChecked(true);
    // Each code is typed and confirmed with Return, as an operator would do on the second page.
    for (const char *code : {"000098", "000100"}) {
        labels.EditCode->setText(QString::fromLatin1(code));
        QTest::keyClick(labels.EditCode, Qt::Key_Return);
    }
    QTest::qWait(50);
    labels.grab().save(out + QStringLiteral("/printbar-page2.png"));

    TFrmBarHelp help;
    help.show();
    QTest::qWait(50);
    help.grab().save(out + QStringLiteral("/barhelp.png"));
}
