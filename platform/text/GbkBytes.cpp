#include "platform/text/GbkBytes.h"

#include <QTextCodec>

#include <vector>

namespace qj::text {

namespace {

/// Every character's GBK code (one byte below 0x80, else two; 0: none), built once from the
/// platform's GBK codec. A table walk is many times quicker than a codec call per cell, which
/// counts when a hundred thousand records are written.
const std::vector<quint16> &gbkTable()
{
    static const std::vector<quint16> table = [] {
        std::vector<quint16> t(0x10000, 0);
        QTextCodec *codec = QTextCodec::codecForName("GBK");
        for (int c = 0; c < 0x80; ++c)
            t[size_t(c)] = quint16(c);
        auto learn = [&](const QByteArray &bytes, quint16 code) {
            const QString s = codec->toUnicode(bytes);
            if (s.size() == 1 && s[0] != QChar::ReplacementCharacter && s[0].unicode() >= 0x80 &&
                t[s[0].unicode()] == 0)
                t[s[0].unicode()] = code;
        };
        learn(QByteArray(1, char(0x80)), 0x80);
        QByteArray pair(2, '\0');
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F)
                    continue;
                pair[0] = char(lead);
                pair[1] = char(trail);
                learn(pair, quint16(lead << 8 | trail));
            }
        return t;
    }();
    return table;
}

} // namespace

QByteArray encodeGbk(const QString &text)
{
    QByteArray out;
    encodeGbk(text, out);
    return out;
}

void encodeGbk(const QString &text, QByteArray &out)
{
    const std::vector<quint16> &table = gbkTable();
    // Room for the longest result, written through a pointer and cut to its length after: a byte
    // at a time through append() costs a call per byte. resize() keeps the room it has.
    out.resize(text.size() * 2);
    char *const begin = out.data();
    char *o = begin;
    const auto *const u16 = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = u16[i];
        if (u < 0x80) {
            *o++ = char(u);
            continue;
        }
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(u16[i + 1]))
            ++i; // beyond GBK: one "?" for the pair
        const quint16 code = QChar::isSurrogate(u) ? 0 : table[u];
        if (code == 0) {
            *o++ = '?';
        } else if (code < 0x100) {
            *o++ = char(code);
        } else {
            *o++ = char(code >> 8);
            *o++ = char(code & 0xFF);
        }
    }
    out.resize(o - begin);
}

QByteArray gbkPrefix(const QByteArray &gbk, int maxBytes)
{
    return gbk.size() <= maxBytes ? gbk : gbk.left(gbkPrefixLength(gbk, maxBytes));
}

int gbkPrefixLength(const QByteArray &gbk, int maxBytes)
{
    if (gbk.size() <= maxBytes)
        return int(gbk.size());
    int end = 0;
    while (end < gbk.size()) {
        // A lead byte of 0x81 and above starts a two-byte character.
        const int width = quint8(gbk[end]) >= 0x81 ? 2 : 1;
        if (end + width > maxBytes)
            break;
        end += width;
    }
    return end;
}

} // namespace qj::text
