#pragma once
// The import wizard "数据导入": rows of a workbook or a dBase table, mapped to the columns of a
// list window's table (the mapping remembered per window and grid), written into that table or
// appended to the calling grid's rows. Its second path copies dBase tables into the library data
// module's database and runs a procedure there.
#include "app/catalogue/ImportTemplate.h"
#include "lib/controls/udlgBase.h"

#include <QString>

#include <functional>
#include <memory>

class QProgressBar;
class QRadioButton;
class QStackedWidget;
class TXJDBGrid;

namespace qj::controls {
class TXJBitBtn;
class TXJCheckBox;
class TXJEdit;
} // namespace qj::controls
namespace qj::office {
class ReadProgress;
}
namespace qj::db {
class Connection;
class DataSource;
class MemTable;
} // namespace qj::db

/// What a list window gives the wizard: its grid (whose fields and column titles make the
/// default mapping, and whose window and name name the template), the table written, the key
/// by which existing rows are found, and how the list shows the result.
struct ImportProfile {
    TXJDBGrid *grid = nullptr;
    QString table;
    QString keyField;
    QString windowName; ///< the template is "bmp/<windowName>-<gridName>"
    QString gridName;
    /// Runs after an import that wrote rows (the list re-queries and shows its totals).
    std::function<void()> requery;
    /// "Share" writes into the table; "Rct" appends the rows to the grid's own data set.
    QString mode = QStringLiteral("Share");
    /// Names the second path's settings in "ConnectSQL.ini"; a wizard with one opens on that path.
    QString prefix;

    /// The profile of a list's grid and table: the key the table is found by, the names from the
    /// grid's window and the grid.
    static ImportProfile of(TXJDBGrid *grid, const QString &table);
};

class TFrmImportData : public qj::controls::TFrmDlgBase {
    Q_OBJECT
public:
    /// The wizard writes into the table of connection, the database of the list that opens it.
    TFrmImportData(qj::db::Connection &connection, const ImportProfile &profile, QWidget *parent = nullptr);
    ~TFrmImportData() override;

    QStackedWidget *Notebook;
    QWidget *ImportType;
    QWidget *PreData;
    QWidget *SetField;
    QWidget *Importtosql;
    qj::controls::TXJEdit *Edtpath1;
    qj::controls::TXJEdit *EdtPath2;
    qj::controls::TXJEdit *EdtTable1;
    qj::controls::TXJEdit *EdtTable2;
    qj::controls::TXJEdit *EdtProc;
    QRadioButton *RbBtnExcel;
    QRadioButton *RbBtndbf;
    QRadioButton *RBtnDefault;
    qj::controls::TXJEdit *EdtFile;
    qj::controls::TXJEdit *EdtFirstRow;
    qj::controls::TXJEdit *EdtRows;
    qj::controls::TXJEdit *EdtFirstCol;
    qj::controls::TXJEdit *EdtCols;
    TXJDBGrid *dbgImportdata;
    TXJDBGrid *dbgSetFields;
    qj::controls::TXJBitBtn *BtnSave;
    qj::controls::TXJBitBtn *BtnDelete;
    qj::controls::TXJCheckBox *ckbUpdate;
    qj::controls::TXJBitBtn *BtnPre;
    qj::controls::TXJBitBtn *BtnNext;
    qj::controls::TXJBitBtn *BtnCancel;
    QProgressBar *Process;

    qj::db::MemTable &tblImportData() const { return *m_importData; }
    qj::db::MemTable &tblSetFields() const { return *m_setFields; }
    QString TemplateFile() const { return m_templateFile; }

    /// "下一步>>": page 1 loads the file and shows its rows; page 2 shows the mapping; page 3
    /// imports and closes (or, refused, says why and stays).
    void BtnNextClick();
    /// "<<上一步": back one page.
    void BtnPreClick();
    /// "保存模板" / "删除模板".
    void BtnSaveClick();
    void BtnDeleteClick();
    /// The mapping: the template when there is a sound one, else one row per column of the
    /// caller's grid.
    void LoadFieldMapping();
    /// The mapping rows as the table holds them (an edit not yet posted is not among them).
    std::vector<ImportMapping> Mapping() const;
    /// The second path: each dBase file named is copied into the library data module's database
    /// under its target name, then the procedure named runs there; the names are remembered.
    void ImportToSql();
    /// True once an import wrote its rows.
    bool Imported() const { return m_imported; }

protected:
    void DoAfterShow() override;
    /// While a workbook is read, closing stops the read and closes the wizard once it stopped.
    void closeEvent(QCloseEvent *event) override;

private:
    void EdtFileButtonClick();
    bool LoadSource();
    /// Reads the workbook into the rows to import, the bar showing how far; false when it failed
    /// (said why) or was stopped.
    bool readWorkbook(const QString &file, int firstRow);
    void RunImport();
    /// Mode "Rct": every source row appended to the calling grid's data set.
    void RunRctAppend();
    /// Copies one file of the second path; false when it stopped (said why).
    bool copyToSql(qj::controls::TXJEdit *path, qj::controls::TXJEdit *target, const QString &missingTarget,
                   const QString &key);
    void showPage(int page);
    void fillDefaultMapping();
    /// Writes a mapping cell still being edited into its row.
    void postMapping();

    qj::db::Connection &m_connection;
    ImportProfile m_profile;
    QString m_templateFile;
    std::unique_ptr<qj::db::MemTable> m_importData;
    std::unique_ptr<qj::db::MemTable> m_setFields;
    std::unique_ptr<qj::db::DataSource> m_importSource;
    std::unique_ptr<qj::db::DataSource> m_fieldsSource;
    int m_firstRowNumber = 1;
    QString m_rowWord;
    bool m_imported = false;
    qj::office::ReadProgress *m_reading = nullptr; ///< the read under way, if any
    bool m_closeWhenRead = false;
};

/// Opens the wizard for a list modally; true when it wrote rows (the profile's requery has run).
bool ShowImportData(qj::db::Connection &connection, const ImportProfile &profile, QWidget *parent = nullptr);
/// The list windows' form: the grid, the mode ("Share": write into the table; "Rct": append to
/// the grid's data set), the table and the parameter prefix of the second path.
bool ShowImportData(qj::db::Connection &connection, TXJDBGrid *grid, const QString &mode,
                    const QString &table, const QString &prefix);
