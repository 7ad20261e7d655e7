/*
 * Shows the rows of one statement in a read-only grid, counts them, sums chosen fields in a
 * footer, prints and exports the grid, and keeps its column layout. Most tool-bar buttons and menu
 * items reach their handlers through qj::guarded. A run goes from Launch, or from the profile's
 * find, to OpenWithCondition and statement(), and on to OpenQuery. OpenQuery reads into the spare
 * query and swaps it in only once the open has succeeded, then ADOQueryBillAfterOpen updates the
 * count and the footer. Columns start as the profile's own, take titles and widths from the
 * ModuleTable layout at InitForm, and each one is widened to fit its title.
 */
#include "uMDIBaseQuery.h"

#include "uColumnLayout.h"
#include "uSetInterface.h"
#include "uWindowParts.h"

#include "app/shell/uPublic.h"
#include "lib/grid/uXJExcelExport.h"
#include "lib/gridprint/uXJQueryGridPrint.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/AppPaths.h"
#include "platform/ui/Launcher.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Gives each action the object name of its member (N1, N4, N7, N2, N3), beside the text the
// operator sees.
QAction *menuItem(QMenu *menu, const char *name, const QString &text)
{
    QAction *a = menu->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

} // namespace

// ADOQueryBill must point at m_query before buildWindow, because the grid is bound to it there;
// the printer is made afterwards because it needs DBGridEh1.
TMDIBaseQuery::TMDIBaseQuery(qj::db::Connection &connection, QueryProfile profile, QWidget *parent)
    : TFrmBaseD(parent)
    , m_connection(connection)
    , m_profile(std::move(profile))
    , m_query(std::make_unique<qj::db::Query>(m_connection))
    , m_spare(std::make_unique<qj::db::Query>(m_connection))
{
    setObjectName(m_profile.componentName);
    setWindowTitle(m_profile.caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    HelpTopic = m_profile.helpTopic;
    ADOQueryBill = m_query.get();
    buildWindow();
    m_printer = std::make_unique<TXJQueryGridPrinter>(DBGridEh1);
    PrintDBGridEh1 = m_printer.get();
    resize(860, 600);
}

TMDIBaseQuery::~TMDIBaseQuery() = default;

void TMDIBaseQuery::buildWindow()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar1 = new QWidget(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    auto *tools = new QHBoxLayout(ToolBar1);
    tools->setContentsMargins(4, 2, 4, 2);
    tools->setSpacing(2);
    BtFind = newToolButton(ToolBar1, "BtFind", QStringLiteral(" 查询(&F) "),
                           QStringLiteral("按条件进行查询,,快捷键[Alt+F]"));
    BtPrint = newToolButton(ToolBar1, "BtPrint", QStringLiteral(" 打印(&P) "),
                            QStringLiteral("打印表格数据,快捷键[Alt+P]"));
    BtInterface = newToolButton(ToolBar1, "BtInterface", QStringLiteral(" 界面(&I) "),
                                QStringLiteral("界面显示控制及保存,,快捷键[Alt+I]"));
    BtExit = newToolButton(ToolBar1, "BtExit", QStringLiteral(" 关闭(&E) "),
                           QStringLiteral("关闭本窗口,快捷键[Alt+E]"));
    BtHelp = newToolButton(ToolBar1, "BtHelp", QStringLiteral(" 帮助(&H) "),
                           QStringLiteral("显示当前帮助,快捷键[Alt+H]"));
    // Hidden from the tool bar, yet FormKeyDown still clicks it on F1.
    BtHelp->setVisible(false);
    for (QToolButton *b : {BtFind, BtPrint, BtInterface, BtExit, BtHelp})
        tools->addWidget(b);
    tools->addStretch(1);
    layout->addWidget(ToolBar1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1Layout = new QHBoxLayout(Panel1);
    Panel1Layout->setContentsMargins(8, 4, 8, 4);
    LbCaption = new QLabel(QStringLiteral("日期:"), Panel1);
    LbCaption->setObjectName(QStringLiteral("LbCaption"));
    LbCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Panel1Layout->addWidget(LbCaption);
    Panel1Layout->addStretch(1);
    layout->addWidget(Panel1);

    DBGridEh1 = new TXJQueryGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataset(ADOQueryBill);
    DBGridEh1->setSumFields(m_profile.sumFields);
    DBGridEh1->setColumns(fittingTitles(m_profile.columns));
    DBGridEh1->footer()->hide(); // until rows are there to sum
    DBGridEh1->OnTitleClick = [this](int column) { DBGridEh1TitleClick(column); };
    layout->addWidget(DBGridEh1, 1);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *bottom = new QHBoxLayout(Panel2);
    bottom->setContentsMargins(8, 3, 8, 3);
    bottom->setSpacing(4);
    LbQty = new QLabel(QStringLiteral("0"), Panel2);
    LbQty->setObjectName(QStringLiteral("LbQty"));
    bottom->addWidget(new QLabel(QStringLiteral("共"), Panel2));
    bottom->addWidget(LbQty);
    bottom->addWidget(new QLabel(QStringLiteral("条记录"), Panel2));
    bottom->addStretch(1);
    layout->addWidget(Panel2);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    N1 = menuItem(PopupMenu2, "N1", QStringLiteral("打印报表"));
    N4 = menuItem(PopupMenu2, "N4", QStringLiteral("打印预览"));
    N7 = menuItem(PopupMenu2, "N7", QStringLiteral("导出Excel"));
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N2 = menuItem(PopupMenu1, "N2", QStringLiteral("界面保存"));
    N3 = menuItem(PopupMenu1, "N3", QStringLiteral("界面控制"));

    // Turns a member-function pointer into a slot that runs the handler inside qj::guarded with
    // this window; f is captured by value, so the slot does not depend on the outer lambda's
    // parameter.
    auto guardedSlot = [this](auto f) { return [this, f] { qj::guarded([&] { (this->*f)(); }, this); }; };
    connect(BtFind, &QToolButton::clicked, this, guardedSlot(&TMDIBaseQuery::BtFindClick));
    // The print and interface buttons only drop their menus below the button; the menu items carry
    // the guarded handlers.
    connect(BtPrint, &QToolButton::clicked, this, [this] { popUp(PopupMenu2, BtPrint); });
    connect(BtInterface, &QToolButton::clicked, this, [this] { popUp(PopupMenu1, BtInterface); });
    connect(BtExit, &QToolButton::clicked, this, guardedSlot(&TMDIBaseQuery::BtExitClick));
    connect(BtHelp, &QToolButton::clicked, this, guardedSlot(&TMDIBaseQuery::BtHelpClick));
    connect(N1, &QAction::triggered, this, guardedSlot(&TMDIBaseQuery::N1Click));
    connect(N4, &QAction::triggered, this, guardedSlot(&TMDIBaseQuery::N4Click));
    connect(N7, &QAction::triggered, this, guardedSlot(&TMDIBaseQuery::N7Click));
    connect(N2, &QAction::triggered, this, guardedSlot(&TMDIBaseQuery::N2Click));
    connect(N3, &QAction::triggered, this, guardedSlot(&TMDIBaseQuery::N3Click));
}

void TMDIBaseQuery::popUp(QMenu *menu, QToolButton *button) { popUpToolMenu(menu, button); }

void TMDIBaseQuery::InitForm()
{
    // The base's InitForm runs first, then the colours, then the layout columns, whose widths
    // depend on the header's font through fittingTitles.
    TFrmBaseD::InitForm();
    setBackground(Panel1, dialogColor());
    setBackground(Panel2, dialogColor());
    setBackground(ToolBar1, queryToolbarColor());
    DBGridEh1->setFixedColor(queryToolbarColor());
    applyLayoutColumns();
}

void TMDIBaseQuery::applyLayoutColumns()
{
    // Looks the layout up by the object name, which the constructor set to the profile's
    // componentName.
    const ColumnLayout layout = ColumnLayout::ofModule(m_connection, objectName());
    TableCode = layout.tableCode();
    if (TableCode.isEmpty())
        return; // no layout: the window's own columns (or every field) stay
    // The profile's own columns come first, each taking the title and width of the layout row of
    // the same field; every layout row is then appended in the layout's order.
    std::vector<TXJQueryColumn> columns = m_profile.columns;
    for (TXJQueryColumn &c : columns)
        if (const LayoutColumn *row = layout.find(c.field)) {
            c.title = row->title;
            c.width = row->width;
        }
    for (const LayoutColumn &row : layout.columns())
        columns.push_back({row.field, row.title, row.width});
    DBGridEh1->setColumns(fittingTitles(std::move(columns)));
}

std::vector<TXJQueryColumn> TMDIBaseQuery::fittingTitles(std::vector<TXJQueryColumn> columns) const
{
    // A title cut short ("应还/还书日期" in 80 pixels) no longer says what its column holds.
    const QHeaderView *header = DBGridEh1->view()->horizontalHeader();
    const QFontMetrics metrics(header->font());
    // Twice the style's header margin plus 6 pixels. With a 4-pixel margin and a title 90 pixels
    // wide, the minimum is 90 + 8 + 6 = 104, so a column of 80 becomes 104 while one of 120 keeps
    // 120.
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 6;
    for (TXJQueryColumn &c : columns)
        c.width = std::max(c.width, metrics.horizontalAdvance(c.title) + margins);
    return columns;
}

int TMDIBaseQuery::Launch(const qj::db::SqlCondition &condition, const QString &captionText)
{
    // Condition is set before the run because statement() reads it; an empty caption text leaves
    // the label as it is ("日期:" at first).
    Condition = condition;
    CaptionText = captionText;
    if (!captionText.isEmpty())
        LbCaption->setText(captionText);
    OpenWithCondition();
    // The window appears only after its first query has finished, or has failed and shown its
    // error.
    return qj::ui::execDialog(*this);
}

qj::db::SqlCondition TMDIBaseQuery::statement() const
{
    // The fixed condition always takes part; the window's Condition is joined to it with andAlso,
    // and the values travel beside the text rather than inside it.
    qj::db::SqlCondition where = m_profile.fixedCondition;
    where.andAlso(Condition);
    return {m_profile.sql + where.whereClause() + m_profile.orderBy, where.values};
}

void TMDIBaseQuery::OpenWithCondition()
{
    // A statistics run over years of loans takes seconds: the wait cursor says so, as the other
    // long steps of the program do, and the window's controls stay shut meanwhile. A click made
    // while it ran is delivered to them while still shut, so it does not start the run again.
    if (m_running)
        return;
    // The scope guard below undoes every step here on return or on an exception from OpenQuery, so
    // a failed statement never leaves the tool bar shut or m_running set.
    m_running = true;
    const QPointer<QWidget> focus = QApplication::focusWidget();
    ToolBar1->setEnabled(false);
    Panel1->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto done = qScopeGuard([this, focus] {
        QApplication::restoreOverrideCursor();
        ToolBar1->setEnabled(true);
        Panel1->setEnabled(true);
        // Focus goes back only to a widget that still exists, is enabled and belongs to this
        // window.
        if (focus && focus->isEnabled() && focus->window() == window())
            focus->setFocus();
        m_running = false;
    });
    const qj::db::SqlCondition s = statement();
    OpenQuery(s.text, s.values);
    QCoreApplication::processEvents();
}

void TMDIBaseQuery::OpenQuery(const QString &sql, const QVariantList &params)
{
    // The rows come into the spare query, so a failing statement leaves the rows shown before
    // it (the error box says why). A report over years of a large library's loans may compute
    // for longer than a hung server may stay silent: it waits for the long answer limit (minutes,
    // ConSQL.ini's ReportTimeout), after which a server still silent is a lost connection.
    {
        // The braces limit the long answer wait to the open alone.
        const qj::db::AnswerLimitRaised report(m_connection, qj::db::Connection::AnswerWait::Long);
        m_spare->open(sql, params);
    }
    // Reached only when the open succeeded; the grid is then rebound to the new query, and the old
    // rows, now in m_spare, are closed.
    std::swap(m_query, m_spare);
    ADOQueryBill = m_query.get();
    DBGridEh1->setDataset(ADOQueryBill);
    m_spare->close();
    ADOQueryBillAfterOpen();
}

void TMDIBaseQuery::BtFindClick()
{
    // The profile's find sees an empty Condition. An answer of false, or an exception, restores
    // the previous one; the rows shown are not re-read in either case.
    const qj::db::SqlCondition previous = Condition;
    Condition = {};
    try {
        if (m_profile.find && !m_profile.find(*this))
            Condition = previous;
    } catch (...) {
        Condition = previous; // a failed search leaves the rows shown, and their condition
        throw;
    }
}

void TMDIBaseQuery::ADOQueryBillAfterOpen()
{
    // With no rows, or no sum fields, the footer is hidden; for example, 0 rows with sum fields
    // shows "0" and no footer.
    const int rows = ADOQueryBill->recordCount();
    LbQty->setText(QString::number(rows));
    // The footer holds sums: with nothing summed, or nothing found, its empty cells under the
    // titles read as a record.
    DBGridEh1->footer()->setVisible(!m_profile.sumFields.isEmpty() && rows > 0);
}

// Only the model's order changes; the statement is not run again.
void TMDIBaseQuery::DBGridEh1TitleClick(int column) { DBGridEh1->queryModel()->sortByColumn(column); }

void TMDIBaseQuery::setupPageHeader()
{
    PrintDBGridEh1->Title = windowTitle();
    PrintDBGridEh1->setCenterLine(1, ProgramSession().libraryName);
    PrintDBGridEh1->setCenterLine(2, ReportTitle);
    PrintDBGridEh1->setCenterLine(4, QString());
    PrintDBGridEh1->setLeftLine(5, CaptionText);
}

void TMDIBaseQuery::N1Click()
{
    setupPageHeader();
    PrintDBGridEh1->Print(this);
}

void TMDIBaseQuery::N4Click()
{
    setupPageHeader();
    PrintDBGridEh1->Preview(this);
}

void TMDIBaseQuery::N7Click()
{
    TXJExcelExport exporter;
    exporter.ExportGridEh(QString(), QString(), DBGridEh1);
}

void TMDIBaseQuery::N2Click()
{
    // The widths are stored against the model's field names, one state per view column.
    if (TableCode.isEmpty())
        return; // nothing to keep the widths in
    saveLayout(m_connection, TableCode,
               columnStates(*DBGridEh1->view(), DBGridEh1->queryModel()->fieldNames()));
}

void TMDIBaseQuery::N3Click()
{
    // After the editor confirms, the layout is read again and the grid shows only its rows, so any
    // columns of the profile's own are no longer shown.
    if (!EditTableColumns(m_connection, TableCode))
        return;
    std::vector<TXJQueryColumn> columns;
    const ColumnLayout layout = ColumnLayout::load(m_connection, TableCode);
    for (const LayoutColumn &row : layout.columns())
        columns.push_back({row.field, row.title, row.width});
    DBGridEh1->setColumns(fittingTitles(std::move(columns)));
}

void TMDIBaseQuery::BtHelpClick()
{
    // The help file opens in the desktop's viewer; such viewers take no topic argument, so
    // HelpTopic stays with the window for one that does.
    qj::ui::openExternal(qj::programPath(QStringLiteral("Vozeduzuz.chm")));
}

void TMDIBaseQuery::BtExitClick() { closeWindow(); }

void TMDIBaseQuery::BtClearClick()
{
    // The after-open step then runs on the closed query, so the count and the footer follow it.
    LbCaption->setText(QStringLiteral("日期:"));
    ADOQueryBill->close();
    ADOQueryBillAfterOpen();
}

void TMDIBaseQuery::FormKeyDown(QKeyEvent *event)
{
    // Only F1 is handled here; every other key goes to the base's handler (Esc and the rest).
    if (event->key() == Qt::Key_F1) {
        event->accept();
        BtHelp->click();
        return;
    }
    TFrmBaseD::FormKeyDown(event);
}

void TMDIBaseQuery::done(int result)
{
    // The query closes before the base finishes the dialog; m_spare is already closed after every
    // swap.
    ADOQueryBill->close();
    TFrmBaseD::done(result);
}
