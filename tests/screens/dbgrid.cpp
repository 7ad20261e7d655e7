// Looks at the data grid as the operator sees it: 1,000 book copies from the reference
// generator, two-level titles, two frozen columns, a selected bar over three rows and the editor
// open on a pick-list cell; three-level titles before and after a column drag; a Chinese title
// composed in a cell. Written only when KELPO_SCREENS names a folder.
#include "bench/RefLoad.h"
#include "lib/grid/uXJDBGrid.h"
#include "lib/grid/uXJDBGridInplaceEdit.h"
#include "platform/db/Query.h"
#include "tests/lib/dbgrid/DbGridFixture.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

TEST(DbGridScreens, ThousandCopiesWithBandsFrozenColumnsABarAndAPickList)
{
    if (qEnvironmentVariableIsEmpty("KELPO_SCREENS"))
        GTEST_SKIP() << "KELPO_SCREENS names the folder for screenshots";
    const QString out = qEnvironmentVariable("KELPO_SCREENS");
    qj::test::TestDatabase db;
    // Only the first count is checked below, as 1000 records.
    qj::bench::generateReferenceLoad(db.connection(), {1000, 50, 100});
    qj::db::Query q(db.connection());
    q.open(QStringLiteral("select Code, Name, Writer, Publisher, BookPrice, SortCode, RegDate, IsLimit"
                          " from Bookinfo order by Code"));
    ASSERT_EQ(q.recordCount(), 1000);
    qj::db::DataSource source(&q);

    TXJDBGrid grid;
    grid.setFont(QFont(QStringLiteral("宋体"), 9));
    grid.setTitleFont(QFont(QStringLiteral("宋体"), 9));
    // Captions sharing a prefix before the underscore, such as 责任者, are the two-level titles named
    // in the header.
    const char *cols[][2] = {{"Code", "条码"},
                             {"Name", "书名"},
                             {"Writer", "责任者_作者"},
                             {"Publisher", "责任者_出版社"},
                             {"BookPrice", "价格"},
                             {"SortCode", "分类_分类号"},
                             {"RegDate", "分类_登记日期"},
                             {"IsLimit", "限制"}};
    // All column setup, including widths and the pick list, sits between BeginUpdate and
    // EndUpdate.
    grid.Columns().BeginUpdate();
    for (auto &c : cols) {
        TXJColumn *col = grid.Columns().Add();
        col->SetFieldName(QString::fromLatin1(c[0]));
        col->Title()->SetCaption(QString::fromUtf8(c[1]));
    }
    grid.Columns()[0]->SetWidth(80);
    grid.Columns()[1]->SetWidth(170);
    grid.Columns()[2]->SetWidth(70);
    grid.Columns()[3]->SetWidth(150);
    // The IsLimit column gets a three-entry pick list, the last entry empty.
    grid.Columns()[7]->PickList() << QStringLiteral("限制") << QStringLiteral("不限") << QString();
    grid.Columns().EndUpdate();
    // Two frozen columns keep Code and Name in place.
    grid.setFrozenCols(2);
    grid.setOptions(grid.Options() | dgSelectedBar | dgAllowAdd);
    grid.setDataSource(&source);
    grid.resize(900, 480);
    grid.show();
    QApplication::processEvents();
    // Each keypad + marks the current row before Down moves on, giving three marked rows; the
    // extra Down leaves the cursor below them.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(&grid, Qt::Key_Plus, Qt::KeypadModifier);
        QTest::keyClick(&grid, Qt::Key_Down);
    }
    QTest::keyClick(&grid, Qt::Key_Down);
    grid.setFocus();
    // Column 7 is IsLimit, the column with the pick list, so the editor opens on a pick-list cell.
    grid.setSelectedIndex(7);
    grid.ShowEditor();
    QApplication::processEvents();
    auto *editor = static_cast<TXJDBGridInplaceEdit *>(grid.InplaceEditor());
    ASSERT_TRUE(editor && editor->isVisible());
    editor->DropDown();
    QApplication::processEvents();
    QImage shot = grid.grab().toImage();
    // The drop-down list is its own window: paint it where it stands over the grid.
    if (editor->PickList() && editor->PickList()->isVisible()) {
        QPainter p(&shot);
        const QPoint at = grid.mapFromGlobal(editor->PickList()->mapToGlobal(QPoint(0, 0)));
        p.drawPixmap(at, editor->PickList()->grab());
    }
    shot.save(out + QStringLiteral("/dbgrid.png"));
    // The list is closed up after the picture is saved.
    editor->CloseUp(false);
}

namespace {

class Screens : public BookGrid {
protected:
    // SetUp only checks the variable and skips when it is unset or empty.
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("KELPO_SCREENS"))
            GTEST_SKIP() << "KELPO_SCREENS names the folder for screenshots";
    }
    // Events are pumped first so the grab shows the latest state.
    void save(QWidget *w, const char *name)
    {
        QApplication::processEvents();
        w->grab().save(qEnvironmentVariable("KELPO_SCREENS") + QLatin1Char('/') + QString::fromLatin1(name));
    }
};

} // namespace

TEST_F(Screens, ThreeLevelTitlesAfterAColumnDrag)
{
    addBooks(20);
    openBooks({{"Code", "条码", 70},
               {"Name", "馆藏_图书_书名", 120},
               {"Writer", "馆藏_图书_作者", 80},
               {"Publisher", "馆藏_出版社", 120},
               {"BookPrice", "价格_定价", 60},
               {"RegDate", "价格_登记日期", 90},
               {"Times", "借阅次数", 60}},
              {}, QSize(600, 300));
    query.setRecNo(3);
    // Index 6 is Times, the seventh data column.
    grid->setSelectedIndex(6); // "借阅次数": the view scrolls one column to the right
    ASSERT_GT(grid->LeftCol(), grid->FixedCols());
    save(grid.get(), "bands-before-drag.png");
    // Drag "借阅次数" by its title to the left of "价格_定价".
    const QPoint from = grid->CellRect(7, 0).center(), to = grid->CellRect(5, 0).center();
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(grid->viewport(), to);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, to);
    EXPECT_EQ(grid->Columns()[4]->FieldName(), QStringLiteral("Times"));
    EXPECT_EQ(grid->SelectedIndex(), 4); // the cursor went with its column
    save(grid.get(), "bands-after-drag.png");
}

TEST_F(Screens, AChineseTitleComposedInACell)
{
    addBooks(5);
    openBooks({{"Code", "条码", 70}, {"Name", "书名", 160}, {"Writer", "作者", 80}}, {}, QSize(360, 200));
    grid->setSelectedIndex(1);
    // The preedit event shows uncommitted composing text in the focused cell; the commit event
    // then enters the final title.
    QInputMethodEvent preedit(QStringLiteral("hong lou meng"), {});
    QApplication::sendEvent(QGuiApplication::focusObject(), &preedit);
    save(grid.get(), "ime-composing.png");
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("红楼梦新编"));
    QApplication::sendEvent(QGuiApplication::focusObject(), &commit);
    save(grid.get(), "ime-committed.png");
    // Down leaves the row, and the check reads the stored name of B0001 to confirm the committed
    // title reached the table.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    save(grid.get(), "ime-posted.png");
    EXPECT_EQ(stored("Name", QStringLiteral("B0001")).toString(), QStringLiteral("红楼梦新编"));
}
