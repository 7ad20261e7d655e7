// The list window base on a small book list made the way the later list windows will be: its
// layout, lazy reading, title sorting, the delete with its hooks, add and edit re-locating the
// saved key, the quick search, reports, help and layout commands.
#include "TestWindows.h"

#include "app/bases/uSetInterface.h"
#include "app/shell/uMain.h"
#include "lib/controls/uXJEdits.h"
#include "lib/grid/ExportProgress.h"
#include "lib/grid/uXJDBGrid.h"
#include "lib/grid/uXJDBGridTitleMenu.h"
#include "lib/grid/uXJTranOut.h"
#include "lib/grid/uXjdbTrans.h"
#include "platform/db/LazyQuery.h"
#include "platform/office/ExportFile.h"
#include "platform/reports/RMReport.h"
#include "platform/ui/DbErrorBox.h"
#include "platform/ui/Launcher.h"
#include "platform/ui/ProgramLog.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/platform/office/XlsxReader.h"
#include "tests/support/SessionDrop.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <functional>

using qj::test::ScriptedPrompt;

namespace {

class ListWindow : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        const QStringList names{QStringLiteral("中国历史"), QStringLiteral("阿Q正传"), QStringLiteral("八月"),
                                QStringLiteral("红楼梦"), QStringLiteral("abc")};
        conn().exec(QStringLiteral("begin"));
        for (int i = 1; i <= 60; ++i)
            conn().exec(
                QStringLiteral("insert into Bookinfo(Id,Code,Name,BookPrice,IsOut) values(?,?,?,?,?)"),
                {i, QStringLiteral("B%1").arg(i, 3, 10, QLatin1Char('0')), names[i % names.size()],
                 double((i * 7) % 23), i == 5 ? QStringLiteral("外借") : QString()});
        conn().exec(QStringLiteral("commit"));
    }

    static QString code(TMDIBaseData &w) { return w.currentValue(QStringLiteral("Code")); }
    static QStringList codes(TMDIBaseData &w)
    {
        QStringList list;
        for (int r = 0; r < w.ADOqData->recordCount(); ++r)
            list << w.ADOqData->value(r, QStringLiteral("Code")).toString();
        return list;
    }
    int books() { return count(QStringLiteral("Bookinfo")); }
    /// Copies up to Id 6000, more than a list holds at once, their titles in threes (ties to
    /// order by key) and descending against the key.
    void addLongList()
    {
        conn().exec(QStringLiteral(
            "insert into Bookinfo(Id,Code,Name) with recursive n(i) as "
            "(select 61 union all select i+1 from n where i < 6000) "
            "select i, 'C' || cast(i as varchar(10)), 'T' || cast(9000 - i / 3 as varchar(10)) from n"));
    }
};

} // namespace

TEST_F(ListWindow, ItOpensOnItsLayoutWithTheToolBarAndReadsOnlyTheFirstChunk)
{
    TestBookList w(QStringLiteral("FrmBookData"), 5, 10);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("图书编目"));
    EXPECT_EQ(w.TableCode, QStringLiteral("BookData"));
    EXPECT_EQ(w.KeyField, QStringLiteral("Id"));
    EXPECT_EQ(w.Panel1->palette().color(QPalette::Window), QColor(208, 243, 255));
    EXPECT_EQ(w.ToolBar1->palette().color(QPalette::Window), QColor(255, 227, 170));
    struct Button {
        QToolButton *b;
        const char *caption, *hint;
    };
    const Button buttons[] = {
        {w.BtAdd, " 新增(&A)", "新增记录,快捷键[Alt+A]"},
        {w.BtEdit, " 修改(&M)", "修改当前记录,快捷键[Alt+M]"},
        {w.BtDelete, " 删除(&D)", "删除当前记录,快捷键[Alt+D]"},
        {w.BtFind, " 查询(&F)", "查找符合条件的记录,快捷键[Alt+F]"},
        {w.BtPrint, "打印(&P)", "打印当前资料,快捷键[Alt+P]"},
        {w.BtInterface, "界面(&I)", "调整表格大小及显示控制,快捷键[Alt+I]"},
        {w.BtExit, "关闭(E)", "退出本窗口,快捷键[Alt+E]"},
    };
    for (const Button &b : buttons) {
        EXPECT_EQ(b.b->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(b.b->toolTip(), QString::fromUtf8(b.hint));
        EXPECT_TRUE(b.b->isVisible());
    }
    EXPECT_FALSE(w.BtHelp->isVisible());
    QStringList items;
    for (QAction *a : w.PopupMenu2->actions() + w.PopupMenu1->actions())
        items << a->text();
    EXPECT_EQ(items, (QStringList{"报表预览", "报表打印", "报表设计", "导出Excel", "保存界面", "显示控制"}));

    // The shown layout rows, in order, with their titles.
    const int shown =
        conn()
            .scalar(QStringLiteral(
                "select count(*) from TableStructure where TableCode='BookData' and IsVisible=true"))
            .toInt();
    ASSERT_EQ(w.DBGrid1->Columns().Count(), shown);
    EXPECT_EQ(w.DBGrid1->Columns()[0]->FieldName(), QStringLiteral("Code"));
    EXPECT_EQ(w.DBGrid1->Columns()[0]->Title()->Caption(), QStringLiteral("图书编号"));
    EXPECT_TRUE(w.DBGrid1->ReadOnly());

    // Only the first chunk was read, also once painted, and the rows were not counted.
    EXPECT_FALSE(w.ADOqData->recordCountKnown());
    EXPECT_EQ(w.ADOqData->knownRecordCount(), 5);
    EXPECT_EQ(w.ADOqData->fetchedCount(), 5);
    EXPECT_EQ(w.ADOqData->statementsRun(), 1);
    w.resize(900, 300);
    w.grab();
    EXPECT_LT(w.ADOqData->fetchedCount(), 60);
    EXPECT_EQ(code(w), QStringLiteral("B001"));

    // Ctrl+End learns the count and shows the last copy; the rows painted are read, not the
    // whole list, and the scroll bar runs over every copy.
    QTest::keyClick(w.DBGrid1, Qt::Key_End, Qt::ControlModifier);
    w.grab();
    EXPECT_EQ(code(w), QStringLiteral("B060"));
    EXPECT_EQ(w.ADOqData->recordCount(), 60);
    EXPECT_LT(w.ADOqData->fetchedCount(), 60);
    const auto bars = w.DBGrid1->findChildren<QScrollBar *>();
    EXPECT_TRUE(std::any_of(bars.begin(), bars.end(), [](QScrollBar *b) { return b->maximum() == 60; }));
    // PgDn from the top reaches the last copy, and idle time reads everything.
    QTest::keyClick(w.DBGrid1, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 30 && w.ADOqData->recNo() < 59; ++i) {
        QTest::keyClick(w.DBGrid1, Qt::Key_PageDown);
        w.grab();
    }
    EXPECT_EQ(code(w), QStringLiteral("B060"));
    for (int i = 0; i < 50 && !w.ADOqData->allFetched(); ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(w.ADOqData->allFetched());
}

TEST_F(ListWindow, WithoutALayoutRowItStopsSilentlyWithoutColumnsOrData)
{
    TestBookList w(QStringLiteral("FrmNoSuchList"));
    w.show(); // no box: the test's prompt guard would fail on one
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.DBGrid1->Columns().Count(), 0);
    EXPECT_FALSE(w.ADOqData->isActive());
    EXPECT_EQ(w.queries, 0);
}

TEST_F(ListWindow, ThreeClicksOnATitleSortUpDownUpAndAnotherTitleTakesTheMark)
{
    TestBookList w(QStringLiteral("FrmBookData"), 5, 10);
    w.show();
    TXJColumn *name = w.DBGrid1->FindColumnByFieldName(QStringLiteral("Name"));
    TXJColumn *price = w.DBGrid1->FindColumnByFieldName(QStringLiteral("BookPrice"));
    ASSERT_TRUE(name && price);
    auto expected = [&](const QString &field, bool desc) {
        qj::db::Query q(conn());
        q.open(QStringLiteral("select * from Bookinfo order by Id"));
        q.sortBy({field}, {desc});
        QStringList list;
        for (int r = 0; r < q.recordCount(); ++r)
            list << q.value(r, QStringLiteral("Code")).toString();
        return list;
    };
    const struct {
        TXJColumn *column;
        QString field, caption;
        bool desc;
    } clicks[] = {
        {name, QStringLiteral("Name"), QStringLiteral("中文名称▲"), false},
        {name, QStringLiteral("Name"), QStringLiteral("中文名称▼"), true},
        {name, QStringLiteral("Name"), QStringLiteral("中文名称▲"), false},
        {price, QStringLiteral("BookPrice"), QStringLiteral("价格▲"), false},
    };
    for (const auto &c : clicks) {
        w.DBGrid1->OnTitleClick(c.column);
        EXPECT_EQ(c.column->Title()->Caption(), c.caption);
        // ...and the heading the grid draws says so too.
        for (const TXJLeafCol &leaf : w.DBGrid1->Leaves())
            if (leaf.FColumn == c.column && leaf.FLeaf) {
                EXPECT_EQ(leaf.FLeaf->Text, c.caption);
            }
        EXPECT_EQ(w.SortField, c.field);
        EXPECT_EQ(w.ADOqData->recNo(), 0);
        EXPECT_EQ(codes(w), expected(c.field, c.desc)) << c.caption.toStdString();
    }
    EXPECT_EQ(name->Title()->Caption(), QStringLiteral("中文名称"));
    // The order stays for the next query of the list.
    w.Requery();
    EXPECT_EQ(codes(w), expected(QStringLiteral("BookPrice"), false));
}

TEST_F(ListWindow, DeleteAsksRunsItsHooksInOneTransactionAndGoesOnWithTheNextRow)
{
    enum class Answer { None, Cancel, Ok };
    struct Case {
        const char *name;
        int row; // the current row (0-based, by Id order)
        Answer answer;
        std::function<void(TestBookList &, qj::db::Connection &)> related;
        QString message; // the box after the question, if any
        bool deleted;
        QString next; // the code current afterwards
    };
    const Case cases[] = {
        {"refused by CanDelete", 4, Answer::None, nullptr, QStringLiteral("该书籍正在外借,不能删除!"), false,
         QStringLiteral("B005")},
        {"cancelled", 9, Answer::Cancel, nullptr, {}, false, QStringLiteral("B010")},
        {"confirmed",
         9,
         Answer::Ok,
         [](TestBookList &, qj::db::Connection &c) {
             c.exec(QStringLiteral("delete from Borrowinfo where Code='B010'"));
         },
         {},
         true,
         QStringLiteral("B011")},
        {"database error in DeleteRelated", 9, Answer::Ok,
         [](TestBookList &, qj::db::Connection &c) {
             c.exec(QStringLiteral("delete from Borrowinfo where Code='B010'"));
             c.exec(QStringLiteral("delete from NoSuchTable"));
         },
         QStringLiteral("删除出错！"), false, QStringLiteral("B010")},
        {"other error in DeleteRelated", 9, Answer::Ok,
         [](TestBookList &, qj::db::Connection &c) {
             c.exec(QStringLiteral("delete from Borrowinfo where Code='B010'"));
             throw std::runtime_error("借阅记录核对失败");
         },
         QStringLiteral("借阅记录核对失败"), false, QStringLiteral("B010")},
        {"the last row", 59, Answer::Ok, nullptr, {}, true, QStringLiteral("B001")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        conn().exec(QStringLiteral("delete from Borrowinfo"));
        conn().exec(QStringLiteral("insert into Borrowinfo(Code,Rcode,State) values('B010','R1','已还')"));
        const int before = books();
        TestBookList w(QStringLiteral("FrmBookData"), 5, 10);
        w.show();
        w.ADOqData->setRecNo(c.row);
        const QString victim = code(w);
        if (c.related)
            w.related = [&] { c.related(w, conn()); };
        ScriptedPrompt prompt;
        if (c.answer != Answer::None)
            prompt.button(c.answer == Answer::Ok ? QMessageBox::Ok : QMessageBox::Cancel);
        if (!c.message.isEmpty())
            prompt.button(QMessageBox::Ok);
        w.BtDelete->click();
        if (c.answer != Answer::None) {
            ASSERT_FALSE(prompt.requests().empty());
            EXPECT_EQ(prompt.requests().front().text, QStringLiteral("是否删除此记录？"));
            EXPECT_EQ(prompt.requests().front().title, QStringLiteral("询问"));
            EXPECT_EQ(prompt.requests().front().buttons, QMessageBox::Ok | QMessageBox::Cancel);
        }
        if (!c.message.isEmpty()) {
            EXPECT_EQ(prompt.lastMessage(), c.message);
        }
        EXPECT_EQ(books(), c.deleted ? before - 1 : before);
        EXPECT_EQ(count(QStringLiteral("Borrowinfo")), c.deleted && c.related ? 0 : 1);
        EXPECT_FALSE(conn().inTransaction());
        EXPECT_EQ(code(w), c.next);
        if (c.deleted) {
            EXPECT_FALSE(codes(w).contains(victim));
        }
        if (c.deleted) // restore the copy for the next case
            conn().exec(QStringLiteral("insert into Bookinfo(Id,Code,Name) values(?,?,'x')"),
                        {c.row + 1, victim});
    }
}

TEST_F(ListWindow, AddAndEditReQueryAndLocateTheSavedKeyOrTheRowTheyStartedOn)
{
    TestBookList w(QStringLiteral("FrmBookData"), 5, 10);
    w.show();
    w.ADOqData->setRecNo(2);
    // An add that saved a copy: the list shows it.
    w.editor = [&](int) {
        conn().exec(QStringLiteral("insert into Bookinfo(Id,Code,Name) values(500,'NEW','新书')"));
        return QStringLiteral("500");
    };
    w.BtAdd->click();
    EXPECT_EQ(code(w), QStringLiteral("NEW"));
    // An edit (double-click) that saved nothing stays on its row.
    w.ADOqData->setRecNo(30);
    w.editor = [](int) { return QString(); };
    emit w.DBGrid1->doubleClicked();
    EXPECT_EQ(code(w), QStringLiteral("B031"));
    EXPECT_EQ(w.modes, (QList<int>{1, 2}));
    EXPECT_EQ(w.ADOqData->recordCount(), 61);
    // A sorted list finds the saved key too.
    w.DBGrid1->OnTitleClick(w.DBGrid1->FindColumnByFieldName(QStringLiteral("Name")));
    w.ADOqData->locate(QStringLiteral("Code"), QStringLiteral("B040"));
    w.editor = [](int) { return QString(); };
    w.BtEdit->click();
    EXPECT_EQ(code(w), QStringLiteral("B040"));
}

TEST_F(ListWindow, TheQuickSearchBindsWhatWasTypedAndEnterRunsIt)
{
    TestBookList w(QStringLiteral("FrmBookData"), 5, 10);
    w.show();
    EXPECT_TRUE(w.Panel2->isVisible());
    EXPECT_EQ(w.LbQuick->text(), QStringLiteral("条形码/名称/索书号:"));
    const int before = w.queries;
    w.Editcode->setText(QStringLiteral("红楼"));
    QTest::keyClick(w.Editcode, Qt::Key_Return);
    EXPECT_EQ(w.ADOqData->recordCount(), 12);
    EXPECT_EQ(w.queries, before + 1);
    w.Editcode->setText(QStringLiteral("' or ''='"));
    w.SbtFind->click();
    EXPECT_EQ(w.ADOqData->recordCount(), 0);
    w.Editcode->clear();
    w.SbtFind->click();
    EXPECT_EQ(w.ADOqData->recordCount(), 60);
}

TEST_F(ListWindow, ASearchReadsItsFirstChunkAndCountsOnlyWhenAsked)
{
    TestBookList w(QStringLiteral("FrmBookData"), 5, 10);
    w.show();
    auto idle = [] {
        for (int i = 0; i < 50; ++i)
            QCoreApplication::processEvents();
    };
    // "红楼" is in 12 of the 60 titles: the search reads the first 5, and idle time reads no
    // more of them (each further chunk would test the rows before it again).
    const int before = w.ADOqData->statementsRun();
    w.Editcode->setText(QStringLiteral("红楼"));
    QTest::keyClick(w.Editcode, Qt::Key_Return);
    idle();
    EXPECT_EQ(w.ADOqData->statementsRun(), before + 1);
    EXPECT_FALSE(w.ADOqData->recordCountKnown());
    EXPECT_EQ(w.ADOqData->fetchedCount(), 5);
    // Going down the list reads on, and the end learns the count.
    QTest::keyClick(w.DBGrid1, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(w.ADOqData->recordCount(), 12);
    EXPECT_EQ(code(w), QStringLiteral("B058"));
    EXPECT_EQ(codes(w).size(), 12);
    // The whole list still reads on in idle time.
    w.Editcode->clear();
    w.SbtFind->click();
    idle();
    EXPECT_TRUE(w.ADOqData->allFetched());
    EXPECT_EQ(w.ADOqData->recordCount(), 60);
}

TEST_F(ListWindow, SelectAllMarksTheRowsNotReadYetWithoutReadingThem)
{
    TestBookList w(QStringLiteral("FrmBookData"), 5, 10);
    w.show();
    SelectAllRecords(*w.DBGrid1);
    EXPECT_EQ(w.DBGrid1->SelectedRows().Count(), 60);
    EXPECT_LT(w.ADOqData->fetchedCount(), 60);
    EXPECT_EQ(code(w), QStringLiteral("B001"));
    for (int row : {0, 5, 59})
        EXPECT_TRUE(w.DBGrid1->SelectedRows().Contains(w.ADOqData->bookmarkAt(row))) << row;
    EXPECT_LT(w.ADOqData->fetchedCount(), 60);
}

TEST_F(ListWindow, ReportsPrintEveryRowAndAMissingTemplateIsNamed)
{
    TestBookList w(QStringLiteral("FrmBookData"), 5, 10);
    w.show();
    {
        ScriptedPrompt prompt;
        prompt.button(QMessageBox::Ok);
        w.N4->trigger();
        EXPECT_TRUE(prompt.lastMessage().startsWith(QStringLiteral("找不到报表文件：")));
        EXPECT_TRUE(prompt.lastMessage().contains(QStringLiteral("BookData.rmf")));
    }
    qj::reports::ReportTemplate t;
    qj::reports::ReportObject field;
    field.kind = qj::reports::ObjectKind::Field;
    field.field = QStringLiteral("Code");
    field.rect = QRectF(0, 0, 40, 6);
    t.ensureBand(qj::reports::BandKind::MasterData).objects.push_back(field);
    QDir(db->dir()).mkpath(QStringLiteral("report"));
    ASSERT_TRUE(t.save(QDir(db->dir()).filePath(QStringLiteral("report/BookData.rmf"))));
    ScriptedPrompt prompt;
    prompt.handle([](const qj::ui::PromptRequest &) { return qj::ui::PromptAnswer{0, {}, true}; });
    w.N4->trigger();
    EXPECT_TRUE(w.ADOqData->allFetched());
    ASSERT_GT(w.RMReport1->pageCount(), 0);
    EXPECT_GE(w.RMReport1->findText(QStringLiteral("B060")), 0);
}

TEST_F(ListWindow, F1RunsTheHelpEscClosesAndTheLayoutCommandsWork)
{
    TestBookList w(QStringLiteral("FrmBookData"), 5, 10);
    w.show();
    QStringList launched;
    qj::ui::setLauncher([&](const qj::ui::LaunchRequest &r) {
        launched << r.target;
        return true;
    });
    QTest::keyClick(w.DBGrid1, Qt::Key_F1);
    qj::ui::setLauncher({});
    ASSERT_EQ(launched.size(), 1);
    EXPECT_TRUE(launched.first().endsWith(QStringLiteral("Vozeduzuz.chm")));

    const int columns = w.DBGrid1->Columns().Count();
    {
        ScriptedPrompt prompt;
        prompt.handle([](const qj::ui::PromptRequest &r) {
            auto *setup = qobject_cast<TFrmSetInterface *>(r.dialog);
            EXPECT_NE(setup, nullptr);
            setup->show();
            setup->Adoqueryset->item(1, TFrmSetInterface::ColVisible)->setCheckState(Qt::Unchecked);
            setup->BitBtn1->click();
            return qj::ui::PromptAnswer{setup->result(), {}, true};
        });
        w.N2->trigger();
    }
    EXPECT_EQ(w.DBGrid1->Columns().Count(), columns - 1);
    EXPECT_FALSE(w.DBGrid1->FindColumnByFieldName(QStringLiteral("Name")));

    // "保存界面" keeps the widths and the order the operator gave the columns.
    w.DBGrid1->Columns()[0]->SetWidth(123);
    w.DBGrid1->Columns().Move(0, 1);
    w.N1->trigger();
    auto stored = [&](const char *column) {
        return conn()
            .scalar(QStringLiteral("select %1 from TableStructure where TableCode='BookData' and "
                                   "ColumnsCode='Code'")
                        .arg(QString::fromLatin1(column)))
            .toInt();
    };
    EXPECT_EQ(stored("ColumnsLength"), 123);
    EXPECT_EQ(stored("TableOrder"), 2);

    QTest::keyClick(w.DBGrid1, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(ListWindow, TheExportOfASortedListHoldsEveryRowInItsOrder)
{
    if (!qj::test::canReadWorkbooks())
        GTEST_SKIP() << "no unzip tool to read the workbook back";
    TestBookList w(QStringLiteral("FrmBookData"), 5, 10);
    w.show();
    TXJColumn *name = w.DBGrid1->FindColumnByFieldName(QStringLiteral("Name"));
    w.DBGrid1->OnTitleClick(name);
    w.DBGrid1->OnTitleClick(name); // descending, not yet read beyond the first chunk
    ASSERT_FALSE(w.ADOqData->allFetched());
    QTemporaryDir documents;
    qj::office::setExportFolder(documents.path());
    QStringList opened;
    qj::ui::setLauncher([&](const qj::ui::LaunchRequest &r) {
        opened << r.target;
        return true;
    });
    w.NExcel->trigger();
    qj::ui::setLauncher({});
    qj::office::setExportFolder(QString());
    ASSERT_EQ(opened.size(), 1);
    qj::test::XlsxSheet sheet;
    ASSERT_TRUE(sheet.load(opened.first()));
    EXPECT_EQ(sheet.lastRow(), 61); // the titles and all 60 copies
    const QStringList order = codes(w);
    ASSERT_TRUE(sheet.cell(QStringLiteral("A2")) && sheet.cell(QStringLiteral("A61")));
    EXPECT_EQ(sheet.cell(QStringLiteral("A2"))->value, order.first());
    EXPECT_EQ(sheet.cell(QStringLiteral("A61"))->value, order.last());
}

// The text export of a list longer than the rows it holds streams them as it writes: every row
// in the list's order, unsorted or sorted by a title, with the list holding no more than its
// bound and reading them by a few statements rather than one a chunk.
TEST_F(ListWindow, TheTextExportOfALongListWritesEveryRowInOrderAndHoldsOnlyItsBound)
{
    addLongList();
    qj::db::Query plain(conn());
    plain.open(QStringLiteral("select * from Bookinfo order by Id"));
    const auto codesOf = [](qj::db::Dataset &d) {
        QStringList list;
        for (int r = 0; r < d.recordCount(); ++r)
            list << d.value(r, QStringLiteral("Code")).toString();
        return list;
    };
    const QStringList byId = codesOf(plain);
    plain.sortBy({QStringLiteral("Name")});
    const QStringList byName = codesOf(plain);
    QTemporaryDir out;
    for (const bool sorted : {false, true}) {
        SCOPED_TRACE(sorted ? "sorted by a title" : "in its own order");
        TestBookList w(QStringLiteral("FrmBookData"), 10, 40);
        w.ADOqData->setResidentLimit(2048);
        w.show();
        if (sorted)
            w.DBGrid1->OnTitleClick(w.DBGrid1->FindColumnByFieldName(QStringLiteral("Name")));
        ASSERT_EQ(w.DBGrid1->Columns()[0]->FieldName(), QStringLiteral("Code"));
        const int before = w.ADOqData->statementsRun();
        TXJDatasetToText text;
        const QString file = out.filePath(sorted ? QStringLiteral("sorted.txt") : QStringLiteral("list.txt"));
        ExportGridToText(text, w.DBGrid1, file);
        EXPECT_LE(w.ADOqData->fetchedCount(), 2048);
        EXPECT_LE(w.ADOqData->statementsRun() - before, 8);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QStringList written;
        for (const QByteArray &line : f.readAll().split('\n'))
            if (!line.isEmpty())
                written << QString::fromLatin1(line.left(line.indexOf('\t'))).remove(u'"');
        EXPECT_EQ(written, sorted ? byName : byId);
    }
}

namespace {

/// The values the export's progress window showed, from its appearing to its closing.
class ProgressSeen : public QObject {
public:
    ProgressSeen() { qApp->installEventFilter(this); }
    ~ProgressSeen() override { qApp->removeEventFilter(this); }
    int windows = 0;
    std::vector<int> values;
    int maximum = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == QStringLiteral("ExportProgress")) {
            ++windows;
            auto *bar = watched->findChild<QProgressBar *>(QStringLiteral("Gauge"));
            maximum = bar ? bar->maximum() : 0;
            if (bar)
                connect(bar, &QProgressBar::valueChanged, this, [this](int v) { values.push_back(v); });
        }
        return false;
    }
};

} // namespace

// The export dialog's Excel and text paths on a list longer than the rows it holds, after a title
// click: each reads the list by its one sorted statement as the rows come (read a chunk at a
// time, every chunk sorted the whole list again), writes every row in the sorted order, holds no
// more than the list's bound, and shows how far it has read.
TEST_F(ListWindow, TheDialogsExportsOfALongSortedListReadItByOneSortedStatementAndShowTheirProgress)
{
    if (!qj::test::canReadWorkbooks())
        GTEST_SKIP() << "no unzip tool to read the workbook back";
    addLongList();
    qj::db::Query plain(conn());
    plain.open(QStringLiteral("select * from Bookinfo order by Id"));
    plain.sortBy({QStringLiteral("Name")});
    QStringList byName;
    for (int r = 0; r < plain.recordCount(); ++r)
        byName << plain.value(r, QStringLiteral("Code")).toString();
    ASSERT_GE(byName.size(), ExportProgress::ShownFrom);
    QTemporaryDir out;
    QStringList opened;
    qj::ui::setLauncher([&](const qj::ui::LaunchRequest &r) {
        opened << r.target;
        return true;
    });
    struct Path {
        const char *name;
        int format;
        const char *file;
        int statements; // besides the count
        std::function<QStringList(const QString &file)> written;
    };
    const Path paths[] = {
        {"text", TFrmTranOut::tfText, "list.txt", 1,
         [](const QString &file) {
             QFile f(file);
             QStringList codes;
             if (f.open(QIODevice::ReadOnly))
                 for (const QByteArray &line : f.readAll().split('\n'))
                     if (!line.isEmpty())
                         codes << QString::fromLatin1(line.left(line.indexOf('\t'))).remove(u'"');
             return codes;
         }},
        {"Excel", TFrmTranOut::tfExcel, "list.xlsx", 1, [](const QString &file) {
             qj::test::XlsxSheet sheet;
             QStringList codes;
             if (sheet.load(file))
                 for (int row = 2; row <= sheet.lastRow(); ++row)
                     codes << (sheet.cell(QStringLiteral("A%1").arg(row))
                                   ? sheet.cell(QStringLiteral("A%1").arg(row))->value
                                   : QString());
             return codes;
         }}};
    for (const Path &p : paths) {
        SCOPED_TRACE(p.name);
        TestBookList w(QStringLiteral("FrmBookData"), 10, 40);
        w.ADOqData->setResidentLimit(2048);
        w.show();
        w.DBGrid1->OnTitleClick(w.DBGrid1->FindColumnByFieldName(QStringLiteral("Name")));
        ASSERT_EQ(w.DBGrid1->Columns()[0]->FieldName(), QStringLiteral("Code"));
        const bool counted = w.ADOqData->recordCountKnown();
        const int before = w.ADOqData->statementsRun();
        const QString file = out.filePath(QString::fromUtf8(p.file));
        ProgressSeen progress;
        ScriptedPrompt prompt;
        prompt.handle([&](const qj::ui::PromptRequest &r) {
            auto *d = qobject_cast<TFrmTranOut *>(r.dialog);
            EXPECT_TRUE(d);
            if (!d)
                return qj::ui::PromptAnswer{};
            d->show();
            d->SetItemIndex(p.format);
            if (p.format == TFrmTranOut::tfExcel)
                prompt.text(file);
            else
                d->EdtFileName->setText(file);
            d->BtnOK->click();
            d->close();
            return qj::ui::PromptAnswer{QDialog::Rejected, {}, false};
        });
        ShowTranOut(w.DBGrid1);
        EXPECT_EQ(w.ADOqData->statementsRun() - before, p.statements + (counted ? 0 : 1));
        EXPECT_LE(w.ADOqData->fetchedCount(), 2048);
        EXPECT_EQ(p.written(file), byName);
        EXPECT_EQ(progress.windows, 1);
        EXPECT_EQ(progress.maximum, byName.size());
        EXPECT_GE(progress.values.size(), 2u);
        EXPECT_TRUE(std::is_sorted(progress.values.begin(), progress.values.end()));
        EXPECT_GT(progress.values.empty() ? 0 : progress.values.back(), byName.size() / 2);
    }
    EXPECT_EQ(opened, QStringList{out.filePath(QStringLiteral("list.xlsx"))});
    qj::ui::setLauncher({});
}

// A read that fails while the list is painted (another workstation holding the database, a
// server session dropped): the rows stay empty for that paint and nothing of them is kept as
// read; the operator is told once, after the paint and not from inside it, however many rows
// and paints met it; the log has the statement; the rows come back on the next paint once the
// database answers.
TEST_F(ListWindow, ARowReadFailingWhileTheListIsPaintedIsToldOnceAndTheRowsAreReadAgainLater)
{
    struct Cause {
        const char *what;
        std::function<void()> begin;
        std::function<void()> end;
        bool lasts; // the failure outlasts the box (the paints after it still fail)
    };
    qj::db::Connection other; // the other workstation
    ASSERT_TRUE(other.open(db->target(), systemTables()));
    std::unique_ptr<qj::test::SessionDrop> drop;
    const Cause causes[] = {
        {"another workstation holds the database",
         [&] {
             conn().setBusyTimeout(50);
             other.exec(db->isServer() ? QStringLiteral("begin") : QStringLiteral("begin exclusive"));
             if (db->isServer())
                 other.exec(QStringLiteral("lock table Bookinfo in access exclusive mode"));
         },
         [&] { other.exec(QStringLiteral("rollback")); }, true},
        {"the session is dropped", [&] { drop->dropNow(); }, [] {}, false},
    };
    for (const Cause &cause : causes) {
        SCOPED_TRACE(cause.what);
        if (!cause.lasts)
            drop = std::make_unique<qj::test::SessionDrop>(*db, conn());
        TestBookList w(QStringLiteral("FrmBookData"), 5, 10);
        w.resize(900, 400);
        w.show();
        // The end and back: the count is known, the rows under the first five not read yet.
        QTest::keyClick(w.DBGrid1, Qt::Key_End, Qt::ControlModifier);
        w.grab();
        QTest::keyClick(w.DBGrid1, Qt::Key_Home, Qt::ControlModifier);
        const int held = w.ADOqData->fetchedCount();
        ASSERT_LT(held, 40);
        QFile::remove(qj::ui::logFilePath());
        ScriptedPrompt prompt;
        cause.begin();

        w.grab(); // some twenty rows painted, five of them read
        w.grab();
        EXPECT_TRUE(prompt.messages().isEmpty()) << "no box from inside a paint";
        EXPECT_EQ(w.ADOqData->fetchedCount(), held) << "nothing kept as read";
        ASSERT_NE(w.ADOqData->readFailure(), nullptr);
        const qj::db::DbError failure = *w.ADOqData->readFailure();
        prompt.button(QMessageBox::Ok);
        QCoreApplication::processEvents();
        ASSERT_EQ(prompt.messages().size(), 1);
        EXPECT_EQ(prompt.lastMessage(), qj::ui::dbErrorText(failure));
        if (!cause.lasts && db->isServer()) {
            EXPECT_EQ(prompt.lastMessage(), QStringLiteral("与数据库的连接已断开，再试一次即会重新连接。"));
        }
        for (int paint = 0; cause.lasts && paint < 3; ++paint) {
            w.grab(); // still failing: read again each paint, told no more
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(prompt.messages().size(), 1);
        QFile log(qj::ui::logFilePath());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(lines[0].contains(QStringLiteral("order by Id limit ? offset ?]")))
            << lines[0].toStdString();

        cause.end();
        w.grab();
        EXPECT_GT(w.ADOqData->fetchedCount(), held);
        EXPECT_EQ(w.ADOqData->readFailure(), nullptr);
        EXPECT_EQ(w.ADOqData->value(8, QStringLiteral("Code")).toString(), QStringLiteral("B009"));
        QCoreApplication::processEvents();
        EXPECT_EQ(prompt.messages().size(), 1);
    }
}

namespace {
/// A window class of its own, as every list window is: the main window opens one per class.
class WiredBookList : public TestBookList {
    Q_OBJECT
public:
    explicit WiredBookList(qj::db::Connection &) {}
};
} // namespace

TEST_F(ListWindow, ItsMenuItemOpensItOnceAndThenBringsItForward)
{
    TFrmMain main;
    main.setLoginOnShow(false);
    main.show();
    wireListWindow<WiredBookList>(main, QStringLiteral("NBookSet"));
    QAction *item = main.findAction(QStringLiteral("NBookSet"));
    ASSERT_NE(item, nullptr);
    item->setEnabled(true); // as the operator's rights would
    item->trigger();
    item->trigger();
    ASSERT_EQ(main.mdiArea()->subWindowList().size(), 1);
    auto *w = qobject_cast<WiredBookList *>(main.mdiArea()->subWindowList().first()->widget());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ADOqData->recordCount(), 60);
    // Esc in its grid closes the sub-window.
    QTest::keyClick(w->DBGrid1, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(main.mdiArea()->subWindowList().isEmpty());
}

#include "test_listwindow.moc"
