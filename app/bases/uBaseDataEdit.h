#pragma once
// TFrmBaseDataEdit: the base of the record edit dialogs (books, periodicals, pre-catalogue,
// publishers, subscriptions, discards, readers, reader types). It edits one row of one table in
// add or edit mode and saves it in one transaction with whatever the derived dialog adds.
//
// A derived dialog gives an EditProfile (its table and how a row is found and written back),
// places its editors on Panel1 with the add* helpers (each bound to a field of AdoqEdit), and
// overrides the hooks it needs:
//   CanSave      validate; an override answering false shows its own reason (ShowInfo) first;
//   SaveRecord   fill derived fields (search codes, call number), then call the base's;
//   SaveRelated  further statements inside the save's transaction, before the row is written;
//   FormShow     call the base's first (it opens the row), then set defaults and the focus.
//
// Protocol of the callers: create the dialog, set EditMode (1 add, 2 edit) and for edit
// KeyField and KeyValue (or RecordId for the dialogs found by Id), run it modally, read
// SavedCode / SavedRecordId (empty when nothing was saved), free it.
#include "app/shell/uBaseD.h"

#include <QStringList>
#include <QVariantList>

#include <memory>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TDBDateEdit;
class TDataBinder;

namespace qj::db {
class Connection;
class DataSource;
class Query;
} // namespace qj::db

struct EditProfile {
    QString componentName; ///< the dialog's object name, e.g. "FrmReaderTypeDataEdit"
    QString caption;       ///< the window title, e.g. "读者类别"
    QString table;         ///< the edited table, e.g. "ReaderType"
    /// The columns that identify the row when it is written back (its primary key; "Id" for
    /// the tables with one).
    QStringList rowKey{QStringLiteral("Code")};
    /// Edit mode finds the row by Id = RecordId (books, periodicals, pre-catalogue); otherwise
    /// by KeyField = KeyValue, letter case aside.
    bool findByRecordId = false;
};

class TFrmBaseDataEdit : public TFrmBaseD {
    Q_OBJECT
public:
    ~TFrmBaseDataEdit() override;

    void InitForm() override;

    // ---- set by the caller ----
    int EditMode = 1; ///< 1 add, 2 edit
    QString KeyField; ///< the list's key field (edit mode)
    QString KeyValue; ///< the key value of the row to edit
    int RecordId = 0; ///< Id of the row to edit (findByRecordId dialogs)

    // ---- read by the caller ----
    QString SavedCode;     ///< Code of the row saved last; empty when none was saved
    QString SavedRecordId; ///< Id of the row saved last; empty when none was saved
    /// The saved key as a list re-locates it: SavedRecordId for "Id", else SavedCode.
    QString savedKey(const QString &relocateField) const;

    // ---- components ----
    QWidget *Panel1 = nullptr;
    QPushButton *BtSaveAdd = nullptr;    ///< "保存增加(&A)"
    QPushButton *BtSaveExit = nullptr;   ///< "保存退出(&S)"
    QPushButton *BtCancelExit = nullptr; ///< "取消退出(&E)"
    qj::db::Query *AdoqEdit = nullptr;   ///< the edited row (only it is read)
    qj::db::DataSource *DSEdit = nullptr;
    qj::db::Query *Adoqtemp = nullptr; ///< lookups of the derived dialog
    TDataBinder *Binder = nullptr;

    // ---- hooks ----
    virtual bool CanSave();
    /// Refuses a date or number that its field cannot read (the field's message, the focus in
    /// that editor, what was typed kept), validates, then writes the row in one transaction
    /// with SaveRelated; any error rolls back and says "存盘失败！", leaving the row in the
    /// dialog as typed. Stops with the silent abort when nothing was saved.
    virtual void SaveRecord();
    virtual void SaveRelated() {}
    /// Opens the row: add mode appends a new one, edit mode reads the key's row and edits it.
    /// A row that no longer exists is said so and the dialog closes, changing nothing.
    virtual void FormShow();

    // ---- handlers ----
    virtual void BtSaveAddClick();
    virtual void BtSaveExitClick();
    virtual void BtCancelExitClick();

    const EditProfile &profile() const { return m_profile; }

protected:
    /// The dialog reads and writes its row through connection, which outlives it.
    TFrmBaseDataEdit(qj::db::Connection &connection, EditProfile profile, QWidget *parent = nullptr);
    qj::db::Connection &connection() const { return m_connection; }

    /// Panel1's grid: a label in column 2k and its editor in column 2k + 1.
    QGridLayout *panelLayout() const { return m_grid; }
    /// A labelled editor bound to a field, placed at (row, pair) of Panel1's grid and named
    /// objectName. span widens the editor over further grid columns.
    QLineEdit *addEdit(int row, int pair, const QString &label, const QString &field,
                       const QString &objectName, int span = 1);
    QComboBox *addCombo(int row, int pair, const QString &label, const QString &field,
                        const QString &objectName, bool editable = true, int span = 1);
    TDBDateEdit *addDate(int row, int pair, const QString &label, const QString &field,
                         const QString &objectName);
    QCheckBox *addCheck(int row, int pair, const QString &caption, const QString &field,
                        const QString &objectName);
    QPlainTextEdit *addMemo(int row, int pair, const QString &label, const QString &field,
                            const QString &objectName, int rowSpan = 1, int span = 1);

    void done(int result) override;                             // FormClose: the edit is discarded
    bool eventFilter(QObject *watched, QEvent *event) override; // Enter moves on

private:
    void buildWindow();
    /// Says which editor holds a date or number its field cannot read, and puts the operator
    /// there; false when there is none.
    bool refuseUnreadable();
    void rememberRowKey();
    bool rowStillThere();
    void closeAsGone();

    qj::db::Connection &m_connection;
    EditProfile m_profile;
    QGridLayout *m_grid = nullptr;
    std::unique_ptr<qj::db::Query> m_edit;
    std::unique_ptr<qj::db::Query> m_temp;
    std::unique_ptr<qj::db::DataSource> m_source;
    QVariantList m_rowKeyValues; // the edited row's key as stored (edit mode)
    bool m_gone = false;
};
