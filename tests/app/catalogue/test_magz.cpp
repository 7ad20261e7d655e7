// The periodical catalogue, the book catalogue's second profile: the list in code order with its
// quick search and totals, call numbers taken from the class's call numbers, the copy by ISSN,
// the kind of issue, loans following a changed barcode, the received count of the orders,
// save-and-add, and the condition dialog ending with the kind of issue.
#include "CatalogueTestBase.h"

#include "app/bases/uDataBinder.h"
#include "app/bases/uFindMagz.h"
#include "app/catalogue/uMagzCond.h"
#include "app/catalogue/uMagzData.h"
#include "app/catalogue/uMagzDataEdit.h"
#include "app/catalogue/uMagzMemo.h"
#include "app/catalogue/uSortSet.h"
#include "platform/db/LazyQuery.h"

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

class MagzCatalogue : public CatalogueWindowTest {
protected:
    void SetUp() override
    {
        CatalogueWindowTest::SetUp();
        conn().execScript(QStringLiteral(
            "insert into Type(sKey,SortCode,SortName,ParentKey) values"
            " ('00090000','I2','文学期刊','0009'),('00110000','G2','文化期刊','0011'),"
            " ('00120000','K/1','史学期刊','0012'),('00130000','Z1','综合期刊','0013');"
            "insert into "
            "Magzinfo(Code,Name,SortCode,Scode,SortNum,BookIsbn,Writer,Orderyear,PeriodNo,ZPeriodNo,"
            "PeriodSt,Pubfreq,BookPrice,IsOut,IsNew,Py,Wb,Wbh,Publisher,BookPosi,Remarks,RegDate) values"
            " ('M003','读者','G2','G2/"
            "3','3','1005-1805','读者杂志社','2013','5','301','','半月刊',5,NULL,true,"
            "  'dz','yf','nh','甘肃人民出版社','A1','卷首语','2013-03-01'),"
            " ('M001','读者','G2','G2/"
            "12','12','1005-1805','读者杂志社','2013','6','302','','半月刊',5,'外借',true,"
            "  'dz','yf','nh','甘肃人民出版社','A1','','2013-03-16'),"
            " ('M002','收获','I2','I2/3a','','0559-7218','收获杂志社','2012','1','','2','双月刊',15,'',false,"
            "  'sh','nb','sh','上海文艺出版社','B2','小说','2012-02-01'),"
            " ('M004','史学月刊','K/1','K/1/"
            "4','4','0583-0214','史学月刊社','2013','2','','','月刊',12.5,'报废',true,"
            "  'sxyk','lipe','nsnn','河南大学','B2','','2013-02-01');"));
    }
    std::unique_ptr<TFrmMagzDataEdit> open(const QString &code = {})
    {
        return openEdit<TFrmMagzDataEdit>(QStringLiteral("Magzinfo"), code);
    }
    using CatalogueWindowTest::codesWhere;
    QStringList codesWhere(const qj::db::SqlCondition &condition)
    {
        return codesWhere(QStringLiteral("Magzinfo"), condition);
    }
};

} // namespace

// ---- the edit dialog ----------------------------------------------------------------------------

TEST_F(MagzCatalogue, ANewIssueTakesTheNextNumberAfterTheClassCodeInItsCallNumbers)
{
    ScriptedPrompt prompt;
    struct Case {
        const char *sortCode;
        const char *sortNum;
        const char *scode;
    } const cases[] = {
        {"Z1", "1", "Z1/1"},   // the first issue of the class
        {"G2", "13", "G2/13"}, // after 3 and 12 comes 13
        {"I2", "1", "I2/1"},   // "3a" is no number
        {"K/1", "5", "K/1/5"}, // a class code holding "/" gets its number without an error
    };
    auto d = open();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("期刊信息"));
    for (const Case &c : cases) {
        d->EditSort->setText(QString::fromUtf8(c.sortCode));
        d->Binder->writeAll();
        leave(d->EditSort);
        EXPECT_EQ(text(*d, "SortNum"), QString::fromLatin1(c.sortNum)) << c.sortCode;
        EXPECT_EQ(text(*d, "Scode"), QString::fromUtf8(c.scode)) << c.sortCode;
    }
    d->EditSort->setText(QStringLiteral("Q9"));
    d->Binder->writeAll();
    prompt.button(QMessageBox::Ok);
    leave(d->EditSort);
    EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("无此类别!")});
    EXPECT_TRUE(d->EditSort->text().isEmpty());
}

TEST_F(MagzCatalogue, LeavingTheIssnCopiesTheFirstIssueCataloguedUnderIt)
{
    auto d = open();
    EXPECT_EQ(text(*d, "Orderyear"), QStringLiteral("2013")) << "a new issue starts in the business year";
    EXPECT_EQ(field(*d, "RegDate").asDate(), QDate(2013, 5, 20));
    d->EditISBN->setText(QStringLiteral("1005-1805"));
    d->Binder->writeAll();
    leave(d->EditISBN);
    EXPECT_EQ(text(*d, "Name"), QStringLiteral("读者"));
    EXPECT_EQ(text(*d, "Scode"), QStringLiteral("G2/3")) << "from the first issue catalogued (by Id)";
    EXPECT_EQ(text(*d, "PeriodNo"), QStringLiteral("5"));
    EXPECT_EQ(text(*d, "Remarks"), QStringLiteral("卷首语"));
    EXPECT_TRUE(text(*d, "Code").isEmpty());

    // An issue being edited keeps its description while its ISSN stays as it was ...
    auto e = open(QStringLiteral("M002"));
    set(*e, "PeriodNo", QStringLiteral("3"));
    leave(e->EditISBN);
    EXPECT_EQ(text(*e, "Name"), QStringLiteral("收获"));
    EXPECT_EQ(text(*e, "PeriodNo"), QStringLiteral("3"));
    // ... and takes another once the ISSN is changed.
    e->EditISBN->setText(QStringLiteral("0583-0214"));
    e->Binder->writeAll();
    leave(e->EditISBN);
    EXPECT_EQ(text(*e, "Name"), QStringLiteral("史学月刊"));
    EXPECT_EQ(text(*e, "Code"), QStringLiteral("M002"));
}

TEST_F(MagzCatalogue, TheKindOfIssueIsShownFromIsNewAndSavedFromTheRadios)
{
    auto current = open(QStringLiteral("M003"));
    EXPECT_TRUE(current->Rbx->isChecked());
    EXPECT_TRUE(current->EditZPeriodNo->isVisibleTo(current.get()));
    EXPECT_FALSE(current->EditPeriodSt->isVisibleTo(current.get()));
    current->Rbg->setChecked(true);
    EXPECT_FALSE(current->EditZPeriodNo->isVisibleTo(current.get()));
    EXPECT_TRUE(current->EditPeriodSt->isVisibleTo(current.get()));
    current->BtSaveExit->click();
    EXPECT_EQ(scalar(QStringLiteral("select IsNew from Magzinfo where Code='M003'")).toInt(), 0);

    auto back = open(QStringLiteral("M002"));
    EXPECT_TRUE(back->Rbg->isChecked());
    back->Rbx->setChecked(true);
    back->BtSaveExit->click();
    EXPECT_EQ(scalar(QStringLiteral("select IsNew from Magzinfo where Code='M002'")).toInt(), 1);

    auto fresh = open();
    EXPECT_TRUE(fresh->Rbg->isChecked()) << "a new issue is a back issue until chosen otherwise";
}

TEST_F(MagzCatalogue, LoansFollowAChangedBarcodeAndANewIssueCountsInItsOrders)
{
    conn().execScript(QStringLiteral(
        "insert into Borrowinfo1(Code,Rcode,State,BorrowDate,ReturnDate) values"
        " ('M001','R1','未还','2013-05-01','2013-05-31'),('M001','R2','预约','2013-05-10',NULL),"
        " ('M001','R3','已还','2013-01-01','2013-02-01');"
        "insert into Borrowinfo(Code,Rcode,State) values ('M001','R9','未还');"
        "insert into MagzOrder(Code,Name,BookIsbn,BeBuy) values"
        " ('D1','读者','',0),('D2','别的刊','1005-1805',0),('D3','无号刊','',0),('D4','无号刊',NULL,0);"));
    auto e = open(QStringLiteral("M001"));
    e->EditCode->setText(QStringLiteral("M001A"));
    e->Binder->writeAll();
    leave(e->EditCode);
    e->BtSaveExit->click();
    EXPECT_EQ(count(QStringLiteral("Borrowinfo1"), QStringLiteral("Code='M001A'")), 3);
    EXPECT_EQ(count(QStringLiteral("Borrowinfo"), QStringLiteral("Code='M001'")), 1) << "book loans stay";

    struct Case {
        const char *name;
        const char *title;
        const char *issn;
        std::vector<int> expected; // D1..D4 after the save
    } const cases[] = {
        {"by title and by ISSN", "读者", "1005-1805", {1, 1, 0, 0}},
        {"an empty ISSN matches no order", "新刊", "", {1, 1, 0, 0}},
    };
    int n = 0;
    for (const Case &c : cases) {
        auto d = open();
        describe(*d, QStringLiteral("N%1").arg(++n), QString::fromUtf8(c.title), QStringLiteral("G2"));
        set(*d, "BookIsbn", QString::fromLatin1(c.issn));
        d->BtSaveExit->click();
        std::vector<int> got;
        for (const char *order : {"D1", "D2", "D3", "D4"})
            got.push_back(scalar(QStringLiteral("select BeBuy from MagzOrder where Code=?"),
                                 {QString::fromLatin1(order)})
                              .toInt());
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST_F(MagzCatalogue, SaveAndAddStartsTheNextIssueAsThePreviousWhenAsked)
{
    ProgramSession().businessDate = QDate(2014, 1, 6);
    auto d = open();
    d->ChkCopy->setChecked(true);
    d->Rbx->setChecked(true);
    describe(*d, QStringLiteral("N1"), QStringLiteral("读者"), QStringLiteral("G2"));
    leave(d->EditSort);
    set(*d, "PeriodNo", QStringLiteral("1"));
    set(*d, "BookPrice", 5.5);
    d->BtSaveAdd->click();
    EXPECT_EQ(d->EditMode, 1);
    EXPECT_TRUE(text(*d, "Code").isEmpty());
    EXPECT_EQ(text(*d, "Name"), QStringLiteral("读者"));
    EXPECT_EQ(text(*d, "Orderyear"), QStringLiteral("2014"));
    EXPECT_EQ(text(*d, "Scode"), QStringLiteral("G2/13"));
    EXPECT_EQ(field(*d, "BookPrice").asDouble(), 5.5);
    EXPECT_TRUE(d->Rbx->isChecked());

    set(*d, "Code", QStringLiteral("N2"));
    set(*d, "PeriodNo", QStringLiteral("2"));
    d->ChkCopy->setChecked(false);
    d->BtSaveAdd->click();
    EXPECT_TRUE(text(*d, "Name").isEmpty());
    EXPECT_EQ(text(*d, "Orderyear"), QStringLiteral("2014"));
    EXPECT_EQ(
        count(QStringLiteral("Magzinfo"), QStringLiteral("Name='读者' and IsNew=true and Orderyear='2014'")),
        2);
    EXPECT_FALSE(scalar(QStringLiteral("select Py from Magzinfo where Code='N2'")).toString().isEmpty());
}

TEST_F(MagzCatalogue, ATakenBarcodeIsRefusedAtTheFieldAndAtTheSave)
{
    ScriptedPrompt prompt;
    auto d = open();
    d->EditCode->setText(QStringLiteral("m003"));
    d->Binder->writeAll();
    prompt.button(QMessageBox::Ok);
    leave(d->EditCode);
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("该图书已有重码！请重新录入"));
    EXPECT_TRUE(text(*d, "Code").isEmpty());

    // Taken by another workstation after the field was left: the unique index refuses the save.
    describe(*d, QStringLiteral("N9"), QStringLiteral("新刊"), QStringLiteral("G2"));
    conn().exec(QStringLiteral("insert into Magzinfo(Code,Name) values ('N9','别人的')"));
    prompt.button(QMessageBox::Ok);
    d->BtSaveExit->click();
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("存盘失败！"));
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(text(*d, "Name"), QStringLiteral("新刊")) << "nothing typed is lost";

    auto f = open();
    set(*f, "Name", QStringLiteral("无编号"));
    prompt.button(QMessageBox::Ok);
    f->BtSaveExit->click();
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("期刊编号、名称和分类号必须填写！"));
}

TEST_F(MagzCatalogue, TheFieldsPickersAndContents)
{
    ScriptedPrompt prompt;
    auto d = open();
    EXPECT_EQ(d->CmbPubfreq->count(), 10);
    EXPECT_EQ(d->CmbPubfreq->itemText(9), QStringLiteral("月报"));
    EXPECT_EQ(d->EditYear->maxLength(), 4);
    d->EditYear->clear();
    QTest::keyClicks(d->EditYear, QStringLiteral("20a1"));
    EXPECT_EQ(d->EditYear->text(), QStringLiteral("201")) << "the year takes digits only";
    auto *price = d->findChild<QLineEdit *>(QStringLiteral("EditPrice"));
    QTest::keyClicks(price, QStringLiteral("5.12345x"));
    EXPECT_EQ(price->text(), QStringLiteral("5.1234"));

    prompt.handle(withDialog<TFrmSortSet>([](TFrmSortSet &picker) {
        picker.Tvtemp->setCurrentItem(picker.nodeOf(QStringLiteral("00110000")));
        picker.TbtOk->click();
    }));
    QTest::keyClick(d->EditSort, Qt::Key_F5);
    EXPECT_EQ(text(*d, "SortCode"), QStringLiteral("G2"));

    d->Memo1->setPlainText(QStringLiteral("旧目录"));
    prompt.handle(withDialog<TFrmMagzMemo>([](TFrmMagzMemo &popup) {
        EXPECT_EQ(popup.windowTitle(), QStringLiteral("期刊目录"));
        EXPECT_EQ(popup.Memo1->toPlainText(), QStringLiteral("旧目录"));
        popup.Memo1->setPlainText(QStringLiteral("新目录"));
        popup.BtOK->click();
    }));
    QTest::mouseDClick(d->Memo1->viewport(), Qt::LeftButton);
    EXPECT_EQ(text(*d, "Remarks"), QStringLiteral("新目录"));

    // The periodical finder's "增加(&A)" opens the dialog in add mode.
    TFrmFindMagz::addMagzDialog = AddMagz;
    prompt.handle(withDialog<TFrmMagzDataEdit>([](TFrmMagzDataEdit &a) {
        EXPECT_EQ(a.EditMode, 1);
        describe(a, QStringLiteral("N1"), QStringLiteral("新刊"), QStringLiteral("Z1"));
        a.BtSaveExit->click();
    }));
    ProgramSession().userCode = QStringLiteral("Admin"); // the first operator holds every right
    TFrmFindMagz finder;
    finder.show();
    finder.BtAdd->click();
    TFrmFindMagz::addMagzDialog = nullptr;
    EXPECT_EQ(count(QStringLiteral("Magzinfo"), QStringLiteral("Code='N1'")), 1);
}

// ---- the list -----------------------------------------------------------------------------------

TEST_F(MagzCatalogue, TheListIsInCodeOrderAndSearchesByCodeNameCallNumberSpellCodeOrClass)
{
    ScriptedPrompt prompt;
    TFrmMagzData w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("期刊编目"));
    EXPECT_EQ(w.LbQuick->text(), QStringLiteral("条形码/名称/索刊号:"));
    EXPECT_FALSE(w.BtExcel->isEnabled());
    EXPECT_EQ(codesOf(*w.ADOqData), (QStringList{"M001", "M002", "M003", "M004"}));
    EXPECT_EQ(w.EditQty->text(), QStringLiteral("4"));
    EXPECT_EQ(w.EditPrice->text(), QStringLiteral("37.50"));

    struct Case {
        const char *name;
        bool byClass;
        const char *typed;
        QStringList found;
    } const cases[] = {
        {"title part", false, "读", {"M001", "M003"}}, {"exact call number", false, "I2/3a", {"M002"}},
        {"spell code start", false, "sx", {"M004"}},   {"a quote or a wildcard is text", false, "'%", {}},
        {"class part", true, "G", {"M001", "M003"}},
    };
    for (const Case &c : cases) {
        QLineEdit *edit = c.byClass ? w.EditSort : w.Editcode;
        (c.byClass ? w.Editcode : w.EditSort)->clear();
        edit->setText(QString::fromUtf8(c.typed));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(codesOf(*w.ADOqData), c.found) << c.name;
    }
    // The class picker searches even when nothing was chosen.
    conn().exec(QStringLiteral("update Magzinfo set SortCode='G2' where Code='M002'"));
    prompt.handle(withDialog<TFrmSortSet>([](TFrmSortSet &picker) { picker.TbtExit->click(); }));
    w.SbtSort->click();
    EXPECT_EQ(codesOf(*w.ADOqData), (QStringList{"M001", "M002", "M003"}));
    EXPECT_EQ(w.EditQty->text(), QStringLiteral("3"));

    // Once the import wizard is there, "Excel导入" hands it the periodical table.
    QStringList asked;
    CatalogueImportHook = [&](TXJDBGrid *, const QString &mode, const QString &table, const QString &) {
        asked << mode << table;
    };
    {
        TFrmMagzData withImport;
        withImport.show();
        EXPECT_TRUE(withImport.BtExcel->isEnabled());
        withImport.BtExcel->click();
    }
    CatalogueImportHook = nullptr;
    EXPECT_EQ(asked, (QStringList{"Share", "MagzInfo"}));
}

TEST_F(MagzCatalogue, AnIssueOnLoanIsNotDeletedAndEditsReLocateById)
{
    ScriptedPrompt prompt;
    TFrmMagzData w;
    w.show();
    w.LocateKey(QStringLiteral("Code"), QStringLiteral("M001"));
    prompt.button(QMessageBox::Ok);
    w.BtDelete->click();
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("该书籍正在外借,不能删除!"));
    EXPECT_EQ(count(QStringLiteral("Magzinfo")), 4);

    w.LocateKey(QStringLiteral("Code"), QStringLiteral("M003"));
    prompt.handle(withDialog<TFrmMagzDataEdit>([](TFrmMagzDataEdit &d) {
        EXPECT_EQ(d.EditMode, 2);
        EXPECT_TRUE(d.Rbx->isChecked()) << "the kind of the row being edited";
        d.AdoqEdit->fieldByName(QStringLiteral("Code")).setValue(QStringLiteral("M000"));
        d.BtSaveExit->click();
    }));
    w.BtEdit->click();
    EXPECT_EQ(w.currentValue(QStringLiteral("Code")), QStringLiteral("M000"));
    EXPECT_EQ(codesOf(*w.ADOqData).first(), QStringLiteral("M000"));

    w.LocateKey(QStringLiteral("Code"), QStringLiteral("M004"));
    prompt.button(QMessageBox::Ok);
    w.BtDelete->click();
    EXPECT_EQ(count(QStringLiteral("Magzinfo"), QStringLiteral("Code='M004'")), 0)
        << "a discarded issue goes";
}

// ---- the condition dialog -----------------------------------------------------------------------

TEST_F(MagzCatalogue, TheConditionDialogCriteriaEndWithTheKindOfIssue)
{
    conn().execScript(
        QStringLiteral("insert into Bookposi(Code) values ('A1'),('B2');"
                       "insert into Magzinfo(Code,Name,IsNew,Orderyear,IsOut) values"
                       " ('M005','读者文摘',false,'2013',NULL),('M006','读者',true,'2012',NULL);"));
    using Fill = std::function<void(TFrmMagzCond &)>;
    auto edit = [](QLineEdit *TFrmMagzCond::*field, const char *text) -> Fill {
        return [=](TFrmMagzCond &d) { (d.*field)->setText(QString::fromUtf8(text)); };
    };
    auto all = [](Fill then) -> Fill { // any year, so that one criterion shows alone
        return [=](TFrmMagzCond &d) {
            d.EditYear->clear();
            then(d);
        };
    };
    struct Case {
        const char *name;
        Fill fill;
        QStringList codes;
    } const cases[] = {
        {"the defaults: current issues of the business year",
         [](TFrmMagzCond &) {},
         {"M001", "M003", "M004"}},
        {"back issues", [](TFrmMagzCond &d) { d.Rbg->setChecked(true); }, {"M005"}},
        {"barcode part", all(edit(&TFrmMagzCond::EditCode, "04")), {"M004"}},
        {"name part", all(edit(&TFrmMagzCond::EditName, "读者")), {"M001", "M003", "M006"}},
        {"spell code start", all(edit(&TFrmMagzCond::EditName, "sx")), {"M004"}},
        {"call number part", all(edit(&TFrmMagzCond::EditScode, "/12")), {"M001"}},
        {"publisher part", all(edit(&TFrmMagzCond::EditPublisher, "河南")), {"M004"}},
        {"ISSN part", all(edit(&TFrmMagzCond::EditISBN, "1805")), {"M001", "M003"}},
        {"class part", all(edit(&TFrmMagzCond::EditSort, "K/")), {"M004"}},
        {"editor part", all(edit(&TFrmMagzCond::EditWriter, "读者杂志")), {"M001", "M003"}},
        {"shelf", all([](TFrmMagzCond &d) { d.CmbPosi->setEditText(QStringLiteral("B2")); }), {"M004"}},
        {"year", edit(&TFrmMagzCond::EditYear, "2012"), {"M006"}},
        {"issue number", edit(&TFrmMagzCond::EditNo, "6"), {"M001"}},
        {"在馆 takes a NULL state",
         all([](TFrmMagzCond &d) { d.CmbState->setEditText(QStringLiteral("在馆")); }),
         {"M003", "M006"}},
        {"外借", all([](TFrmMagzCond &d) { d.CmbState->setEditText(QStringLiteral("外借")); }), {"M001"}},
        {"报废", all([](TFrmMagzCond &d) { d.CmbState->setEditText(QStringLiteral("报废")); }), {"M004"}},
        {"contents part", all(edit(&TFrmMagzCond::EditRemarks, "卷首")), {"M003"}},
        {"a wildcard typed is text", all(edit(&TFrmMagzCond::EditName, "%")), {}},
        {"all criteria must hold",
         [](TFrmMagzCond &d) {
             d.EditName->setText(QStringLiteral("读者"));
             d.EditNo->setText(QStringLiteral("5"));
         },
         {"M003"}},
    };
    for (const Case &c : cases) {
        TFrmMagzCond d;
        d.show();
        c.fill(d);
        d.BtConfirm->click();
        EXPECT_EQ(d.result(), QDialog::Accepted) << c.name;
        EXPECT_EQ(codesWhere(d.Condition), c.codes) << c.name;
    }
    TFrmMagzCond d;
    d.show();
    EXPECT_EQ(d.EditYear->text(), QStringLiteral("2013"));
    EXPECT_TRUE(d.Rbx->isChecked());
    EXPECT_EQ(d.CmbPosi->count(), 2);
    d.BtConfirm->click();
    EXPECT_TRUE(d.Condition.text.endsWith(QStringLiteral("IsNew=?"))) << d.Condition.text.toStdString();
}
