// The finders the desks open: what each lists before and after a search, the
// search modes and F6, what comes back to the caller, and the due-date picker.
#include "DeskFixture.h"

#include "app/bases/uFindBook.h"
#include "app/bases/uFindBorrBook.h"
#include "app/bases/uFindHuanDate.h"
#include "app/bases/uFindReader.h"
#include "app/shell/uDMData.h"
#include "platform/db/Query.h"
#include "tests/app/ProgramDatabase.h"

#include <QAction>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using qj::test::DeskTest;

namespace {

class Finder : public qj::test::DeskWindowTest {
protected:
    static QStringList codes(TFrmFindCode &f)
    {
        QStringList list;
        for (int r = 0; r < f.ADOQuery1->recordCount(); ++r)
            list << f.ADOQuery1->value(r, QStringLiteral("Code")).toString();
        return list;
    }
};

// The preset code is searched as a prefix: 25 readers start with "A1", so the cap is visible, and
// "A2" shares only the first letter.
TEST_F(Finder, AReaderFinderPresetWithACodeShowsAtMostTwentyReadersBeginningWithIt)
{
    // The code is zero-padded to two digits by arg(i, 2, 10, '0'), so i = 3 gives "A103" and the
    // codes run A100 to A124.
    for (int i = 0; i < 25; ++i)
        db->connection().exec(
            QStringLiteral("insert into Readerinfo(Code,Name) values(?,?)"),
            {QStringLiteral("A1%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("读者")});
    db->connection().exec(QStringLiteral("insert into Readerinfo(Code,Name) values('A2','别人')"));
    TFrmFindReader f(programDb());
    // SelectedCode set before show() is taken as the search text; the test expects it in Edit1 and
    // in the first list.
    f.SelectedCode = QStringLiteral("A1");
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("选择读者"));
    EXPECT_EQ(f.Edit1->text(), QStringLiteral("A1"));
    const QStringList found = codes(f);
    // All 25 codes match, but only 20 are listed.
    ASSERT_EQ(found.size(), 20);
    EXPECT_EQ(found.first(), QStringLiteral("A100"));
    for (const QString &c : found)
        EXPECT_TRUE(c.startsWith(QStringLiteral("A1"))) << c.toStdString();
    // Confirm takes the current row, here the first, and fills both SelectedCode and SelectedName
    // from it.
    f.BtConfirm->click();
    EXPECT_EQ(f.SelectedCode, QStringLiteral("A100"));
    EXPECT_EQ(f.SelectedName, QStringLiteral("读者"));
}

TEST_F(Finder, NameModeFindsSearchCodesAndNamesThatContainTheText)
{
    // Z1's name does not contain "zs", so Z1 can only match through its letter codes ("ZSF"), case
    // aside; Z2 matches through its name; Z3 matches nothing.
    db->connection().execScript(QStringLiteral(
        "insert into Readerinfo(Code,Name,Py,Wb,Wbh) values"
        " ('Z1','张三丰','ZSF','XDD','HHH'),('Z2','Mr zs','MZ','MZ','MZ'),('Z3','王五','WW','GG','HH');"));
    TFrmFindReader f(programDb());
    f.show();
    // modeItems[1] is the name mode; triggering it sets both SearchMode and the caption.
    f.modeItems[1]->trigger();
    EXPECT_EQ(f.SearchMode, 1);
    EXPECT_EQ(f.TbCaption->text(), QStringLiteral("按姓名查找"));
    f.Edit1->setFocus();
    // keyClicks types one character at a time, and the list is searched as the text changes; the
    // check is on the list after the last key.
    QTest::keyClicks(f.Edit1, QStringLiteral("zs"));
    EXPECT_EQ(codes(f), (QStringList{QStringLiteral("Z1"), QStringLiteral("Z2")}));
}

// What the operator types is searched as typed in every mode: a "%" or "_" is that character and
// no wildcard, and a "\" is a backslash, at the end of the text too, on both engines.
TEST_F(Finder, TypedWildcardsAndBackslashesAreSearchedAsTyped)
{
    // Each code or department holds a literal "%", "_" or "\", so a search that treated them as
    // wildcards would also return PX1, P_1 or rows that contain neither.
    db->connection().execScript(
        QStringLiteral("insert into Readerinfo(Code,Name,Department) values ('P%1','百分','计算机系'), "
                       "('P_1','下划','中文系'),"
                       " ('PX1','叉','50%'), ('P\\','斜杠','C:\\'), ('P\\1','斜杠一','数学\\系');"));
    // One case per search: the mode triggered, the text typed and the codes expected, given in
    // sorted order.
    const struct {
        int mode; // 0 code, 1 name, 2 department
        const char *typed;
        QStringList found;
    } cases[] = {
        {0, "P%", {"P%1"}},          {0, "P_", {"P_1"}},
        {0, "P\\", {"P\\", "P\\1"}}, {1, "斜杠", {"P\\", "P\\1"}},
        {2, "%", {"PX1"}},           {2, "\\", {"P\\", "P\\1"}},
        {2, "学\\", {"P\\1"}},       {2, "系", {"P%1", "P\\1", "P_1"}},
    };
    TFrmFindReader f(programDb());
    f.show();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        f.modeItems[c.mode]->trigger();
        // The whole text is set at once and Edit1Change is called for it, so each case runs one
        // search on the complete text.
        f.Edit1->setText(QString::fromUtf8(c.typed));
        f.Edit1Change();
        QStringList found = codes(f);
        // The finder's row order is not under test, so both sides are compared sorted; "%" sorts
        // before "\" and "\" before "_".
        found.sort();
        EXPECT_EQ(found, c.found);
    }
}

// F6 is pressed once in the edit and once in the grid; after each, the mode and its caption are
// still those of mode 1.
TEST_F(Finder, F6InTheBookFinderKeepsTheCurrentMode)
{
    TFrmFindBook f(programDb());
    f.show();
    f.modeItems[1]->trigger();
    QTest::keyClick(f.Edit1, Qt::Key_F6);
    EXPECT_EQ(f.SearchMode, 1);
    EXPECT_EQ(f.TbCaption->text(), QStringLiteral("按中文名称"));
    QTest::keyClick(f.DBGrid1, Qt::Key_F6);
    EXPECT_EQ(f.SearchMode, 1);
}

TEST_F(Finder, AnIsbnPresetListsItsCopiesAndLeavingWithExitReturnsNothing)
{
    TFrmFindBook f(programDb());
    // The preset is a number and not a copy code; the finder lists the copies B006 and B007 from
    // the program database for it.
    f.SelectedCode = QStringLiteral("9787020008735");
    f.show();
    EXPECT_EQ(codes(f), (QStringList{QStringLiteral("B006"), QStringLiteral("B007")}));
    // Cancel empties both results, even the code that was preset before show().
    f.BtCancel->click();
    EXPECT_TRUE(f.SelectedCode.isEmpty());
    EXPECT_TRUE(f.SelectedName.isEmpty());
}

TEST_F(Finder, AddingABookRunsTheShownQueryAgain)
{
    // The hook inserts B099 itself, so clicking BtAdd adds a book without any dialog on screen.
    TFrmFindBook::addBookDialog = [this](qj::db::Connection &, QWidget *) {
        db->connection().exec(QStringLiteral("insert into Bookinfo(Code,Name) values('B099','新书')"));
    };
    ProgramSession().userCode = QStringLiteral("Admin"); // the first operator holds every right
    TFrmFindBook f(programDb());
    f.show();
    // The SQL and the row count are taken before the add, to show that the same query is run again
    // rather than replaced by a search.
    const QString shown = f.ADOQuery1->sql();
    const int before = f.ADOQuery1->recordCount();
    f.BtAdd->click();
    // The hook is reset at once, so no later test finds it set.
    TFrmFindBook::addBookDialog = nullptr;
    EXPECT_EQ(f.ADOQuery1->sql(), shown) << "the initial rows stay until the operator types";
    EXPECT_EQ(f.ADOQuery1->recordCount(), before + 1);
    EXPECT_TRUE(codes(f).contains(QStringLiteral("B099")));
}

TEST_F(Finder, TheLoanFinderListsOpenLoansAndHonoursAReaderSetBeforeItIsShown)
{
    // B001 goes to R001 and B002 to R002; B010 also appears in both lists, and is kept under
    // R002's filter, so it is an open loan of R002 in the program database.
    lend(QStringLiteral("B001"), QStringLiteral("R001"), QStringLiteral("2013-05-01"),
         QStringLiteral("2013-05-31"));
    lend(QStringLiteral("B002"), QStringLiteral("R002"), QStringLiteral("2013-05-01"),
         QStringLiteral("2013-05-31"));
    {
        TFrmFindBorrBook all(programDb());
        all.show();
        EXPECT_EQ(all.windowTitle(), QStringLiteral("选择借出图书"));
        QStringList found = codes(all);
        found.sort();
        EXPECT_EQ(found,
                  (QStringList{QStringLiteral("B001"), QStringLiteral("B002"), QStringLiteral("B010")}));
        // isVisibleTo tests the button's own visibility within the window, independent of whether
        // the window itself is on screen.
        EXPECT_FALSE(all.BtAdd->isVisibleTo(&all));
    }
    TFrmFindBorrBook one(programDb());
    // ReaderCode is set before show(), and the very first list already applies it.
    one.ReaderCode = QStringLiteral("R002");
    one.show();
    QStringList found = codes(one);
    found.sort();
    EXPECT_EQ(found, (QStringList{QStringLiteral("B002"), QStringLiteral("B010")}));
    one.Edit1->setFocus();
    QTest::keyClicks(one.Edit1, QStringLiteral("B00"));
    // "B00" is in B001 and B002 but not in B010; B001 is R001's, so only B002 is left.
    EXPECT_EQ(codes(one), QStringList{QStringLiteral("B002")}) << "the search keeps the reader filter";
    one.BtConfirm->click();
    EXPECT_EQ(one.SelectedCode, QStringLiteral("B002"));
}

TEST_F(Finder, TheDueDatePickerStartsAtTheGivenDateAndReturnsTheChosenOne)
{
    TFrmFindHuanDate picker;
    // The date goes in and comes out as a yyyy-MM-dd string.
    picker.SelectedDate = QStringLiteral("2013-06-19");
    picker.show();
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("选择应还日期"));
    EXPECT_EQ(picker.MonthCalendar1->selectedDate(), QDate(2013, 6, 19));
    // Keys reach the calendar's day table, its focus proxy.
    auto days = [](TFrmFindHuanDate &p) {
        QWidget *w = p.MonthCalendar1->focusProxy();
        // Without a focus proxy, keys are sent to the calendar itself.
        return w ? w : p.MonthCalendar1;
    };
    QTest::keyClick(days(picker), Qt::Key_Escape);
    EXPECT_EQ(picker.SelectedDate, QStringLiteral("2013-06-19")) << "Esc leaves the date as it was";

    // A second picker is used, since Esc may already have closed the first.
    TFrmFindHuanDate other;
    other.SelectedDate = QStringLiteral("2013-06-19");
    other.show();
    // The date is changed in the calendar directly, then Return accepts it: SelectedDate takes the
    // new date and the dialog result is Accepted.
    other.MonthCalendar1->setSelectedDate(QDate(2013, 7, 1));
    QTest::keyClick(days(other), Qt::Key_Return);
    EXPECT_EQ(other.SelectedDate, QStringLiteral("2013-07-01"));
    EXPECT_EQ(other.result(), QDialog::Accepted);
}

} // namespace
