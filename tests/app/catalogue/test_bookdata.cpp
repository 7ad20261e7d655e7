// The book list: the first thousand rows, the quick search by each of its fields (the ISBN in
// all its forms) with the totals after every query (kept by a title click), the fields keeping
// one another exclusive, the class picker, the condition dialog, and add, edit and delete
// re-locating by Id.
#include "CatalogueTestBase.h"

#include "app/catalogue/uBookCond.h"
#include "app/catalogue/uBookData.h"
#include "app/catalogue/uBookDataEdit.h"
#include "app/catalogue/uSortSet.h"
#include "lib/grid/uXJDBGrid.h"
#include "platform/db/LazyQuery.h"
#include "tests/app/ProgramDatabase.h"
#include "tests/support/SessionDrop.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace qj::test;

namespace {

class BookList : public BookCatalogueTest {
protected:
    struct Totals {
        QString qty, price;
    };
    static Totals totals(TFrmBookData &w) { return {w.EditQty->text(), w.EditPrice->text()}; }
};

} // namespace

TEST_F(BookList, TheQuickSearchFindsByEachFieldAndTotalsWhatItFound)
{
    TFrmBookData w(programDb());
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("图书编目"));
    EXPECT_EQ(w.BtFind->text(), QStringLiteral(" 查询(&F)"));
    EXPECT_EQ(w.EditQty->text(), QStringLiteral("7"));
    EXPECT_EQ(w.EditPrice->text(), QStringLiteral("310.43"));

    enum Field { Code, Isbn, Sort };
    struct Case {
        const char *name;
        Field field;
        const char *typed;
        QStringList found;
        const char *price;
    } const cases[] = {
        {"barcode part", Code, "00", {"B001", "B002", "B003", "B004", "B005", "B006", "B007"}, "310.43"},
        {"title part", Code, "楼梦", {"B001", "B002", "B003", "B004"}, "238.80"},
        {"exact call number", Code, "I242/1", {"B001"}, "59.70"},
        {"pinyin start", Code, "sg", {"B005"}, "39.50"},
        {"wubi start", Code, "xs", {"B001", "B002", "B003", "B004"}, "238.80"},
        {"stroke start", Code, "hs", {"B006"}, "22.00"},
        {"a wildcard typed is text", Code, "%_", {"B007"}, "10.13"},
        {"a quote typed is text", Code, "'", {}, "0.00"},
        {"ISBN-13 bare", Isbn, "9787020002207", {"B001", "B002", "B003", "B004"}, "238.80"},
        {"ISBN-13 hyphenated", Isbn, "978-7-0200-0220-7", {"B001", "B002", "B003", "B004"}, "238.80"},
        {"ISBN-10 bare", Isbn, "702000220X", {"B001", "B002", "B003", "B004"}, "238.80"},
        {"ISBN-10 hyphenated", Isbn, "7-0200-0220-x", {"B001", "B002", "B003", "B004"}, "238.80"},
        {"an ISBN with a letter is searched as typed", Isbn, "97870200A2207", {"B007"}, "10.13"},
        {"class part", Sort, "I24", {"B001", "B002", "B003", "B004", "B005", "B006"}, "300.30"},
    };
    for (const Case &c : cases) {
        w.Editcode->clear();
        w.EditIsbn->clear();
        w.EditSort->clear();
        QLineEdit *edit = c.field == Code ? w.Editcode : c.field == Isbn ? w.EditIsbn : w.EditSort;
        edit->setText(QString::fromUtf8(c.typed));
        QTest::keyClick(edit, Qt::Key_Return); // Enter runs the search
        EXPECT_EQ(codesOf(*w.ADOqData), c.found) << c.name;
        EXPECT_EQ(w.EditQty->text(), QString::number(c.found.size())) << c.name;
        EXPECT_EQ(w.EditPrice->text(), QString::fromLatin1(c.price)) << c.name;
    }
}

// A search the database refuses (here the connection lost) empties the list, and its totals go
// with its rows: the last search's "共计" and "价格合计" are not left beside an empty grid. The
// next search shows its own.
TEST_F(BookList, AFailedSearchClearsTheTotalsWithTheRows)
{
    SessionDrop drop(*db, conn());
    TFrmBookData w(programDb());
    w.show();
    const auto search = [&w](const QString &typed) {
        w.Editcode->setText(typed);
        QTest::keyClick(w.Editcode, Qt::Key_Return);
    };
    search(QStringLiteral("楼梦"));
    ASSERT_EQ(w.EditQty->text(), QStringLiteral("4"));
    ScriptedPrompt prompt;
    prompt.button(QMessageBox::Ok);
    drop.dropNow();
    search(QStringLiteral("B00"));
    EXPECT_EQ(prompt.messages().size(), 1) << "the failure is told";
    EXPECT_TRUE(codesOf(*w.ADOqData).isEmpty());
    EXPECT_EQ(w.EditQty->text(), QString());
    EXPECT_EQ(w.EditPrice->text(), QString());

    search(QStringLiteral("楼梦"));
    EXPECT_EQ(codesOf(*w.ADOqData), (QStringList{"B001", "B002", "B003", "B004"}));
    EXPECT_EQ(w.EditQty->text(), QStringLiteral("4"));
    EXPECT_EQ(w.EditPrice->text(), QStringLiteral("238.80"));
}

TEST_F(BookList, TheQuickSearchFieldsKeepOneAnotherExclusive)
{
    TFrmBookData w(programDb());
    w.show();
    // With a barcode or title typed, the ISBN and class are not searched.
    w.Editcode->setText(QStringLiteral("B006"));
    w.EditIsbn->setText(QStringLiteral("9787020002207"));
    w.EditSort->setText(QStringLiteral("K2"));
    w.SbtFind->click();
    EXPECT_EQ(codesOf(*w.ADOqData), (QStringList{"B006"}));
    w.Editcode->clear();
    w.SbtFind->click();
    EXPECT_EQ(codesOf(*w.ADOqData).size(), 4); // the ISBN, not the class

    // Typing in one of the barcode and ISBN fields empties the other; entering either empties
    // the class, and entering the class empties the barcode field.
    QTest::keyClicks(w.Editcode, QStringLiteral("B0"));
    EXPECT_TRUE(w.EditIsbn->text().isEmpty());
    QTest::keyClicks(w.EditIsbn, QStringLiteral("978"));
    EXPECT_TRUE(w.Editcode->text().isEmpty());
    w.EditSort->setText(QStringLiteral("K2"));
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w.EditIsbn, &in);
    EXPECT_TRUE(w.EditSort->text().isEmpty());
    w.Editcode->setText(QStringLiteral("B0"));
    QApplication::sendEvent(w.EditSort, &in);
    EXPECT_TRUE(w.Editcode->text().isEmpty());
}

TEST_F(BookList, TheClassPickerSearchesTheChosenClassAtOnce)
{
    ScriptedPrompt prompt;
    TFrmBookData w(programDb());
    w.show();
    prompt.handle(withDialog<TFrmSortSet>([](TFrmSortSet &picker) {
        picker.Tvtemp->setCurrentItem(picker.nodeOf(QStringLiteral("00110000")));
        picker.TbtOk->click();
    }));
    w.SbtSort->click();
    EXPECT_EQ(w.EditSort->text(), QStringLiteral("K2"));
    EXPECT_EQ(codesOf(*w.ADOqData), (QStringList{"B007"}));
    EXPECT_EQ(w.EditQty->text(), QStringLiteral("1"));

    // Nothing chosen: the list stays as it was.
    prompt.handle(withDialog<TFrmSortSet>([](TFrmSortSet &picker) { picker.TbtExit->click(); }));
    w.SbtSort->click();
    EXPECT_EQ(codesOf(*w.ADOqData), (QStringList{"B007"}));
}

TEST_F(BookList, ItOpensOnTheFirstThousandCopiesAndSearchesEveryCopy)
{
    conn().exec(QStringLiteral("begin"));
    for (int i = 0; i < 1000; ++i)
        conn().exec(QStringLiteral("insert into Bookinfo(Code,Name,BookPrice) values(?,?,1)"),
                    {QStringLiteral("X%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("批量")});
    conn().exec(QStringLiteral("commit"));
    TFrmBookData w(programDb());
    w.show();
    // A list longer than its first page shows its totals once idle time has counted it.
    const auto totalsShown = [&w] {
        for (int i = 0; i < 1000 && w.EditQty->text().isEmpty(); ++i)
            QCoreApplication::processEvents();
        return w.EditQty->text();
    };
    EXPECT_EQ(w.EditQty->text(), QString());
    EXPECT_EQ(totalsShown(), QStringLiteral("1000"));
    EXPECT_EQ(w.ADOqData->recordCount(), 1000);
    EXPECT_EQ(w.EditPrice->text(), QStringLiteral("1303.43")); // the seven, then 993 at 1
    EXPECT_EQ(w.ADOqData->value(0, QStringLiteral("Code")).toString(), QStringLiteral("B001"));
    w.SbtFind->click();
    EXPECT_EQ(totalsShown(), QStringLiteral("1007"));
}

TEST_F(BookList, TheConditionDialogSearchesAndACancelledOneKeepsTheList)
{
    ScriptedPrompt prompt;
    TFrmBookData w(programDb());
    w.show();
    prompt.handle(withDialog<TFrmBookCond>([](TFrmBookCond &d) {
        d.EditName->setText(QStringLiteral("hl"));
        d.CmbState->setEditText(QStringLiteral("在馆"));
        d.BtConfirm->click();
    }));
    w.BtFind->click();
    EXPECT_EQ(codesOf(*w.ADOqData), (QStringList{"B001", "B002"}));
    EXPECT_EQ(w.EditPrice->text(), QStringLiteral("119.40"));

    prompt.handle(withDialog<TFrmBookCond>([](TFrmBookCond &d) { d.BtCancel->click(); }));
    w.BtFind->click();
    EXPECT_EQ(codesOf(*w.ADOqData), (QStringList{"B001", "B002"}));
    EXPECT_EQ(w.EditQty->text(), QStringLiteral("2"));
}

TEST_F(BookList, ACopyOnLoanIsNotDeletedAndADeleteGoesOnAtTheNextCopy)
{
    ScriptedPrompt prompt;
    TFrmBookData w(programDb());
    w.show();
    w.LocateKey(QStringLiteral("Code"), QStringLiteral("B003"));
    prompt.button(QMessageBox::Ok);
    w.BtDelete->click();
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("该书籍正在外借,不能删除!"));
    EXPECT_EQ(count(QStringLiteral("Bookinfo")), 7);

    w.LocateKey(QStringLiteral("Code"), QStringLiteral("B004"));
    prompt.button(QMessageBox::Ok);
    w.BtDelete->click();
    EXPECT_EQ(count(QStringLiteral("Bookinfo"), QStringLiteral("Code='B004'")), 0);
    EXPECT_EQ(w.currentValue(QStringLiteral("Code")), QStringLiteral("B005"));
    EXPECT_EQ(w.EditQty->text(), QStringLiteral("6"));
}

TEST_F(BookList, AddAndEditReLocateTheSavedCopyAndACancelledAddStillTotals)
{
    ScriptedPrompt prompt;
    TFrmBookData w(programDb());
    w.show();
    w.Editcode->setText(QStringLiteral("B00"));
    w.SbtFind->click();
    w.LocateKey(QStringLiteral("Code"), QStringLiteral("B002"));

    // A new copy: the list is searched again and stands on it.
    prompt.handle(withDialog<TFrmBookDataEdit>([](TFrmBookDataEdit &d) {
        EXPECT_EQ(d.EditMode, 1);
        qj::db::Dataset &row = *d.AdoqEdit;
        row.fieldByName(QStringLiteral("Code")).setValue(QStringLiteral("B008"));
        row.fieldByName(QStringLiteral("Name")).setValue(QStringLiteral("家"));
        row.fieldByName(QStringLiteral("SortCode")).setValue(QStringLiteral("I246"));
        row.fieldByName(QStringLiteral("BookPrice")).setValue(25.0);
        d.BtSaveExit->click();
    }));
    w.BtAdd->click();
    EXPECT_EQ(w.currentValue(QStringLiteral("Code")), QStringLiteral("B008"));
    EXPECT_EQ(w.EditQty->text(), QStringLiteral("8"));
    EXPECT_EQ(w.EditPrice->text(), QStringLiteral("335.43"));

    // Editing another copy: the dialog gets its Id.
    w.LocateKey(QStringLiteral("Code"), QStringLiteral("B006"));
    prompt.handle(withDialog<TFrmBookDataEdit>([](TFrmBookDataEdit &d) {
        EXPECT_EQ(d.EditMode, 2);
        EXPECT_EQ(d.AdoqEdit->fieldByName(QStringLiteral("Code")).asString(), QStringLiteral("B006"));
        d.AdoqEdit->fieldByName(QStringLiteral("BookPrice")).setValue(23.0);
        d.BtSaveExit->click();
    }));
    w.BtEdit->click();
    EXPECT_EQ(w.currentValue(QStringLiteral("Code")), QStringLiteral("B006"));
    EXPECT_EQ(w.EditPrice->text(), QStringLiteral("336.43"));

    // A cancelled add: the list is read again with its totals, where it stood.
    conn().exec(QStringLiteral("update Bookinfo set BookPrice=0 where Code='B008'"));
    prompt.handle(withDialog<TFrmBookDataEdit>([](TFrmBookDataEdit &d) { d.BtCancelExit->click(); }));
    w.BtAdd->click();
    EXPECT_EQ(w.currentValue(QStringLiteral("Code")), QStringLiteral("B006"));
    EXPECT_EQ(w.EditPrice->text(), QStringLiteral("311.43"));
}

TEST_F(BookList, ATitleClickKeepsTheTotalsOfTheCopiesFoundAndASearchTotalsThemInOnePass)
{
    // Forty copies more than the first chunk of thirty shows: X001 to X040, their titles in turn
    // 阿Q正传, 八月, 红楼梦 and 中国历史 (GBK order), at 1 yuan each.
    const QStringList titles{QStringLiteral("中国历史"), QStringLiteral("阿Q正传"), QStringLiteral("八月"),
                             QStringLiteral("红楼梦")};
    conn().exec(QStringLiteral("begin"));
    for (int i = 1; i <= 40; ++i)
        conn().exec(QStringLiteral("insert into Bookinfo(Code,Name,BookPrice) values(?,?,1)"),
                    {QStringLiteral("X%1").arg(i, 3, 10, QLatin1Char('0')), titles[i % 4]});
    conn().exec(QStringLiteral("commit"));
    TFrmBookData w(programDb());
    w.ADOqData->setChunkSizes(30, 60);
    w.show();
    const auto idle = [] {
        for (int i = 0; i < 50; ++i)
            QCoreApplication::processEvents();
    };
    idle();
    TXJColumn *name = w.DBGrid1->FindColumnByFieldName(QStringLiteral("Name"));
    ASSERT_TRUE(name);
    const auto search = [&w](const char *typed) {
        return [&w, typed] {
            w.Editcode->setText(QString::fromUtf8(typed));
            QTest::keyClick(w.Editcode, Qt::Key_Return);
        };
    };
    const auto click = [&w, name] { w.DBGrid1->OnTitleClick(name); };
    const struct Step {
        const char *name;
        std::function<void()> act;
        int statements;  // the first chunk, then the count and the price total in one pass
        bool sameCopies; // in another order: their totals stay on screen
        QString qty, price;
        QStringList firstTwo;
        int read; // rows read
    } steps[] = {
        {"a search", search("X0"), 2, false, "40", "40.00", {"X001", "X002"}, 30},
        {"a title click", click, 1, true, "40", "40.00", {"X001", "X005"}, 30},
        {"a second title click", click, 1, true, "40", "40.00", {"X004", "X008"}, 30},
        // Sorted, the first page needs every copy found: the same statement counts and totals them.
        {"a search while sorted", search("楼梦"), 1, false, "14", "248.80", {"B001", "B002"}, 14},
        {"a search while sorted finding more than a page",
         search("X0"),
         1,
         false,
         "40",
         "40.00",
         {"X004", "X008"},
         30},
    };
    for (const Step &s : steps) {
        const QString shownBefore = w.EditQty->text();
        const int before = w.ADOqData->statementsRun();
        s.act();
        if (s.sameCopies) {
            EXPECT_EQ(w.EditQty->text(), shownBefore) << s.name;
        }
        idle();
        EXPECT_EQ(w.ADOqData->statementsRun() - before, s.statements) << s.name;
        EXPECT_EQ(w.EditQty->text(), s.qty) << s.name;
        EXPECT_EQ(w.EditPrice->text(), s.price) << s.name;
        EXPECT_EQ(w.ADOqData->fetchedCount(), s.read) << s.name;
        EXPECT_EQ((QStringList{w.ADOqData->value(0, QStringLiteral("Code")).toString(),
                               w.ADOqData->value(1, QStringLiteral("Code")).toString()}),
                  s.firstTwo)
            << s.name;
    }
}
