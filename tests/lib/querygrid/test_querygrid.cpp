// The query grid over an in-memory table of loans: footer sums, default columns, title-click
// sorting, the cursor following the highlight, and the columns as export and print take them.
#include "lib/grid/uXJQueryGrid.h"
#include "tests/support/FileOnlySuites.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

using namespace qj::db;

namespace {

class QueryGridTest : public ::testing::Test {
protected:
    // Appends the rows out of Code order (B003, B001, B004, B002), so that a sort has something to
    // change. Blank QVariants leave a cell null, which gives the sort and sum tests their null
    // cases. The grid is shown and the event queue is run before any test starts, so that header
    // sections have positions the mouse-click tests can aim at.
    void SetUp() override
    {
        // Each field is a QVariant so that a row can leave a cell null with QVariant().
        const struct {
            const char *code, *name;
            QVariant renew, days, fine;
        } rows[] = {
            {"B003", "水浒传", 2, 1.5, QVariant::fromValue(Currency::fromString(QStringLiteral("0.35")))},
            {"B001", "红楼梦", 0, 3.0, QVariant::fromValue(Currency::fromString(QStringLiteral("1.00")))},
            {"B004", "三国演义", 3, QVariant(), QVariant()},
            {"B002", "西游记", QVariant(), 0.0,
             QVariant::fromValue(Currency::fromString(QStringLiteral("0.05")))},
        };
        // Every record also gets BorrowDate 2013-03-01 and IsPay false. The values follow the
        // table's field order.
        for (const auto &r : rows)
            table.appendRecord({QString::fromLatin1(r.code), QString::fromUtf8(r.name), r.renew, r.days,
                                r.fine, QDate(2013, 3, 1), false});
        // The cursor is put on record 0 before the grid is attached to the table.
        table.first();
        grid.setDataset(&table);
        grid.resize(700, 300);
        grid.show();
        QApplication::processEvents();
    }

    // Reads BName record by record in the table's own order, so it shows the order a sort left in
    // the dataset itself, not only in the view.
    QStringList names()
    {
        QStringList out;
        for (int r = 0; r < table.recordCount(); ++r)
            out << table.value(r, QStringLiteral("BName")).toString();
        return out;
    }

    // Gives the model column of a field by its place in fieldNames. The match is case-sensitive,
    // and an unknown field gives -1.
    int columnOf(const QString &field) const { return int(grid.queryModel()->fieldNames().indexOf(field)); }

    // The fields as name, kind and size; non-text kinds take size 0. Their order is the default
    // column order that the default-columns test checks.
    MemTable table{{{QStringLiteral("Code"), FieldKind::Text, 30},
                    {QStringLiteral("BName"), FieldKind::Text, 100},
                    {QStringLiteral("RenewTimes"), FieldKind::Long, 0},
                    {QStringLiteral("ExceedDay"), FieldKind::Double, 0},
                    {QStringLiteral("ExceedFund"), FieldKind::Currency, 0},
                    {QStringLiteral("BorrowDate"), FieldKind::Date, 0},
                    {QStringLiteral("IsPay"), FieldKind::Boolean, 0}}};
    TXJQueryGrid grid;
};

KELPO_FILE_ONLY_SUITE(QueryGridTest);

TEST_F(QueryGridTest, TheFooterSumsTheNamedNumberColumnsOverAllRecords)
{
    // "renewtimes" is written in lower case, yet the RenewTimes footer is expected to sum, so sum
    // fields are matched regardless of letter case.
    grid.setSumFields({QStringLiteral("renewtimes"), QStringLiteral("ExceedDay"),
                       QStringLiteral("ExceedFund"), QStringLiteral("BName")});
    // Each case gives the expected footer: RenewTimes 2+0+3 = 5 and ExceedDay 1.5+3.0+0.0 = 4.5,
    // with their nulls skipped. ExceedFund gives 0.35+1.00+0.05 = 1.40, kept to two places.
    const struct {
        const char *field;
        const char *footer;
    } cases[] = {
        {"RenewTimes", "5"},    {"ExceedDay", "4.5"},
        {"ExceedFund", "1.40"}, {"BName", ""}, // text adds up to nothing
        {"Code", ""},                          // not named
    };
    // Checks each footer twice: the model's footer text and the cell the footer widget draws.
    for (const auto &c : cases) {
        const int column = columnOf(QString::fromLatin1(c.field));
        EXPECT_EQ(grid.queryModel()->footerText(column), QString::fromUtf8(c.footer)) << c.field;
        EXPECT_EQ(grid.footer()->cellText(column), QString::fromUtf8(c.footer)) << c.field;
    }
    // The ExceedFund footer value stays a Currency rather than turning into a double.
    EXPECT_EQ(grid.queryModel()->footerValue(columnOf(QStringLiteral("ExceedFund"))).value<Currency>(),
              Currency::fromString(QStringLiteral("1.40")));

    // A record added later is counted in.
    table.appendRecord(
        {QStringLiteral("B005"), QStringLiteral("围城"), 1, 0.5, QVariant(), QVariant(), true});
    // The appended record's 1 raises the sum from 5 to 6. No call is made in between, so the
    // footer follows appends by itself.
    EXPECT_EQ(grid.queryModel()->footerText(columnOf(QStringLiteral("RenewTimes"))), QStringLiteral("6"));
    EXPECT_EQ(grid.view()->model()->rowCount(), 5);
}

TEST_F(QueryGridTest, WithoutColumnsOfItsOwnTheGridShowsEveryShownFieldByItsLabel)
{
    EXPECT_EQ(grid.queryModel()->fieldNames(),
              (QStringList{QStringLiteral("Code"), QStringLiteral("BName"), QStringLiteral("RenewTimes"),
                           QStringLiteral("ExceedDay"), QStringLiteral("ExceedFund"),
                           QStringLiteral("BorrowDate"), QStringLiteral("IsPay")}));
    const QAbstractItemModel *m = grid.view()->model();
    // Row 0 is B003, the first record appended. A false Yes/No shows as 否, a Currency with two
    // places, and a date as yyyy-MM-dd.
    EXPECT_EQ(m->index(0, columnOf(QStringLiteral("IsPay"))).data().toString(), QStringLiteral("否"));
    EXPECT_EQ(m->index(0, columnOf(QStringLiteral("ExceedFund"))).data().toString(), QStringLiteral("0.35"));
    EXPECT_EQ(m->index(0, columnOf(QStringLiteral("BorrowDate"))).data().toString(),
              QStringLiteral("2013-03-01"));

    // Setting columns replaces the default list. Only the two named fields remain, titled as given
    // and as wide as given in pixels.
    grid.setColumns({{QStringLiteral("BName"), QStringLiteral("书名"), 150},
                     {QStringLiteral("Code"), QStringLiteral("条码"), 90}});
    EXPECT_EQ(m->columnCount(), 2);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("书名"));
    EXPECT_EQ(grid.view()->horizontalHeader()->sectionSize(0), 150);
}

TEST_F(QueryGridTest, ATitleClickSortsAscendingWithoutAMarkAndKeepsTheOperatorsColumns)
{
    QHeaderView *titles = grid.view()->horizontalHeader();
    const int name = columnOf(QStringLiteral("BName"));
    // The operator widens the name column and drags it to the front first, so the test can check
    // that sorting leaves both changes alone.
    titles->resizeSection(name, 163);
    titles->moveSection(titles->visualIndex(name), 0);

    const QStringList ascending = {QStringLiteral("红楼梦"), QStringLiteral("三国演义"),
                                   QStringLiteral("水浒传"),
                                   QStringLiteral("西游记")}; // GBK order: hong, san, shui, xi
    for (int click = 0; click < 2; ++click) {                 // a second click does not reverse
        // Clicks 20 pixels into the name section, halfway down the header.
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                          QPoint(titles->sectionViewportPosition(name) + 20, titles->height() / 2));
        EXPECT_EQ(names(), ascending) << "click " << click + 1;
    }
    // The sort leaves no indicator, and the width and visual place set above survive.
    EXPECT_FALSE(titles->isSortIndicatorShown());
    EXPECT_EQ(titles->sectionSize(name), 163);
    EXPECT_EQ(titles->visualIndex(name), 0);

    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                      QPoint(titles->sectionViewportPosition(columnOf(QStringLiteral("RenewTimes"))) + 10,
                             titles->height() / 2));
    // A click on RenewTimes reorders the table itself: the null value comes first and the largest
    // value, 3, is last.
    EXPECT_EQ(table.value(0, QStringLiteral("RenewTimes")), QVariant()); // nulls first
    EXPECT_EQ(table.value(3, QStringLiteral("RenewTimes")).toInt(), 3);
}

TEST_F(QueryGridTest, TheDatasetCursorFollowsTheHighlightedRowAndBack)
{
    QAbstractItemModel *m = grid.view()->model();
    // Highlighting row 2 moves the table's cursor to record 2. Setting recNo to 3 moves the
    // highlight back to row 3.
    grid.view()->setCurrentIndex(m->index(2, 0));
    EXPECT_EQ(table.recNo(), 2);
    table.setRecNo(3);
    EXPECT_EQ(grid.view()->currentIndex().row(), 3);
    // A sort keeps the highlight on the same record.
    const QString code = table.fieldByName(QStringLiteral("Code")).asString();
    // After a sort by Code, the highlighted row may change place but must still show the Code that
    // was current before the sort.
    grid.queryModel()->sortByColumn(columnOf(QStringLiteral("Code")));
    EXPECT_EQ(m->index(grid.view()->currentIndex().row(), columnOf(QStringLiteral("Code"))).data().toString(),
              code);
}

TEST_F(QueryGridTest, ShownColumnsComeInDisplayOrderWithTheirCurrentWidths)
{
    grid.setColumns({{QStringLiteral("Code"), QStringLiteral("条码"), 90},
                     {QStringLiteral("BName"), QStringLiteral("书名"), 150},
                     {QStringLiteral("ExceedFund"), QStringLiteral("罚款"), 70}});
    QHeaderView *titles = grid.view()->horizontalHeader();
    // Moves logical section 2 (ExceedFund) to the front. The resize and hide below use logical
    // indexes: 1 is BName, widened to 200, and 0 is Code, hidden.
    titles->moveSection(2, 0);
    titles->resizeSection(1, 200);
    grid.view()->setColumnHidden(0, true);
    // The hidden Code column is left out. The rest come in display order with their current
    // widths.
    const std::vector<TXJQueryColumn> shown = grid.visibleColumns();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].field, QStringLiteral("ExceedFund"));
    EXPECT_EQ(shown[0].title, QStringLiteral("罚款"));
    EXPECT_EQ(shown[1].field, QStringLiteral("BName"));
    EXPECT_EQ(shown[1].width, 200);
}

} // namespace
