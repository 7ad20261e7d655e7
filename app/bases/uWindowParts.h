#pragma once
// Pieces the shell's windows are built from: flat tool-bar buttons and their menus, labelled
// fields on a panel's grid, and Enter moving on from field to field.
#include <QString>
#include <Qt>

class QComboBox;
class QEvent;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QObject;
class QToolButton;
class QWidget;

/// A flat tool-bar button showing its caption, with its hint; it never takes the focus from the
/// list or the field the operator works in.
QToolButton *newToolButton(QWidget *parent, const char *name, const QString &text, const QString &hint);

/// Opens a tool-bar button's menu: at the mouse when the button was clicked, under the button
/// when its Alt key pressed it.
void popUpToolMenu(QMenu *menu, QToolButton *button);

/// A field's label in column 2 * pair of a panel's grid, right-aligned.
QLabel *addFieldLabel(QGridLayout *grid, QWidget *panel, int row, int pair, const QString &text,
                      Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter);
/// A labelled line edit (or combo box) in the next column, spanning span label/field pairs.
QLineEdit *addFieldEdit(QGridLayout *grid, QWidget *panel, int row, int pair, const QString &label,
                        const QString &objectName, int span = 1);
QComboBox *addFieldCombo(QGridLayout *grid, QWidget *panel, int row, int pair, const QString &label,
                         const QString &objectName, bool editable, int span = 1);

/// For a form's event filter: true for Enter (without modifiers) in a field, which moves the
/// focus to the form's next control (focusNextChild). Enter in an open combo list is not: it
/// still chooses the item.
bool isEnterMovingOn(QObject *watched, QEvent *event);

/// For a form's event filter: true for a FocusOut by which the operator left a field for another
/// control of the visible form (so the field's exit check runs), false when a window or popup
/// took the focus or when it went to `exceptTo` (a cancel button: leaving needs no check).
bool isFieldLeft(const QWidget *form, QEvent *event, const QWidget *exceptTo = nullptr);
