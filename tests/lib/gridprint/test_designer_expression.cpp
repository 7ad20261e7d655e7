// A function call put together in the designer's expression editor, by mouse and keys as the
// operator does: what the editor's line shows is what the object keeps.
#include "lib/gridprint/uXJPrintGrid.h"
#include "platform/reports/RMDesigner.h"
#include "platform/reports/RMExprEditor.h"
#include "platform/reports/RMReport.h"
#include "tests/support/DesignerTemplate.h"
#include "tests/support/FileOnlySuites.h"
#include "tests/support/ScriptedPrompt.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace qj::reports;
using qj::ui::PromptAnswer;
using qj::ui::PromptRequest;

namespace {

using qj::reports::designertest::selectedObject;
using qj::reports::designertest::writeOneBandTemplate;

} // namespace

KELPO_FILE_ONLY_SUITE(DesignerExpressionEditor);

TEST(DesignerExpressionEditor, aFunctionPickedInTheEditorAndItsArgumentTypedIsStoredAsShown)
{
    qj::gridprint::RegisterGridPrintFunctions();
    QTemporaryDir dir;
    TRMReport report;
    ASSERT_TRUE(report.load(writeOneBandTemplate(dir)));
    TRMDesigner designer(&report);
    designer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&designer));
    ASSERT_TRUE(designer.addObject(ObjectKind::Expression));
    const int band = designer.selectedBand(), object = designer.selectedObject();

    QString shown;
    qj::test::ScriptedPrompt prompt;
    prompt.handle([&shown](const PromptRequest &r) {
        auto *editor = qobject_cast<TRMExprEditor *>(r.dialog);
        EXPECT_TRUE(editor);
        if (!editor)
            return PromptAnswer{};
        editor->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor));
        auto *list = editor->findChild<QTreeWidget *>(QStringLiteral("FunctionList"));
        auto *edit = editor->findChild<QLineEdit *>(QStringLiteral("EditExpression"));
        const QList<QTreeWidgetItem *> found =
            list->findItems(QStringLiteral("RMBDX"), Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_EQ(found.size(), 1);
        if (found.isEmpty() || !edit)
            return PromptAnswer{};
        // A double click on the function, then the argument typed where the cursor stands and
        // the call closed: the bracket the call brought along sits under the cursor, and the
        // operator who closes the call types over it.
        list->scrollToItem(found.first());
        const QPoint at = list->visualItemRect(found.first()).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("BookPrice"));
        EXPECT_EQ(edit->displayText(), QStringLiteral("RMBDX(BookPrice)"));
        QTest::keyClicks(edit, QStringLiteral(")"));
        QTest::keyClicks(edit, QStringLiteral("+RMBDX(1)"));
        shown = edit->displayText();
        editor->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        return PromptAnswer{editor->result(), {}, true};
    });
    designer.findChild<QPushButton *>(QStringLiteral("BtnExpression"))->click();
    EXPECT_TRUE(prompt.allAnswered());

    EXPECT_EQ(shown, QStringLiteral("RMBDX(BookPrice)+RMBDX(1)"));
    ASSERT_EQ(designer.selectedBand(), band);
    ASSERT_EQ(designer.selectedObject(), object);
    EXPECT_EQ(selectedObject(designer).text, shown);
    EXPECT_EQ(designer.findChild<QLineEdit *>(QStringLiteral("EditText"))->text(), shown);
}
