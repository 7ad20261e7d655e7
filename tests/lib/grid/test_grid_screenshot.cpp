// A picture of the grid for a person to look at: 20 x 50 cells, two fixed rows and columns,
// scrolled, with a range selected, whose selection shows; with KELPO_SCREENS naming a folder,
// written there as grid_20x50.png.
#include "TestGrid.h"

#include "tests/support/FileOnlySuites.h"

#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

KELPO_FILE_ONLY_SUITE(GridScreenshot);

TEST(GridScreenshot, ScrolledGridWithARangeSelected)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(8, 8, 8, 8);
    auto *grid = new TestGrid(&window);
    layout->addWidget(grid);
    grid->setColCount(20);
    grid->setRowCount(50);
    grid->setFixedCols(2);
    grid->setFixedRows(2);
    grid->setColWidths(0, 36);
    // The colours a window sets in its initialisation hook.
    grid->setLineColor(QColor(0xD4, 0xD8, 0xDE));
    grid->setFixedColor(QColor(0xF2, 0xF4, 0xF7));
    grid->setDefaultRowHeight(26);
    grid->setFont(QFont(QStringLiteral("宋体"), 10)); // the windows' font, as the program maps it
    grid->setOptions(grid->Options() | goColSizing | goColMoving);
    for (int col = 2; col < 20; ++col)
        grid->texts[{col, 0}] = QStringLiteral("列 %1").arg(QChar('A' + col - 2));
    for (int col = 2; col < 20; ++col)
        grid->texts[{col, 1}] = QStringLiteral("小计");
    for (int row = 2; row < 50; ++row) {
        grid->texts[{0, row}] = QString::number(row - 1);
        grid->texts[{1, row}] = QStringLiteral("第%1行").arg(row - 1);
    }
    window.resize(760, 460);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    grid->setFocus();
    grid->setLeftCol(4);
    grid->setTopRow(12);
    grid->MoveColRow(5, 14, true, true);
    grid->MoveColRow(8, 20, false, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->LeftCol(), 4);
    EXPECT_EQ(grid->TopRow(), 12);
    EXPECT_EQ(grid->Selection().Left, 5);
    EXPECT_EQ(grid->Selection().Bottom, 20);

    const QImage image = window.grab().toImage();
    if (const QString shots = qEnvironmentVariable("KELPO_SCREENS"); !shots.isEmpty()) {
        ASSERT_TRUE(image.save(shots + QStringLiteral("/grid_20x50.png")));
    }
    // The selection is there: a highlighted cell inside the range.
    const QPoint inside = grid->viewport()->mapTo(&window, grid->CellRect(6, 16).topLeft()) + QPoint(3, 3);
    EXPECT_EQ(image.pixelColor(inside), grid->palette().color(QPalette::Highlight));
}
