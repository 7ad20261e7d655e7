#pragma once
// A dataset copied into a dBase table, as the library's older programs read it: GBK text, the
// Chinese language driver in the header, a column per field.
#include <QString>

namespace qj::db {
class Dataset;
}

namespace qj::office {

/// The longest text a dBase character column holds, in bytes; longer memo texts are cut there.
constexpr int DbfMaxText = 254;

/// Writes every field of the dataset, in field order, and every record into a dBase table at
/// path, which takes exactly that name (an older file there is replaced only once the table is
/// complete). Text becomes a character column just wide enough for its longest value in GBK
/// bytes (at most 254), memo a character column of 254 bytes (longer texts cut, never inside a
/// character), whole numbers and decimals numeric columns; money (Field::isMoney) has the two
/// decimals of the amount shown, rounded once from the value kept. Dates become date columns,
/// Yes/No logical columns, a null value an empty cell (blanks; "?" for Yes/No); binary fields
/// are left out. Names longer than 10 bytes are cut to 10 and kept distinct. The header is
/// dated the clock's day. The dataset's cursor does not move.
/// Throws OfficeError when the table cannot be written.
void writeDatasetDbf(const QString &path, const qj::db::Dataset &dataset);

} // namespace qj::office
