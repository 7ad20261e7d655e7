// The reader-type, supplier, publisher and book-copy finders: what each lists, how it searches,
// what comes back to the caller and what "增加(&A)" does.
#include "app/bases/uFindBookSet.h"
#include "app/bases/uFindPublish.h"
#include "app/bases/uFindReaderSort.h"
#include "app/bases/uFindSupplier.h"
#include "lib/grid/uXJDBGrid.h"
#include "tests/app/ProgramDatabase.h"
#include "tests/app/shell/ShellFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace {

// Fixture for the finder dialogs, all of which derive from TFrmFindCode; the helpers read a
// finder's list and make a choice in it.
class MoreFinders : public ShellTest {
protected:
    // Collects Code from every record of the finder's query, in the order the query holds them.
    static QStringList codes(TFrmFindCode &f)
    {
        QStringList list;
        for (int r = 0; r < f.ADOQuery1->recordCount(); ++r)
            list << f.ADOQuery1->value(r, QStringLiteral("Code")).toString();
        return list;
    }
    // The row is made current in the grid before confirming, because the choice is taken from the
    // grid's current row.
    static void choose(TFrmFindCode &f, int row)
    {
        f.DBGrid1->selectRow(row);
        f.DBGrid1->setCurrentIndex(f.DBGrid1->model()->index(row, 0));
        f.BtConfirm->click();
    }
};

} // namespace

TEST_F(MoreFinders, OneColumnFindersListEverythingWithoutSearchAndReturnTheCodeOnly)
{
    // Both tables are emptied and refilled with two rows each, so each list's contents are known
    // exactly.
    conn().exec(QStringLiteral("delete from ReaderType"));
    conn().exec(QStringLiteral("insert into ReaderType(Code) values('教师'),('学生')"));
    conn().exec(QStringLiteral("delete from Booksupplier"));
    conn().exec(QStringLiteral("insert into Booksupplier(Code) values('新华书店'),('邮局')"));
    // make builds the finder; caption and title are the expected window and column headings; rows
    // are the expected codes.
    struct Case {
        std::function<std::unique_ptr<TFrmFindCode>()> make;
        QString caption, title;
        QStringList rows;
    };
    const Case cases[] = {
        {[] { return std::make_unique<TFrmFindReaderSort>(programDb()); },
         QStringLiteral("选择读者类别"),
         QStringLiteral("类别"),
         {QStringLiteral("学生"), QStringLiteral("教师")}},
        {[] { return std::make_unique<TFrmFindSupplier>(programDb()); },
         QStringLiteral("选择供应商"),
         QStringLiteral("供应商名称"),
         {QStringLiteral("新华书店"), QStringLiteral("邮局")}},
    };
    for (const Case &c : cases) {
        auto f = c.make();
        // Presetting SelectedCode to "x" lets the check after confirming prove that the finder
        // overwrote it.
        f->SelectedCode = QStringLiteral("x");
        f->show();
        EXPECT_EQ(f->windowTitle(), c.caption);
        // These one-column finders keep Panel2 hidden but still show BtAdd.
        EXPECT_FALSE(f->Panel2->isVisible());
        EXPECT_TRUE(f->BtAdd->isVisible());
        EXPECT_EQ(f->gridModel()->columnCount(), 1);
        EXPECT_EQ(f->gridModel()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), c.title);
        QStringList sorted = codes(*f);
        // Compared as sets, so the test does not fix the order of the list.
        EXPECT_EQ(QSet<QString>(sorted.begin(), sorted.end()), QSet<QString>(c.rows.begin(), c.rows.end()));
        // The expected code is taken from the list as loaded: whatever row 1 holds must come back,
        // with no name.
        choose(*f, 1);
        EXPECT_EQ(f->SelectedCode, sorted[1]);
        EXPECT_EQ(f->SelectedName, QString());
    }
}

TEST_F(MoreFinders, AddOpensTheRegisteredDialogAndListsWhatItAdded)
{
    conn().exec(QStringLiteral("delete from ReaderType"));
    ProgramSession().userCode = QStringLiteral("Admin"); // the first operator holds every right
    TFrmFindReaderSort types(programDb());
    types.show();
    // While no add dialog is registered the click does nothing, and the list stays empty.
    types.BtAdd->click(); // nothing registered: nothing happens
    EXPECT_TRUE(codes(types).isEmpty());
    QWidget *openedFor = nullptr;
    // addReaderTypeDialog is a static hook. Here it records the parent it was given and inserts a
    // row itself. It is cleared right after the click so that no later test sees it.
    TFrmFindReaderSort::addReaderTypeDialog = [&](qj::db::Connection &, QWidget *parent) {
        openedFor = parent;
        conn().exec(QStringLiteral("insert into ReaderType(Code) values('新类别')"));
    };
    types.BtAdd->click();
    TFrmFindReaderSort::addReaderTypeDialog = nullptr;
    EXPECT_EQ(openedFor, &types);
    // After the hook returns, the list is read again and shows the added row.
    EXPECT_EQ(codes(types), QStringList{QStringLiteral("新类别")});

    TFrmFindPublish publishers(programDb());
    publishers.show();
    // The publisher finder has its own static hook, used the same way and cleared at once.
    TFrmFindPublish::addPublisherDialog = [&](qj::db::Connection &, QWidget *) {
        conn().exec(QStringLiteral("insert into BookPub(Code,Isbn) values('新社','7-999')"));
    };
    publishers.BtAdd->click();
    TFrmFindPublish::addPublisherDialog = nullptr;
    EXPECT_TRUE(codes(publishers).contains(QStringLiteral("新社")));

    // The supplier finder's add button is shown and does nothing.
    const int suppliers = count(QStringLiteral("Booksupplier"));
    TFrmFindSupplier s(programDb());
    s.show();
    s.BtAdd->click();
    // The supplier count is unchanged and the finder stays open.
    EXPECT_EQ(count(QStringLiteral("Booksupplier")), suppliers);
    EXPECT_TRUE(s.isVisible());
}

TEST_F(MoreFinders, ThePublisherFinderSearchesNamesAndSpellCodesAndShowsThirtyByIsbn)
{
    conn().exec(QStringLiteral("delete from BookPub"));
    // begin and commit wrap the 41 inserts in one transaction.
    conn().exec(QStringLiteral("begin"));
    // Forty publishers share the spell code RMCBS and have ISBNs 7-100 to 7-139. The forty-first,
    // 高等教育出版社, has GDJYCBS and 7-04.
    for (int i = 0; i < 40; ++i)
        conn().exec(QStringLiteral("insert into BookPub(Code,Isbn,PY,WB,WBH) values(?,?,?,?,?)"),
                    {QStringLiteral("人民出版社%1").arg(i), QStringLiteral("7-%1").arg(100 + i),
                     QStringLiteral("RMCBS"), QStringLiteral("WNBP"), QStringLiteral("PPHH")});
    conn().exec(
        QStringLiteral("insert into BookPub(Code,Isbn,PY) values('高等教育出版社','7-04','GDJYCBS')"));
    conn().exec(QStringLiteral("commit"));

    TFrmFindPublish f(programDb());
    f.SelectedCode = QStringLiteral("人民");
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("选择出版社"));
    EXPECT_TRUE(f.LbNote->isVisible());
    EXPECT_EQ(f.LbNote->text(), QStringLiteral("注意:名称支持按简拼五笔码查询!"));
    // Even though SelectedCode was preset to "人民", the search box starts empty.
    EXPECT_EQ(f.Edit1->text(), QString()); // starts empty whatever the caller typed
    EXPECT_EQ(f.modeItems.size(), 1);
    EXPECT_EQ(f.TbCaption->text(), QStringLiteral("按名称查找"));
    EXPECT_EQ(f.ADOQuery1->recordCount(), 41);                     // every publisher until something is typed
    // The list is ordered by ISBN as text, so "7-04" comes before "7-100": '0' sorts before '1'.
    EXPECT_EQ(codes(f).first(), QStringLiteral("高等教育出版社")); // by ISBN: 7-04 first

    // "rm" matches the spell code RMCBS of the forty publishers. The list stops at 30 rows, still
    // in ISBN order, so the first row is 7-100.
    QTest::keyClicks(f.Edit1, QStringLiteral("rm"));
    EXPECT_EQ(f.ADOQuery1->recordCount(), 30);
    EXPECT_EQ(f.ADOQuery1->value(0, QStringLiteral("Isbn")).toString(), QStringLiteral("7-100"));
    f.Edit1->setText(QStringLiteral("jy"));
    // setText sends no keystrokes, so Edit1Change is called directly to run the search again.
    f.Edit1Change();
    // "jy" lies inside GDJYCBS rather than at its start, so the search matches anywhere in the
    // code.
    EXPECT_EQ(codes(f), QStringList{QStringLiteral("高等教育出版社")});
    f.Edit1->setText(QStringLiteral("' or ''='"));
    f.Edit1Change();
    // A quote-laden string matches nothing, because the typed text is bound as data and never
    // becomes part of the statement.
    EXPECT_EQ(f.ADOQuery1->recordCount(), 0);
    f.Edit1->setText(QStringLiteral("高等"));
    f.Edit1Change();
    f.BtConfirm->click();
    EXPECT_EQ(f.SelectedCode, QStringLiteral("高等教育出版社"));
    EXPECT_EQ(f.SelectedName, QString()); // the publisher finder returns the code only
}

TEST_F(MoreFinders, TheBookCopyFinderConfirmsTheChosenRowAndCancelLeavesItUnconfirmed)
{
    // B1 and B2 share ISBN 978-7, and B3 has another.
    conn().execScript(QStringLiteral(
        "insert into Bookinfo(Code,Name,BookIsbn,Publisher) values ('B1','红楼梦','978-7','人民'),"
        " ('B2','红楼梦(下)','978-7','人民'), ('B3','西游记','978-8','中华');"));
    enum class Way { Button, Enter, DoubleClick, Cancel, Esc };
    // Five ways of leaving the finder. The first three confirm and the last two cancel.
    for (Way way : {Way::Button, Way::Enter, Way::DoubleClick, Way::Cancel, Way::Esc}) {
        TFrmFindBookSet f(programDb());
        // The caller opens AdoqOther1 itself before showing the finder, and the grid lists that
        // dataset: B1 and B2 in Id order.
        f.AdoqOther1->open(QStringLiteral("select * from Bookinfo where BookIsbn = ? order by Id"),
                           {QStringLiteral("978-7")});
        f.show();
        EXPECT_EQ(f.windowTitle(), QStringLiteral("图书套录"));
        EXPECT_FALSE(f.Label1->isVisible());
        EXPECT_EQ(f.BtConfirm->text(), QStringLiteral("确定(&C)"));
        EXPECT_EQ(f.BtCancel->text(), QStringLiteral("取消(&E)"));
        ASSERT_EQ(f.DBGrid1->Columns().Count(), 11);
        EXPECT_EQ(f.DBGrid1->Columns()[1]->Title()->Caption(), QStringLiteral("中文名称"));
        EXPECT_EQ(f.DBGrid1->Columns()[10]->Title()->Caption(), QStringLiteral("尺寸"));
        // setRecNo(1) makes B2 current, so a confirm has to leave the dataset on B2.
        f.AdoqOther1->setRecNo(1);
        switch (way) {
        case Way::Button:
            f.BtConfirm->click();
            break;
        case Way::Enter:
            QTest::keyClick(f.DBGrid1, Qt::Key_Return);
            break;
        case Way::DoubleClick:
            // The signal is emitted directly, so there is no need to aim a real double-click at a
            // grid cell.
            emit f.DBGrid1->doubleClicked();
            break;
        case Way::Cancel:
            f.BtCancel->click();
            break;
        case Way::Esc:
            QTest::keyClick(f.DBGrid1, Qt::Key_Escape);
            break;
        }
        const bool confirmed = way == Way::Button || way == Way::Enter || way == Way::DoubleClick;
        // Printing int(way) identifies which way failed.
        EXPECT_EQ(f.Confirmed, confirmed) << int(way);
        EXPECT_FALSE(f.isVisible());
        if (confirmed) {
            // After confirming, the dataset stays on B2, and the caller reads the chosen copy from
            // it.
            EXPECT_EQ(f.AdoqOther1->fieldByName(QStringLiteral("Code")).asString(), QStringLiteral("B2"));
        }
    }
}
