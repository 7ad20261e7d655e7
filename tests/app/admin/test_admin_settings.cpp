// The settings dialog: the AcctInfo row and the settings values, and the regeneration of
// missing search codes.
#include "app/admin/uParameter.h"
#include "app/admin/uUpData.h"
#include "app/shell/AcctInfo.h"
#include "platform/ui/AppPaths.h"
#include "tests/app/ProgramDatabase.h"
#include "tests/app/shell/ShellFixture.h"

#include <QCheckBox>
#include <QFile>
#include <QProgressBar>
#include <QTabWidget>

using qj::test::ScriptedPrompt;

namespace {

// Every test starts from exactly one AcctInfo row already loaded into the program session: the
// second test inserts one more row and then counts two.
class SettingsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Ime.DCT is placed in the program directory before anything runs, and the name-code cache
        // is reset here and again in TearDown, so no test sees codes cached by another.
        QFile::copy(QStringLiteral(KELPO_SOURCE_DIR "/resources/Ime.DCT"),
                    qj::programPath(QStringLiteral("Ime.DCT")));
        ResetNameCodeCache();
        // The start values are fines on, the second flag on, reborrow prompt off, book fine 0.5,
        // periodical fine 0.25 and 30 days; the first test sets each to a different value, so a
        // copied value can be told from an old one.
        conn().exec(QStringLiteral(
            "insert into AcctInfo(CorpName,Tel,IfFine,IfExcced,Ifrepeat,PerFine,PerFine1,InDay)"
            " values('东湖图书馆','123',true,true,false,0.5,0.25,30)"));
        // After this load the session's libraryName is the inserted CorpName, which the later
        // tests use to see whether the session was rewritten.
        LoadAcctInfo(conn(), ProgramSession());
    }
    void TearDown() override
    {
        ResetNameCodeCache();
        ShellTest::TearDown();
    }

    // Reads the first row only (row index 0) in the order of the select list. Comparing its result
    // before and after closing shows that nothing was written.
    QVariantList settingsRow()
    {
        qj::db::Query q(conn());
        q.open(QStringLiteral(
            "select CorpName,Tel,Fax,Addr,Remarks,IfFine,IfExcced,Ifrepeat,PerFine,PerFine1,InDay"
            " from AcctInfo"));
        QVariantList row;
        for (int c = 0; c < q.fieldCount(); ++c)
            row << q.value(0, c);
        return row;
    }
};

} // namespace

TEST_F(SettingsTest, confirmWritesTheRowAndCopiesTheSevenValuesCancelWritesNothing)
{
    for (const char *leave : {"取消", "Esc", "确认"}) {
        SCOPED_TRACE(leave);
        const QVariantList before = settingsRow();
        TFrmParameter dialog(programDb());
        dialog.show();
        EXPECT_EQ(dialog.PageControl1->tabText(1), QStringLiteral("其他设置"));
        EXPECT_EQ(dialog.DBEdit1->text(), QStringLiteral("东湖图书馆"));
        // Money fields show four decimals, so the stored 0.5 appears as "0.5000".
        EXPECT_EQ(dialog.EditPerFine->text(), QStringLiteral("0.5000"));
        EXPECT_EQ(dialog.DBNumberEditEh1->text(), QStringLiteral("0.2500"));
        dialog.DBEdit1->setText(QStringLiteral("西湖图书馆"));
        dialog.DBEdit8->setText(QStringLiteral("湖滨路1号"));
        dialog.DBChkFine->setChecked(false);
        dialog.DBCheckBox2->setChecked(false);
        dialog.DBCheckBox3->setChecked(true);
        dialog.EditPerFine->setText(QStringLiteral("0.1234"));
        // A value typed with fewer decimals is still stored as 0.3, both in the column and in the
        // session.
        dialog.DBNumberEditEh1->setText(QStringLiteral("0.3"));
        dialog.EditDay->setText(QStringLiteral("15"));
        if (QByteArray(leave) == "取消")
            dialog.BtClose->click();
        else if (QByteArray(leave) == "Esc")
            QTest::keyClick(dialog.DBEdit1, Qt::Key_Escape);
        else
            dialog.BtSave->click();
        // Each of the three ways out closes the dialog.
        EXPECT_FALSE(dialog.isVisible());
        if (QByteArray(leave) != "确认") {
            EXPECT_EQ(settingsRow(), before);
            EXPECT_EQ(ProgramSession().libraryName, QStringLiteral("东湖图书馆"));
            continue;
        }
        qj::db::Query q(conn());
        q.open(QStringLiteral("select * from AcctInfo"));
        // Saving updates the one row and never appends a second one.
        EXPECT_EQ(q.recordCount(), 1);
        EXPECT_EQ(q.fieldByName(QStringLiteral("Addr")).asString(), QStringLiteral("湖滨路1号"));
        EXPECT_EQ(q.fieldByName(QStringLiteral("PerFine")).asCurrency(), qj::db::Currency::fromUnits(1234));
        EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("PerFine1")).asDouble(), 0.3);
        EXPECT_EQ(ProgramSession().libraryName, QStringLiteral("西湖图书馆"));
        EXPECT_EQ(ProgramSession().bookFinePerDay, qj::db::Currency::fromUnits(1234));
        EXPECT_EQ(ProgramSession().periodicalFinePerDay, qj::db::Currency::fromString(QStringLiteral("0.3")));
        EXPECT_FALSE(ProgramSession().chargeOverdueFines);
        EXPECT_FALSE(ProgramSession().warnOverdueAtStart);
        EXPECT_TRUE(ProgramSession().promptReborrow);
        EXPECT_EQ(ProgramSession().newItemDays, 15);
    }
}

// The settings row is the first by Id, for the dialog as for the program. Opening the dialog on
// a library without one makes it with the defaults and leaves the settings the program works
// with as they are: only a save changes them.
TEST_F(SettingsTest, theDialogEditsTheFirstRowByIdAndOnlyItsSaveChangesTheSession)
{
    // A second row, and the first one changed after it: a server then reads the first row last.
    conn().exec(QStringLiteral("insert into AcctInfo(CorpName,InDay) values('第二行',7)"));
    conn().exec(QStringLiteral("update AcctInfo set Tel='456' where CorpName='东湖图书馆'"));
    // Clearing the session first means the values checked below can only come from this load.
    ProgramSession().clear();
    // EnsureAcctInfo adds nothing when a row already exists: the count stays at two.
    EnsureAcctInfo(conn());
    LoadAcctInfo(conn(), ProgramSession());
    EXPECT_EQ(count(QStringLiteral("AcctInfo")), 2);
    // The first row by Id wins even though it was updated after the second row was inserted.
    EXPECT_EQ(ProgramSession().libraryName, QStringLiteral("东湖图书馆"));
    EXPECT_EQ(ProgramSession().newItemDays, 30);
    {
        TFrmParameter dialog(programDb());
        dialog.show();
        EXPECT_EQ(dialog.DBEdit1->text(), QStringLiteral("东湖图书馆"));
        EXPECT_EQ(dialog.DBEdit6->text(), QStringLiteral("456"));
        dialog.BtClose->click();
    }

    // With the table empty, opening the dialog creates one row holding AppTitle and 30 days. The
    // session keeps the old name both while the dialog is open and after it closes without saving.
    conn().exec(QStringLiteral("delete from AcctInfo"));
    TFrmParameter dialog(programDb());
    dialog.show();
    EXPECT_EQ(dialog.DBEdit1->text(), AppTitle);
    EXPECT_EQ(dialog.EditDay->text(), QStringLiteral("30"));
    EXPECT_EQ(count(QStringLiteral("AcctInfo")), 1);
    EXPECT_EQ(ProgramSession().libraryName, QStringLiteral("东湖图书馆"));
    dialog.BtClose->click();
    EXPECT_EQ(ProgramSession().libraryName, QStringLiteral("东湖图书馆"));
}

TEST_F(SettingsTest, theFineCheckBoxGovernsTheBookFineOnly)
{
    TFrmParameter dialog(programDb());
    dialog.show();
    EXPECT_TRUE(dialog.EditPerFine->isEnabled());
    // Unticking the fine box disables only the book fine edit; the periodical fine edit stays
    // enabled.
    dialog.DBChkFine->setChecked(false);
    EXPECT_FALSE(dialog.EditPerFine->isEnabled());
    EXPECT_TRUE(dialog.DBNumberEditEh1->isEnabled());
    dialog.DBChkFine->setChecked(true);
    EXPECT_TRUE(dialog.EditPerFine->isEnabled());
}

TEST_F(SettingsTest, regenerationFillsOnlyRowsWithANameAndNoPinyinCode)
{
    // Each case pairs the starting Name, Py and Wb with the expected codes; a null pyAfter means
    // the row must stay exactly as it was inserted.
    const struct {
        const char *code;
        QVariant name, py, wb;
        const char *pyAfter, *wbAfter;
    } rows[] = {
        {"1", QStringLiteral("中国"), QVariant(), QVariant(), "zg", "kl"},
        {"2", QStringLiteral("中国"), QStringLiteral(""), QStringLiteral("x"), "zg", "kl"},
        {"3", QStringLiteral("中国"), QStringLiteral("q"), QStringLiteral(""), "q", ""}, // kept
        {"4", QStringLiteral(""), QVariant(), QVariant(), nullptr, nullptr},
        {"5", QVariant(), QVariant(), QVariant(), nullptr, nullptr},
    };
    // The same five rows go into every table, so the one table left unticked shows that
    // regeneration touches only ticked tables.
    const char *tables[] = {"Bookinfo", "Magzinfo", "Readerinfo"};
    for (const char *table : tables)
        for (const auto &r : rows)
            conn().exec(QStringLiteral("insert into %1(Code,Name,Py,Wb) values(?,?,?,?)")
                            .arg(QString::fromLatin1(table)),
                        {QString::fromLatin1(r.code), r.name, r.py, r.wb});

    TFrmParameter dialog(programDb());
    dialog.show();
    dialog.ChkBook->setChecked(true);
    dialog.ChkReader->setChecked(true); // periodicals not ticked
    ScriptedPrompt prompt;
    prompt.button(QMessageBox::Ok);
    dialog.Button1->click();
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("生成成功!"));
    // The progress bar ends at 100 once regeneration finishes.
    EXPECT_EQ(dialog.UpData->Pb1->value(), 100);

    for (const char *table : tables) {
        // Only Bookinfo and Readerinfo were ticked, so every Magzinfo row must remain unchanged.
        const bool done = QByteArray(table) != "Magzinfo";
        qj::db::Query q(conn());
        q.open(
            QStringLiteral("select Code, Py, Wb, Wbh from %1 order by Code").arg(QString::fromLatin1(table)));
        // Ordering by Code ("1" to "5") puts the result rows in the same order as the cases.
        for (int i = 0; i < int(std::size(rows)); ++i) {
            SCOPED_TRACE(std::string(table) + " " + rows[i].code);
            // Row 2 shows that an empty Py counts as missing and that its existing Wb "x" is
            // overwritten; row 3 keeps both of its codes, including the empty Wb.
            if (done && rows[i].pyAfter) {
                EXPECT_EQ(q.value(i, 1).toString(), QString::fromLatin1(rows[i].pyAfter));
                EXPECT_EQ(q.value(i, 2).toString(), QString::fromLatin1(rows[i].wbAfter));
            } else {
                EXPECT_EQ(q.value(i, 1), rows[i].py);
                EXPECT_EQ(q.value(i, 2), rows[i].wb);
            }
        }
    }
}

// A click with no table ticked writes nothing but still shows the success message.
TEST_F(SettingsTest, regenerationWithNothingTickedStillReportsSuccess)
{
    TFrmParameter dialog(programDb());
    dialog.show();
    ScriptedPrompt prompt;
    prompt.button(QMessageBox::Ok);
    dialog.Button1->click();
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("生成成功!"));
}

TEST_F(SettingsTest, regenerationCodesEveryBookBeyondTheFirstHundredThousand)
{
    // 100001 rows, one past a hundred thousand, all with the same name, so every one of them
    // should receive the same code.
    conn().execScript(
        QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 100001) "
                       "insert into Bookinfo(Code, Name) select 'B' || (1000000 + i), '图书' from n;"));
    std::vector<int> shown;
    // The call returns the number of rows it coded, and its callback receives progress values that
    // start at 0 and end at 100.
    EXPECT_EQ(regenerateSearchCodes(conn(), SearchCodeKind::Books, [&](int p) { shown.push_back(p); }),
              100001);
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from Bookinfo where Py = 'ts'")).toInt(), 100001);
    EXPECT_EQ(shown.front(), 0);
    EXPECT_EQ(shown.back(), 100);
}
