// The vertical grid: one record on its side, moved through by keys with the rules of its
// record-operation mode; pick lists, check boxes and the candidate pad per row.
#include "lib/records/uXJDBVGrid.h"
#include "platform/db/DataSource.h"
#include "platform/ui/Clock.h"
#include "tests/support/FileOnlySuites.h"
#include "tests/support/ScriptedPrompt.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace qj::records;
using qj::db::Dataset;
using qj::db::FieldKind;
using qj::test::ScriptedPrompt;

namespace {

// A table of parts, its data source and a grid over it: Code, Name (its row read-only), Qty,
// Stopped (Yes/No), Kind (a pick list).
struct VGridBench {
    // The table is declared before the data source built over it, so it exists by the time the
    // source is constructed.
    qj::db::MemTable table;
    qj::db::DataSource source{&table};
    TXJDBVGrid grid;

    // Builds the five fields and the given number of records, with the cursor on the first record
    // and the grid shown and focused so that key clicks reach it; records may be 0 for an empty
    // table.
    explicit VGridBench(int records = 2)
    {
        table.create({{QStringLiteral("Code"), FieldKind::Text, 10},
                      {QStringLiteral("Name"), FieldKind::Text, 20},
                      {QStringLiteral("Qty"), FieldKind::Long, 0},
                      {QStringLiteral("Stopped"), FieldKind::Boolean, 0},
                      {QStringLiteral("Kind"), FieldKind::Text, 10}});
        // Record i gets Code P<i>, Qty i, Stopped false and an empty Kind: with the default of 2
        // that is P1 with Qty 1 and P2 with Qty 2, and with 0 the loop adds nothing.
        for (int i = 1; i <= records; ++i)
            table.appendRecord(
                {QStringLiteral("P%1").arg(i), QStringLiteral("零件%1").arg(i), i, false, QString()});
        // The tests expect recNo 0 and the values of P1 at the start, so the cursor must be on the
        // first record.
        table.first();
        // One column per field in table order, so column index i is field i: index 1 is Name, 3 is
        // Stopped and 4 is Kind.
        for (const char *name : {"Code", "Name", "Qty", "Stopped", "Kind"})
            grid.Columns().Add()->SetFieldName(QLatin1String(name));
        // A read-only Name is what makes Tab and Return jump from Code straight to Qty in the
        // tests below.
        grid.Columns()[1]->SetReadOnly(true);
        // Two items share the first character 取, so the pick-list test needs a second character to
        // reach 取新价.
        grid.Columns()[4]->PickList()
            << QStringLiteral("取旧价") << QStringLiteral("取新价") << QStringLiteral("其他");
        grid.setDataSource(&source);
        grid.resize(260, 200);
        // Showing, activating and focusing the grid lets QTest key clicks arrive as they would
        // from an operator.
        grid.show();
        grid.activateWindow();
        grid.setFocus();
    }
    ~VGridBench() { grid.setDataSource(nullptr); }

    // A key as the operator types it: to the cell editor when it is open.
    void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // While the cell editor is open it, not the grid, receives Tab, Return and Escape, just as
        // it does for an operator.
        QWidget *to = grid.InplaceEditor() && grid.InplaceEditor()->isVisible()
                          ? static_cast<QWidget *>(grid.InplaceEditor())
                          : static_cast<QWidget *>(&grid);
        QTest::keyClick(to, Qt::Key(key), mods);
    }
    // Empty when no row is selected, so a comparison fails instead of reading through a null
    // field.
    QString row() const { return grid.SelectedField() ? grid.SelectedField()->name() : QString(); }
};

} // namespace

KELPO_FILE_ONLY_SUITE(VerticalGrid);

TEST(VerticalGrid, ShowsEachFieldAsARowUnderTheRecordsIndicator)
{
    VGridBench b;
    // Five fields plus the indicator row give 6 rows.
    EXPECT_EQ(b.grid.RowCount(), 6); // the indicator row and five fields
    EXPECT_EQ(b.grid.ColCount(), 2); // titles and values
    EXPECT_EQ(b.grid.ColWidths(0), 100);
    EXPECT_GE(b.grid.DefaultRowHeight(), 20);
    EXPECT_EQ(b.row(), QStringLiteral("Code"));
    // Clearing both options takes away the indicator row and the titles column: 6 rows become 5
    // and 2 columns become 1.
    b.grid.setOptions(b.grid.Options() & ~TXJDBGridOptions(dgIndicator | dgTitles));
    EXPECT_EQ(b.grid.RowCount(), 5);
    EXPECT_EQ(b.grid.ColCount(), 1);
}

TEST(VerticalGrid, TabWalksTheEditableRowsThenTheRecords)
{
    struct Case {
        const char *name;
        TDBGridMode mode;
        int records;
        // Counts the new record while it is still in Insert state.
        int wantRecords; // after Tab past the last row of the last record
        bool wantInsert;
    };
    // Trace with 2 records and dmAppend: Code, then Qty, Stopped and Kind, and one more Tab leaves
    // the last row, so 2 records become 3 in Insert; with dmDelete alone the count stays 2; with
    // an empty table the same keys make the first record.
    const Case cases[] = {
        {"with append a new record follows", TDBGridMode(dmAppend), 2, 3, true},
        {"without append nothing is added", TDBGridMode(dmDelete), 2, 2, false},
        {"an empty table gets its first record", TDBGridMode(dmAppend), 0, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VGridBench b(c.records);
        b.grid.setDBGridMode(c.mode);
        // An empty table has no record to go to.
        if (c.records > 0)
            b.table.last();
        b.grid.setSelectedIndex(0);
        b.press(Qt::Key_Tab);
        EXPECT_EQ(b.row(), QStringLiteral("Qty")); // Name is read-only: skipped
        b.press(Qt::Key_Tab);
        EXPECT_EQ(b.row(), QStringLiteral("Stopped"));
        b.press(Qt::Key_Tab);
        b.press(Qt::Key_Tab); // past Kind, the last row
        EXPECT_EQ(b.table.recordCount(), c.wantRecords);
        EXPECT_EQ(b.table.state() == Dataset::State::Insert, c.wantInsert);
        if (c.wantInsert) {
            // The new record starts again on its first row.
            EXPECT_EQ(b.row(), QStringLiteral("Code"));
        }
    }
}

TEST(VerticalGrid, TabOrEnterInTheCellEditorStoresTheValueAndMovesOn)
{
    for (const int key : {int(Qt::Key_Tab), int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        SCOPED_TRACE(key);
        VGridBench b;
        // Typing on the grid opens the editor on Code with the typed text in it.
        QTest::keyClicks(&b.grid, QStringLiteral("Z9"));
        ASSERT_TRUE(b.grid.InplaceEditor()->isVisible());
        b.press(key);
        EXPECT_EQ(b.table.fieldByName(QStringLiteral("Code")).asString(), QStringLiteral("Z9"));
        EXPECT_EQ(b.row(), QStringLiteral("Qty")); // Name is read-only: skipped
    }
}

TEST(VerticalGrid, TextTheFieldRefusesStaysInTheEditorToBeCorrected)
{
    VGridBench b;
    b.grid.setSelectedIndex(2); // Qty, a whole number
    // Qty is a Long field, so "abc" cannot be converted when the editor tries to store it.
    QTest::keyClicks(&b.grid, QStringLiteral("abc"));
    ASSERT_TRUE(b.grid.InplaceEditor()->isVisible());
    ScriptedPrompt prompt;
    // The single refusal message is answered with Ok.
    prompt.button(QMessageBox::Ok);
    b.press(Qt::Key_Tab);
    EXPECT_EQ(prompt.requests().size(), 1u);
    EXPECT_EQ(b.row(), QStringLiteral("Qty")); // nothing moved
    ASSERT_TRUE(b.grid.InplaceEditor()->isVisible());
    EXPECT_EQ(b.grid.InplaceEditor()->text(), QStringLiteral("abc"));
    // Record 1 still holds its own Qty of 1: nothing was written.
    EXPECT_EQ(b.table.fieldByName(QStringLiteral("Qty")).asInteger(), 1);
    // Corrected where it was typed, it is stored and the grid moves on.
    b.grid.InplaceEditor()->selectAll();
    QTest::keyClicks(b.grid.InplaceEditor(), QStringLiteral("7"));
    b.press(Qt::Key_Tab);
    EXPECT_EQ(b.table.fieldByName(QStringLiteral("Qty")).asInteger(), 7);
    EXPECT_EQ(b.row(), QStringLiteral("Stopped"));
}

TEST(VerticalGrid, TabStopsWhereItStartedWhenNoOtherRowTakesInput)
{
    VGridBench b(1);
    // An empty mode allows no append, so Tab past the last row cannot create a record.
    b.grid.setDBGridMode({});
    // Only Qty is left editable, so Tab and Shift+Tab have no other row to go to and come back to
    // it.
    for (int i : {0, 1, 3, 4})
        b.grid.Columns()[i]->SetReadOnly(true);
    b.grid.setSelectedIndex(2);
    b.press(Qt::Key_Tab);
    EXPECT_EQ(b.row(), QStringLiteral("Qty"));
    b.press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(b.row(), QStringLiteral("Qty"));
    EXPECT_EQ(b.table.recordCount(), 1);
}

TEST(VerticalGrid, RightAndLeftMoveRecordsByTheMode)
{
    { // an empty table: Right appends a record
        VGridBench b(0);
        // On an empty table Right starts a new record in Insert state.
        b.press(Qt::Key_Right);
        EXPECT_EQ(b.table.state(), Dataset::State::Insert);
        // Left on a new record with nothing typed into it cancels that record, and the table stays
        // empty.
        b.press(Qt::Key_Left); // unchanged: the new record is cancelled
        EXPECT_EQ(b.table.state(), Dataset::State::Browse);
        EXPECT_EQ(b.table.recordCount(), 0);
    }
    { // without dmAppend an untouched record does not move; with it, it does
        // recNo is 0-based: 0 is P1 and 1 is P2.
        VGridBench b(3);
        b.grid.setDBGridMode(TDBGridMode(dmDelete));
        // With dmDelete alone Right leaves the cursor on record 0.
        b.press(Qt::Key_Right);
        EXPECT_EQ(b.table.recNo(), 0);
        b.grid.setDBGridMode(TDBGridMode(dmAppend));
        b.press(Qt::Key_Right);
        EXPECT_EQ(b.table.recNo(), 1);
        b.press(Qt::Key_Left);
        EXPECT_EQ(b.table.recNo(), 0);
    }
    { // a typed value is stored; the move then needs dmNext (PgDn: the editor keeps Right)
        VGridBench b(3);
        b.grid.setDBGridMode(TDBGridMode(dmAppend));
        QTest::keyClicks(&b.grid, QStringLiteral("X"));
        // PageDown is used because the open editor keeps Right for itself; with dmAppend it stores
        // X but stays on record 0.
        b.press(Qt::Key_PageDown);
        EXPECT_EQ(b.table.recNo(), 0);
        EXPECT_EQ(b.table.fieldByName(QStringLiteral("Code")).asString(), QStringLiteral("X"));
        b.grid.setDBGridMode(TDBGridMode(dmNext));
        // The editor is opened again so that a second value can be typed before the move that
        // dmNext allows.
        b.grid.ShowEditor();
        b.grid.InplaceEditor()->setText(QStringLiteral("Y"));
        b.press(Qt::Key_PageDown);
        EXPECT_EQ(b.table.recNo(), 1);
        // The cursor is now on record 1, so the stored Y is read from record 0 by index.
        EXPECT_EQ(b.table.value(0, QStringLiteral("Code")).toString(), QStringLiteral("Y"));
    }
}

TEST(VerticalGrid, EscRevertsTheCellThenTheRecord)
{
    VGridBench b;
    QTest::keyClicks(&b.grid, QStringLiteral("Z9"));
    ASSERT_TRUE(b.grid.InplaceEditor()->isVisible());
    EXPECT_EQ(b.grid.InplaceEditor()->text(), QStringLiteral("Z9"));
    // The first Escape only puts the cell back to P1; the record stays in Edit.
    b.press(Qt::Key_Escape);
    EXPECT_EQ(b.table.state(), Dataset::State::Edit);
    EXPECT_EQ(b.grid.InplaceEditor()->text(), QStringLiteral("P1"));
    // Qty is set straight on the table so that the record itself has a change to revert.
    b.table.fieldByName(QStringLiteral("Qty")).setValue(7);
    // The second Escape cancels the whole record: the state returns to Browse and Qty goes back to
    // 1.
    b.press(Qt::Key_Escape);
    EXPECT_EQ(b.table.state(), Dataset::State::Browse);
    EXPECT_EQ(b.table.fieldByName(QStringLiteral("Qty")).asInteger(), 1);
}

TEST(VerticalGrid, CtrlDelAsksThenDeletesTheRecordOrTheSelection)
{
    struct Case {
        int selected;
        bool inserted;     // Insert on the second record first
        const char *typed; // into the cell editor first (it has the key): a record, not a word
        const char *question;
        QMessageBox::StandardButton answer;
        const char *left;
    };
    // Tracing the cases on P1 to P3: with nothing selected the current record P1 goes; with P1 and
    // P2 selected and Ok only P3 is left; with Cancel all three stay; a record inserted at P2 is
    // the only one removed; text in the editor still lets the record be deleted.
    const Case cases[] = {
        {0, false, "", "Delete record?", QMessageBox::Ok, "P2,P3"},
        {2, false, "", "Delete all selected records?", QMessageBox::Ok, "P3"},
        {2, false, "", "Delete all selected records?", QMessageBox::Cancel, "P1,P2,P3"},
        {0, true, "", "Delete record?", QMessageBox::Ok, "P1,P2,P3"}, // only the unsaved one goes
        {0, false, "ab cd", "Delete record?", QMessageBox::Ok, "P2,P3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.question) + " " + c.typed);
        VGridBench b(3);
        // Multi-select is turned on so that records can be marked.
        b.grid.setOptions(b.grid.Options() | dgMultiSelect);
        // Marks the first `selected` records, which for 2 is P1 and P2.
        for (int i = 0; i < c.selected; ++i) {
            b.table.setRecNo(i);
            b.grid.setCurrentRowSelected(true);
        }
        QApplication::setActiveWindow(&b.grid); // the window in front, its grid focused
        b.grid.setFocus();
        if (c.inserted) {
            b.table.setRecNo(1);
            b.press(Qt::Key_Insert);
            ASSERT_EQ(b.table.state(), Dataset::State::Insert);
        }
        if (*c.typed) {
            QTest::keyClicks(&b.grid, QLatin1String(c.typed));
            ASSERT_TRUE(b.grid.InplaceEditor()->hasFocus());
        }
        ScriptedPrompt prompt;
        // The handler activates a window of its own before it answers, so the grid has lost the
        // focus when the deletion goes on.
        prompt.handle([&](const qj::ui::PromptRequest &) {
            // The question is a window of its own: it takes the focus from the grid.
            QWidget box;
            box.show();
            QApplication::setActiveWindow(&box);
            box.setFocus();
            return qj::ui::PromptAnswer{int(c.answer), {}, true};
        });
        b.press(Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(prompt.lastMessage(), QLatin1String(c.question));
        // Collects the Code of each remaining record in table order, for example "P2,P3".
        QStringList left;
        for (int r = 0; r < b.table.recordCount(); ++r)
            left << b.table.value(r, QStringLiteral("Code")).toString();
        EXPECT_EQ(left.join(QLatin1Char(',')), QLatin1String(c.left));
    }
    // With dmAppend alone Ctrl+Del leaves the single record in place.
    VGridBench b(1); // without dmDelete nothing is asked or deleted
    b.grid.setDBGridMode(TDBGridMode(dmAppend));
    b.press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(b.table.recordCount(), 1);
}

TEST(VerticalGrid, SpaceTogglesACheckBoxRow)
{
    VGridBench b;
    // Index 3 is Stopped, the Boolean row.
    b.grid.setSelectedIndex(3);
    // Space flips the Boolean straight away, false to true, without opening the editor; a second
    // Space sets it back.
    b.press(Qt::Key_Space);
    EXPECT_TRUE(b.table.fieldByName(QStringLiteral("Stopped")).asBoolean());
    EXPECT_FALSE(b.grid.InplaceEditor() && b.grid.InplaceEditor()->isVisible());
    b.press(Qt::Key_Space);
    EXPECT_FALSE(b.table.fieldByName(QStringLiteral("Stopped")).asBoolean());
}

TEST(VerticalGrid, PickListOpensOnDownAndSelectsAsTyped)
{
    QDateTime now(QDate(2013, 3, 18), QTime(9, 0));
    // The clock returns `now` by reference, so moving `now` forward moves the time the grid sees
    // when it judges a pause in typing.
    qj::setClock([&] { return now; });
    VGridBench b;
    b.grid.setSelectedIndex(4);
    b.grid.ShowEditor();
    auto *editor = qobject_cast<TDBVGridInplaceEdit *>(b.grid.InplaceEditor());
    ASSERT_TRUE(editor);
    editor->setFocus();
    // The edit style is a pick list because the Kind column has pick-list items.
    EXPECT_EQ(editor->EditStyle(), TDBVGridInplaceEdit::esPickList);
    EXPECT_EQ(editor->KeyHint(), QStringLiteral(" [↓键]:弹出下拉框 "));
    b.press(Qt::Key_Down);
    ASSERT_TRUE(editor->ListVisible());
    // No item starts with q, so nothing is selected and currentRow is -1.
    QTest::keyClicks(editor, QStringLiteral("q")); // no item starts with q
    EXPECT_EQ(editor->PickList()->currentRow(), -1);
    // 2001 ms is counted as a pause, so the q does not stay in front of the next characters.
    now = now.addMSecs(2001); // a pause: the search starts anew
    // The characters are sent as text with Key_unknown: 取 alone fits both 取旧价 and 取新价, and 取新 fits
    // only 取新价.
    QTest::sendKeyEvent(QTest::KeyAction::Click, editor, Qt::Key_unknown, QStringLiteral("取"),
                        Qt::NoModifier);
    QTest::sendKeyEvent(QTest::KeyAction::Click, editor, Qt::Key_unknown, QStringLiteral("新"),
                        Qt::NoModifier);
    EXPECT_EQ(editor->PickList()->currentItem()->text(), QStringLiteral("取新价"));
    // Return closes the list with the choice still in the editor; the field is not written yet.
    b.press(Qt::Key_Return);
    EXPECT_FALSE(editor->ListVisible());
    b.press(Qt::Key_Up); // leaving the row stores the choice
    EXPECT_EQ(b.table.fieldByName(QStringLiteral("Kind")).asString(), QStringLiteral("取新价"));
    // The default clock is put back so that later tests see real time.
    qj::setClock({});
}

TEST(VerticalGrid, ThePadOfAnImeRowGivesTheCodeOfTheChosenName)
{
    VGridBench b;
    // The Code row, index 0, is switched to IME control so that its editor uses the candidate pad.
    b.grid.Columns()[0]->SetIMEControl(true);
    QStringList typed;
    // Each change of the cell text is recorded, and the pad is given two candidates.
    b.grid.OnCellTextChange = [&](QObject *, const QString &text, qj::controls::TXjIMEPad *&pad) {
        typed << text;
        pad->SetCandidates({QStringLiteral("螺丝"), QStringLiteral("螺母")});
    };
    // The chosen index becomes the code to store: 2 gives M002 and any other index an empty code.
    b.grid.OnCellImeCode = [](QObject *, int index, QString &code) {
        code = index == 2 ? QStringLiteral("M002") : QString();
    };
    // The first key goes to the grid and opens the editor; the second goes to the editor, so the
    // text is "ls".
    QTest::keyClicks(&b.grid, QStringLiteral("l"));
    QTest::keyClicks(b.grid.InplaceEditor(), QStringLiteral("s"));
    EXPECT_EQ(typed.last(), QStringLiteral("ls"));
    ASSERT_TRUE(b.grid.ImePad()->isVisible());
    b.grid.ImePad()->SetItemIndex(2);
    // Return closes the pad and stores M002, the code for the chosen index, into Code instead of
    // the typed text.
    b.press(Qt::Key_Return);
    EXPECT_FALSE(b.grid.ImePad()->isVisible());
    EXPECT_EQ(b.table.fieldByName(QStringLiteral("Code")).asString(), QStringLiteral("M002"));
}
