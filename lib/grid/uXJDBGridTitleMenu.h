#pragma once
// The operator's tools on every data grid: the menu that a right click on the title row opens,
// "全部选定", and the hooks by which the grid reaches its find box, column dialog, date dialog,
// export dialog and chart. Every grid installs them itself when it is made.
#include <QPoint>

class QMenu;
class TXJCustomDBGrid;

/// The tags of the title menu's items.
enum TTitleMenuTag {
    tmColumns = 0,        // "输入及显示控制"
    tmTransfer = 1,       // "数据转入转出" (the same column dialog)
    tmFind = 2,           // "数据定位"
    tmSelectAll = 3,      // "全部选定"
    tmClearSelection = 4, // "清除所选"
    tmSaveTitles = 5,     // "保存设置"
    tmRestoreTitles = 6,  // "恢复设置"
    tmSeparator2 = 7,
    tmExport = 8, // "数据输出"
    tmChart = 9,  // "数据图表"
    tmSeparator1 = 10,
};

/// Fills the grid's hooks with its title menu, find box and date dialog.
void InstallGridTools(TXJCustomDBGrid &grid);

/// The grid's title menu (made on first use, owned by the grid).
QMenu *TitleMenuOf(TXJCustomDBGrid &grid);
/// Makes the title menu's items anew and pops it up at the point.
void ShowTitleMenu(TXJCustomDBGrid &grid, const QPoint &globalPos);
/// Runs the action of the item with that tag.
void TitleMenuClick(TXJCustomDBGrid &grid, int tag);

/// Marks every record of the grid's dataset as selected; the current record stays current and
/// the grid is repainted once at the end. Nothing for an empty dataset.
void SelectAllRecords(TXJCustomDBGrid &grid);
