// "导出Excel" of the two grids: the shown columns in the grid's order, every record, a new file
// named after the window, opened through the launcher.
#include "lib/grid/uXJDBGrid.h"
#include "lib/grid/uXJExcelExport.h"
#include "lib/grid/uXJQueryGrid.h"
#include "platform/office/ExportFile.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Launcher.h"
#include "tests/platform/office/XlsxReader.h"
#include "tests/support/FileOnlySuites.h"
#include "tests/support/ScriptedPrompt.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qj::db;
using qj::test::XlsxSheet;

namespace {

class GridExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The workbook reader needs the unzip tool, so without it the test is skipped rather than
        // failed.
        if (!qj::test::canReadWorkbooks())
            GTEST_SKIP() << "the unzip tool is not installed";
        // Exports go to the temporary folder, and the fixed clock makes file names end in
        // _20130318_090000; the launcher notes each target and returns launcherWorks.
        qj::office::setExportFolder(dir.path());
        qj::setClock([] { return QDateTime(QDate(2013, 3, 18), QTime(9, 0, 0)); });
        qj::ui::setLauncher([this](const qj::ui::LaunchRequest &r) {
            opened << r.target;
            return launcherWorks;
        });
        // Three records B1 to B3; the first Name, "=1+1", checks that text is not written as a
        // formula; Price is 10.5, 21 and 31.5, and Times is 4, 3 and 2.
        for (int i = 0; i < 3; ++i)
            table.appendRecord({QStringLiteral("B%1").arg(i + 1),
                                i == 0 ? QStringLiteral("=1+1") : QStringLiteral("书%1").arg(i),
                                10.5 * (i + 1), 4 - i});
        window.setWindowTitle(QStringLiteral("图书编目"));
        window.resize(600, 300);
        new QVBoxLayout(&window);
    }
    void TearDown() override
    {
        // The launcher, the clock and the export folder are process-wide, so they are reset for
        // the tests that follow.
        qj::ui::setLauncher({});
        qj::setClock({});
        qj::office::setExportFolder(QString());
    }

    XlsxSheet read(const QString &path)
    {
        XlsxSheet sheet;
        QString error;
        // EXPECT rather than ASSERT, so a failed load still returns a sheet and the caller's
        // checks report what is missing.
        EXPECT_TRUE(sheet.load(path, &error)) << error.toStdString();
        return sheet;
    }

    /// A data grid in the window with columns 条码, 书名, 价格, 次数; "次数" hidden.
    TXJDBGrid *dataGrid()
    {
        source.setDataset(&table);
        auto *grid = new TXJDBGrid(&window);
        window.layout()->addWidget(grid);
        const char *fields[] = {"Code", "Name", "Price", "Times"};
        const char *captions[] = {"条码", "书名", "价格", "次数"};
        grid->Columns().BeginUpdate();
        for (int i = 0; i < 4; ++i) {
            TXJColumn *c = grid->Columns().Add();
            c->SetFieldName(QString::fromLatin1(fields[i]));
            c->Title()->SetCaption(QString::fromUtf8(captions[i]));
            // Widths are 60, 120, 180 and 240 pixels.
            c->SetWidth(60 * (i + 1));
        }
        // The hidden fourth column must not reach the workbook.
        grid->Columns().Items(3)->SetVisible(false);
        grid->Columns().EndUpdate();
        grid->setDataSource(&source);
        window.show();
        QApplication::processEvents();
        return grid;
    }

    QTemporaryDir dir;
    QStringList opened;
    bool launcherWorks = true;
    MemTable table{{{QStringLiteral("Code"), FieldKind::Text, 20},
                    {QStringLiteral("Name"), FieldKind::Text, 100},
                    {QStringLiteral("Price"), FieldKind::Double, 0},
                    {QStringLiteral("Times"), FieldKind::Long, 0}}};
    DataSource source;
    QDialog window;
};

KELPO_FILE_ONLY_SUITE(GridExportTest);

TEST_F(GridExportTest, ADataGridExportsItsShownColumnsAndEveryRecordToANewWorkbook)
{
    TXJDBGrid *grid = dataGrid();
    // Starts away from the first record; after the export, recNo is expected to be 0.
    table.setRecNo(2);
    TXJExcelExport exporter;
    const QString path = exporter.ExportGrid(grid);

    // The file name is the window title followed by the fixed clock's date and time.
    EXPECT_EQ(path, QDir(dir.path()).filePath(QStringLiteral("图书编目_20130318_090000.xlsx")));
    EXPECT_EQ(opened, QStringList{path});
    EXPECT_EQ(table.recNo(), 0);
    const XlsxSheet sheet = read(path);
    const struct {
        const char *ref, *value;
    } cells[] = {{"A1", "条码"}, {"B1", "书名"}, {"C1", "价格"}, {"A2", "B1"},
                 {"B2", "=1+1"}, {"C2", "10.5"}, {"B4", "书2"},  {"C4", "31.5"}};
    for (const auto &c : cells) {
        // ASSERT before the next line dereferences the cell.
        ASSERT_NE(sheet.cell(QString::fromLatin1(c.ref)), nullptr) << c.ref;
        EXPECT_EQ(sheet.cell(QString::fromLatin1(c.ref))->value, QString::fromUtf8(c.value)) << c.ref;
    }
    EXPECT_EQ(sheet.cell(QStringLiteral("D1")), nullptr); // the hidden column stays out
    // Column indexes here start at 1 and pixel widths are divided by 6: 书名, 120 px, becomes 20.
    EXPECT_EQ(int(sheet.columnWidth(2)), 120 / 6);
    // With no formula in the sheet, "=1+1" stays as text in B2.
    EXPECT_FALSE(sheet.anyFormula());
    EXPECT_FALSE(sheet.look(QStringLiteral("A2")).border);
}

TEST_F(GridExportTest, ExportGridToExcelAddsTitleFooterAndBorders)
{
    TXJDBGrid *grid = dataGrid();
    // The title takes row 1 and the footer row 6, each merged across the three shown columns, with
    // headers and the three records in between; C5, the last data cell, gets a border.
    const QString path = ExportGridToExcel(QStringLiteral("图书清单"), QStringLiteral("共3册"), grid);
    const XlsxSheet sheet = read(path);
    EXPECT_EQ(sheet.cell(QStringLiteral("A1"))->value, QStringLiteral("图书清单"));
    EXPECT_EQ(sheet.cell(QStringLiteral("A6"))->value, QStringLiteral("共3册"));
    EXPECT_EQ(sheet.merges(), (QStringList{QStringLiteral("A1:C1"), QStringLiteral("A6:C6")}));
    EXPECT_TRUE(sheet.look(QStringLiteral("C5")).border);
}

TEST_F(GridExportTest, AQueryGridExportsItsColumnsInTheOrderTheOperatorGaveThem)
{
    auto *grid = new TXJQueryGrid(&window);
    window.layout()->addWidget(grid);
    grid->setDataset(&table);
    grid->setColumns({{QStringLiteral("Code"), QStringLiteral("条码"), 60},
                      {QStringLiteral("Name"), QStringLiteral("书名"), 120},
                      {QStringLiteral("Times"), QStringLiteral("次数"), 48}});
    window.show();
    // This moves 次数 to the front on screen only; the export has to follow this order, so A1 is 次数
    // and A2 is the first record's 4.
    grid->view()->horizontalHeader()->moveSection(2, 0);

    TXJExcelExport exporter;
    // With an empty title and footer, no rows are merged.
    const XlsxSheet sheet = read(exporter.ExportGridEh(QString(), QString(), grid));
    EXPECT_EQ(sheet.cell(QStringLiteral("A1"))->value, QStringLiteral("次数"));
    EXPECT_EQ(sheet.cell(QStringLiteral("A2"))->value, QStringLiteral("4"));
    EXPECT_EQ(sheet.cell(QStringLiteral("C1"))->value, QStringLiteral("书名"));
    // 次数, at 48 px, now the first column, gives 48 / 6 = 8.
    EXPECT_EQ(int(sheet.columnWidth(1)), 48 / 6);
    EXPECT_TRUE(sheet.merges().isEmpty());
}

TEST_F(GridExportTest, WithNothingToOpenTheWorkbookTheOperatorIsToldAndTheFileStays)
{
    TXJDBGrid *grid = dataGrid();
    // The launcher now reports failure, so the export has to tell the operator with a message box,
    // which is answered with Ok, and keep the file.
    launcherWorks = false;
    qj::test::ScriptedPrompt prompt;
    prompt.button(QMessageBox::Ok);
    TXJExcelExport exporter;
    const QString path = exporter.ExportGrid(grid);
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("没有发现Excel!"));
    EXPECT_TRUE(QFileInfo::exists(path));
}

} // namespace
