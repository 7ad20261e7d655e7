#pragma once
// TMDIBaseData: the base of the list windows (books, periodicals, pre-catalogue, publishers,
// subscriptions, discards, readers, reader types). An MDI child showing the rows of a query in
// the data grid with the columns of its layout (ModuleTable / TableStructure), a tool bar to
// add, edit, delete, find, print and export rows, sorting by title click and the layout
// commands.
//
// A derived window is a ListProfile plus the hooks it needs:
//   CanDelete        may the current row go; an override answering false shows its reason;
//   DeleteRelated    further deletes inside the delete's transaction, before the row goes;
//   NewEditDialog    its edit dialog (add and edit, double-click too, then re-query and locate
//                    the saved key); or ExecEditDialog for a dialog of another protocol;
//   ExecConditionDialog  its condition dialog (" 查询(&F)"); the list re-opens with it;
//   QuickCondition   the condition of the quick search (Panel2's Editcode and "查询");
//   AfterQuery       after every (re)open: totals in Panel3;
// and places its own widgets in Panel2 (beside the quick search) and Panel3 (totals). Its
// constructor calls setProfile(); its register function wires a main-menu item to it with
// wireListWindow<T>().
//
// Rows are read lazily (qj::db::LazyQuery): the first page shows after the first chunk, the rest
// is read as the operator scrolls or in idle time, up to the list's bound of rows held; sort,
// locate, report and export see every row, read as they go, and no read stays open while the
// operator looks at the list. A read that fails as the list is painted is told by the grid.
#include "uBaseDataEdit.h"

#include "app/shell/uBaseD.h"
#include "platform/db/SqlCondition.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

class ColumnLayout;
class QAction;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QTimer;
class QToolButton;
class QWidget;
class TFrmMain;
class TRMDBDataSet;
class TRMReport;
class TXJColumn;
class TXJDBGrid;

namespace qj::db {
class Connection;
class DataSource;
class LazyQuery;
} // namespace qj::db

struct ListProfile {
    /// The window's object name, which is also its ModuleTable key (e.g. "FrmBookData").
    QString componentName;
    /// The window's caption, also shown in the title panel (e.g. "图书编目").
    QString caption;
    /// The rows without condition and order ("select * from Bookinfo"); searches add
    /// " where " + their condition.
    QString selectSql;
    /// The order of every query of the list; it must end on a unique column (" order by Id").
    QString orderSql;
    /// The first query when the window opens; empty: selectSql + orderSql.
    QString initialSql;
    /// The table whose rows the delete removes, and the columns that identify a row there
    /// (empty: the re-locate field).
    QString table;
    QStringList rowKey;
    /// The field a re-query locates by: "code", books "Id".
    QString relocateField = QStringLiteral("code");
    /// The report template in "report/" beside the program (e.g. "BookData.rmf").
    QString reportFile;
    /// The help topic of F1.
    QString helpTopic = QStringLiteral("tszl.htm");
    /// The find button's caption (" 查询(&F)" in the lists that search with conditions).
    QString findCaption = QStringLiteral(" 查找(&F)");
    bool findVisible = true;
    bool printVisible = true;
    /// The quick search in Panel2: the label before Editcode and its hint; an empty label hides
    /// the quick-search panel.
    QString quickLabel;
    QString quickHint;
    /// The delete's question (the reader list says that the reader's loan rows go too).
    QString deleteQuestion = QStringLiteral("是否删除此记录？");
    /// AfterQuery shows the list's count ("共计"): a list whose first chunk does not hold every
    /// row opens without counting them, and AfterQuery runs once more, in idle time after the
    /// first page, when the count has been learnt.
    bool totalsAfterCount = false;
};

class TMDIBaseData : public TFrmBaseD {
    Q_OBJECT
public:
    ~TMDIBaseData() override;

    /// Colours, layout code and key field, the grid's columns; stops silently (no columns, no
    /// data) when the window has no ModuleTable row. Then the first query.
    void InitForm() override;

    // ---- fields ----
    QString TableCode; ///< layout code from ModuleTable
    QString KeyField;  ///< ColumnsCode of the layout's key row, passed to the edit dialog
    QString ReportFile;
    QString HelpTopic;
    QString CurrentKey; ///< the key a re-query locates
    QString SortField;  ///< field of the column sorted by title click

    // ---- components ----
    QWidget *Panel1 = nullptr; ///< title panel with the tool bar
    QLabel *LbTitle = nullptr;
    QWidget *ToolBar1 = nullptr;
    QToolButton *BtHelp = nullptr, *BtAdd = nullptr, *BtEdit = nullptr, *BtDelete = nullptr,
                *BtFind = nullptr, *BtPrint = nullptr, *BtInterface = nullptr, *BtExit = nullptr;
    QWidget *Panel2 = nullptr; ///< quick search; derived windows add their widgets
    QHBoxLayout *Panel2Layout = nullptr;
    QLabel *LbQuick = nullptr;
    QLineEdit *Editcode = nullptr;
    QToolButton *SbtFind = nullptr; ///< "查询"
    TXJDBGrid *DBGrid1 = nullptr;
    QWidget *Panel3 = nullptr; ///< totals; derived windows add their widgets
    QHBoxLayout *Panel3Layout = nullptr;
    qj::db::LazyQuery *ADOqData = nullptr;
    qj::db::DataSource *DSData = nullptr;
    QMenu *PopupMenu2 = nullptr; ///< N4 "报表预览", N3 "报表打印", N5 "报表设计", NExcel "导出Excel"
    QAction *N4 = nullptr, *N3 = nullptr, *N5 = nullptr, *NExcel = nullptr;
    QMenu *PopupMenu1 = nullptr; ///< N1 "保存界面", N2 "显示控制"
    QAction *N1 = nullptr, *N2 = nullptr;
    TRMReport *RMReport1 = nullptr;
    TRMDBDataSet *RMDBDataSet1 = nullptr;

    // ---- hooks ----
    /// May the current row be deleted; an override answering false shows its own message.
    /// The base allows it.
    virtual bool CanDelete() { return true; }
    /// Further deletes inside the delete's transaction, before the row is deleted.
    virtual void DeleteRelated() {}
    /// Deletes the current row from the profile's table by its row key.
    virtual void DeleteRow();
    /// The window's edit dialog, created for one use (nullptr: the list edits nothing).
    virtual std::unique_ptr<TFrmBaseDataEdit> NewEditDialog() { return nullptr; }
    /// Runs the edit dialog in a mode (1 add, 2 edit the current row) and answers the key it
    /// saved last, in the re-locate field (empty: nothing saved). The base sets the dialog's
    /// mode and key (KeyField and KeyValue, or RecordId when it finds rows by Id).
    virtual QString ExecEditDialog(int editMode);
    /// Runs the condition dialog; true with the condition when the operator confirmed.
    virtual bool ExecConditionDialog(qj::db::SqlCondition &condition)
    {
        (void)condition;
        return false;
    }
    /// The quick search's condition for the typed text (called with a non-empty text).
    virtual qj::db::SqlCondition QuickCondition(const QString &text)
    {
        (void)text;
        return {};
    }
    /// Runs after every query of the list (totals), not after a title click (the same rows).
    /// With the profile's totalsAfterCount it runs again once a count not known at the query is
    /// learnt (ADOqData->recordCountKnown()).
    virtual void AfterQuery() {}

    // ---- handlers ----
    virtual void BtAddClick();
    virtual void BtEditClick();
    void DBGrid1DblClick();
    virtual void BtDeleteClick();
    virtual void BtFindClick();
    virtual void SbtFindClick();
    void BtPrintMouseUp();
    void BtInterfaceMouseUp();
    void N4Click(); // 报表预览
    void N3Click(); // 报表打印
    void N5Click(); // 报表设计
    void NExcelClick();
    void N1Click(); // 保存界面
    void N2Click(); // 显示控制
    void DBGrid1TitleClick(TXJColumn *column);
    void BtHelpClick();
    void BtExitClick();

    // ---- the list's query ----
    /// Opens the list on a statement (the sort of the title click, if any, stays).
    void OpenData(const QString &sql, const QVariantList &params = {});
    /// Opens selectSql + the condition's where clause + orderSql. With a condition (a search) the
    /// list reads its first chunk and the rest only as they are shown; it counts them on demand.
    void OpenWhere(const qj::db::SqlCondition &condition);
    /// Runs the list's statement again and runs AfterQuery.
    void Requery();
    /// Moves to the row whose field equals value, letter case aside; to the first row when
    /// none does (or value is empty).
    void LocateKey(const QString &field, const QString &value);
    /// The current row's value of a field as text ("" on an empty list).
    QString currentValue(const QString &field) const;
    /// Reads the rows still to be read in idle time (true while some are left).
    bool fetchIdleChunk();

    const ListProfile &profile() const { return m_profile; }

protected:
    explicit TMDIBaseData(qj::db::Connection &connection, QWidget *parent = nullptr);
    /// Derived windows describe themselves here, in their constructors.
    void setProfile(ListProfile profile);
    /// The list's database, which it hands to the dialogs and pickers it opens.
    qj::db::Connection &connection() const { return m_connection; }

    /// Rebuilds the grid's columns from the layout's shown rows.
    void buildColumns(const ColumnLayout &layout);
    void FormKeyDown(QKeyEvent *event) override; // Esc closes, F1 help
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildWindow();
    void wireHandlers();
    void startIdleFetch();
    /// Opens the list; readAhead: idle time reads the rows not read yet.
    void openList(const QString &sql, const QVariantList &params, bool readAhead);
    /// Runs open (the list's query), then starts the idle reads and shows the totals; a query
    /// that fails shows the totals of the closed list (none) before its error goes on.
    void openedThen(const std::function<void()> &open);
    bool loadReport();
    void markSortedTitle();
    void relocate();

    qj::db::Connection &m_connection;
    ListProfile m_profile;
    std::unique_ptr<qj::db::LazyQuery> m_data;
    std::unique_ptr<qj::db::DataSource> m_source;
    std::unique_ptr<TRMReport> m_report;
    std::unique_ptr<TRMDBDataSet> m_reportData;
    QTimer *m_idle = nullptr;
    bool m_countPending = false; // the totals wait for the count (idle time)
    bool m_readAhead = true;     // idle time reads the rows not read yet (not after a search)
    bool m_layoutRead = false;
};

/// Wires a main-menu item (by component name) to a list window: the item opens the window of
/// class T in the main window's MDI area, or brings an open one forward; an open one lives under
/// the item's module right (TFrmMain::wireMdiChild).
void wireListWindow(TFrmMain &main, const QString &actionName, const QMetaObject &windowClass,
                    const std::function<QWidget *(qj::db::Connection &)> &factory);

template <class T>
void wireListWindow(TFrmMain &main, const QString &actionName)
{
    wireListWindow(main, actionName, T::staticMetaObject,
                   [](qj::db::Connection &connection) { return new T(connection); });
}
