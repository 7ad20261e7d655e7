#pragma once
// CNMARC records as pre-catalogue rows: which tag and subfield fills which BookinfoPre column,
// the price read from 010 $d, and the one transaction that stores a file's records.
#include "app/catalogue/ImportCounts.h"
#include "platform/office/MarcReader.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace qj::db {
class Connection;
}

/// The pre-catalogue columns of one record.
struct MarcBook {
    int record = 0;                // number of the record in the file
    QHash<QString, QString> texts; // BookinfoPre column -> value
    std::optional<double> price;   // BookPrice
};

/// The tag, subfield and column of each mapped value, in the order they are applied.
struct MarcMapping {
    const char *tag;
    char code;
    const char *column;
};
const std::vector<MarcMapping> &cnmarcMapping();

/// The price in a 010 $d text: its digits and its first decimal point, the rest dropped
/// ("CNY25.00" 25, "12.50元" 12.5, "1.234.5" 1.2345); nullopt when it has no digit.
std::optional<double> marcPrice(const QString &text);

/// Each record's mapped subfields (the first of a code within a field; a later field with the
/// same tag overwrites). Throws qj::office::ReadError naming record, field and subfield of a
/// value that is not GBK text.
std::vector<MarcBook> cnmarcBooks(const std::vector<qj::office::MarcRecord> &records);

/// Appends one BookinfoPre row per book, registered on regDate, in one transaction: a failure
/// leaves the table as it was (DbError propagates). Texts longer than their column are cut to
/// it and counted.
ImportCounts storeMarcBooks(qj::db::Connection &connection, const std::vector<MarcBook> &books,
                            const QDate &regDate);
