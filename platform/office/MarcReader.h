#pragma once
// Bibliographic records in the ISO 2709 exchange structure (the CNMARC files that union
// catalogues and suppliers send). A record is a 24-byte leader, a directory of 12-byte entries
// (tag, field length, starting position) and the data; lengths and positions count bytes, so
// fields are cut from the bytes and decoded afterwards.
#include <QByteArray>

#include <optional>
#include <vector>

namespace qj::office {

constexpr char MarcRecordEnd = 0x1D;
constexpr char MarcFieldEnd = 0x1E;
constexpr char MarcSubfieldMark = 0x1F;

struct MarcField {
    QByteArray tag;  // three bytes, e.g. "200"
    QByteArray data; // indicators and subfields, with the field terminator when it has one
};

struct MarcRecord {
    int number = 0; // 1-based position in the file, for messages
    QByteArray leader;
    std::vector<MarcField> fields;
};

/// The records of a file: a record ends at the record terminator (0x1D); a file that holds none
/// is read a record per line. Blanks and line breaks around records are dropped, and a blank
/// stretch gives no record. Throws ReadError naming the record and the damage (a record
/// shorter than its leader, a directory without terminator or with an incomplete entry, a
/// length or position that is not digits, a field reaching past the data, a record whose
/// length with its terminator is not the length its leader states).
std::vector<MarcRecord> readMarcRecords(const QByteArray &file);

/// One record's bytes (without its terminator) read as above; number is used in messages.
/// An all-blank record gives nullopt.
std::optional<MarcRecord> readMarcRecord(const QByteArray &bytes, int number);

/// The first subfield with this code: from after the code to the next subfield mark or the end
/// of the field (its terminator or its last byte); nullopt when the field has none.
std::optional<QByteArray> marcSubfield(const MarcField &field, char code);

} // namespace qj::office
