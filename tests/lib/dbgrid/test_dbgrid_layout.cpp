// Laying the data grid out again: where the cursor and the view stay, how heading bands are
// painted over the lines beneath them, and a title tree that cannot be built.
#include "DbGridFixture.h"

using namespace qj::db;
using qj::test::ScriptedPrompt;

TEST_F(BookGrid, TheCurrentCellAndTheViewSurviveARelayout)
{
    struct Case {
        const char *rule;
        std::function<void()> act;
        int colShift;
        int recNo;
    };
    const Case cases[] = {
        {"a column dragged by its title",
         [&] {
             const QPoint from = grid->CellRect(3, 0).center(), to = grid->CellRect(4, 0).center();
             QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, from);
             QTest::mouseMove(grid->viewport(), to);
             QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, to);
         },
         -1, 1}, // the current column moved one place left with the column dropped after it
        {"another column hidden and shown again",
         [&] {
             grid->Columns()[0]->SetVisible(false);
             grid->Columns()[0]->SetVisible(true);
         },
         0, 1},
        {"an option switched off and on",
         [&] {
             grid->setOptions(grid->Options() & ~TXJDBGridOptions(dgRowLines));
             grid->setOptions(grid->Options() | dgRowLines);
         },
         0, 1},
        {"the title font changed", [&] { grid->setTitleFont(QFont(QStringLiteral("宋体"), 10)); }, 0, 1},
        {"the records refreshed", [&] { query.refresh(); }, 0, 1},
        {"the query opened again", [&] { query.open(); }, 0, 0},
        {"the window dressed", [&] { grid->DressControl({}); }, 0, 1},
    };
    addBooks(12);
    for (const Case &c : cases) {
        grid.reset();
        openBooks({{"Code", "条码", 100},
                   {"Name", "书名", 100},
                   {"Writer", "责任者_作者", 100},
                   {"Publisher", "责任者_出版社", 100},
                   {"BookPrice", "定价", 100}},
                  {}, QSize(300, 300));
        query.setRecNo(1);
        grid->setSelectedIndex(3);
        const int col = grid->Col(), left = grid->LeftCol();
        ASSERT_EQ(col, 4) << c.rule;
        ASSERT_GT(left, grid->FixedCols()) << c.rule; // scrolled to the right
        c.act();
        EXPECT_EQ(grid->Col(), col + c.colShift) << c.rule;
        EXPECT_EQ(grid->LeftCol(), left) << c.rule;
        EXPECT_EQ(query.recNo(), c.recNo) << c.rule;
        EXPECT_EQ(grid->Row(), grid->TitleOffset() + c.recNo) << c.rule;
    }
}

TEST_F(BookGrid, HeadingBandsAreWholeOverTheLinesBetweenTheirColumns)
{
    addBooks(3);
    openBooks({{"Code", "条码", 70},
               {"Name", "馆藏_图书_书名", 90},
               {"Writer", "馆藏_图书_作者", 90},
               {"BookPrice", "馆藏_定价", 70},
               {"RegDate", "登记日期", 90}});
    grid->viewport()->repaint();
    const QImage shot = grid->viewport()->grab().toImage();
    const QRgb line = grid->LineColor().rgb() & 0xFFFFFF;
    // Pixels in the line's column (x) from y0 to y1 that are the line's colour.
    auto lineRun = [&](int x, int y0, int y1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            n += (shot.pixel(x, y) & 0xFFFFFF) == line;
        return n;
    };
    const THeadTreeNode *bookLeaf = grid->Leaves()[1].FLeaf;
    const THeadTreeNode *inner = bookLeaf->Host; // 图书
    const THeadTreeNode *outer = inner->Host;    // 馆藏
    ASSERT_EQ(inner->Text, QStringLiteral("图书"));
    ASSERT_EQ(outer->Text, QStringLiteral("馆藏"));
    const QRect title = grid->CellRect(2, 0);
    const int leafTop = title.bottom() + 1 - bookLeaf->Height;
    struct Case {
        const char *rule;
        int x;
        int y0;
        int y1;
        bool whole;
    };
    const Case cases[] = {
        {"both bands cross the line between 书名 and 作者", title.right() + 1, title.top() + 2, leafTop - 3,
         true},
        {"the top band crosses the line between 作者 and 定价", grid->CellRect(3, 0).right() + 1,
         title.top() + 2, title.top() + outer->Height - 3, true},
        {"the leaves keep their lines", title.right() + 1, leafTop + 2, title.bottom() - 2, false},
        {"a band ends at the line after its last column", grid->CellRect(4, 0).right() + 1, title.top() + 2,
         title.top() + outer->Height - 3, false},
    };
    for (const Case &c : cases) {
        const int run = lineRun(c.x, c.y0, c.y1), height = c.y1 - c.y0 + 1;
        ASSERT_GT(height, 4) << c.rule;
        if (c.whole)
            EXPECT_LT(run, height / 2) << c.rule << ": " << run << " of " << height;
        else
            EXPECT_EQ(run, height) << c.rule;
    }
}

TEST_F(BookGrid, ATitleTreeErrorIsShownOnceAndTheTitlesFallBackToOneLevel)
{
    addBooks(3);
    ScriptedPrompt prompt;
    QString seen;
    prompt.handle(acceptNotice(&seen));
    // "X_2" would join "X_1", which already sits under its own band: the run cannot be placed.
    EXPECT_NO_THROW(openBooks({{"Code", "A_X_1"}, {"Name", "X_2"}, {"BookPrice", "定价"}}));
    EXPECT_TRUE(seen.contains(QStringLiteral("2结点没找到"))) << seen.toStdString();
    ASSERT_EQ(grid->Leaves().size(), 3u);
    for (const TXJLeafCol &leaf : grid->Leaves())
        EXPECT_EQ(leaf.FLeaf->Host, grid->TitleRoot()) << leaf.FLeaf->Text.toStdString();
    EXPECT_EQ(grid->Leaves()[0].FLeaf->Text, QStringLiteral("A_X_1"));
    EXPECT_EQ(grid->RowCount(), grid->TitleOffset() + 3);
    EXPECT_EQ(grid->Row(), grid->TitleOffset());
    // Laid out again with the same captions, the grid does not ask the operator again.
    grid->setOptions(grid->Options() & ~TXJDBGridOptions(dgRowLines));
    EXPECT_EQ(prompt.requests().size(), 1u);
    // Keys work on the fallen-back grid.
    press(Qt::Key_Down);
    EXPECT_EQ(query.recNo(), 1);
}
