// The part-name picker: a name typed where a part's code belongs becomes the code of the one
// material that holds it, of the one the operator picks among several, or opens the new-material
// dialog when none does.
#include "RecordsFixture.h"

#include "lib/grid/uXJDBGrid.h"
#include "lib/records/uXJSelectItemName.h"
#include "platform/office/uXJADODB.h"
#include "tests/support/ScriptedPrompt.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace qj::records;
using qj::test::RecordsDatabase;
using qj::test::ScriptedPrompt;
using qj::ui::PromptAnswer;
using qj::ui::PromptRequest;

TEST(PartName, ANameBecomesTheCodeOfTheMaterialThatHoldsIt)
{
    RecordsDatabase db;
    db.storeStructures();
    InstallSelectItemName();
    QStringList newMaterial;
    ShowNewMaterialHook() = [&](qj::db::Field *, const QString &code, const QString &name) {
        newMaterial << code + QLatin1Char('|') + name;
    };
    TXJRctStr s;
    s.OnXJSetText = [&](qj::db::Field &f, const QString &text) { s.SetFieldText(f, text); };
    s.OpenStructure(QStringLiteral("BStock"), true);
    s.append();
    qj::db::Field &code = s.fieldByName(QStringLiteral("ItemCode"));
    auto text = [&](const char *f) { return s.fieldByName(QLatin1String(f)).asString(); };

    s.setText(code, QStringLiteral("齿")); // one match: at once, with its lookups
    EXPECT_EQ(text("ItemCode"), QStringLiteral("M005"));
    EXPECT_EQ(text("ItemName"), QStringLiteral("齿轮"));

    ScriptedPrompt prompt;
    prompt.handle([](const PromptRequest &r) { // several: the operator picks the second
        auto *d = qobject_cast<TFrmSelectItemName *>(r.dialog);
        EXPECT_TRUE(d);
        if (!d)
            return PromptAnswer{};
        EXPECT_EQ(d->windowTitle(), QStringLiteral("请选择品种"));
        d->show();
        EXPECT_EQ(d->QryItemName()->recordCount(), 2);
        EXPECT_EQ(d->QryItemName()->field(1).name(), QStringLiteral("名称"));
        d->QryItemName()->setRecNo(1);
        QTest::keyClick(d->dbgridItemName, Qt::Key_Return);
        EXPECT_FALSE(d->isVisible());
        return PromptAnswer{QDialog::Accepted, {}, true};
    });
    s.setText(code, QStringLiteral("螺"));
    EXPECT_EQ(text("ItemCode"), QStringLiteral("M002"));
    EXPECT_EQ(text("ItemName"), QStringLiteral("螺母"));

    db.dm().SysControl.MatchModel = true; // narrowed by model: one match again
    SelectItemName(QStringLiteral("螺"), QStringLiteral("M6x20"), &code);
    EXPECT_EQ(text("ItemCode"), QStringLiteral("M001"));

    s.setText(code, QStringLiteral("O'Neil 螺丝")); // none: the new-material dialog for the name
    EXPECT_TRUE(code.isNull());
    EXPECT_EQ(newMaterial, QStringList({QStringLiteral("|O'Neil 螺丝")}));

    SelectItemName(QString(), QString(), &s.fieldByName(QStringLiteral("Remark")));
    EXPECT_EQ(text("Remark"), QString());
    ShowNewMaterialHook() = {};
    SelectItemNameHook() = {};
}
