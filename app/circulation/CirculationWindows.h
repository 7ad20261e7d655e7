#pragma once
// Wires the circulation windows to the main window: the "借还图书" and "借还期刊" items (with
// their picture buttons and Ctrl+F5, Ctrl+F6), the fine desks, the reader windows ("读者管理"
// with Ctrl+F4, "读者类别", "读者词库") and the overdue lists after login.
#include <QList>

class QMdiArea;
class QWidget;
class TFrmMain;

void registerCirculationWindows(TFrmMain &main);

/// Places MDI children one title bar apart, the last one in front and active, the pile centred
/// in the area (the two overdue lists opened after login).
void cascadeMdiChildren(QMdiArea *area, const QList<QWidget *> &children);
