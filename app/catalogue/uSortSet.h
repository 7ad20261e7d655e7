#pragma once
// TFrmSortSet "中图分类简表": the classification table Type kept as a tree, and the one class
// picker of the whole system. The main menu opens it to maintain the classes; the list windows,
// edit and condition dialogs and the per-class statistics open it to let the operator choose a
// class and read the choice afterwards.
//
// Picker protocol: create it with the calling window as parent, run it modally through the
// prompt seam (qj::ui::execDialog), read SelectedSortCode (empty: nothing chosen) and, where a
// class key is wanted, SelectedClassKey; PickClass() does the three steps in one call.
//
// The tree holds one level more than the operator has opened, so that every class with
// sub-classes shows its expand button before it is opened: the top two levels are read when the
// window is shown, and opening a class reads the sub-classes of its sub-classes.
#include "app/shell/uBaseD.h"

#include <QHash>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTableView;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class DatasetTableModel;

namespace qj::db {
class Connection;
class Query;
} // namespace qj::db

/// The data of a tree node: the class key (the root's is "00").
struct TTreeCode {
    QString key;
};

/// What the picker handed back: the class code (empty: nothing chosen) and the class key.
struct ClassChoice {
    QString sortCode;
    QString classKey;
    bool chosen() const { return !sortCode.isEmpty(); }
};

/// The key of a new class under parentKey, read inside the caller's transaction: parent key +
/// four digits, one more than the largest sibling ("0000" for the first child). Classes under
/// the root get four digits alone, the next after the largest top-level key, so that top
/// classes keep the four characters by which the statistics group them. Empty when the parent's
/// counter is used up ("…9999"). Throws when a sibling's key does not end in four digits.
std::optional<QString> NewClassKey(qj::db::Connection &connection, const QString &parentKey);

class TFrmSortSet : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmSortSet(qj::db::Connection &connection, QWidget *parent = nullptr);
    ~TFrmSortSet() override;

    /// The database whose classes the picker shows and keeps.
    qj::db::Connection &connection() const { return m_connection; }

    /// Clears the code chosen, rebuilds the tree (root and the top two levels), shows the top
    /// classes in the grid, sets the colours and opens the root.
    void InitForm() override;
    /// Called first by "删除(&D)"; a window that must refuse or prepare a delete overrides it.
    virtual void BeforeDeleteClass() {}

    // ---- results, read by the caller after the modal show ----
    QString SelectedSortCode; ///< SortCode of the chosen class; empty when nothing was chosen
    QString SelectedClassKey; ///< sKey of the chosen class

    // ---- components ----
    QWidget *ToolBar1 = nullptr;
    QToolButton *TbtAdd = nullptr, *TbtEdit = nullptr, *TbtDelete = nullptr, *TbtOk = nullptr,
                *TbtExit = nullptr, *TbtHelp = nullptr;
    QTreeWidget *Tvtemp = nullptr;
    QSplitter *Splitter1 = nullptr;
    QTableView *DBGrid1 = nullptr;
    QLabel *Label1 = nullptr;              ///< "说明：双击所选类别或按确定选定退出！"
    qj::db::Query *ADOQuery1 = nullptr;    ///< one class
    qj::db::Query *AdoQuerySort = nullptr; ///< the tree's rows
    qj::db::Query *ADOqSortList = nullptr; ///< the grid: the clicked class's sub-classes

    // ---- handlers ----
    void TbtAddClick();
    void TbtEditClick();
    void TbtDeleteClick();
    void TbtOkClick(); ///< also the tree's double-click
    void TbtExitClick();
    void TbtHelpClick();
    void TvtempEnter(); ///< Enter on a node
    void TvtempClick();
    void TvtempExpanding(QTreeWidgetItem *node);
    void DBGrid1DblClick();

    /// The node of a class key (nullptr when it is not in the tree yet).
    QTreeWidgetItem *nodeOf(const QString &key) const { return m_nodes.value(key); }
    QTreeWidgetItem *rootNode() const { return m_root; }
    /// The class key a node carries.
    static QString keyOf(const QTreeWidgetItem *node);

protected:
    void FormKeyDown(QKeyEvent *event) override; // F1 help, Esc closes
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    void loadTree();
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &key, const QString &code,
                             const QString &name);
    /// Adds the rows of the open tree query under their parents; rows whose parent is not in
    /// the tree, or whose parent's sub-classes were read already, are skipped.
    void addRows(qj::db::Query &rows);
    void showChildren(const QString &parentKey);
    /// Stores a class under `parent` and shows it; false (told "保存失败！", nothing stored)
    /// when the save fails.
    bool addClass(QTreeWidgetItem *parent, const QString &code, const QString &name);
    /// showChildren after a stored save: a read that fails is logged, not shown.
    void showChildrenAfterSave(const QString &parentKey);
    void chooseNode(bool withKey);
    void removeNode(QTreeWidgetItem *node);

    qj::db::Connection &m_connection;
    QTreeWidgetItem *m_root = nullptr;
    QHash<QString, QTreeWidgetItem *> m_nodes;
    std::unique_ptr<qj::db::Query> m_one;
    std::unique_ptr<qj::db::Query> m_sort;
    std::unique_ptr<qj::db::Query> m_list;
    DatasetTableModel *m_model = nullptr;
    QString m_gridParent;
};

/// TFrmSortSetEdit "图书类目": the code and name of one class, when a class is added or edited.
/// Enter moves to the next field; "确定" hands the two texts back.
class TFrmSortSetEdit : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmSortSetEdit(QWidget *parent = nullptr);
    void InitForm() override;

    /// Filled by the caller before the show; the two edits' texts after "确定".
    QString EditedSortCode;
    QString EditedSortName;

    QLineEdit *EditCode = nullptr;   ///< "类目分类号："
    QLineEdit *EditName = nullptr;   ///< "类目名称："
    QPushButton *BtOk = nullptr;     ///< "确定"
    QPushButton *BtCancel = nullptr; ///< "取消"

    void BtOkClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

/// Runs the class picker over parent and hands back what was chosen (nothing when cancelled).
ClassChoice PickClass(qj::db::Connection &connection, QWidget *parent);
