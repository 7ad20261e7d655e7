#pragma once
// Text written for the library's older programs in GBK (the Chinese Windows code page): delimited
// text, HTML pages and dBase tables. Widths and sizes in those files count GBK bytes.
#include <QByteArray>
#include <QString>

namespace qj::office {

/// The text in GBK; a character GBK has no code for becomes "?".
QByteArray encodeGbk(const QString &text);
/// The longest start of GBK bytes that is at most maxBytes long and does not cut a double-byte
/// character in two.
QByteArray gbkPrefix(const QByteArray &gbk, int maxBytes);

} // namespace qj::office
