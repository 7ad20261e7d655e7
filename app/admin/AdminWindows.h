#pragma once
// Wires the administration windows to the main window: operators and rights, settings, data
// upgrade, backup, restore, repair, data clearing, and the backup and compaction at exit.
class TFrmMain;

void registerAdminWindows(TFrmMain &main);
