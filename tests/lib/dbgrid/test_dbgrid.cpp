// The data grid over an in-memory table: layout, drawing, keys, mouse, selection and the editor.
#include "DbGridFixture.h"

#include "lib/grid/uXJDBGridTitleMenu.h"
#include "tests/support/FileOnlySuites.h"

using namespace qj::db;
using qj::test::ScriptedPrompt;

KELPO_FILE_ONLY_SUITE(DbGrid);

// open(100) fills the fixture's table with 100 records and builds the grid over it; each count
// below is what that layout gives.
TEST_F(DbGrid, LaysOutIndicatorTitlesAndOneRowPerRecordInView)
{
    open(100);
    // Six grid columns: the indicator column plus the five data columns that Leaves() lists below.
    EXPECT_EQ(grid->ColCount(), 6);
    EXPECT_EQ(grid->FixedCols(), 1);
    EXPECT_EQ(grid->ColWidths(0), 20); // the indicator column
    EXPECT_EQ(grid->DefaultRowHeight(), 30);
    EXPECT_GT(grid->RowCount(), 5);
    // Row 0 is the title row, so every other row is one record held in the data link's buffer. The
    // grid keeps rows only for the records in view, not one for each record of the table.
    EXPECT_EQ(grid->RowCount() - 1, grid->DataLink().bufferCount());
    // "图书_书名" and "图书_定价" share a band over two leaves.
    const auto &leaves = grid->Leaves();
    ASSERT_EQ(leaves.size(), 5u);
    // Leaves 1 and 2 are the second and third data columns. Their sharing one Host node means a
    // single title band spans both.
    EXPECT_EQ(leaves[1].FLeaf->Host, leaves[2].FLeaf->Host);
    EXPECT_EQ(leaves[1].FLeaf->Host->Text, QStringLiteral("图书"));
    EXPECT_EQ(grid->RowHeights(0), grid->TitleRoot()->Height - 1);
}

TEST_F(DbGrid, FrozenColumnsCountTheHiddenOnesAmongThem)
{
    open(10);
    // Hiding data column 1, which is grid column 2, before freezing lets the test check that a
    // hidden column inside the frozen range still counts.
    grid->Columns()[1]->SetVisible(false);
    grid->setFrozenCols(2);
    // Two showing columns frozen, and the hidden one between them: three data columns fixed.
    EXPECT_EQ(grid->FixedCols(), 1 + 3);
    // The hidden column stays in the grid with zero width rather than being removed, which is why
    // it adds to FixedCols.
    EXPECT_EQ(grid->ColWidths(2), 0);
    // A frozen column can still hold the current cell, and never draws as selected.
    click(1, 2);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(table.recNo(), 1);
    const QImage img = cellImage(1, 2);
    // The pixel six in from the top-right corner lies in the cell background. Masking with
    // 0xFFFFFF drops the alpha byte of the QRgb, so only the colour is compared.
    EXPECT_EQ(img.pixel(img.width() - 6, 6) & 0xFFFFFF, 0xFFFFFFu); // the grid colour, not the highlight
}

TEST_F(DbGrid, BooleanCellsAreCheckBoxesWithoutText)
{
    open(4);
    const int row = dataRowOfRecord(0); // IsLoan true
    // Grid column 4 is data column 3, the IsLoan field. The next row is record 1, whose box the
    // ink comparison below treats as the unticked one.
    const QImage on = cellImage(4, row);
    const QImage off = cellImage(4, row + 1);
    // The box is 13 pixels square and centred: its frame is black, and the ticked box holds
    // more ink than the empty one; nothing else is drawn (no "True"/"False").
    const int cx = on.width() / 2, cy = on.height() / 2;
    // A 13-pixel box centred on cx spans cx-6 to cx+6, so cx-6 falls on its left edge.
    EXPECT_EQ(on.pixel(cx - 6, cy) & 0xFFFFFF, 0u);
    EXPECT_GT(countColour(on, 0), countColour(off, 0));
    // Every pixel more than 8 from the centre in either direction, that is outside the box plus a
    // margin, must not be black in the unticked cell.
    for (int y = 0; y < on.height(); ++y)
        for (int x = 0; x < on.width(); ++x)
            if (std::abs(x - cx) > 8 || std::abs(y - cy) > 8) {
                ASSERT_NE(off.pixel(x, y) & 0xFFFFFF, 0u) << "ink outside the box at " << x << "," << y;
            }
}

TEST_F(DbGrid, TheTextStyleHookRestylesTheCell)
{
    open(4);
    // The hook gets the field name of the cell being drawn and may overwrite its text and colour
    // through the references.
    grid->OnGetCellTextStyle = [](QObject *, const QString &field, QString &text, QColor &color) {
        if (field == QLatin1String("State"))
            color = Qt::red;
        if (field == QLatin1String("Barcode"))
            text = QStringLiteral("改");
    };
    // Repaint so that the hook has run for the cells sampled below.
    grid->viewport()->repaint();
    const int row = dataRowOfRecord(1);
    // Grid column 5 is the State field and grid column 1 the Barcode field.
    const QImage state = cellImage(5, row);
    EXPECT_TRUE(hasReddish(state));                        // red text
    // A changed colour brings the E3E3E3 background with it. The barcode cell, whose text alone
    // was changed, keeps its own background.
    EXPECT_TRUE(hasColour(state, qRgb(0xE3, 0xE3, 0xE3))); // on the light background
    const QImage barcode = cellImage(1, row);
    EXPECT_FALSE(hasColour(barcode, qRgb(0xE3, 0xE3, 0xE3))); // only the text changed
    EXPECT_TRUE(hasDark(barcode));
    EXPECT_FALSE(hasReddish(barcode));
}

TEST_F(DbGrid, DeleteAsksFirstAndDeletesTheSelectedRowsOrTheCurrentOne)
{
    open(6, dgSelectedBar);
    {
        // ScriptedPrompt answers the grid's message box with the scripted button and records each
        // request, so no modal dialog blocks the test.
        ScriptedPrompt prompt;
        prompt.button(QMessageBox::Cancel);
        key(Qt::Key_Delete);
        // Cancel leaves all six records in place.
        EXPECT_EQ(table.recordCount(), 6);
        ASSERT_EQ(prompt.requests().size(), 1u);
        EXPECT_EQ(prompt.requests()[0].title, QStringLiteral("询问"));
        EXPECT_EQ(prompt.requests()[0].text, QStringLiteral("您是否确定删除?"));
        EXPECT_EQ(prompt.requests()[0].defaultButton, QMessageBox::Cancel);
    }
    {
        ScriptedPrompt prompt;
        prompt.button(QMessageBox::Ok);
        // Ok deletes the current record, the first one, so B00002 moves to the front.
        key(Qt::Key_Delete);
        EXPECT_EQ(table.recordCount(), 5);
        EXPECT_EQ(table.value(0, 0).toString(), QStringLiteral("B00002"));
    }
    {
        // Three selected rows go at once, and the selection with them.
        key(Qt::Key_Plus, Qt::KeypadModifier);
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        key(Qt::Key_Plus, Qt::KeypadModifier);
        key(Qt::Key_Down);
        key(Qt::Key_Plus, Qt::KeypadModifier);
        // Starting on B00002, the keys mark B00002, then B00004 two rows down, then B00005.
        // Deleting those three leaves B00003 and B00006.
        ASSERT_EQ(grid->SelectedRows().Count(), 3);
        ScriptedPrompt prompt;
        prompt.button(QMessageBox::Ok);
        key(Qt::Key_Delete);
        EXPECT_EQ(table.recordCount(), 2);
        EXPECT_EQ(grid->SelectedRows().Count(), 0);
        EXPECT_EQ(table.value(0, 0).toString(), QStringLiteral("B00003"));
        EXPECT_EQ(table.value(1, 0).toString(), QStringLiteral("B00006"));
    }
    {
        ScriptedPrompt prompt; // nothing is asked on an empty dataset
        // With no records, Delete, Ctrl+Delete and Ctrl+F must all do nothing and raise no prompt.
        table.emptyTable();
        key(Qt::Key_Delete);
        key(Qt::Key_Delete, Qt::ControlModifier);
        key(Qt::Key_F, Qt::ControlModifier);
        EXPECT_TRUE(prompt.requests().empty());
    }
}

TEST_F(DbGrid, DownOnTheLastRecordAppendsOnlyWithAllowAdd)
{
    struct Case {
        TXJDBGridOptions options;
        int records;
        Dataset::State state;
    };
    // Without options, Down on the last record stays in Browse with three records. With dgAllowAdd
    // it appends a fourth record and the table enters Insert.
    const Case cases[] = {{{}, 3, Dataset::State::Browse}, {dgAllowAdd, 4, Dataset::State::Insert}};
    for (const Case &c : cases) {
        table.emptyTable();
        // Emptying the table and resetting the grid before open gives each case a fresh grid over
        // fresh records.
        grid.reset();
        open(3, c.options);
        // Two Rights move from grid column 1 to 3, so the later check shows that Down returns to
        // column 1 whether or not a record is appended.
        key(Qt::Key_Right);
        key(Qt::Key_Right);
        ASSERT_EQ(grid->Col(), 3);
        table.last();
        key(Qt::Key_Down);
        EXPECT_EQ(table.recordCount(), c.records);
        EXPECT_EQ(table.state(), c.state);
        EXPECT_EQ(grid->Col(), 1); // the first data column in any case
        if (c.state == Dataset::State::Insert) {
            // Moving up from the untouched new record drops it.
            key(Qt::Key_Up);
            EXPECT_EQ(table.recordCount(), 3);
            EXPECT_EQ(table.state(), Dataset::State::Browse);
        }
    }
}

TEST_F(DbGrid, TheColumnExitVetoHoldsTheCursorAndShowsItsText)
{
    open(10);
    bool allow = false;
    // While allow is false the hook refuses to leave the current column, and err carries the text
    // the grid shows the operator.
    grid->OnColExit = [&](QObject *, bool &canExit, QString &err) {
        canExit = allow;
        if (!allow)
            err = QStringLiteral("请先输入条码");
    };
    const int col = grid->Col();
    const int rec = table.recNo();
    struct Move {
        const char *name;
        std::function<void()> act;
    };
    // Each move would leave the column or the record: four keys, a click on another row, and a
    // click on another column of the current row.
    const Move moves[] = {
        {"Tab", [&] { key(Qt::Key_Tab); }},          {"Enter", [&] { key(Qt::Key_Return); }},
        {"Right", [&] { key(Qt::Key_Right); }},      {"Down", [&] { key(Qt::Key_Down); }},
        {"click another row", [&] { click(2, 3); }}, {"click another column", [&] { click(3, grid->Row()); }},
    };
    for (const Move &m : moves) {
        // A fresh prompt on each pass, so exactly one notice is counted for each move.
        ScriptedPrompt prompt;
        QString seen;
        // acceptNotice stores the notice's text in seen and answers it.
        prompt.handle(acceptNotice(&seen));
        m.act();
        EXPECT_EQ(grid->Col(), col) << m.name;
        EXPECT_EQ(table.recNo(), rec) << m.name;
        EXPECT_TRUE(seen.contains(QStringLiteral("请先输入条码"))) << m.name;
        ASSERT_EQ(prompt.requests().size(), 1u) << m.name;
    }
    // Once the veto is lifted, Tab moves one column and Down moves one record.
    allow = true;
    key(Qt::Key_Tab);
    EXPECT_EQ(grid->Col(), col + 1);
    key(Qt::Key_Down);
    EXPECT_EQ(table.recNo(), rec + 1);
}

TEST_F(DbGrid, DeleteAfterSelectAllRemovesEveryRecordButTheOnesLeftOut)
{
    open(6, dgSelectedBar);
    // SelectAllRecords marks all six records. From then on, toggling a row takes it out of the
    // selection instead of adding it.
    SelectAllRecords(*grid);
    ASSERT_EQ(grid->SelectedRows().Count(), 6);
    key(Qt::Key_Down);
    key(Qt::Key_Plus, Qt::KeypadModifier); // B00002 left out
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Plus, Qt::KeypadModifier); // B00004 left out
    // Six selected, less the two left out, leaves four.
    ASSERT_EQ(grid->SelectedRows().Count(), 4);
    ScriptedPrompt prompt;
    prompt.button(QMessageBox::Ok);
    key(Qt::Key_Delete);
    ASSERT_EQ(table.recordCount(), 2);
    EXPECT_EQ(table.value(0, 0).toString(), QStringLiteral("B00002"));
    EXPECT_EQ(table.value(1, 0).toString(), QStringLiteral("B00004"));
    EXPECT_EQ(grid->SelectedRows().Count(), 0);
}

TEST_F(DbGrid, RefreshKeepsOnlyTheSelectedOrLeftOutRowsStillThere)
{
    struct Case {
        const char *state;
        bool all;
        QStringList selected;
    };
    // Traces: one by one, rows 1, 3 and 5 are selected, and removing B00004 and B00005 leaves
    // B00002 and B00006. With select-all those rows are left out instead, so the rows still
    // selected are B00001, B00003, B00007 and B00008.
    const Case cases[] = {
        {"rows selected one by one", false, {QStringLiteral("B00002"), QStringLiteral("B00006")}},
        {"every row but some",
         true,
         {QStringLiteral("B00001"), QStringLiteral("B00003"), QStringLiteral("B00007"),
          QStringLiteral("B00008")}},
    };
    for (const Case &c : cases) {
        table.emptyTable();
        grid.reset();
        open(8);
        if (c.all)
            SelectAllRecords(*grid);
        for (const int row : {1, 3, 5}) { // B00002, B00004, B00006
            table.setRecNo(row);
            // true selects the current row in the first case. false leaves it out of the
            // select-all in the second.
            grid->SelectedRows().setCurrentRowSelected(!c.all);
        }
        // B00004 and B00005 go behind the grid's back.
        table.setRecNo(3);
        // recNo 3 is B00004. After the first remove, B00005 is the current record, so the second
        // remove takes it.
        table.remove();
        table.remove();
        // Refresh drops the bookmarks of records that are no longer in the table.
        grid->SelectedRows().Refresh();
        QStringList selected;
        // Bookmarks() yields the selected records, in table order in both cases, each mapped back
        // to a row through rowOf.
        for (const Dataset::Bookmark b : grid->SelectedRows().Bookmarks())
            selected << table.value(table.rowOf(b), 0).toString();
        EXPECT_EQ(selected, c.selected) << c.state;
        EXPECT_EQ(grid->SelectedRows().Count(), c.selected.size()) << c.state;
    }
}

TEST_F(DbGrid, PlusCtrlEnterTheIndicatorAndCtrlClickToggleTheRowsBookmark)
{
    open(10, dgMultiSelect | dgSelectedBar);
    auto selected = [&] { return grid->SelectedRows().CurrentRowSelected(); };
    key(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_TRUE(selected());
    key(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_FALSE(selected());
    // Ctrl+Return and Ctrl+Enter (the keypad Enter) toggle the mark the same way.
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(selected());
    key(Qt::Key_Enter, Qt::ControlModifier);
    EXPECT_FALSE(selected());
    // The main keyboard's "+" is not a selection key.
    key(Qt::Key_Plus);
    EXPECT_FALSE(selected());

    click(0, 3); // the indicator of the third row
    EXPECT_EQ(table.recNo(), 2);
    EXPECT_TRUE(selected());
    click(0, 3);
    EXPECT_FALSE(selected());

    // A Ctrl-click on a data cell of grid row 5 moves to record 4 and marks it. A second
    // Ctrl-click on the same cell unmarks it.
    click(2, 5, Qt::ControlModifier);
    EXPECT_EQ(table.recNo(), 4);
    EXPECT_TRUE(selected());
    click(2, 5, Qt::ControlModifier);
    EXPECT_FALSE(selected());
}

TEST_F(DbGrid, SelectedRowsShowAsALightBar)
{
    open(10, dgSelectedBar);
    // This marks records 0, 1 and 2 and leaves the cursor on record 3, which is grid row 4.
    for (int i = 0; i < 3; ++i) {
        key(Qt::Key_Plus, Qt::KeypadModifier);
        key(Qt::Key_Down);
    }
    grid->viewport()->repaint();
    // Grid rows 1 to 3 are the marked records 0 to 2. Grid row 5 is record 4, which is not marked.
    for (int r = 1; r <= 3; ++r)
        EXPECT_TRUE(hasColour(cellImage(5, r), qRgb(0xE3, 0xE3, 0xE3))) << r;
    EXPECT_FALSE(hasColour(cellImage(5, 5), qRgb(0xE3, 0xE3, 0xE3)));
    // With multi-select a plain move clears the selection; Shift extends it from the anchor.
    grid->setOptions(grid->Options() | dgMultiSelect);
    // Up moves to record 2. In multi-select mode a plain move also clears the three marks.
    key(Qt::Key_Up);
    EXPECT_EQ(grid->SelectedRows().Count(), 0);
    // Two Shift+Downs from record 2 select records 2 to 4, the anchor plus two. Shift+Up then
    // shrinks the range to two.
    key(Qt::Key_Down, Qt::ShiftModifier);
    key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid->SelectedRows().Count(), 3);
    key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(grid->SelectedRows().Count(), 2);
}

TEST_F(DbGrid, EnterMovesLikeTabAndWrapsToTheNextRecord)
{
    open(5);
    // The cursor starts on grid column 1, the first data column.
    EXPECT_EQ(grid->Col(), 1);
    for (int c = 2; c <= 5; ++c) {
        key(Qt::Key_Return);
        EXPECT_EQ(grid->Col(), c);
    }
    // Return on the last column, 5, wraps to column 1 of the next record. Shift+Return goes back
    // to column 5 of the previous record.
    key(Qt::Key_Return);
    EXPECT_EQ(table.recNo(), 1);
    EXPECT_EQ(grid->Col(), 1);
    key(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(table.recNo(), 0);
    EXPECT_EQ(grid->Col(), 5);
}

TEST_F(DbGrid, EnterPastTheLastColumnOfTheLastRecordGoesOnAsDownDoes)
{
    struct Case {
        const char *rule;
        TXJDBGridOptions options;
        bool readOnly;
        int records;
        int col;
    };
    const Case cases[] = {
        {"an editable grid goes to the first column of the same record", {}, false, 3, 1},
        {"with dgAllowAdd a record is appended", dgAllowAdd, false, 4, 1},
        {"a read-only grid stays where it is", {}, true, 3, 5},
    };
    for (const Case &c : cases) {
        table.emptyTable();
        grid.reset();
        open(3, c.options);
        grid->setReadOnly(c.readOnly);
        table.last();
        // setSelectedIndex takes a data-column index, so 4 is grid column 5, the last one.
        grid->setSelectedIndex(4);
        ASSERT_EQ(grid->Col(), 5) << c.rule;
        key(Qt::Key_Return);
        EXPECT_EQ(table.recordCount(), c.records) << c.rule;
        EXPECT_EQ(grid->Col(), c.col) << c.rule;
    }
}

TEST_F(DbGrid, ASelectedRowShowsTheSelectionDotAlsoWhenItIsCurrent)
{
    open(10);
    // Mark record 0, move to record 1 and mark it, so that record 1 is both current and selected.
    key(Qt::Key_Plus, Qt::KeypadModifier);
    key(Qt::Key_Down);
    key(Qt::Key_Plus, Qt::KeypadModifier);
    ASSERT_EQ(grid->SelectedRows().Count(), 2);
    grid->viewport()->repaint();
    const QImage other = cellImage(0, dataRowOfRecord(0));
    const QImage current = cellImage(0, dataRowOfRecord(1));
    EXPECT_TRUE(hasDark(current));
    // The current, selected row's indicator must match the other selected row pixel for pixel, so
    // the current-row marker does not replace the selection dot.
    EXPECT_EQ(current, other);
}

TEST_F(DbGrid, TheDialogDressingTranslatesTheTitlesAndTakesTheTitleColourMarker)
{
    open(3);
    QWidget form;
    // The grid must be a child of the form for DressForm to reach it.
    grid->setParent(&form);
    // clGreen is the marker that dressing replaces with the settings' second colour, 0x123456, as
    // the final check expects.
    grid->setTitleFontColor(qj::controls::clGreen());
    const qj::controls::TXJDressSettings settings{QColor(Qt::gray), QColor(0x12, 0x34, 0x56)};
    qj::controls::SetDressSettings(&settings);
    // LanguageMode 3 makes DressForm translate captions. The check below expects the traditional
    // characters.
    qj::controls::LanguageMode = 3;
    qj::controls::DressForm(form);
    // The globals are restored straight after dressing, so that later tests see the defaults.
    qj::controls::LanguageMode = 0;
    qj::controls::SetDressSettings(nullptr);
    // Detach before form goes out of scope. Qt deletes a widget's children with it, and the grid
    // is owned by the fixture's pointer.
    grid->setParent(nullptr);
    EXPECT_EQ(grid->Columns()[1]->Title()->Caption(), QStringLiteral("圖書_書名"));
    // The heading band is rebuilt from the translated captions.
    const THeadTreeNode *band = grid->Leaves()[1].FLeaf->Host;
    ASSERT_NE(band, grid->TitleRoot());
    EXPECT_EQ(band->Text, QStringLiteral("圖書"));
    EXPECT_EQ(grid->TitleFontColor(), QColor(0x12, 0x34, 0x56));
}

TEST_F(DbGrid, TheGridsFocusGivesItsKeyHint)
{
    open(3);
    QStringList hints;
    grid->OnHotKeyHint = [&](QObject *, const QString &h) { hints << h; };
    // Sending FocusIn directly fires the hint without a shown window.
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(grid.get(), &in);
    ASSERT_FALSE(hints.isEmpty());
    EXPECT_EQ(hints.last(), QStringLiteral(" [+键]: 选择当前记录  [CTRL键] + [F键]: 查找当前列 "));
}

TEST_F(DbGrid, TheRecordBarRunsByRecordNumber)
{
    open(200);
    QScrollBar *bar = grid->RecordScrollBar();
    ASSERT_TRUE(bar->isVisible());
    // The bar is one-based, from 1 to 200 for 200 records, while recNo is zero-based: recNo 149
    // shows as 150.
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_EQ(bar->maximum(), 200);
    EXPECT_EQ(bar->value(), 1);
    table.setRecNo(149);
    EXPECT_EQ(bar->value(), 150);
    // Moving the bar to its maximum moves to recNo 199, the last record, and the current row
    // becomes the last grid row.
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(table.recNo(), 199);
    EXPECT_EQ(grid->Row(), grid->RowCount() - 1);
}

// ---------------------------------------------------------------- the cell editor

TEST_F(CellEditor, TheColumnDecidesTheEditStyle)
{
    open(3);
    auto &cols = grid->Columns();
    struct Case {
        const char *rule;
        std::function<void()> setup;
        int dataCol;
        TXJDBGridInplaceEdit::TEditStyle style;
    };
    // The setups build on one another because the columns are not reset between cases. The
    // read-only case still has the pick list, and "no button" replaces the ellipsis set earlier.
    const Case cases[] = {
        {"plain text", [] {}, 0, TXJDBGridInplaceEdit::esSimple},
        {"ellipsis button", [&] { cols[0]->SetButtonStyle(cbsEllipsis); }, 0,
         TXJDBGridInplaceEdit::esEllipsis},
        {"pick list", [&] { cols[4]->PickList() << QStringLiteral("在馆") << QStringLiteral("外借"); }, 4,
         TXJDBGridInplaceEdit::esPickList},
        {"a read-only column has no list", [&] { cols[4]->SetReadOnly(true); }, 4,
         TXJDBGridInplaceEdit::esSimple},
        {"no button at all", [&] { cols[0]->SetButtonStyle(cbsNone); }, 0, TXJDBGridInplaceEdit::esSimple},
    };
    for (const Case &c : cases) {
        c.setup();
        // editAt opens the editor on the given data column and returns it.
        TXJDBGridInplaceEdit *e = editAt(c.dataCol);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->EditStyle(), c.style) << c.rule;
        // Every edit style gets the same FFFFE1 background.
        EXPECT_EQ(e->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xE1)) << c.rule;
        // The editor is hidden so that the next editAt opens it again with the style the new setup
        // calls for.
        grid->HideEditor();
    }
}

TEST_F(CellEditor, TheListIsAsHighAsItsItemsUpToDropDownRows)
{
    open(3);
    TXJColumn *c = grid->Columns()[4];
    for (int items : {3, 10}) {
        c->PickList().clear();
        for (int i = 0; i < items; ++i)
            c->PickList() << QStringLiteral("状态%1").arg(i);
        TXJDBGridInplaceEdit *e = editAt(4);
        QTest::keyClick(e, Qt::Key_Down);
        ASSERT_TRUE(e->ListVisible());
        // At most seven rows: 3 items give a 3-row list and 10 items a 7-row list, each plus 4
        // pixels.
        const int rows = std::min(items, 7);
        EXPECT_EQ(e->PickList()->height(), rows * e->PickList()->ItemHeight() + 4) << items;
        EXPECT_EQ(e->PickList()->count(), items);
        // Opening the list must not hand focus to the list popup.
        EXPECT_TRUE(e->hasFocus() || !QApplication::focusWidget() ||
                    QApplication::focusWidget() != e->PickList());
        QTest::keyClick(e, Qt::Key_Escape);
        EXPECT_FALSE(e->ListVisible());
        grid->HideEditor();
    }
}

TEST_F(CellEditor, TypingSearchesTheListAndAPauseStartsAnew)
{
    open(3);
    QDateTime now(QDate(2013, 5, 20), QTime(9, 0));
    // The clock is replaced so that the pauses between keystrokes are exact.
    qj::setClock([&] { return now; });
    TXJColumn *c = grid->Columns()[4];
    c->PickList() << QStringLiteral("Beta") << QStringLiteral("Bravo") << QStringLiteral("Charlie")
                  << QStringLiteral("Delta") << QStringLiteral("Bronze");
    TXJDBGridInplaceEdit *e = editAt(4);
    QTest::keyClick(e, Qt::Key_Plus, Qt::KeypadModifier); // keypad "+" opens the list
    ASSERT_TRUE(e->ListVisible());
    auto current = [&] {
        return e->PickList()->currentItem() ? e->PickList()->currentItem()->text() : QString();
    };
    // Trace: "b" finds Beta. After 1500 ms "br" finds Bravo. After 1900 ms "bro" finds Bronze.
    // After 2001 ms the search restarts with "d" and finds Delta, so a pause of 1900 ms still
    // extends the search and one of 2001 ms does not.
    typeInto(e, QStringLiteral("b"));
    EXPECT_EQ(current(), QStringLiteral("Beta"));
    now = now.addMSecs(1500);
    typeInto(e, QStringLiteral("r"));
    EXPECT_EQ(current(), QStringLiteral("Bravo"));
    now = now.addMSecs(1900);
    typeInto(e, QStringLiteral("o"));
    EXPECT_EQ(current(), QStringLiteral("Bronze"));
    now = now.addMSecs(2001);
    typeInto(e, QStringLiteral("d"));
    EXPECT_EQ(e->PickList()->SearchText(), QStringLiteral("d"));
    EXPECT_EQ(current(), QStringLiteral("Delta"));
    // Enter takes the item into the field.
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_FALSE(e->ListVisible());
    EXPECT_EQ(table.fieldByName(QStringLiteral("State")).asString(), QStringLiteral("Delta"));
    EXPECT_EQ(e->text(), QStringLiteral("Delta"));
}

TEST_F(CellEditor, EscClosesTheListWithoutTakingTheItem)
{
    open(3);
    TXJColumn *c = grid->Columns()[4];
    c->PickList() << QStringLiteral("在馆") << QStringLiteral("外借") << QStringLiteral("报废");
    TXJDBGridInplaceEdit *e = editAt(4);
    QTest::keyClick(e, Qt::Key_Down);
    ASSERT_TRUE(e->ListVisible());
    EXPECT_EQ(e->PickList()->currentItem()->text(), QStringLiteral("在馆")); // the field's value
    QTest::keyClick(e, Qt::Key_Down);
    EXPECT_EQ(e->PickList()->currentItem()->text(), QStringLiteral("外借"));
    QTest::keyClick(e, Qt::Key_Escape);
    EXPECT_FALSE(e->ListVisible());
    // Esc keeps the field's value even though the list had moved to another item.
    EXPECT_EQ(table.fieldByName(QStringLiteral("State")).asString(), QStringLiteral("在馆"));
}

TEST_F(CellEditor, SpaceTogglesAYesNoCellThatShowsNoText)
{
    open(3);
    // Data column 3 is the IsLoan field. Record 0 holds true.
    TXJDBGridInplaceEdit *e = editAt(3);
    ASSERT_TRUE(table.fieldByName(QStringLiteral("IsLoan")).asBoolean());
    EXPECT_TRUE(e->text().isEmpty());
    // Space flips the value to false and the editor still shows no text. Keypad + flips it back.
    QTest::keyClick(e, Qt::Key_Space);
    EXPECT_FALSE(table.fieldByName(QStringLiteral("IsLoan")).asBoolean());
    EXPECT_TRUE(e->text().isEmpty());
    QTest::keyClick(e, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_TRUE(table.fieldByName(QStringLiteral("IsLoan")).asBoolean());
}

TEST_F(CellEditor, KeypadPlusRunsTheCellButtonAndTheHintSaysSo)
{
    open(3);
    int clicks = 0;
    grid->OnEditButtonClick = [&](QObject *) { ++clicks; };
    QStringList hints;
    grid->OnHotKeyHint = [&](QObject *, const QString &h) { hints << h; };
    // Column 0 gets both an ellipsis button and a pick list, and the editor's hint names a key for
    // each.
    grid->Columns()[0]->SetButtonStyle(cbsEllipsis);
    grid->Columns()[0]->PickList() << QStringLiteral("甲");
    TXJDBGridInplaceEdit *e = editAt(0);
    // Keypad + runs the button handler once and is not typed into the text.
    QTest::keyClick(e, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(e->text().contains(QLatin1Char('+')));
    EXPECT_EQ(e->KeyHint(),
              QStringLiteral(" [↓键]:弹出下拉框  [+键]: 功能相当于点击右边按钮(如弹出对话框选择等)"));
}

TEST_F(CellEditor, TypedTextIsWrittenWhenTheOperatorMovesOn)
{
    open(3);
    TXJDBGridInplaceEdit *e = editAt(1);
    e->selectAll();
    typeInto(e, QStringLiteral("abc"));
    QTest::keyClick(e, Qt::Key_Return); // Enter moves to the next column like Tab
    EXPECT_EQ(grid->SelectedIndex(), 2);
    EXPECT_EQ(table.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("abc"));
    // Left in an empty cell goes back a column.
    grid->setSelectedIndex(4);
    // Clearing State leaves the cell empty, the case in which Left moves to another column instead
    // of moving the caret.
    table.fieldByName(QStringLiteral("State")).clear();
    e = editAt(4);
    ASSERT_TRUE(e->text().isEmpty());
    QTest::keyClick(e, Qt::Key_Left);
    EXPECT_EQ(grid->SelectedIndex(), 3);
}
