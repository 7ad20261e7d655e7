// Subscription orders, books and periodicals through the same tables: the order amount, the
// order number (duplicates, fixed once saved), what a save needs, "清除购齐", the quick search
// and the condition criteria, and copies catalogued completing an order.
#include "AcquisitionTestBase.h"

#include "app/bases/uDataBinder.h"
#include "app/catalogue/uBookDataEdit.h"
#include "app/catalogue/uBookShortData.h"
#include "app/catalogue/uMagzOrderData.h"
#include "app/catalogue/uSortSet.h"
#include "platform/db/LazyQuery.h"
#include "tests/app/ProgramDatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace qj::test;

namespace {

/// One of the two twins: its table and its windows.
struct OrderTwin {
    // A label used only in failure output.
    const char *name;
    // The table that both the fixture rows and the checks read.
    QString table;
    // The factories build a fresh window on programDb each time they are called, so a test can
    // open as many as it needs.
    std::function<std::unique_ptr<TSubscriptionList>()> list;
    std::function<std::unique_ptr<TSubscriptionEdit>()> edit;
    std::function<std::unique_ptr<TSubscriptionCond>()> cond;
};

// Each test loops over both entries, so every behaviour is checked once for books and once for
// periodicals.
std::vector<OrderTwin> twins()
{
    return {
        {"books", QStringLiteral("BookShort"),
         [] { return std::make_unique<TFrmBookShortData>(programDb()); },
         [] { return std::make_unique<TFrmBookShortDataEdit>(programDb()); },
         [] { return std::make_unique<TFrmBookShortCond>(programDb()); }},
        {"periodicals", QStringLiteral("MagzOrder"),
         [] { return std::make_unique<TFrmMagzOrderData>(programDb()); },
         [] { return std::make_unique<TFrmMagzOrderDataEdit>(programDb()); },
         [] { return std::make_unique<TFrmMagzOrderCond>(programDb()); }},
    };
}

class Subscriptions : public AcquisitionTest {
protected:
    // Both tables get the same four orders, with RegQty ordered and BeBuy arrived: D001 3/2, D002
    // 3/3, D003 3/4, D004 1/0. BookSum is price times quantity, e.g. 25.5×3 = 76.5. D004 carries
    // "%", "_", a quote in the writer and an empty ISBN.
    void SetUp() override
    {
        AcquisitionTest::SetUp();
        for (const OrderTwin &t : twins())
            conn().execScript(
                QStringLiteral(
                    "insert into "
                    "%1(Code,Name,Sortcode,Publisher,Writer,BookIsbn,BookPrice,RegQty,BeBuy,BookSum,Tel) "
                    "values"
                    " ('D001','红楼梦','I242','人民文学出版社','曹雪芹','9787020002207',25.5,3,2,76.5,'0351-"
                    "1'),"
                    " ('D002','边城','I242','北岳文艺出版社','沈从文','9787020000001',18,3,3,54,'0351-2'),"
                    " ('D003','骆驼祥子','I24','人民文学出版社','老舍','9787020000002',20,3,4,60,'010-3'),"
                    " ('D004','50%_折扣','I2421','某社','某''人','',1,1,0,1,'');")
                    .arg(t.table));
    }
    // Without a code the dialog opens a new order (mode 1); with one it opens that order by Code
    // (mode 2).
    std::unique_ptr<TSubscriptionEdit> openEdit(const OrderTwin &t, const QString &code = {})
    {
        auto d = t.edit();
        d->EditMode = code.isEmpty() ? 1 : 2;
        d->KeyField = QStringLiteral("Code");
        d->KeyValue = code;
        d->show();
        return d;
    }
    // Sets the text only. Each test decides when to write it into the record and when to leave the
    // field.
    static void type(QLineEdit *edit, const QString &text) { edit->setText(text); }
    static QString field(TSubscriptionEdit &d, const char *name)
    {
        return d.AdoqEdit->fieldByName(QString::fromLatin1(name)).asString();
    }
    // Rows are sorted by Code, so the comparisons do not depend on storage order. The where clause
    // and its bound values are optional.
    QStringList codes(const QString &table, const QString &where = {}, const QVariantList &values = {})
    {
        qj::db::Query q(conn());
        q.open(QStringLiteral("select Code from ") + table +
                   (where.isEmpty() ? QString() : QStringLiteral(" where ") + where) +
                   QStringLiteral(" order by Code"),
               values);
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.fieldByName(QStringLiteral("Code")).asString();
        return out;
    }
};

} // namespace

// Leaving either field sets the amount to quantity times price, e.g. 3×12.5 = 37.5 and 4×0.0001 =
// 0.0004. When either text is empty, the preset 999 stays.
TEST_F(Subscriptions, TheAmountIsQuantityTimesPriceOnLeavingEither)
{
    ScriptedPrompt prompt;
    struct Case {
        const char *qty;
        const char *price;
        bool leavePrice; // else the quantity
        const char *sum;
    } const cases[] = {
        {"3", "12.5", true, "37.5"},
        {"4", "0.0001", false, "0.0004"}, // money stays exact
        {"", "12.5", true, "999"},        // a field without text: the amount stays
        {"2", "", false, "999"},
    };
    for (const OrderTwin &t : twins()) {
        for (const Case &c : cases) {
            auto d = openEdit(t);
            // The preset 999 shows whether a case computed anything at all.
            d->AdoqEdit->fieldByName(QStringLiteral("BookSum")).setValue(999);
            type(d->EditQty, QString::fromLatin1(c.qty));
            type(d->EditPrice, QString::fromLatin1(c.price));
            d->Binder->writeAll();
            leave(c.leavePrice ? d->EditPrice : d->EditQty);
            EXPECT_EQ(field(*d, "BookSum"), QString::fromLatin1(c.sum))
                << t.name << " " << c.qty << "×" << c.price;
            EXPECT_EQ(d->EditSum->text(), QString::fromLatin1(c.sum)) << t.name;
        }
        // An amount typed over is computed again when either field is left, also unchanged.
        auto d = openEdit(t, QStringLiteral("D001"));
        type(d->EditSum, QStringLiteral("70"));
        d->Binder->writeAll();
        leave(d->EditQty);
        EXPECT_EQ(field(*d, "BookSum"), QStringLiteral("76.5")) << t.name;
    }
}

// F5 in the class field opens the class picker, and choosing node "0009" puts "I" into Sortcode.
// Return in the remarks moves focus to save-and-add without adding a line.
TEST_F(Subscriptions, F5PicksTheClassAndEnterInTheRemarksGoesToSaveAndAdd)
{
    for (const OrderTwin &t : twins()) {
        ScriptedPrompt prompt;
        auto d = openEdit(t);
        prompt.handle(withDialog<TFrmSortSet>([](TFrmSortSet &picker) {
            picker.Tvtemp->setCurrentItem(picker.nodeOf(QStringLiteral("0009")));
            picker.TbtOk->click();
        }));
        QTest::keyClick(d->EditSort, Qt::Key_F5);
        EXPECT_EQ(field(*d, "Sortcode"), QStringLiteral("I")) << t.name;

        d->Memo1->setFocus();
        QTest::keyClick(d->Memo1, Qt::Key_Return);
        EXPECT_EQ(d->focusWidget(), d->BtSaveAdd) << t.name;
        EXPECT_TRUE(d->Memo1->toPlainText().isEmpty()) << t.name;
    }
}

// A duplicate number is caught, apart from letter case, both on leaving the field and on saving.
// Saving needs a number and a title, and save-and-add resets the date and the number. An order
// opened for editing has a read-only number that does not count as its own duplicate.
TEST_F(Subscriptions, AnOrderNumberIsUniqueAndFixedOnceSaved)
{
    for (const OrderTwin &t : twins()) {
        ScriptedPrompt prompt;
        auto d = openEdit(t);
        EXPECT_EQ(field(*d, "RegDate"), QStringLiteral("2013-05-20")) << t.name;

        // Left: said and emptied, letter case aside.
        type(d->EditCode, QStringLiteral("d001"));
        d->Binder->writeAll();
        prompt.button(QMessageBox::Ok);
        leave(d->EditCode);
        EXPECT_EQ(prompt.lastMessage(), QStringLiteral("该编号已有重码！请重新录入")) << t.name;
        // Leaving the field with "d001" empties it, because D001 already exists.
        EXPECT_TRUE(field(*d, "Code").isEmpty()) << t.name;

        // Saved without leaving the field: refused, nothing written, the typing kept.
        d->AdoqEdit->fieldByName(QStringLiteral("Code")).setValue(QStringLiteral("D002"));
        d->AdoqEdit->fieldByName(QStringLiteral("Name")).setValue(QStringLiteral("新书"));
        prompt.button(QMessageBox::Ok);
        d->BtSaveExit->click();
        EXPECT_EQ(prompt.lastMessage(), QStringLiteral("该编号已有重码！请重新录入")) << t.name;
        // Saving with D002 writes nothing: the stored D002 keeps its title, while the dialog keeps
        // the typed one.
        EXPECT_EQ(scalar(QStringLiteral("select Name from ") + t.table + QStringLiteral(" where Code='D002'"))
                      .toString(),
                  QStringLiteral("边城"));
        EXPECT_EQ(field(*d, "Name"), QStringLiteral("新书"));

        // Without number or title: refused.
        d->AdoqEdit->fieldByName(QStringLiteral("Code")).setValue(QStringLiteral("D009"));
        d->AdoqEdit->fieldByName(QStringLiteral("Name")).setValue(QString());
        prompt.button(QMessageBox::Ok);
        d->BtSaveExit->click();
        EXPECT_EQ(prompt.lastMessage(), QStringLiteral("编号和中文名称必须填写！")) << t.name;

        // Saved and added: the next order is dated today, its number typed anew.
        d->AdoqEdit->fieldByName(QStringLiteral("Name")).setValue(QStringLiteral("新书"));
        d->AdoqEdit->fieldByName(QStringLiteral("RegDate")).setValue(QDate(2013, 1, 1));
        d->BtSaveAdd->click();
        // SavedCode records the number just stored, before the dialog resets for the next order.
        EXPECT_EQ(d->SavedCode, QStringLiteral("D009")) << t.name;
        EXPECT_EQ(
            scalar(QStringLiteral("select RegDate from ") + t.table + QStringLiteral(" where Code='D009'"))
                .toString(),
            QStringLiteral("2013-01-01"));
        EXPECT_EQ(field(*d, "RegDate"), QStringLiteral("2013-05-20"));
        EXPECT_TRUE(field(*d, "Code").isEmpty());
        EXPECT_FALSE(d->EditCode->isReadOnly());

        // A saved order keeps its number.
        auto e = openEdit(t, QStringLiteral("D001"));
        EXPECT_TRUE(e->EditCode->isReadOnly()) << t.name;
        // The request count is taken before leaving, so an equal count afterwards means no prompt
        // was raised.
        const size_t asked = prompt.requests().size();
        leave(e->EditCode);
        EXPECT_EQ(prompt.requests().size(), asked) << t.name; // its own number is no duplicate
    }
}

// Clearing deletes only the orders where BeBuy equals RegQty. D002 (3 of 3) goes. D001 (2 of 3),
// D003 (4 of 3) and D004 (0 of 1) stay.
TEST_F(Subscriptions, ClearingRemovesTheOrdersWhoseCopiesHaveAllArrived)
{
    for (const OrderTwin &t : twins()) {
        auto list = t.list();
        list->show();
        ASSERT_EQ(list->ADOqData->recordCount(), 4) << t.name;
        list->BtClear->click();
        // 3 ordered: 2 arrived stays, 3 goes, 4 (more than ordered) stays.
        EXPECT_EQ(codes(t.table), (QStringList{"D001", "D003", "D004"})) << t.name;
        EXPECT_EQ(list->ADOqData->recordCount(), 3) << t.name; // the list follows
    }
}

// Return in the quick-search box runs the search on number or title. "%" finds only D004's title,
// and "a'" finds nothing.
TEST_F(Subscriptions, TheQuickSearchFindsNumberOrTitleAsTyped)
{
    struct Case {
        const char *text;
        QStringList books;
        QStringList periodicals;
    } const cases[] = {
        {"D00", {"D001", "D002", "D003", "D004"}, {"D001", "D002", "D003", "D004"}},
        {"楼", {"D001"}, {"D001"}},
        {"%", {"D004"}, {"D004"}}, // "%" is a character, not a wildcard
        {"a'", {}, {}},            // a quote is text
        {"Dream", {"D002"}, {}},   // books also search the original title
    };
    // Only BookShort's D002 gets an original title, so "Dream" finds it among books and nothing
    // among periodicals.
    conn().exec(QStringLiteral("update BookShort set YName='Dream of a border town' where Code='D002'"));
    for (const OrderTwin &t : twins()) {
        auto list = t.list();
        list->show();
        for (const Case &c : cases) {
            list->Editcode->setText(QString::fromUtf8(c.text));
            QTest::keyClick(list->Editcode, Qt::Key_Return);
            QStringList shown;
            for (int r = 0; r < list->ADOqData->recordCount(); ++r)
                shown << list->ADOqData->value(r, QStringLiteral("Code")).toString();
            EXPECT_EQ(shown, t.table == QStringLiteral("BookShort") ? c.books : c.periodicals)
                << t.name << " " << c.text;
        }
    }
}

// The dialog's condition text and values are run as a where clause through codes(). "I24" alone
// matches every class starting with it, while together with a publisher it must equal the class:
// D003. The writer quote matches D004, and the ISBN must match in full.
TEST_F(Subscriptions, TheConditionJoinsTheFilledCriteria)
{
    struct Case {
        std::vector<std::pair<const char *, const char *>> fields;
        QStringList expected;
    } const cases[] = {
        {{{"EditSort", "I24"}}, {"D001", "D002", "D003", "D004"}},    // alone: a part of the class
        {{{"EditPublisher", "人民"}, {"EditSort", "I24"}}, {"D003"}}, // appended: exactly the class
        {{{"EditWriter", "老"}}, {"D003"}},                           // the writer is a criterion
        {{{"EditWriter", "'"}}, {"D004"}},
        {{{"EditISBN", "9787020002207"}}, {"D001"}}, // the ISBN exactly
        {{{"EditISBN", "978702000220"}}, {}},
        {{{"EditCode", "D00"}, {"EditName", "%"}}, {"D004"}},
        {{{"EditName", "城"}, {"EditPublisher", "人民"}}, {}},
        {{}, {"D001", "D002", "D003", "D004"}}, // nothing: every order
    };
    for (const OrderTwin &t : twins()) {
        for (const Case &c : cases) {
            auto d = t.cond();
            d->show();
            for (const auto &[name, value] : c.fields) {
                auto *edit = d->findChild<QLineEdit *>(QString::fromLatin1(name));
                ASSERT_NE(edit, nullptr) << name;
                edit->setText(QString::fromUtf8(value));
            }
            d->BtConfirm->click();
            // The check runs the dialog's own condition text and values against the table, so it
            // exercises the clause the dialog actually builds.
            EXPECT_EQ(codes(t.table, d->Condition.text, d->Condition.values), c.expected)
                << t.name << " " << d->Condition.text.toStdString();
        }
    }
    // Each twin's own criteria.
    TFrmBookShortCond books(programDb());
    books.show();
    books.EditTranslator->setText(QStringLiteral("无"));
    books.BtConfirm->click();
    EXPECT_EQ(codes(QStringLiteral("BookShort"), books.Condition.text, books.Condition.values),
              QStringList{});
    // The frequency and contact apply only to D002. D001 also has a tel starting with "0351" but
    // no frequency, so the three criteria together leave D002.
    conn().exec(QStringLiteral("update MagzOrder set Pubfreq='月刊', LinkMan='王' where Code='D002'"));
    TFrmMagzOrderCond magz(programDb());
    magz.show();
    magz.Cmbpubfreq->setCurrentText(QStringLiteral("月刊"));
    magz.EditTel->setText(QStringLiteral("0351"));
    magz.EditLinkMan->setText(QStringLiteral("王"));
    magz.BtConfirm->click();
    EXPECT_EQ(codes(QStringLiteral("MagzOrder"), magz.Condition.text, magz.Condition.values),
              QStringList{"D002"});
    EXPECT_EQ(magz.Cmbpubfreq->count(), 10);
}

// D001 starts with BeBuy 0. Three copies of 红楼梦 are saved in the catalogue, raising it to 3 of 3.
// Clearing then removes D001 along with D002, and D003 and D004 remain.
TEST_F(Subscriptions, ThreeCopiesCataloguedCompleteAnOrder)
{
    ScriptedPrompt prompt;
    conn().exec(QStringLiteral("update BookShort set BeBuy=0 where Code='D001'"));
    TFrmBookDataEdit d(programDb());
    d.EditMode = 1;
    d.show();
    for (const char *code : {"C1", "C2", "C3"}) {
        d.AdoqEdit->fieldByName(QStringLiteral("Code")).setValue(QString::fromLatin1(code));
        d.AdoqEdit->fieldByName(QStringLiteral("Name")).setValue(QStringLiteral("红楼梦"));
        d.AdoqEdit->fieldByName(QStringLiteral("SortCode")).setValue(QStringLiteral("I242"));
        d.BtSaveAdd->click();
    }
    EXPECT_EQ(scalar(QStringLiteral("select BeBuy from BookShort where Code='D001'")).toInt(), 3);
    TFrmBookShortData list(programDb());
    list.show();
    list.BtClear->click();
    EXPECT_EQ(codes(QStringLiteral("BookShort")), (QStringList{"D003", "D004"}));
}

// The edit dialog opened by BtAdd saves D0025. The list then has five rows and the new order is
// its current row.
TEST_F(Subscriptions, AnOrderAddedFromTheListIsTheCurrentRow)
{
    for (const OrderTwin &t : twins()) {
        ScriptedPrompt prompt;
        auto list = t.list();
        list->show();
        prompt.handle(withDialog<TSubscriptionEdit>([](TSubscriptionEdit &d) {
            d.AdoqEdit->fieldByName(QStringLiteral("Code")).setValue(QStringLiteral("D0025"));
            d.AdoqEdit->fieldByName(QStringLiteral("Name")).setValue(QStringLiteral("新订"));
            d.BtSaveExit->click();
        }));
        list->BtAdd->click();
        EXPECT_EQ(list->currentValue(QStringLiteral("Code")), QStringLiteral("D0025")) << t.name;
        EXPECT_EQ(list->ADOqData->recordCount(), 5) << t.name;
    }
}
