// A look at the import wizard's three pages as the operator sees them. Written only when
// KELPO_SCREENS names a folder.
#include "app/catalogue/uImportData.h"
#include "lib/controls/uXJEdits.h"
#include "lib/grid/uXJDBGrid.h"
#include "platform/db/DataSource.h"
#include "platform/office/XlsxGrid.h"
#include "tests/app/ProgramDatabase.h"
#include "tests/app/shell/ShellFixture.h"

#include <QDir>
#include <QPushButton>
#include <QStackedWidget>

// Saves three pictures of the wizard: the first page after a file name is typed, the page after
// one Next, and the page after a second Next with three field mappings filled in.
TEST_F(ShellTest, ImportScreensTheWizardsThreePages)
{
    // An unset or empty variable skips the test instead of failing it, so ordinary runs write no
    // files.
    if (qEnvironmentVariableIsEmpty("KELPO_SCREENS"))
        GTEST_SKIP() << "KELPO_SCREENS names the folder for screenshots";
    const QDir out(qEnvironmentVariable("KELPO_SCREENS"));

    // The same four headings serve as the sheet's field names and as the workbook's column
    // entries, so the saved workbook's headings match the sheet's fields.
    std::vector<qj::db::FieldDef> defs;
    std::vector<qj::office::GridColumn> columns;
    for (const QString &c :
         {QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("部门"), QStringLiteral("电话")}) {
        defs.push_back({c, qj::db::FieldKind::Text, 50});
        columns.push_back({c, c, 80});
    }
    qj::db::MemTable sheet(defs);
    const char *names[] = {"张三", "李四", "王五", "赵六", "孙七", "周八"};
    // Traced through the loop, the codes come from arg(i + 1, 4, 10, '0') and run 0001 to 0006,
    // the department number i % 3 + 1 cycles 1, 2, 3, 1, 2, 3, and the phone numbers run 88010 to
    // 88015.
    for (int i = 0; i < 6; ++i)
        sheet.appendRecord({QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0')),
                            QString::fromUtf8(names[i]), QStringLiteral("第%1系").arg(i % 3 + 1),
                            QStringLiteral("8801%1").arg(i)});
    // The workbook is written into the database's folder, giving the wizard a real file to name on
    // its first page.
    const QString file = QDir(db->dir()).filePath(QStringLiteral("读者名单.xlsx"));
    qj::office::writeGridWorkbook(file, sheet, columns);

    // The wizard is given this grid, with its seven captioned columns over Readerinfo, and the
    // table name ReaderInfo through ImportProfile::of.
    QWidget list;
    list.setObjectName(QStringLiteral("FrmReaderData"));
    auto *grid = new TXJDBGrid(&list);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    qj::db::Query query(conn());
    query.open(QStringLiteral("select * from Readerinfo"));
    qj::db::DataSource source(&query);
    const char *gridColumns[][2] = {{"Code", "读者编号"},     {"Name", "姓名"},       {"Sax", "性别"},
                                    {"SortCode", "读者类别"}, {"Department", "部门"}, {"TelDay", "电话"},
                                    {"RegDate", "登记日期"}};
    for (const auto &c : gridColumns) {
        TXJColumn *column = grid->Columns().Add();
        column->SetFieldName(QString::fromLatin1(c[0]));
        column->Title()->SetCaption(QString::fromUtf8(c[1]));
    }
    grid->setDataSource(&source);

    // The prompt is set to answer with defaults for as long as it lives, which covers every step
    // of the wizard below.
    qj::test::ScriptedPrompt prompt;
    prompt.setAnswerAllWithDefault(true);
    {
        TFrmImportData w(programDb(), ImportProfile::of(grid, QStringLiteral("ReaderInfo")));
        w.show();
        w.EdtFile->setText(file);
        QCoreApplication::processEvents();
        ASSERT_TRUE(w.grab().save(out.filePath(QStringLiteral("import-1-type.png"))));
        w.BtnNext->click();
        QCoreApplication::processEvents();
        ASSERT_TRUE(w.grab().save(out.filePath(QStringLiteral("import-2-rows.png"))));
        w.BtnNext->click();
        // For each target field, locate finds its row in the mapping table and SFieldName is set
        // to a sheet heading; edit then post stores the change before the next locate moves the
        // cursor.
        qj::db::MemTable &m = w.tblSetFields();
        for (const auto &[field, from] :
             {std::pair{"Code", "编号"}, {"Name", "姓名"}, {"Department", "部门"}}) {
            m.locate(QStringLiteral("FieldName"), QString::fromLatin1(field));
            m.edit();
            m.fieldByName(QStringLiteral("SFieldName")).setValue(QString::fromUtf8(from));
            m.post();
        }
        m.first();
        QCoreApplication::processEvents();
        ASSERT_TRUE(w.grab().save(out.filePath(QStringLiteral("import-3-fields.png"))));
    }
    // The source was declared after list, so it is destroyed before list and its grid; detaching
    // the grid first leaves it no pointer to a destroyed source.
    grid->setDataSource(nullptr);
}
