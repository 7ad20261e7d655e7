/*
 * Hashes and verifies operator passwords with libsodium's crypto_pwhash string form, initialising
 * the library on first use. checkOperatorPassword reads every SystemUser row for a code and tests
 * each stored value with passwordMatches.
 */
#include "PasswordHash.h"

#include "platform/db/Query.h"

#include <QByteArray>

#include <cstring>
#include <sodium.h>
#include <stdexcept>

namespace qj::shell {
namespace {

void ensureSodium()
{
    // The static runs sodium_init once and keeps its result, so after a failure every later call
    // throws again.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

/// The UTF-8 bytes of a password, wiped when they go out of scope.
struct SecretBytes {
    explicit SecretBytes(const QString &text)
        : bytes(text.toUtf8())
    {
    }
    ~SecretBytes() { sodium_memzero(bytes.data(), size_t(bytes.size())); }
    QByteArray bytes;
};

} // namespace

QString hashPassword(const QString &password)
{
    ensureSodium();
    SecretBytes secret(password);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, secret.bytes.constData(), static_cast<unsigned long long>(secret.bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("the password hash could not be computed");
    // crypto_pwhash_str writes a NUL-terminated ASCII string, so Latin-1 decoding up to the
    // terminator is exact.
    return QString::fromLatin1(out);
}

bool passwordMatches(const QVariant &stored, const QString &typed)
{
    ensureSodium();
    const QString hash = stored.isNull() ? QString() : stored.toString();
    if (hash.isEmpty())
        return typed.isEmpty();
    const QByteArray hashBytes = hash.toLatin1();
    // A stored text too long to fit with its terminator in a hash buffer cannot be a valid hash,
    // so it never matches.
    if (hashBytes.size() >= crypto_pwhash_STRBYTES)
        return false;
    // Zero-filling keeps the copied text NUL-terminated, which crypto_pwhash_str_verify needs.
    char hashText[crypto_pwhash_STRBYTES] = {};
    memcpy(hashText, hashBytes.constData(), size_t(hashBytes.size()));
    SecretBytes secret(typed);
    return crypto_pwhash_str_verify(hashText, secret.bytes.constData(),
                                    static_cast<unsigned long long>(secret.bytes.size())) == 0;
}

bool checkOperatorPassword(qj::db::Connection &connection, const QString &code, const QString &typed,
                           QString *storedCode)
{
    qj::db::Query q(connection);
    q.open(QStringLiteral("select UseCode, Passwords from SystemUser where UseCode=?"), {code});
    // The first row whose hash accepts the typed text wins; no row, or no matching row, answers
    // false.
    for (q.first(); !q.eof(); q.next()) {
        if (passwordMatches(q.fieldByName(QStringLiteral("Passwords")).value(), typed)) {
            if (storedCode)
                *storedCode = q.fieldByName(QStringLiteral("UseCode")).asString();
            return true;
        }
    }
    return false;
}

} // namespace qj::shell
