// The catalogue's three editing engines (copies, orders, discards) read and write through the
// connection their window hands them, as the desks' engine does, not through the program's; and
// so do the pickers and finders a dialog opens, and the dialogs their "增加(&A)" opens.
#include "CatalogueTestBase.h"

#include "app/bases/uDataBinder.h"
#include "app/bases/uFindPublish.h"
#include "app/bases/uFindSupplier.h"
#include "app/catalogue/CatalogueEdit.h"
#include "app/catalogue/Discards.h"
#include "app/catalogue/Subscriptions.h"
#include "app/catalogue/uBookDataEdit.h"
#include "app/catalogue/uBookPubData.h"
#include "app/catalogue/uSortSet.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace qj::test;

namespace {

struct CopyEngine : TCatalogueEdit {
    explicit CopyEngine(qj::db::Connection &c)
        : TCatalogueEdit(c, CatalogueProfile::books(), ProgramSession())
    {
    }
};
struct OrderEngine : TSubscriptionEdit {
    explicit OrderEngine(qj::db::Connection &c)
        : TSubscriptionEdit(c, SubscriptionProfile::books(), ProgramSession())
    {
        placeOrderFields(3);
    }
};
struct DiscardEngine : TDiscardEdit {
    explicit DiscardEngine(qj::db::Connection &c)
        : TDiscardEdit(c, DiscardProfile::books(), ProgramSession())
    {
    }
};

class EditEngines : public CatalogueWindowTest {};

} // namespace

// Another library's database, the program's own left empty: a copy found there by its Id and
// renamed, an order taken there (its number checked there), a copy there discarded (found there,
// and marked there).
TEST_F(EditEngines, EachReadsAndWritesThroughTheConnectionItIsHanded)
{
    TestDatabase other;
    qj::db::Connection &there = other.connection();
    there.exec(QStringLiteral("insert into Bookinfo (Code, Name, SortCode) values ('B900', '旧名', 'G25')"));
    const int copyId = there.scalar(QStringLiteral("select Id from Bookinfo where Code='B900'")).toInt();
    const auto text = [&](const QString &sql) { return there.scalar(sql).toString(); };

    struct Case {
        const char *engine;
        std::function<std::unique_ptr<TFrmBaseDataEdit>()> open;
        std::function<void(TFrmBaseDataEdit &)> fill;
        std::function<QString()> stored;
        const char *expected;
    };
    const auto set = [](TFrmBaseDataEdit &d, const char *field, const QString &value) {
        d.AdoqEdit->fieldByName(QString::fromLatin1(field)).setValue(value);
    };
    const Case cases[] = {
        {"copies",
         [&] {
             auto d = std::make_unique<CopyEngine>(there);
             d->EditMode = 2;
             d->RecordId = copyId;
             return std::unique_ptr<TFrmBaseDataEdit>(std::move(d));
         },
         [&](TFrmBaseDataEdit &d) { set(d, "Name", QStringLiteral("新名")); },
         [&] { return text(QStringLiteral("select Name from Bookinfo where Code='B900'")); }, "新名"},
        {"orders", [&] { return std::unique_ptr<TFrmBaseDataEdit>(std::make_unique<OrderEngine>(there)); },
         [&](TFrmBaseDataEdit &d) {
             set(d, "Code", QStringLiteral("S900"));
             set(d, "Name", QStringLiteral("图书馆学"));
         },
         [&] { return text(QStringLiteral("select Name from BookShort where Code='S900'")); }, "图书馆学"},
        {"discards",
         [&] { return std::unique_ptr<TFrmBaseDataEdit>(std::make_unique<DiscardEngine>(there)); },
         [&](TFrmBaseDataEdit &d) { set(d, "Code", QStringLiteral("B900")); },
         [&] { return text(QStringLiteral("select IsOut from Bookinfo where Code='B900'")); }, "报废"},
    };
    for (const Case &c : cases) {
        ScriptedPrompt prompt;
        std::unique_ptr<TFrmBaseDataEdit> d = c.open();
        d->show();
        ASSERT_TRUE(d->isVisible()) << c.engine << ": " << prompt.lastMessage().toStdString();
        c.fill(*d);
        d->BtSaveExit->click();
        EXPECT_TRUE(prompt.messages().isEmpty()) << c.engine << ": " << prompt.lastMessage().toStdString();
        EXPECT_EQ(c.stored().toStdString(), c.expected) << c.engine;
    }
    for (const char *table : {"Bookinfo", "BookShort", "BookReject"})
        EXPECT_EQ(count(QString::fromLatin1(table)), 0) << table << " of the program's database";
}

namespace {

/// Chooses the row of a code in a finder's list; false when the finder does not list it.
bool choose(TFrmFindCode &finder, const QString &code)
{
    for (int row = 0; row < finder.ADOQuery1->recordCount(); ++row) {
        if (finder.ADOQuery1->value(row, QStringLiteral("Code")).toString() == code) {
            finder.DBGrid1->setCurrentIndex(finder.DBGrid1->model()->index(row, 0));
            finder.BtConfirm->click();
            return true;
        }
    }
    finder.BtCancel->click();
    return false;
}

} // namespace

// The book dialog made on another library's database, the program's own left as it was: F5 in
// the class, publisher and supplier fields lists that database's classes, publishers and
// suppliers, a publisher added from the finder is stored there, and the copy is saved there.
TEST_F(EditEngines, TheBookDialogsPickersWorkOnTheDatabaseItIsHanded)
{
    TestDatabase other;
    qj::db::Connection &there = other.connection();
    there.execScript(QStringLiteral(
        "insert into Type(sKey,SortCode,SortName,ParentKey) values ('0099','Z9','另馆之类','00');"
        "insert into BookPub(Code,Isbn) values ('另馆出版社','7-990');"
        "insert into Booksupplier(Code) values ('另馆书商');"));
    const auto rows = [&](const char *table) { return count(QString::fromLatin1(table)); };
    const int classes = rows("Type"), publishers = rows("BookPub"), suppliers = rows("Booksupplier");
    TFrmFindPublish::addPublisherDialog = AddPublisher;
    const auto noOpener = qScopeGuard([] { TFrmFindPublish::addPublisherDialog = nullptr; });

    ScriptedPrompt prompt;
    TFrmBookDataEdit d(there);
    d.EditMode = 1;
    d.show();
    ASSERT_TRUE(d.isVisible()) << prompt.lastMessage().toStdString();
    describe(d, QStringLiteral("N900"), QStringLiteral("另馆之书"), QString());

    prompt.handle(withDialog<TFrmSortSet>([](TFrmSortSet &picker) {
        QTreeWidgetItem *node = picker.nodeOf(QStringLiteral("0099"));
        ASSERT_NE(node, nullptr) << "the class picker lists the classes of the dialog's database";
        picker.Tvtemp->setCurrentItem(node);
        picker.TbtOk->click();
    }));
    QTest::keyClick(d.EditSort, Qt::Key_F5);
    EXPECT_EQ(text(d, "SortCode"), QStringLiteral("Z9"));

    prompt.handle(withDialog<TFrmFindPublish>([&](TFrmFindPublish &finder) {
        EXPECT_TRUE(choose(finder, QStringLiteral("另馆出版社"))) << "the finder lists the dialog's database";
    }));
    QTest::keyClick(d.EditPublisher, Qt::Key_F5);
    EXPECT_EQ(text(d, "Publisher"), QStringLiteral("另馆出版社"));

    // "增加(&A)" of the finder: the publisher dialog opens on the finder's database.
    prompt.handle(withDialog<TFrmFindPublish>([&](TFrmFindPublish &finder) {
        prompt.handle(withDialog<TFrmBookPubDataEdit>([](TFrmBookPubDataEdit &add) {
            add.EditCode->setText(QStringLiteral("新设出版社"));
            add.EditIsbn->setText(QStringLiteral("7-991"));
            add.Binder->writeAll();
            add.BtSaveExit->click();
        }));
        finder.BtAdd->click();
        EXPECT_TRUE(choose(finder, QStringLiteral("新设出版社"))) << "the added publisher is listed";
    }));
    QTest::keyClick(d.EditPublisher, Qt::Key_F5);
    EXPECT_EQ(text(d, "Publisher"), QStringLiteral("新设出版社"));

    prompt.handle(withDialog<TFrmFindSupplier>([&](TFrmFindSupplier &finder) {
        EXPECT_TRUE(choose(finder, QStringLiteral("另馆书商"))) << "the finder lists the dialog's database";
    }));
    QTest::keyClick(d.EditSupplier, Qt::Key_F5);
    EXPECT_EQ(text(d, "Supplier"), QStringLiteral("另馆书商"));

    d.BtSaveExit->click();
    EXPECT_FALSE(d.isVisible()) << prompt.lastMessage().toStdString();
    EXPECT_EQ(columnText(there, QStringLiteral("select SortCode||'/'||Publisher||'/'||Supplier from Bookinfo "
                                               "where Code='N900'")),
              QStringLiteral("Z9/新设出版社/另馆书商"));
    EXPECT_EQ(columnText(there, QStringLiteral("select Isbn from BookPub where Code='新设出版社'")),
              QStringLiteral("7-991"));
    // The program's own database is as it was.
    EXPECT_EQ(rows("Bookinfo"), 0);
    EXPECT_EQ(rows("Type"), classes);
    EXPECT_EQ(rows("BookPub"), publishers);
    EXPECT_EQ(rows("Booksupplier"), suppliers);
}
