#pragma once
// Controls the report windows and dialogs build alike.
#include <QString>

class QComboBox;
class QDateEdit;
class QWidget;

namespace qj::db {
class Connection;
}

/// A date picker showing "yyyy-MM-dd" with a drop-down calendar.
QDateEdit *newDatePicker(QWidget *parent, const QString &objectName);

/// Fills an editable combo box with the first column of a statement's rows and leaves it empty:
/// the operator may choose one of them or type another text.
void fillChoices(qj::db::Connection &connection, QComboBox *combo, const QString &sql);
/// The departments of the word list, in code order.
void fillDepartments(qj::db::Connection &connection, QComboBox *combo);
