#pragma once
// A small "..." button beside an edit already placed in a dialog's grid: the pickers of the
// class, publisher and supplier fields.
#include <QString>

class QGridLayout;
class QLineEdit;
class QToolButton;

/// Moves edit into a box with a picker button after it, in the edit's place in the grid.
QToolButton *PlaceButtonBeside(QGridLayout *grid, QLineEdit *edit, const QString &objectName, const QString &hint);
