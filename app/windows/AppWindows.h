#pragma once
// The composition root: the one unit that knows every subsystem. It wires each subsystem's
// windows into the main window's menus and fills in the hooks by which one subsystem opens
// another's windows (the reader list's import wizard, the reports' class picker and reservation
// lists), so no subsystem includes a folder beside it and nothing below reaches up.
class TFrmMain;

/// Fills in the hooks between subsystems. Idempotent; tests that need a hook call it.
void wireSubsystemHooks();

/// Every window of the program on the main window's menus, with the hooks wired.
void registerProgramWindows(TFrmMain &main);
