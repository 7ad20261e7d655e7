#include "platform/text/GbkText.h"

#include <QTextCodec>

namespace qj::text {

namespace {

/// Whether the bytes are whole GB18030 characters: one byte below 0x80, two bytes (lead
/// 0x81-0xFE, trail 0x40-0xFE but 0x7F) or four (lead, 0x30-0x39, 0x81-0xFE, 0x30-0x39). The
/// converter itself drops a lead byte cut off at the end without a word.
bool wholeCharacters(const QByteArray &bytes, bool *ascii)
{
    *ascii = true;
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        if (b[i] < 0x80) {
            ++i;
            continue;
        }
        *ascii = false;
        if (b[i] == 0x80 || b[i] == 0xFF || i + 1 >= n)
            return false;
        if (b[i + 1] >= 0x30 && b[i + 1] <= 0x39) {
            if (i + 3 >= n || b[i + 2] < 0x81 || b[i + 2] == 0xFF || b[i + 3] < 0x30 || b[i + 3] > 0x39)
                return false;
            i += 4;
        } else {
            if (b[i + 1] < 0x40 || b[i + 1] == 0x7F || b[i + 1] == 0xFF)
                return false;
            i += 2;
        }
    }
    return true;
}

} // namespace

std::optional<QString> decodeGbk(const QByteArray &bytes)
{
    static QTextCodec *const codec = QTextCodec::codecForName("GB18030");
    bool ascii = true;
    if (!wholeCharacters(bytes, &ascii))
        return std::nullopt;
    if (ascii)
        return QString::fromLatin1(bytes);
    QTextCodec::ConverterState state;
    QString text = codec->toUnicode(bytes.constData(), int(bytes.size()), &state);
    if (state.invalidChars > 0 || state.remainingChars > 0 || text.contains(QChar::ReplacementCharacter))
        return std::nullopt;
    return text;
}

} // namespace qj::text
