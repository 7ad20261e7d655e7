// The pre-catalogue: call numbers counted over its own records and kept when a record moves
// into the catalogue, "转库" (refusals, keeping a copy or not, every column), "批量删除" deleting
// exactly the rows shown, the condition dialog without the copy criteria, the edit dialog's
// differences from the book dialog, and the import buttons.
#include "AcquisitionTestBase.h"

#include "app/bases/uDataBinder.h"
#include "app/catalogue/uBookCond.h"
#include "app/catalogue/uBookDataPreEdit.h"
#include "app/catalogue/uBookPreData.h"
#include "app/catalogue/uMarcIn.h"
#include "platform/db/LazyQuery.h"
#include "tests/app/ProgramDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

#include <utility>

using namespace qj::test;

namespace {

// Fixture helpers that fill BookinfoPre directly, bypassing the edit dialog, so the list tests
// start from known rows.
class PreCatalogue : public AcquisitionTest {
protected:
    /// A record as an import leaves it: a full description, no spell codes.
    int addRecord(const QString &name, const QString &sortCode, const QString &sortNum)
    {
        // Scode is built as class, slash and number, so "I242" and "7" give "I242/7". RegDate is
        // bound as 2013-05-02. Py, Wb and Wbh are left out, so a move must compute them itself.
        conn().exec(
            QStringLiteral(
                "insert into "
                "BookinfoPre(Name,YName,CodeSet,Scode,SortCode,SortNum,Publisher,Writer,Translator,"
                "BookPrice,AvePrice,BookPage,BookIsbn,PubNum,PubDate,Attach,language,Print,Size,Grade,"
                "Supplier,"
                "BookPosi,RegDate,Islimit,Remarks,Remarks1) values"
                "(?,'Dream','上',?,?,?,'人民文学出版社','曹雪芹','无',59.7,40.25,'1606','9787020002207','3',"
                "'2008-07','光盘','中文','精装','16开','A','新华书店','A1',?,'限制','爱情','摘要')"),
            {name, sortCode + QLatin1Char('/') + sortNum, sortCode, sortNum, QDate(2013, 5, 2)});
        // The new row's Id is returned so a test can later check whether the pre-catalogue kept
        // that exact record.
        return int(conn().lastInsertId());
    }
    /// 1,500 records of one class, the last ones titled apart.
    void addManyRecords()
    {
        // The recursive CTE yields i = 1..1500. Rows 1..1200 are named "前批"+i and rows 1201..1500
        // "后批"+i (300 rows). Even i take class I242 and odd i K2, 750 each. Scode and SortNum are
        // empty strings.
        conn().exec(
            QStringLiteral("insert into BookinfoPre(Name,SortCode,Scode,SortNum) "
                           "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1500) "
                           "select CASE WHEN i > 1200 THEN '后批' || i ELSE '前批' || i END, "
                           "CASE WHEN i % 2 = 0 THEN 'I242' ELSE 'K2' END, '', '' from n"));
    }
    // Counts BookinfoPre rows, optionally narrowed by a where clause.
    int preCount(const QString &where = {}) { return count(QStringLiteral("BookinfoPre"), where); }
};

} // namespace

// The numbering counts only pre-catalogue rows. The catalogue already has I242/1 to /3, yet the
// two new records get I242/1 and I242/2. Moving the first one keeps its number, so the catalogue
// ends with two rows at I242/1.
TEST_F(PreCatalogue, CallNumbersCountOverThePreCatalogueAndStayWhenMoved)
{
    ScriptedPrompt prompt;
    // The catalogue already uses I242/1 to /3; the pre-catalogue has none of the class.
    TFrmBookPreDataEdit d(programDb());
    // EditMode 1 is a new record. The subscriptions fixture uses 2, together with a key, to open
    // an existing one.
    d.EditMode = 1;
    d.show();
    for (const char *title : {"第一本", "第二本"}) {
        d.AdoqEdit->fieldByName(QStringLiteral("Name")).setValue(QString::fromUtf8(title));
        d.EditSort->setText(QStringLiteral("I242"));
        // The typed class is written into the record before the field is left, so the handler that
        // runs on leaving sees it.
        d.Binder->writeAll();
        leave(d.EditSort);
        // Save-and-add stores the record and starts a fresh one, so the loop saves two records.
        d.BtSaveAdd->click();
    }
    // A class the tree does not have yet is taken as typed.
    d.EditSort->setText(QStringLiteral("Z99"));
    d.Binder->writeAll();
    leave(d.EditSort);
    // A class that is not in the tree still starts at 1, and no message is raised for it.
    EXPECT_EQ(d.AdoqEdit->fieldByName(QStringLiteral("Scode")).asString(), QStringLiteral("Z99/1"));
    EXPECT_TRUE(prompt.messages().isEmpty()) << prompt.lastMessage().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select Scode from BookinfoPre where Name='第二本'")).toString(),
              QStringLiteral("I242/2"));

    TFrmBookPreData list(programDb());
    list.show();
    list.LocateKey(QStringLiteral("Id"),
                   scalar(QStringLiteral("select Id from BookinfoPre where Name='第一本'")).toString());
    // With ChkZk unchecked, the moved record leaves the pre-catalogue. The next test checks both
    // states.
    list.ChkZk->setChecked(false);
    // This queues the answer to the barcode prompt that Btzk raises.
    prompt.text(QStringLiteral("N001"));
    list.Btzk->click();
    EXPECT_EQ(scalar(QStringLiteral("select Scode from Bookinfo where Code='N001'")).toString(),
              QStringLiteral("I242/1"));
    // One I242/1 row was already in the catalogue and the moved record adds a second. This shows
    // the number is not recounted against the catalogue.
    EXPECT_EQ(count(QStringLiteral("Bookinfo"), QStringLiteral("Scode='I242/1'")), 2);
}

TEST_F(PreCatalogue, MovingARecordCopiesItsWholeDescriptionUnderTheBarcode)
{
    const int id = addRecord(QStringLiteral("红楼梦"), QStringLiteral("I242"), QStringLiteral("7"));
    TFrmBookPreData list(programDb());
    list.show();
    // Each case answers the barcode prompt. A non-empty message means the move is refused with
    // that text and the catalogue count stays the same: empty or blank input, a barcode clashing
    // with a catalogue one apart from case, or 31 characters. With keep set, the record stays, so
    // the N101 case can move it again.
    struct Case {
        const char *barcode;
        bool keep;
        const char *message; // empty: moved
    } const cases[] = {
        {"", true, "图书编号(条码号)不能为空!"},
        {"   ", true, "图书编号(条码号)不能为空!"},
        {"b001", true, "图书编号有重复,请重新录入!"}, // letter case aside
        {"0123456789012345678901234567890", true, "图书编号(条码号)不能超过30个字符!"},
        {"N100", true, ""}, // kept: it can move again
        {"N101", false, ""},
    };
    for (const Case &c : cases) {
        ScriptedPrompt prompt;
        list.ChkZk->setChecked(c.keep);
        prompt.text(QString::fromLatin1(c.barcode));
        // A message box appears only on refusal, so an Ok button is queued only for those cases.
        if (*c.message)
            prompt.button(QMessageBox::Ok);
        const int catalogued = count(QStringLiteral("Bookinfo"));
        list.Btzk->click();
        // The first request in every case, refusals included, is the barcode prompt with this
        // title.
        EXPECT_EQ(prompt.requests().front().title, QStringLiteral("请输入图书编号(条码号)"));
        if (*c.message) {
            EXPECT_EQ(prompt.lastMessage(), QString::fromUtf8(c.message)) << c.barcode;
            EXPECT_EQ(count(QStringLiteral("Bookinfo")), catalogued) << c.barcode;
            continue;
        }
        // Depending on ChkZk, the source row with this Id is still there (1) or gone (0).
        EXPECT_EQ(count(QStringLiteral("BookinfoPre"), QStringLiteral("Id=?"), {id}), c.keep ? 1 : 0)
            << c.barcode;
        EXPECT_EQ(count(QStringLiteral("Bookinfo")), catalogued + 1) << c.barcode;
    }
    // The only record was moved without keeping it, so the list is left empty.
    EXPECT_EQ(list.ADOqData->recordCount(), 0);

    // Every column of the description, the abstract and the spell codes, in stock.
    for (const char *barcode : {"N100", "N101"}) {
        qj::db::Query book(conn());
        book.open(QStringLiteral("select * from Bookinfo where Code=?"), {QString::fromLatin1(barcode)});
        ASSERT_FALSE(book.isEmpty());
        auto v = [&](const char *column) { return book.fieldByName(QString::fromLatin1(column)).asString(); };
        // The values are those of addRecord. The catalogue adds Py "hlm", computed from the title,
        // and RegDate comes back from the 2013-05-02 date.
        const QStringList expected{"红楼梦",         "Dream",  "上",       "I242/7", "I242",       "7",
                                   "人民文学出版社", "曹雪芹", "无",       "59.7",   "40.25",      "1606",
                                   "9787020002207",  "3",      "2008-07",  "光盘",   "中文",       "精装",
                                   "16开",           "A",      "新华书店", "A1",     "2013-05-02", "限制",
                                   "爱情",           "摘要",   "hlm",      ""};
        const QStringList got{v("Name"),     v("YName"),     v("CodeSet"),  v("Scode"),      v("SortCode"),
                              v("SortNum"),  v("Publisher"), v("Writer"),   v("Translator"), v("BookPrice"),
                              v("AvePrice"), v("BookPage"),  v("BookIsbn"), v("PubNum"),     v("PubDate"),
                              v("Attach"),   v("language"),  v("Print"),    v("Size"),       v("Grade"),
                              v("Supplier"), v("BookPosi"),  v("RegDate"),  v("IsLimit"),    v("Remarks"),
                              v("Remarks1"), v("Py"),        v("IsOut")};
        EXPECT_EQ(got, expected) << barcode;
        // The Wb and Wbh spell codes are only checked for being filled, not for their exact value.
        EXPECT_FALSE(v("Wb").isEmpty());
        EXPECT_FALSE(v("Wbh").isEmpty());
        EXPECT_TRUE(book.fieldByName(QStringLiteral("IsOut")).value().isValid() &&
                    !book.fieldByName(QStringLiteral("IsOut")).isNull());
    }

    // Found by its pinyin initials in the catalogue's quick search.
    EXPECT_EQ(count(QStringLiteral("Bookinfo"), QStringLiteral("Py like 'hl%'")), 2);
}

// With no records, neither the move nor the bulk delete puts any prompt or message on screen.
TEST_F(PreCatalogue, MovingFromAnEmptyListAsksNothing)
{
    ScriptedPrompt prompt;
    TFrmBookPreData list(programDb());
    list.show();
    list.Btzk->click();
    list.BtDelAll->click();
    EXPECT_TRUE(prompt.requests().empty());
}

TEST_F(PreCatalogue, BulkDeleteDeletesExactlyTheRowsShown)
{
    // label names the case; show brings the list to the rows under test; left is the rows
    // remaining out of 1500; shownAfter is what the same search shows after the delete. Worked
    // numbers: as opened, 1000 rows are shown and 500 remain. "后批" shows 300, leaving 1200. An
    // empty quick search shows all 1500. Class I242 shows 750. A cancelled condition keeps the
    // previous "后批" filter.
    struct Case {
        const char *label;
        std::function<void(TFrmBookPreData &, ScriptedPrompt &)> show;
        int left;       // of 1,500
        int shownAfter; // the same search again
    } const cases[] = {
        {"as opened: the first thousand", [](TFrmBookPreData &, ScriptedPrompt &) {}, 500, 500},
        {"after a quick search",
         [](TFrmBookPreData &l, ScriptedPrompt &) {
             // "后批" matches only names 1201..1500, so 300 rows are shown.
             l.Editcode->setText(QStringLiteral("后批"));
             l.SbtFind->click();
         },
         1200, 0},
        {"after a quick search with nothing typed: every row shown",
         [](TFrmBookPreData &l, ScriptedPrompt &) { l.SbtFind->click(); }, 0, 0},
        {"after a condition",
         [](TFrmBookPreData &l, ScriptedPrompt &p) {
             p.handle(withDialog<TFrmBookCond>([](TFrmBookCond &d) {
                 d.EditSort->setText(QStringLiteral("I242"));
                 d.BtConfirm->click();
             }));
             l.BtFind->click();
         },
         750, 0},
        {"after a condition, then a cancelled one",
         [](TFrmBookPreData &l, ScriptedPrompt &p) {
             p.handle(withDialog<TFrmBookCond>([](TFrmBookCond &d) {
                 d.EditName->setText(QStringLiteral("后批"));
                 d.BtConfirm->click();
             }));
             l.BtFind->click();
             p.handle(withDialog<TFrmBookCond>([](TFrmBookCond &d) {
                 d.EditName->setText(QStringLiteral("前批"));
                 d.BtCancel->click();
             }));
             l.BtFind->click();
         },
         1200, 0},
    };
    for (const Case &c : cases) {
        // Each case starts from a fresh set of 1500 rows.
        conn().exec(QStringLiteral("delete from BookinfoPre"));
        addManyRecords();
        ScriptedPrompt prompt;
        TFrmBookPreData list(programDb());
        list.show();
        c.show(list, prompt);
        // The row count is read before the delete. It is then checked as 1500 minus what remains,
        // so the rows deleted are exactly the rows shown.
        const int shown = list.ADOqData->recordCount();
        // This Ok confirms the "delete all shown" question.
        prompt.button(QMessageBox::Ok);
        list.BtDelAll->click();
        EXPECT_EQ(prompt.lastMessage(), QStringLiteral("是否删除显示的全部记录？")) << c.label;
        EXPECT_EQ(preCount(), c.left) << c.label;
        EXPECT_EQ(shown, 1500 - c.left) << c.label;
        // The list follows: the same search shows what is left of it.
        EXPECT_EQ(list.ADOqData->recordCount(), c.shownAfter) << c.label;
    }
    // Cancelled: nothing goes.
    conn().exec(QStringLiteral("delete from BookinfoPre"));
    addManyRecords();
    ScriptedPrompt prompt;
    TFrmBookPreData list(programDb());
    list.show();
    // Cancel on the same question must leave all 1500 rows in place.
    prompt.button(QMessageBox::Cancel);
    list.BtDelAll->click();
    EXPECT_EQ(preCount(), 1500);
}

// In the condition dialog, the barcode, state and barcode-range controls are disabled and focus
// starts on the title. A state typed anyway adds no filter, so "边" alone finds 边城.
TEST_F(PreCatalogue, TheConditionDialogLeavesOutTheCopyCriteria)
{
    addRecord(QStringLiteral("红楼梦"), QStringLiteral("I242"), QStringLiteral("1"));
    addRecord(QStringLiteral("边城"), QStringLiteral("I246"), QStringLiteral("1"));
    ScriptedPrompt prompt;
    TFrmBookPreData list(programDb());
    list.show();
    prompt.handle(withDialog<TFrmBookCond>([](TFrmBookCond &d) {
        for (QWidget *w :
             std::initializer_list<QWidget *>{d.EditCode, d.CmbState, d.ChkCode, d.EditFrom, d.EditTo})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_EQ(d.focusWidget(), d.EditName);
        d.CmbState->setEditText(QStringLiteral("在馆")); // even when set, no criterion
        d.EditName->setText(QStringLiteral("边"));
        d.BtConfirm->click();
    }));
    list.BtFind->click();
    ASSERT_EQ(list.ADOqData->recordCount(), 1);
    EXPECT_EQ(list.currentValue(QStringLiteral("Name")), QStringLiteral("边城"));
    // EditQty shows the number of rows the search found.
    EXPECT_EQ(list.EditQty->text(), QStringLiteral("1"));
}

// The pre-catalogue editor has no barcode, set checkbox or out field, and focus starts on the
// ISBN. RegDate defaults to 2013-05-20, the date the fixture treats as today.
TEST_F(PreCatalogue, TheEditDialogIsTheBookDialogWithoutBarcode)
{
    // The BookPub row maps the ISBN prefix "7-537" to a publisher. "7-5378-0001-2" starts with it,
    // so leaving the ISBN fills "五字社".
    conn().execScript(QStringLiteral("insert into BookPub(Code,Isbn) values ('五字社','7-537');"));
    ScriptedPrompt prompt;
    TFrmBookPreDataEdit d(programDb());
    d.EditMode = 1;
    d.show();
    EXPECT_EQ(d.EditCode, nullptr);
    EXPECT_EQ(d.ChkSet, nullptr);
    EXPECT_EQ(d.findChild<QLineEdit *>(QStringLiteral("EditIsOut")), nullptr);
    EXPECT_EQ(d.focusWidget(), d.EditISBN);
    EXPECT_EQ(d.AdoqEdit->fieldByName(QStringLiteral("RegDate")).asString(), QStringLiteral("2013-05-20"));

    // Leaving the ISBN fills the publisher by prefix.
    d.EditISBN->setText(QStringLiteral("7-5378-0001-2"));
    d.Binder->writeAll();
    leave(d.EditISBN);
    EXPECT_EQ(d.EditPublisher->text(), QStringLiteral("五字社"));

    // Title and class are required.
    prompt.button(QMessageBox::Ok);
    // Saving an empty record is refused and nothing is written.
    d.BtSaveAdd->click();
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("图书编号、中文名称和类别必须填写！"));
    EXPECT_EQ(preCount(), 0);

    // Saved with spell codes; the next record copies it when asked.
    d.AdoqEdit->fieldByName(QStringLiteral("Name")).setValue(QStringLiteral("红楼梦"));
    d.AdoqEdit->fieldByName(QStringLiteral("SortCode")).setValue(QStringLiteral("I242"));
    d.AdoqEdit->fieldByName(QStringLiteral("Remarks1")).setValue(QStringLiteral("摘要"));
    // ChkCopy makes save-and-add start the next record with the saved values: title, abstract and
    // the publisher found from the ISBN.
    d.ChkCopy->setChecked(true);
    d.BtSaveAdd->click();
    // Py is computed on save from the title.
    EXPECT_EQ(scalar(QStringLiteral("select Py from BookinfoPre where Name='红楼梦'")).toString(),
              QStringLiteral("hlm"));
    EXPECT_EQ(d.AdoqEdit->fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("红楼梦"));
    EXPECT_EQ(d.AdoqEdit->fieldByName(QStringLiteral("Remarks1")).asString(), QStringLiteral("摘要"));
    EXPECT_EQ(d.AdoqEdit->fieldByName(QStringLiteral("Publisher")).asString(), QStringLiteral("五字社"));

    // Edit mode finds the record by Id.
    TFrmBookPreDataEdit e(programDb());
    // EditMode 2 loads the row with this RecordId instead of starting a new one.
    e.EditMode = 2;
    e.RecordId = scalar(QStringLiteral("select Id from BookinfoPre")).toInt();
    e.show();
    EXPECT_EQ(e.EditName->text(), QStringLiteral("红楼梦"));
    e.AdoqEdit->fieldByName(QStringLiteral("Writer")).setValue(QStringLiteral("曹雪芹"));
    e.BtSaveExit->click();
    EXPECT_EQ(scalar(QStringLiteral("select Writer from BookinfoPre where Id=?"), {e.RecordId}).toString(),
              QStringLiteral("曹雪芹"));
    // After the save, SavedRecordId holds the Id as text.
    EXPECT_EQ(e.SavedRecordId, QString::number(e.RecordId));
}

TEST_F(PreCatalogue, TheListSearchesWithoutBarcodeAndImportsMarc)
{
    addRecord(QStringLiteral("红楼梦"), QStringLiteral("I242"), QStringLiteral("1"));
    // Only the first record gets a Py, so "hl" can match just that one.
    conn().exec(QStringLiteral("update BookinfoPre set Py='hlm'"));
    addRecord(QStringLiteral("边城"), QStringLiteral("I246"), QStringLiteral("1"));
    // Without the import wizard wired (an earlier test of the program may have wired it).
    const auto wizard = std::exchange(CatalogueImportHook, {});
    const auto rewire = qScopeGuard([&] { CatalogueImportHook = wizard; });
    ScriptedPrompt prompt;
    TFrmBookPreData list(programDb());
    list.show();
    EXPECT_EQ(list.EditQty->text(), QStringLiteral("2"));
    struct Case {
        // field is a pointer-to-member choosing the search box for each case. The three boxes are
        // cleared first, so one criterion applies at a time. The hyphenated ISBN with a lower-case
        // x matches the stored 13-digit ISBN of both rows. "I24" matches the start of both
        // classes.
        QLineEdit *TFrmBookPreData::*field;
        const char *text;
        int rows;
    } const cases[] = {
        {&TFrmBookPreData::Editcode, "hl", 1},     // spell code
        {&TFrmBookPreData::Editcode, "I246/1", 1}, // call number
        {&TFrmBookPreData::Editcode, "城", 1},
        {&TFrmBookPreData::EditIsbn, "7-02-000220-x", 2}, // the ISBN in all its forms
        {&TFrmBookPreData::EditSort, "I24", 2},
    };
    for (const Case &c : cases) {
        for (QLineEdit *e : {list.Editcode, list.EditIsbn, list.EditSort})
            e->clear();
        (list.*c.field)->setText(QString::fromUtf8(c.text));
        list.SbtFind->click();
        EXPECT_EQ(list.ADOqData->recordCount(), c.rows) << c.text;
    }

    // Deleting a record needs no loan check (the records have no loan state).
    list.Editcode->clear();
    list.EditSort->clear();
    list.SbtFind->click();
    prompt.button(QMessageBox::Ok);
    list.BtDelete->click();
    EXPECT_EQ(preCount(), 1);

    // "Marc导入" opens the MARC import; "Excel导入" waits for the import wizard.
    EXPECT_TRUE(list.BtMarc->isEnabled());
    // The flag is set only when the MARC import dialog actually opens.
    bool shown = false;
    prompt.handle(withDialog<TFrmMarcIn>([&](TFrmMarcIn &d) {
        shown = true;
        d.BtCancel->click();
    }));
    list.BtMarc->click();
    EXPECT_TRUE(shown);
    // The Excel button stays disabled because the hook was cleared above.
    EXPECT_FALSE(list.BtExcel->isEnabled());
}
