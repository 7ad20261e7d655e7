#pragma once
// Wires the catalogue windows to the main window: "图书分类" (NBookSortSet) and "打印条码书标"
// (NBarcode).
class TFrmMain;

void registerCatalogueWindows(TFrmMain &main);
