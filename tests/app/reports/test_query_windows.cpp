// The report windows: their filters re-run the condition shown, rankings number their rows,
// daily windows and overdue lists start on the business date, every window returns its field
// set, and a failing query leaves the rows shown.
#include "ReportsFixture.h"

#include "app/reports/ReportFields.h"
#include "app/reports/ReportSql.h"
#include "app/reports/uBorrowCond.h"
#include "app/reports/uBorrowOrderCond1.h"
#include "app/reports/uQryDaily.h"
#include "app/reports/uQryHoldings.h"
#include "app/reports/uQryLoanStats.h"
#include "app/reports/uQryLoans.h"
#include "app/reports/uQryOverdue.h"
#include "app/reports/uQryRanking.h"
#include "platform/ui/SilentAbort.h"
#include "tests/app/ProgramDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

using qj::db::SqlCondition;
using qj::test::ScriptedPrompt;
using qj::test::withDialog;

namespace {

class ReportWindows : public ReportsTest {};

/// A window's rows as the launcher leaves them: the condition, the period line, the first query.
template <class Window>
void openWith(Window &w, const SqlCondition &condition, const QString &captionText = {})
{
    // Condition and CaptionText are set before OpenWithCondition so the first query and the period
    // line match what the dialog gave; captionText defaults to empty.
    w.Condition = condition;
    w.CaptionText = captionText;
    w.OpenWithCondition();
    w.show();
}

} // namespace

TEST_F(ReportWindows, reservedItemsFilterRerunsTheConditionShownAlsoAfterACancelledSearch)
{
    TFrmQryBorrow w(programDb());
    openWith(w, kMarch, QStringLiteral("借书日期: 从2013-03-01 到 2013-03-18"));
    // ids lists the record ids of the rows in shown order; the March condition yields nine loans.
    EXPECT_EQ(ids(*w.ADOQueryBill), (QList<int>{1, 2, 4, 5, 7, 8, 11, 12, 13}));
    EXPECT_EQ(w.ChkDest->text(), QStringLiteral("有预约"));

    w.ChkDest->click(); // only loans of items some reader has reserved: B002, B006, M001
    EXPECT_EQ(ids(*w.ADOQueryBill), (QList<int>{2, 7, 8, 12}));
    // The count label follows the filtered rows, not the unfiltered ones.
    EXPECT_EQ(w.LbQty->text(), QStringLiteral("4"));
    // Unchecking the box re-runs the unfiltered condition and restores all nine rows.
    w.ChkDest->click();
    EXPECT_EQ(ids(*w.ADOQueryBill), (QList<int>{1, 2, 4, 5, 7, 8, 11, 12, 13}));

    // A new search: the dialog's condition and period line.
    {
        ScriptedPrompt prompt;
        // A search accepted with reader R001 narrows the rows to three; the dates are left at
        // their defaults, so the period line stays the same.
        prompt.handle(withDialog<TFrmBorrowCond>([](TFrmBorrowCond &d) {
            d.EditRcode->setText(QStringLiteral("R001"));
            d.BtConfirm->click();
        }));
        w.BtFind->click();
    }
    EXPECT_EQ(ids(*w.ADOQueryBill), (QList<int>{1, 2, 8}));
    EXPECT_EQ(w.LbCaption->text(), QStringLiteral("借书日期: 从2013-03-01 到 2013-03-18"));

    // A cancelled search keeps the rows, the line and the condition; the box still filters them.
    ProgramSession().businessDate = QDate(2013, 4, 2);
    {
        ScriptedPrompt prompt;
        prompt.handle(withDialog<TFrmBorrowCond>([](TFrmBorrowCond &d) { d.BtCancel->click(); }));
        w.BtFind->click();
    }
    EXPECT_EQ(ids(*w.ADOQueryBill), (QList<int>{1, 2, 8}));
    EXPECT_EQ(w.CaptionText, QStringLiteral("借书日期: 从2013-03-01 到 2013-03-18"));
    // The box now filters the R001 rows, leaving the two reserved ones.
    w.ChkDest->click();
    EXPECT_EQ(ids(*w.ADOQueryBill), (QList<int>{2, 8}));
    w.ChkDest->click();
    EXPECT_EQ(ids(*w.ADOQueryBill), (QList<int>{1, 2, 8}));
}

TEST_F(ReportWindows, filterBoxesOfPeriodicalsAndReturnsKeepToTheirOwnRule)
{
    // The periodical window's reservations are periodical ones: a book reserved under M001
    // does not mark the periodical M001.
    TFrmQryBorrow1 magz(programDb());
    openWith(magz, kMarch);
    magz.ChkDest->click();
    // Only the two M002 rows remain, both periodical loans.
    EXPECT_EQ(column(*magz.ADOQueryBill, QStringLiteral("Code")), (QStringList{"M002", "M002"}));
    EXPECT_EQ(column(*magz.ADOQueryBill, QStringLiteral("State")), (QStringList{"已还", "预约"}));

    // Unpaid fines: neither fines paid at the fine desk nor returns without a fine.
    TFrmQryLent lent(programDb());
    // Return windows select by return date from kFirst to kToday.
    openWith(lent, {QStringLiteral("ReturnDate>=? and ReturnDate<=?"), {kFirst, kToday}});
    EXPECT_EQ(ids(*lent.ADOQueryBill), (QList<int>{2, 3, 4, 11, 13}));
    EXPECT_EQ(lent.ChkDest->text(), QStringLiteral("未交罚款"));
    lent.ChkDest->click();
    // Of the five returns, only loan 3 has an unpaid fine.
    EXPECT_EQ(ids(*lent.ADOQueryBill), QList<int>{3});

    TFrmQryLent1 lent1(programDb());
    openWith(lent1, {QStringLiteral("ReturnDate>=? and ReturnDate<=?"), {kFirst, kToday}});
    lent1.ChkDest->click();
    EXPECT_EQ(column(*lent1.ADOQueryBill, QStringLiteral("Code")), QStringList{"M002"});

    TFrmQryOperator oper(programDb());
    // The operator window has no filter box, so ChkDest is null.
    EXPECT_EQ(oper.ChkDest, nullptr);
}

TEST_F(ReportWindows, overdueListsFollowTheButtonsAndTheDateAndTakeTheDepartmentAtTheNextOfThem)
{
    TFrmQryBorrowList w(programDb());
    // Showing the overdue list queries at once on the business date with the first radio button
    // checked; it has no search button, since each change of button or date queries again.
    w.show();
    EXPECT_EQ(w.DTPDate->date(), kToday);
    EXPECT_FALSE(w.BtFind->isVisible());
    EXPECT_TRUE(w.Rbt1->isChecked());
    EXPECT_EQ(w.CaptionText, QStringLiteral("日期: 2013-03-18"));
    EXPECT_EQ(ids(*w.ADOQueryBill), (QList<int>{5, 10})); // due up to 03-17, still out

    w.Rbt2->click();
    EXPECT_EQ(ids(*w.ADOQueryBill), QList<int>{6}); // due on 03-18
    // Setting the department's edit text alone does not query; it takes effect at the next button
    // click, which narrows loans 5 and 10 to 5.
    w.CmbDepartment->setEditText(QStringLiteral("计算机系"));
    EXPECT_EQ(ids(*w.ADOQueryBill), QList<int>{6}); // not yet
    w.Rbt1->click();
    EXPECT_EQ(ids(*w.ADOQueryBill), QList<int>{5});
    // A date change queries at once with the department still applied, and the period line follows
    // the date.
    w.DTPDate->setDate(QDate(2013, 4, 2));
    EXPECT_EQ(ids(*w.ADOQueryBill), (QList<int>{1, 5}));
    EXPECT_EQ(w.CaptionText, QStringLiteral("日期: 2013-04-02"));

    TFrmQryBorrowList1 magz(programDb());
    magz.show();
    // The periodical list shows only M001 on the business date.
    EXPECT_EQ(column(*magz.ADOQueryBill, QStringLiteral("Code")), QStringList{"M001"});
}

TEST_F(ReportWindows, rankingsCountLoansOnlyAndNumberTheirRows)
{
    TFrmQryBorrowOrder readers(programDb());
    // DateCondition is set separately from the loan-count Condition, so a ranking filters by date
    // and by counts at once.
    readers.DateCondition = kMarch;
    openWith(readers, SqlCondition(qj::rpt::atLeastLoans(0))
                          .andAlso(qj::rpt::atLeastOverdue(qj::rpt::ReportTwin::books(), 0)));
    EXPECT_EQ(column(*readers.ADOQueryBill, QStringLiteral("Code")), (QStringList{"R002", "R001", "R003"}));
    // OrderId numbers the rows 1..n in the order shown, whatever their codes.
    EXPECT_EQ(column(*readers.ADOQueryBill, QStringLiteral("OrderId")), (QStringList{"1", "2", "3"}));
    // R001: two loans and a reservation in March; R002 none (its reservation is no loan).
    EXPECT_EQ(column(*readers.ADOQueryBill, QStringLiteral("BorrowQty")), (QStringList{"", "2", "4"}));

    TFrmQryBorrowOrder1 items(programDb());
    items.DateCondition = kMarch;
    // A minimum of zero loans keeps all seven items, numbered in their ranking order.
    openWith(items, qj::rpt::atLeastLoans(0));
    EXPECT_EQ(column(*items.ADOQueryBill, QStringLiteral("Code")),
              (QStringList{"B001", "B002", "B003", "B004", "B007", "B005", "B006"}));
    EXPECT_EQ(column(*items.ADOQueryBill, QStringLiteral("OrderId")),
              (QStringList{"1", "2", "3", "4", "5", "6", "7"}));

    TFrmQryBorrowOrderq magzReaders(programDb());
    magzReaders.DateCondition = kMarch;
    openWith(magzReaders, qj::rpt::atLeastLoans(1));
    EXPECT_EQ(column(*magzReaders.ADOQueryBill, QStringLiteral("Code")), (QStringList{"R001", "R002"}));
    EXPECT_EQ(column(*magzReaders.ADOQueryBill, QStringLiteral("BookQty1")), (QStringList{"1", "0"}));

    // " 查询(&F) " asks again and shows the count line.
    {
        // The search asks again through TFrmBorrowOrderCond1; a minimum of one loan shows in the
        // count line, keeps the period line, and leaves five rows numbered again from 1.
        ScriptedPrompt prompt;
        prompt.handle(withDialog<TFrmBorrowOrderCond1>([](TFrmBorrowOrderCond1 &d) {
            d.EditQty->setText(QStringLiteral("1"));
            d.BtConfirm->click();
        }));
        items.BtFind->click();
    }
    EXPECT_EQ(items.LbCaption1->text(), QStringLiteral("借阅次数>=1"));
    EXPECT_EQ(items.LbCaption->text(), QStringLiteral("借书日期: 从2013-03-01 到 2013-03-18"));
    EXPECT_EQ(column(*items.ADOQueryBill, QStringLiteral("OrderId")), (QStringList{"1", "2", "3", "4", "5"}));
}

TEST_F(ReportWindows, dailyWindowsStartOnTheBusinessDateAndQueryAgainOnlyWhenAsked)
{
    TFrmQryDayLent w(programDb());
    w.DTPDate->setDate(QDate(2013, 3, 1));
    // Before showing, OpenWithCondition uses the date set in the picker, 2013-03-01, which finds
    // loan 11.
    w.OpenWithCondition(); // the launcher's query, with the picker's date
    EXPECT_EQ(ids(*w.ADOQueryBill), QList<int>{11});
    // Showing resets the picker to the business date and queries again, now finding loan 13;
    // CaptionText carries the date while the label keeps only its prefix.
    w.show();
    EXPECT_EQ(w.DTPDate->date(), kToday);
    EXPECT_EQ(w.CaptionText, QStringLiteral("日期: 2013-03-18"));
    EXPECT_EQ(w.LbCaption->text(), QStringLiteral("日期:"));
    EXPECT_EQ(w.HelpTopic, QStringLiteral("040301.html"));
    EXPECT_EQ(ids(*w.ADOQueryBill), QList<int>{13});

    // Changing the date alone does not query; BtFind queries with 2013-03-12, finding loan 4, and
    // updates CaptionText.
    w.DTPDate->setDate(QDate(2013, 3, 12));
    EXPECT_EQ(ids(*w.ADOQueryBill), QList<int>{13});
    w.BtFind->click();
    EXPECT_EQ(ids(*w.ADOQueryBill), QList<int>{4});
    EXPECT_EQ(w.CaptionText, QStringLiteral("日期: 2013-03-12"));
}

TEST_F(ReportWindows, everyWindowReturnsItsFieldSetWithTheKindsItShows)
{
    std::vector<std::unique_ptr<TFrmReportQuery>> windows;
    windows.push_back(std::make_unique<TFrmQryBorrow>(programDb()));
    windows.push_back(std::make_unique<TFrmQryBorrow1>(programDb()));
    windows.push_back(std::make_unique<TFrmQryLent>(programDb()));
    windows.push_back(std::make_unique<TFrmQryLent1>(programDb()));
    windows.push_back(std::make_unique<TFrmQryOperator>(programDb()));
    windows.push_back(std::make_unique<TFrmQryOperator1>(programDb()));
    windows.push_back(std::make_unique<TFrmQryBorrowOrder>(programDb()));
    windows.push_back(std::make_unique<TFrmQryBorrowOrderq>(programDb()));
    windows.push_back(std::make_unique<TFrmQryBorrowOrder1>(programDb()));
    windows.push_back(std::make_unique<TFrmQryBorrowOrderq1>(programDb()));
    windows.push_back(std::make_unique<TFrmQryDayIn>(programDb()));
    windows.push_back(std::make_unique<TFrmQryDayIn1>(programDb()));
    windows.push_back(std::make_unique<TFrmQryDayBorrow>(programDb()));
    windows.push_back(std::make_unique<TFrmQryDayBorrow1>(programDb()));
    windows.push_back(std::make_unique<TFrmQryDayLent>(programDb()));
    windows.push_back(std::make_unique<TFrmQryDayLent1>(programDb()));
    windows.push_back(std::make_unique<TFrmQryDayReject>(programDb()));
    windows.push_back(std::make_unique<TFrmQryDayReject1>(programDb()));
    windows.push_back(std::make_unique<TFrmQryBorrowList>(programDb()));
    windows.push_back(std::make_unique<TFrmQryBorrowList1>(programDb()));
    windows.push_back(std::make_unique<TFrmQryBookDataS>(programDb()));
    windows.push_back(std::make_unique<TFrmQryMagzDataS>(programDb()));
    windows.push_back(std::make_unique<TFrmQryBorrowS>(programDb()));
    windows.push_back(std::make_unique<TFrmQryBorrowqS>(programDb()));
    using qj::db::FieldKind;
    // The kinds each field must have where a window returns it; fields not listed are only checked
    // for presence.
    const QHash<QString, FieldKind> kinds{
        {"BorrowDate", FieldKind::Date},  {"ReturnDate", FieldKind::Date},
        {"RegDate", FieldKind::Date},     {"RejectDate", FieldKind::Date},
        {"IsPay", FieldKind::Boolean},    {"ExceedFund", FieldKind::Currency},
        {"Finesum", FieldKind::Currency}, {"ExceedDay", FieldKind::Double},
        {"BookPrice", FieldKind::Double}, {"BorrowQty", FieldKind::Long},
        {"OrderId", FieldKind::Long},     {"BookQty", FieldKind::Long}};
    for (const auto &w : windows) {
        SCOPED_TRACE(w->objectName().toStdString());
        // Ranking windows need a DateCondition before their first query.
        if (auto *ranking = dynamic_cast<TFrmQryRanking *>(w.get()))
            ranking->DateCondition = kMarch;
        w->OpenWithCondition();
        ASSERT_FALSE(w->fieldSet().isEmpty());
        for (const QString &field : w->fieldSet()) {
            const qj::db::Field *f = w->ADOQueryBill->findField(field);
            ASSERT_NE(f, nullptr) << field.toStdString();
            // Kinds are compared only when the dataset has rows; comparing by name makes a failure
            // print readable kinds.
            if (kinds.contains(field) && !w->ADOQueryBill->isEmpty()) {
                EXPECT_EQ(qj::db::fieldKindName(f->kind()), qj::db::fieldKindName(kinds.value(field)))
                    << field.toStdString();
            }
        }
    }

    // Without a column layout a window shows its field set, in order.
    conn().exec(QStringLiteral("delete from ModuleTable where ModuleCode='FrmQryLent'"));
    // With the stored layout for FrmQryLent deleted, the grid's columns must be exactly the
    // bookLoans field set.
    TFrmQryLent lent(programDb());
    openWith(lent, {QStringLiteral("ReturnDate>=? and ReturnDate<=?"), {kFirst, kToday}});
    EXPECT_EQ(lent.DBGridEh1->queryModel()->fieldNames(), qj::rpt::fields::bookLoans());
    // Column positions are taken from the field set's order, matching the grid without a layout.
    const int isPay = int(qj::rpt::fields::bookLoans().indexOf(QStringLiteral("IsPay")));
    const int borrowed = int(qj::rpt::fields::bookLoans().indexOf(QStringLiteral("BorrowDate")));
    QAbstractItemModel *model = lent.DBGridEh1->view()->model();
    QStringList shown;
    for (int r = 0; r < model->rowCount(); ++r)
        shown << model->index(r, borrowed).data().toString() + QLatin1Char(' ') +
                     model->index(r, isPay).data().toString();
    // Each row is shown as its borrow date and its IsPay text, so these checks cover the date
    // format and the boolean text in one.
    EXPECT_TRUE(shown.contains(QStringLiteral("2013-03-06 是")))
        << shown.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("2013-03-05 否")));
}

TEST_F(ReportWindows, aFailingQueryShowsTheErrorAndKeepsTheRowsAndTheirFilter)
{
    TFrmQryBorrow w(programDb());
    openWith(w, kMarch);
    // The view is dropped after the first query, so only the next query, the one the box starts,
    // fails.
    conn().execScript(QStringLiteral("drop view QryBorrow;"));
    ScriptedPrompt prompt;
    prompt.button(QMessageBox::Ok);
    w.ChkDest->click();
    EXPECT_EQ(prompt.requests().size(), 1u);
    // After the error is answered with Ok, the box is unchecked again and the nine rows and their
    // count stay as they were.
    EXPECT_FALSE(w.ChkDest->isChecked());
    EXPECT_EQ(w.ADOQueryBill->recordCount(), 9);
    EXPECT_EQ(w.LbQty->text(), QStringLiteral("9"));
}
