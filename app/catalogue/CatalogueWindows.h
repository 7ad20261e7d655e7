#pragma once
// Wires the catalogue windows to the main window's items and to the finders that add records.
class TFrmMain;

void registerCatalogueWindows(TFrmMain &main);
