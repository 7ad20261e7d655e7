/*
 * Base window for the list modules: a title and toolbar, a quick-search strip, a read-only grid,
 * and menus for reports and layout. A subclass passes a ListProfile to setProfile before InitForm
 * and overrides hooks such as NewEditDialog, CanDelete, DeleteRelated, QuickCondition and
 * ExecConditionDialog. Every query goes through openedThen, which starts a zero-interval timer.
 * That timer first counts the rows if the profile asks for it, then, for read-ahead queries,
 * fetches further chunks while the window is visible. Add, edit and delete keep CurrentKey so the
 * cursor can return to a row after the requery.
 */
#include "uMDIBaseData.h"

#include "uBaseDataEdit.h"
#include "uColumnLayout.h"
#include "uSetInterface.h"
#include "uWindowParts.h"

#include "app/shell/uMain.h"
#include "app/shell/uPublic.h"
#include "lib/grid/uXJDBGrid.h"
#include "lib/grid/uXJExcelExport.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/LazyQuery.h"
#include "platform/reports/RMDesigner.h"
#include "platform/reports/RMReport.h"
#include "platform/ui/AppPaths.h"
#include "platform/ui/DbErrorBox.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Launcher.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// These marks are added to the caption of the sorted column; withoutMark removes one of them.
const QString kUp = QStringLiteral("▲");
const QString kDown = QStringLiteral("▼");

} // namespace

TMDIBaseData::TMDIBaseData(qj::db::Connection &connection, QWidget *parent)
    : TFrmBaseD(parent)
    , m_connection(connection)
{
    // The unique_ptr members own these objects and the raw-pointer members are aliases the rest of
    // the code uses. The query comes first because the data source and the report dataset both
    // wrap it.
    m_data = std::make_unique<qj::db::LazyQuery>(m_connection);
    ADOqData = m_data.get();
    m_source = std::make_unique<qj::db::DataSource>(ADOqData);
    DSData = m_source.get();
    m_reportData = std::make_unique<TRMDBDataSet>(ADOqData);
    RMDBDataSet1 = m_reportData.get();
    m_report = std::make_unique<TRMReport>();
    RMReport1 = m_report.get();
    RMReport1->setDataSet(RMDBDataSet1);
    buildWindow();
    wireHandlers();
}

TMDIBaseData::~TMDIBaseData()
{
    // The grid lets go of the data before the data goes.
    DBGrid1->setDataSource(nullptr);
}

void TMDIBaseData::buildWindow()
{
    resize(900, 560);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *top = new QVBoxLayout(Panel1);
    top->setContentsMargins(6, 4, 6, 2);
    top->setSpacing(2);
    LbTitle = new QLabel(Panel1);
    LbTitle->setObjectName(QStringLiteral("LbTitle"));
    QFont titleFont(QStringLiteral("宋体"), 14);
    titleFont.setBold(true);
    LbTitle->setFont(titleFont);
    LbTitle->setAlignment(Qt::AlignCenter);
    top->addWidget(LbTitle);

    ToolBar1 = new QWidget(Panel1);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    auto *tools = new QHBoxLayout(ToolBar1);
    tools->setContentsMargins(2, 2, 2, 2);
    tools->setSpacing(2);
    BtHelp = newToolButton(ToolBar1, "BtHelp", QStringLiteral(" 帮助(F1)"),
                           QStringLiteral("显示当前帮助,快捷键F1"));
    // F1 still reaches BtHelpClick, because FormKeyDown calls BtHelp->click().
    BtHelp->setVisible(false);
    BtAdd = newToolButton(ToolBar1, "BtAdd", QStringLiteral(" 新增(&A)"),
                          QStringLiteral("新增记录,快捷键[Alt+A]"));
    BtEdit = newToolButton(ToolBar1, "BtEdit", QStringLiteral(" 修改(&M)"),
                           QStringLiteral("修改当前记录,快捷键[Alt+M]"));
    BtDelete = newToolButton(ToolBar1, "BtDelete", QStringLiteral(" 删除(&D)"),
                             QStringLiteral("删除当前记录,快捷键[Alt+D]"));
    BtFind = newToolButton(ToolBar1, "BtFind", QStringLiteral(" 查找(&F)"),
                           QStringLiteral("查找符合条件的记录,快捷键[Alt+F]"));
    BtPrint = newToolButton(ToolBar1, "BtPrint", QStringLiteral("打印(&P)"),
                            QStringLiteral("打印当前资料,快捷键[Alt+P]"));
    BtInterface = newToolButton(ToolBar1, "BtInterface", QStringLiteral("界面(&I)"),
                                QStringLiteral("调整表格大小及显示控制,快捷键[Alt+I]"));
    BtExit = newToolButton(ToolBar1, "BtExit", QStringLiteral("关闭(E)"),
                           QStringLiteral("退出本窗口,快捷键[Alt+E]"));
    // The caption carries no accelerator mark, the hint promises Alt+E.
    BtExit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_E));
    for (QToolButton *b : {BtHelp, BtAdd, BtEdit, BtDelete, BtFind, BtPrint, BtInterface, BtExit})
        tools->addWidget(b);
    tools->addStretch(1);
    top->addWidget(ToolBar1);
    layout->addWidget(Panel1);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2Layout = new QHBoxLayout(Panel2);
    Panel2Layout->setContentsMargins(6, 3, 6, 3);
    LbQuick = new QLabel(Panel2);
    LbQuick->setObjectName(QStringLiteral("LbQuick"));
    Editcode = new QLineEdit(Panel2);
    Editcode->setObjectName(QStringLiteral("Editcode"));
    Editcode->setMaximumWidth(220);
    SbtFind = new QToolButton(Panel2);
    SbtFind->setObjectName(QStringLiteral("SbtFind"));
    SbtFind->setText(QStringLiteral("查询"));
    Panel2Layout->addWidget(LbQuick);
    Panel2Layout->addWidget(Editcode);
    Panel2Layout->addWidget(SbtFind);
    Panel2Layout->addStretch(1);
    layout->addWidget(Panel2);

    DBGrid1 = new TXJDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    // Editing and delete confirmation are switched off in the grid; deleting goes only through
    // BtDeleteClick with its own prompt.
    DBGrid1->setOptions(DBGrid1->Options() & ~TXJDBGridOptions(dgEditing | dgConfirmDelete));
    DBGrid1->setDefaultRowHeight(20);
    DBGrid1->setLineColor(QColor(0, 0, 128));
    DBGrid1->setScrollBars(TScrollStyle::ssHorizontal);
    DBGrid1->setTitleFont(QFont(QStringLiteral("宋体"), 9));
    DBGrid1->setDataSource(DSData);
    layout->addWidget(DBGrid1, 1);

    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3Layout = new QHBoxLayout(Panel3);
    Panel3Layout->setContentsMargins(6, 3, 6, 3);
    Panel3Layout->addStretch(1);
    layout->addWidget(Panel3);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    N4 = PopupMenu2->addAction(QStringLiteral("报表预览"));
    N4->setObjectName(QStringLiteral("N4"));
    N3 = PopupMenu2->addAction(QStringLiteral("报表打印"));
    N3->setObjectName(QStringLiteral("N3"));
    N5 = PopupMenu2->addAction(QStringLiteral("报表设计"));
    N5->setObjectName(QStringLiteral("N5"));
    NExcel = PopupMenu2->addAction(QStringLiteral("导出Excel"));
    NExcel->setObjectName(QStringLiteral("NExcel"));
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(QStringLiteral("保存界面"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = PopupMenu1->addAction(QStringLiteral("显示控制"));
    N2->setObjectName(QStringLiteral("N2"));

    // A single-shot timer with zero interval that restarts itself, so each count or chunk runs in
    // its own pass of the event loop and the window stays responsive between them.
    m_idle = new QTimer(this);
    m_idle->setSingleShot(true);
    m_idle->setInterval(0);
    connect(m_idle, &QTimer::timeout, this, [this] {
        // When guarded reports that the step ran without failing, the handler returns here; a
        // failed step stops the timer below.
        if (qj::guarded(
                [this] {
                    if (m_countPending) {
                        // The totals first: one count, then the page's "共计" is right.
                        m_countPending = false;
                        if (ADOqData->isActive()) {
                            ADOqData->recordCount();
                            AfterQuery();
                        }
                        // After the count, reading goes on only for read-ahead queries that still
                        // have unfetched rows.
                        if (m_readAhead && !ADOqData->allFetched())
                            m_idle->start();
                        return;
                    }
                    // A false result from fetchIdleChunk ends the background read.
                    if (fetchIdleChunk())
                        m_idle->start();
                },
                this))
            return;
        m_idle->stop(); // a failed read is not tried again until the next query
    });
}

void TMDIBaseData::wireHandlers()
{
    // This wraps a member handler in a lambda that runs it inside qj::guarded with this window as
    // parent. Every button and menu handler below is connected through it.
    auto slot = [this](void (TMDIBaseData::*f)()) {
        return [this, f] { qj::guarded([&] { (this->*f)(); }, this); };
    };
    connect(BtHelp, &QToolButton::clicked, this, slot(&TMDIBaseData::BtHelpClick));
    connect(BtAdd, &QToolButton::clicked, this, slot(&TMDIBaseData::BtAddClick));
    connect(BtEdit, &QToolButton::clicked, this, slot(&TMDIBaseData::BtEditClick));
    connect(BtDelete, &QToolButton::clicked, this, slot(&TMDIBaseData::BtDeleteClick));
    connect(BtFind, &QToolButton::clicked, this, slot(&TMDIBaseData::BtFindClick));
    connect(BtPrint, &QToolButton::clicked, this, slot(&TMDIBaseData::BtPrintMouseUp));
    connect(BtInterface, &QToolButton::clicked, this, slot(&TMDIBaseData::BtInterfaceMouseUp));
    connect(BtExit, &QToolButton::clicked, this, slot(&TMDIBaseData::BtExitClick));
    connect(SbtFind, &QToolButton::clicked, this, slot(&TMDIBaseData::SbtFindClick));
    connect(N4, &QAction::triggered, this, slot(&TMDIBaseData::N4Click));
    connect(N3, &QAction::triggered, this, slot(&TMDIBaseData::N3Click));
    connect(N5, &QAction::triggered, this, slot(&TMDIBaseData::N5Click));
    connect(NExcel, &QAction::triggered, this, slot(&TMDIBaseData::NExcelClick));
    connect(N1, &QAction::triggered, this, slot(&TMDIBaseData::N1Click));
    connect(N2, &QAction::triggered, this, slot(&TMDIBaseData::N2Click));
    connect(DBGrid1, &TXJCustomGrid::doubleClicked, this, slot(&TMDIBaseData::DBGrid1DblClick));
    // OnTitleClick is a callback member rather than a signal, so it is wrapped in guarded by hand.
    DBGrid1->OnTitleClick = [this](TXJColumn *column) {
        qj::guarded([&] { DBGrid1TitleClick(column); }, this);
    };
    bindKeyDown(DBGrid1);
    bindKeyDown(Editcode);
    // The filter lets F1 and Enter in the quick-search edit be handled in eventFilter.
    Editcode->installEventFilter(this);
}

// This must run before InitForm. InitForm looks up the column layout by the objectName set here
// and opens the profile's SQL. An empty quickLabel hides the whole quick-search strip.
void TMDIBaseData::setProfile(ListProfile profile)
{
    m_profile = std::move(profile);
    setObjectName(m_profile.componentName);
    setWindowTitle(m_profile.caption);
    LbTitle->setText(m_profile.caption);
    ReportFile = m_profile.reportFile;
    HelpTopic = m_profile.helpTopic;
    BtFind->setText(m_profile.findCaption);
    BtFind->setVisible(m_profile.findVisible);
    BtPrint->setVisible(m_profile.printVisible);
    LbQuick->setText(m_profile.quickLabel);
    Editcode->setToolTip(m_profile.quickHint);
    Panel2->setVisible(!m_profile.quickLabel.isEmpty());
}

void TMDIBaseData::InitForm()
{
    TFrmBaseD::InitForm();
    // The colours are applied on every showing; only the steps after the m_layoutRead check happen
    // once.
    for (QWidget *panel : {Panel1, Panel2, Panel3})
        setBackground(panel, listPanelColor());
    setBackground(ToolBar1, listToolbarColor());
    DBGrid1->setFixedColor(listToolbarColor());
    // The layout and the first query belong to the window's first showing; showing it again
    // (restored from the task bar) keeps the list as the operator left it.
    if (m_layoutRead)
        return;
    // The flag is set before the lookup, so a window whose layout is missing stays without columns
    // and data on later showings too.
    m_layoutRead = true;
    const ColumnLayout layout = ColumnLayout::ofModule(connection(), objectName());
    TableCode = layout.tableCode();
    if (TableCode.isEmpty())
        qj::abortSilently(); // no layout: no columns, no data
    if (!layout.keyField().isEmpty())
        KeyField = layout.keyField();
    buildColumns(layout);
    DBGrid1->setFocus(); // the keys move in the list; the quick search is a click away
    // initialSql takes precedence; otherwise selectSql and orderSql are joined. If both are empty
    // or blank, no query is opened and the grid stays empty.
    const QString first =
        m_profile.initialSql.isEmpty() ? m_profile.selectSql + m_profile.orderSql : m_profile.initialSql;
    if (!first.trimmed().isEmpty())
        OpenData(first);
}

void TMDIBaseData::buildColumns(const ColumnLayout &layout)
{
    // The sort mark is put back after applyLayout, because the rebuilt columns carry plain
    // captions.
    applyLayout(*DBGrid1, layout);
    markSortedTitle();
}

// ---- the list's query -------------------------------------------------------------------------

void TMDIBaseData::OpenData(const QString &sql, const QVariantList &params) { openList(sql, params, true); }

void TMDIBaseData::OpenWhere(const qj::db::SqlCondition &condition)
{
    // A search reads its first chunk and counts on demand, nothing in idle time: each later chunk
    // of "limit ? offset ?" tests every row before it again, so reading all it found in the
    // background would scan the table once per chunk.
    openList(m_profile.selectSql + condition.whereClause() + m_profile.orderSql, condition.values,
             condition.isEmpty());
}

void TMDIBaseData::openList(const QString &sql, const QVariantList &params, bool readAhead)
{
    // The timer is stopped first so that no idle step runs against the query being replaced.
    m_idle->stop();
    m_readAhead = readAhead;
    openedThen([&] { ADOqData->open(sql, params); });
}

void TMDIBaseData::Requery()
{
    m_idle->stop();
    // Nothing has been opened yet, so there is nothing to reopen.
    if (ADOqData->sql().isEmpty())
        return;
    openedThen([&] { ADOqData->reopen(); });
}

void TMDIBaseData::openedThen(const std::function<void()> &open)
{
    try {
        open();
    } catch (...) {
        // The failed query has closed the list: its totals go with its rows, not stay beside an
        // empty grid as the last search's.
        AfterQuery();
        throw;
    }
    startIdleFetch();
    AfterQuery();
}

void TMDIBaseData::startIdleFetch()
{
    // A count is pending only when the profile wants totals after counting, the query is open and
    // its count is not yet known. The timer starts for a pending count or for read-ahead rows
    // still to fetch.
    m_countPending = m_profile.totalsAfterCount && ADOqData->isActive() && !ADOqData->recordCountKnown();
    if (m_countPending || (m_readAhead && !ADOqData->allFetched()))
        m_idle->start();
}

bool TMDIBaseData::fetchIdleChunk()
{
    // A hidden window or a closed query ends the background read; hideEvent also stops the timer.
    if (!ADOqData->isActive() || !isVisible())
        return false;
    return ADOqData->fetchNextChunk();
}

void TMDIBaseData::LocateKey(const QString &field, const QString &value)
{
    if (!ADOqData->isActive() || ADOqData->isEmpty())
        return;
    // An empty value, an unknown field or a value that is not found all leave the cursor on the
    // first row.
    if (value.isEmpty() || !ADOqData->findField(field)) {
        ADOqData->first();
        return;
    }
    if (!ADOqData->locate(field, value, true))
        ADOqData->first();
}

QString TMDIBaseData::currentValue(const QString &field) const
{
    // This returns an empty string for a closed or empty list or an unknown field.
    if (!ADOqData->isActive() || ADOqData->isEmpty())
        return {};
    const qj::db::Field *f = ADOqData->findField(field);
    return f ? f->asString() : QString();
}

void TMDIBaseData::relocate() { LocateKey(m_profile.relocateField, CurrentKey); }

// ---- add, edit, delete ------------------------------------------------------------------------

QString TMDIBaseData::ExecEditDialog(int editMode)
{
    // A subclass with no edit dialog gets an empty key, so the caller keeps its own CurrentKey.
    // editMode 1 is used for adding and 2 for editing. Only editing passes the current row, either
    // by its Id or by KeyField's value (by "code" when KeyField is empty). The key returned is
    // what the dialog saved under relocateField.
    std::unique_ptr<TFrmBaseDataEdit> dialog = NewEditDialog();
    if (!dialog)
        return {};
    dialog->EditMode = editMode;
    if (editMode == 2) {
        dialog->KeyField = KeyField;
        if (dialog->profile().findByRecordId)
            dialog->RecordId = currentValue(QStringLiteral("Id")).toInt();
        else
            dialog->KeyValue = currentValue(KeyField.isEmpty() ? QStringLiteral("code") : KeyField);
    }
    qj::ui::execDialog(*dialog);
    return dialog->savedKey(m_profile.relocateField);
}

void TMDIBaseData::BtAddClick()
{
    // The current row's key is kept so that a cancelled add returns the cursor to the same row
    // after the requery.
    if (ADOqData->isActive() && !ADOqData->isEmpty())
        CurrentKey = currentValue(m_profile.relocateField);
    const QString saved = ExecEditDialog(1);
    if (!saved.isEmpty())
        CurrentKey = saved;
    // The requery rereads the rows; relocate then puts the cursor on CurrentKey, or on the first
    // row when it is gone.
    Requery();
    relocate();
}

void TMDIBaseData::BtEditClick()
{
    if (!ADOqData->isActive() || ADOqData->isEmpty())
        return;
    CurrentKey = currentValue(m_profile.relocateField);
    const QString saved = ExecEditDialog(2);
    if (!saved.isEmpty())
        CurrentKey = saved;
    Requery();
    // Without a KeyField, the cursor is not moved after the requery.
    if (!KeyField.isEmpty())
        relocate();
}

void TMDIBaseData::DBGrid1DblClick() { BtEditClick(); }

void TMDIBaseData::DeleteRow()
{
    // rowKey lists the columns that make up a composite key; without it, relocateField alone
    // identifies the row. For example, rowKey {"Code","Year"} builds "delete from <table> where
    // Code=? and Year=?" with the current row's two values.
    const QStringList keys =
        m_profile.rowKey.isEmpty() ? QStringList{m_profile.relocateField} : m_profile.rowKey;
    QStringList where;
    QVariantList values;
    for (const QString &k : keys) {
        const qj::db::Field &f = ADOqData->fieldByName(k);
        where << f.name() + QStringLiteral("=?");
        values << f.value();
    }
    connection().exec(QStringLiteral("delete from ") + m_profile.table + QStringLiteral(" where ") +
                          where.join(QStringLiteral(" and ")),
                      values);
}

void TMDIBaseData::BtDeleteClick()
{
    if (!ADOqData->isActive() || ADOqData->isEmpty())
        return;
    // A refused delete ends the handler here with no message from this method.
    if (!CanDelete())
        qj::abortSilently();
    if (qj::ui::message(this, QStringLiteral("询问"), m_profile.deleteQuestion, qj::ui::PromptIcon::Question,
                        QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    // The row after the deleted one is where the list goes on; after the last row, the first.
    const int row = ADOqData->recNo();
    // For example, with 5 rows and the cursor at recNo 4, 5 < 5 fails, next stays empty, and
    // relocate goes to the first row.
    const QString next = row + 1 < ADOqData->recordCount()
                             ? ADOqData->value(row + 1, m_profile.relocateField).toString()
                             : QString();
    try {
        // The related rows and the row itself are deleted in one transaction. Only a DbError shows
        // the delete-error message; both kinds of failure end the handler before the requery.
        qj::db::TransactionGuard guard(connection());
        DeleteRelated();
        DeleteRow();
        guard.commit();
    } catch (const qj::db::DbError &) {
        ShowInfo(QStringLiteral("删除出错！"), this);
        qj::abortSilently();
    }
    // Any other error has rolled the delete back too (the guard) and shows its own text.
    CurrentKey = next;
    // The delete is stored: a list that cannot be read again just now (a passing lock or disk
    // fault) must not tell the operator that the delete failed. The fault goes to the log; the
    // list is read again with the next query or refresh.
    try {
        Requery();
        relocate();
    } catch (const qj::db::DbError &e) {
        qj::ui::logDbError(e);
    }
}

void TMDIBaseData::BtFindClick()
{
    qj::db::SqlCondition condition;
    if (ExecConditionDialog(condition))
        OpenWhere(condition);
    else
        AfterQuery();
}

void TMDIBaseData::SbtFindClick()
{
    // Blank text gives an empty condition, which lists every row again.
    const QString text = Editcode->text().trimmed();
    OpenWhere(text.isEmpty() ? qj::db::SqlCondition{} : QuickCondition(text));
}

// ---- print, export, layout --------------------------------------------------------------------

void TMDIBaseData::BtPrintMouseUp() { popUpToolMenu(PopupMenu2, BtPrint); }

// The print menu offers report preview, report printing, report design and Excel export; the
// interface menu offers saving the layout and display control.
void TMDIBaseData::BtInterfaceMouseUp() { popUpToolMenu(PopupMenu1, BtInterface); }

bool TMDIBaseData::loadReport()
{
    // The template is looked for in the program's report folder. An empty ReportFile or a failed
    // load shows the full native path and returns false.
    const QString path = qj::programPath(QStringLiteral("report/") + ReportFile);
    if (ReportFile.isEmpty() || !RMReport1->load(path)) {
        ShowInfo(QStringLiteral("找不到报表文件：") + QDir::toNativeSeparators(path), this);
        return false;
    }
    return true;
}

void TMDIBaseData::N4Click()
{
    if (!loadReport())
        return;
    RMReport1->showPreview(this);
}

void TMDIBaseData::N3Click()
{
    if (!loadReport())
        return;
    // The report is printed only if prepare succeeds.
    if (RMReport1->prepare())
        RMReport1->printPrepared(this);
}

void TMDIBaseData::N5Click()
{
    // The designer opens on the template, or on a new one that will be saved under its name.
    RMReport1->load(qj::programPath(QStringLiteral("report/") + ReportFile));
    designReport(*RMReport1, this);
}

void TMDIBaseData::NExcelClick()
{
    TXJExcelExport exporter;
    exporter.ExportGrid(DBGrid1);
}

void TMDIBaseData::N1Click()
{
    // Only visible columns are saved, with their field names and widths, in grid order.
    QList<ColumnState> states;
    const TXJDBGridColumns &columns = DBGrid1->Columns();
    for (int i = 0; i < columns.Count(); ++i)
        if (columns[i]->Showing())
            states.append({columns[i]->FieldName(), columns[i]->Width()});
    saveLayout(connection(), TableCode, states);
}

void TMDIBaseData::N2Click()
{
    // A cancelled column editor ends the handler; otherwise the layout is reloaded by TableCode
    // and the columns are rebuilt.
    if (!EditTableColumns(connection(), TableCode))
        qj::abortSilently();
    buildColumns(ColumnLayout::load(connection(), TableCode));
}

// ---- sorting ----------------------------------------------------------------------------------

namespace {
QString withoutMark(const QString &caption)
{
    // One trailing mark is removed from the trimmed caption; a caption with no mark is returned as
    // given, untrimmed.
    const QString t = caption.trimmed();
    return t.endsWith(kUp) || t.endsWith(kDown) ? t.left(t.size() - 1) : caption;
}
} // namespace

void TMDIBaseData::DBGrid1TitleClick(TXJColumn *column)
{
    if (!column || !ADOqData->isActive())
        return;
    const QString field = column->FieldName();
    if (!ADOqData->findField(field))
        return;
    // When the sort moves to another column, the previous column loses its mark. SortField is
    // compared without regard to case.
    if (field.compare(SortField, Qt::CaseInsensitive) != 0) {
        if (TXJColumn *previous = DBGrid1->FindColumnByFieldName(SortField))
            previous->Title()->SetCaption(withoutMark(previous->Title()->Caption()));
        SortField = field;
    }
    const QString caption = column->Title()->Caption().trimmed();
    // The first click on a column sorts ascending and adds ▲. The next click sees ▲ and sorts
    // descending with ▼. A third click sees ▼, so it sorts ascending again.
    const bool ascending = !caption.endsWith(kUp);
    // Background fetching is stopped before the reorder; startIdleFetch restarts it afterwards if
    // needed.
    m_idle->stop();
    ADOqData->orderBy(field, !ascending, m_profile.relocateField);
    column->Title()->SetCaption(withoutMark(caption) + (ascending ? kUp : kDown));
    // The heading bands are made when the grid is laid out: a new caption shows after one.
    DBGrid1->LayoutChanged();
    // The rows are the same, only their order changed: the totals shown stand (a count not yet
    // learnt is still learnt in idle time).
    startIdleFetch();
}

void TMDIBaseData::markSortedTitle()
{
    if (SortField.isEmpty())
        return;
    // The mark follows the query's current direction, not the one left on the caption.
    if (TXJColumn *column = DBGrid1->FindColumnByFieldName(SortField))
        column->Title()->SetCaption(withoutMark(column->Title()->Caption()) +
                                    (ADOqData->orderDescending() ? kDown : kUp));
    DBGrid1->LayoutChanged();
}

// ---- keys and closing -------------------------------------------------------------------------

void TMDIBaseData::BtHelpClick()
{
    // The help file opens in the desktop's viewer; such viewers take no topic, so HelpTopic
    // stays with the window for one that does.
    qj::ui::openExternal(qj::programPath(QStringLiteral("Vozeduzuz.chm")));
}

void TMDIBaseData::BtExitClick() { closeWindow(); }

void TMDIBaseData::FormKeyDown(QKeyEvent *event)
{
    // F1 is taken here before the base form's key handling.
    if (event->key() == Qt::Key_F1) {
        event->accept();
        BtHelp->click();
        return;
    }
    TFrmBaseD::FormKeyDown(event);
}

bool TMDIBaseData::eventFilter(QObject *watched, QEvent *event)
{
    // F1 and Enter in Editcode are handled through the installed filter.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F1) {
            FormKeyDown(key);
            return true;
        }
        if (watched == Editcode && qj::ui::isEnterKey(key)) {
            // Clicking the button runs the quick search through its guarded slot.
            SbtFind->click();
            return true;
        }
    }
    return TFrmBaseD::eventFilter(watched, event);
}

void TMDIBaseData::hideEvent(QHideEvent *event)
{
    // The background read stops while hidden and is not restarted here.
    m_idle->stop();
    TFrmBaseD::hideEvent(event);
}

void TMDIBaseData::closeEvent(QCloseEvent *event)
{
    m_idle->stop();
    // Closing the window also closes the query, after the timer has stopped, so no idle step
    // touches it.
    ADOqData->close();
    TFrmBaseD::closeEvent(event);
}

// ---- wiring -----------------------------------------------------------------------------------

void wireListWindow(TFrmMain &main, const QString &actionName, const QMetaObject &windowClass,
                    const std::function<QWidget *(qj::db::Connection &)> &factory)
{
    // This passes the list window's action name, class and factory straight to the main window's
    // MDI wiring.
    main.wireMdiChild(actionName, windowClass, factory);
}
