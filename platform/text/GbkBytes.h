#pragma once
// Text written for the library's older programs in GBK (the Chinese Windows code page): delimited
// text, HTML pages and dBase tables. Widths and sizes in those files count GBK bytes.
#include <QByteArray>
#include <QString>

namespace qj::text {

/// The text in GBK; a character GBK has no code for becomes "?" (the same bytes as the
/// platform's GBK codec gives).
QByteArray encodeGbk(const QString &text);
/// The same into out (replacing its content), which keeps its room for the next text: a writer
/// of many cells allocates nothing per cell.
void encodeGbk(const QString &text, QByteArray &out);
/// The longest start of GBK bytes that is at most maxBytes long and does not cut a double-byte
/// character in two.
QByteArray gbkPrefix(const QByteArray &gbk, int maxBytes);
/// The length of that start.
int gbkPrefixLength(const QByteArray &gbk, int maxBytes);

} // namespace qj::text
