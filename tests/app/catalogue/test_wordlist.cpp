// The book word lists: the seven lists and their columns, typing entries one after another with
// Enter, the rows never stored without a Code, and the three ways of deleting.
#include "CatalogueTestBase.h"

#include "app/catalogue/uFirstData.h"
#include "lib/grid/uXJDBGrid.h"
#include "tests/app/ProgramDatabase.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace qj::test;

namespace {

class WordList : public CatalogueWindowTest {
protected:
    QStringList stored(const QString &table)
    {
        QStringList codes;
        qj::db::Query q(conn());
        q.open(QStringLiteral("select Code from ") + table + QStringLiteral(" order by Code"));
        for (q.first(); !q.eof(); q.next())
            codes << q.fieldByName(QStringLiteral("Code")).asString();
        return codes;
    }
    /// Types a value into the current cell as the operator does (ASCII goes through the keys).
    static void type(TFrmFirstData &w, const QString &text) { QTest::keyClicks(w.DBGrid1, text); }
    static void press(TFrmFirstData &w, Qt::Key key)
    {
        QWidget *target = w.DBGrid1->InplaceEditor() && w.DBGrid1->InplaceEditor()->isVisible()
                              ? static_cast<QWidget *>(w.DBGrid1->InplaceEditor())
                              : static_cast<QWidget *>(w.DBGrid1);
        QTest::keyClick(target, key);
    }
    static QToolButton *button(TFrmFirstData &w, const char *name)
    {
        return w.findChild<QToolButton *>(QString::fromLatin1(name));
    }
};

} // namespace

TEST_F(WordList, EachButtonShowsItsListWithTheColumnsOfItsLayout)
{
    TFrmFirstData w(programDb());
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("图书词库"));
    EXPECT_EQ(w.Panel1->palette().color(QPalette::Window), QColor(208, 243, 255));
    // The supplier list first.
    EXPECT_EQ(w.CurrentWordTable, QStringLiteral("Booksupplier"));
    EXPECT_EQ(w.Panel3->text(), QStringLiteral("代理商"));
    struct Case {
        const char *button, *caption, *table;
        int rows;
    } const cases[] = {
        {"SBtSupplier", "代理商", "Booksupplier", 0}, {"SBtAttach", "附件", "Bookattch", 3},
        {"SBtPosition", "架位", "Bookposi", 0},       {"SBtGrade", "分级", "Bookgrade", 0},
        {"SBtLanguage", "语系", "BookLang", 6},       {"SbtPrint", "印刷", "BookPrint", 2},
        {"SbtSize", "尺寸", "BookSize", 4},
    };
    for (const Case &c : cases) {
        QToolButton *b = button(w, c.button);
        ASSERT_NE(b, nullptr) << c.button;
        EXPECT_EQ(b->text(), QString::fromUtf8(c.caption));
        b->click();
        EXPECT_EQ(w.CurrentWordTable, QString::fromLatin1(c.table));
        EXPECT_EQ(w.Panel3->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(w.AdoqData->recordCount(), c.rows) << c.table;
        ASSERT_EQ(w.DBGrid1->Columns().Count(), 1);
        EXPECT_EQ(w.DBGrid1->Columns()[0]->Title()->Caption(), QString::fromUtf8(c.caption));
    }
}

TEST_F(WordList, EnterStoresEachCompletedEntryAndStartsTheNext)
{
    TFrmFirstData w(programDb());
    w.show();
    button(w, "SBtPosition")->click();
    w.DBGrid1->setFocus();
    w.BtAdd->click();
    for (const char *shelf : {"A1", "A2", "B1"}) {
        type(w, QString::fromLatin1(shelf));
        press(w, Qt::Key_Return);
    }
    EXPECT_EQ(stored(QStringLiteral("Bookposi")), (QStringList{"A1", "A2", "B1"}));
    // A new empty line waits after the last entry; Enter on it keeps the operator there and
    // stores nothing.
    EXPECT_EQ(w.AdoqData->recordCount(), 4);
    press(w, Qt::Key_Return);
    EXPECT_EQ(w.AdoqData->recordCount(), 4);
    EXPECT_EQ(w.AdoqData->recNo(), 3);
    EXPECT_EQ(count(QStringLiteral("Bookposi")), 3);
}

TEST_F(WordList, ARowWithoutACodeIsNeverStored)
{
    TFrmFirstData w(programDb());
    w.show();
    button(w, "SBtPosition")->click();
    qj::db::Dataset &rows = *w.AdoqData;

    // "保存(F3)" on an empty new line, then the line left for another list.
    w.BtAdd->click();
    w.BtSave->click();
    EXPECT_EQ(count(QStringLiteral("Bookposi")), 0);
    button(w, "SBtGrade")->click();
    EXPECT_EQ(count(QStringLiteral("Bookposi")), 0);
    EXPECT_EQ(count(QStringLiteral("Bookgrade")), 0);

    // A stored entry whose Code is emptied keeps its stored value when the row is left.
    button(w, "SBtLanguage")->click();
    rows.first();
    const QString first = rows.fieldByName(QStringLiteral("Code")).asString();
    rows.edit();
    rows.fieldByName(QStringLiteral("Code")).setValue(QString());
    rows.next();
    EXPECT_EQ(count(QStringLiteral("Booklang")), 6);
    EXPECT_EQ(count(QStringLiteral("Booklang"), QStringLiteral("Code=?"), {first}), 1);

    // A changed row with a Code is kept when the operator switches lists or closes the window.
    rows.first();
    rows.edit();
    rows.fieldByName(QStringLiteral("Code")).setValue(QStringLiteral("世界语"));
    button(w, "SbtSize")->click();
    EXPECT_EQ(count(QStringLiteral("Booklang"), QStringLiteral("Code='世界语'")), 1);
    rows.append();
    rows.fieldByName(QStringLiteral("Code")).setValue(QStringLiteral("特16开"));
    w.close();
    EXPECT_EQ(count(QStringLiteral("Booksize"), QStringLiteral("Code='特16开'")), 1);
}

TEST_F(WordList, F4DeletesAtOnceWhileDelAndThePopUpItemAskFirst)
{
    ScriptedPrompt prompt;
    TFrmFirstData w(programDb());
    w.show();
    button(w, "SbtSize")->click(); // 16开, 32开, 64开, 大32开 by code
    w.DBGrid1->setFocus();

    press(w, Qt::Key_F4);
    EXPECT_EQ(count(QStringLiteral("Booksize")), 3);
    EXPECT_TRUE(prompt.requests().empty());

    prompt.button(QMessageBox::Cancel);
    press(w, Qt::Key_Delete);
    EXPECT_EQ(count(QStringLiteral("Booksize")), 3);
    ASSERT_EQ(prompt.requests().size(), 1u);
    EXPECT_EQ(prompt.requests().back().title, QStringLiteral("询问"));
    EXPECT_EQ(prompt.requests().back().text, QStringLiteral("是否删除此记录？"));

    prompt.button(QMessageBox::Ok);
    press(w, Qt::Key_Delete);
    EXPECT_EQ(count(QStringLiteral("Booksize")), 2);

    prompt.button(QMessageBox::Ok);
    w.N2->trigger();
    EXPECT_EQ(count(QStringLiteral("Booksize")), 1);
    EXPECT_TRUE(prompt.allAnswered());

    // F2 on the form adds a line, F3 stores it.
    QTest::keyClick(&w, Qt::Key_F2);
    w.AdoqData->fieldByName(QStringLiteral("Code")).setValue(QStringLiteral("8开"));
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(count(QStringLiteral("Booksize"), QStringLiteral("Code='8开'")), 1);
}
