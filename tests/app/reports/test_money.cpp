// Money in every report and list: each statement that shows or sums a price or a fine, with its
// money columns shown to the cent, and its totals the sums of the amounts shown.
#include "ReportsFixture.h"

#include "app/catalogue/uBookData.h"
#include "app/catalogue/uBookPreData.h"
#include "app/catalogue/uBookRejectData.h"
#include "app/catalogue/uBookShortData.h"
#include "app/catalogue/uMagzData.h"
#include "app/catalogue/uMagzOrderData.h"
#include "app/catalogue/uMagzRejectData.h"
#include "app/circulation/uReaderData.h"
#include "app/reports/uQryDaily.h"
#include "app/reports/uQryHoldings.h"
#include "app/reports/uQryLoans.h"
#include "app/reports/uQryOverdue.h"
#include "lib/grid/uXJDBGridColumns.h"
#include "platform/db/LazyQuery.h"
#include "tests/app/ProgramDatabase.h"

#include <QLineEdit>
#include <QRegularExpression>

#include <functional>

namespace {

/// A window opened as its launcher or menu item opens it, kept for the rows it shows.
struct Opened {
    // The shared pointer keeps the window alive as long as the Opened; rows points into that
    // window's dataset and is valid only while it is held.
    std::shared_ptr<QWidget> window;
    const qj::db::Dataset *rows = nullptr;
    QString total; // the total the window shows beside or under its rows, if any
};

// open lets a case set the condition before the first query, as a launcher does; without it the
// window's own OpenWithCondition runs with its defaults. The window is shown after its rows are
// queried.
template <class Window>
Opened report(const std::function<void(Window &)> &open = {})
{
    auto w = std::make_shared<Window>(programDb());
    if (open)
        open(*w);
    else
        w->OpenWithCondition();
    w->show();
    return {w, w->ADOQueryBill, {}};
}

// List windows take no condition; their rows are whatever ADOqData holds once shown, and they
// report no total.
template <class Window>
Opened list()
{
    auto w = std::make_shared<Window>(programDb());
    w->show();
    return {w, w->ADOqData, {}};
}

// Catalogue windows show their total in EditPrice, read after showing.
template <class Window>
Opened catalogue()
{
    auto w = std::make_shared<Window>(programDb());
    w->show();
    return {w, w->ADOqData, w->EditPrice->text()};
}

// The total is the grid's footer under BookSum, found by name among the grid model's field names,
// so it follows the column wherever the layout puts it.
template <class Window>
Opened holdings()
{
    Opened o = report<Window>();
    const auto &w = static_cast<const Window &>(*o.window);
    o.total = w.DBGridEh1->queryModel()->footerText(
        int(w.DBGridEh1->queryModel()->fieldNames().indexOf(QStringLiteral("BookSum"))));
    return o;
}

class MoneyShown : public ReportsTest {
protected:
    // Every report in the cases gets at least one amount of 0.125 or 1.005, shown as 0.13 or 1.01;
    // stored sums round the same way, e.g. 3 × 0.125 = 0.375 shows as 0.38 and 3 × 1.005 = 3.015
    // as 3.02.
    void SetUp() override
    {
        ReportsTest::SetUp();
        // Amounts kept to the ten-thousandth whose cents round up (0.125, 1.005), so that the sum
        // of the amounts shown differs from the shown sum of the amounts.
        conn().execScript(QStringLiteral(R"(
update Bookinfo set BookPrice = 0.125, AvePrice = 1.005 where Code in ('B001', 'B002');
update Magzinfo set BookPrice = 1.005, AvePrice = 0.125 where Code = 'M001';
update Borrowinfo set ExceedFund = 0.125 where Code = 'B004' and State = '已还';
update Borrowinfo set ExceedFund = 1.005 where Code = 'B003' and ReturnDate = '2013-03-10';
update Borrowinfo set ExceedFund = 0.125 where Code = 'B003' and ReturnDate = '2013-03-18';
update Borrowinfo set ExceedFund = 1.005 where Code = 'B007';
update Borrowinfo1 set ExceedFund = 1.005 where Code = 'M002' and State = '已还';
update Borrowinfo1 set ExceedFund = 0.125 where Code = 'M001';
update BookReject set Finesum = 0.125;
insert into MagzReject(Code, RCode, RejectDate, Finesum) values ('M002', 'R002', '2013-03-18', 1.005);
insert into Borrowinfo(Code, Rcode, State, BorrowDate, ReturnDate, ExceedDay, ExceedFund, IsPay) values
  ('B002', 'R002', '未还', '2013-03-18', '2013-04-17', 0, 0.125, false);
insert into Borrowinfo1(Code, Rcode, State, BorrowDate, ReturnDate, ExceedDay, ExceedFund, IsPay) values
  ('M002', 'R001', '已还', '2013-03-18', '2013-03-18', 0, 0.125, false);
insert into BookShort(Code, Name, BookPrice, RegQty, BookSum) values ('S001', '围城', 0.125, 3, 0.375);
insert into MagzOrder(Code, Name, BookPrice, RegQty, BookSum) values ('S001', '读者', 1.005, 3, 3.015);
insert into BookinfoPre(Name, BookPrice, AvePrice) values ('预编图书', 1.005, 0.125);
update Readerinfo set DepoSum = 0.125 where Code = 'R001';
)"));
    }
};

/// Texts with exactly two decimals.
const QRegularExpression kCents(QStringLiteral("^-?\\d+\\.\\d\\d$"));

} // namespace

TEST_F(MoneyShown, everyStatementThatShowsOrSumsMoneyShowsItToTheCent)
{
    const qj::db::SqlCondition march = kMarch;
    // Return reports select by return date rather than borrow date, from kFirst to kToday.
    const qj::db::SqlCondition returned{QStringLiteral("ReturnDate>=? and ReturnDate<=?"), {kFirst, kToday}};
    // Builds an open callback that sets the window's Condition before running its first query, as
    // its launcher would.
    const auto withCondition = [](const qj::db::SqlCondition &c) {
        return [c](TFrmQryLoans &w) {
            w.Condition = c;
            w.OpenWithCondition();
        };
    };
    // Each case names the money columns to check, one amount that must appear among the texts
    // shown, and the total shown, or nullptr for windows without one.
    const struct {
        const char *statement;
        std::function<Opened()> open;
        QStringList money;
        const char *amountShown; // one amount the rows show, rounded to the cent
        const char *total;       // the total shown, the sum of the amounts shown
    } cases[] = {
        {"借书查询",
         [&] { return report<TFrmQryBorrow>(withCondition(march)); },
         {"ExceedFund"},
         "0.13",
         nullptr},
        {"借书查询 (期刊)",
         [&] { return report<TFrmQryBorrow1>(withCondition(march)); },
         {"ExceedFund"},
         "1.01",
         nullptr},
        {"还书查询",
         [&] { return report<TFrmQryLent>(withCondition(returned)); },
         {"ExceedFund"},
         "1.01",
         nullptr},
        {"还书查询 (期刊)",
         [&] { return report<TFrmQryLent1>(withCondition(returned)); },
         {"ExceedFund"},
         "1.01",
         nullptr},
        {"操作员查询",
         [&] { return report<TFrmQryOperator>(withCondition(march)); },
         {"ExceedFund"},
         "0.13",
         nullptr},
        {"操作员查询 (期刊)",
         [&] { return report<TFrmQryOperator1>(withCondition(march)); },
         {"ExceedFund"},
         "1.01",
         nullptr},
        {"逾期查询", [] { return report<TFrmQryBorrowList>(); }, {"ExceedFund"}, "1.01", nullptr},
        {"逾期查询 (期刊)", [] { return report<TFrmQryBorrowList1>(); }, {"ExceedFund"}, "0.13", nullptr},
        {"每日进书", [] { return report<TFrmQryDayIn>(); }, {"BookPrice", "AvePrice"}, "0.13", nullptr},
        {"每日进书 (期刊)",
         [] { return report<TFrmQryDayIn1>(); },
         {"BookPrice", "AvePrice"},
         "1.01",
         nullptr},
        {"每日借阅", [] { return report<TFrmQryDayBorrow>(); }, {"ExceedFund"}, "0.13", nullptr},
        {"每日借阅 (期刊)", [] { return report<TFrmQryDayBorrow1>(); }, {"ExceedFund"}, "0.13", nullptr},
        {"每日还书", [] { return report<TFrmQryDayLent>(); }, {"ExceedFund"}, "0.13", nullptr},
        {"每日还书 (期刊)", [] { return report<TFrmQryDayLent1>(); }, {"ExceedFund"}, "0.13", nullptr},
        {"每日报损", [] { return report<TFrmQryDayReject>(); }, {"Finesum"}, "0.13", nullptr},
        {"每日报损 (期刊)", [] { return report<TFrmQryDayReject1>(); }, {"Finesum"}, "1.01", nullptr},
        // I: 0.13 + 0.13 + 10 + 25; T: 15 + 40.
        {"馆藏图书分类统计", holdings<TFrmQryBookDataS>, {"BookSum"}, "35.26", "90.26"},
        {"馆藏期刊分类统计", holdings<TFrmQryMagzDataS>, {"BookSum"}, "13.01", "13.01"},
        {"图书编目", catalogue<TFrmBookData>, {"BookPrice", "AvePrice"}, "0.13", "95.26"},
        {"期刊编目", catalogue<TFrmMagzData>, {"BookPrice", "AvePrice"}, "1.01", "13.01"},
        {"图书预编", catalogue<TFrmBookPreData>, {"BookPrice", "AvePrice"}, "1.01", "1.01"},
        {"图书征订", list<TFrmBookShortData>, {"BookPrice", "BookSum"}, "0.38", nullptr},
        {"期刊征订", list<TFrmMagzOrderData>, {"BookPrice", "BookSum"}, "3.02", nullptr},
        {"图书报废", list<TFrmBookRejectData>, {"Finesum"}, "0.13", nullptr},
        {"期刊报废", list<TFrmMagzRejectData>, {"Finesum"}, "1.01", nullptr},
        {"读者管理", list<TFrmReaderData>, {"DepoSum"}, "0.13", nullptr},
    };
    // Every non-null value of each money column is turned into its display text; null cells show
    // no amount and are skipped.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.statement);
        const Opened o = c.open();
        ASSERT_NE(o.rows, nullptr);
        QStringList shown;
        for (const QString &name : c.money) {
            const qj::db::Field *field = o.rows->findField(name);
            ASSERT_NE(field, nullptr) << name.toStdString();
            // The column must be flagged as money, since that flag is what gives it two decimals
            // when shown.
            EXPECT_TRUE(field->isMoney()) << name.toStdString();
            for (int r = 0; r < o.rows->recordCount(); ++r) {
                const QVariant v = o.rows->value(r, field->index());
                if (v.isNull())
                    continue;
                const QString text = FieldDisplayText(*field, v);
                EXPECT_TRUE(kCents.match(text).hasMatch()) << name.toStdString() << " " << text.toStdString();
                shown << text;
            }
        }
        // Finding, e.g., "0.13" for a stored 0.125 proves halves are rounded up, not cut off to
        // 0.12.
        EXPECT_TRUE(shown.contains(QString::fromLatin1(c.amountShown))) << shown.join(' ').toStdString();
        if (c.total) {
            EXPECT_EQ(o.total, QString::fromLatin1(c.total));
        }
    }
}
