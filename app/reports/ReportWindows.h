#pragma once
// Wires the report menus "【图书报表】" and "【期刊报表】" of the main window to their windows
// (with the picture buttons, the daily pop-up menu, the ranking pop-up menu and Ctrl+F7, which
// share the items' actions). Every report window is shown modally with the main window as its
// owner and freed when it closes; a report with conditions asks for them first, and Cancel
// opens nothing.
class TFrmMain;

void registerReportWindows(TFrmMain &main);
