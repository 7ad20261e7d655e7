#pragma once
// Operator passwords are kept as salted, deliberately slow hashes (libsodium's crypto_pwhash
// string form), never in the clear, and no session value holds a password: a check re-reads
// the stored hash each time. The UTF-8 bytes made for hashing are wiped after use, and the
// login, password and lock dialogs empty their password edits however they close; the
// short-lived QString copies of the typed text are released, not overwritten.
#include "platform/db/Connection.h"

#include <QString>
#include <QVariant>

namespace qj::shell {

/// The stored form of a password: a self-describing hash string with its own random salt.
/// Throws std::runtime_error when the hash cannot be computed (out of memory).
QString hashPassword(const QString &password);

/// True when typed is the password of the stored value. A NULL or empty stored value is the
/// empty password (older rows were written that way); any other value must be a hash made by
/// hashPassword and is compared exactly (letter case counts).
bool passwordMatches(const QVariant &stored, const QString &typed);

/// Checks an operator's password against SystemUser, the code bound as a value. On success
/// answers true and, when asked, the operator's code as stored (the code matches without
/// regard to letter case, as codes always have).
bool checkOperatorPassword(qj::db::Connection &connection, const QString &code, const QString &typed,
                           QString *storedCode = nullptr);

} // namespace qj::shell
