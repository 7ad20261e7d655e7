#include "platform/office/GbkBytes.h"

#include <QTextCodec>

namespace qj::office {

QByteArray encodeGbk(const QString &text)
{
    static QTextCodec *const codec = QTextCodec::codecForName("GBK");
    return codec->fromUnicode(text);
}

QByteArray gbkPrefix(const QByteArray &gbk, int maxBytes)
{
    if (gbk.size() <= maxBytes)
        return gbk;
    int end = 0;
    while (end < gbk.size()) {
        // A lead byte of 0x81 and above starts a two-byte character.
        const int width = quint8(gbk[end]) >= 0x81 ? 2 : 1;
        if (end + width > maxBytes)
            break;
        end += width;
    }
    return gbk.left(end);
}

} // namespace qj::office
