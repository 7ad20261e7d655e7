// The report condition dialogs: what each hands back (text with "?" and its values) for the
// fields filled, and the rows that condition matches in the report it serves.
#include "ReportsFixture.h"

#include "app/bases/uFindReader.h"
#include "app/reports/ReportSql.h"
#include "app/reports/uBorrowCond.h"
#include "app/reports/uBorrowOrderCond.h"
#include "app/reports/uBorrowOrderCond1.h"
#include "app/reports/uLentCond.h"
#include "app/reports/uOperCond.h"
#include "tests/app/ProgramDatabase.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

using qj::db::SqlCondition;
using qj::rpt::ReportTwin;
using qj::test::ScriptedPrompt;

namespace {

// Every borrow and operator condition starts with this two-value period piece. For a dialog left
// untouched, its values are kFirst and kToday, the dates the dialogs start on.
const QString kBorrowPeriod = QStringLiteral("BorrowDate>=? and BorrowDate<=?");
// The C++ literal '\\' puts one backslash into the SQL, so that backslash escapes the like
// patterns. A typed B%1 is bound as %B\%1%, so the % matches only a percent sign.
const QString kReaderLike = QStringLiteral(" and Rcode like ? escape '\\'");
const QString kCodeLike = QStringLiteral(" and Code like ? escape '\\'");
const QString kOperatorLike = QStringLiteral(" and Operator like ? escape '\\'");

// confirm drives one dialog the way an operator would. loans and ranked run the condition it hands
// back through the report statements, so each case checks both the text and the rows found.
class ConditionDialogs : public ReportsTest {
protected:
    /// Shows the dialog, lets fill() set its fields and confirms it with "确定(&C)".
    template <class Dialog>
    void confirm(Dialog &dialog, const std::function<void(Dialog &)> &fill)
    {
        // The dialog is shown before fill runs, so its lists and defaults are in place first. The
        // ranking cases rely on this when they read the "0" counts inside fill.
        dialog.show();
        // A default-constructed std::function, written {} in the cases, leaves every field as the
        // dialog starts.
        if (fill)
            fill(dialog);
        // Accepted is expected here, so a dialog that refused its fields would fail this check
        // before its Condition is read.
        dialog.BtConfirm->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }

    QList<int> loans(const SqlCondition &where)
    {
        // The condition's text goes into the book loan statement and its values stay bound in
        // order. No text typed by the operator reaches the SQL itself.
        const qj::rpt::Statement s = qj::rpt::loanRows(ReportTwin::books(), where);
        qj::db::Query q(conn());
        q.open(s.text, s.values);
        return ids(q);
    }

    // The column is returned in row order, so a ranking's order is checked as well as its members.
    QStringList ranked(const qj::rpt::Statement &s, const QString &field)
    {
        qj::db::Query q(conn());
        q.open(s.text, s.values);
        return column(q, field);
    }
};

using BorrowFill = std::function<void(TFrmBorrowCond &)>;

} // namespace

TEST_F(ConditionDialogs, theBorrowConditionBindsEveryPieceInOrderAndFindsItsLoans)
{
    // found lists the loan numbers the condition must match, in the order ids gives them.
    struct Case {
        const char *name;
        BorrowFill fill;
        QString text;
        QVariantList values;
        QList<int> found;
    };
    // There is one alternative per ISBN form. For the 13-digit ISBN in the case below, that is
    // four values bound in a row.
    const QString isbnPiece = QStringLiteral(" and (BookIsbn=? or BookIsbn=? or BookIsbn=? or BookIsbn=?)");
    // Values follow the placeholders left to right: the two period dates, then reader, code, the
    // ISBN forms and department.
    const Case cases[] = {
        {"nothing filled: the period alone, every state",
         {},
         kBorrowPeriod,
         {kFirst, kToday},
         {1, 2, 4, 5, 7, 8, 11, 12, 13}},
        {"a reader code only",
         [](TFrmBorrowCond &d) { d.EditRcode->setText(QStringLiteral("R001")); },
         kBorrowPeriod + kReaderLike,
         {kFirst, kToday, QStringLiteral("%R001%")},
         {1, 2, 8}},
        {"every piece together",
         [](TFrmBorrowCond &d) {
             d.EditRcode->setText(QStringLiteral("R00"));
             d.EditBcode->setText(QStringLiteral("B00"));
             d.EditIsbn->setText(QStringLiteral("9787111075752"));
             d.CmbDepartment->setEditText(QStringLiteral("计算机系"));
             // Rb3 adds State='已还' as literal text. The state takes no value, so the "every piece"
             // case binds nine values, not ten.
             d.Rb3->setChecked(true);
         },
         kBorrowPeriod + kReaderLike + kCodeLike + isbnPiece +
             QStringLiteral(" and Department=? and State='已还'"),
         {kFirst, kToday, QStringLiteral("%R00%"), QStringLiteral("%B00%"), QStringLiteral("9787111075752"),
          QStringLiteral("7111075757"), QStringLiteral("978-7-1110-7575-2"), QStringLiteral("7-1110-7575-7"),
          QStringLiteral("计算机系")},
         {2, 4, 11, 13}},
        {"未还",
         [](TFrmBorrowCond &d) { d.Rb2->setChecked(true); },
         kBorrowPeriod + QStringLiteral(" and State='未还'"),
         {kFirst, kToday},
         {1, 5}},
        {"已还",
         [](TFrmBorrowCond &d) { d.Rb3->setChecked(true); },
         kBorrowPeriod + QStringLiteral(" and State='已还'"),
         {kFirst, kToday},
         {2, 4, 11, 13}},
        {"a department not in the list",
         [](TFrmBorrowCond &d) { d.CmbDepartment->setEditText(QStringLiteral("数学系")); },
         kBorrowPeriod + QStringLiteral(" and Department=?"),
         {kFirst, kToday, QStringLiteral("数学系")},
         {}},
        {"a quote in the reader code",
         [](TFrmBorrowCond &d) { d.EditRcode->setText(QStringLiteral("O'Brien")); },
         kBorrowPeriod + kReaderLike,
         {kFirst, kToday, QStringLiteral("%O'Brien%")},
         {}},
        {"a quote in the book code",
         [](TFrmBorrowCond &d) { d.EditBcode->setText(QStringLiteral("B0'")); },
         kBorrowPeriod + kCodeLike,
         {kFirst, kToday, QStringLiteral("%B0'%")},
         {}},
        {"a quote in the ISBN",
         [](TFrmBorrowCond &d) { d.EditIsbn->setText(QStringLiteral("7'")); },
         kBorrowPeriod + QStringLiteral(" and (BookIsbn=?)"),
         {kFirst, kToday, QStringLiteral("7'")},
         {}},
        {"a quote in the department",
         [](TFrmBorrowCond &d) { d.CmbDepartment->setEditText(QStringLiteral("x' or ''='")); },
         kBorrowPeriod + QStringLiteral(" and Department=?"),
         {kFirst, kToday, QStringLiteral("x' or ''='")},
         {}},
        {"a typed % is a percent sign",
         [](TFrmBorrowCond &d) { d.EditBcode->setText(QStringLiteral("B%1")); },
         kBorrowPeriod + kCodeLike,
         {kFirst, kToday, QStringLiteral("%B\\%1%")},
         {}},
        {"a typed _ is an underscore and a \\ a backslash, at the end too",
         [](TFrmBorrowCond &d) { d.EditBcode->setText(QStringLiteral("B_0\\")); },
         kBorrowPeriod + kCodeLike,
         {kFirst, kToday, QStringLiteral("%B\\_0\\\\%")},
         {}},
    };
    // Each case gets a fresh dialog, so fields filled by one case never reach the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TFrmBorrowCond dialog(programDb());
        confirm(dialog, c.fill);
        EXPECT_EQ(dialog.Condition.text, c.text);
        EXPECT_EQ(dialog.Condition.values, c.values);
        EXPECT_EQ(loans(dialog.Condition), c.found);
    }
}

TEST_F(ConditionDialogs, anIsbnIsSearchedInEveryFormTheConvertersReadAndOtherwiseAsTyped)
{
    // forms starts with the text as typed, followed by the other forms the converters produce.
    const struct {
        const char *typed;
        QStringList forms;
    } cases[] = {
        {"9787111075752", {"9787111075752", "7111075757", "978-7-1110-7575-2", "7-1110-7575-7"}},
        {"978-7-1110-7575-2", {"978-7-1110-7575-2", "7111075757", "9787111075752", "7-1110-7575-7"}},
        {"7111075757", {"7111075757", "9787111075752", "978-7-1110-7575-2", "7-1110-7575-7"}},
        {"7-1110-7575-7", {"7-1110-7575-7", "9787111075752", "978-7-1110-7575-2", "7111075757"}},
        {"97871110757", {"97871110757"}},   // 11 characters
        {"978711107575", {"978711107575"}}, // 12 characters
        {"abcdefghij", {"abcdefghij"}},     // letters: the converters cannot read it
        {"978abcdefghij", {"978abcdefghij"}},
    };
    // Text of 11 or 12 characters, or text with letters, gives only the typed form. The search
    // then falls back to plain equality.
    for (const auto &c : cases)
        EXPECT_EQ(isbnSearchForms(QString::fromLatin1(c.typed)), c.forms) << c.typed;

    // Every stored form of the same book is found from any one of them.
    TFrmBorrowCond dialog(programDb());
    // Dialog must be given explicitly because a lambda is not a std::function. Deducing from it
    // fails and would make the whole call ill-formed.
    confirm<TFrmBorrowCond>(dialog,
                            [](TFrmBorrowCond &d) { d.EditIsbn->setText(QStringLiteral("7-1110-7575-7")); });
    // The hyphenated ISBN-10 finds loans stored under every form of the same book.
    EXPECT_EQ(loans(dialog.Condition), (QList<int>{1, 2, 4, 7, 11, 13}));
}

TEST_F(ConditionDialogs, theDialogsStartOnTheBusinessMonthAndFillTheirLists)
{
    TFrmBorrowCond borrow(programDb());
    borrow.show();
    EXPECT_EQ(borrow.DateFrom->date(), kFirst);
    EXPECT_EQ(borrow.DateTo->date(), kToday);
    // Only the two departments of the reader table are listed, with none chosen.
    EXPECT_EQ(borrow.CmbDepartment->count(), 2);
    EXPECT_EQ(borrow.CmbDepartment->itemText(0), QStringLiteral("计算机系")); // in GBK (pinyin) order
    EXPECT_TRUE(borrow.CmbDepartment->currentText().isEmpty());
    EXPECT_TRUE(borrow.Rb1->isChecked());
    EXPECT_EQ(borrow.BtConfirm->text(), QStringLiteral("确定(&C)"));
    EXPECT_EQ(borrow.BtCancel->text(), QStringLiteral("取消(&E)"));
    borrow.hide();
    // Showing the dialog a second time must not append the departments again, so the count stays
    // 2.
    borrow.show(); // shown again: each department once
    EXPECT_EQ(borrow.CmbDepartment->count(), 2);

    TFrmOperCond oper(programDb());
    oper.show();
    // This check fails if the combo lacks the object name CbxOper. The name is checked explicitly,
    // not only reached through the member.
    EXPECT_TRUE(oper.findChild<QComboBox *>(QStringLiteral("CbxOper")));
    QStringList operators;
    for (int i = 0; i < oper.CbxOper->count(); ++i)
        operators << oper.CbxOper->itemText(i);
    // The operators are compared as a set, so their order in the combo is not checked.
    EXPECT_EQ(QSet<QString>(operators.begin(), operators.end()),
              (QSet<QString>{QStringLiteral("系统管理员"), QStringLiteral("李明")}));

    // On the first of a month the period is that one day.
    ProgramSession().businessDate = kFirst;
    // This dialog is built after the business date moves to kFirst, so both ends of its period are
    // that one day.
    TFrmLentCond lent(programDb());
    confirm<TFrmLentCond>(lent, {});
    EXPECT_EQ(lent.Condition.text, QStringLiteral("ReturnDate>=? and ReturnDate<=?"));
    EXPECT_EQ(lent.Condition.values, (QVariantList{kFirst, kFirst}));
    EXPECT_EQ(lent.periodLine(QStringLiteral("还书日期: 从")),
              QStringLiteral("还书日期: 从2013-03-01 到 2013-03-01"));
    // andAlso adds the return period to the returned-loan filter. On the first of the month only
    // loan 11 comes back.
    EXPECT_EQ(loans(SqlCondition(qj::rpt::returnedLoans()).andAlso(lent.Condition)), QList<int>{11});
}

// Return conditions are checked only against returned loans, and their values are not compared
// here.
TEST_F(ConditionDialogs, theReturnAndOperatorConditionsFindTheirLoans)
{
    const struct {
        const char *name;
        std::function<void(TFrmLentCond &)> fill;
        QString text;
        QList<int> found;
    } lentCases[] = {
        {"the period", {}, QStringLiteral("ReturnDate>=? and ReturnDate<=?"), {2, 3, 4, 11, 13}},
        {"a department",
         [](TFrmLentCond &d) { d.CmbDepartment->setEditText(QStringLiteral("中文系")); },
         QStringLiteral("ReturnDate>=? and ReturnDate<=? and Department=?"),
         {3}},
        {"a reader and a book",
         [](TFrmLentCond &d) {
             d.EditRcode->setText(QStringLiteral("R003"));
             d.EditBcode->setText(QStringLiteral("B003"));
         },
         QStringLiteral("ReturnDate>=? and ReturnDate<=?") + kReaderLike + kCodeLike,
         {13}},
    };
    for (const auto &c : lentCases) {
        SCOPED_TRACE(c.name);
        TFrmLentCond dialog(programDb());
        confirm(dialog, c.fill);
        EXPECT_EQ(dialog.Condition.text, c.text);
        // The return period alone would also match loans never returned. This is why returnedLoans
        // is always added in front of the condition.
        EXPECT_EQ(loans(SqlCondition(qj::rpt::returnedLoans()).andAlso(dialog.Condition)), c.found);
    }

    const struct {
        const char *name;
        std::function<void(TFrmOperCond &)> fill;
        QString text;
        QVariantList values;
        QList<int> found;
    } operCases[] = {
        {"part of an operator's name",
         [](TFrmOperCond &d) { d.CbxOper->setEditText(QStringLiteral("李")); },
         kBorrowPeriod + kOperatorLike,
         {kFirst, kToday, QStringLiteral("%李%")},
         {5}},
        {"an operator and a book",
         [](TFrmOperCond &d) {
             // The like pieces keep a fixed order, operator before book code, and their values
             // follow the same order.
             d.CbxOper->setEditText(QStringLiteral("系统管理员"));
             d.EditBcode->setText(QStringLiteral("B00"));
         },
         kBorrowPeriod + kOperatorLike + kCodeLike,
         {kFirst, kToday, QStringLiteral("%系统管理员%"), QStringLiteral("%B00%")},
         {1, 2, 4, 7, 8, 11, 13}},
        {"a quote in the operator",
         [](TFrmOperCond &d) { d.CbxOper->setEditText(QStringLiteral("'")); },
         kBorrowPeriod + kOperatorLike,
         {kFirst, kToday, QStringLiteral("%'%")},
         {}},
    };
    for (const auto &c : operCases) {
        SCOPED_TRACE(c.name);
        TFrmOperCond dialog(programDb());
        confirm(dialog, c.fill);
        EXPECT_EQ(dialog.Condition.text, c.text);
        EXPECT_EQ(dialog.Condition.values, c.values);
        EXPECT_EQ(loans(dialog.Condition), c.found);
    }
}

TEST_F(ConditionDialogs, rankingConditionsCountFromZeroAndAnEmptyCountIsZero)
{
    // coalesce turns a reader with no loans or no overdue returns into 0. Such a reader still
    // passes >= 0 and stays in the ranking.
    const QString counts = QStringLiteral("coalesce(b.BorrowQty,0) >= ? and coalesce(a.Overdue,0) >= ?");
    // A loan count above zero drops the coalesce from BorrowQty. This leaves out readers without
    // loans, as the second case shows with only R003 remaining.
    const struct {
        const char *name;
        bool periodical;
        const char *loans, *overdue;
        QString text;
        QVariantList values;
        QString countLine;
        QStringList readers;
    } cases[] = {
        {"the defaults: every reader, most items on loan first",
         false,
         nullptr,
         nullptr,
         counts,
         {0, 0},
         QStringLiteral("借阅本数>=0 逾期本数>=0"),
         {"R002", "R001", "R003"}},
        {"at least three loans in the period: readers without loans left out in the join",
         false,
         "3",
         nullptr,
         QStringLiteral("b.BorrowQty >= ? and coalesce(a.Overdue,0) >= ?"),
         {3, 0},
         QStringLiteral("借阅本数>=3 逾期本数>=0"),
         {"R003"}},
        {"at least one overdue return",
         false,
         nullptr,
         "1",
         counts,
         {0, 1},
         QStringLiteral("借阅本数>=0 逾期本数>=1"),
         {"R001", "R003"}},
        {"counts emptied and confirmed count as 0",
         false,
         "",
         "",
         counts,
         {0, 0},
         QStringLiteral("借阅本数>=0 逾期本数>=0"),
         {"R002", "R001", "R003"}},
        {"periodicals test the periodical overdue count",
         true,
         nullptr,
         "2",
         QStringLiteral("coalesce(b.BorrowQty,0) >= ? and coalesce(a.Overdue1,0) >= ?"),
         {0, 2},
         QStringLiteral("借阅本数>=0 逾期本数>=2"),
         {"R001"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TFrmBorrowOrderCond dialog(programDb());
        // Periodical is set before confirm, so the condition tests Overdue1 and the ranking runs
        // on the periodical twin.
        dialog.Periodical = c.periodical;
        confirm<TFrmBorrowOrderCond>(dialog, [&](TFrmBorrowOrderCond &d) {
            EXPECT_EQ(d.EditQty1->text(), QStringLiteral("0"));
            EXPECT_EQ(d.EditQty2->text(), QStringLiteral("0"));
            // nullptr leaves a count as shown. An empty string clears it, and the fourth case
            // checks that a cleared count is still bound as 0.
            if (c.loans)
                d.EditQty1->setText(QString::fromLatin1(c.loans));
            if (c.overdue)
                d.EditQty2->setText(QString::fromLatin1(c.overdue));
        });
        EXPECT_EQ(dialog.Condition.text, c.text);
        EXPECT_EQ(dialog.Condition.values, c.values);
        // The period is handed back apart from the count condition. The ranking statement takes
        // the two conditions separately.
        EXPECT_EQ(dialog.DateCondition, (SqlCondition{kBorrowPeriod, {kFirst, kToday}}));
        EXPECT_EQ(dialog.countLine(), c.countLine);
        const ReportTwin &twin = c.periodical ? ReportTwin::periodicals() : ReportTwin::books();
        EXPECT_EQ(ranked(qj::rpt::readerRanking(twin, dialog.DateCondition, dialog.Condition),
                         QStringLiteral("Code")),
                  c.readers);
    }

    // The item ranking has one count, and a count of 2 is bound without coalesce, so only B001 is
    // ranked.
    TFrmBorrowOrderCond1 items(programDb());
    confirm<TFrmBorrowOrderCond1>(items,
                                  [](TFrmBorrowOrderCond1 &d) { d.EditQty->setText(QStringLiteral("2")); });
    EXPECT_EQ(items.Condition, (SqlCondition{QStringLiteral("b.BorrowQty >= ?"), {2}}));
    EXPECT_EQ(items.countLine(), QStringLiteral("借阅次数>=2"));
    EXPECT_EQ(ranked(qj::rpt::itemRanking(ReportTwin::books(), items.DateCondition, items.Condition),
                     QStringLiteral("Code")),
              QStringList{"B001"});
}

TEST_F(ConditionDialogs, aCountLeftEmptyShowsZeroAgain)
{
    TFrmBorrowOrderCond dialog(programDb());
    dialog.show();
    // The window is made active so that moving focus to EditQty2 delivers the focus change to
    // EditQty1. That focus change is what refills the cleared count with 0.
    QApplication::setActiveWindow(&dialog);
    dialog.EditQty1->setFocus();
    dialog.EditQty1->clear();
    dialog.EditQty2->setFocus();
    EXPECT_EQ(dialog.EditQty1->text(), QStringLiteral("0"));
}

TEST_F(ConditionDialogs, theFinderButtonPresetsTheFinderAndTakesTheChosenCode)
{
    const struct {
        const char *name;
        QString chosen;
        QString after;
    } cases[] = {
        {"a reader chosen", QStringLiteral("R002"), QStringLiteral("R002")},
        {"the finder cancelled", QString(), QStringLiteral("R00")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh dialog with R00 typed in the reader code.
        TFrmBorrowCond dialog(programDb());
        dialog.show();
        dialog.EditRcode->setText(QStringLiteral("R00"));
        ScriptedPrompt prompt;
        prompt.handle([&](const qj::ui::PromptRequest &request) {
            auto *finder = qobject_cast<TFrmFindReader *>(request.dialog);
            EXPECT_NE(finder, nullptr);
            if (!finder)
                return qj::ui::PromptAnswer{};
            // The finder opens with the typed part of the code already set in SelectedCode.
            EXPECT_EQ(finder->SelectedCode, QStringLiteral("R00"));
            finder->SelectedCode = c.chosen;
            // An empty choice rejects the finder, and the typed R00 must then stay in EditRcode.
            return qj::ui::PromptAnswer{
                c.chosen.isEmpty() ? int(QDialog::Rejected) : int(QDialog::Accepted), {}, true};
        });
        // The finder button is looked up by its object name, since the test takes it from the
        // dialog's children.
        dialog.findChild<QToolButton *>(QStringLiteral("SpeedButton1"))->click();
        EXPECT_EQ(dialog.EditRcode->text(), c.after);
    }
}
