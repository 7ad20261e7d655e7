#pragma once
// TFrmSelect "请选择资料": the operator fills in a structure's search conditions, then locates one
// of the matching rows by typing; the row's values go back to the caller (a value for a find
// edit, or straight into a bound control's field).
#include "lib/controls/uBase.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QStackedWidget;
class QLabel;
class TXJADOQuery;
class TXJDBGrid;
class TXJCustomDBGrid;
namespace qj::db {
class DataSource;
class Field;
} // namespace qj::db
namespace qj::controls {
class TXjButton;
class TXJEdit;
class TXJPanel;
} // namespace qj::controls

namespace qj::records {

class TXJRctStr;
class TXJDBVGrid;

/// The material dialogs this dialog opens: the quantity of a row just added to a grid, and a new
/// material. Empty until those dialogs install themselves.
using TAddItemRct = std::function<void(TXJCustomDBGrid *grid)>;
TAddItemRct &AddItemRctHook();
using TNewMaterial = std::function<void()>;
TNewMaterial &NewMaterialHook();

/// Its opener owns it (ShowSelectDialog, the field lookup) and frees it when its modal run ends, so
/// no hook or signal is left pointing at a dialog that is gone.
class TFrmSelect : public qj::controls::TFrmBase {
    Q_OBJECT
public:
    /// control: the bound control to fill (nullptr for a value-returning search).
    TFrmSelect(QWidget *control, TXJRctStr *controlStructure, const QString &code,
               const QString &resultField = {});
    ~TFrmSelect() override;

    qj::controls::TXJPanel *PnlTool = nullptr;
    qj::controls::TXjButton *BtnAdd = nullptr;
    qj::controls::TXjButton *BtnEdit = nullptr;
    qj::controls::TXjButton *BtnSave = nullptr;
    qj::controls::TXjButton *BtnClose = nullptr;
    QStackedWidget *Notebook = nullptr;
    TXJDBGrid *dbgCondition = nullptr;
    qj::controls::TXjButton *BtnNext = nullptr;
    QLabel *LblTip = nullptr;
    qj::controls::TXJEdit *EdtFind = nullptr;
    qj::controls::TXjButton *BtnFind = nullptr;
    QMenu *Menu = nullptr;
    TXJDBGrid *DBGrid = nullptr;
    TXJDBVGrid *dbvgrid = nullptr;
    qj::controls::TXJPanel *PnlHot = nullptr;
    qj::controls::TXjButton *BtnOk = nullptr;
    qj::controls::TXjButton *BtnPre = nullptr;
    qj::controls::TXjButton *BtnAddRct = nullptr;
    std::unique_ptr<TXJRctStr> MMTCondition;
    std::unique_ptr<TXJADOQuery> TblSelect;

    int pageState() const { return m_pageState; }
    QString searchField() const { return m_searchField; }
    QString resultValue() const { return m_resultValue; }
    /// The search-field menu's items, column by column (14 items to the first column, then 15).
    QList<QStringList> menuColumns() const;

    /// Reads the structure of the dialog's code; false, with one message naming it, when it
    /// cannot be read or has no master statement: the dialog is then not to be shown.
    bool ReadStructure();
    /// Reads the window's size and place for its code from "ConnectSQL.ini"; a value that is no
    /// positive number keeps the designed one.
    void ReadGeometry();
    void BtnSaveClick();
    void BtnNextClick();
    void BtnPreClick();
    void BtnOkClick();
    void BtnAddRctClick();
    void BtnAddClick();
    void EdtFindChange();
    void selectSearchField(const QString &caption);
    void dbgConditionEditButtonClick();

protected:
    void FormShow() override;
    void FormKeyDown(QKeyEvent *event) override;

private:
    /// The focus on the condition grid's value cell of the current row.
    void focusValueCell();
    void buildFindColumns();
    void selectByImeType();
    void writeInto(qj::db::Field &target, const QString &sourceField);
    qj::db::Field *controlField() const;

    QString m_searchField;
    int m_pageState = 1;
    QPointer<QWidget> m_control;
    TXJRctStr *m_controlStructure;
    QString m_code;
    QString m_resultField;
    QString m_resultValue;
    std::unique_ptr<qj::db::DataSource> m_dsCondition;
    std::unique_ptr<qj::db::DataSource> m_dsTable;
    QList<QStringList> m_menuColumns;
};

/// A search returning one column of the chosen row; nothing when none was chosen.
std::optional<QString> ShowSelectDialog(const QString &resultField, const QString &code);

/// Installs the search dialog into the find edits and the field lookup.
void InstallSelectDialog();

} // namespace qj::records
