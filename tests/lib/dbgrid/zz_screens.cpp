// A look at the data grid as the operator sees it: 1,000 book copies from the reference
// generator, two-level titles, two frozen columns, a selected bar over three rows and the editor
// open on a pick-list cell. Written only when KELPO_SCREENS names a folder.
#include "RefLoad.h"
#include "lib/grid/uXJDBGrid.h"
#include "lib/grid/uXJDBGridInplaceEdit.h"
#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

TEST(DbGridScreens, ThousandCopiesWithBandsFrozenColumnsABarAndAPickList)
{
    if (qEnvironmentVariableIsEmpty("KELPO_SCREENS"))
        GTEST_SKIP() << "KELPO_SCREENS names the folder for screenshots";
    const QString out = qEnvironmentVariable("KELPO_SCREENS");
    qj::test::TestDatabase db;
    qj::bench::generateReferenceLoad(db.connection(), {1000, 50, 100});
    qj::db::Query q(db.connection());
    q.open(QStringLiteral("select Code, Name, Writer, Publisher, BookPrice, SortCode, RegDate, IsLimit"
                          " from Bookinfo order by Code"));
    ASSERT_EQ(q.recordCount(), 1000);
    qj::db::DataSource source(&q);

    TXJDBGrid grid;
    grid.setFont(QFont(QStringLiteral("宋体"), 9));
    grid.setTitleFont(QFont(QStringLiteral("宋体"), 9));
    const char *cols[][2] = {{"Code", "条码"}, {"Name", "书名"}, {"Writer", "责任者_作者"},
                             {"Publisher", "责任者_出版社"}, {"BookPrice", "价格"},
                             {"SortCode", "分类_分类号"}, {"RegDate", "分类_登记日期"}, {"IsLimit", "限制"}};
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
    grid.Columns()[7]->PickList() << QStringLiteral("限制") << QStringLiteral("不限") << QString();
    grid.Columns().EndUpdate();
    grid.setFrozenCols(2);
    grid.setOptions(grid.Options() | dgSelectedBar | dgAllowAdd);
    grid.setDataSource(&source);
    grid.resize(900, 480);
    grid.show();
    QApplication::processEvents();
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(&grid, Qt::Key_Plus, Qt::KeypadModifier);
        QTest::keyClick(&grid, Qt::Key_Down);
    }
    QTest::keyClick(&grid, Qt::Key_Down);
    grid.setFocus();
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
    editor->CloseUp(false);
}
