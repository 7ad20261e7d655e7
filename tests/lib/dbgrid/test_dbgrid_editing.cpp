// Typing into the data grid: what reaches the record, what does not, and the keys of the open
// cell editor (Tab, Esc, Ctrl+Delete) and input methods.
#include "DbGridFixture.h"

#include "lib/grid/uXJDBGridTitleMenu.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QScopeGuard>

using namespace qj::db;
using qj::test::ScriptedPrompt;

namespace {

// Collects the Name field of every row in order, so that the table can be compared before and
// after.
QStringList names(const Dataset &ds)
{
    QStringList out;
    for (int r = 0; r < ds.recordCount(); ++r)
        out << ds.value(r, QStringLiteral("Name")).toString();
    return out;
}

// Sends one input-method event: preedit is the text still being composed, and a non-null commit is
// the finished text.
void sendInputMethod(QObject *target, const QString &preedit, const QString &commit = {})
{
    QInputMethodEvent e(preedit, {});
    // The default commit is a null QString, so in that case only the preedit is sent.
    if (!commit.isNull())
        e.setCommitString(commit);
    QApplication::sendEvent(target, &e);
}

} // namespace

TEST_F(CellEditor, TextTypedIntoAnAbandonedNewRecordIsWrittenNowhere)
{
    const auto esc = [&] { press(Qt::Key_Escape); };
    const auto down = [&] { press(Qt::Key_Down); };
    const auto up = [&] { press(Qt::Key_Up); };
    const auto windowCancels = [&] { table.cancel(); };
    struct Case {
        const char *steps;
        std::vector<std::function<void()>> after;
        int recNo;
    };
    // The expected recNo depends on whether a second Esc has already dropped the new record before
    // Down or Up moves from record 1.
    const Case cases[] = {
        {"Esc, Down", {esc, down}, 1},
        {"Esc, Esc, Down", {esc, esc, down}, 2},
        {"Esc, Up", {esc, up}, 0},
        {"Esc, Esc, Up", {esc, esc, up}, 0},
        {"the window cancels the record", {windowCancels}, 1},
    };
    for (const Case &c : cases) {
        table.emptyTable();
        grid.reset();
        open(3, dgAllowAdd);
        const QStringList before = names(table);
        // Activate and focus the grid so that the keys sent by press reach it.
        grid->activateWindow();
        grid->setFocus();
        grid->setSelectedIndex(1);
        table.setRecNo(1);
        // Insert starts a new record at position 1, which puts the table into Insert.
        press(Qt::Key_Insert);
        ASSERT_EQ(table.state(), Dataset::State::Insert) << c.steps;
        type(QStringLiteral("xyz")); // the first character opens the editor
        ASSERT_TRUE(grid->InplaceEditor()->isVisible()) << c.steps;
        for (const auto &step : c.after)
            step();
        // None of the typed "xyz" may reach any record.
        EXPECT_EQ(names(table), before) << c.steps;
        EXPECT_EQ(table.state(), Dataset::State::Browse) << c.steps;
        EXPECT_EQ(table.recNo(), c.recNo) << c.steps;
        // An editor still open shows the record it stands on, not the abandoned text.
        const TXJInplaceEdit *e = grid->InplaceEditor();
        EXPECT_TRUE(!e->isVisible() || e->text() == table.fieldByName(QStringLiteral("Name")).asString())
            << c.steps << ": " << e->text().toStdString();
    }
}

TEST_F(CellEditor, TheFirstEscRevertsTheCellTheSecondTheRecord)
{
    open(3);
    TXJDBGridInplaceEdit *e = editAt(1);
    e->selectAll();
    type(QStringLiteral("abc"));
    press(Qt::Key_Tab); // the name goes into the record, which stays in edit
    ASSERT_EQ(grid->SelectedIndex(), 2);
    ASSERT_EQ(table.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("abc"));
    // Typing in the Price column opens its editor with "99".
    type(QStringLiteral("99"));
    ASSERT_EQ(keyTarget(), grid->InplaceEditor());

    // The first Esc discards only the typed "99". The record stays in Edit, with "abc" kept and
    // the price unchanged.
    press(Qt::Key_Escape);
    EXPECT_EQ(table.state(), Dataset::State::Edit);
    EXPECT_EQ(table.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("abc"));
    EXPECT_EQ(table.fieldByName(QStringLiteral("Price")).asCurrency().toString(2), QStringLiteral("20.50"));
    // Reopening the editor shows that the cell reverted to the stored price.
    grid->ShowEditor();
    EXPECT_EQ(grid->InplaceEditor()->text(), QStringLiteral("20.50")); // the cell's own value again

    // The second Esc cancels the whole record, and Name returns to its first value.
    press(Qt::Key_Escape);
    EXPECT_EQ(table.state(), Dataset::State::Browse);
    EXPECT_EQ(table.fieldByName(QStringLiteral("Name")).asString(), kNames[0]);
}

TEST_F(CellEditor, TabAndShiftTabInTheEditorMoveBetweenCellsAndStayInTheGrid)
{
    struct Case {
        const char *keys;
        int key;
        Qt::KeyboardModifiers mods;
        int dataCol;
    };
    // Shift+Tab may arrive as Key_Backtab or as Key_Tab with Shift. Both must go back to data
    // column 0.
    const Case cases[] = {
        {"Tab", Qt::Key_Tab, Qt::NoModifier, 2},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, 0},
        {"Shift with Tab", Qt::Key_Tab, Qt::ShiftModifier, 0},
    };
    for (const Case &c : cases) {
        table.emptyTable();
        grid.reset();
        open(3);
        // Controls before and after the grid, where a focus move would go.
        QWidget form;
        auto *layout = new QHBoxLayout(&form);
        layout->addWidget(new QLineEdit(&form));
        layout->addWidget(grid.get());
        layout->addWidget(new QLineEdit(&form));
        // The guard detaches the grid before form is destroyed, so that the form does not delete
        // the fixture's grid.
        const auto release = qScopeGuard([&] { grid->setParent(nullptr); });
        form.show();
        QApplication::processEvents();
        TXJDBGridInplaceEdit *e = editAt(1);
        e->selectAll();
        type(QStringLiteral("abc"));
        QTest::keyClick(e, Qt::Key(c.key), c.mods);
        EXPECT_EQ(grid->SelectedIndex(), c.dataCol) << c.keys;
        QWidget *focus = QApplication::focusWidget();
        // Focus must not move on to either line edit beside the grid.
        EXPECT_TRUE(focus == grid.get() || focus == grid->InplaceEditor()) << c.keys;
        EXPECT_EQ(table.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("abc")) << c.keys;
    }
}

TEST_F(CellEditor, CtrlDeleteInTheEditorAsksAndDeletesTheRecordNotAWord)
{
    open(3);
    TXJDBGridInplaceEdit *e = editAt(1);
    // The caret goes to the start, so a word deletion would remove the start of the name. The
    // unchanged text after Cancel shows that none happened.
    e->home(false);
    {
        ScriptedPrompt prompt;
        prompt.button(QMessageBox::Cancel);
        press(Qt::Key_Delete, Qt::ControlModifier);
        ASSERT_EQ(prompt.requests().size(), 1u);
        EXPECT_EQ(prompt.requests()[0].title, QStringLiteral("询问"));
        EXPECT_EQ(prompt.requests()[0].text, QStringLiteral("您是否确定删除?"));
        EXPECT_EQ(table.recordCount(), 3);
        EXPECT_EQ(e->text(), kNames[0]);
    }
    {
        ScriptedPrompt prompt;
        prompt.button(QMessageBox::Ok);
        press(Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(table.recordCount(), 2);
        EXPECT_EQ(table.value(0, 0).toString(), QStringLiteral("B00002"));
    }
}

// ---------------------------------------------------------------- over the database

TEST_F(BookGrid, MistypedDatesAndNumbersAreRefusedAndTheEditorKeepsTheText)
{
    struct Case {
        const char *rule;
        int dataCol;
        const char *column;
        const char *typed;
        bool refused;
        QVariant saved;
    };
    const Case cases[] = {
        {"a date written with slashes", 3, "RegDate", "2013/5/6", true, {}},
        {"a date that does not exist", 3, "RegDate", "2013-02-30", true, {}},
        {"a price with a dash inside", 2, "BookPrice", "1-2", true, {}},
        {"a count with a dash inside", 4, "Times", "1-2", true, {}},
        {"a well-formed date", 3, "RegDate", "2013-05-06", false, QStringLiteral("2013-05-06")},
        {"a well-formed price", 2, "BookPrice", "12.5", false, 12.5},
    };
    // Three books are added once. Each case reopens the grid over them, on book B0001.
    addBooks(3);
    for (const Case &c : cases) {
        grid.reset();
        openBooks({{"Code", "条码"},
                   {"Name", "书名"},
                   {"BookPrice", "定价"},
                   {"RegDate", "登记日期"},
                   {"Times", "借阅次数"}});
        // stored reads the column's value for that code from the database, for comparison after
        // the attempt.
        const QVariant was = stored(c.column, QStringLiteral("B0001"));
        TXJDBGridInplaceEdit *e = editAt(c.dataCol);
        e->selectAll();
        type(QString::fromLatin1(c.typed));
        ScriptedPrompt prompt;
        QString seen;
        // A refused entry raises two notices, one on Tab and one on Down. Both are answered, and
        // the first one's text is kept.
        if (c.refused) {
            prompt.handle(acceptNotice(&seen));
            prompt.handle(acceptNotice(nullptr));
        }
        press(Qt::Key_Tab);
        // Down after an accepted Tab leaves the record, which writes it to the database.
        if (!c.refused) {
            press(Qt::Key_Down);
            EXPECT_EQ(stored(c.column, QStringLiteral("B0001")), c.saved) << c.rule;
            continue;
        }
        // The notice quotes the refused text back to the operator.
        EXPECT_TRUE(seen.contains(QString::fromLatin1(c.typed))) << c.rule << ": " << seen.toStdString();
        EXPECT_EQ(grid->SelectedIndex(), c.dataCol) << c.rule;
        EXPECT_TRUE(e->isVisible()) << c.rule;
        EXPECT_EQ(e->text(), QString::fromLatin1(c.typed)) << c.rule;
        // Leaving the record is refused the same way, and nothing reaches the database.
        press(Qt::Key_Down);
        EXPECT_EQ(query.recNo(), 0) << c.rule;
        EXPECT_EQ(e->text(), QString::fromLatin1(c.typed)) << c.rule;
        EXPECT_EQ(prompt.requests().size(), 2u) << c.rule;
        EXPECT_EQ(stored(c.column, QStringLiteral("B0001")), was) << c.rule;
        // The two Escs revert the cell and then the record.
        press(Qt::Key_Escape);
        press(Qt::Key_Escape);
        EXPECT_EQ(query.state(), Dataset::State::Browse) << c.rule;
    }
}

TEST_F(BookGrid, AChineseTitleTypedThroughAnInputMethodLandsInTheCell)
{
    addBooks(3);
    openBooks({{"Code", "条码"}, {"Name", "书名"}, {"BookPrice", "定价"}});
    grid->setSelectedIndex(1);
    // No editor is open yet, so the input-method events below go to the grid itself.
    ASSERT_FALSE(grid->InplaceEditor() && grid->InplaceEditor()->isVisible());
    ASSERT_EQ(QGuiApplication::focusObject(), grid.get());
    EXPECT_TRUE(grid->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_TRUE(grid->inputMethodQuery(Qt::ImEnabled).toBool());
    // CellRect is in viewport coordinates, so it is shifted by the viewport's position to compare
    // it with the cursor rectangle the grid reports.
    const QRect cell = grid->CellRect(grid->Col(), grid->Row()).translated(grid->viewport()->pos());
    EXPECT_TRUE(cell.contains(grid->inputMethodQuery(Qt::ImCursorRectangle).toRect().center()));

    // The composition starts in the cell: the editor opens and shows it.
    sendInputMethod(QGuiApplication::focusObject(), QStringLiteral("hong"));
    TXJInplaceEdit *e = grid->InplaceEditor();
    ASSERT_TRUE(e && e->isVisible());
    sendInputMethod(QGuiApplication::focusObject(), QStringLiteral("hong lou"));
    // A commit with an empty preedit appends the finished text. The two commits make up the full
    // title.
    sendInputMethod(QGuiApplication::focusObject(), QString(), QStringLiteral("红楼"));
    sendInputMethod(QGuiApplication::focusObject(), QStringLiteral("meng"));
    sendInputMethod(QGuiApplication::focusObject(), QString(), QStringLiteral("梦新编"));
    EXPECT_EQ(e->text(), QStringLiteral("红楼梦新编"));
    press(Qt::Key_Down);
    EXPECT_EQ(stored("Name", QStringLiteral("B0001")).toString(), QStringLiteral("红楼梦新编"));

    // A number cell takes no composition: its value stays as it was.
    grid->HideEditor();
    grid->setFocus();
    // Data column 2 is BookPrice on record B0002, where Down left the cursor.
    grid->setSelectedIndex(2);
    sendInputMethod(QGuiApplication::focusObject(), QStringLiteral("er shi"));
    sendInputMethod(QGuiApplication::focusObject(), QString(), QStringLiteral("二十"));
    press(Qt::Key_Up);
    EXPECT_EQ(query.state(), Dataset::State::Browse);
    // Up leaves B0002 in Browse with its price unchanged at 21.5, so the committed characters
    // reached nothing.
    EXPECT_DOUBLE_EQ(stored("BookPrice", QStringLiteral("B0002")).toDouble(), 21.5);
}

TEST_F(BookGrid, AColumnsInputMethodModeIsAppliedInItsCell)
{
    struct Case {
        const char *rule;
        int dataCol;
        bool enabled;
        bool latin;
    };
    const Case cases[] = {
        {"input methods off", 0, false, false},
        {"the input method closed: Latin first", 2, true, true},
        {"Chinese", 1, true, false},
        {"don't care: as the grid", 3, true, false},
    };
    addBooks(2);
    openBooks({{"Code", "条码"}, {"Name", "书名"}, {"BookPrice", "定价"}, {"Writer", "作者"}});
    // Columns 0 to 2 get Disable, Chinese and Close. Column 3 keeps its default and follows the
    // grid.
    grid->Columns()[0]->SetImeMode(imDisable);
    grid->Columns()[1]->SetImeMode(imChinese);
    grid->Columns()[2]->SetImeMode(imClose);
    for (const Case &c : cases) {
        grid->HideEditor();
        grid->setSelectedIndex(c.dataCol);
        // The grid reports the current column's mode before any editor opens. The opened editor
        // must then carry the same mode.
        EXPECT_EQ(grid->inputMethodQuery(Qt::ImEnabled).toBool(), c.enabled) << c.rule;
        const auto hints = Qt::InputMethodHints(grid->inputMethodQuery(Qt::ImHints).toInt());
        EXPECT_EQ(bool(hints & Qt::ImhPreferLatin), c.latin) << c.rule;
        TXJDBGridInplaceEdit *e = editAt(c.dataCol);
        EXPECT_EQ(e->testAttribute(Qt::WA_InputMethodEnabled), c.enabled) << c.rule;
        EXPECT_EQ(bool(e->inputMethodHints() & Qt::ImhPreferLatin), c.latin) << c.rule;
        if (!c.enabled) {
            // A composition in such a cell is not taken.
            grid->HideEditor();
            grid->setFocus();
            // In a column whose input method is disabled, a preedit must not open the editor.
            sendInputMethod(grid.get(), QStringLiteral("hong"));
            EXPECT_FALSE(grid->InplaceEditor()->isVisible()) << c.rule;
        }
    }
}

TEST_F(BookGrid, AfterSelectAllBothDeleteKeysTakeEveryCopyButTheOnesLeftOutFromTheDatabase)
{
    struct Case {
        const char *keys;
        Qt::KeyboardModifiers mods;
    };
    const Case cases[] = {{"Delete", Qt::NoModifier}, {"Ctrl+Delete", Qt::ControlModifier}};
    // Reads the codes from the table through a separate query, so the result does not depend on
    // the grid's own query.
    const auto storedCodes = [&] {
        Query q(db.connection());
        q.open(QStringLiteral("select Code from Bookinfo order by Code"));
        QStringList codes;
        for (int r = 0; r < q.recordCount(); ++r)
            codes << q.value(r, 0).toString();
        return codes;
    };
    for (const Case &c : cases) {
        grid.reset();
        // Each case clears the table and adds twelve books again.
        db.connection().exec(QStringLiteral("delete from Bookinfo"));
        addBooks(12);
        openBooks({{"Code", "条码"}, {"Name", "书名"}});
        SelectAllRecords(*grid);
        // Rows 2 and 9 are B0003 and B0010. They are left out of the select-all, so ten of the
        // twelve books are to go.
        for (const int row : {2, 9}) {
            query.setRecNo(row);
            grid->SelectedRows().setCurrentRowSelected(false);
        }
        ScriptedPrompt prompt;
        prompt.button(QMessageBox::Ok);
        // Both Delete and Ctrl+Delete raise one prompt, remove the ten selected books from the
        // database, and clear the selection.
        press(Qt::Key_Delete, c.mods);
        EXPECT_EQ(prompt.requests().size(), 1u) << c.keys;
        EXPECT_EQ(storedCodes(), (QStringList{QStringLiteral("B0003"), QStringLiteral("B0010")})) << c.keys;
        ASSERT_EQ(query.recordCount(), 2) << c.keys;
        EXPECT_EQ(query.value(1, QStringLiteral("Code")).toString(), QStringLiteral("B0010")) << c.keys;
        EXPECT_EQ(grid->SelectedRows().Count(), 0) << c.keys;
    }
}
