// The type-ahead dialog over names and codes in each input mode, and the field lookup behind a
// bound control's button.
#include "RecordsFixture.h"

#include "lib/controls/uXJDBCtrls.h"
#include "lib/controls/uXJEdits.h"
#include "lib/controls/uXJLookupHooks.h"
#include "lib/controls/uXJPanel.h"
#include "lib/records/uXJFieldLookup.h"
#include "lib/records/uXJIME.h"
#include "platform/db/DataSource.h"
#include "platform/office/uXJADODB.h"
#include "tests/support/ScriptedPrompt.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace qj::records;
using qj::test::RecordsDatabase;
using qj::test::ScriptedPrompt;
using qj::ui::PromptAnswer;
using qj::ui::PromptRequest;

namespace {

// The first column of each row of the dialog's query, joined with commas. An empty list gives an
// empty string. A missing query gives a marker instead, so the two cannot be confused.
QString listed(TFrmIME &d)
{
    QStringList out;
    TXJADOQuery *q = d.QryIME();
    if (!q)
        return QStringLiteral("<no query>");
    for (int r = 0; r < q->recordCount(); ++r)
        out << q->value(r, 0).toString();
    return out.join(QLatin1Char(','));
}

// Answers the next type-ahead dialog: shows it, types text (when given), notes the list, then
// presses key.
void answerIme(ScriptedPrompt &prompt, const std::optional<QString> &text, Qt::Key key,
               QString *list = nullptr)
{
    // The handler captures by copy, so list is a pointer copy and the caller's string must still
    // exist when the dialog opens. The dialog is closed when the key left it visible, so the modal
    // loop always ends. The result is read through ImeLookupResult, not through the answer
    // returned.
    prompt.handle([=](const PromptRequest &r) {
        auto *d = qobject_cast<TFrmIME *>(r.dialog);
        EXPECT_TRUE(d);
        if (!d)
            return PromptAnswer{};
        d->show();
        if (text)
            d->EdtIME->setText(*text);
        if (list)
            *list = listed(*d);
        QTest::keyClick(d->EdtIME, key);
        if (d->isVisible())
            d->close();
        return PromptAnswer{QDialog::Accepted, {}, true};
    });
}

} // namespace

TEST(TypeAhead, EachInputCodeSearchesTheColumnOfTheInputMode)
{
    // One database serves all cases; only the input mode changes between them.
    RecordsDatabase db;
    const struct {
        const char *code;
        int imeType;
        const char *text, *expected;
    } cases[] = {
        {"IItemName", 0, "l", "螺母,螺丝,螺栓"},
        {"IItemName", 1, "q", "螺母,螺丝,螺栓"},
        {"IItemName", 2, "ph", "螺母,螺栓"},
        {"IItemName", 3, "螺", "螺母,螺丝,螺栓"},
        {"IItemName", 0, "", "螺母,螺丝,螺栓,垫圈"},
        {"iitemname", 7, "d", "垫圈"},
        {"ICName", 0, "h", "红星五金店"},
        {"ICName", 1, "a", "东方机械厂"},
        {"ICName", 2, "n", "红星五金店"},
        {"ICName", 3, "东", "东方机械厂"},
        {"ICCode", 0, "d", "C01"},
        {"ICCode", 3, "C", "C01,C02"},
        {"ISName", 0, "c", "长江轴承厂"},
        {"ISName", 1, "w", "华北五金公司"},
        {"ISName", 2, "phhhp", "长江轴承厂"},
        {"ISName", 3, "华", "华北五金公司"},
        {"ISCode", 3, "S0", "S01,S02"},
        {"ISCode", 0, "", "S01,S02"},
        {"ISJName", 0, "h", "华北"},
        {"ISJName", 3, "长", "长江"},
        {"ICJName", 1, "x", "红星"},
        {"ISItemName", 0, "s", "上门安装"},
        {"ISItemName", 2, "s", "上门安装"},
        {"ISItemCode", 3, "F", "F01"},
        {"ICName", 0, "O'", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.imeType) + " " + c.text);
        // The dialog reads the mode from the data module's SysControl. The last case shows that a
        // quote in the text gives an empty list.
        db.dm().SysControl.ImeType = c.imeType;
        ScriptedPrompt prompt;
        QString list;
        answerIme(prompt, QString::fromUtf8(c.text), Qt::Key_Return, &list);
        // With no field, the choice is found only in ImeLookupResult.
        ShowImeLookup(QLatin1String(c.code), nullptr);
        EXPECT_EQ(list, QString::fromUtf8(c.expected));
        // The result is the first entry of the expected list, and empty when that list is empty.
        EXPECT_EQ(ImeLookupResult, QString::fromUtf8(c.expected).section(QLatin1Char(','), 0, 0));
    }
}

TEST(TypeAhead, TheDialogShowsItsKeysAndEscOrAnEmptyListChoosesNothing)
{
    RecordsDatabase db;
    {
        ScriptedPrompt prompt;
        // The initial text passed to ShowImeLookup appears in the edit. In mode 0 it lists
        // nothing. Esc hides the dialog, and the result stays empty.
        prompt.handle([](const PromptRequest &r) {
            auto *d = qobject_cast<TFrmIME *>(r.dialog);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("拼音五笔输入"));
            EXPECT_EQ(d->size(), QSize(344, 349));
            d->show();
            EXPECT_EQ(d->XJPanel1->Caption(),
                      QStringLiteral("[F10]输入[F6]切换拼音五笔[ENTER]确定[ESC]取消"));
            EXPECT_EQ(d->EdtIME->text(), QStringLiteral("红")); // the initial text
            EXPECT_EQ(listed(*d), QString());                   // searched as pinyin
            QTest::keyClick(d->EdtIME, Qt::Key_Escape);
            EXPECT_FALSE(d->isVisible());
            return PromptAnswer{QDialog::Rejected, {}, false};
        });
        ShowImeLookup(QStringLiteral("ICName"), nullptr, QStringLiteral("红"));
        EXPECT_EQ(ImeLookupResult, QString());
    }
    {
        ScriptedPrompt prompt;
        // Text that matches nothing, then Return: the result is cleared even though it held a
        // value before.
        answerIme(prompt, QStringLiteral("zzz"), Qt::Key_Return);
        ImeLookupResult = QStringLiteral("old");
        ShowImeLookup(QStringLiteral("ICName"), nullptr);
        EXPECT_EQ(ImeLookupResult, QString());
    }
    {
        // A picture of the dialog over Chinese names, for a person to look at.
        db.dm().SysControl.ImeType = 3;
        ScriptedPrompt prompt;
        prompt.handle([](const PromptRequest &r) {
            auto *d = qobject_cast<TFrmIME *>(r.dialog);
            d->show();
            d->EdtIME->setText(QStringLiteral("螺"));
            EXPECT_EQ(listed(*d), QStringLiteral("螺母,螺丝,螺栓"));
            if (const QString shots = qEnvironmentVariable("KELPO_SCREENS"); !shots.isEmpty())
                d->grab().save(shots + QStringLiteral("/type-ahead.png"));
            // Down then Return chooses the second entry listed. The picture is saved only when
            // KELPO_SCREENS names a folder.
            QTest::keyClick(d->EdtIME, Qt::Key_Down);
            QTest::keyClick(d->EdtIME, Qt::Key_Return);
            return PromptAnswer{QDialog::Accepted, {}, true};
        });
        ShowImeLookup(QStringLiteral("IItemName"), nullptr);
        db.dm().SysControl.ImeType = 0;
    }
    {
        // No answer is set up for this prompt; the code is expected to open no dialog.
        ScriptedPrompt prompt; // not an input code: no dialog
        ShowImeLookup(QStringLiteral("IRemark"), nullptr);
    }
    {
        // F6 moves to the next mode; the list follows at the next change of the text.
        db.dm().SysControl.ImeType = 0;
        ScriptedPrompt prompt;
        prompt.handle([&](const PromptRequest &r) {
            auto *d = qobject_cast<TFrmIME *>(r.dialog);
            d->show();
            // F6 writes the next mode back to SysControl, taking it from 0 to 1. The list changes
            // only when the text changes.
            QTest::keyClick(d->EdtIME, Qt::Key_F6);
            EXPECT_EQ(db.dm().SysControl.ImeType, 1);
            d->EdtIME->setText(QStringLiteral("a"));
            EXPECT_EQ(listed(*d), QStringLiteral("东方机械厂"));
            QTest::keyClick(d->EdtIME, Qt::Key_Return);
            return PromptAnswer{QDialog::Accepted, {}, true};
        });
        ShowImeLookup(QStringLiteral("ICName"), nullptr);
        EXPECT_EQ(ImeLookupResult, QStringLiteral("东方机械厂"));
    }
}

TEST(FieldLookup, TheSectionsActionChoosesTheLookup)
{
    RecordsDatabase db;
    TXJRctStr described;
    RecordsDatabase::describeStock(described);
    // SName's action is set to the type-ahead one. The structure is saved and reopened, so the
    // lookup reads the stored action.
    described.MstSections[TXJRctStr::FindMstSection(described.MstSections, QStringLiteral("SName"))]
        ->ActionType = QStringLiteral("bpywb");
    described.SaveStructure(QStringLiteral("BStock"));
    TXJRctStr s;
    // Typed text goes through SetFieldText, so choosing a value starts the field's lookups. append
    // leaves a line in edit for the lookups to fill.
    s.OnXJSetText = [&](qj::db::Field &f, const QString &text) { s.SetFieldText(f, text); };
    s.OpenStructure(QStringLiteral("BStock"), true);
    s.append();
    qj::db::DataSource source(&s);
    InstallRecordLookups();
    // Each block owns its bound edit through unique_ptr, so the control is deleted at the block's
    // end.
    auto edit = [&](const char *field) {
        auto *e = new qj::controls::TXJDBEDIT;
        e->SetDataSource(&source);
        e->SetDataField(QLatin1String(field));
        return std::unique_ptr<qj::controls::TXJDBEDIT>(e);
    };

    { // type-ahead: the supplier's name, and the lookups it sets off
        auto name = edit("SName");
        ScriptedPrompt prompt;
        answerIme(prompt, QStringLiteral("c"), Qt::Key_Return);
        // Called through the hook that InstallRecordLookups set. Choosing the supplier's name also
        // fills its phone.
        qj::controls::ShowFieldLookup()(name.get());
        EXPECT_EQ(s.fieldByName(QStringLiteral("SName")).asString(), QStringLiteral("长江轴承厂"));
        EXPECT_EQ(s.fieldByName(QStringLiteral("Phone")).asString(), QStringLiteral("027-5552"));
    }
    { // Esc leaves the field as it was
        auto name = edit("SName");
        ScriptedPrompt prompt;
        answerIme(prompt, QStringLiteral("h"), Qt::Key_Escape);
        ShowFieldLookup(name.get());
        EXPECT_EQ(s.fieldByName(QStringLiteral("SName")).asString(), QStringLiteral("长江轴承厂"));
    }
    { // another action: the search dialog of that structure code
        auto code = edit("ItemCode");
        QString asked;
        // The search hook is replaced so that it records the structure and the code it is asked
        // for, instead of opening the search dialog.
        ShowSelectForFieldHook() = [&](QWidget *, TXJRctStr *structure, const QString &c) {
            EXPECT_EQ(structure, &s);
            asked = c;
        };
        ShowFieldLookup(code.get());
        EXPECT_EQ(asked, QStringLiteral("BMaterial"));
        ShowSelectForFieldHook() = {};
    }
    { // no action
        auto remark = edit("Remark");
        ScriptedPrompt prompt;
        // A field with no action gives this message box, answered Ok.
        prompt.button(QMessageBox::Ok);
        ShowFieldLookup(remark.get());
        EXPECT_EQ(prompt.lastMessage(), QStringLiteral("请先设置数据浏览结构!!"));
    }
    { // a control of another dataset: nothing
        qj::db::MemTable other({{QStringLiteral("SName"), qj::db::FieldKind::Text, 20}});
        qj::db::DataSource otherSource(&other);
        qj::controls::TXJDBEDIT e;
        e.SetDataSource(&otherSource);
        e.SetDataField(QStringLiteral("SName"));
        ScriptedPrompt prompt;
        // The control's dataset is not the structure. The prompt has no answers set up, and
        // nothing is expected to open.
        ShowFieldLookup(&e);
    }
    // Empties the hooks installed above, so later tests do not reach this test's structure.
    qj::controls::ShowImeLookup() = {};
    qj::controls::ShowFieldLookup() = {};
}
