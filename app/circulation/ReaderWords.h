#pragma once
// The reader windows' choices: reader types and departments, read into combo boxes.
#include <QString>

class QComboBox;

namespace qj::db {
class Connection;
}

/// Replaces a combo box's items by the Code of every row of a table (a word list or
/// ReaderType), in Chinese order, keeping the text shown. table is program text.
void FillCodeCombo(QComboBox *combo, qj::db::Connection &connection, const QString &table);
