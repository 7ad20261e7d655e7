// The catalogue's three editing engines (copies, orders, discards) read and write through the
// connection their window hands them, as the desks' engine does, not through the program's.
#include "CatalogueTestBase.h"

#include "app/catalogue/CatalogueEdit.h"
#include "app/catalogue/Discards.h"
#include "app/catalogue/Subscriptions.h"

#include <QPushButton>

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
