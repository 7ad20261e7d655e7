#pragma once
// "数据输出" of a data grid: the export dialog TFrmTranOut ("数据导出窗口"), which writes the
// grid's rows to Word, Excel, text, HTML or a dBase table.
#include "lib/grid/uXjdbTrans.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class TXJCustomDBGrid;

namespace qj::controls {
class TXJEdit;
class TXJLabel;
} // namespace qj::controls

class TFrmTranOut : public QDialog {
    Q_OBJECT
public:
    /// The choices of RGPSelect, in their order.
    enum TTranOutFormat { tfNone = -1, tfWord = 0, tfExcel = 1, tfText = 2, tfHtml = 3, tfDbf = 4 };

    explicit TFrmTranOut(QWidget *parent = nullptr);

    TXJCustomDBGrid *SourceGrid = nullptr;

    /// The chosen format (tfNone while nothing is chosen).
    int ItemIndex() const;
    void SetItemIndex(int index);

    /// Word and Excel take no file name here: the edit is disabled for them.
    void RGPSelectClick();
    /// The save dialog for the file name.
    void EdtFileNameButtonClick();
    /// Exports to the chosen format and closes; an empty file name, or a failed text, HTML or
    /// dBase export, keeps the dialog open.
    void BtnOKClick();
    void BtnCancelClick();

    QGroupBox *RGPSelect = nullptr;
    qj::controls::TXJLabel *XJLabel1 = nullptr;
    qj::controls::TXJEdit *EdtFileName = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;
    TXJDatasetToText Text;
    TXJDataSetToHTML Html;
    TXJDataSetToDBF dbf;
    TXJDatasetToPrinter Printer;

private:
    /// Runs one export; false (the reason shown) when it failed.
    bool runExport(const std::function<void()> &exporter);
    QButtonGroup *m_choices = nullptr;
};

/// Writes the grid's shown columns and records as a workbook under the name the operator chose
/// (an older file there replaced only once the new one is complete) and opens it; a long list
/// shows its progress over owner (default: the grid's window). A failed write is reported;
/// "没有发现Excel!" when no program opens it. True when written and opened.
bool ExportGridToExcelFile(TXJCustomDBGrid *grid, const QString &path, QWidget *owner = nullptr);

/// The name a workbook written by the export dialog takes: the name chosen, ending in ".xlsx"
/// (an ".xls" becomes ".xlsx"; any other ending is kept and ".xlsx" added).
QString WorkbookFileName(const QString &name);

/// Opens the export dialog for the grid, modally; it is freed when it closes.
void ShowTranOut(TXJCustomDBGrid *grid);
