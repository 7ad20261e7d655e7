#pragma once
// dBase tables (.dbf) as other library programs export them, read with shapelib. Texts are GBK.
#include <QByteArray>
#include <QString>
#include <QVariantList>

#include <vector>

namespace qj::office {

struct DbfField {
    QString name;
    char type = 'C'; // C text, N and F numbers, D date, L logical, M memo (others: no value)
    int width = 0;   // bytes
    int decimals = 0;
};

struct DbfTable {
    std::vector<DbfField> fields;
    /// One list per record not marked deleted, a value per field: QString (C), qlonglong (N
    /// without decimals) or double (N with decimals, F), QDate (D), bool (L); null for an empty
    /// value, a memo (the memo file is not read) and kinds this reader does not know.
    std::vector<QVariantList> rows;
    int deletedRecords = 0;
};

/// The table in the bytes of a .dbf file. The header is checked against the file's size before
/// the file is handed to shapelib. Throws ReadError naming the record and field of a value that
/// is not of its kind (a text that is not GBK, a number or date that does not read).
DbfTable readDbf(const QByteArray &bytes);

} // namespace qj::office
