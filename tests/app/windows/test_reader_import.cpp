// "从Excel导入" of the reader list through the import wizard: codes with their leading zeros,
// the template named after the list, and a changed telephone written over with "覆盖".
#include "app/catalogue/uImportData.h"
#include "app/circulation/uReaderData.h"
#include "app/windows/AppWindows.h"
#include "lib/controls/uXJButtons.h"
#include "lib/controls/uXJEdits.h"
#include "platform/db/Dataset.h"
#include "platform/office/XlsxGrid.h"
#include "platform/ui/AppPaths.h"
#include "tests/app/ProgramDatabase.h"
#include "tests/app/circulation/ReaderFixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

using qj::test::ReaderTest;
using qj::test::ScriptedPrompt;

namespace {

// Writes a two-reader workbook named 新读者.xlsx into dir and returns its path. Only the first
// reader's telephone comes from the caller, so a second call with another number gives the same
// codes and names with one changed value. The codes are Text fields, which keeps 000123 and 000124
// with their leading zeros instead of turning them into numbers.
QString workbook(const QString &dir, const QString &telephone)
{
    // Three Text columns of size 20 and a Date column with size 0. Their names are the source
    // names that the first import maps to Code, Name, TelDay and RegDate.
    std::vector<qj::db::FieldDef> defs{{QStringLiteral("编号"), qj::db::FieldKind::Text, 20},
                                       {QStringLiteral("姓名"), qj::db::FieldKind::Text, 20},
                                       {QStringLiteral("电话"), qj::db::FieldKind::Text, 20},
                                       {QStringLiteral("登记"), qj::db::FieldKind::Date, 0}};
    qj::db::MemTable sheet(defs);
    sheet.appendRecord({QStringLiteral("000123"), QStringLiteral("钱一"), telephone, QDate(2013, 5, 20)});
    sheet.appendRecord(
        {QStringLiteral("000124"), QStringLiteral("钱二"), QStringLiteral("5550002"), QDate(2013, 5, 21)});
    const QString path = QDir(dir).filePath(QStringLiteral("新读者.xlsx"));
    // One grid column per field, in the same order as defs, each built from the field's own name.
    std::vector<qj::office::GridColumn> columns;
    for (const auto &d : defs)
        columns.push_back({d.name, d.name, 80});
    qj::office::writeGridWorkbook(path, sheet, columns);
    return path;
}

} // namespace

// The first run maps the four columns by hand and saves them as the template, then imports both
// readers as new rows. The second run maps nothing and relies on that saved template. With the
// update box checked, it must count both codes as updated and replace 钱一's telephone.
TEST_F(ReaderTest, ReadersComeFromAWorkbookAndASecondImportOverwritesWithTheSavedTemplate)
{
    wireSubsystemHooks();
    // The guard clears ReaderImportHook on every exit from the test, failed assertions included,
    // so the hook does not outlive this test.
    auto reset = qScopeGuard([] { ReaderImportHook = nullptr; });
    TFrmReaderData w(programDb());
    w.show();
    ScriptedPrompt prompt;
    // Any other prompt that comes up gets its default answer.
    prompt.setAnswerAllWithDefault(true);

    // run scripts the wizard before clicking BtExcel, because the click is what opens the wizard
    // as a dialog and hands it to the scripted handler.
    auto run = [&](const QString &file, bool firstTime) {
        // file and firstTime are captured by value, so each handler keeps the values of its own
        // run.
        prompt.handle([&, file, firstTime](const qj::ui::PromptRequest &request) {
            auto *wizard = qobject_cast<TFrmImportData *>(request.dialog);
            EXPECT_NE(wizard, nullptr);
            // Another dialog in the wizard's place is rejected, which ends that import without
            // touching the readers.
            if (!wizard)
                return qj::ui::PromptAnswer{QDialog::Rejected, {}, false};
            TFrmImportData &d = *wizard;
            d.show();
            // The template path is built from the window's and the grid's names under bmp, so a
            // template saved here is found again by the next run.
            EXPECT_EQ(d.TemplateFile(), qj::programPath(QStringLiteral("bmp/FrmReaderData-DBGrid1")));
            d.EdtFile->setText(file);
            // The two Next clicks bring the wizard to the step whose field table tblSetFields is
            // edited below.
            d.BtnNext->click();
            d.BtnNext->click();
            if (firstTime) {
                qj::db::MemTable &m = d.tblSetFields();
                for (const auto &[field, from] :
                     {std::pair{"Code", "编号"}, {"Name", "姓名"}, {"TelDay", "电话"}, {"RegDate", "登记"}}) {
                    // Each row of the field table is found by its target column; the source column
                    // is then written into SFieldName. A failed locate reports the field's name.
                    EXPECT_TRUE(m.locate(QStringLiteral("FieldName"), QString::fromLatin1(field))) << field;
                    m.edit();
                    m.fieldByName(QStringLiteral("SFieldName")).setValue(QString::fromUtf8(from));
                    m.post();
                }
                d.BtnSave->click();
            }
            // The update box is left clear on the first run and checked on the second. The second
            // run therefore writes over the existing codes instead of adding them again.
            d.ckbUpdate->setChecked(!firstTime);
            d.BtnNext->click();
            // A wizard that is still visible after the last Next has not finished, so the run
            // counts as rejected; otherwise the dialog's own result is passed on.
            const int result = d.isVisible() ? int(QDialog::Rejected) : d.result();
            d.hide();
            return qj::ui::PromptAnswer{result, {}, true};
        });
        w.BtExcel->click();
    };

    run(workbook(db->dir(), QStringLiteral("5550001")), true);
    // The first run's Save left the template file on disk.
    EXPECT_TRUE(QFile::exists(qj::programPath(QStringLiteral("bmp/FrmReaderData-DBGrid1"))));
    EXPECT_EQ(scalar(QStringLiteral("select Name from Readerinfo where Code=?"), {QStringLiteral("000123")})
                  .toString(),
              QStringLiteral("钱一"));
    // RegDate reads back as the text 2013-05-21, so the date cell came through as the day it was
    // written.
    EXPECT_EQ(
        scalar(QStringLiteral("select RegDate from Readerinfo where Code=?"), {QStringLiteral("000124")})
            .toString(),
        QStringLiteral("2013-05-21"));

    // Same two codes as before, with a new telephone for 000123: the message must report 0 new and
    // 2 updated rows.
    run(workbook(db->dir(), QStringLiteral("5559999")), false);
    EXPECT_EQ(prompt.lastMessage(),
              QStringLiteral("导入完成：新增 0 条，更新 2 条，跳过 0 条，截断 0 个过长的值。"));
    EXPECT_EQ(scalar(QStringLiteral("select TelDay from Readerinfo where Code=?"), {QStringLiteral("000123")})
                  .toString(),
              QStringLiteral("5559999"));
}
