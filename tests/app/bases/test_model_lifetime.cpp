// A dataset that dies before the models and data sources watching it: each hears the death
// notice and lets go, so a window may destroy its tables and its grids in any order.
#include "lib/grid/DatasetTableModel.h"
#include "lib/grid/uXJQueryGrid.h"
#include "platform/db/DataSource.h"
#include "tests/support/FileOnlySuites.h"

#include <QApplication>
#include <QTableView>

#include <gtest/gtest.h>
#include <memory>

using namespace qj::db;

namespace {

std::unique_ptr<MemTable> twoBooks()
{
    auto table = std::make_unique<MemTable>(std::vector<FieldDef>{
        {QStringLiteral("Code"), FieldKind::Text, 20}, {QStringLiteral("Name"), FieldKind::Text, 40}});
    table->appendRecord({QStringLiteral("B001"), QStringLiteral("红楼梦")});
    table->appendRecord({QStringLiteral("B002"), QStringLiteral("西游记")});
    table->first();
    return table;
}

struct Link : DataLink {};

} // namespace

KELPO_FILE_ONLY_SUITE(ModelLifetime);

TEST(ModelLifetime, EveryModelAndSourceOverADatasetLetsGoWhenTheDatasetDies)
{
    auto table = twoBooks();

    DatasetTableModel finderModel(DatasetTableModel::Display::RecordList);
    finderModel.setColumns({{QStringLiteral("Code"), QStringLiteral("条码"), 80}});
    finderModel.setDataset(table.get());
    QTableView finderView;
    finderView.setModel(&finderModel);

    TXJQueryGrid queryGrid;
    queryGrid.setDataset(table.get());

    DataSource source(table.get());
    Link link;
    link.setDataSource(&source);

    finderView.show();
    queryGrid.show();
    QApplication::processEvents();
    ASSERT_EQ(finderModel.rowCount(), 2);
    ASSERT_EQ(queryGrid.queryModel()->rowCount(), 2);
    ASSERT_TRUE(link.active());

    table.reset();
    QApplication::processEvents(); // the views paint what their models now hold

    EXPECT_EQ(finderModel.dataset(), nullptr);
    EXPECT_EQ(finderModel.rowCount(), 0);
    EXPECT_EQ(queryGrid.dataset(), nullptr);
    EXPECT_EQ(queryGrid.queryModel()->rowCount(), 0);
    EXPECT_EQ(source.dataset(), nullptr);
    EXPECT_FALSE(source.isActive());
    EXPECT_FALSE(link.active());
    // Another dataset later is shown as usual.
    auto next = twoBooks();
    finderModel.setDataset(next.get());
    source.setDataset(next.get());
    EXPECT_EQ(finderModel.rowCount(), 2);
    EXPECT_TRUE(link.active());
}
