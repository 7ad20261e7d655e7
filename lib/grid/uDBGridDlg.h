#pragma once
// The column dialog of a data grid ("输入及显示控制" and "数据转入转出" of the title menu): which
// columns show, and which take part in Tab and Enter moves. Nothing is stored: the choice lives
// in the grid's columns until its window closes.
#include "lib/controls/uBase.h"
#include "lib/controls/uXJStdCtrls.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class TXJCustomDBGrid;

/// The small pictures of the grid dialogs' lists: 0 a column, 1 a hidden column, 2 a number,
/// 3 a Tab stop.
qj::controls::TXJImageList GridToolImages();

class TFrmDBGridDlg : public qj::controls::TFrmBase {
    Q_OBJECT
public:
    TFrmDBGridDlg(TXJCustomDBGrid *grid, int mode, QWidget *parent = nullptr);

    TXJCustomDBGrid *Grid() const { return m_grid; }
    int Mode() const { return m_mode; }
    /// Set by "确定": the lists are to be applied.
    bool Accepted() const { return m_accepted; }

    /// Lists every column of the grid, ticking in LbxColumns the ones that show; LbxTabStop
    /// starts with nothing ticked.
    void FillLists();
    /// The grid's columns take the lists: shown as ticked in LbxColumns (by position), Tab stops
    /// as ticked in LbxTabStop, or every column when none is ticked there.
    void ApplyToGrid();

    QLabel *SPLabel4 = nullptr;
    qj::controls::TXJListBox *LbxColumns = nullptr;
    QLabel *SPLabel1 = nullptr;
    qj::controls::TXJListBox *LbxTabStop = nullptr;
    QMenu *PMColumn = nullptr;
    QAction *N1 = nullptr; // "全部选定"
    QAction *N3 = nullptr; // "设为默认值"
    QAction *N4 = nullptr; // separator
    QAction *N2 = nullptr; // "清除所选列表"
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnCancel = nullptr;
    QFrame *Bevel1 = nullptr;

private:
    void tickAll(bool ticked);
    TXJCustomDBGrid *m_grid;
    int m_mode;
    bool m_accepted = false;
};

/// Shows the column dialog for the grid and, when it is confirmed, applies it (the updates of
/// the grid's window held until done).
void ShowDBGridDlg(TXJCustomDBGrid *grid, int mode);
