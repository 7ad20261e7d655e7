// Operators and their module rights: loading and saving the rights, the operator dialog, and
// deleting an operator, on a real database.
#include "app/admin/uRightSet.h"
#include "app/admin/uUseradd.h"
#include "app/shell/uMain.h"
#include "tests/app/ProgramDatabase.h"
#include "tests/app/shell/ShellFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include <map>
#include <set>

using qj::test::ScriptedPrompt;
using qj::ui::PromptAnswer;
using qj::ui::PromptRequest;

namespace {

// Before each test the rights window opens on the program database; it is destroyed first in
// TearDown, before the base fixture's own teardown.
class RightsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        window = std::make_unique<TFrmRightSet>(programDb());
        window->show(); // InitForm: the list on its first operator, page "系统管理"
    }
    void TearDown() override
    {
        window.reset();
        ShellTest::TearDown();
    }

    /// An operator with rights rows (id, IfCheck) in the given order; no password hash needed.
    void addWithRights(const QString &code, const std::vector<std::pair<int, bool>> &rows,
                       const QString &duty = QStringLiteral("操作员"))
    {
        // Rights rows are granted one by one in the given order, so a repeated id gives two rows
        // for it.
        conn().exec(QStringLiteral("insert into SystemUser(UseCode,UseName,Duty,Passwords) values(?,?,?,'')"),
                    {code, code + QStringLiteral("名"), duty});
        for (const auto &[id, on] : rows)
            grant(code, id, on);
    }

    void select(const QString &code)
    {
        // The window's operator query is reopened so that operators inserted after the window
        // opened appear. The grid row is then picked by its position in that order.
        window->AdoQueryUser->open(QStringLiteral("select * from SystemUser order by UseCode"));
        for (int r = 0; r < window->AdoQueryUser->recordCount(); ++r)
            if (window->AdoQueryUser->value(r, QStringLiteral("UseCode")).toString() == code) {
                window->DBGrid1->selectRow(r);
                return;
            }
        ADD_FAILURE() << "no operator " << code.toStdString();
    }

    std::set<int> ticked() const
    {
        std::set<int> ids;
        // checkBox returns null for ids without a box, and those ids are skipped. The count of
        // ticked boxes can therefore be below the 35 rights rows.
        for (int id = 0; id < TFrmRightSet::ModuleCount; ++id)
            if (QCheckBox *box = window->checkBox(id); box && box->isChecked())
                ids.insert(id);
        return ids;
    }

    /// The operator's rights rows: id -> IfCheck; a second row of an id shows as a failure.
    std::map<int, bool> rowsOf(const QString &code)
    {
        std::map<int, bool> rows;
        qj::db::Query q(conn());
        q.open(QStringLiteral("select ModuleId, IfCheck from UserModule where UseCode=?"), {code});
        // The query is walked with first, eof and next, and columns are read at the current record
        // number.
        for (q.first(); !q.eof(); q.next()) {
            const int id = q.value(q.recNo(), 0).toInt();
            EXPECT_EQ(rows.count(id), 0u) << "two rows for module " << id;
            rows[id] = q.value(q.recNo(), 1).toBool();
        }
        return rows;
    }

    std::unique_ptr<TFrmRightSet> window;
};

// Returns one row per module id 0 to 34, all with the same IfCheck.
std::vector<std::pair<int, bool>> allRows(bool on)
{
    std::vector<std::pair<int, bool>> rows;
    for (int id = 0; id < 35; ++id)
        rows.emplace_back(id, on);
    return rows;
}

/// Fills in the operator dialog and presses "确定"; the confirmation is answered by the script.
/// after, when given, looks at the dialog once "确定" has done its work.
ScriptedPrompt::Handler fillOperator(const QString &code, const QString &name, const QString &duty,
                                     const QString &password, const QString &confirm,
                                     std::function<void(TFrmUseradd &)> after = {})
{
    // The operator dialog comes through the seam as a Dialog request. Fields are filled only where
    // they are enabled, then 确定 is pressed; questions and messages raised by that click take the
    // answers scripted after this handler.
    return [=](const PromptRequest &request) {
        auto *dialog = qobject_cast<TFrmUseradd *>(request.dialog);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return PromptAnswer{};
        dialog->show();
        if (dialog->EditCode->isEnabled())
            dialog->EditCode->setText(code);
        dialog->Editname->setText(name);
        if (dialog->ComboBox1->isEnabled())
            dialog->ComboBox1->setCurrentText(duty);
        dialog->Editpassword->setText(password);
        dialog->EditPassword1->setText(confirm);
        dialog->BitBtn1->click();
        if (after)
            after(*dialog);
        // A dialog still open after 确定 counts as result 0. Hiding it makes it behave as if exec
        // had returned.
        const int result = dialog->isVisible() ? 0 : dialog->result();
        dialog->hide();
        return PromptAnswer{result, {}, true};
    };
}

} // namespace

TEST_F(RightsTest, theWindowOpensOnTheFirstOperatorWithTheSystemPageAndItsRights)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("权限设置"));
    EXPECT_EQ(window->PageControl1->tabText(window->PageControl1->currentIndex()),
              QStringLiteral("系统管理"));
    EXPECT_EQ(window->currentUserCode(), QStringLiteral("Admin"));
    // Admin's rights tick all 33 boxes, while ids without a box stay outside this count.
    EXPECT_EQ(ticked().size(), 33u); // every box of the seeded Admin
    // The grid shows code, name and duty; never the stored hash.
    EXPECT_EQ(window->DBGrid1->model()->columnCount(), 3);
}

TEST_F(RightsTest, rightsLoadByModuleIdAndShowWhatTheMenuWillApply)
{
    // The window opens on Admin (all ticked); each case then selects its operator.
    addWithRights(QStringLiteral("full"), allRows(true));
    addWithRights(QStringLiteral("p35"), [] {
        auto rows = allRows(false);
        // allRows puts each id at its own index, so indexing by id ticks exactly those modules.
        for (int id : {0, 9, 12, 19, 34})
            rows[size_t(id)].second = true;
        return rows;
    }());
    addWithRights(QStringLiteral("partial"), {{9, true}, {12, true}, {20, false}});
    addWithRights(QStringLiteral("dup"), {{9, false}, {9, true}, {12, true}, {12, false}});
    addWithRights(QStringLiteral("none"), {});

    TFrmMain menu;
    menu.setLoginOnShow(false);
    const struct {
        const char *code;
        std::set<int> expected;
    } cases[] = {
        {"p35", {0, 9, 12, 19, 34}},
        {"partial", {9, 12}}, // after an all-ticked operator: the missing ids are off
        {"none", {}},
        {"dup", {9}}, // as the menu applies the rows: the last row of an id wins
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        // Selecting the all-ticked operator first means any tick the load does not clear would
        // show up in the next case.
        select(QStringLiteral("full"));
        select(QString::fromLatin1(c.code));
        EXPECT_EQ(window->currentUserCode(), QString::fromLatin1(c.code));
        EXPECT_EQ(ticked(), c.expected);
        ProgramSession().userCode = QString::fromLatin1(c.code);
        // The menu applies the same operator's rights. The first action of each module with a box
        // must be enabled exactly when that box is ticked.
        menu.ApplyUserRights();
        for (const auto &[id, names] : TFrmMain::moduleItems())
            if (QCheckBox *box = window->checkBox(id)) {
                EXPECT_EQ(menu.findAction(names.first())->isEnabled(), box->isChecked()) << id;
            }
    }
    ProgramSession().userCode.clear();
}

TEST_F(RightsTest, selectAllAndClearAllChangeTheBoxesOnly)
{
    addWithRights(QStringLiteral("u1"), {{9, true}});
    select(QStringLiteral("u1"));
    window->Btall->click();
    EXPECT_EQ(ticked().size(), 33u);
    window->Btclear->click();
    EXPECT_TRUE(ticked().empty());
    // The database still holds only u1's single row: neither button saves.
    EXPECT_EQ(rowsOf(QStringLiteral("u1")), (std::map<int, bool>{{9, true}}));
}

TEST_F(RightsTest, grantWritesAll35RowsOrNone)
{
    auto before = allRows(false);
    // Id 8 has no box, so the save must keep its loaded value.
    before[8].second = true; // an id without a box keeps what was loaded
    before[9].second = true;
    addWithRights(QStringLiteral("u1"), before);
    select(QStringLiteral("u1"));
    window->checkBox(9)->setChecked(false);
    window->checkBox(12)->setChecked(true);
    window->checkBox(13)->setChecked(true);
    // The save writes all 35 ids. Id 8 keeps its loaded tick, 9 is untied, and 12 and 13 are now
    // set.
    window->ToolButton4->click();

    std::map<int, bool> expected;
    for (int id = 0; id < 35; ++id)
        expected[id] = id == 8 || id == 12 || id == 13;
    EXPECT_EQ(rowsOf(QStringLiteral("u1")), expected);

    // A failure at the 20th insert (module 19) leaves the rows as they were.
    db->failWhen(QStringLiteral("insert"), QStringLiteral("UserModule"), QStringLiteral("new.ModuleId = 19"));
    ScriptedPrompt prompt;
    prompt.button(QMessageBox::Ok); // the error box
    window->checkBox(0)->setChecked(true);
    window->ToolButton4->click();
    EXPECT_EQ(rowsOf(QStringLiteral("u1")), expected);
    EXPECT_FALSE(conn().inTransaction());
}

TEST_F(RightsTest, aNewOperatorGets35RowsOffAndTheListMovesToIt)
{
    // The handler fills the dialog, and Yes answers the confirmation raised by 确定.
    ScriptedPrompt prompt;
    prompt
        .handle(fillOperator(QStringLiteral("o'k"), QStringLiteral("张'三"), QStringLiteral("馆长"),
                             QStringLiteral(" pw "), QStringLiteral(" pw ")))
        .button(QMessageBox::Yes); // 是否确定完成!
    window->ToolButton1->click();

    EXPECT_EQ(prompt.requests().front().title, QStringLiteral("用户新增"));
    qj::db::Query q(conn());
    q.open(QStringLiteral("select UseName, Duty, Passwords from SystemUser where UseCode=?"),
           {QStringLiteral("o'k")});
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.value(0, 0).toString(), QStringLiteral("张'三")); // as typed, quotes and all
    EXPECT_EQ(q.value(0, 1).toString(), QStringLiteral("馆长"));  // a duty typed in
    // The stored hash verifies the (trimmed) password the login compares.
    EXPECT_TRUE(qj::shell::passwordMatches(q.value(0, 2), QStringLiteral("pw")));
    EXPECT_TRUE(qj::shell::checkOperatorPassword(conn(), QStringLiteral("o'k"), QStringLiteral("pw")));

    std::map<int, bool> allOff;
    for (int id = 0; id < 35; ++id)
        allOff[id] = false;
    EXPECT_EQ(rowsOf(QStringLiteral("o'k")), allOff);
    // The list moves to the new operator and shows its 35 rights, all off.
    EXPECT_EQ(window->currentUserCode(), QStringLiteral("o'k"));
    EXPECT_TRUE(ticked().empty());
    EXPECT_EQ(window->PageControl1->tabText(window->PageControl1->currentIndex()),
              QStringLiteral("系统管理"));
}

// The script order, dialog, Yes, then Ok, shows that the confirmation comes before the checks.
// Each refusal is a message titled 信息. Only the duplicate code puts the focus on EditCode. "ADMIN"
// is refused against the seeded Admin without regard to letter case.
TEST_F(RightsTest, theOperatorDialogRefusesBadInputAndKeepsTheTyping)
{
    const struct {
        const char *code, *name, *duty, *password, *confirm;
        const char *message;
        const char *focus;
    } cases[] = {
        {"", "张三", "操作员", "a", "a", "用户数据不完整，请重新输入", "Editpassword"},
        {"u1", " ", "操作员", "a", "a", "用户数据不完整，请重新输入", "Editpassword"},
        {"u1", "张三", "", "a", "a", "用户数据不完整，请重新输入", "Editpassword"},
        {"u1", "张三", "操作员", "a", "b", "密码不一致，请重新输入", "Editpassword"},
        {"ADMIN", "张三", "操作员", "a", "a", "用户编码重复，请重新输入", "EditCode"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        ScriptedPrompt prompt;
        prompt
            .handle(
                fillOperator(QString::fromUtf8(c.code), QString::fromUtf8(c.name), QString::fromUtf8(c.duty),
                             QString::fromUtf8(c.password), QString::fromUtf8(c.confirm),
                             [&](TFrmUseradd &dialog) {
                                 // Still open with what was typed, the named field focused.
                                 EXPECT_TRUE(dialog.isVisible());
                                 EXPECT_EQ(dialog.EditCode->text(), QString::fromUtf8(c.code));
                                 EXPECT_EQ(dialog.Editname->text(), QString::fromUtf8(c.name));
                                 EXPECT_EQ(dialog.Editpassword->text(), QString::fromUtf8(c.password));
                                 ASSERT_NE(dialog.focusWidget(), nullptr);
                                 EXPECT_EQ(dialog.focusWidget()->objectName(), QString::fromLatin1(c.focus));
                             }))
            .button(QMessageBox::Yes)
            .button(QMessageBox::Ok);
        window->ToolButton1->click();
        EXPECT_EQ(prompt.lastMessage(), QString::fromUtf8(c.message));
        EXPECT_EQ(prompt.requests().back().title, QStringLiteral("信息"));
        // Only the seeded Admin is in SystemUser, so nothing was written.
        EXPECT_EQ(count(QStringLiteral("SystemUser")), 1);
    }
    // "No" to the confirmation leaves the dialog open and writes nothing.
    ScriptedPrompt prompt;
    // With No, the dialog stays open and the handler returns 0, as if it were cancelled.
    prompt
        .handle(fillOperator(QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("操作员"), {}, {}))
        .button(QMessageBox::No);
    window->ToolButton1->click();
    EXPECT_EQ(count(QStringLiteral("SystemUser")), 1);
}

// Empty password fields on an edit keep the stored hash, while the name and duty change. Typing a
// new password twice replaces it, and the old one stops verifying.
TEST_F(RightsTest, anEditKeepsThePasswordUnlessANewOneIsTypedTwice)
{
    addOperator(QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("old"));
    const QString oldHash =
        conn().scalar(QStringLiteral("select Passwords from SystemUser where UseCode='u1'")).toString();
    select(QStringLiteral("u1"));

    {
        ScriptedPrompt prompt;
        prompt
            .handle([&](const PromptRequest &r) {
                auto *dialog = qobject_cast<TFrmUseradd *>(r.dialog);
                dialog->show();
                // Both password fields start empty: no hash is shown.
                EXPECT_EQ(dialog->Editpassword->text(), QString());
                EXPECT_EQ(dialog->EditPassword1->text(), QString());
                EXPECT_EQ(dialog->EditCode->text(), QStringLiteral("u1"));
                EXPECT_EQ(dialog->ComboBox1->currentText(), QStringLiteral("操作员"));
                // The checks on the opened dialog are done, so the usual filling and 确定 follow on
                // the same request.
                return fillOperator(QStringLiteral("u1"), QStringLiteral("李四"), QStringLiteral("管理员"),
                                    {}, {})(r);
            })
            .button(QMessageBox::Yes);
        window->ToolButton2->click();
        EXPECT_EQ(prompt.requests().front().title, QStringLiteral("用户修改"));
    }
    EXPECT_EQ(conn().scalar(QStringLiteral("select Passwords from SystemUser where UseCode='u1'")).toString(),
              oldHash);
    EXPECT_EQ(conn().scalar(QStringLiteral("select UseName from SystemUser where UseCode='u1'")).toString(),
              QStringLiteral("李四"));
    EXPECT_EQ(window->currentUserCode(), QStringLiteral("u1"));

    ScriptedPrompt prompt;
    prompt
        .handle(fillOperator(QStringLiteral("u1"), QStringLiteral("李四"), QStringLiteral("管理员"),
                             QStringLiteral("new"), QStringLiteral("new")))
        .button(QMessageBox::Yes);
    window->ToolButton2->click();
    EXPECT_TRUE(qj::shell::checkOperatorPassword(conn(), QStringLiteral("u1"), QStringLiteral("new")));
    EXPECT_FALSE(qj::shell::checkOperatorPassword(conn(), QStringLiteral("u1"), QStringLiteral("old")));
}

// Another operator's code, even in other letter case, is refused. A rename to a free code moves
// every rights row to the new code and leaves none under the old one.
TEST_F(RightsTest, aRenameCarriesTheRightsAndCannotTakeAnotherCode)
{
    auto rows = allRows(false);
    rows[9].second = rows[12].second = true;
    addWithRights(QStringLiteral("u1"), rows);
    addWithRights(QStringLiteral("u2"), allRows(false));
    select(QStringLiteral("u1"));

    { // another operator's code, in other letter case: refused
        ScriptedPrompt prompt;
        prompt
            .handle(fillOperator(QStringLiteral("U2"), QStringLiteral("x"), QStringLiteral("操作员"), {}, {}))
            .button(QMessageBox::Yes)
            .button(QMessageBox::Ok);
        window->ToolButton2->click();
        EXPECT_EQ(prompt.lastMessage(), QStringLiteral("用户编码重复，请重新输入"));
    }
    ScriptedPrompt prompt;
    prompt.handle(fillOperator(QStringLiteral("u9"), QStringLiteral("x"), QStringLiteral("操作员"), {}, {}))
        .button(QMessageBox::Yes);
    window->ToolButton2->click();
    std::map<int, bool> expected;
    for (int id = 0; id < 35; ++id)
        expected[id] = id == 9 || id == 12;
    EXPECT_EQ(rowsOf(QStringLiteral("u9")), expected);
    EXPECT_TRUE(rowsOf(QStringLiteral("u1")).empty());
    EXPECT_EQ(window->currentUserCode(), QStringLiteral("u9"));
    EXPECT_EQ(ticked(), (std::set<int>{9, 12}));
}

TEST_F(RightsTest, adminIsNeverDeletedAndKeepsItsCode)
{
    // The refusal holds whatever Duty Admin has, an empty one included, and its 35 rights rows
    // stay.
    for (const char *duty : {"超级用户", "操作员", "管理员", ""}) {
        SCOPED_TRACE(duty);
        conn().exec(QStringLiteral("update SystemUser set Duty=? where UseCode='Admin'"),
                    {QString::fromUtf8(duty)});
        select(QStringLiteral("Admin"));
        ScriptedPrompt prompt;
        prompt.button(QMessageBox::Yes).button(QMessageBox::Ok);
        window->ToolButton3->click();
        EXPECT_EQ(prompt.lastMessage(), QStringLiteral("此用户不能删除！"));
        EXPECT_EQ(count(QStringLiteral("SystemUser")), 1);
        EXPECT_EQ(rowsOf(QStringLiteral("Admin")).size(), 35u);
    }
    // Its code cannot be changed in the dialog, not even by text put into the disabled field.
    ScriptedPrompt prompt;
    prompt
        .handle([](const PromptRequest &r) {
            auto *dialog = qobject_cast<TFrmUseradd *>(r.dialog);
            dialog->show();
            EXPECT_FALSE(dialog->EditCode->isEnabled());
            dialog->EditCode->setText(QStringLiteral("Boss"));
            // The code is empty here, and in any case fillOperator leaves a disabled code field
            // alone. The text put into it above must not become the stored code.
            return fillOperator({}, QStringLiteral("管理员甲"), QStringLiteral("操作员"), {}, {})(r);
        })
        .button(QMessageBox::Yes);
    window->ToolButton2->click();
    EXPECT_EQ(conn().scalar(QStringLiteral("select UseCode from SystemUser")).toString(),
              QStringLiteral("Admin"));
}

TEST_F(RightsTest, deleteRemovesTheOperatorAndItsRightsTogether)
{
    addWithRights(QStringLiteral("u1"), allRows(true));
    addWithRights(QStringLiteral("u2"), allRows(true));
    // Makes the delete of u2's SystemUser row fail.
    db->failWhen(QStringLiteral("delete"), QStringLiteral("SystemUser"),
                 QStringLiteral("old.UseCode = 'u2'"));

    select(QStringLiteral("u2"));
    {
        ScriptedPrompt prompt;
        prompt.button(QMessageBox::Yes).button(QMessageBox::Ok); // the error box
        window->ToolButton3->click();
    }
    // u2's rights rows are still there after its own delete failed, so both deletes are undone
    // together.
    EXPECT_EQ(rowsOf(QStringLiteral("u2")).size(), 35u) << "the rights stay with the operator that stays";

    select(QStringLiteral("u1"));
    {
        ScriptedPrompt prompt;
        // Answering No to the question deletes nothing.
        prompt.button(QMessageBox::No);
        window->ToolButton3->click();
    }
    EXPECT_EQ(rowsOf(QStringLiteral("u1")).size(), 35u);
    ScriptedPrompt prompt;
    prompt.button(QMessageBox::Yes);
    window->ToolButton3->click();
    EXPECT_EQ(prompt.requests().front().text, QStringLiteral("是否确定删除!"));
    EXPECT_TRUE(rowsOf(QStringLiteral("u1")).empty());
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from SystemUser where UseCode='u1'")).toInt(), 0);
    // After the delete, the list falls back to its first row, which is Admin.
    EXPECT_EQ(window->currentUserCode(), QStringLiteral("Admin")); // back on the first row
}

TEST_F(RightsTest, afterAChangeOfOperatorTheMenuShowsExactlyTheSavedRights)
{
    addOperator(QStringLiteral("desk"), QStringLiteral("借还员"), QStringLiteral("pw"));
    for (int id = 0; id < 35; ++id)
        grant(QStringLiteral("desk"), id, true);
    // Only modules 9 and 12 are saved for desk; the other 33 rows are set off.
    select(QStringLiteral("desk"));
    window->Btclear->click();
    window->checkBox(9)->setChecked(true);  // 借还图书
    window->checkBox(12)->setChecked(true); // 借书查询
    window->ToolButton4->click();

    TFrmMain menu;
    menu.setLoginOnShow(false);
    ProgramSession().userCode = QStringLiteral("Admin");
    menu.ApplyUserRights();
    ScriptedPrompt prompt;
    prompt.handle(loginWith(QStringLiteral("desk"), QStringLiteral("pw")));
    // The operator change logs in as desk through the scripted login. Every action of every
    // module, not just the first, must then be enabled exactly for 9 and 12.
    menu.NChangeOperatorClick();
    ASSERT_EQ(ProgramSession().userCode, QStringLiteral("desk"));
    for (const auto &[id, names] : TFrmMain::moduleItems())
        for (const QString &name : names)
            EXPECT_EQ(menu.findAction(name)->isEnabled(), id == 9 || id == 12) << name.toStdString();
    ProgramSession().userCode.clear();
}
