#pragma once
// The grid printing shortcut of the export dialog's unit: a data grid printed through the grid
// printer. It lives with the grid printer, which stands on the grid library.
#include <QString>

class QWidget;
class TXJCustomDBGrid;

/// Prints the grid's shown columns and records through the grid printer under two titles, the
/// foot expression's lines (one per line of the text) at the bottom of every page; previews
/// when asked, else prints through the print dialog. No choice of the export dialog calls it.
void PrintGridEx(TXJCustomDBGrid *grid, const QString &title1, const QString &title2, bool preview,
                 const QString &footExpr, QWidget *parent = nullptr);
