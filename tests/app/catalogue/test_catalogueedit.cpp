// The catalogue's edit engine, run with each profile: the book dialog and the periodical dialog.
// Call numbers, barcodes taken or changed (loans following), the received count of the orders,
// save-and-add with copying, a save the database refuses, the pickers and pop-ups, and the
// finders' "增加(&A)". What one dialog has alone is tried in test_bookedit and test_magz.
#include "CatalogueTestBase.h"

#include "app/bases/uDataBinder.h"
#include "app/bases/uFindBook.h"
#include "app/bases/uFindMagz.h"
#include "app/catalogue/uBookDataEdit.h"
#include "app/catalogue/uBookMemo.h"
#include "app/catalogue/uMagzDataEdit.h"
#include "app/catalogue/uSortSet.h"
#include "tests/app/ProgramDatabase.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <vector>

using namespace qj::test;

namespace {

class CatalogueEdit;

/// A catalogue's dialog and the data of its cases.
struct EditTwin {
    const char *name;
    const char *itemTable;
    const char *caption;
    void (*seed)(qj::db::Connection &);
    std::unique_ptr<TCatalogueEdit> (CatalogueEdit::*open)(const QString &code);
    const char *requiredMessage; // a save without barcode, title or class
    const char *someClass;       // a class for the items the cases make

    struct CallNumber {
        const char *sortCode;
        const char *sortNum;
        const char *scode;
    };
    std::vector<CallNumber> callNumbers; // a new item, its class left
    const char *unknownClass;
    const char *unknownClassMessage;
    const char *catalogued; // an item whose call number stays when its class changes...
    const char *otherClass; // ...to this one
    const char *keptScode;
    const char *keptSortNum;

    const char *takenTyped; // another item's barcode in other letter case
    const char *edited;     // an item being edited...
    const char *othersCode; // ...given another's barcode

    const char *lent;       // an item with loans, its barcode changed...
    const char *renamed;    // ...to this one
    const char *loanTable;  // its catalogue's loans
    const char *otherLoans; // the other catalogue's

    const char *orderTable;
    const char *orderRows; // values of (Code,Name,BookIsbn,BeBuy)
    struct OrderCase {
        const char *name;
        const char *title;
        const char *isbn;
        std::vector<int> expected; // BeBuy of the orders, by code, after the save
    };
    std::vector<OrderCase> orders;

    const char *copiedTitle; // save-and-add: the title of the first item...
    const char *copiedClass; // ...its class
    const char *nextScode;   // the call number the copy gets, and the one after
    const char *afterNextScode;

    const char *typedPrice; // typed into the price, and what the edit keeps
    const char *keptPrice;
    const char *pickedClass; // the class of the picker's node 00110000
    const char *memoCaption; // the first memo's pop-up
    const char *oldMemo;
    const char *newMemo;
    /// Shows the catalogue's finder and presses its "增加(&A)".
    void (*addThroughFinder)();
};

/// A profile by its name in test names and messages.
void PrintTo(const EditTwin *twin, std::ostream *os) { *os << twin->name; }

class CatalogueEdit : public CatalogueWindowTest, public ::testing::WithParamInterface<const EditTwin *> {
protected:
    void SetUp() override
    {
        CatalogueWindowTest::SetUp();
        twin().seed(conn());
    }
    static const EditTwin &twin() { return *GetParam(); }
    std::unique_ptr<TCatalogueEdit> open(const QString &code = {}) { return (this->*twin().open)(code); }

public:
    /// The opener of a profile's dialog (EditTwin::open).
    template <class Dialog>
    std::unique_ptr<TCatalogueEdit> openAs(const QString &code)
    {
        return openEdit<Dialog>(QString::fromLatin1(twin().itemTable), code);
    }

protected:
    static QString u(const char *text) { return QString::fromUtf8(text); }
    int countItems(const QString &where) { return count(u(twin().itemTable), where); }
    std::vector<int> beBuy()
    {
        std::vector<int> got;
        qj::db::Query q(conn());
        q.open(QStringLiteral("select BeBuy from ") + u(twin().orderTable) +
               QStringLiteral(" order by Code"));
        for (int r = 0; r < q.recordCount(); ++r)
            got.push_back(q.value(r, QStringLiteral("BeBuy")).toInt());
        return got;
    }
};

const EditTwin Books{
    "Books",
    "Bookinfo",
    "图书信息",
    seedBookCatalogue,
    &CatalogueEdit::openAs<TFrmBookDataEdit>,
    "图书编号、中文名称和类别必须填写！",
    "K2",
    {
        {"I24", "1", "I24/1"},     // no copy in the class yet
        {"I246", "13", "I246/13"}, // largest 12
        {"I242", "5", "I242/5"},   // 1-4, and "12a" does not count
        {"K2", "1", "K2/1"},       // an empty number does not count
    },
    "Z9",
    "无此分类号!",
    "B006",
    "I242",
    "I246/12",
    "12",
    "b001",
    "B006",
    "B001",
    "B003",
    "B003A",
    "Borrowinfo",
    "Borrowinfo1",
    "BookShort",
    "('S1','红楼梦','111',0),('S2','别的书','9787020002207',0),('S3','没有号的书','',0),"
    "('S4','家','',0),('S5','家',NULL,0)",
    {
        {"same title, same ISBN", "红楼梦", "9787020002207", {1, 1, 0, 0, 0}},
        {"empty ISBN: the title only", "家", "", {1, 1, 0, 1, 1}},
        {"another copy of the title", "红楼梦", "", {2, 1, 0, 1, 1}},
    },
    "家",
    "I246",
    "I246/13",
    "I246/14",
    "12.34567a",
    "12.3456",
    "K2",
    "图书简介",
    "旧简介",
    "新简介",
    [] {
        TFrmFindBook::addBookDialog = AddBook;
        TFrmFindBook finder(programDb());
        finder.show();
        finder.BtAdd->click();
        TFrmFindBook::addBookDialog = nullptr;
    },
};

const EditTwin Periodicals{
    "Periodicals",
    "Magzinfo",
    "期刊信息",
    seedPeriodicalCatalogue,
    &CatalogueEdit::openAs<TFrmMagzDataEdit>,
    "期刊编号、名称和分类号必须填写！",
    "G2",
    {
        {"Z1", "1", "Z1/1"},   // the first issue of the class
        {"G2", "13", "G2/13"}, // after 3 and 12 comes 13
        {"I2", "1", "I2/1"},   // "3a" is no number
        {"K/1", "5", "K/1/5"}, // a class code holding "/" gets its number without an error
    },
    "Q9",
    "无此类别!",
    "M003",
    "Z1",
    "G2/3",
    "3",
    "m003",
    "M002",
    "M003",
    "M001",
    "M001A",
    "Borrowinfo1",
    "Borrowinfo",
    "MagzOrder",
    "('D1','读者','',0),('D2','别的刊','1005-1805',0),('D3','无号刊','',0),('D4','无号刊',NULL,0)",
    {
        {"by title and by ISSN", "读者", "1005-1805", {1, 1, 0, 0}},
        {"an empty ISSN matches no order", "新刊", "", {1, 1, 0, 0}},
    },
    "读者",
    "G2",
    "G2/13",
    "G2/14",
    "5.12345x",
    "5.1234",
    "G2",
    "期刊目录",
    "旧目录",
    "新目录",
    [] {
        TFrmFindMagz::addMagzDialog = AddMagz;
        TFrmFindMagz finder(programDb());
        finder.show();
        finder.BtAdd->click();
        TFrmFindMagz::addMagzDialog = nullptr;
    },
};

} // namespace

TEST_P(CatalogueEdit, ANewItemGetsTheNextCallNumberOfItsClass)
{
    ScriptedPrompt prompt;
    auto d = open();
    EXPECT_EQ(d->windowTitle(), u(twin().caption));
    for (const EditTwin::CallNumber &c : twin().callNumbers) {
        d->EditSort->setText(u(c.sortCode));
        d->Binder->writeAll();
        leave(d->EditSort);
        EXPECT_EQ(text(*d, "SortNum"), u(c.sortNum)) << c.sortCode;
        EXPECT_EQ(text(*d, "Scode"), u(c.scode)) << c.sortCode;
    }
    // An unknown class is refused and emptied.
    d->EditSort->setText(u(twin().unknownClass));
    d->Binder->writeAll();
    prompt.button(QMessageBox::Ok);
    leave(d->EditSort);
    EXPECT_EQ(prompt.messages(), QStringList{u(twin().unknownClassMessage)});
    EXPECT_TRUE(text(*d, "SortCode").isEmpty());
    EXPECT_TRUE(d->EditSort->text().isEmpty());

    // A catalogued item keeps its call number.
    auto e = open(u(twin().catalogued));
    e->EditSort->setText(u(twin().otherClass));
    e->Binder->writeAll();
    leave(e->EditSort);
    EXPECT_EQ(text(*e, "Scode"), u(twin().keptScode));
    EXPECT_EQ(text(*e, "SortNum"), u(twin().keptSortNum));
}

TEST_P(CatalogueEdit, ATakenBarcodeIsRefusedWhenTheFieldIsLeft)
{
    ScriptedPrompt prompt;
    auto d = open();
    d->EditCode->setText(u(twin().takenTyped));
    d->Binder->writeAll();
    prompt.button(QMessageBox::Ok);
    leave(d->EditCode);
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("该图书已有重码！请重新录入"));
    EXPECT_TRUE(text(*d, "Code").isEmpty());

    // An item being edited is no duplicate of itself; another's barcode puts its own back.
    auto e = open(u(twin().edited));
    enter(e->EditCode);
    leave(e->EditCode);
    e->EditCode->setText(u(twin().othersCode));
    e->Binder->writeAll();
    prompt.button(QMessageBox::Ok);
    leave(e->EditCode);
    EXPECT_EQ(text(*e, "Code"), u(twin().edited));
    EXPECT_EQ(e->EditCode->text(), u(twin().edited));
    EXPECT_TRUE(prompt.allAnswered());
}

TEST_P(CatalogueEdit, LoansAndReservationsFollowAChangedBarcodeFromTheStoredOne)
{
    const QString lent = u(twin().lent), renamed = u(twin().renamed), loans = u(twin().loanTable);
    conn().execScript(
        QStringLiteral(
            "insert into %1(Code,Rcode,State,BorrowDate,ReturnDate) values"
            " ('%2','R1','未还','2013-05-01','2013-05-31'),('%2','R2','预约','2013-05-10',NULL),"
            " ('%2','R3','已还','2013-01-01','2013-02-01'),('','R4','未还','2013-05-01','2013-05-31');"
            "insert into %3(Code,Rcode,State) values ('%2','R9','未还');")
            .arg(loans, lent, u(twin().otherLoans)));
    auto e = open(lent);
    enter(e->EditCode);
    e->EditCode->setText(renamed);
    e->Binder->writeAll();
    leave(e->EditCode);
    // The field entered again after the change: its value then is no longer the stored one.
    enter(e->EditCode);
    EXPECT_EQ(e->CodeOnEntry, renamed);
    leave(e->EditCode);
    e->BtSaveExit->click();
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(count(loans, QStringLiteral("Code=?"), {renamed}), 3);
    EXPECT_EQ(count(loans, QStringLiteral("Code=?"), {lent}), 0);
    EXPECT_EQ(count(loans, QStringLiteral("Code=''")), 1);
    EXPECT_EQ(count(u(twin().otherLoans), QStringLiteral("Code=?"), {lent}), 1)
        << "the other catalogue's stay";

    // A new item touches no loan, also not those without a barcode.
    auto d = open();
    describe(*d, QStringLiteral("N9"), QStringLiteral("新书"), u(twin().someClass));
    d->BtSaveExit->click();
    EXPECT_EQ(count(loans, QStringLiteral("Code=''")), 1);
    EXPECT_EQ(count(loans, QStringLiteral("Code='N9'")), 0);
}

TEST_P(CatalogueEdit, ANewItemCountsOnceInTheOrdersOfItsTitleOrIsbn)
{
    conn().execScript(QStringLiteral("insert into %1(Code,Name,BookIsbn,BeBuy) values %2;")
                          .arg(u(twin().orderTable), u(twin().orderRows)));
    int n = 0;
    for (const EditTwin::OrderCase &c : twin().orders) {
        auto d = open();
        describe(*d, QStringLiteral("N%1").arg(++n), u(c.title), u(twin().someClass));
        set(*d, "BookIsbn", u(c.isbn));
        d->BtSaveExit->click();
        EXPECT_EQ(beBuy(), c.expected) << c.name;
    }
    // Saving a catalogued item counts nothing.
    auto e = open(u(twin().catalogued));
    set(*e, "Writer", QStringLiteral("曹雪芹 高鹗"));
    e->BtSaveExit->click();
    EXPECT_EQ(beBuy(), twin().orders.back().expected);
}

TEST_P(CatalogueEdit, SaveAndAddStartsTheNextItemWithThePreviousDescriptionWhenAsked)
{
    auto d = open();
    EXPECT_EQ(field(*d, "RegDate").asDate(), QDate(2013, 5, 20));
    d->ChkCopy->setChecked(true);
    describe(*d, QStringLiteral("N1"), u(twin().copiedTitle), u(twin().copiedClass));
    leave(d->EditSort);
    set(*d, "Writer", QStringLiteral("巴金"));
    set(*d, "BookPrice", 25.5);
    set(*d, "RegDate", QDate(2013, 5, 18));
    d->BtSaveAdd->click();
    const QString first = d->SavedRecordId;
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(d->EditMode, 1);
    EXPECT_TRUE(text(*d, "Code").isEmpty());
    EXPECT_EQ(text(*d, "Name"), u(twin().copiedTitle));
    EXPECT_EQ(text(*d, "Writer"), QStringLiteral("巴金"));
    EXPECT_EQ(text(*d, "Scode"), u(twin().nextScode));
    EXPECT_EQ(field(*d, "BookPrice").asDouble(), 25.5);
    EXPECT_EQ(field(*d, "RegDate").asDate(), QDate(2013, 5, 18));
    EXPECT_EQ(d->focusWidget(), d->EditCode);

    // The second item: a barcode, the class left again for its own call number.
    set(*d, "Code", QStringLiteral("N2"));
    leave(d->EditSort);
    EXPECT_EQ(text(*d, "Scode"), u(twin().afterNextScode));
    d->ChkCopy->setChecked(false);
    d->BtSaveAdd->click();
    EXPECT_NE(d->SavedRecordId, first);
    EXPECT_TRUE(text(*d, "Name").isEmpty());
    EXPECT_EQ(field(*d, "RegDate").asDate(), QDate(2013, 5, 20));
    EXPECT_EQ(countItems(QStringLiteral("Name='%1' and Writer='巴金'").arg(u(twin().copiedTitle))), 2);
    // The spell codes of the title were stored.
    for (const char *code : {"N1", "N2"})
        EXPECT_FALSE(scalar(QStringLiteral("select Py from %1 where Code=?").arg(u(twin().itemTable)),
                            {QString::fromLatin1(code)})
                         .toString()
                         .isEmpty())
            << code;
}

TEST_P(CatalogueEdit, AFailingSaveRollsBackEveryWriteOfItAndKeepsWhatWasTyped)
{
    const QString items = u(twin().itemTable);
    conn().execScript(QStringLiteral("insert into %1(Code,Name,BookIsbn,BeBuy) values ('S1','坏书','',0);"
                                     "insert into %2(Code,Rcode,State) values ('%3','R1','未还');")
                          .arg(u(twin().orderTable), u(twin().loanTable), u(twin().edited)));
    db->failWhen(QStringLiteral("insert"), items, QStringLiteral("new.Code='FAIL'"));
    db->failWhen(QStringLiteral("update"), items, QStringLiteral("new.Code='%1X'").arg(u(twin().edited)));
    ScriptedPrompt prompt;
    auto d = open();
    describe(*d, QStringLiteral("FAIL"), QStringLiteral("坏书"), u(twin().someClass));
    prompt.button(QMessageBox::Ok);
    d->BtSaveExit->click();
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("存盘失败！"));
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(
        scalar(QStringLiteral("select BeBuy from %1 where Code='S1'").arg(u(twin().orderTable))).toInt(), 0);
    EXPECT_EQ(countItems(QStringLiteral("Code='FAIL'")), 0);
    EXPECT_EQ(text(*d, "Name"), QStringLiteral("坏书")); // what was typed stays

    auto e = open(u(twin().edited));
    set(*e, "Code", u(twin().edited) + QLatin1Char('X'));
    prompt.button(QMessageBox::Ok);
    e->BtSaveExit->click();
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("存盘失败！"));
    EXPECT_EQ(count(u(twin().loanTable), QStringLiteral("Code=?"), {u(twin().edited)}), 1);
    EXPECT_FALSE(conn().inTransaction());

    // Taken by another workstation after the field was left: the unique index refuses the save.
    auto g = open();
    describe(*g, QStringLiteral("N9"), QStringLiteral("新刊"), u(twin().someClass));
    conn().exec(QStringLiteral("insert into %1(Code,Name) values ('N9','别人的')").arg(items));
    prompt.button(QMessageBox::Ok);
    g->BtSaveExit->click();
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("存盘失败！"));
    EXPECT_TRUE(g->isVisible());
    EXPECT_EQ(text(*g, "Name"), QStringLiteral("新刊")) << "nothing typed is lost";

    // Missing barcode, title or class.
    auto f = open();
    set(*f, "Name", QStringLiteral("无编号"));
    prompt.button(QMessageBox::Ok);
    f->BtSaveExit->click();
    EXPECT_EQ(prompt.lastMessage(), u(twin().requiredMessage));
}

TEST_P(CatalogueEdit, ThePriceTheClassPickerAndTheFirstMemosPopUp)
{
    ScriptedPrompt prompt;
    auto d = open();
    EXPECT_EQ(d->windowTitle(), u(twin().caption));
    // Prices take four decimals and no letters.
    auto *price = d->findChild<QLineEdit *>(QStringLiteral("EditPrice"));
    QTest::keyClicks(price, u(twin().typedPrice));
    EXPECT_EQ(price->text(), u(twin().keptPrice));

    // F5 in the class field opens the picker; the chosen class goes into the field.
    prompt.handle(withDialog<TFrmSortSet>([](TFrmSortSet &picker) {
        picker.Tvtemp->setCurrentItem(picker.nodeOf(QStringLiteral("00110000")));
        picker.TbtOk->click();
    }));
    QTest::keyClick(d->EditSort, Qt::Key_F5);
    EXPECT_EQ(text(*d, "SortCode"), u(twin().pickedClass));
    EXPECT_EQ(d->EditSort->text(), u(twin().pickedClass));

    // A double-click on the first memo opens its pop-up; OK writes the text back.
    auto *memo = d->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
    memo->setPlainText(u(twin().oldMemo));
    prompt.handle(withDialog<TFrmBookMemo>([](TFrmBookMemo &popup) {
        EXPECT_EQ(popup.windowTitle(), u(twin().memoCaption));
        EXPECT_EQ(popup.Memo1->toPlainText(), u(twin().oldMemo));
        popup.Memo1->setPlainText(u(twin().newMemo));
        popup.BtOK->click();
    }));
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton);
    EXPECT_EQ(text(*d, "Remarks"), u(twin().newMemo));
}

TEST_P(CatalogueEdit, TheFindersAddButtonOpensTheDialogInAddMode)
{
    ScriptedPrompt prompt;
    prompt.handle(withDialog<TCatalogueEdit>([](TCatalogueEdit &d) {
        EXPECT_EQ(d.windowTitle(), u(twin().caption));
        EXPECT_EQ(d.EditMode, 1);
        describe(d, QStringLiteral("N1"), QStringLiteral("新书"), u(twin().someClass));
        d.BtSaveExit->click();
    }));
    ProgramSession().userCode = QStringLiteral("Admin"); // the first operator holds every right
    twin().addThroughFinder();
    EXPECT_EQ(countItems(QStringLiteral("Code='N1'")), 1);
}

INSTANTIATE_TEST_SUITE_P(Profiles, CatalogueEdit, ::testing::Values(&Books, &Periodicals),
                         [](const ::testing::TestParamInfo<const EditTwin *> &info) {
                             return std::string(info.param->name);
                         });
