// "Excel导入" of the book list: the import wizard on the list's grid and table, its template
// named after the list, and the list read again with its totals.
#include "CatalogueTestBase.h"

#include "app/catalogue/CatalogueWindows.h"
#include "app/catalogue/uBookData.h"
#include "app/catalogue/uImportData.h"
#include "lib/controls/uXJButtons.h"
#include "lib/controls/uXJEdits.h"
#include "platform/db/Dataset.h"
#include "platform/office/XlsxGrid.h"
#include "platform/ui/AppPaths.h"
#include "tests/app/ProgramDatabase.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace qj::test;

TEST_F(BookCatalogueTest, ExcelImportOfTheBookListAddsAndOverwritesCopies)
{
    // Installs the import hook for the book list; it is cleared at the end so later tests do not
    // inherit it.
    wireCatalogueImport();
    std::vector<qj::db::FieldDef> defs{{QStringLiteral("条码"), qj::db::FieldKind::Text, 30},
                                       {QStringLiteral("书名"), qj::db::FieldKind::Text, 100},
                                       {QStringLiteral("价格"), qj::db::FieldKind::Text, 30}};
    qj::db::MemTable sheet(defs);
    // B001 is already catalogued and is to be overwritten; N001 is new.
    sheet.appendRecord({QStringLiteral("B001"), QStringLiteral("红楼梦（新版）"), QStringLiteral("66.5")});
    sheet.appendRecord({QStringLiteral("N001"), QStringLiteral("边城"), QStringLiteral("18")});
    const QString file = QDir(db->dir()).filePath(QStringLiteral("新书.xlsx"));
    qj::office::writeGridWorkbook(file, sheet,
                                  {{QStringLiteral("条码"), QStringLiteral("条码"), 80},
                                   {QStringLiteral("书名"), QStringLiteral("书名"), 80},
                                   {QStringLiteral("价格"), QStringLiteral("价格"), 80}});

    TFrmBookData w(programDb());
    w.show();
    // The total shown before the import, compared after the list is read again.
    const int before = w.EditQty->text().toInt();
    ASSERT_TRUE(w.BtExcel->isEnabled());
    ScriptedPrompt prompt;
    // Any prompt without its own handler gets its default answer, including the final summary.
    prompt.setAnswerAllWithDefault(true);
    prompt.handle(withDialog<TFrmImportData>([&](TFrmImportData &d) {
        EXPECT_EQ(d.TemplateFile(), qj::programPath(QStringLiteral("bmp/FrmBookData-DBGrid1")));
        d.EdtFile->setText(file);
        // Two steps forward reach the field mapping.
        d.BtnNext->click();
        d.BtnNext->click();
        qj::db::MemTable &m = d.tblSetFields();
        // Each Bookinfo field is mapped to its sheet column by setting SFieldName in that field's
        // row; an ASSERT here leaves only the handler.
        for (const auto &[field, from] :
             {std::pair{"Code", "条码"}, {"Name", "书名"}, {"BookPrice", "价格"}}) {
            ASSERT_TRUE(m.locate(QStringLiteral("FieldName"), QString::fromLatin1(field))) << field;
            m.edit();
            m.fieldByName(QStringLiteral("SFieldName")).setValue(QString::fromUtf8(from));
            m.post();
        }
        // Updating is ticked so the existing B001 is overwritten, giving one update beside one
        // addition.
        d.ckbUpdate->setChecked(true);
        d.BtnNext->click();
    }));
    w.BtExcel->click();
    EXPECT_EQ(prompt.lastMessage(),
              QStringLiteral("导入完成：新增 1 条，更新 1 条，跳过 0 条，截断 0 个过长的值。"));
    // Only the added N001 raises the total; the overwritten B001 was already counted.
    EXPECT_EQ(w.EditQty->text().toInt(), before + 1);
    EXPECT_EQ(
        scalar(QStringLiteral("select Name from Bookinfo where Code=?"), {QStringLiteral("B001")}).toString(),
        QStringLiteral("红楼梦（新版）"));
    // The price arrives as the text 18 and is stored as the number 18.
    EXPECT_DOUBLE_EQ(
        scalar(QStringLiteral("select BookPrice from Bookinfo where Code=?"), {QStringLiteral("N001")})
            .toDouble(),
        18.0);
    CatalogueImportHook = nullptr;
}
