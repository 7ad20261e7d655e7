// The book edit dialog: call numbers, the publisher by ISBN prefix, copy cataloguing, barcodes
// (duplicates, loans following a changed one), the received count of subscription orders,
// save-and-add with copying, the one transaction of a save, and the pop-ups and keys.
#include "CatalogueTestBase.h"

#include "app/bases/uDataBinder.h"
#include "app/bases/uFindBook.h"
#include "app/bases/uFindBookSet.h"
#include "app/catalogue/uBookDataEdit.h"
#include "app/catalogue/uBookMemo.h"
#include "app/catalogue/uSortSet.h"
#include "lib/grid/uXJDBGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace qj::test;

namespace {

// Fixture for the book edit dialog: each test opens dialogs through it on the Bookinfo table and
// reads the received count of orders back from the database.
class BookEdit : public BookCatalogueTest {
protected:
    // An empty code opens the dialog for a new copy; a code such as B006 opens the stored copy
    // with that barcode.
    std::unique_ptr<TFrmBookDataEdit> open(const QString &code = {})
    {
        return openEdit<TFrmBookDataEdit>(QStringLiteral("Bookinfo"), code);
    }
    // Reads BeBuy of the one BookShort order whose Code is given, as an int.
    int beBuy(const QString &order)
    {
        return scalar(QStringLiteral("select BeBuy from BookShort where Code=?"), {order}).toInt();
    }
};

} // namespace

TEST_F(BookEdit, ANewCopyGetsTheNextCallNumberOfItsClass)
{
    ScriptedPrompt prompt;
    // Each case gives the class typed, the number expected and the call number, which is the
    // class, a slash and the number: I246 with 12 as its largest number gives 13 and so I246/13.
    struct Case {
        const char *sortCode;
        const char *sortNum;
        const char *scode;
    } const cases[] = {
        {"I24", "1", "I24/1"},     // no copy in the class yet
        {"I246", "13", "I246/13"}, // largest 12
        {"I242", "5", "I242/5"},   // 1-4, and "12a" does not count
        {"K2", "1", "K2/1"},       // an empty number does not count
    };
    // One new-copy dialog serves every case, so each class change must give a fresh number rather
    // than keep the previous case's.
    auto d = open();
    for (const Case &c : cases) {
        d->EditSort->setText(QString::fromLatin1(c.sortCode));
        d->Binder->writeAll();
        // The number is expected right after the class field is left, with no save in between.
        leave(d->EditSort);
        EXPECT_EQ(text(*d, "SortNum"), QString::fromLatin1(c.sortNum)) << c.sortCode;
        EXPECT_EQ(text(*d, "Scode"), QString::fromLatin1(c.scode)) << c.sortCode;
    }
    // An unknown class is refused and emptied.
    d->EditSort->setText(QStringLiteral("Z9"));
    d->Binder->writeAll();
    // The Ok answer is queued before the field is left, because the refusal's message box appears
    // while leaving.
    prompt.button(QMessageBox::Ok);
    leave(d->EditSort);
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("无此分类号!"));
    // Both the record's class and the edit are expected empty, so the refused Z9 cannot be saved
    // later.
    EXPECT_TRUE(text(*d, "SortCode").isEmpty());
    EXPECT_TRUE(d->EditSort->text().isEmpty());

    // A catalogued copy keeps its call number.
    auto e = open(QStringLiteral("B006"));
    e->EditSort->setText(QStringLiteral("I242"));
    e->Binder->writeAll();
    leave(e->EditSort);
    // B006 already has I246/12; changing its class to I242 keeps that call number instead of
    // giving I242/5.
    EXPECT_EQ(text(*e, "Scode"), QStringLiteral("I246/12"));
    EXPECT_EQ(text(*e, "SortNum"), QStringLiteral("12"));
}

TEST_F(BookEdit, EnterInTheIsbnFillsThePublisherOfTheLongestMatchingPrefixFoundFirst)
{
    // Prefixes of different lengths: 7-5, 7-537 and 7-5378 all match the first ISBN below.
    conn().execScript(
        QStringLiteral("insert into BookPub(Code,Isbn) values ('三字社','7-5'),('五字社','7-537'),"
                       "('六字社','7-5378'),('人民文学出版社','978-7-02');"));
    auto d = open();
    // Copy cataloguing is switched off so that Return only looks up the publisher and copies no
    // description.
    d->ChkSet->setChecked(false);
    // Although the six-character 7-5378 also matches 7-5378-0001-2, the first case expects the
    // five-character 7-537, so any change to the lookup order must keep that outcome.
    struct Case {
        const char *isbn;
        const char *publisher;
    } const cases[] = {
        {"7-5378-0001-2", "五字社"},             // five characters match before six
        {"978-7-02-000220-7", "人民文学出版社"}, // eight
        {"7-4000-0000-1", "人民文学出版社"},     // none: unchanged
    };
    // The cases run in order on one dialog; the third ISBN matches no prefix, so the publisher
    // expected is the one the second case left.
    for (const Case &c : cases) {
        d->EditISBN->setText(QString::fromLatin1(c.isbn));
        d->Binder->writeAll();
        QTest::keyClick(d->EditISBN, Qt::Key_Return);
        EXPECT_EQ(text(*d, "Publisher"), QString::fromUtf8(c.publisher)) << c.isbn;
        // Both the record and the visible publisher edit must change.
        EXPECT_EQ(d->EditPublisher->text(), QString::fromUtf8(c.publisher)) << c.isbn;
    }
}

TEST_F(BookEdit, CopyCataloguingTakesTheDescriptionOfTheIsbnFromTheChosenSource)
{
    // Pre-catalogue rows: P1 has one row, P2 two, P0 none; the row for 9787020008728 has an empty
    // call number.
    conn().execScript(QStringLiteral(
        "insert into BookinfoPre(Name,SortCode,Scode,SortNum,BookIsbn,Writer,BookPrice,RegDate) values"
        " ('预编一','I246','I246/7','7','P1','甲',12.5,'2013-01-02'),"
        " ('预编二甲','K2','K2/1','1','P2','乙',1,'2013-01-02'),"
        " ('预编二乙','K2','K2/2','2','P2','丙',2,'2013-01-02'),"
        " ('预编三国','I242','','','9787020008728','',0,NULL);"));
    // None means no finder appears; Second and Cancel answer the finder only where an ISBN has
    // several matching rows.
    enum class Finder { None, Second, Cancel };
    struct Case {
        const char *name;
        bool ticked;
        bool catalogue; // "图书库" instead of "预编库"
        const char *isbn;
        Finder finder;
        const char *title;
        const char *writer;
    } const cases[] = {
        {"套录 off", false, false, "P1", Finder::None, "", ""},
        {"预编库 by default, one row", true, false, "P1", Finder::None, "预编一", "甲"},
        {"图书库, one row", true, true, "9787020002207", Finder::None, "红楼梦", "曹雪芹"},
        {"no row", true, false, "P0", Finder::None, "", ""},
        {"several rows, the second confirmed", true, false, "P2", Finder::Second, "预编二乙", "丙"},
        {"several rows, the finder cancelled", true, false, "P2", Finder::Cancel, "", ""},
    };
    // Each case gets a fresh prompt and dialog, so nothing copied in one case carries into the
    // next.
    for (const Case &c : cases) {
        ScriptedPrompt prompt;
        auto d = open();
        d->ChkSet->setChecked(c.ticked);
        // The pre-catalogue source (Rb2) is expected checked in every new dialog; checking Rb1
        // switches to the book catalogue.
        EXPECT_TRUE(d->Rb2->isChecked());
        d->Rb1->setChecked(c.catalogue);
        // The finder handler is queued only for the P2 cases; with a single row the description is
        // copied without a finder.
        if (c.finder != Finder::None)
            prompt.handle(withDialog<TFrmFindBookSet>([&](TFrmFindBookSet &f) {
                // The finder lists exactly the two P2 rows.
                EXPECT_EQ(f.AdoqOther1->recordCount(), 2);
                if (c.finder == Finder::Second) {
                    // Record number 1 is the row this case expects to yield 预编二乙 with writer 丙.
                    f.AdoqOther1->setRecNo(1);
                    f.BtConfirm->click();
                } else {
                    f.BtCancel->click();
                }
            }));
        d->EditISBN->setText(QString::fromLatin1(c.isbn));
        d->Binder->writeAll();
        QTest::keyClick(d->EditISBN, Qt::Key_Return);
        EXPECT_EQ(text(*d, "Name"), QString::fromUtf8(c.title)) << c.name;
        EXPECT_EQ(text(*d, "Writer"), QString::fromUtf8(c.writer)) << c.name;
        // The barcode is never copied from the source, in any case.
        EXPECT_TRUE(text(*d, "Code").isEmpty()) << c.name;
    }
    // A copied description carries the class and call number of its source.
    ScriptedPrompt prompt;
    // No ChkSet call here, so this relies on copy cataloguing being on when a new dialog opens.
    auto d = open();
    d->EditISBN->setText(QStringLiteral("P1"));
    d->Binder->writeAll();
    QTest::keyClick(d->EditISBN, Qt::Key_Return);
    // The class and call number come as stored in the source (I246, I246/7), not as the next free
    // number of the class.
    EXPECT_EQ(text(*d, "SortCode") + text(*d, "Scode"), QStringLiteral("I246I246/7"));
    EXPECT_EQ(d->EditName->text(), QStringLiteral("预编一"));

    // A catalogued copy takes nothing while its ISBN stays, and the new description once changed.
    auto e = open(QStringLiteral("B005"));
    // Return with the stored ISBN unchanged leaves the catalogued title as it is.
    QTest::keyClick(e->EditISBN, Qt::Key_Return);
    EXPECT_EQ(text(*e, "Name"), QStringLiteral("三国演义"));
    e->EditISBN->setText(QStringLiteral("P1"));
    e->Binder->writeAll();
    // Once the ISBN differs from the stored one, the description of P1 replaces the title.
    QTest::keyClick(e->EditISBN, Qt::Key_Return);
    EXPECT_EQ(text(*e, "Name"), QStringLiteral("预编一"));
}

TEST_F(BookEdit, ADuplicateBarcodeIsRefusedWhenTheFieldIsLeft)
{
    ScriptedPrompt prompt;
    auto d = open();
    // Lower-case b001 is refused as a duplicate of the stored B001, so the check ignores letter
    // case.
    d->EditCode->setText(QStringLiteral("b001"));
    d->Binder->writeAll();
    prompt.button(QMessageBox::Ok);
    leave(d->EditCode);
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("该图书已有重码！请重新录入"));
    // The refused barcode is cleared from the record of a new copy.
    EXPECT_TRUE(text(*d, "Code").isEmpty());

    // A copy being edited is no duplicate of itself; another's barcode puts its own back.
    auto e = open(QStringLiteral("B006"));
    // Entering and leaving without a change must raise no message: the copy's own barcode is no
    // duplicate.
    enter(e->EditCode);
    leave(e->EditCode);
    e->EditCode->setText(QStringLiteral("B001"));
    e->Binder->writeAll();
    prompt.button(QMessageBox::Ok);
    leave(e->EditCode);
    // After the refusal, the barcode held on entry, B006, is put back in both the record and the
    // edit instead of emptying them.
    EXPECT_EQ(text(*e, "Code"), QStringLiteral("B006"));
    EXPECT_EQ(e->EditCode->text(), QStringLiteral("B006"));
    // Every queued answer was consumed, so each refusal did raise its message box.
    EXPECT_TRUE(prompt.allAnswered());
}

TEST_F(BookEdit, LoansAndReservationsFollowAChangedBarcodeFromTheStoredOne)
{
    // Loans of B003 in three states, open, reserved and returned, and one loan with an empty
    // barcode.
    conn().execScript(QStringLiteral(
        "insert into Borrowinfo(Code,Rcode,State,BorrowDate,ReturnDate) values"
        " ('B003','R1','未还','2013-05-01','2013-05-31'),('B003','R2','预约','2013-05-10',NULL),"
        " ('B003','R3','已还','2013-01-01','2013-02-01'),('','R4','未还','2013-05-01','2013-05-31');"));
    auto e = open(QStringLiteral("B003"));
    // The first entry sees B003, the stored barcode.
    enter(e->EditCode);
    e->EditCode->setText(QStringLiteral("B003A"));
    e->Binder->writeAll();
    leave(e->EditCode);
    // The field entered again after the change: its value then is no longer the stored one.
    enter(e->EditCode);
    EXPECT_EQ(e->CodeOnEntry, QStringLiteral("B003A"));
    leave(e->EditCode);
    // Save-and-exit closes the dialog; the loan counts are read after it.
    e->BtSaveExit->click();
    EXPECT_FALSE(e->isVisible());
    // All three B003 rows move, the returned loan and the reservation as well as the open one.
    EXPECT_EQ(count(QStringLiteral("Borrowinfo"), QStringLiteral("Code='B003A'")), 3);
    EXPECT_EQ(count(QStringLiteral("Borrowinfo"), QStringLiteral("Code='B003'")), 0);
    // The loan with an empty barcode is left alone.
    EXPECT_EQ(count(QStringLiteral("Borrowinfo"), QStringLiteral("Code=''")), 1);

    // A new copy touches no loan, also not those without a barcode.
    auto d = open();
    // A new copy has no stored barcode; a rename keyed on an empty old value would turn the R4
    // loan into B009, which the counts below rule out.
    describe(*d, QStringLiteral("B009"), QStringLiteral("新书"), QStringLiteral("K2"));
    d->BtSaveExit->click();
    EXPECT_EQ(count(QStringLiteral("Borrowinfo"), QStringLiteral("Code=''")), 1);
    EXPECT_EQ(count(QStringLiteral("Borrowinfo"), QStringLiteral("Code='B009'")), 0);
}

TEST_F(BookEdit, ANewCopyCountsOnceInTheOrdersOfItsTitleOrIsbn)
{
    // S1 matches 红楼梦 by title and S2 by ISBN; S3, S4 and S5 have empty or null ISBNs, and S4 and
    // S5 share the title 家.
    conn().execScript(
        QStringLiteral("insert into BookShort(Code,Name,BookIsbn,BeBuy) values"
                       " ('S1','红楼梦','111',0),('S2','别的书','9787020002207',0),('S3','没有号的书','',0),"
                       " ('S4','家','',0),('S5','家',NULL,0);"));
    // The cases save one after another, so the expected counts accumulate: the third case brings
    // S1 from 1 to 2.
    struct Case {
        const char *name;
        const char *title;
        const char *isbn;
        std::vector<int> expected; // S1..S5 after the save
    } const cases[] = {
        {"same title, same ISBN", "红楼梦", "9787020002207", {1, 1, 0, 0, 0}},
        {"empty ISBN: the title only", "家", "", {1, 1, 0, 1, 1}},
        {"another copy of the title", "红楼梦", "", {2, 1, 0, 1, 1}},
    };
    int n = 0;
    for (const Case &c : cases) {
        auto d = open();
        // Each save gets its own barcode, N1, N2, N3, so none is refused as a duplicate.
        describe(*d, QStringLiteral("N%1").arg(++n), QString::fromUtf8(c.title), QStringLiteral("K2"));
        set(*d, "BookIsbn", QString::fromLatin1(c.isbn));
        d->BtSaveExit->click();
        std::vector<int> got;
        // Read in code order S1 to S5 to match the expected vector.
        for (const char *order : {"S1", "S2", "S3", "S4", "S5"})
            got.push_back(beBuy(QString::fromLatin1(order)));
        // In the second case S4 and S5 go up by title while S3 stays 0: an empty ISBN matches no
        // order by ISBN.
        EXPECT_EQ(got, c.expected) << c.name;
    }
    // Saving a catalogued copy counts nothing.
    auto e = open(QStringLiteral("B001"));
    set(*e, "Writer", QStringLiteral("曹雪芹 高鹗"));
    // Editing a stored copy leaves S1 at 2 and S2 at 1, the values after the third case.
    e->BtSaveExit->click();
    EXPECT_EQ(beBuy(QStringLiteral("S1")), 2);
    EXPECT_EQ(beBuy(QStringLiteral("S2")), 1);
}

TEST_F(BookEdit, SaveAndAddStartsTheNextCopyWithThePreviousDescriptionWhenAsked)
{
    auto d = open();
    // A new dialog starts with the registration date 2013-05-20, and returns to it after a
    // save-and-add without copying.
    EXPECT_EQ(field(*d, "RegDate").asDate(), QDate(2013, 5, 20));
    // With copying ticked, save-and-add keeps the description for the next copy.
    d->ChkCopy->setChecked(true);
    describe(*d, QStringLiteral("N1"), QStringLiteral("家"), QStringLiteral("I246"));
    // Leaving the class field gives N1 the call number I246/13, 12 being the largest number in
    // I246.
    leave(d->EditSort);
    set(*d, "Writer", QStringLiteral("巴金"));
    set(*d, "BookPrice", 25.5);
    set(*d, "RegDate", QDate(2013, 5, 18));
    d->BtSaveAdd->click();
    // SavedRecordId is set by the save and must differ between the two saves.
    const QString first = d->SavedRecordId;
    EXPECT_FALSE(first.isEmpty());
    // The dialog stays in mode 1, ready for the next copy.
    EXPECT_EQ(d->EditMode, 1);
    // The barcode is cleared so the next copy cannot repeat N1.
    EXPECT_TRUE(text(*d, "Code").isEmpty());
    EXPECT_EQ(text(*d, "Name"), QStringLiteral("家"));
    EXPECT_EQ(text(*d, "Writer"), QStringLiteral("巴金"));
    // The copied call number is still I246/13, the one N1 was saved with; it changes only when the
    // class field is left again.
    EXPECT_EQ(text(*d, "Scode"), QStringLiteral("I246/13"));
    EXPECT_EQ(field(*d, "BookPrice").asDouble(), 25.5);
    EXPECT_EQ(field(*d, "RegDate").asDate(), QDate(2013, 5, 18));
    // Focus goes to the barcode, the first field to fill for the next copy.
    EXPECT_EQ(d->focusWidget(), d->EditCode);

    // The second copy: a barcode, the class left again for its own call number.
    set(*d, "Code", QStringLiteral("N2"));
    leave(d->EditSort);
    // I246/13 is now taken by N1, so the next free number is 14.
    EXPECT_EQ(text(*d, "Scode"), QStringLiteral("I246/14"));
    d->ChkCopy->setChecked(false);
    d->BtSaveAdd->click();
    EXPECT_NE(d->SavedRecordId, first);
    // With copying unticked, the next copy starts empty.
    EXPECT_TRUE(text(*d, "Name").isEmpty());
    EXPECT_EQ(field(*d, "RegDate").asDate(), QDate(2013, 5, 20));
    EXPECT_EQ(count(QStringLiteral("Bookinfo"), QStringLiteral("Name='家' and Writer='巴金'")), 2);
    // The spell codes of the title were stored.
    EXPECT_FALSE(scalar(QStringLiteral("select Py from Bookinfo where Code='N1'")).toString().isEmpty());
}

TEST_F(BookEdit, AFailingSaveRollsBackEveryWriteOfIt)
{
    // S1 has the title 坏书, so a successful save would raise its BeBuy; B006 has an open loan that
    // a barcode change would move.
    conn().execScript(
        QStringLiteral("insert into BookShort(Code,Name,BookIsbn,BeBuy) values ('S1','坏书','',0);"
                       "insert into Borrowinfo(Code,Rcode,State) values ('B006','R1','未还');"));
    // The database is made to refuse inserting a Bookinfo row with Code FAIL, and any update to
    // B006X.
    db->failWhen(QStringLiteral("insert"), QStringLiteral("Bookinfo"), QStringLiteral("new.Code='FAIL'"));
    db->failWhen(QStringLiteral("update"), QStringLiteral("Bookinfo"), QStringLiteral("new.Code='B006X'"));
    ScriptedPrompt prompt;
    auto d = open();
    describe(*d, QStringLiteral("FAIL"), QStringLiteral("坏书"), QStringLiteral("K2"));
    prompt.button(QMessageBox::Ok);
    // After the refusal, BeBuy of S1 is still 0 and no FAIL row exists, so every write of the save
    // is undone.
    d->BtSaveExit->click();
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("存盘失败！"));
    // The dialog stays open after a failed save.
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(beBuy(QStringLiteral("S1")), 0);
    EXPECT_EQ(count(QStringLiteral("Bookinfo"), QStringLiteral("Code='FAIL'")), 0);
    EXPECT_EQ(text(*d, "Name"), QStringLiteral("坏书")); // what was typed stays

    auto e = open(QStringLiteral("B006"));
    set(*e, "Code", QStringLiteral("B006X"));
    prompt.button(QMessageBox::Ok);
    e->BtSaveExit->click();
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("存盘失败！"));
    // The loan still carries B006: the barcode rename is undone together with the refused update.
    EXPECT_EQ(count(QStringLiteral("Borrowinfo"), QStringLiteral("Code='B006'")), 1);
    // No transaction is left open on the connection.
    EXPECT_FALSE(conn().inTransaction());

    // Missing barcode, title or class.
    auto f = open();
    set(*f, "Name", QStringLiteral("无编号"));
    prompt.button(QMessageBox::Ok);
    f->BtSaveExit->click();
    // A title alone is refused; barcode, title and class are all required.
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("图书编号、中文名称和类别必须填写！"));
}

TEST_F(BookEdit, TheFieldsPickersAndPopUps)
{
    ScriptedPrompt prompt;
    auto d = open();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("图书信息"));
    // Text edits hold their column's size; prices take four decimals and no letters.
    QTest::keyClicks(d->EditCode, QString(40, QLatin1Char('x')));
    // Forty characters typed, thirty kept: the barcode edit holds no more than its column's size.
    EXPECT_EQ(d->EditCode->text().size(), 30);
    auto *price = d->findChild<QLineEdit *>(QStringLiteral("EditPrice"));
    QTest::keyClicks(price, QStringLiteral("12.34567a"));
    // The fifth decimal and the letter are both dropped, leaving 12.3456.
    EXPECT_EQ(price->text(), QStringLiteral("12.3456"));
    // The word-list combos.
    EXPECT_EQ(d->findChild<QComboBox *>(QStringLiteral("CmbLanguage"))->count(), 6);
    EXPECT_EQ(d->CmbLimit->itemText(1), QStringLiteral("限制"));
    // Circulation data is read only.
    EXPECT_TRUE(d->findChild<QLineEdit *>(QStringLiteral("EditIsOut"))->isReadOnly());

    // F5 in the class field opens the picker; the chosen class goes into the field.
    prompt.handle(withDialog<TFrmSortSet>([](TFrmSortSet &picker) {
        // Node 00110000 is the one this test expects to give the class K2.
        picker.Tvtemp->setCurrentItem(picker.nodeOf(QStringLiteral("00110000")));
        picker.TbtOk->click();
    }));
    // F5 opens the picker modally; the queued handler selects the node and confirms.
    QTest::keyClick(d->EditSort, Qt::Key_F5);
    EXPECT_EQ(text(*d, "SortCode"), QStringLiteral("K2"));
    EXPECT_EQ(d->EditSort->text(), QStringLiteral("K2"));

    // A double-click on the summary opens "图书简介"; OK writes the text back.
    d->Memo1->setPlainText(QStringLiteral("旧简介"));
    prompt.handle(withDialog<TFrmBookMemo>([](TFrmBookMemo &popup) {
        EXPECT_EQ(popup.windowTitle(), QStringLiteral("图书简介"));
        EXPECT_EQ(popup.Memo1->toPlainText(), QStringLiteral("旧简介"));
        popup.Memo1->setPlainText(QStringLiteral("新简介"));
        popup.BtOK->click();
    }));
    // The double-click opens the pop-up with the summary text; after OK the edited text lands in
    // Remarks.
    QTest::mouseDClick(d->Memo1->viewport(), Qt::LeftButton);
    EXPECT_EQ(text(*d, "Remarks"), QStringLiteral("新简介"));
    prompt.handle(withDialog<TFrmBookMemo1>([](TFrmBookMemo1 &popup) {
        EXPECT_EQ(popup.windowTitle(), QStringLiteral("图书摘要"));
        popup.Memo1->setPlainText(QStringLiteral("不要"));
        // Cancel discards what was typed in the pop-up, so Remarks1 stays empty.
        popup.BtCancel->click();
    }));
    QTest::mouseDClick(d->Memo2->viewport(), Qt::LeftButton);
    EXPECT_TRUE(text(*d, "Remarks1").isEmpty());
    // Enter in a memo goes to "保存增加(&A)".
    d->Memo2->setFocus();
    // Return moves focus to the save-and-add button.
    QTest::keyClick(d->Memo2, Qt::Key_Return);
    EXPECT_EQ(d->focusWidget(), d->BtSaveAdd);
}

TEST_F(BookEdit, TheBookFindersAddButtonOpensTheDialogInAddMode)
{
    // The finder opens the book dialog through this static hook; it is set back to nullptr after
    // use so no later test inherits it.
    TFrmFindBook::addBookDialog = AddBook;
    ScriptedPrompt prompt;
    // The handler for the modal edit dialog is queued before the add button is pressed.
    prompt.handle(withDialog<TFrmBookDataEdit>([](TFrmBookDataEdit &d) {
        EXPECT_EQ(d.EditMode, 1);
        describe(d, QStringLiteral("N1"), QStringLiteral("新书"), QStringLiteral("K2"));
        d.BtSaveExit->click();
    }));
    ProgramSession().userCode = QStringLiteral("Admin"); // the first operator holds every right
    TFrmFindBook finder;
    finder.show();
    // The click runs the edit dialog and its save before returning, so N1 can be counted right
    // after.
    finder.BtAdd->click();
    TFrmFindBook::addBookDialog = nullptr;
    EXPECT_EQ(count(QStringLiteral("Bookinfo"), QStringLiteral("Code='N1'")), 1);
}
