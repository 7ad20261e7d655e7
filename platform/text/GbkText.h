#pragma once
// Text of files that the library's other programs write in GBK (DBF tables, MARC records): the
// bytes are sliced by their byte offsets first and only then decoded, so a Chinese character
// never shifts a position.
#include <QByteArray>
#include <QString>

#include <optional>

namespace qj::text {

/// The bytes decoded as GB18030 (a superset of GBK); nullopt when a byte sequence is not a
/// character of it (a cut double-byte character, a stray high byte).
std::optional<QString> decodeGbk(const QByteArray &bytes);

} // namespace qj::text
