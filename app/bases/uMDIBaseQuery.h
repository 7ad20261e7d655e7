#pragma once
// TMDIBaseQuery: the window every query and statistics window stands on. It shows a result set
// in a read-only grid with a footer row of sums, counts the rows, prints the grid under a page
// header with the library's name, exports it to a workbook and keeps its column layout. Despite
// the name it is an ordinary sizeable window that its launcher shows modally.
//
// A query window is the base plus a QueryProfile: its component name (which names its column
// layout), caption, statement, sum fields and the search that " 查询(&F) " runs. Windows with
// controls of their own (a date picker, a check box) derive and put them in Panel1.
#include "app/shell/uBaseD.h"
#include "lib/grid/uXJQueryGrid.h"
#include "platform/db/SqlCondition.h"

#include <functional>
#include <memory>
#include <vector>

class QHBoxLayout;
class QLabel;
class QMenu;
class QAction;
class QToolButton;
class TMDIBaseQuery;
class TXJQueryGridPrinter;

namespace qj::db {
class Connection;
class Query;
} // namespace qj::db

struct QueryProfile {
    /// The window's component name ("FrmQryBorrow"): its object name and its ModuleTable code.
    QString componentName;
    QString caption;
    /// The statement the condition completes: sql + " where " + condition + orderBy, e.g.
    /// "select * from QryBorrow". fixedCondition is always part of the condition
    /// ("State='已还'" for the return queries).
    QString sql;
    qj::db::SqlCondition fixedCondition;
    QString orderBy;
    /// The fields whose sum the footer shows.
    QStringList sumFields;
    QString helpTopic;
    /// Columns of the window's own, shown before those of its layout (usually none).
    std::vector<TXJQueryColumn> columns;
    /// " 查询(&F) ": asks for a new condition (a condition dialog), sets Condition and
    /// CaptionText and runs OpenWithCondition(); false when the operator cancelled, and the
    /// window keeps its rows and condition. Without it the button only clears the condition.
    std::function<bool(TMDIBaseQuery &window)> find;
};

class TMDIBaseQuery : public TFrmBaseD {
    Q_OBJECT
public:
    TMDIBaseQuery(qj::db::Connection &connection, QueryProfile profile, QWidget *parent = nullptr);
    ~TMDIBaseQuery() override;

    /// The window's database, which it hands to the dialogs and pickers it opens.
    qj::db::Connection &connection() const { return m_connection; }

    void InitForm() override;

    /// The launchers' way in: the condition and its period line (shown in LbCaption), the
    /// first query, then the window modally. Answers the modal result.
    int Launch(const qj::db::SqlCondition &condition, const QString &captionText);
    /// Runs the profile's statement with Condition (no condition: every row), under the wait
    /// cursor and with the tool bar and Panel1 shut until the rows are in; a call while a run
    /// works does nothing.
    void OpenWithCondition();
    /// Runs a statement of the window's own into ADOQueryBill (rankings, daily windows).
    void OpenQuery(const QString &sql, const QVariantList &params = {});
    /// The statement and values OpenWithCondition runs; a window whose statement is its own
    /// (a filter box, a ranking, a day) answers it here, and its launcher and searches use it.
    virtual qj::db::SqlCondition statement() const;

    const QueryProfile &profile() const { return m_profile; }

    // ---- fields ----
    /// Layout code from ModuleTable; empty when the window has no row there.
    QString TableCode;
    /// The condition of the rows shown: text with "?" and its values, never typed text in SQL.
    qj::db::SqlCondition Condition;
    /// The period or condition line, shown in the window and printed as header line 5.
    QString CaptionText;
    QString HelpTopic;
    /// The second centre line of the printed pages; set by the windows that print a title and
    /// belonging to this window only.
    QString ReportTitle;

    // ---- components ----
    QWidget *ToolBar1;
    QToolButton *BtFind, *BtPrint, *BtInterface, *BtExit, *BtHelp;
    QWidget *Panel1;
    QHBoxLayout *Panel1Layout; // derived windows add their controls after LbCaption
    QLabel *LbCaption;
    TXJQueryGrid *DBGridEh1;
    QWidget *Panel2;
    QLabel *LbQty;
    /// The rows shown (read-only); each search may put another query object here.
    qj::db::Query *ADOQueryBill;
    QMenu *PopupMenu2;
    QAction *N1, *N4, *N7; // 打印报表, 打印预览, 导出Excel
    QMenu *PopupMenu1;
    QAction *N2, *N3; // 界面保存, 界面控制
    TXJQueryGridPrinter *PrintDBGridEh1;

    // ---- handlers ----
    /// Clears Condition and runs the profile's search; a cancelled search restores it.
    virtual void BtFindClick();
    virtual void ADOQueryBillAfterOpen();
    /// Sorts the rows by the clicked column, ascending, without a mark on the title.
    void DBGridEh1TitleClick(int column);
    void N1Click(); // 打印报表
    void N4Click(); // 打印预览
    void N7Click(); // 导出Excel
    void N2Click(); // 界面保存
    void N3Click(); // 界面控制
    void BtHelpClick();
    void BtExitClick();
    void BtClearClick();
    /// Fills the grid printer's page header: centre 1 the library, 2 ReportTitle, 4 empty,
    /// left 5 CaptionText.
    void setupPageHeader();

protected:
    void FormKeyDown(QKeyEvent *event) override;
    void done(int result) override; // FormClose: the query closes with the window

private:
    void buildWindow();
    void applyLayoutColumns();
    /// The columns, each widened to show its whole title.
    std::vector<TXJQueryColumn> fittingTitles(std::vector<TXJQueryColumn> columns) const;
    void popUp(QMenu *menu, QToolButton *button);

    qj::db::Connection &m_connection;
    QueryProfile m_profile;
    std::unique_ptr<qj::db::Query> m_query; // ADOQueryBill
    std::unique_ptr<qj::db::Query> m_spare; // the next search reads into this one
    std::unique_ptr<TXJQueryGridPrinter> m_printer;
    bool m_running = false; // OpenWithCondition is at work
};
