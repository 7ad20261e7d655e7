#pragma once
// TFrmWordList: the word-list windows ("图书词库", "读者词库"). Each keeps a few one-column
// pick lists (tables with a Code column, no key) whose values fill the combo boxes of the edit
// dialogs. A button per list shows that list in an editable grid with its columns from
// TableStructure; rows are written as they are posted, without a transaction.
//
// A window is a WordListProfile: its lists (button, table, title) and where its buttons stand.
//
// Rows are written by their Code: the tables have no other key. Where a list holds the same
// entry twice, changing or deleting one of them leaves the other as it is. A row whose Code is
// empty is never stored: posting it writes nothing, a new one is dropped and an edited one keeps
// its stored value. A profile may refuse an entry the list already has.
#include "app/shell/uBaseD.h"

#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class TXJDBGrid;

namespace qj::db {
class Connection;
class DataSource;
class Query;
} // namespace qj::db

struct WordListEntry {
    QString buttonName;    ///< e.g. "SBtSupplier"
    QString buttonCaption; ///< e.g. "代理商"
    QString table;         ///< e.g. "Booksupplier"; also its TableStructure code
    QString title;         ///< shown in the caption panel, e.g. "代理商"
};

struct WordListProfile {
    QString componentName; ///< e.g. "FrmFirstData"
    QString caption;       ///< e.g. "图书词库"
    std::vector<WordListEntry> lists;
    bool buttonsOnLeft = false; ///< a bar on the left instead of one along the top
    QString exitCaption = QStringLiteral("退出");
    /// An entry already on the list is refused with a message (the row stays to be corrected).
    bool refuseDuplicates = false;
};

class TFrmWordList : public TFrmBaseD {
    Q_OBJECT
public:
    TFrmWordList(qj::db::Connection &connection, WordListProfile profile, QWidget *parent = nullptr);
    ~TFrmWordList() override;

    /// The database whose word tables the window keeps.
    qj::db::Connection &connection() const { return m_connection; }

    /// Colours; the first list is shown (on the first show only).
    void InitForm() override;

    QString CurrentWordTable; ///< the table of the list shown

    // ---- components ----
    QWidget *Panel1 = nullptr; ///< the list buttons and SBtExit
    std::vector<QToolButton *> listButtons;
    QToolButton *SBtExit = nullptr;
    QLabel *Panel3 = nullptr; ///< the caption panel
    TXJDBGrid *DBGrid1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *N1 = nullptr; ///< "增加记录"
    QAction *N2 = nullptr; ///< "删除记录"
    QWidget *Panel4 = nullptr;
    QPushButton *BtAdd = nullptr;    ///< "新增(F2)"
    QPushButton *BtSave = nullptr;   ///< "保存(F3)"
    QPushButton *BtDelete = nullptr; ///< "删除(F4)"
    qj::db::Query *AdoqData = nullptr;

    /// Shows the list of the index-th button: posts the row being edited (when it has a Code),
    /// builds the columns from every TableStructure row of the table and opens its rows.
    void ShowWordList(int index);
    void BtAddClick();    ///< a new row at the end
    void BtSaveClick();   ///< posts the row being edited when its Code is filled
    void BtDeleteClick(); ///< deletes the current row without a question
    void N2Click();       ///< asks "是否删除此记录？", then deletes
    /// Enter in the grid: the next column; on the last, the row is stored and the next row
    /// (a new one past the end) begins; an empty Code keeps the operator on it.
    void DBGrid1Enter();

    const WordListProfile &profile() const { return m_profile; }

protected:
    void FormKeyDown(QKeyEvent *event) override; // F2-F4, Esc
    void closeEvent(QCloseEvent *event) override;

private:
    void buildWindow();
    /// Posts the row being edited; one with an empty Code is dropped instead.
    void postPending();
    void deleteCurrent();
    /// An entry already on the list: said, and the post stops.
    void refuseDuplicate(const QString &code);
    bool gridKey(QKeyEvent *event);

    qj::db::Connection &m_connection;
    WordListProfile m_profile;
    std::unique_ptr<qj::db::Query> m_data;
    std::unique_ptr<qj::db::DataSource> m_source;
    bool m_shownOnce = false;
};
