// The one table model of the grids: how each display shows a value, the footer sums as an
// option, and a dataset that dies while a view still shows the model.
#include "lib/grid/DatasetTableModel.h"
#include "tests/support/FileOnlySuites.h"

#include <QApplication>
#include <QTableView>

#include <gtest/gtest.h>
#include <memory>

using namespace qj::db;
using Shown = DatasetTableModel::Display;

namespace {

std::unique_ptr<MemTable> oneLoan()
{
    auto table = std::make_unique<MemTable>(
        std::vector<FieldDef>{{QStringLiteral("Fine"), FieldKind::Currency, 0},
                              {QStringLiteral("Days"), FieldKind::Double, 0},
                              {QStringLiteral("Note"), FieldKind::Memo, 0},
                              {QStringLiteral("Lent"), FieldKind::Date, 0},
                              {QStringLiteral("Paid"), FieldKind::Boolean, 0},
                              {QStringLiteral("Times"), FieldKind::AutoNumber, 0},
                              {QStringLiteral("Code"), FieldKind::Text, 20},
                              {QStringLiteral("BookPrice"), FieldKind::Double, 0}});
    table->appendRecord({QVariant::fromValue(Currency::fromString(QStringLiteral("1.50"))), 2.25,
                         QStringLiteral("第一行\n第二行"), QDate(2013, 3, 1), true, 7, QStringLiteral("B001"),
                         0.125});
    table->appendRecord({QVariant::fromValue(Currency::fromString(QStringLiteral("0.25"))), 1.0, QString(),
                         QDate(2013, 3, 2), false, 8, QStringLiteral("B002"), 1.005});
    table->first();
    return table;
}

QString cell(const DatasetTableModel &model, int row, const QString &field)
{
    // A field name that is not in the model gives index -1, an invalid index, and so an empty
    // string.
    return model.data(model.index(row, int(model.fieldNames().indexOf(field)))).toString();
}

bool rightAligned(const DatasetTableModel &model, const QString &field)
{
    const int align =
        model.data(model.index(0, int(model.fieldNames().indexOf(field))), Qt::TextAlignmentRole).toInt();
    // Only the AlignRight bit is checked; vertical alignment bits are ignored.
    return (align & Qt::AlignRight) != 0;
}

} // namespace

KELPO_FILE_ONLY_SUITE(DatasetTableModel);

TEST(DatasetTableModel, EachDisplayShowsValuesInItsOwnWay)
{
    auto table = oneLoan();
    // Both models read the same table, so any difference comes from the Display they were built
    // with.
    DatasetTableModel query(Shown::QueryGrid), list(Shown::RecordList);
    query.setDataset(table.get());
    list.setDataset(table.get());

    const struct {
        // Note shows only its first line in the query grid but the full text in the record list;
        // Times, an AutoNumber, is right-aligned only in the query grid.
        const char *field, *query, *list;
        bool queryRight, listRight;
    } cases[] = {
        {"Fine", "1.50", "1.50", true, true}, // money, to the cent
        {"BookPrice", "0.13", "0.13", true, true},
        {"Days", "2.25", "2.25", true, true},
        {"Note", "第一行", "第一行\n第二行", false, false},
        {"Lent", "2013-03-01", "2013-03-01", false, false},
        {"Paid", "是", "是", false, false},
        {"Times", "7", "7", true, false},
        {"Code", "B001", "B001", false, false},
    };
    for (const auto &c : cases) {
        const QString field = QString::fromLatin1(c.field);
        EXPECT_EQ(cell(query, 0, field), QString::fromUtf8(c.query)) << c.field;
        EXPECT_EQ(cell(list, 0, field), QString::fromUtf8(c.list)) << c.field;
        EXPECT_EQ(rightAligned(query, field), c.queryRight) << c.field;
        EXPECT_EQ(rightAligned(list, field), c.listRight) << c.field;
    }
    // Only the record lists number their rows.
    EXPECT_EQ(list.headerData(0, Qt::Vertical, Qt::DisplayRole).toInt(), 1);
    EXPECT_FALSE(query.headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());
}

TEST(DatasetTableModel, FooterSumsAreOffUntilFieldsAreNamedAndFollowEdits)
{
    auto table = oneLoan();
    DatasetTableModel model;
    model.setColumns({{QStringLiteral("Code"), QStringLiteral("条码"), 80},
                      {QStringLiteral("Fine"), QStringLiteral("罚款"), 60},
                      {QStringLiteral("Days"), QStringLiteral("天数"), 60},
                      {QStringLiteral("BookPrice"), QStringLiteral("价格"), 60}});
    model.setDataset(table.get());
    const auto footer = [&](int column) {
        return model.headerData(column, Qt::Horizontal, DatasetTableModel::FooterRole).toString();
    };
    // With no sum fields named, even a currency column has an empty footer.
    EXPECT_EQ(footer(1), QString());

    // Names match regardless of case ("fine" finds Fine); Code is text and gets no sum, and Days
    // is not named.
    model.setSumFields({QStringLiteral("fine"), QStringLiteral("Code"), QStringLiteral("BookPrice")});
    EXPECT_EQ(footer(0), QString()); // text does not add up
    // 1.50 + 0.25 = 1.75.
    EXPECT_EQ(footer(1), QStringLiteral("1.75"));
    EXPECT_EQ(footer(2), QString());              // not named
    // The sum adds the rounded values shown, 0.13 + 1.01 = 1.14, not the stored 0.125 + 1.005 =
    // 1.13.
    EXPECT_EQ(footer(3), QStringLiteral("1.14")); // the prices shown, 0.13 and 1.01, added

    table->first();
    table->edit();
    table->fieldByName(QStringLiteral("Fine"))
        .setValue(QVariant::fromValue(Currency::fromString(QStringLiteral("2.00"))));
    table->post();
    // After posting, the footer is 2.00 + 0.25 = 2.25, with no call on the model.
    EXPECT_EQ(footer(1), QStringLiteral("2.25"));
}

TEST(DatasetTableModel, AViewKeepsWorkingAfterItsDatasetDied)
{
    auto table = oneLoan();
    DatasetTableModel model;
    model.setSumFields({QStringLiteral("Fine")});
    model.setDataset(table.get());
    QTableView view;
    view.setModel(&model);
    view.resize(500, 200);
    view.show();
    view.setCurrentIndex(model.index(1, 0));
    QApplication::processEvents();
    ASSERT_EQ(model.rowCount(), 2);

    // Destroying the table has to reach the model: its dataset becomes null and it reports no
    // rows, while the view still holds indexes from before.
    table.reset();
    EXPECT_EQ(model.dataset(), nullptr);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.data(model.index(0, 0)).isValid());
    EXPECT_EQ(model.footerText(0), QString());
    // With no dataset, sorting has to return without touching anything.
    model.sortByColumn(0); // nothing to sort, nothing touched
    // grab makes the view paint now, against the emptied model.
    view.grab();           // the view paints what the model now holds
    view.setCurrentIndex(model.index(0, 0));
    QApplication::processEvents();

    auto next = oneLoan();
    model.setDataset(next.get());
    // The sum fields outlive the dataset change, so the footer is back at 1.75 without naming them
    // again.
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.footerText(int(model.fieldNames().indexOf(QStringLiteral("Fine")))),
              QStringLiteral("1.75"));
}
