#pragma once
// Wires the catalogue windows to the main window's items and to the finders that add records.
class TFrmMain;

void registerCatalogueWindows(TFrmMain &main);

/// "Excel导入" of the catalogue lists (books, periodicals, pre-catalogue) opens the import wizard.
void wireCatalogueImport();
