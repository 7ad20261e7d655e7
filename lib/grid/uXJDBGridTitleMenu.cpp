/*
 * Builds and runs the right-click menu of a grid's title row, and installs it with the find box
 * and the date dialog into the grid's hooks. InstallGridTools stores captureless lambdas in the
 * grid, which later calls ShowTitleMenu with a screen point. ShowTitleMenu rebuilds the grid's
 * single menu from kItems and connects each action to TitleMenuClick. TitleMenuClick dispatches on
 * the item's tag to the column dialog, the grid's own Ctrl+F handling, the selection, the save
 * hook, export or the chart.
 */
#include "uXJDBGridTitleMenu.h"

#include "lib/grid/uDBGridChart.h"
#include "lib/grid/uDBGridDlg.h"
#include "lib/grid/uFindEdit.h"
#include "lib/grid/uSetQueryDate.h"
#include "lib/grid/uXJDBGrid.h"
#include "lib/grid/uXJTranOut.h"
#include "lib/grid/uXjdbTrans.h"

#include <QKeyEvent>
#include <QMenu>

#include <algorithm>

namespace {

// One menu entry: a caption of "-" makes a separator and any other caption an action; the tag is
// what TitleMenuClick switches on.
struct MenuItem {
    int tag;
    const char *caption;
};

// In the order the menu shows them.
const MenuItem kItems[] = {
    {tmColumns, "输入及显示控制"}, {tmTransfer, "数据转入转出"},   {tmFind, "数据定位"},
    {tmSelectAll, "全部选定"},     {tmClearSelection, "清除所选"}, {tmSeparator1, "-"},
    {tmSaveTitles, "保存设置"},    {tmRestoreTitles, "恢复设置"},  {tmSeparator2, "-"},
    {tmExport, "数据输出"},        {tmChart, "数据图表"}};

} // namespace

void InstallGridTools(TXJCustomDBGrid &grid)
{
    grid.TitleMenuHook = [](TXJCustomDBGrid *g, const QPoint &at) { ShowTitleMenu(*g, at); };
    grid.FindBoxHook = [](TXJCustomDBGrid *g) { OpenFindBox(g); };
    grid.ShowSetQueryDateHook = [](qj::db::Field *field, TXJCustomDBGrid *g) { ShowSetQueryDate(field, g); };
}

QMenu *TitleMenuOf(TXJCustomDBGrid &grid)
{
    // Looked up by object name among direct children only, so one menu per grid is made and
    // reused; as a child of the grid it is deleted with it.
    QMenu *menu = grid.findChild<QMenu *>(QStringLiteral("TitleMenu"), Qt::FindDirectChildrenOnly);
    if (!menu) {
        menu = new QMenu(&grid);
        menu->setObjectName(QStringLiteral("TitleMenu"));
    }
    return menu;
}

void ShowTitleMenu(TXJCustomDBGrid &grid, const QPoint &globalPos)
{
    QMenu *menu = TitleMenuOf(grid);
    // The menu is rebuilt on every popup: clear drops the previous actions together with their
    // connections, so items never pile up or fire twice.
    menu->clear();
    for (const MenuItem &item : kItems) {
        QAction *action = QString::fromUtf8(item.caption) == QStringLiteral("-")
                              ? menu->addSeparator()
                              : menu->addAction(QString::fromUtf8(item.caption));
        action->setData(item.tag);
        if (!action->isSeparator()) {
            const int tag = item.tag;
            // The grid is the connection's context, so the lambda, which holds a reference to the
            // grid, is never called after the grid is gone.
            QObject::connect(action, &QAction::triggered, &grid, [&grid, tag] { TitleMenuClick(grid, tag); });
        }
    }
    menu->popup(globalPos);
}

void TitleMenuClick(TXJCustomDBGrid &grid, int tag)
{
    switch (tag) {
    case tmColumns:
    case tmTransfer:
        ShowDBGridDlg(&grid, tag);
        break;
    case tmFind: {
        // As if the operator pressed Ctrl+F in the grid: the same checks, then the find box.
        QKeyEvent ctrlF(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier);
        grid.KeyDown(&ctrlF);
        break;
    }
    case tmSelectAll:
        SelectAllRecords(grid);
        break;
    case tmClearSelection:
        grid.SelectedRows().Clear();
        break;
    case tmSaveTitles:
        if (grid.OnSaveTitleClick)
            grid.OnSaveTitleClick(&grid);
        break;
    case tmExport:
        ShowTranOut(&grid);
        break;
    case tmChart:
        ShowGridChart(&grid);
        break;
    default:
        break; // "恢复设置" and the separators do nothing
    }
}

void SelectAllRecords(TXJCustomDBGrid &grid) { grid.SelectedRows().SelectAll(); }
