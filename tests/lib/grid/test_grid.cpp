// The grid control.
#include "TestGrid.h"

#include "lib/controls/uBase.h"
#include "tests/support/FileOnlySuites.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// These are the options a fresh grid reports, as checked in
// AFreshGridHasFiveByFiveCellsWithTabStops; tests OR extra flags into this set rather than into
// whatever the grid currently holds.
constexpr TSWGridOptions DefaultOptions =
    TSWGridOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect);

/// A grid of cols x rows in a shown window of a given viewport size.
struct Shown {
    QWidget window;
    TestGrid *grid;
    QLineEdit *other;
    // The grid sits above a line edit in a zero-margin layout, so the line edit is a second focus
    // target for focus-loss tests. bsNone removes the frame, so viewport pixel 0,0 is the corner
    // cell's first pixel.
    Shown(int cols, int rows, QSize viewport = QSize(400, 300))
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        grid = new TestGrid(&window);
        grid->setBorderStyle(TBorderStyle::bsNone);
        grid->setColCount(cols);
        grid->setRowCount(rows);
        other = new QLineEdit(&window);
        layout->addWidget(grid);
        layout->addWidget(other);
        window.show();
        // Size the grid so its viewport is the given size (the scroll bars take their room).
        for (int i = 0; i < 3; ++i) {
            // Repeated three times because resizing can bring scroll bars in or out, which changes
            // the gap between the grid's size and its viewport's; each pass measures that gap
            // again.
            const QSize extra = grid->size() - grid->viewport()->size();
            // The line edit's preferred height is added so the grid itself is left with the
            // requested viewport plus its own scroll bars.
            window.resize(viewport + extra + QSize(0, other->sizeHint().height()));
            QCoreApplication::processEvents();
        }
    }
    bool activate()
    {
        window.activateWindow();
        // Editor tests assert this result, since key clicks only reach a focused widget in an
        // active window.
        return QTest::qWaitForWindowActive(&window);
    }
};

// Only the viewport is grabbed, so image pixels use the same coordinates as CellRect and
// MouseCoord.
QImage shot(TXJCustomGrid &grid) { return grid.viewport()->grab().toImage(); }

void press(TXJCustomGrid &g, QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QTest::mousePress(g.viewport(), Qt::LeftButton, m, p);
}
void release(TXJCustomGrid &g, QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QTest::mouseRelease(g.viewport(), Qt::LeftButton, m, p);
}

/// QTest::mouseMove does not carry buttons to an offscreen widget: send the move ourselves.
void drag(TXJCustomGrid &g, QPoint p)
{
    // The button that changed is NoButton while the held buttons include LeftButton, so the grid
    // sees a move during a left-button drag.
    QMouseEvent e(QEvent::MouseMove, p, g.viewport()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(g.viewport(), &e);
}

QPoint centre(TXJCustomGrid &g, int col, int row) { return g.CellRect(col, row).center(); }

// Prints a rectangle as "Left,Top-Right,Bottom"; a selection of the whole row 1 over columns 1 to
// 4 prints "1,1-4,1".
std::string rectText(const TGridRect &r)
{
    return QStringLiteral("%1,%2-%3,%4").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom).toStdString();
}

} // namespace

// ----- fresh defaults and property rules -----

KELPO_FILE_ONLY_SUITE(Grid);

// The expected size of 320x150 is five default columns of 64 by five default rows of 30.
TEST(Grid, AFreshGridHasFiveByFiveCellsWithTabStops)
{
    TestGrid g;
    EXPECT_EQ(g.ColCount(), 5);
    EXPECT_EQ(g.RowCount(), 5);
    EXPECT_EQ(g.FixedCols(), 1);
    EXPECT_EQ(g.FixedRows(), 1);
    EXPECT_EQ(g.DefaultRowHeight(), 30);
    EXPECT_EQ(g.DefaultColWidth(), 64);
    EXPECT_EQ(g.RowHeights(3), 30);
    EXPECT_EQ(g.ColWidths(3), 64);
    EXPECT_EQ(g.LineColor(), QColor(Qt::black));
    EXPECT_EQ(g.GridLineWidth(), 1);
    EXPECT_EQ(g.FixedColor(), g.palette().color(QPalette::Button));
    EXPECT_EQ(g.Color(), g.palette().color(QPalette::Base));
    EXPECT_EQ(g.Options(), DefaultOptions);
    EXPECT_EQ(g.ScrollBars(), TScrollStyle::ssBoth);
    EXPECT_EQ(g.BorderStyle(), TBorderStyle::bsSingle);
    EXPECT_TRUE(g.focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(g.DefaultDrawing());
    EXPECT_FALSE(g.EditorMode());
    EXPECT_EQ(g.InplaceEditor(), nullptr);
    EXPECT_EQ(g.Col(), 1);
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.LeftCol(), 1);
    EXPECT_EQ(g.TopRow(), 1);
    EXPECT_EQ(g.size(), QSize(5 * 64, 5 * 30));
    EXPECT_FALSE(g.HasStoredColWidths());
    EXPECT_FALSE(g.HasStoredRowHeights());
    EXPECT_TRUE(g.TabStops(2));
}

TEST(Grid, OutOfRangeCountsAndIndexesRaiseTheGridsMessages)
{
    TestGrid g;
    // A fixed count equal to the count (5 of 5) is rejected: the fixed count must be strictly
    // smaller.
    try {
        g.setFixedCols(5);
        FAIL() << "no exception";
    } catch (const EInvalidGridOperation &e) {
        EXPECT_STREQ(e.what(), "Fixed column count must be less than column count");
    }
    try {
        g.setFixedRows(5);
        FAIL() << "no exception";
    } catch (const EInvalidGridOperation &e) {
        EXPECT_STREQ(e.what(), "Fixed row count must be less than row count");
    }
    try {
        // A negative count gets the index message rather than the fixed-count one.
        g.setFixedRows(-1);
        FAIL() << "no exception";
    } catch (const EInvalidGridOperation &e) {
        EXPECT_STREQ(e.what(), "Grid index out of range");
    }
    // Column 5 is one past the last of five columns, and MoveColRow rejects column 9 the same way.
    EXPECT_THROW(g.setColWidths(5, 10), EInvalidGridOperation);
    EXPECT_THROW(g.MoveColRow(9, 1, true, true), EInvalidGridOperation);
    EXPECT_THROW(g.setRowCount(TXJCustomGrid::MaxExtentCount + 1), EInvalidGridOperation);
    // A column count of zero is not an error: the count is raised to 1, and the fixed columns are
    // lowered so that fewer fixed columns than columns remain.
    g.setColCount(0);
    EXPECT_EQ(g.ColCount(), 1);
    EXPECT_EQ(g.FixedCols(), 0); // lowered with the count
}

// A width equal to the default stores nothing, while 90 does. Columns added later by setColCount
// read the default. A new default width discards stored widths, so column 2 falls back from 90 to
// 50.
TEST(Grid, SizesAreStoredOnlyWhereTheyDiffer)
{
    TestGrid g;
    g.setColWidths(2, 64);
    EXPECT_FALSE(g.HasStoredColWidths());
    g.setColWidths(2, 90);
    EXPECT_TRUE(g.HasStoredColWidths());
    EXPECT_EQ(g.ColWidths(2), 90);
    EXPECT_EQ(g.ColWidths(3), 64);
    g.setColCount(8);
    EXPECT_EQ(g.ColWidths(7), 64);
    g.setRowHeights(1, 30);
    EXPECT_FALSE(g.HasStoredRowHeights());
    g.setDefaultColWidth(50); // forgets the stored widths
    EXPECT_FALSE(g.HasStoredColWidths());
    EXPECT_EQ(g.ColWidths(2), 50);
}

TEST(Grid, RowSelectExcludesAlwaysShowEditor)
{
    TestGrid g;
    // Asking for both options keeps row select and drops always-show-editor. The selection then
    // spans every scrolling column of current row 1.
    g.setOptions(DefaultOptions | goRowSelect | goAlwaysShowEditor);
    EXPECT_TRUE(g.Options() & goRowSelect);
    EXPECT_FALSE(g.Options() & goAlwaysShowEditor);
    EXPECT_EQ(rectText(g.Selection()), "1,1-4,1"); // the whole row
}

TEST(Grid, ReceiptModeIsStoredOnly)
{
    TestGrid g;
    g.setOptions(DefaultOptions | goReceiptMode);
    EXPECT_TRUE(g.Options() & goReceiptMode);
}

// The base grid paints no footer, so the hook stays silent and the image is unchanged. Only an
// explicit DrawFooter call, as a derived grid would make, fires it.
TEST(Grid, AssigningOnDrawFooterChangesNothingOnScreen)
{
    Shown s(5, 5);
    const QImage before = shot(*s.grid);
    int fired = 0;
    s.grid->OnDrawFooter = [&](TXJCustomGrid *, int, int, QRect &, TSWGridDrawState) { ++fired; };
    s.grid->viewport()->repaint();
    EXPECT_EQ(shot(*s.grid), before);
    EXPECT_EQ(fired, 0);
    s.grid->drawFooterNow(); // a derived grid that paints a footer fires it
    EXPECT_EQ(fired, 1);
}

// ----- painting -----

TEST(Grid, FixedAndScrollingLinesAreAllTheLineColour)
{
    Shown s(5, 5);
    s.grid->setLineColor(Qt::red);
    const QImage img = shot(*s.grid);
    const QColor red(Qt::red);
    // Column 0 is 0..63, its line x = 64; row 0 is 0..29, its line y = 30.
    EXPECT_EQ(img.pixelColor(64, 10), red) << "vertical line between fixed cells";
    EXPECT_EQ(img.pixelColor(100, 30), red) << "horizontal line under the fixed row";
    EXPECT_EQ(img.pixelColor(64, 45), red) << "vertical line beside the fixed column";
    // Column 1 covers x 65..128 after column 0 and its line at 64, so its own line is at 129.
    EXPECT_EQ(img.pixelColor(129, 45), red) << "vertical line between scrolling cells";
    // Row 1 covers y 31..60 after row 0 and its line at 30, so its line is at 61.
    EXPECT_EQ(img.pixelColor(100, 61), red) << "horizontal line between scrolling cells";
    EXPECT_EQ(img.pixelColor(20, 61), red) << "horizontal line in the fixed column";
    // Flat fixed cells: the fixed colour right up to the line, no raised edge.
    EXPECT_EQ(img.pixelColor(0, 0), s.grid->FixedColor());
    // 63,29 is the last pixel of the corner cell before both lines; 65,1 is just past the first
    // vertical line.
    EXPECT_EQ(img.pixelColor(63, 29), s.grid->FixedColor());
    EXPECT_EQ(img.pixelColor(65, 1), s.grid->FixedColor());
    EXPECT_EQ(img.pixelColor(180, 95), s.grid->Color()); // an unselected scrolling cell
}

TEST(Grid, BlackLinesByDefault)
{
    Shown s(5, 5);
    const QImage img = shot(*s.grid);
    EXPECT_EQ(img.pixelColor(64, 10), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(129, 45), QColor(Qt::black));
}

TEST(Grid, WithoutLinesCellsSitEdgeToEdge)
{
    Shown s(5, 5);
    s.grid->setGridLineWidth(0);
    // With a line width of zero no pixel is kept for lines, so cell 1,1 starts at 64,30 instead of
    // 65,31, and the old line pixels show the cell colours.
    EXPECT_EQ(s.grid->CellRect(1, 1), QRect(64, 30, 64, 30));
    const QImage img = shot(*s.grid);
    EXPECT_EQ(img.pixelColor(64, 10), s.grid->FixedColor());
    EXPECT_EQ(img.pixelColor(250, 88), s.grid->Color());
}

TEST(Grid, SwitchedOffLinesAreDrawnInTheBlocksColour)
{
    Shown s(5, 5);
    // goVertLine is left out, so the vertical line between scrolling cells takes the cell colour
    // while the fixed lines and the horizontal lines remain black.
    s.grid->setOptions(TSWGridOptions(goFixedVertLine | goFixedHorzLine | goHorzLine));
    const QImage img = shot(*s.grid);
    EXPECT_EQ(img.pixelColor(64, 10), QColor(Qt::black));  // fixed vertical: on
    EXPECT_EQ(img.pixelColor(129, 45), s.grid->Color());   // scrolling vertical: off
    EXPECT_EQ(img.pixelColor(100, 61), QColor(Qt::black)); // scrolling horizontal: on
}

TEST(Grid, SelectedCellsAreHighlighted)
{
    Shown s(5, 5);
    s.grid->setSelection(TGridRect{1, 1, 2, 2});
    const QImage img = shot(*s.grid);
    const QColor hl = s.grid->palette().color(QPalette::Highlight);
    // Pixels three in from each cell's top-left corner miss the grid lines. Cell 2,2 lies inside
    // the selection 1,1-2,2, and cell 3,3 lies outside it.
    EXPECT_EQ(img.pixelColor(s.grid->CellRect(2, 2).topLeft() + QPoint(3, 3)), hl);
    EXPECT_EQ(img.pixelColor(s.grid->CellRect(3, 3).topLeft() + QPoint(3, 3)), s.grid->Color());
}

// ----- geometry -----

TEST(Grid, MouseCoordAndCellRect)
{
    Shown s(5, 5);
    EXPECT_EQ(s.grid->MouseCoord(10, 10), (TGridCoord{0, 0}));
    EXPECT_EQ(s.grid->MouseCoord(70, 35), (TGridCoord{1, 1}));
    // Five columns end with the line at x 324 (64 per column plus one pixel per line), so x 390
    // hits no cell.
    EXPECT_EQ(s.grid->MouseCoord(390, 35), (TGridCoord{-1, -1})); // right of the last column
    // Row 3 starts at y 93: rows 0, 1 and 2 take 0..29, 31..60 and 62..91, with lines at 30, 61
    // and 92. Column 2 likewise starts at x 130.
    EXPECT_EQ(s.grid->CellRect(2, 3), QRect(130, 93, 64, 30));
    // Five rows of 30 fit easily in the 300-pixel viewport, so the top row cannot change.
    s.grid->setTopRow(3); // nothing to scroll: stays
    EXPECT_EQ(s.grid->TopRow(), 1);
}

// ----- keys -----

KELPO_FILE_ONLY_SUITE(GridKeys);

TEST(GridKeys, TheKeyTable)
{
    Shown s(20, 50);
    TestGrid &g = *s.grid;
    const int page = g.VisibleRowCount();
    ASSERT_GT(page, 3);
    struct Row {
        const char *name;
        int key;
        Qt::KeyboardModifiers mods;
        TGridCoord from;
        // The expected column and row go in current; a top of -1 means the view's top row is not
        // checked.
        TGridCoord current; // expected; top row in `top` (-1: unchanged)
        int top;
    };
    const Row rows[] = {
        {"Down: next row", Qt::Key_Down, Qt::NoModifier, {3, 5}, {3, 6}, -1},
        {"Up: previous row", Qt::Key_Up, Qt::NoModifier, {3, 5}, {3, 4}, -1},
        {"Up stops at the first scrollable row", Qt::Key_Up, Qt::NoModifier, {3, 1}, {3, 1}, -1},
        {"Right: next column", Qt::Key_Right, Qt::NoModifier, {3, 5}, {4, 5}, -1},
        {"Left: previous column", Qt::Key_Left, Qt::NoModifier, {3, 5}, {2, 5}, -1},
        {"Home: first scrollable column", Qt::Key_Home, Qt::NoModifier, {3, 5}, {1, 5}, -1},
        {"End: last column", Qt::Key_End, Qt::NoModifier, {3, 5}, {19, 5}, -1},
        {"Ctrl+Home: first scrollable cell", Qt::Key_Home, Qt::ControlModifier, {3, 5}, {1, 1}, 1},
        {"Ctrl+End: last cell", Qt::Key_End, Qt::ControlModifier, {3, 5}, {19, 49}, -1},
        {"PgDn: a page down, view too", Qt::Key_PageDown, Qt::NoModifier, {3, 2}, {3, 2 + page}, 1 + page},
    };
    for (const Row &r : rows) {
        // Each case starts from its own cell with the view reset to the top left.
        g.MoveColRow(r.from.X, r.from.Y, true, true);
        g.setTopRow(1);
        g.setLeftCol(1);
        // When the start row lies below the first page, the move is repeated after the reset so
        // the start cell is in view again before the key is sent.
        if (r.from.Y > page)
            g.MoveColRow(r.from.X, r.from.Y, true, true);
        QTest::keyClick(&g, Qt::Key(r.key), r.mods);
        EXPECT_EQ(g.Col(), r.current.X) << r.name;
        EXPECT_EQ(g.Row(), r.current.Y) << r.name;
        if (r.top >= 0) {
            EXPECT_EQ(g.TopRow(), r.top) << r.name;
        }
    }
}

TEST(GridKeys, CtrlUpAndDownScrollTheViewOnly)
{
    Shown s(20, 50);
    TestGrid &g = *s.grid;
    g.MoveColRow(2, 5, true, true);
    // Ctrl with Up or Down shifts TopRow by one, and the current row stays at 5.
    QTest::keyClick(&g, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(g.TopRow(), 2);
    EXPECT_EQ(g.Row(), 5);
    QTest::keyClick(&g, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(g.TopRow(), 1);
}

TEST(GridKeys, CtrlPageKeysGoToTheTopAndLastVisibleRow)
{
    Shown s(20, 50);
    TestGrid &g = *s.grid;
    g.setTopRow(10);
    g.MoveColRow(2, 12, true, true);
    // Ctrl+PgUp goes to the top visible row, 10. Ctrl+PgDn goes to the last fully visible row
    // without scrolling, so TopRow stays 10.
    QTest::keyClick(&g, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(g.Row(), 10);
    QTest::keyClick(&g, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(g.Row(), 10 + g.VisibleRowCount() - 1);
    EXPECT_EQ(g.TopRow(), 10);
}

TEST(GridKeys, CtrlRightMovesAPageOfColumns)
{
    Shown s(20, 50);
    TestGrid &g = *s.grid;
    const int pageWidth = g.VisibleColCount();
    g.MoveColRow(2, 2, true, true);
    // The move is one page of VisibleColCount columns. From column 2 with a page of w columns, the
    // current cell goes to 2+w and the left column to 1+w.
    QTest::keyClick(&g, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(g.Col(), 2 + pageWidth);
    EXPECT_EQ(g.LeftCol(), 1 + pageWidth);
}

TEST(GridKeys, TabMovesBetweenCellsWithGoTabsAndWraps)
{
    Shown s(5, 5);
    TestGrid &g = *s.grid;
    g.setOptions(DefaultOptions | goTabs);
    // In five columns, Tab from column 2 skips column 3 to reach 4. Tab from column 4 wraps to
    // column 1 of the next row, and Shift+Tab goes back across that wrap. From the last cell 4,4,
    // Tab wraps to 1,1.
    g.setTabStops(3, false);
    g.MoveColRow(2, 1, true, true);
    QTest::keyClick(&g, Qt::Key_Tab);
    EXPECT_EQ(g.Col(), 4); // column 3 has no tab stop
    QTest::keyClick(&g, Qt::Key_Tab);
    EXPECT_EQ(g.Col(), 1);
    EXPECT_EQ(g.Row(), 2); // wrapped to the next row
    QTest::keyClick(&g, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(g.Col(), 4);
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(rectText(g.Selection()), "4,1-4,1"); // Shift+Tab does not extend
    g.MoveColRow(4, 4, true, true);
    QTest::keyClick(&g, Qt::Key_Tab);
    EXPECT_EQ(g.Col(), 1);
    EXPECT_EQ(g.Row(), 1); // from the last row to the first scrollable row
}

TEST(GridKeys, ShiftArrowsExtendTheSelectionFromTheAnchor)
{
    Shown s(20, 50);
    TestGrid &g = *s.grid;
    g.MoveColRow(3, 3, true, true);
    // The anchor stays at 3,3 while the current cell moves to 4,5, and the selection is the
    // rectangle between the two.
    QTest::keyClick(&g, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&g, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&g, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(rectText(g.Selection()), "3,3-4,5");
    EXPECT_EQ(g.Anchor(), (TGridCoord{3, 3}));
    QTest::keyClick(&g, Qt::Key_Down); // without Shift the selection collapses
    EXPECT_EQ(rectText(g.Selection()), "4,6-4,6");
}

TEST(GridKeys, RowSelectMovesByRows)
{
    Shown s(5, 20);
    TestGrid &g = *s.grid;
    // With row select, Left and Right step rows just as Up and Down do, and End and Home go to the
    // last and first scrollable rows. The selection always covers the whole current row.
    g.setOptions(DefaultOptions | goRowSelect);
    g.MoveColRow(2, 5, true, true);
    QTest::keyClick(&g, Qt::Key_Left);
    EXPECT_EQ(g.Row(), 4);
    QTest::keyClick(&g, Qt::Key_Right);
    EXPECT_EQ(g.Row(), 5);
    QTest::keyClick(&g, Qt::Key_End);
    EXPECT_EQ(g.Row(), 19);
    QTest::keyClick(&g, Qt::Key_Home);
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(rectText(g.Selection()), "1,1-4,1");
}

TEST(GridKeys, CanGridAcceptKeyDropsARefusedKey)
{
    struct Refusing : TestGrid {
        // Refusing Down in CanGridAcceptKey drops the key before it moves anything, so the row
        // stays at 1.
        bool CanGridAcceptKey(int key, Qt::KeyboardModifiers) override { return key != Qt::Key_Down; }
    } g;
    g.setRowCount(10);
    g.show();
    QTest::keyClick(&g, Qt::Key_Down);
    EXPECT_EQ(g.Row(), 1);
}

TEST(GridKeys, EscIsLeftToTheForm)
{
    TestGrid g;
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&g, &esc);
    // Escape is left unaccepted, so it travels on to the parent window.
    EXPECT_FALSE(esc.isAccepted());
}

// ----- the editor and "+" -----

KELPO_FILE_ONLY_SUITE(GridEditor);

TEST(GridEditor, KeypadPlusNeverOpensTheEditorNorReachesTheText)
{
    Shown s(5, 5);
    TestGrid &g = *s.grid;
    g.setOptions(DefaultOptions | goEditing);
    ASSERT_TRUE(s.activate());
    g.setFocus();
    // Keypad plus on the grid does not open the editor. Typing X then opens it with "x", and a
    // keypad plus inside the editor is taken by the grid rather than added to the text.
    QTest::keyClick(&g, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_FALSE(g.EditorMode());
    EXPECT_TRUE(g.InplaceEditor() == nullptr || !g.InplaceEditor()->isVisible());
    // In an open editor the keypad "+" is the grid's too.
    QTest::keyClick(&g, Qt::Key_X);
    ASSERT_TRUE(g.InplaceEditor() && g.InplaceEditor()->isVisible());
    QTest::keyClick(g.InplaceEditor(), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(g.InplaceEditor()->text(), QStringLiteral("x"));
}

TEST(GridEditor, MainKeyboardPlusIsText)
{
    Shown s(5, 5);
    TestGrid &g = *s.grid;
    g.setOptions(DefaultOptions | goEditing);
    ASSERT_TRUE(s.activate());
    g.setFocus();
    // A main-keyboard '+' is ordinary text: the first one opens the editor and becomes its
    // content.
    QTest::keyClick(&g, '+');
    ASSERT_TRUE(g.InplaceEditor() && g.InplaceEditor()->isVisible());
    EXPECT_EQ(g.InplaceEditor()->text(), QStringLiteral("+"));
    QTest::keyClick(g.InplaceEditor(), '+');
    EXPECT_EQ(g.InplaceEditor()->text(), QStringLiteral("++"));
}

TEST(GridEditor, TypingOpensTheEditorOnTheCurrentCellAndEnterClosesIt)
{
    Shown s(5, 5);
    TestGrid &g = *s.grid;
    g.setOptions(DefaultOptions | goEditing);
    g.texts[{2, 2}] = QStringLiteral("old");
    g.MoveColRow(2, 2, true, true);
    ASSERT_TRUE(s.activate());
    g.setFocus();
    // The first typed key replaces the cell's "old" text instead of appending to it.
    QTest::keyClicks(&g, "new");
    ASSERT_TRUE(g.InplaceEditor()->isVisible());
    EXPECT_EQ(g.InplaceEditor()->geometry(), g.CellRect(2, 2));
    EXPECT_EQ(g.InplaceEditor()->text(), QStringLiteral("new")); // the first key replaced "old"
    // Return hands the text to SetEditText and closes the editor. Return on the grid opens it
    // again with the stored text.
    QTest::keyClick(g.InplaceEditor(), Qt::Key_Return);
    EXPECT_FALSE(g.EditorMode());
    EXPECT_FALSE(g.InplaceEditor()->isVisible());
    EXPECT_EQ(g.texts.value({2, 2}), QStringLiteral("new"));
    QTest::keyClick(&g, Qt::Key_Return); // Enter opens it again
    EXPECT_TRUE(g.EditorMode());
    EXPECT_TRUE(g.InplaceEditor()->isVisible());
    EXPECT_EQ(g.InplaceEditor()->text(), QStringLiteral("new"));
    QTest::keyClick(g.InplaceEditor(), Qt::Key_Down); // navigation keys go to the grid
    EXPECT_EQ(g.Row(), 3);
}

TEST(GridEditor, EditorKeepsItsStateWhenTheGridLosesTheFocus)
{
    Shown s(5, 5);
    TestGrid &g = *s.grid;
    g.setOptions(DefaultOptions | goEditing);
    g.MoveColRow(3, 2, true, true);
    ASSERT_TRUE(s.activate());
    g.setFocus();
    QTest::keyClicks(&g, "abc");
    ASSERT_TRUE(g.InplaceEditor()->hasFocus());
    // Losing focus hands "abc" to SetEditText and hides the editor, but EditorMode stays on, so
    // regaining focus shows the editor again with the same text and gives it the focus.
    s.other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(s.other->hasFocus());
    EXPECT_EQ(g.edits.last(), QStringLiteral("3,2=abc")); // handed to SetEditText
    EXPECT_FALSE(g.InplaceEditor()->isVisible());
    EXPECT_TRUE(g.EditorMode()); // EditorMode stays
    g.setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(g.InplaceEditor()->isVisible()); // shown again
    EXPECT_EQ(g.InplaceEditor()->text(), QStringLiteral("abc"));
    EXPECT_TRUE(g.InplaceEditor()->hasFocus());
}

TEST(GridEditor, F2TurnsEditorModeOn)
{
    Shown s(5, 5);
    TestGrid &g = *s.grid;
    g.setOptions(DefaultOptions | goEditing);
    g.texts[{1, 1}] = QStringLiteral("abc");
    ASSERT_TRUE(s.activate());
    g.setFocus();
    QTest::keyClick(&g, Qt::Key_F2);
    EXPECT_TRUE(g.EditorMode());
    ASSERT_TRUE(g.InplaceEditor()->isVisible());
    EXPECT_FALSE(g.InplaceEditor()->hasSelectedText()); // caret at the end
    // The caret is at position 3, the length of "abc", with no text selected.
    EXPECT_EQ(g.InplaceEditor()->cursorPosition(), 3);
}

// ----- mouse -----

KELPO_FILE_ONLY_SUITE(GridMouse);

TEST(GridMouse, ColumnSizingZoneIsSevenPixelsAroundTheLine)
{
    Shown s(5, 5);
    TestGrid &g = *s.grid;
    g.setOptions(DefaultOptions | goColSizing);
    // Column 1 runs 65..128; its line is x = 129.
    EXPECT_FALSE(g.Sizing(125, 10));
    EXPECT_TRUE(g.Sizing(126, 10));
    EXPECT_TRUE(g.Sizing(129, 10));
    EXPECT_TRUE(g.Sizing(133, 10));
    EXPECT_FALSE(g.Sizing(134, 10));
    EXPECT_FALSE(g.Sizing(129, 45)); // only in the fixed rows
    g.setOptions(DefaultOptions);
    EXPECT_FALSE(g.Sizing(129, 10)); // only with goColSizing
}

TEST(GridMouse, DraggingAColumnLineSetsTheWidth)
{
    Shown s(5, 5);
    TestGrid &g = *s.grid;
    g.setOptions(DefaultOptions | goColSizing);
    // The press at 130 falls in the sizing zone, which starts gsColSizing. Dragging 20 pixels
    // right gives 64 + 20.
    press(g, QPoint(130, 10));
    EXPECT_EQ(g.GridState(), TGridState::gsColSizing);
    drag(g, QPoint(150, 10));
    release(g, QPoint(150, 10));
    EXPECT_EQ(g.GridState(), TGridState::gsNormal);
    EXPECT_EQ(g.ColWidths(1), 64 + 20);
    // A width of 1 pixel or less is ignored.
    press(g, QPoint(150, 10));
    // Dragging from 150 to 60 would give 84 - 90 = -6, which is at most 1 pixel, so the width
    // stays 84.
    drag(g, QPoint(60, 10));
    release(g, QPoint(60, 10));
    EXPECT_EQ(g.ColWidths(1), 84);
}

TEST(GridMouse, DraggingARowLineInTheFixedColumnSetsTheHeight)
{
    Shown s(5, 5);
    TestGrid &g = *s.grid;
    g.setOptions(DefaultOptions | goRowSizing);
    // Row 1 runs 31..60; its line is y = 61.
    EXPECT_TRUE(g.Sizing(10, 61));
    EXPECT_FALSE(g.Sizing(100, 61));
    press(g, QPoint(10, 61));
    drag(g, QPoint(10, 71));
    release(g, QPoint(10, 71));
    EXPECT_EQ(g.RowHeights(1), 40);
}

TEST(GridMouse, MovingAColumnByItsTitleFiresTheMoveEvent)
{
    Shown s(5, 5);
    TestGrid &g = *s.grid;
    g.setOptions(DefaultOptions | goColMoving);
    // Column 1 is widened first so the test can check that its width travels with it.
    g.setColWidths(1, 80);
    QSignalSpy moved(&g, &TXJCustomGrid::colMoved);
    const QPoint from = centre(g, 1, 0);
    const QPoint to = centre(g, 3, 0);
    // Pressing on a title cell starts gsColMoving and the drag timer. The drop on column 3 emits
    // colMoved(1, 3) once, calls ColumnMoved, and stops the timer.
    press(g, from);
    EXPECT_EQ(g.GridState(), TGridState::gsColMoving);
    EXPECT_TRUE(g.DragTimerActive());
    drag(g, to);
    release(g, to);
    EXPECT_EQ(g.GridState(), TGridState::gsNormal);
    EXPECT_FALSE(g.DragTimerActive());
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved[0][0].toInt(), 1);
    EXPECT_EQ(moved[0][1].toInt(), 3);
    EXPECT_EQ(g.moves, (QList<QPair<int, int>>{{1, 3}}));
    EXPECT_EQ(g.ColWidths(3), 80); // the width moved with the column
    EXPECT_EQ(g.ColWidths(1), 64);
}

TEST(GridMouse, ShiftClickSelectsARange)
{
    Shown s(10, 20);
    TestGrid &g = *s.grid;
    press(g, centre(g, 2, 2));
    release(g, centre(g, 2, 2));
    // Shift-click extends the selection from the anchor 2,2 set by the first click to the clicked
    // cell 4,5.
    press(g, centre(g, 4, 5), Qt::ShiftModifier);
    release(g, centre(g, 4, 5), Qt::ShiftModifier);
    EXPECT_EQ(rectText(g.Selection()), "2,2-4,5");
    EXPECT_EQ(g.Anchor(), (TGridCoord{2, 2}));
}

TEST(GridMouse, DraggingSelectsARange)
{
    Shown s(10, 20);
    TestGrid &g = *s.grid;
    // Pressing on a scrolling cell starts gsSelecting, and the drag spans from the pressed cell to
    // the cell under the release.
    press(g, centre(g, 2, 2));
    EXPECT_EQ(g.GridState(), TGridState::gsSelecting);
    drag(g, centre(g, 3, 4));
    release(g, centre(g, 3, 4));
    EXPECT_EQ(rectText(g.Selection()), "2,2-3,4");
}

TEST(GridMouse, TheTimerScrollsWhileTheMouseIsOutsideTheCells)
{
    Shown s(20, 50);
    TestGrid &g = *s.grid;
    const int lastVisible = g.TopRow() + g.VisibleRowCount() - 1;
    // The press is on the second-to-last visible row. Dragging to the viewport's bottom pixel row
    // leaves the fully visible cells, so each timer tick moves the current row down one: three
    // ticks give +3 and scroll the view, while the anchor stays at the pressed cell.
    press(g, centre(g, 2, lastVisible - 1));
    ASSERT_TRUE(g.DragTimerActive());
    const QPoint below(centre(g, 2, 1).x(), g.viewport()->height() - 1);
    drag(g, below); // outside the fully visible cells
    const int rowAfterMove = g.Row();
    for (int i = 0; i < 3; ++i)
        g.FireDragTimer();
    EXPECT_EQ(g.Row(), rowAfterMove + 3);
    EXPECT_GT(g.TopRow(), 1); // the view followed
    EXPECT_EQ(g.Anchor(), (TGridCoord{2, lastVisible - 1}));
    // Left of the scrolling cells: the current cell moves left, one column a tick.
    drag(g, QPoint(5, centre(g, 2, g.Row()).y()));
    const int col = g.Col();
    g.FireDragTimer();
    EXPECT_EQ(g.Col(), std::max(1, col - 1));
    release(g, QPoint(5, 40));
    EXPECT_FALSE(g.DragTimerActive());
    const int row = g.Row();
    g.FireDragTimer(); // no effect once the selecting is over
    EXPECT_EQ(g.Row(), row);
}

TEST(GridMouse, TheDragTimerRunsEverySixtyMilliseconds)
{
    Shown s(20, 50);
    TestGrid &g = *s.grid;
    press(g, centre(g, 2, 2));
    drag(g, QPoint(centre(g, 2, 2).x(), g.viewport()->height() - 1));
    const int row = g.Row();
    // The real timer gets about 200 ms and the test only asserts that the row advanced.
    QTest::qWait(200); // about three ticks of the real timer
    EXPECT_GT(g.Row(), row);
    release(g, QPoint(10, 10));
}

TEST(GridMouse, TheWheelMovesTheCurrentRow)
{
    Shown s(5, 10);
    TestGrid &g = *s.grid;
    g.MoveColRow(1, 3, true, true);
    // A delta of -120 is one notch down and moves the current row from 3 to 4. The later +240 is
    // two notches up and moves it from 4 to 2.
    QWheelEvent down(QPointF(100, 50), g.viewport()->mapToGlobal(QPointF(100, 50)), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(g.viewport(), &down);
    EXPECT_EQ(g.Row(), 4);
    QWheelEvent up(QPointF(100, 50), g.viewport()->mapToGlobal(QPointF(100, 50)), QPoint(), QPoint(0, 240),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(g.viewport(), &up);
    EXPECT_EQ(g.Row(), 2);
}

// ----- scroll bars -----

KELPO_FILE_ONLY_SUITE(GridScrollBars);

TEST(GridScrollBars, PositionRunsFromZeroTo127ProportionalToTheTopRow)
{
    // 1,001 rows means one fixed row plus 1,000 scrolling rows, so the last top row is 1000 -
    // visible + 1. The bar keeps the range 0..127 however many rows there are.
    Shown s(5, 1001);
    TestGrid &g = *s.grid;
    QScrollBar *bar = g.verticalScrollBar();
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 127);
    EXPECT_EQ(bar->value(), 0);
    const int visible = g.VisibleRowCount();
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    const int maxTop = g.TopRow();
    EXPECT_EQ(maxTop, 1000 - visible + 1);
    EXPECT_EQ(bar->value(), 127);
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(g.TopRow(), 1);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(g.TopRow(), 2);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(g.TopRow(), 2 + visible);
    g.setTopRow(500);
    // The value is the top row's offset from row 1, scaled to 127 and rounded down. If maxTop were
    // 993, row 500 would give 499 * 127 / 992 = 63.
    EXPECT_EQ(bar->value(), int((500 - 1) * 127LL / (maxTop - 1)));
    // The thumb: released at 64 shows the proportional row.
    bar->setValue(64);
    emit bar->sliderReleased();
    // A release maps back the other way: with the same 993, value 64 gives 1 + 64 * 992 / 127 = 1
    // + 499 = 500.
    EXPECT_EQ(g.TopRow(), 1 + int(64LL * (maxTop - 1) / 127));
    EXPECT_EQ(g.Row(), 1); // scrolling leaves the current cell alone
}

TEST(GridScrollBars, ThumbTrackingFollowsTheThumbWhileItIsDragged)
{
    Shown s(5, 1001);
    TestGrid &g = *s.grid;
    QScrollBar *bar = g.verticalScrollBar();
    // Without goThumbTracking, a thumb move leaves the top row alone until the thumb is released.
    // With the option set, it scrolls as the thumb moves.
    bar->setSliderPosition(32);
    bar->triggerAction(QAbstractSlider::SliderMove);
    EXPECT_EQ(g.TopRow(), 1); // not without goThumbTracking
    g.setOptions(DefaultOptions | goThumbTracking);
    bar->setSliderPosition(32);
    bar->triggerAction(QAbstractSlider::SliderMove);
    EXPECT_GT(g.TopRow(), 1);
}

TEST(GridScrollBars, ASingleColumnScrollsByPixels)
{
    Shown s(1, 3, QSize(200, 150));
    TestGrid &g = *s.grid;
    // A single column wider than the viewport scrolls by pixels rather than by columns. The bar's
    // maximum is the hidden width, and one step moves by the width of '0' in the grid's font.
    g.setColWidths(0, 500);
    QScrollBar *bar = g.horizontalScrollBar();
    EXPECT_EQ(bar->maximum(), 500 - g.viewport()->width());
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(g.ColOffset(), g.fontMetrics().horizontalAdvance(QLatin1Char('0')));
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(g.ColOffset(), 500 - g.viewport()->width());
}

// ----- moving, deleting, inserting -----

KELPO_FILE_ONLY_SUITE(GridStructure);

TEST(GridStructure, DeleteColumnMovesItToTheEndAndDropsIt)
{
    TestGrid g;
    g.setColWidths(2, 99);
    // DeleteColumn first moves column 2 to the end, recorded as ColumnMoved(2, 4), and then drops
    // the last column. The stored width of 99 goes with it, so the new column 2 reads the default
    // of 64.
    g.deleteColumn(2);
    EXPECT_EQ(g.ColCount(), 4);
    EXPECT_EQ(g.ColWidths(2), 64);
    EXPECT_EQ(g.moves, (QList<QPair<int, int>>{{2, 4}}));
}

TEST(GridStructure, AdjustSizeInsertsAndRemovesRows)
{
    TestGrid g;
    g.setRowHeights(3, 50);
    // Inserting two rows at index 2 takes 5 rows to 7, and row 3's height of 50 moves down to row
    // 5. Removing them moves it back. Removing 9 rows from index 4 of 5 throws.
    g.adjustSize(2, 2, true);
    EXPECT_EQ(g.RowCount(), 7);
    EXPECT_EQ(g.RowHeights(5), 50); // moved down with its row
    g.adjustSize(2, -2, true);
    EXPECT_EQ(g.RowCount(), 5);
    EXPECT_EQ(g.RowHeights(3), 50);
    EXPECT_THROW(g.adjustSize(4, -9, true), EInvalidGridOperation);
}

TEST(GridEditor, AlwaysShowEditorFollowsTheCurrentCellAndHandsOverTheText)
{
    Shown s(5, 5);
    TestGrid &g = *s.grid;
    g.texts[{1, 1}] = QStringLiteral("ab");
    g.texts[{2, 1}] = QStringLiteral("cd");
    g.setOptions(DefaultOptions | goEditing | goAlwaysShowEditor);
    ASSERT_TRUE(s.activate());
    g.setFocus();
    QCoreApplication::processEvents();
    // With goAlwaysShowEditor, the editor appears on focus holding cell 1,1's text, and that text
    // is wholly selected.
    ASSERT_TRUE(g.InplaceEditor() && g.InplaceEditor()->isVisible());
    EXPECT_EQ(g.InplaceEditor()->text(), QStringLiteral("ab"));
    TXJInplaceEdit *ed = g.InplaceEditor();
    QTest::keyClick(ed, Qt::Key_End); // the whole text was selected: End goes to the grid
    EXPECT_EQ(g.Col(), 4);
    g.setCol(1);
    // Putting the caret at the end lets X append, and then Right at the end of the text moves to
    // the next cell. That move commits "1,1=abx" and loads "cd" at cell 2,1.
    ed->end(false);
    QTest::keyClick(ed, Qt::Key_X);
    EXPECT_EQ(ed->text(), QStringLiteral("abx"));
    QTest::keyClick(ed, Qt::Key_Right); // caret at the right end: the next cell
    EXPECT_EQ(g.Col(), 2);
    EXPECT_TRUE(g.edits.contains(QStringLiteral("1,1=abx")));
    EXPECT_EQ(ed->text(), QStringLiteral("cd"));
    EXPECT_EQ(ed->geometry(), g.CellRect(2, 1));
    ed->setCursorPosition(1);
    // Left inside the text moves only the caret and leaves the current column at 2.
    QTest::keyClick(ed, Qt::Key_Left); // inside the text: the caret moves
    EXPECT_EQ(g.Col(), 2);
    EXPECT_EQ(ed->cursorPosition(), 0);
}

TEST(GridEditor, ACellThatCannotBeModifiedRefusesTyping)
{
    struct ReadOnly : TestGrid {
        // CanEditModify returning false lets F2 open the editor but blocks typing, Backspace and
        // Delete, so the text stays "keep".
        bool CanEditModify() override { return false; }
    };
    QWidget window;
    auto *g = new ReadOnly;
    g->setParent(&window);
    g->resize(320, 150);
    g->texts[{1, 1}] = QStringLiteral("keep");
    g->setOptions(DefaultOptions | goEditing);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    g->setFocus();
    QTest::keyClick(g, Qt::Key_F2);
    ASSERT_TRUE(g->InplaceEditor()->isVisible());
    QTest::keyClicks(g->InplaceEditor(), "zz");
    QTest::keyClick(g->InplaceEditor(), Qt::Key_Backspace);
    QTest::keyClick(g->InplaceEditor(), Qt::Key_Delete);
    EXPECT_EQ(g->InplaceEditor()->text(), QStringLiteral("keep"));
}

TEST(GridEditor, EscInTheEditorClosesALibraryDialog)
{
    qj::controls::TFrmBase form;
    auto *layout = new QVBoxLayout(&form);
    auto *g = new TestGrid(&form); // the editor is made later, and previewed all the same
    layout->addWidget(g);
    g->setOptions(DefaultOptions | goEditing);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    g->setFocus();
    QTest::keyClick(g, Qt::Key_F2);
    ASSERT_TRUE(g->InplaceEditor() && g->InplaceEditor()->isVisible());
    // Escape pressed in the editor hides the whole form, not just the editor.
    QTest::keyClick(g->InplaceEditor(), Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}
