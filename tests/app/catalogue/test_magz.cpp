// The periodical catalogue, the book catalogue's second profile: the list in code order with its
// quick search and totals, what the edit dialog has alone (the copy by ISSN, the kind of issue,
// the year and frequency), and the condition dialog ending with the kind of issue. What the edit
// dialog shares with the book dialog is tried in test_catalogueedit.
#include "CatalogueTestBase.h"

#include "app/bases/uDataBinder.h"
#include "app/catalogue/uMagzCond.h"
#include "app/catalogue/uMagzData.h"
#include "app/catalogue/uMagzDataEdit.h"
#include "app/catalogue/uSortSet.h"
#include "platform/db/LazyQuery.h"
#include "tests/app/ProgramDatabase.h"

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

// Each test gets the base catalogue fixture plus the seeded periodical rows that the tests below
// look up by code (M001 to M004). Tests that need more rows add them themselves.
class MagzCatalogue : public CatalogueWindowTest {
protected:
    // The periodical rows are seeded only after the base SetUp has run. That way they sit on top
    // of whatever the base fixture prepares.
    void SetUp() override
    {
        CatalogueWindowTest::SetUp();
        seedPeriodicalCatalogue(conn());
    }
    // With an empty code the dialog opens a new issue, and the tests expect EditMode 1 for that.
    // With a code it opens that Magzinfo row, with EditMode 2 as checked in the list test.
    std::unique_ptr<TFrmMagzDataEdit> open(const QString &code = {})
    {
        return openEdit<TFrmMagzDataEdit>(QStringLiteral("Magzinfo"), code);
    }
    using CatalogueWindowTest::codesWhere;
    // This overload fixes the table to Magzinfo. The using declaration above it matters: without
    // it, this same-named member would hide the base class's codesWhere overloads.
    QStringList codesWhere(const qj::db::SqlCondition &condition)
    {
        return codesWhere(QStringLiteral("Magzinfo"), condition);
    }
};

} // namespace

// ---- the edit dialog ----------------------------------------------------------------------------

TEST_F(MagzCatalogue, LeavingTheIssnCopiesTheFirstIssueCataloguedUnderIt)
{
    // A new issue's year is taken from the session's business year, which is 2013 here. The
    // SaveAndAdd test moves it to 2014 to show that.
    auto d = open();
    EXPECT_EQ(text(*d, "Orderyear"), QStringLiteral("2013")) << "a new issue starts in the business year";
    EXPECT_EQ(field(*d, "RegDate").asDate(), QDate(2013, 5, 20));
    // setText alone only changes the box. Binder->writeAll then copies it into the bound record,
    // so the new ISSN is there when the focus leaves.
    d->EditISBN->setText(QStringLiteral("1005-1805"));
    d->Binder->writeAll();
    leave(d->EditISBN);
    // The name, call number, issue number and contents all come from the issue already catalogued
    // under 1005-1805.
    EXPECT_EQ(text(*d, "Name"), QStringLiteral("读者"));
    EXPECT_EQ(text(*d, "Scode"), QStringLiteral("G2/3")) << "from the first issue catalogued (by Id)";
    EXPECT_EQ(text(*d, "PeriodNo"), QStringLiteral("5"));
    EXPECT_EQ(text(*d, "Remarks"), QStringLiteral("卷首语"));
    // The barcode is not copied, so the new issue still needs a code of its own.
    EXPECT_TRUE(text(*d, "Code").isEmpty());

    // An issue being edited keeps its description while its ISSN stays as it was ...
    auto e = open(QStringLiteral("M002"));
    set(*e, "PeriodNo", QStringLiteral("3"));
    // The ISSN was not touched, so leaving the box must not overwrite the issue number that was
    // just typed (3 stays 3).
    leave(e->EditISBN);
    EXPECT_EQ(text(*e, "Name"), QStringLiteral("收获"));
    EXPECT_EQ(text(*e, "PeriodNo"), QStringLiteral("3"));
    // ... and takes another once the ISSN is changed.
    e->EditISBN->setText(QStringLiteral("0583-0214"));
    // The new ISSN has to reach the record before the focus-out, just as for the new issue above.
    e->Binder->writeAll();
    leave(e->EditISBN);
    EXPECT_EQ(text(*e, "Name"), QStringLiteral("史学月刊"));
    // The description is replaced, but the code of the row being edited is kept.
    EXPECT_EQ(text(*e, "Code"), QStringLiteral("M002"));
}

// Rbx pairs with IsNew 1 and Rbg with IsNew 0. Checking either radio swaps which issue-number box
// is shown. isVisibleTo measures visibility relative to the dialog, so it holds whatever the
// dialog's own state is.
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
    // Saving writes the radio's kind back: Rbg was chosen, so the stored IsNew becomes 0.
    EXPECT_EQ(scalar(QStringLiteral("select IsNew from Magzinfo where Code='M003'")).toInt(), 0);

    // M002 opens as a back issue (IsNew 0). Choosing Rbx and saving must turn it into 1.
    auto back = open(QStringLiteral("M002"));
    EXPECT_TRUE(back->Rbg->isChecked());
    back->Rbx->setChecked(true);
    back->BtSaveExit->click();
    EXPECT_EQ(scalar(QStringLiteral("select IsNew from Magzinfo where Code='M002'")).toInt(), 1);

    auto fresh = open();
    EXPECT_TRUE(fresh->Rbg->isChecked()) << "a new issue is a back issue until chosen otherwise";
}

// The business date is set before the dialog opens, so its default year is 2014 rather than the
// fixture's 2013.
TEST_F(MagzCatalogue, SaveAndAddKeepsTheKindOfIssueAndTheBusinessYear)
{
    ProgramSession().businessDate = QDate(2014, 1, 6);
    auto d = open();
    d->ChkCopy->setChecked(true);
    d->Rbx->setChecked(true);
    describe(*d, QStringLiteral("N1"), QStringLiteral("读者"), QStringLiteral("G2"));
    leave(d->EditSort);
    set(*d, "PeriodNo", QStringLiteral("1"));
    set(*d, "BookPrice", 5.5);
    // Save-and-add leaves the dialog in add mode. The business year and the chosen kind (Rbx)
    // carry over to the next blank issue.
    d->BtSaveAdd->click();
    EXPECT_EQ(d->EditMode, 1);
    EXPECT_EQ(text(*d, "Orderyear"), QStringLiteral("2014"));
    EXPECT_TRUE(d->Rbx->isChecked());

    set(*d, "Code", QStringLiteral("N2"));
    set(*d, "PeriodNo", QStringLiteral("2"));
    // The copy box is unchecked only before the second save. So N2 is still saved with the copied
    // name 读者, which is why the count below reaches two, and only the blank record that follows
    // loses it.
    d->ChkCopy->setChecked(false);
    d->BtSaveAdd->click();
    EXPECT_TRUE(text(*d, "Name").isEmpty());
    EXPECT_EQ(text(*d, "Orderyear"), QStringLiteral("2014"));
    EXPECT_EQ(
        count(QStringLiteral("Magzinfo"), QStringLiteral("Name='读者' and IsNew=true and Orderyear='2014'")),
        2);
}

// The frequency list holds ten entries, with 月报 last.
TEST_F(MagzCatalogue, TheFrequencyListAndTheYear)
{
    auto d = open();
    EXPECT_EQ(d->CmbPubfreq->count(), 10);
    EXPECT_EQ(d->CmbPubfreq->itemText(9), QStringLiteral("月报"));
    EXPECT_EQ(d->EditYear->maxLength(), 4);
    d->EditYear->clear();
    // Typing 2, 0, a, 1 leaves 201. The letter is rejected, while the digits before and after it
    // are kept.
    QTest::keyClicks(d->EditYear, QStringLiteral("20a1"));
    EXPECT_EQ(d->EditYear->text(), QStringLiteral("201")) << "the year takes digits only";
}

// ---- the list -----------------------------------------------------------------------------------

TEST_F(MagzCatalogue, TheListIsInCodeOrderAndSearchesByCodeNameCallNumberSpellCodeOrClass)
{
    // The scripted prompt answers whatever message boxes or dialogs the window raises during the
    // test.
    ScriptedPrompt prompt;
    TFrmMagzData w(programDb());
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("期刊编目"));
    EXPECT_EQ(w.LbQuick->text(), QStringLiteral("条形码/名称/索刊号:"));
    // Excel import stays disabled while CatalogueImportHook is unset. The end of this test sets
    // the hook and builds a second window to show it enabled.
    EXPECT_FALSE(w.BtExcel->isEnabled());
    EXPECT_EQ(codesOf(*w.ADOqData), (QStringList{"M001", "M002", "M003", "M004"}));
    // The totals cover the four seeded rows: a count of 4 and a price sum of 37.50.
    EXPECT_EQ(w.EditQty->text(), QStringLiteral("4"));
    EXPECT_EQ(w.EditPrice->text(), QStringLiteral("37.50"));

    // Each case types into either the quick box or the class box and clears the other one, so one
    // criterion is tried at a time.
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
        // Return in the box runs the search. codesOf then reads the list in its code order.
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(codesOf(*w.ADOqData), c.found) << c.name;
    }
    // The class picker searches even when nothing was chosen.
    conn().exec(QStringLiteral("update Magzinfo set SortCode='G2' where Code='M002'"));
    prompt.handle(withDialog<TFrmSortSet>([](TFrmSortSet &picker) { picker.TbtExit->click(); }));
    // The class box still holds G from the last case. So the search that follows the picker's exit
    // finds M001 and M003, plus M002, whose class was just set to G2.
    w.SbtSort->click();
    EXPECT_EQ(codesOf(*w.ADOqData), (QStringList{"M001", "M002", "M003"}));
    EXPECT_EQ(w.EditQty->text(), QStringLiteral("3"));

    // Once the import wizard is there, "Excel导入" hands it the periodical table.
    QStringList asked;
    // The hook records the mode and table that the window passes.
    CatalogueImportHook = [&](qj::db::Connection &, TXJDBGrid *, const QString &mode, const QString &table,
                              const QString &) { asked << mode << table; };
    {
        TFrmMagzData withImport(programDb());
        withImport.show();
        EXPECT_TRUE(withImport.BtExcel->isEnabled());
        withImport.BtExcel->click();
    }
    // Clearing the hook keeps it from reaching later tests.
    CatalogueImportHook = nullptr;
    EXPECT_EQ(asked, (QStringList{"Share", "MagzInfo"}));
}

TEST_F(MagzCatalogue, AnIssueOnLoanIsNotDeletedAndEditsReLocateById)
{
    ScriptedPrompt prompt;
    TFrmMagzData w(programDb());
    w.show();
    // LocateKey makes M001 the current row, so the delete acts on it.
    w.LocateKey(QStringLiteral("Code"), QStringLiteral("M001"));
    prompt.button(QMessageBox::Ok);
    w.BtDelete->click();
    // M001 is on loan, so the delete is refused with this notice and all four rows remain.
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("该书籍正在外借,不能删除!"));
    EXPECT_EQ(count(QStringLiteral("Magzinfo")), 4);

    w.LocateKey(QStringLiteral("Code"), QStringLiteral("M003"));
    // The edit dialog runs modally. This handler acts inside it, changing the code straight in the
    // dialog's query before saving.
    prompt.handle(withDialog<TFrmMagzDataEdit>([](TFrmMagzDataEdit &d) {
        EXPECT_EQ(d.EditMode, 2);
        EXPECT_TRUE(d.Rbx->isChecked()) << "the kind of the row being edited";
        d.AdoqEdit->fieldByName(QStringLiteral("Code")).setValue(QStringLiteral("M000"));
        d.BtSaveExit->click();
    }));
    w.BtEdit->click();
    // After the save the list finds the row again even though its code changed from M003 to M000.
    // In code order M000 then sorts first.
    EXPECT_EQ(w.currentValue(QStringLiteral("Code")), QStringLiteral("M000"));
    EXPECT_EQ(codesOf(*w.ADOqData).first(), QStringLiteral("M000"));

    // M004 is the discarded issue (the condition test finds it under 报废). After Ok its delete goes
    // ahead.
    w.LocateKey(QStringLiteral("Code"), QStringLiteral("M004"));
    prompt.button(QMessageBox::Ok);
    w.BtDelete->click();
    EXPECT_EQ(count(QStringLiteral("Magzinfo"), QStringLiteral("Code='M004'")), 0)
        << "a discarded issue goes";
}

// ---- the condition dialog -----------------------------------------------------------------------

TEST_F(MagzCatalogue, TheConditionDialogCriteriaEndWithTheKindOfIssue)
{
    // The inserts add two shelves, which give CmbPosi its two entries below. They also add M005, a
    // 2013 back issue, and M006, a 2012 current issue, both with a NULL state.
    conn().execScript(
        QStringLiteral("insert into Bookposi(Code) values ('A1'),('B2');"
                       "insert into Magzinfo(Code,Name,IsNew,Orderyear,IsOut) values"
                       " ('M005','读者文摘',false,'2013',NULL),('M006','读者',true,'2012',NULL);"));
    using Fill = std::function<void(TFrmMagzCond &)>;
    // edit builds a Fill that sets one of the dialog's line edits, chosen through a pointer to
    // member.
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
    // A fresh dialog per case means one case's input never carries into the next. Each case starts
    // from the defaults: year 2013, current issues.
    for (const Case &c : cases) {
        TFrmMagzCond d(programDb());
        d.show();
        c.fill(d);
        d.BtConfirm->click();
        EXPECT_EQ(d.result(), QDialog::Accepted) << c.name;
        // codesWhere applies the dialog's Condition to Magzinfo. For example, the "year" case
        // keeps Rbx and types 2012, so only M006 is found.
        EXPECT_EQ(codesWhere(d.Condition), c.codes) << c.name;
    }
    TFrmMagzCond d(programDb());
    d.show();
    EXPECT_EQ(d.EditYear->text(), QStringLiteral("2013"));
    EXPECT_TRUE(d.Rbx->isChecked());
    EXPECT_EQ(d.CmbPosi->count(), 2);
    d.BtConfirm->click();
    // The kind of issue is the last criterion, bound as a parameter rather than spliced into the
    // text.
    EXPECT_TRUE(d.Condition.text.endsWith(QStringLiteral("IsNew=?"))) << d.Condition.text.toStdString();
}
