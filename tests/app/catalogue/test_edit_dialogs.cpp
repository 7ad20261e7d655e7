// Every record edit dialog refuses to save a date or number its field cannot read: the field's
// message, the dialog stays with the text as typed and the focus in that field, and nothing is
// stored. A mistyped date never becomes no date or another date.
#include "AcquisitionTestBase.h"

#include "app/bases/uDataBinder.h"
#include "app/catalogue/uBookDataEdit.h"
#include "app/catalogue/uBookDataPreEdit.h"
#include "app/catalogue/uBookRejectData.h"
#include "app/catalogue/uBookShortData.h"
#include "app/catalogue/uMagzDataEdit.h"
#include "app/catalogue/uMagzOrderData.h"
#include "app/catalogue/uMagzRejectData.h"
#include "app/circulation/uReaderDataEdit.h"
#include "app/circulation/uReaderTypeDataEdit.h"
#include "tests/app/ProgramDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace qj::test;

namespace {

// Shared message for every date case, placed after the quoted text, so all date fields are held to
// one wording.
const QString kNotADate = QStringLiteral("不是有效的日期(年-月-日, 如 2013-05-06)");

// One case of the suite: the dialog to build, the table whose row count must not change, the bound
// field to type into, the text typed, and the refusal text expected after it.
struct UnreadableCase {
    const char *dialog;
    // A factory, not a dialog, so each case builds a fresh dialog when the test runs and nothing
    // carries over between cases.
    std::function<std::unique_ptr<TFrmBaseDataEdit>()> make;
    const char *table;
    const char *field;
    const char *typed;
    QString refusal; // the field's message after the quoted text
};
// gtest prints each parameter through this, so a failing case is named by dialog, field and typed
// text instead of raw bytes.
void PrintTo(const UnreadableCase &c, std::ostream *os)
{
    *os << c.dialog << ' ' << c.field << " '" << c.typed << "'";
}

// Each call of the returned function builds a new Dialog on the program's database and hands it
// back as the base edit form, which is all the test touches.
template <class Dialog>
std::function<std::unique_ptr<TFrmBaseDataEdit>()> dialog()
{
    return [] { return std::unique_ptr<TFrmBaseDataEdit>(std::make_unique<Dialog>(programDb())); };
}

class EditDialogs : public AcquisitionTest, public ::testing::WithParamInterface<UnreadableCase> {};

} // namespace

TEST_P(EditDialogs, ADateOrNumberTheFieldCannotReadRefusesTheSaveAndStaysAsTyped)
{
    const UnreadableCase &c = GetParam();
    const QString table = QString::fromLatin1(c.table);
    // Counted before the dialog is built, so any row written by opening or by the refused save
    // shows as a difference at the end.
    const int rowsBefore = count(table);
    std::unique_ptr<TFrmBaseDataEdit> d = c.make();
    d->EditMode = 1;
    d->show();
    // The binder maps the field name to its widget; the assert reports the field name when the
    // dialog binds no editor for it.
    QWidget *editor = d->Binder->editorOf(QString::fromLatin1(c.field));
    ASSERT_NE(editor, nullptr) << c.field;
    auto *line = qobject_cast<QLineEdit *>(editor);
    // When the bound editor is not itself a QLineEdit, the first QLineEdit among its children is
    // typed into instead.
    if (!line)
        line = editor->findChild<QLineEdit *>();
    ASSERT_NE(line, nullptr);
    const QString typed = QString::fromLatin1(c.typed);
    // Focus and select-all first, so the keystrokes replace whatever text the field starts with
    // rather than being appended to it.
    line->setFocus();
    line->selectAll();
    QTest::keyClicks(line, typed);

    // The scripted prompt answers the refusal box with OK and records its text, so the click on
    // save does not block on a modal box.
    ScriptedPrompt prompt;
    prompt.button(QMessageBox::Ok);
    d->BtSaveExit->click();
    // Exactly one message is expected: the typed text in single quotes, a space, then the refusal,
    // e.g. 'abc' followed by kNotADate for PubDate.
    EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("'%1' %2").arg(typed, c.refusal)});
    EXPECT_TRUE(d->isVisible()) << "the dialog stays";
    EXPECT_EQ(line->text(), typed) << "what was typed stays";
    EXPECT_EQ(d->focusWidget(), line) << "the operator is put back in the field";
    // The whole typed text is selected again, so the next keystroke replaces it.
    EXPECT_EQ(line->selectedText(), typed);
    EXPECT_EQ(count(table), rowsBefore) << "nothing is stored";
}

// One case per dialog and field. The dates break in different ways: month 13, February 30,
// unpadded month and day, a two-digit year, letters. The numbers are a lone "-", "." or "-.".
INSTANTIATE_TEST_SUITE_P(
    Fields, EditDialogs,
    ::testing::Values(
        UnreadableCase{"periodical", dialog<TFrmMagzDataEdit>(), "Magzinfo", "PubDate", "abc", kNotADate},
        UnreadableCase{"periodical", dialog<TFrmMagzDataEdit>(), "Magzinfo", "RegDate", "2013-13-01",
                       kNotADate},
        UnreadableCase{"reader", dialog<TFrmReaderDataEdit>(), "Readerinfo", "RegDate", "20x6-99-99",
                       kNotADate},
        UnreadableCase{"reader", dialog<TFrmReaderDataEdit>(), "Readerinfo", "DepoSum", "-",
                       QStringLiteral("不是有效的数值")},
        UnreadableCase{"book", dialog<TFrmBookDataEdit>(), "Bookinfo", "RegDate", "2013-02-30", kNotADate},
        UnreadableCase{"book", dialog<TFrmBookDataEdit>(), "Bookinfo", "BookPrice", ".",
                       QStringLiteral("不是有效的数值")},
        UnreadableCase{"pre-catalogue", dialog<TFrmBookPreDataEdit>(), "BookinfoPre", "RegDate", "2013-5-6",
                       kNotADate},
        UnreadableCase{"book subscription", dialog<TFrmBookShortDataEdit>(), "BookShort", "RegDate", "abc",
                       kNotADate},
        UnreadableCase{"book subscription", dialog<TFrmBookShortDataEdit>(), "BookShort", "BookPrice", "-.",
                       QStringLiteral("不是有效的金额")},
        UnreadableCase{"periodical subscription", dialog<TFrmMagzOrderDataEdit>(), "MagzOrder", "RegQty", "-",
                       QStringLiteral("不是有效的整数")},
        UnreadableCase{"book discard", dialog<TFrmBookRejectDataEdit>(), "BookReject", "RejectDate",
                       "13-05-20", kNotADate},
        UnreadableCase{"periodical discard", dialog<TFrmMagzRejectDataEdit>(), "MagzReject", "Finesum", ".",
                       QStringLiteral("不是有效的金额")},
        UnreadableCase{"reader type", dialog<TFrmReaderTypeDataEdit>(), "ReaderType", "CeQty", "-",
                       QStringLiteral("不是有效的整数")}));
