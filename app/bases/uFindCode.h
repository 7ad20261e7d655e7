#pragma once
// The pick-one-record dialogs: the operator types part of a code, a name or a class, the list
// follows each keystroke, and the chosen row's code goes back to the caller. A derived finder
// only describes its query, its search modes and its columns (FinderProfile).
#include "app/shell/uBaseD.h"
#include "lib/grid/DatasetTableModel.h"

#include <QStringList>

#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QToolButton;
class QAction;

namespace qj::db {
class Connection;
class Query;
} // namespace qj::db

/// The plain record grid of the finders, desks and circulation lists: whole rows selected one
/// at a time, read-only, 20-pixel rows, named "DBGrid1".
QTableView *newRecordGrid(QWidget *parent);

/// How a search text becomes a LIKE or = value: Prefix and Contains bind likeStart and
/// likeAnywhere (platform/db/SqlCondition.h), to a "?" of a likeCriterion.
enum class MatchKind { Prefix, Contains, Exact };

struct FinderCondition {
    QString sql; // with one "?" per entry of matches
    std::vector<MatchKind> matches;
};

struct FinderMode {
    QString caption;   // the mode item's caption, shown on TbCaption
    QString sortField; // the result is sorted by it when the mode is chosen
    FinderCondition condition;
};

/// What a finder queries and shows.
struct FinderProfile {
    QString caption;
    /// The query before any search (all rows, or the first ones).
    QString initialSql;
    /// The search: selectSql + " where " + condition + extraCondition + orderSql + limitSql.
    QString selectSql;
    QString extraCondition; // e.g. " and b.Rcode=?" (bound to extraParams)
    QVariantList extraParams;
    QVariantList initialParams;
    QString orderSql;
    QString limitSql;
    std::vector<FinderMode> modes; // empty: no search panel
    std::vector<DatasetColumn> columns;
    bool addVisible = true;
    /// The module whose right "增加(&A)" follows (ModuleRight): the window whose records it adds.
    /// -1: no governed window behind it. The button is disabled until the right has been read.
    int addRight = -1;
    bool presetSearch = true; // SelectedCode goes into the search edit
    QString note;             // a hint shown under the list (empty: none)
};

class TFrmFindCode : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmFindCode(qj::db::Connection &connection, QWidget *parent = nullptr);
    ~TFrmFindCode() override;

    /// The finder's database, which its "增加(&A)" hands to the edit dialog it opens.
    qj::db::Connection &connection() const { return m_connection; }

    void InitForm() override;

    /// 0 by code, 1 by name or search codes, 2 by the third column.
    int SearchMode = 0;
    /// In: the search text to start with. Out: the chosen row's code (empty: nothing chosen).
    QString SelectedCode;
    /// Out: the chosen row's Name, when the grid shows more than one column.
    QString SelectedName;

    QTableView *DBGrid1 = nullptr;
    QWidget *Panel2 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QToolButton *TbCaption = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QList<QAction *> modeItems; // N1, N2, N3
    QPushButton *BtConfirm = nullptr;
    QPushButton *BtCancel = nullptr;
    QPushButton *BtAdd = nullptr;
    QLabel *LbNote = nullptr;
    qj::db::Query *ADOQuery1 = nullptr;

    virtual void BtConfirmClick();
    virtual void BtCancelClick();
    /// "增加(&A)": the finders that can add a record open its edit dialog; the base does nothing.
    virtual void BtAddClick();
    /// Re-runs the search for the text in Edit1 with the current mode.
    void Edit1Change();
    /// Chooses a search mode (the mode items and F6).
    void selectMode(int mode);
    /// Runs the query shown again (after "增加(&A)" added a record).
    void requery();

    DatasetTableModel *gridModel() const { return m_model; }
    const FinderProfile &profile() const { return m_profile; }

protected:
    /// Derived finders describe themselves here (in their constructors).
    void setProfile(FinderProfile profile);
    /// The finder's queries, for a finder that completes them from its fields when it is shown.
    FinderProfile &specQueries() { return m_profile; }
    bool eventFilter(QObject *watched, QEvent *event) override;
    void FormKeyDown(QKeyEvent *event) override;

private:
    void buildWindow();
    void runInitial();
    void search(const QString &text);
    void chooseCurrent();

    qj::db::Connection &m_connection;
    FinderProfile m_profile;
    DatasetTableModel *m_model = nullptr;
    std::unique_ptr<qj::db::Query> m_query;
    bool m_initialised = false;
};
