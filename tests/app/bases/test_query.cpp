// The query window base over the loans of QryBorrow: the launcher's condition, the count and the
// footer sums, the search, the layout, printing's page header, export, keys.
#include "app/bases/uMDIBaseQuery.h"
#include "app/bases/uSetInterface.h"
#include "lib/gridprint/uXJQueryGridPrint.h"
#include "platform/office/ExportFile.h"
#include "platform/reports/uXJRptPrev.h"
#include "platform/ui/Launcher.h"
#include "platform/ui/SilentAbort.h"
#include "tests/app/ProgramDatabase.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/support/SessionStop.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using qj::db::Currency;
using qj::db::SqlCondition;
using qj::test::ScriptedPrompt;

namespace {

/// The loans query window as a derived window would describe itself.
QueryProfile loansProfile(const QString &component = QStringLiteral("FrmQryBorrow"))
{
    // The component name decides whether the window finds layout rows: with "FrmQryBorrow" it
    // reports TableCode QryBorrow and fourteen columns, while the layout test passes another name
    // to get a window that keeps the profile's own columns. Only the two sum fields get footer
    // totals.
    QueryProfile p;
    p.componentName = component;
    p.caption = QStringLiteral("借书查询");
    p.sql = QStringLiteral("select * from QryBorrow");
    p.orderBy = QStringLiteral(" order by Id");
    p.sumFields = {QStringLiteral("ExceedFund"), QStringLiteral("RenewTimes")};
    p.helpTopic = QStringLiteral("040301.html");
    return p;
}

// Each test gets a fresh shell database, which SetUp seeds with two readers, four books and four
// loans before any window opens.
class QueryWindowTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        conn().exec(
            QStringLiteral("insert into Readerinfo(Code,Name) values('R001','张三'),('R002','李四')"));
        conn().exec(
            QStringLiteral("insert into Bookinfo(Code,Name) values('B001','红楼梦'),('B002','西游记'),"
                           "('B003','水浒传'),('B004','三国演义')"));
        // Reader R001 holds three loans and R002 one, and only B002 is returned. So "Rcode=R001"
        // gives 3 rows, and "State=已还" gives 1 row whose fine is 1.20. Over all four rows, fines
        // add to 0.35+1.20+0+2.00=3.55 and renewals to 1+0+2+4=7.
        const struct {
            const char *code, *reader, *state, *date;
            int renew;
            const char *fine;
        } loans[] = {
            {"B001", "R001", "未还", "2013-03-02", 1, "0.35"},
            {"B002", "R001", "已还", "2013-03-05", 0, "1.20"},
            {"B003", "R001", "未还", "2013-02-20", 2, "0"},
            {"B004", "R002", "未还", "2013-03-06", 4, "2.00"},
        };
        // Values are bound as parameters, not spliced into the text. The fine goes in as a
        // Currency read from its decimal string, and IsPay is false for every loan.
        for (const auto &l : loans)
            conn().exec(QStringLiteral(
                            "insert into Borrowinfo(Code,Rcode,State,BorrowDate,RenewTimes,ExceedFund,IsPay)"
                            " values(?,?,?,?,?,?,?)"),
                        {QString::fromLatin1(l.code), QString::fromLatin1(l.reader),
                         QString::fromUtf8(l.state),
                         QDate::fromString(QString::fromLatin1(l.date), Qt::ISODate), l.renew,
                         QVariant::fromValue(Currency::fromString(QString::fromLatin1(l.fine))), false});
    }

    // Looks up the field's position among the query model's field names and reads the grid footer
    // cell at that column. The test always passes a field the query returns.
    static QString footer(TMDIBaseQuery &w, const QString &field)
    {
        const int column = int(w.DBGridEh1->queryModel()->fieldNames().indexOf(field));
        return w.DBGridEh1->footer()->cellText(column);
    }
};

TEST_F(QueryWindowTest, TheLaunchersConditionGivesTheRowsTheirCountAndTheirSums)
{
    // R001 from 1 March keeps B001 (03-02, 0.35, 1 renewal) and B002 (03-05, 1.20, 0 renewals) and
    // drops B003, borrowed 02-20. That gives 2 rows, fines 1.55 and renewals 1.
    const struct {
        const char *name;
        SqlCondition condition;
        int count;
        const char *fines, *renewals;
    } cases[] = {
        {"one reader from March",
         {QStringLiteral("Rcode=? and BorrowDate>=?"), {QStringLiteral("R001"), QDate(2013, 3, 1)}},
         2,
         "1.55",
         "1"},
        {"no condition: every loan", {}, 4, "3.55", "7"},
        {"a quote in the value is plain text",
         {QStringLiteral("RName=?"), {QStringLiteral("' or ''='")}},
         0,
         "0.00",
         "0"},
    };
    // Each case gets its own window, so no condition or rows carry over from the case before.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TMDIBaseQuery w(programDb(), loansProfile());
        ScriptedPrompt prompt;
        // Launch runs the window modally through the prompt, so all checks happen inside the
        // handler while the window is up. Escape closes it, and the handler returns the window's
        // result as the modal answer.
        prompt.handle([&](const qj::ui::PromptRequest &request) {
            EXPECT_EQ(request.dialog, &w);
            w.show(); // the modal show: initialisation takes the layout
            EXPECT_EQ(w.LbQty->text(), QString::number(c.count));
            EXPECT_EQ(w.DBGridEh1->view()->model()->rowCount(), c.count);
            EXPECT_EQ(footer(w, QStringLiteral("ExceedFund")), QString::fromLatin1(c.fines));
            EXPECT_EQ(footer(w, QStringLiteral("RenewTimes")), QString::fromLatin1(c.renewals));
            // BName is not among the sum fields, so its footer cell stays blank even though the
            // column is shown.
            EXPECT_TRUE(footer(w, QStringLiteral("BName")).isEmpty());
            EXPECT_EQ(w.LbCaption->text(), QStringLiteral("借书日期: 从2013-03-01 到 2013-03-18"));
            QTest::keyClick(w.DBGridEh1->view(), Qt::Key_Escape);
            EXPECT_FALSE(w.isVisible());
            return qj::ui::PromptAnswer{w.result(), {}, true};
        });
        // The third case's value is bound as a parameter, so it matches no reader name: 0 rows.
        // The fine sum still shows two decimals as 0.00.
        w.Launch(c.condition, QStringLiteral("借书日期: 从2013-03-01 到 2013-03-18"));
        EXPECT_EQ(w.CaptionText, QStringLiteral("借书日期: 从2013-03-01 到 2013-03-18"));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("借书查询"));
    }
}

TEST_F(QueryWindowTest, TheLayoutRowsGiveTheColumnsAndAWindowWithoutOneKeepsItsOwn)
{
    TMDIBaseQuery w(programDb(), loansProfile());
    w.show();
    // Layout rows for QryBorrow are read from TableStructure when the window is shown, giving
    // fourteen visible columns with ExceedFund at index 11.
    EXPECT_EQ(w.TableCode, QStringLiteral("QryBorrow"));
    const std::vector<TXJQueryColumn> shown = w.DBGridEh1->visibleColumns();
    ASSERT_EQ(shown.size(), 14u);
    EXPECT_EQ(shown[0].title, QStringLiteral("图书编号"));
    EXPECT_EQ(shown[0].width, 90);
    EXPECT_EQ(shown[11].field, QStringLiteral("ExceedFund"));

    // "界面保存" keeps the widths the operator gave.
    w.DBGridEh1->view()->horizontalHeader()->resizeSection(0, 123);
    // N2 writes the current header widths back into TableStructure.ColumnsLength for this table.
    w.N2->trigger();
    EXPECT_EQ(
        conn()
            .scalar(QStringLiteral("select ColumnsLength from TableStructure where TableCode='QryBorrow' "
                                   "and ColumnsCode='Code'"))
            .toInt(),
        123);

    // "界面控制": a column hidden in the setup dialog leaves the grid at once.
    {
        // N3 opens TFrmSetInterface as a prompt. The handler unchecks the visible flag of the
        // first row (Code), confirms with BitBtn1 and passes the dialog's result back.
        ScriptedPrompt prompt;
        prompt.handle([](const qj::ui::PromptRequest &request) {
            auto *d = qobject_cast<TFrmSetInterface *>(request.dialog);
            EXPECT_NE(d, nullptr);
            if (!d)
                return qj::ui::PromptAnswer{};
            d->show();
            d->Adoqueryset->item(0, TFrmSetInterface::ColVisible)->setCheckState(Qt::Unchecked);
            d->BitBtn1->click();
            const int result = d->result();
            d->hide();
            return qj::ui::PromptAnswer{result, {}, true};
        });
        w.N3->trigger();
    }
    const std::vector<TXJQueryColumn> afterSetup = w.DBGridEh1->visibleColumns();
    // Losing Code leaves thirteen columns, and BName moves to the front.
    ASSERT_EQ(afterSetup.size(), 13u);
    EXPECT_EQ(afterSetup[0].field, QStringLiteral("BName"));

    // No layout rows exist under this component name, so TableCode stays empty and the two profile
    // columns are shown as designed.
    QueryProfile own = loansProfile(QStringLiteral("FrmQryNoLayout"));
    own.columns = {{QStringLiteral("Rcode"), QStringLiteral("读者"), 70},
                   {QStringLiteral("Code"), QStringLiteral("条码"), 80}};
    TMDIBaseQuery bare(programDb(), own);
    bare.show();
    // An empty condition selects every loan, so the count label reads 4.
    bare.OpenWithCondition();
    EXPECT_TRUE(bare.TableCode.isEmpty());
    const std::vector<TXJQueryColumn> designed = bare.DBGridEh1->visibleColumns();
    ASSERT_EQ(designed.size(), 2u);
    EXPECT_EQ(designed[0].title, QStringLiteral("读者"));
    EXPECT_EQ(bare.LbQty->text(), QStringLiteral("4"));
}

TEST_F(QueryWindowTest, TheSearchReplacesTheConditionAndACancelledOneKeepsTheRows)
{
    bool confirm = false;
    QueryProfile p = loansProfile();
    // The find callback stands in for a derived window's search dialog. Returning false means
    // cancelled, and true means it set a new condition and reopened the rows itself.
    p.find = [&](TMDIBaseQuery &w) {
        EXPECT_TRUE(w.Condition.isEmpty()); // the base clears it first
        if (!confirm)
            return false;
        w.Condition = {QStringLiteral("State=?"), {QStringLiteral("已还")}};
        w.CaptionText = QStringLiteral("已还");
        w.OpenWithCondition();
        return true;
    };
    TMDIBaseQuery w(programDb(), p);
    w.show();
    w.Condition = {QStringLiteral("Rcode=?"), {QStringLiteral("R001")}};
    w.OpenWithCondition();
    ASSERT_EQ(w.LbQty->text(), QStringLiteral("3"));

    w.BtFind->click();
    // After the cancelled search, the condition that was cleared before the callback is back and
    // the three rows remain.
    EXPECT_EQ(w.Condition, (SqlCondition{QStringLiteral("Rcode=?"), {QStringLiteral("R001")}}));
    EXPECT_EQ(w.LbQty->text(), QStringLiteral("3"));

    // With confirmation, the state filter replaces the reader filter rather than adding to it: one
    // returned loan, fine 1.20.
    confirm = true;
    w.BtFind->click();
    EXPECT_EQ(w.LbQty->text(), QStringLiteral("1"));
    EXPECT_EQ(footer(w, QStringLiteral("ExceedFund")), QStringLiteral("1.20"));

    // A statement that fails leaves the rows shown before it, and says why.
    ScriptedPrompt prompt;
    // The prompt answers the error message with OK. guarded runs the call so the test goes on
    // whatever way OpenQuery ends.
    prompt.button(QMessageBox::Ok);
    qj::guarded([&] { w.OpenQuery(QStringLiteral("select * from NoSuchView")); });
    // Exactly one message is raised, and both the label and the model still hold the single row
    // from before.
    EXPECT_EQ(prompt.messages().size(), 1);
    EXPECT_EQ(w.LbQty->text(), QStringLiteral("1"));
    EXPECT_EQ(w.DBGridEh1->view()->model()->rowCount(), 1);
}

// A report waits for its answer longer than other statements (a statistics run over years of
// loans computes before it says anything), but not forever: a server that stops answering (its
// process stopped) is taken for lost after ConSQL.ini's ReportTimeout (minutes), the window says
// the connection was lost and keeps its rows, and the next run connects anew. Here every
// statement waits half a second, a report 0.05 minutes.
TEST_F(QueryWindowTest, AReportWaitsLongerForItsAnswerButNotForever)
{
    // Only a database server can be made to stall, so the test needs one.
    if (!db->isServer())
        GTEST_SKIP() << "a database file answers every statement";
    // ConSQL.ini in the database folder gives the connection tcp_user_timeout=500 (milliseconds)
    // and a ReportTimeout of 0.05 minutes, which is 3 seconds.
    QFile ini(db->dir() + QStringLiteral("/ConSQL.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Server]\r\nPath=\r\nEngine=PostgreSQL\r\nConnection=" + db->target().server.toUtf8() +
              " tcp_user_timeout=500\r\nReportTimeout=0.05\r\n");
    ini.close();
    // Reopening the data module reads the file just written, so the limits apply to this window's
    // connection.
    ASSERT_EQ(data->open(), TDMData::CreateResult::Ok);
    TMDIBaseQuery w(programDb(), loansProfile());
    w.show();
    w.OpenWithCondition();
    ASSERT_EQ(w.LbQty->text(), QStringLiteral("4"));

    // pg_sleep(1.2) outlasts half a second but stays under 3 seconds, so the report completes with
    // R002's single loan.
    w.OpenQuery(QStringLiteral(
        "select * from QryBorrow where Rcode='R002' and exists (select 1 from pg_sleep(1.2)) order by Id"));
    EXPECT_EQ(w.LbQty->text(), QStringLiteral("1")) << "a report computing past the usual limit";

    w.OpenWithCondition();
    ScriptedPrompt prompt;
    prompt.button(QMessageBox::Ok);
    {
        // SessionStop is given the target, the backend pid of the program's connection and a
        // pattern matching the sleeping statement. stopped() then tells whether that session was
        // halted.
        const qj::test::SessionStop stop(db->target(),
                                         conn().scalar(QStringLiteral("select pg_backend_pid()")).toInt(),
                                         QStringLiteral("%pg_sleep(2)%"));
        // guarded returns false because the call did not complete normally.
        EXPECT_FALSE(qj::guarded([&] {
            w.OpenQuery(QStringLiteral("select * from QryBorrow where exists (select 1 from pg_sleep(2))"));
        })) << "the report waited until the server went on";
        EXPECT_TRUE(stop.stopped());
    }
    EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("与数据库的连接已断开，再试一次即会重新连接。")});
    // The rows counted before the lost report (4) stay in the grid.
    EXPECT_EQ(w.LbQty->text(), QStringLiteral("4"));
    // The next open must reconnect on its own, with no step from the test.
    w.OpenWithCondition();
    EXPECT_EQ(w.LbQty->text(), QStringLiteral("4")) << "the next run connects anew";
}

TEST_F(QueryWindowTest, PrintedPagesCarryTheLibraryTheWindowsOwnTitleAndThePeriod)
{
    ProgramSession().libraryName = QStringLiteral("青简图书馆");
    auto headerLines = [](TMDIBaseQuery &w) {
        w.setupPageHeader();
        QStringList centre, left;
        for (int line = 1; line <= 5; ++line) {
            centre << w.PrintDBGridEh1->centerLine(line);
            left << w.PrintDBGridEh1->leftLine(line);
        }
        return std::pair{centre, left};
    };
    const QString period = QStringLiteral("借书日期: 从2013-03-01 到 2013-03-18");

    TMDIBaseQuery titled(programDb(), loansProfile());
    titled.CaptionText = period;
    titled.ReportTitle = QStringLiteral("图书借阅统计");
    auto [centre, left] = headerLines(titled);
    EXPECT_EQ(centre, (QStringList{ProgramSession().libraryName, QStringLiteral("图书借阅统计"), QString(),
                                   QString(), QString()}));
    EXPECT_EQ(left, (QStringList{QString(), QString(), QString(), QString(), period}));

    // Another window printed afterwards has no title of the first one's.
    TMDIBaseQuery plain(programDb(), loansProfile());
    plain.show();
    plain.OpenWithCondition();
    auto [centre2, left2] = headerLines(plain);
    EXPECT_EQ(centre2,
              (QStringList{ProgramSession().libraryName, QString(), QString(), QString(), QString()}));

    // Prepare lays out the printed report. The four loans fit on one page, which also carries the
    // library name and the footer total 3.55.
    const TRMReport &report = plain.PrintDBGridEh1->Prepare();
    ASSERT_EQ(report.pageCount(), 1);
    QStringList texts;
    for (const auto &item : report.pages()[0].items)
        texts << item.text;
    EXPECT_TRUE(texts.contains(ProgramSession().libraryName));
    EXPECT_TRUE(texts.contains(QStringLiteral("三国演义")));
    EXPECT_TRUE(texts.contains(QStringLiteral("3.55"))); // the footer's sum

    // "打印预览" lays the pages out in the preview window (a chunk at a time, through the grid
    // printer) and counts them in its caption.
    ScriptedPrompt prompt;
    QString previewTitle;
    // The preview fills in chunks, so the handler polls every 10 ms until it is no longer busy
    // before reading the caption with the page count.
    prompt.handle([&](const qj::ui::PromptRequest &request) {
        auto *preview = qobject_cast<TfrmNetScapePreview *>(request.dialog);
        EXPECT_TRUE(preview);
        while (preview && preview->isBusy())
            QTest::qWait(10);
        previewTitle = request.dialog->windowTitle();
        return qj::ui::PromptAnswer{0, {}, true};
    });
    plain.N4->trigger();
    EXPECT_EQ(previewTitle,
              QStringLiteral("借书查询 - 共 1 页")); // the preview counts the pages in its caption
}

TEST_F(QueryWindowTest, ExportHelpAndTheToolBarAsTheOperatorMeetsThem)
{
    QTemporaryDir documents;
    // Exports go to a temporary folder, and the launcher only records file names, so nothing is
    // really opened.
    qj::office::setExportFolder(documents.path());
    QStringList opened;
    qj::ui::setLauncher([&](const qj::ui::LaunchRequest &r) {
        opened << QFileInfo(r.target).fileName();
        return true;
    });
    TMDIBaseQuery w(programDb(), loansProfile());
    w.show();
    w.OpenWithCondition();

    // N7 exports the rows to an .xlsx file whose name starts with the window caption and an
    // underscore, then launches it.
    w.N7->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].startsWith(QStringLiteral("借书查询_"))) << opened[0].toStdString();
    EXPECT_TRUE(opened[0].endsWith(QStringLiteral(".xlsx")));

    // F1 on the grid launches the help file. The topic comes from the profile's helpTopic.
    QTest::keyClick(w.DBGridEh1->view(), Qt::Key_F1);
    EXPECT_EQ(opened.last(), QStringLiteral("Vozeduzuz.chm"));
    EXPECT_EQ(w.HelpTopic, QStringLiteral("040301.html"));

    // Each toolbar button's text, tooltip and visibility; the help button is the only hidden one.
    const struct {
        QToolButton *button;
        const char *text, *hint;
        bool visible;
    } buttons[] = {
        {w.BtFind, " 查询(&F) ", "按条件进行查询,,快捷键[Alt+F]", true},
        {w.BtPrint, " 打印(&P) ", "打印表格数据,快捷键[Alt+P]", true},
        {w.BtInterface, " 界面(&I) ", "界面显示控制及保存,,快捷键[Alt+I]", true},
        {w.BtExit, " 关闭(&E) ", "关闭本窗口,快捷键[Alt+E]", true},
        {w.BtHelp, " 帮助(&H) ", "显示当前帮助,快捷键[Alt+H]", false},
    };
    for (const auto &b : buttons) {
        EXPECT_EQ(b.button->text(), QString::fromUtf8(b.text));
        EXPECT_EQ(b.button->toolTip(), QString::fromUtf8(b.hint));
        EXPECT_EQ(b.button->isVisible(), b.visible) << b.text;
    }
    // The grid is read-only, and its header uses a 10-point font.
    EXPECT_EQ(w.DBGridEh1->view()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(w.DBGridEh1->view()->horizontalHeader()->font().pointSize(), 10);

    w.BtExit->click();
    EXPECT_FALSE(w.isVisible());
    // The launcher and export folder are process-wide, so they are reset here so that later tests
    // do not inherit them.
    qj::ui::setLauncher({});
    qj::office::setExportFolder(QString());
}

} // namespace
