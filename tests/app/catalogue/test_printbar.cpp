// The label window: barcode ranges and their refusals, spine labels over books and
// periodicals, the reprint page's Enter, page changes, templates, and a printed sheet read
// back by a barcode scanner program.
#include "app/catalogue/CatalogueWindows.h"
#include "app/catalogue/uBarHelp.h"
#include "app/catalogue/uPrintBar.h"
#include "app/shell/uMain.h"
#include "tests/app/ProgramDatabase.h"
#include "tests/app/catalogue/CatalogueFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using qj::test::CatalogueTest;
using qj::test::ScriptedPrompt;

namespace {

// 0001005 sorts as text between 000100 and 000101. The periodical shares the code 000100 with a
// book, so the type choice decides which catalogue is read.
class PrintBarTest : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        connection().execScript(QStringLiteral(
            "insert into Bookinfo(Code, Name, SortCode, SortNum, CodeSet) values"
            " ('000100', '红楼梦', 'I242.4', '12', '上'), ('0001005', '红楼梦', 'I242.4', '12', '下'),"
            " ('000101', '边城', 'I246.5', '3', NULL), ('000102', '围城', 'I246.5', '4', NULL);"
            "insert into Magzinfo(Code, Name, SortCode, SortNum) values ('000100', '读者', 'Z89', "
            "'2013-05');"));
        // A fresh window is built for each test and released in TearDown before the base fixture
        // tears down.
        window = std::make_unique<TFrmPrintBar>(programDb());
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        CatalogueTest::TearDown();
    }
    QStringList column(qj::db::MemTable &table, const QString &field)
    {
        QStringList values;
        for (int r = 0; r < table.recordCount(); ++r)
            values << table.value(r, field).toString();
        return values;
    }
    /// "生成" with the first page filled in; the notice it shows, if any.
    QString generate(const QString &prefix, const QString &from, const QString &to, int copies = 1)
    {
        window->EditFront->setText(prefix);
        window->EditFrom->setText(from);
        window->EditTo->setText(to);
        window->EditQty->setValue(copies);
        ScriptedPrompt prompt;
        prompt.setAnswerAllWithDefault(true);
        window->Btmake->click();
        return prompt.lastMessage();
    }
    void typeCode(const QString &code)
    {
        window->EditCode->setText(code);
        QTest::keyClick(window->EditCode, Qt::Key_Return);
    }
    std::unique_ptr<TFrmPrintBar> window;
};

} // namespace

TEST_F(PrintBarTest, barcodesRunFromStartToEndWithLeadingZerosAndCopies)
{
    // The prefix " A " is trimmed to A. The numbers keep the width of the range, six digits, and
    // two copies give each code twice.
    EXPECT_EQ(generate(QStringLiteral(" A "), QStringLiteral("000098"), QStringLiteral("000101"), 2),
              QString());
    EXPECT_EQ(column(window->TblBarcode, QStringLiteral("Barcode")),
              QStringList(
                  {"A000098", "A000098", "A000099", "A000099", "A000100", "A000100", "A000101", "A000101"}));

    // Eighteen-digit numbers are still accepted as a range.
    EXPECT_EQ(generate({}, QStringLiteral("999999999999999998"), QStringLiteral("999999999999999999")),
              QString());
    EXPECT_EQ(column(window->TblBarcode, QStringLiteral("Barcode")),
              QStringList({"999999999999999998", "999999999999999999"}));

    // Zero copies give an empty table and no notice.
    EXPECT_EQ(generate({}, QStringLiteral("5"), QStringLiteral("7"), 0), QString());
    EXPECT_EQ(window->TblBarcode.recordCount(), 0);
}

TEST_F(PrintBarTest, numbersThatCannotMakeARangeAreRefusedInOrder)
{
    const struct {
        const char *from, *to;
        const char *message;
    } cases[] = {
        {"", "100", "请输入起始或终止号码！"},
        {"100", "10a", "号码必须是数字！"},
        {"1000000000000000000", "1000000000000000001", "号码不能超过18位！"},
        {"101", "100", "起始号码不能大于终止号码！"},
        {"99", "100", "起始号码和终止号码长度必须相等！"},
        {"000001", "100001", "标签数量不能超过100000个！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        // A row is added before each case. The check after the refusal then shows that a refused
        // range keeps the previous labels.
        window->TblBarcode.appendRecord({QStringLiteral("kept")});
        // The cases pass the earlier checks and trip just one. For example, 000001 to 100001 is
        // 100001 labels, one over the limit.
        EXPECT_EQ(generate({}, QString::fromLatin1(c.from), QString::fromLatin1(c.to)),
                  QString::fromUtf8(c.message));
        EXPECT_GT(window->TblBarcode.recordCount(), 0); // the previous labels stay
    }
}

TEST_F(PrintBarTest, spineLabelsTakeEveryItemWhoseBarcodeSortsInTheRange)
{
    window->Rb2->setChecked(true);
    EXPECT_TRUE(window->Cbxtype->isVisible());
    EXPECT_EQ(window->TemplateFile, QStringLiteral("PrintLab.rmf"));
    generate({}, QStringLiteral("000100"), QStringLiteral("000101"));
    // Three books fall between 000100 and 000101 as text, including 0001005; 000102 does not.
    // Scode1 to Scode3 take the class, the number and the volume, and a NULL volume becomes empty.
    EXPECT_EQ(column(window->TblBookmark, QStringLiteral("Scode1")),
              QStringList({"I242.4", "I242.4", "I246.5"}));
    EXPECT_EQ(column(window->TblBookmark, QStringLiteral("Scode2")), QStringList({"12", "12", "3"}));
    EXPECT_EQ(column(window->TblBookmark, QStringLiteral("Scode3")), QStringList({"上", "下", ""}));

    window->Cbxtype->setCurrentIndex(1); // 期刊: no volume number
    // With 期刊 chosen, only the periodical 000100 is read, and it gives no volume.
    generate({}, QStringLiteral("000100"), QStringLiteral("000101"));
    EXPECT_EQ(column(window->TblBookmark, QStringLiteral("Scode1")), QStringList({"Z89"}));
    EXPECT_EQ(column(window->TblBookmark, QStringLiteral("Scode3")), QStringList({""}));
}

TEST_F(PrintBarTest, theReprintPageAddsALabelPerCodeEnteredAndPageChangesChooseTheTemplate)
{
    window->Rb2->setChecked(true);
    window->EditFrom->setText(QStringLiteral("000100"));
    QTest::keyClick(window->EditFrom, Qt::Key_Return); // Enter on page 1 adds nothing
    EXPECT_EQ(window->TblBarcode.recordCount() + window->TblBookmark.recordCount(), 0);

    // The reprint page starts on barcodes (Rbb1), so the template switches to PrintBar.rmf, and 生成
    // is disabled there.
    window->PageControl1->setCurrentWidget(window->TabSheet2);
    EXPECT_FALSE(window->Btmake->isEnabled());
    EXPECT_EQ(window->TemplateFile, QStringLiteral("PrintBar.rmf"));
    EXPECT_TRUE(window->Rbb1->isChecked());
    window->EditFrontb->setText(QStringLiteral("A "));
    typeCode(QStringLiteral("000100"));
    typeCode(QString()); // empty: nothing
    typeCode(QStringLiteral(" 7"));
    // On this page the prefix and the code are used as typed, spaces included. The code box is
    // cleared after each Enter.
    EXPECT_EQ(column(window->TblBarcode, QStringLiteral("Barcode")), QStringList({"A 000100", "A  7"}));
    EXPECT_TRUE(window->EditCode->text().isEmpty());

    window->Rbb2->setChecked(true);
    EXPECT_TRUE(window->Cbxtypeb->isVisible());
    EXPECT_EQ(window->TemplateFile, QStringLiteral("PrintLab.rmf"));
    typeCode(QStringLiteral("000101"));
    // 999999 is not in the catalogue, so it adds no spine label.
    typeCode(QStringLiteral("999999")); // not in the catalogue: nothing
    EXPECT_EQ(column(window->TblBookmark, QStringLiteral("BarCode")), QStringList({"000101"}));
    EXPECT_EQ(column(window->TblBookmark, QStringLiteral("Scode1")), QStringList({"I246.5"}));

    // Back on the first page its own radio (书标) governs.
    window->PageControl1->setCurrentWidget(window->TabSheet1);
    EXPECT_TRUE(window->Btmake->isEnabled());
    EXPECT_EQ(window->TemplateFile, QStringLiteral("PrintLab.rmf"));
    // On the first page the report reads the spine-label table, because Rb2 is still checked
    // there.
    EXPECT_EQ(window->RMDBDataSet1.dataSet(), &window->TblBookmark);
}

TEST_F(PrintBarTest, aMissingTemplateIsNamedAndAnUnencodableCodeIsAskedAboutBeforePrinting)
{
    // The prefix 书 cannot be encoded in the template's barcode type, so both codes generated here
    // are asked about before printing.
    generate(QStringLiteral("书"), QStringLiteral("1"), QStringLiteral("2"));
    {
        ScriptedPrompt prompt;
        prompt.button(QMessageBox::Ok);
        window->Btpreview->click();
        // With no template installed yet, the preview names the missing file.
        EXPECT_TRUE(prompt.lastMessage().startsWith(QStringLiteral("无法使用报表模板 report/PrintBar.rmf")));
    }
    // Installing the template lets printing reach the question about unencodable codes.
    installTemplate(QStringLiteral("PrintBar.rmf"));
    ScriptedPrompt prompt;
    prompt.button(QMessageBox::No);
    window->Btprint->click(); // answered No: no printer dialog follows
    EXPECT_EQ(prompt.lastMessage(),
              QStringLiteral("有 2 个条码无法按模板的条码类型生成（预览中显示为红框），仍要打印吗？"));
    EXPECT_EQ(prompt.requests().at(0).title, QStringLiteral("询问"));
}

TEST_F(PrintBarTest, theHelpWindowShowsItsInstructions)
{
    ScriptedPrompt prompt;
    prompt.handle([](const qj::ui::PromptRequest &r) {
        auto *help = qobject_cast<TFrmBarHelp *>(r.dialog);
        EXPECT_NE(help, nullptr);
        EXPECT_EQ(help->windowTitle(), QStringLiteral("报表帮助"));
        EXPECT_TRUE(help->Memo1->isReadOnly());
        EXPECT_TRUE(help->Memo1->toPlainText().startsWith(QStringLiteral("  1、打印条码时,输入前缀")));
        EXPECT_EQ(help->Memo1->toPlainText().split(u'\n').size(), 11);
        // Answering Accepted closes the help window.
        return qj::ui::PromptAnswer{QDialog::Accepted, {}, true};
    });
    window->SbtHelp->click();
}

TEST_F(PrintBarTest, eightPrintedBarcodesReadBackWithAScanner)
{
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    // The test is skipped rather than failed when either outside tool is missing.
    if (zbarimg.isEmpty() || pdftoppm.isEmpty())
        GTEST_SKIP() << "zbarimg (zbar-tools) or pdftoppm (poppler-utils) is not installed";
    // Eight different codes: a scanner reports a code once per page however often it is printed.
    generate(QStringLiteral("A"), QStringLiteral("000098"), QStringLiteral("000105"));
    installTemplate(QStringLiteral("PrintBar.rmf"));
    ASSERT_TRUE(window->RMReport1.load(qj::programPath(QStringLiteral("report/PrintBar.rmf"))));
    ASSERT_TRUE(window->RMReport1.prepare());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    ASSERT_TRUE(window->RMReport1.printToPdf(pdf));
    // pdftoppm writes the first page at 200 dpi as page-1.png, the file that zbarimg reads.
    ASSERT_EQ(
        QProcess::execute(pdftoppm, {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"), pdf,
                                     dir.filePath(QStringLiteral("page"))}),
        0);
    QProcess scan;
    scan.start(zbarimg, {QStringLiteral("--quiet"), dir.filePath(QStringLiteral("page-1.png"))});
    ASSERT_TRUE(scan.waitForFinished(30000));
    // zbarimg prints one "type:data" line per code found. Sorting the lines makes the comparison
    // independent of the order in which the codes were read.
    QStringList codes = QString::fromUtf8(scan.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    codes.sort();
    EXPECT_EQ(codes,
              QStringList({"CODE-128:A000098", "CODE-128:A000099", "CODE-128:A000100", "CODE-128:A000101",
                           "CODE-128:A000102", "CODE-128:A000103", "CODE-128:A000104", "CODE-128:A000105"}));
}

TEST_F(PrintBarTest, theMainWindowsItemOpensTheLabelWindowModally)
{
    TFrmMain main;
    main.setLoginOnShow(false);
    registerCatalogueWindows(main);
    ScriptedPrompt prompt;
    // The window opens modally, so it is seen only through the prompt. It is rejected at once.
    prompt.handle([](const qj::ui::PromptRequest &r) {
        EXPECT_NE(qobject_cast<TFrmPrintBar *>(r.dialog), nullptr);
        EXPECT_EQ(r.dialog->windowTitle(), QStringLiteral("打印条码书标"));
        return qj::ui::PromptAnswer{QDialog::Rejected, {}, false};
    });
    main.findAction(QStringLiteral("NBarcode"))->trigger();
    // allAnswered shows that the modal window was actually raised.
    EXPECT_TRUE(prompt.allAnswered());
}
