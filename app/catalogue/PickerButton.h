#pragma once
// A small "..." button beside an edit already placed in a dialog's grid: the pickers of the
// class, publisher, supplier, item and reader fields, which F5 in the field opens too.
#include <QHash>
#include <QString>

#include <functional>

class QEvent;
class QGridLayout;
class QLineEdit;
class QObject;
class QToolButton;
class QWidget;

namespace qj::db {
class Connection;
}

/// Moves edit into a box with a picker button after it, in the edit's place in the grid.
QToolButton *PlaceButtonBeside(QGridLayout *grid, QLineEdit *edit, const QString &objectName,
                               const QString &hint);

/// The condition dialogs' pickers: a chosen publisher or class goes into the field, which then
/// takes the focus (nothing chosen leaves the field as it was).
void PickPublisherInto(qj::db::Connection &connection, QWidget *parent, QLineEdit *field);
void PickClassInto(qj::db::Connection &connection, QWidget *parent, QLineEdit *field);
/// The picker fields of one dialog: the button beside each field and F5 in the field run its
/// picker (guarded, over the dialog).
class PickerKeys {
public:
    explicit PickerKeys(QWidget *dialog)
        : m_dialog(dialog)
    {
    }
    /// Places the button beside edit and ties both the button and F5 to pick.
    QToolButton *add(QGridLayout *grid, QLineEdit *edit, const QString &buttonName, const QString &hint,
                     const std::function<void()> &pick);
    /// For the dialog's event filter: F5 in a picker field runs its picker; true when it did.
    bool handleKey(QObject *watched, QEvent *event) const;

private:
    QWidget *m_dialog;
    QHash<QObject *, std::function<void()>> m_pickers;
};

/// The focus left a field of a shown dialog for another of its controls (not for a box or
/// another window the dialog opened).
bool LeftForAnotherField(const QWidget *dialog, const QEvent *focusOut);
