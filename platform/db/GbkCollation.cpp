#include "GbkCollation.h"

#include <QByteArray>
#include <QString>
#include <QTextCodec>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

namespace qj::db::detail {

namespace {

// A character whose GBK bytes the table does not hold as one key.
constexpr std::uint16_t kNoKey = 0xFFFF;

/// Each character of the basic plane as one number that orders as its GBK bytes do: a byte
/// below 0x81 as itself, two bytes as lead * 256 + trail (a lead byte is 0x81 or more, so every
/// one-byte character orders before every two-byte one, as its bytes do). Characters the table
/// cannot hold so are kNoKey.
const std::array<std::uint16_t, 0x10000> &gbkKeys()
{
    static const std::unique_ptr<std::array<std::uint16_t, 0x10000>> keys = [] {
        auto k = std::make_unique<std::array<std::uint16_t, 0x10000>>();
        QTextCodec *gbk = QTextCodec::codecForName("GBK");
        for (int u = 0; u < 0x10000; ++u) {
            (*k)[size_t(u)] = kNoKey;
            if (u >= 0xD800 && u <= 0xDFFF)
                continue; // half of a pair: never a character by itself
            const QByteArray b = gbk->fromUnicode(QString(QChar(char16_t(u))));
            const auto byte = [&b](int i) { return std::uint16_t(static_cast<unsigned char>(b[i])); };
            if (b.size() == 1 && byte(0) < 0x81)
                (*k)[size_t(u)] = byte(0);
            else if (b.size() == 2 && byte(0) >= 0x81 && (byte(0) << 8 | byte(1)) != kNoKey)
                (*k)[size_t(u)] = std::uint16_t(byte(0) << 8 | byte(1));
        }
        return k;
    }();
    return *keys;
}

/// The next character of well-formed UTF-8 of the basic plane, its bytes consumed; -1 for
/// anything else (a malformed sequence, a character beyond the plane).
int nextCharacter(const unsigned char *&p, const unsigned char *end)
{
    const unsigned c = *p;
    if (c < 0x80) {
        ++p;
        return int(c);
    }
    const auto continuation = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF && end - p >= 2 && continuation(p[1])) {
        const int u = int((c & 0x1F) << 6 | (p[1] & 0x3F));
        p += 2;
        return u;
    }
    if (c >= 0xE0 && c <= 0xEF && end - p >= 3 && continuation(p[1]) && continuation(p[2])) {
        const int u = int((c & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
        if (u < 0x800 || (u >= 0xD800 && u <= 0xDFFF))
            return -1; // an overlong form or half of a pair
        p += 3;
        return u;
    }
    return -1;
}

/// The texts converted to GBK and their bytes compared: what the keys stand for, for texts they
/// do not cover.
int compareConverted(int len1, const void *s1, int len2, const void *s2)
{
    static QTextCodec *gbk = QTextCodec::codecForName("GBK");
    const QByteArray a = gbk->fromUnicode(QString::fromUtf8(static_cast<const char *>(s1), len1));
    const QByteArray b = gbk->fromUnicode(QString::fromUtf8(static_cast<const char *>(s2), len2));
    const int n = std::min(a.size(), b.size());
    const int c = std::memcmp(a.constData(), b.constData(), size_t(n));
    if (c != 0)
        return c;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

} // namespace

int gbkCompare(void *, int len1, const void *s1, int len2, const void *s2)
{
    // A sort of a million titles compares each a score of times: a character at a time from a
    // table, without converting either text (which took most of a sort's time).
    const std::array<std::uint16_t, 0x10000> &keys = gbkKeys();
    const auto *a = static_cast<const unsigned char *>(s1);
    const auto *b = static_cast<const unsigned char *>(s2);
    const unsigned char *aEnd = a + len1;
    const unsigned char *bEnd = b + len2;
    while (a < aEnd && b < bEnd) {
        const int ca = nextCharacter(a, aEnd);
        const int cb = nextCharacter(b, bEnd);
        if (ca < 0 || cb < 0)
            return compareConverted(len1, s1, len2, s2);
        const std::uint16_t ka = keys[size_t(ca)];
        const std::uint16_t kb = keys[size_t(cb)];
        if (ka == kNoKey || kb == kNoKey)
            return compareConverted(len1, s1, len2, s2);
        if (ka != kb)
            return ka < kb ? -1 : 1;
    }
    return a < aEnd ? 1 : (b < bEnd ? -1 : 0);
}

} // namespace qj::db::detail
