// The data-aware edit and combo box on a real database: what reaches the record, what is refused
// and why, the code and name fields, a read-only dataset, and the labelled controls' labels.
#include "lib/controls/XJColors.h"
#include "lib/controls/uXJDBComboBoxs.h"
#include "lib/controls/uXJDBCtrls.h"
#include "lib/controls/uXJLabelEdit.h"
#include "lib/controls/uXJLookupHooks.h"
#include "platform/db/Query.h"
#include "tests/support/FileOnlySuites.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qj::controls;
using qj::test::ScriptedPrompt;

namespace {

// Returns a handler that puts the prompt's text, plus the text of every label in its dialog, into
// seen and answers Accepted. A test can then check that a refusal gave a message.
qj::test::ScriptedPrompt::Handler noticeInto(QString *seen)
{
    return [seen](const qj::ui::PromptRequest &r) {
        *seen = r.text;
        if (r.dialog)
            for (QLabel *l : r.dialog->findChildren<QLabel *>())
                *seen += l->text();
        return qj::ui::PromptAnswer{QDialog::Accepted, {}, true};
    };
}

/// Two books in a real database, a query over them written back to Bookinfo, and a form with a
/// data-aware edit and combo box before a plain edit.
class DataControls : public ::testing::Test {
protected:
    // Members are built in declaration order, so the database exists before the query opens on its
    // connection. They are destroyed in reverse order, so the window and its child controls go
    // before the data source and the query.
    qj::test::TestDatabase db{false};
    qj::db::Query query{db.connection()};
    qj::db::DataSource source;
    QWidget window;
    // The three controls are children of window, which owns and deletes them.
    TXJDBEDIT *edit = new TXJDBEDIT(&window);
    TXJDBComboBox *combo = new TXJDBComboBox(&window);
    QLineEdit *after = new QLineEdit(&window);

    // Inserts B1 and B2 with prices 10.5 and 21 and dates 1 and 2 May 2013, opened in code order
    // so that B1 is the current record. Posts are written back to Bookinfo, keyed on Id. Both
    // controls are bound to the source once the query is open.
    void SetUp() override
    {
        for (int i = 1; i <= 2; ++i)
            db.connection().exec(
                QStringLiteral("insert into Bookinfo (Code, Name, BookPrice, RegDate) values (?, ?, ?, ?)"),
                {QStringLiteral("B%1").arg(i), QStringLiteral("书名%1").arg(i), 10.5 * i, QDate(2013, 5, i)});
        query.open(QStringLiteral("select Id, Code, Name, BookPrice, RegDate from Bookinfo order by Code"));
        query.setUpdateTable(QStringLiteral("Bookinfo"), {QStringLiteral("Id")});
        source.setDataset(&query);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(combo);
        layout->addWidget(after);
        edit->SetDataSource(&source);
        combo->SetDataSource(&source);
    }
    void show()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
    }
    void typeInto(QWidget *w, const QString &text)
    {
        // Sends one key click per character, with the upper-cased character as the key code and
        // the character itself as the text, the way a keyboard would.
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key(ch.toUpper().unicode()), QString(ch),
                                Qt::NoModifier);
    }
    // Reads the field as text straight from the database for the given code, so it reflects only
    // what has been posted.
    QString stored(const QString &field, const QString &code = QStringLiteral("B1"))
    {
        return qj::test::columnText(
            db.connection(), QStringLiteral("select %1 from Bookinfo where Code = ?").arg(field), {code});
    }
};

} // namespace

// The edit follows the current record through navigation. It is read-only while the dataset
// browses and editable once the dataset is in Edit; cancelling makes it read-only again. Numeric
// fields are right-aligned.
TEST_F(DataControls, TheEditShowsTheFieldAndIsReadOnlyUntilTheDatasetEdits)
{
    edit->SetDataField(QStringLiteral("Name"));
    show();
    EXPECT_EQ(edit->text(), QStringLiteral("书名1"));
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(edit->MaxLength(), 100); // the text field's size
    query.next();
    EXPECT_EQ(edit->text(), QStringLiteral("书名2"));
    edit->SetDataField(QStringLiteral("BookPrice"));
    EXPECT_EQ(edit->MaxLength(), 0); // the old field's size is dropped
    EXPECT_TRUE(edit->alignment() & Qt::AlignRight);
    query.edit();
    EXPECT_FALSE(edit->isReadOnly());
    query.cancel();
    EXPECT_TRUE(edit->isReadOnly());
}

// Typing puts the dataset into Edit. Moving focus away writes the text into the field, and post
// then stores it in the table.
TEST_F(DataControls, TypingPutsTheDatasetIntoEditAndLeavingWritesTheRecord)
{
    edit->SetDataField(QStringLiteral("Name"));
    show();
    edit->setFocus();
    edit->selectAll();
    typeInto(edit, QStringLiteral("new"));
    EXPECT_EQ(query.state(), qj::db::Dataset::State::Edit);
    after->setFocus();
    EXPECT_EQ(query.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("new"));
    query.post();
    EXPECT_EQ(stored(QStringLiteral("Name")), QStringLiteral("new"));
}

// On BookPrice the x of 1x2 is dropped at the key press, which leaves 12.
TEST_F(DataControls, ACharacterTheFieldCannotHoldIsDropped)
{
    edit->SetDataField(QStringLiteral("BookPrice"));
    show();
    edit->setFocus();
    edit->selectAll();
    typeInto(edit, QStringLiteral("1x2"));
    EXPECT_EQ(edit->text(), QStringLiteral("12"));
}

// The typed date and "1-2" get past the key filter, but leaving the edit is refused. Focus stays
// in the edit with the typed text selected, and a prompt carries a message. Each row cancels, so
// the stored price stays at 10.5.
TEST_F(DataControls, TextTheFieldRefusesKeepsTheFocusSelectedAndSaysWhy)
{
    struct Case {
        const char *field;
        const char *typed;
    };
    const Case cases[] = {{"RegDate", "2013/5/6"}, {"BookPrice", "1-2"}};
    for (const Case &c : cases) {
        edit->SetDataField(QString::fromLatin1(c.field));
        show();
        edit->setFocus();
        edit->selectAll();
        typeInto(edit, QString::fromLatin1(c.typed));
        QString seen;
        {
            // The scripted prompt only lives across the focus change, so it answers just the
            // refusal notice.
            ScriptedPrompt prompt;
            prompt.handle(noticeInto(&seen));
            after->setFocus();
        }
        EXPECT_TRUE(edit->hasFocus()) << c.field;
        EXPECT_EQ(edit->selectedText(), QString::fromLatin1(c.typed)) << c.field;
        EXPECT_FALSE(seen.isEmpty()) << c.field;
        query.cancel();
    }
    EXPECT_EQ(stored(QStringLiteral("BookPrice")), QStringLiteral("10.5"));
}

// Code holds 30 characters, so of 40 typed x's only 30 go in.
TEST_F(DataControls, TextPastTheFieldsSizeIsNotTyped)
{
    edit->SetDataField(QStringLiteral("Code"));
    show();
    edit->setFocus();
    edit->selectAll();
    typeInto(edit, QString(40, QLatin1Char('x')));
    EXPECT_EQ(edit->text().size(), 30);
}

// The field's size counts characters: one outside the basic plane (an emoji) takes one place of
// Code's thirty, typed or pasted, and is never cut in half.
TEST_F(DataControls, TheFieldsSizeCountsCharactersNotHalvesOfThem)
{
    const QString smile = QStringLiteral("\U0001F600");
    const QString x29(29, QLatin1Char('x'));
    struct Case {
        const char *rule;
        QString before;
        int cursor; // -1: at the end
        QString typed, shown;
    };
    // Row two: 27 x's leave room for three of the four emoji, and the fourth is left out whole.
    // Row three: the field is already full at 30, so the y is refused even in the middle of the
    // text.
    const Case cases[] = {
        {"the thirtieth character", x29, -1, smile, x29 + smile},
        {"pasted past the limit: its end is left out", QString(27, QLatin1Char('x')), -1,
         smile + smile + smile + smile, QString(27, QLatin1Char('x')) + smile + smile + smile},
        {"typed into a full field, in the middle", x29 + smile, 3, QStringLiteral("y"), x29 + smile},
    };
    edit->SetDataField(QStringLiteral("Code"));
    show();
    query.edit(); // the input method's text reaches an edit whose record is being edited
    for (const Case &c : cases) {
        edit->setFocus();
        edit->selectAll();
        // With everything selected, the first commit replaces the whole text with the row's
        // starting text. The cursor is then placed, and the second commit inserts the typed text
        // there.
        QInputMethodEvent replace;
        replace.setCommitString(c.before);
        QApplication::sendEvent(edit, &replace);
        edit->setCursorPosition(c.cursor < 0 ? int(edit->text().size()) : c.cursor);
        QInputMethodEvent commit;
        commit.setCommitString(c.typed);
        QApplication::sendEvent(edit, &commit);
        EXPECT_EQ(edit->text(), c.shown) << c.rule;
    }
}

TEST_F(DataControls, ALookupEditShowsTheCodeWhileFocusedAndTheNameOtherwise)
{
    edit->LookupField() = {QStringLiteral("Code"), QStringLiteral("Name"), true};
    // Before it is shown, the edit holds the Name of B1.
    edit->ensurePolished(); // the first polish starts it on the name field
    EXPECT_EQ(edit->text(), QStringLiteral("书名1"));
    show();
    edit->setFocus();
    // With focus the edit switches to the Code, and when focus moves away it goes back to the
    // Name.
    EXPECT_EQ(edit->text(), QStringLiteral("B1"));
    after->setFocus();
    EXPECT_EQ(edit->text(), QStringLiteral("书名1"));
}

// With the dataset read-only, typed keys change nothing and the dataset stays in Browse. The
// button click never reaches the lookup hook, and the combo keeps the record's text.
TEST_F(DataControls, AReadOnlyDatasetTakesNoTypingAndNoLookup)
{
    query.setReadOnly(true);
    edit->SetDataField(QStringLiteral("Name"));
    combo->SetDataField(QStringLiteral("Name"));
    int lookups = 0;
    ShowFieldLookup() = [&](QWidget *) { ++lookups; };
    // The guard clears the global lookup hook when the test ends, so later tests do not call this
    // counter.
    auto restore = qScopeGuard([] { ShowFieldLookup() = {}; });
    show();
    edit->setFocus();
    typeInto(edit, QStringLiteral("zz"));
    EXPECT_EQ(edit->text(), QStringLiteral("书名1"));
    EXPECT_EQ(query.state(), qj::db::Dataset::State::Browse);
    edit->ButtonClick();
    EXPECT_EQ(lookups, 0);
    combo->setFocus();
    typeInto(combo, QStringLiteral("zz"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("书名1"));
}

// On an editable text field, the button click passes the edit itself to the ShowFieldLookup hook.
TEST_F(DataControls, TheButtonOfAnEditableTextEditRunsTheFieldLookup)
{
    edit->SetDataField(QStringLiteral("Name"));
    edit->Button()->SetGlyph(QPixmap(8, 8));
    edit->Button()->SetVisible(true);
    QWidget *asked = nullptr;
    ShowFieldLookup() = [&](QWidget *e) { asked = e; };
    auto restore = qScopeGuard([] { ShowFieldLookup() = {}; });
    show();
    edit->ButtonClick();
    EXPECT_EQ(asked, edit);
}

// The combo selects the item equal to the record's Name and follows navigation. Activating item 2
// puts the dataset into Edit, and leaving the combo writes the choice, so after post B2's Name is
// the third item.
TEST_F(DataControls, TheComboBoxSelectsTheFieldsItemAndWritesTheChoice)
{
    combo->SetItems({QStringLiteral("书名1"), QStringLiteral("书名2"), QStringLiteral("书名3")});
    combo->SetDataField(QStringLiteral("Name"));
    show();
    EXPECT_EQ(combo->currentIndex(), 0);
    query.next();
    EXPECT_EQ(combo->currentIndex(), 1);
    combo->setFocus();
    combo->setCurrentIndex(2);
    emit combo->activated(2);
    EXPECT_EQ(query.state(), qj::db::Dataset::State::Edit);
    after->setFocus();
    query.post();
    EXPECT_EQ(stored(QStringLiteral("Name"), QStringLiteral("B2")), QStringLiteral("书名3"));
}

// The record's Name is missing from the one-item list. The drop-down style still shows it as text,
// while the drop-down-list style shows nothing. RecordText gives the same value as currentText in
// both cases.
TEST_F(DataControls, AComboBoxValueNotInTheListShowsOnlyInTheTypedStyles)
{
    struct Case {
        TComboBoxStyle style;
        const char *shown;
    };
    const Case cases[] = {{TComboBoxStyle::csDropDown, "书名1"}, {TComboBoxStyle::csDropDownList, ""}};
    for (const Case &c : cases) {
        combo->SetStyle(c.style);
        combo->SetItems({QStringLiteral("其他")});
        combo->SetDataField(QStringLiteral("Name"));
        EXPECT_EQ(combo->currentText(), QString::fromUtf8(c.shown)) << int(c.style);
        EXPECT_EQ(combo->RecordText(), QString::fromUtf8(c.shown)) << int(c.style);
    }
}

// As with the edit, a price the field cannot hold keeps focus in the combo when leaving and raises
// a prompt with a message.
TEST_F(DataControls, AComboBoxPriceRefusesTextTheFieldCannotHold)
{
    combo->SetDataField(QStringLiteral("BookPrice"));
    show();
    combo->setFocus();
    combo->lineEdit()->selectAll();
    typeInto(combo, QStringLiteral("1-2"));
    QString seen;
    {
        ScriptedPrompt prompt;
        prompt.handle(noticeInto(&seen));
        after->setFocus();
    }
    EXPECT_TRUE(combo->hasFocus());
    EXPECT_FALSE(seen.isEmpty());
    query.cancel();
}

KELPO_FILE_ONLY_SUITE(TXJDBComboBox);

// Once the data source is fixed, switching to the simple style throws DbError carrying the message
// checked below.
TEST(TXJDBComboBox, TheSimpleStyleCannotReplaceAFixedDataSource)
{
    TXJDBComboBox combo;
    combo.DataLink().SetDataSourceFixed(true);
    try {
        combo.SetStyle(TComboBoxStyle::csSimple);
        ADD_FAILURE() << "no error";
    } catch (const qj::db::DbError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("不能替换！！"));
    }
}

KELPO_FILE_ONLY_SUITE(TXJDBLabelEdit);

TEST(TXJDBLabelEdit, TheLabelStandsLeftOfItsControlAndFollowsIt)
{
    QWidget window;
    QWidget other;
    auto *edit = new tXJDBLabelEdit(&window);
    auto *combo = new TXJDBLabelComboBox(&window);
    edit->SetLabelCaption(QStringLiteral("书名"));
    combo->SetLabelCaption(QStringLiteral("出版社"));
    window.show();
    struct Case {
        QWidget *control;
        QLabel *label;
    };
    // For each control, the label's right edge ends exactly at the control's x of 100. It sits 2
    // pixels lower, at 42, with the same height of 22, and is green. Disabling, hiding, showing
    // and reparenting the control all carry over to the label.
    for (const Case &c : {Case{edit, edit->EditLabel()}, Case{combo, combo->EditLabel()}}) {
        c.control->setGeometry(100, 40, 120, 22);
        EXPECT_EQ(c.label->geometry().right() + 1, 100);
        EXPECT_EQ(c.label->y(), 42);
        EXPECT_EQ(c.label->height(), 22);
        EXPECT_EQ(c.label->palette().color(QPalette::WindowText), clGreen());
        c.control->setEnabled(false);
        EXPECT_FALSE(c.label->isEnabled());
        c.control->hide();
        EXPECT_FALSE(c.label->isVisible());
        c.control->show();
        EXPECT_TRUE(c.label->isVisible());
        c.control->setParent(&other);
        EXPECT_EQ(c.label->parentWidget(), &other);
    }
    // DressControl takes the label colour from the second settings colour and the line colour from
    // the first.
    const TXJDressSettings settings{QColor(Qt::blue), QColor(Qt::darkRed)};
    TXJDressContext context;
    context.settings = &settings;
    combo->DressControl(context);
    EXPECT_EQ(combo->LabelColor(), QColor(Qt::darkRed));
    EXPECT_EQ(combo->LineColor(), QColor(Qt::blue));
}
