#pragma once
// A combo box offering the codes of a table: the words of a word list (departments, shelf
// positions, languages, …), the reader types, the operators. The window's field or the
// operator's typing decides what the box holds; the list only offers choices.
#include <QString>

class QComboBox;

namespace qj::db {
class Connection;
}

/// Replaces a combo box's items by the first column of a statement's rows, each row as it is
/// stored (a word kept twice is offered twice); a row without a value offers nothing. The text
/// the box shows (its field's value, or what the operator typed) stays, and no signal tells of
/// the refill. A read that fails leaves the box as it was. sql is program text.
void FillComboChoices(QComboBox *combo, qj::db::Connection &connection, const QString &sql);

/// FillComboChoices with the Code of every row of a table, in Chinese order. table is program
/// text.
void FillCodeCombo(QComboBox *combo, qj::db::Connection &connection, const QString &table);
