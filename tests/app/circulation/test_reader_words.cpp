// The reader word lists: the three lists, the keys of the list (Enter, F2, F3, F4, Del), an entry
// refused when the list has it, and one of two equal old entries changed or deleted alone.
#include "ReaderFixture.h"

#include "app/circulation/uReaderFirstData.h"
#include "lib/grid/uXJDBGrid.h"
#include "tests/app/ProgramDatabase.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <functional>

using qj::test::ReaderTest;
using qj::test::ScriptedPrompt;

namespace {

// Every test starts with CS and EE in Readerdept.
class ReaderWords : public ReaderTest {
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        conn().exec(QStringLiteral("insert into Readerdept(Code) values('CS'),('EE')"));
    }
    // columnText gives the codes joined by commas in Code order. SkipEmptyParts makes an empty
    // table give an empty list rather than one empty string.
    QStringList stored(const QString &table = QStringLiteral("Readerdept"))
    {
        return qj::test::columnText(conn(), QStringLiteral("select Code from ") + table +
                                                QStringLiteral(" order by Code"))
            .split(QLatin1Char(','), Qt::SkipEmptyParts);
    }
    // Keys go to the grid's in-place editor while it is shown and to the grid otherwise, so they
    // reach the widget that holds the typing.
    static void press(TFrmReaderFirstData &w, Qt::Key key)
    {
        QWidget *editor = w.DBGrid1->InplaceEditor();
        QTest::keyClick(editor && editor->isVisible() ? editor : static_cast<QWidget *>(w.DBGrid1), key);
    }
};

// answer is NoButton when no question is expected, and then no answer is queued.
struct Keys {
    const char *rule;
    std::function<void(TFrmReaderFirstData &)> operate;
    QMessageBox::StandardButton answer; // to the question, when one is asked
    QStringList stored;
    QStringList messages;
};

} // namespace

TEST_F(ReaderWords, TheThreeListsOnTheLeftBar)
{
    TFrmReaderFirstData w(programDb());
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("读者词库"));
    EXPECT_EQ(w.CurrentWordTable, QStringLiteral("Readerdept"));
    EXPECT_EQ(w.Panel3->text(), QStringLiteral("部门"));
    EXPECT_EQ(w.SBtExit->text(), QStringLiteral("退  出"));
    // A height greater than its width marks the panel as a vertical bar.
    EXPECT_LT(w.Panel1->width(), w.Panel1->height()); // a bar on the left
    const struct {
        const char *button, *caption, *table, *title;
    } lists[] = {{"SBtDepartment", "部  门", "Readerdept", "部门"},
                 {"SBtAddr", "地  址", "ReaderAddr", "地址"},
                 {"SBtRemark", "备  注", "BookRemark", "备注"}};
    // Each left-bar button switches the table, the panel title and the caption of the grid's
    // single column.
    for (const auto &l : lists) {
        auto *b = w.findChild<QToolButton *>(QString::fromLatin1(l.button));
        ASSERT_NE(b, nullptr) << l.button;
        EXPECT_EQ(b->text(), QString::fromUtf8(l.caption));
        b->click();
        EXPECT_EQ(w.CurrentWordTable, QString::fromLatin1(l.table));
        EXPECT_EQ(w.Panel3->text(), QString::fromUtf8(l.title));
        ASSERT_EQ(w.DBGrid1->Columns().Count(), 1);
        EXPECT_EQ(w.DBGrid1->Columns()[0]->Title()->Caption(), QString::fromUtf8(l.title));
    }
}

TEST_F(ReaderWords, TheKeysOfTheList)
{
    const QString question = QStringLiteral("是否删除此记录？");
    const Keys cases[] = {
        {"F2 starts a line, Enter stores it and starts the next",
         [](TFrmReaderFirstData &w) {
             // F2 appends a line and Enter stores ME and starts the next one, so the dataset holds
             // four records: the three stored entries and the new empty line.
             press(w, Qt::Key_F2);
             QTest::keyClicks(w.DBGrid1, QStringLiteral("ME"));
             press(w, Qt::Key_Return);
             EXPECT_EQ(w.AdoqData->recordCount(), 4);
             EXPECT_EQ(w.AdoqData->recNo(), 3);
             press(w, Qt::Key_Return); // on the empty line: nothing stored, the line stays
             EXPECT_EQ(w.AdoqData->recordCount(), 4);
         },
         QMessageBox::NoButton,
         {QStringLiteral("CS"), QStringLiteral("EE"), QStringLiteral("ME")},
         {}},
        {"F3 stores the line being typed",
         [](TFrmReaderFirstData &w) {
             press(w, Qt::Key_F2);
             QTest::keyClicks(w.DBGrid1, QStringLiteral("PE"));
             press(w, Qt::Key_F3);
         },
         QMessageBox::NoButton,
         {QStringLiteral("CS"), QStringLiteral("EE"), QStringLiteral("PE")},
         {}},
        {"F3 and F2 store nothing for a line without an entry",
         [](TFrmReaderFirstData &w) {
             // F3 on an empty new line and a further F2 store no empty entry.
             press(w, Qt::Key_F2);
             press(w, Qt::Key_F3);
             press(w, Qt::Key_F2);
         },
         QMessageBox::NoButton,
         {QStringLiteral("CS"), QStringLiteral("EE")},
         {}},
        {"F4 deletes at once",
         [](TFrmReaderFirstData &w) { press(w, Qt::Key_F4); },
         QMessageBox::NoButton,
         {QStringLiteral("EE")},
         {}},
        {"Ctrl+F4 (the main window's 读者管理) deletes nothing",
         [](TFrmReaderFirstData &w) {
             // Ctrl+F4 is sent to both the grid and the window, and neither deletes.
             QTest::keyClick(w.DBGrid1, Qt::Key_F4, Qt::ControlModifier);
             QTest::keyClick(&w, Qt::Key_F4, Qt::ControlModifier);
         },
         QMessageBox::NoButton,
         {QStringLiteral("CS"), QStringLiteral("EE")},
         {}},
        {"Del asks first; Cancel keeps the entry",
         [](TFrmReaderFirstData &w) { press(w, Qt::Key_Delete); },
         QMessageBox::Cancel,
         {QStringLiteral("CS"), QStringLiteral("EE")},
         {question}},
        {"Del asks first; OK deletes",
         [](TFrmReaderFirstData &w) { press(w, Qt::Key_Delete); },
         QMessageBox::Ok,
         {QStringLiteral("EE")},
         {question}},
        {"the pop-up item asks too",
         [](TFrmReaderFirstData &w) { w.N2->trigger(); },
         QMessageBox::Ok,
         {QStringLiteral("EE")},
         {question}},
        {"F2, F3 and F4 work on the window too",
         [](TFrmReaderFirstData &w) {
             // The keys go to the window, not the grid. The value is set on the dataset directly,
             // F3 stores ME, and first moves back to CS so that F4 deletes it, leaving EE and ME.
             QTest::keyClick(&w, Qt::Key_F2);
             w.AdoqData->fieldByName(QStringLiteral("Code")).setValue(QStringLiteral("ME"));
             QTest::keyClick(&w, Qt::Key_F3);
             w.AdoqData->first();
             QTest::keyClick(&w, Qt::Key_F4);
         },
         QMessageBox::NoButton,
         {QStringLiteral("EE"), QStringLiteral("ME")},
         {}},
        {"an entry the list has is refused and stays to be corrected",
         [](TFrmReaderFirstData &w) {
             // ee is refused against EE, so the duplicate check ignores case. The record stays in
             // insert state for correction.
             press(w, Qt::Key_F2);
             QTest::keyClicks(w.DBGrid1, QStringLiteral("ee"));
             press(w, Qt::Key_Return);
             EXPECT_EQ(w.AdoqData->state(), qj::db::Dataset::State::Insert);
         },
         QMessageBox::Ok,
         {QStringLiteral("CS"), QStringLiteral("EE")},
         {QStringLiteral("“ee”已在部门词库中，不能重复录入！")}},
    };
    // Each case reseeds the table and opens a fresh window, so no case depends on an earlier one.
    // The closing cancel drops a pending insert, such as the refused ee, before the window is
    // destroyed.
    for (const Keys &c : cases) {
        SCOPED_TRACE(c.rule);
        conn().exec(QStringLiteral("delete from Readerdept"));
        conn().exec(QStringLiteral("insert into Readerdept(Code) values('CS'),('EE')"));
        TFrmReaderFirstData w(programDb());
        w.show();
        w.DBGrid1->setFocus();
        ScriptedPrompt prompt;
        if (c.answer != QMessageBox::NoButton)
            prompt.button(c.answer);
        c.operate(w);
        EXPECT_EQ(prompt.messages(), c.messages);
        EXPECT_EQ(stored(), c.stored);
        w.AdoqData->cancel();
    }
}

TEST_F(ReaderWords, OneOfTwoEqualOldEntriesChangesAlone)
{
    // With EE stored twice, changing one to EEE leaves the other EE in place, so the update
    // touches only the located row.
    conn().exec(QStringLiteral("insert into Readerdept(Code) values('EE')")); // EE twice, from older data
    TFrmReaderFirstData w(programDb());
    w.show();
    ASSERT_TRUE(w.AdoqData->locate(QStringLiteral("Code"), QStringLiteral("EE")));
    w.AdoqData->edit();
    w.AdoqData->fieldByName(QStringLiteral("Code")).setValue(QStringLiteral("EEE"));
    w.BtSave->click();
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("CS"), QStringLiteral("EE"), QStringLiteral("EEE")}));

    // CS is now stored twice. The department button reloads the list so the second CS is present,
    // and one delete removes only one of the two.
    conn().exec(QStringLiteral("insert into Readerdept(Code) values('CS')"));
    w.findChild<QToolButton *>(QStringLiteral("SBtDepartment"))->click();
    ASSERT_TRUE(w.AdoqData->locate(QStringLiteral("Code"), QStringLiteral("CS")));
    w.BtDelete->click();
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("CS"), QStringLiteral("EE"), QStringLiteral("EEE")}));
}
