// The framework tried as an operator would in a stock document: a part typed by a name no
// material has is registered on the spot, a known code brings its name and price, and the saved
// document is what the database holds.
#include "HostWindow.h"
#include "RecordsFixture.h"

#include "lib/grid/uXJDBGrid.h"
#include "lib/records/uXJDBVGrid.h"
#include "lib/records/uXJNewMaterial.h"
#include "lib/records/uXJSelect.h"
#include "lib/records/uXJSelectItemName.h"
#include "platform/db/Query.h"
#include "tests/support/ScriptedPrompt.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace qj::records;

TEST(HostTrial, ANewPartIsRegisteredFromTheDocumentAndTheSavedDocumentAgrees)
{
    qj::test::RecordsDatabase db;
    db.storeStructures();
    qj::test::ScriptedPrompt prompt;
    {
        qj::test::HostWindow host(QStringLiteral("R009"));
        host.show();
        TXJRctStr &doc = host.Document;
        ASSERT_EQ(doc.recordCount(), 0);
        prompt.handle([](const qj::ui::PromptRequest &r) {
            auto *d = qobject_cast<TFrmNewMaterial *>(r.dialog);
            EXPECT_TRUE(d);
            if (!d)
                return qj::ui::PromptAnswer{};
            d->show();
            // The parts code typed into the first grid's second row, then F5.
            d->DBVBase->setFocus();
            d->DBVBase->setSelectedIndex(1);
            QTest::keyClicks(d->DBVBase, QStringLiteral("on-1"));
            QTest::keyClick(d->DBVBase->InplaceEditor(), Qt::Key_Return);
            QTest::keyClick(d, Qt::Key_F5);
            return qj::ui::PromptAnswer{QDialog::Accepted, {}, true};
        });
        doc.append();
        doc.setText(doc.fieldByName(QStringLiteral("ItemCode")), QStringLiteral("O'Neil 螺丝"));
        EXPECT_EQ(doc.fieldByName(QStringLiteral("ItemCode")).asString(), QStringLiteral("ON-1"));
        EXPECT_EQ(doc.fieldByName(QStringLiteral("ItemName")).asString(), QStringLiteral("O'Neil 螺丝"));
        doc.fieldByName(QStringLiteral("Qty")).setValue(5);
        doc.post();
        doc.append();
        doc.setText(doc.fieldByName(QStringLiteral("ItemCode")), QStringLiteral("M004"));
        EXPECT_EQ(doc.fieldByName(QStringLiteral("ItemName")).asString(), QStringLiteral("轴承"));
        EXPECT_EQ(doc.fieldByName(QStringLiteral("Price")).asString(), QStringLiteral("12.8"));
        doc.post();
        EXPECT_TRUE(host.Save());
    }
    qj::db::Query q(db.connection());
    q.open(QStringLiteral(
               "select ItemIndex, ItemCode, ItemName, Qty from tStock where BillNo=? order by ItemIndex"),
           {QStringLiteral("R009")});
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.fieldByName(QStringLiteral("ItemIndex")).asInteger(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("ItemCode")).asString(), QStringLiteral("ON-1"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("Qty")).asInteger(), 5);
    q.next();
    EXPECT_EQ(q.fieldByName(QStringLiteral("ItemName")).asString(), QStringLiteral("轴承"));
    EXPECT_EQ(db.connection()
                  .scalar(QStringLiteral("select ItemName from tMaterial where ItemCode=?"),
                          {QStringLiteral("ON-1")})
                  .toString(),
              QStringLiteral("O'Neil 螺丝"));
    EXPECT_EQ(db.connection()
                  .scalar(QStringLiteral("select count(*) from tMaterialName where ItemName=?"),
                          {QStringLiteral("O'Neil 螺丝")})
                  .toInt(),
              1);
    ShowNewMaterialHook() = {};
    SelectItemNameHook() = {};
    AddItemRctHook() = {};
    NewMaterialHook() = {};
}
