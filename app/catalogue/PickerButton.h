#pragma once
// A small "..." button beside an edit already placed in a dialog's grid: the pickers of the
// class, publisher and supplier fields.
#include <QString>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QToolButton;
class QWidget;

/// Moves edit into a box with a picker button after it, in the edit's place in the grid.
QToolButton *PlaceButtonBeside(QGridLayout *grid, QLineEdit *edit, const QString &objectName, const QString &hint);

/// The condition dialogs' pickers: a chosen publisher or class goes into the field, which then
/// takes the focus (nothing chosen leaves the field as it was).
void PickPublisherInto(QWidget *parent, QLineEdit *field);
void PickClassInto(QWidget *parent, QLineEdit *field);
/// Fills a shelf-position combo from the word list "Bookposi", keeping what was typed in it.
void FillShelfPositions(QComboBox *combo);
