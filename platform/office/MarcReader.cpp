#include "platform/office/MarcReader.h"

#include "platform/office/ReadError.h"

#include <QString>

namespace qj::office {

namespace {

constexpr int LeaderLength = 24;
constexpr int EntryLength = 12;

// Line breaks, spaces and other control bytes around a record; the three structure marks are
// part of the record and stay.
bool isBlank(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return b <= 0x20 && c != MarcRecordEnd && c != MarcFieldEnd && c != MarcSubfieldMark;
}

QByteArray trimmed(const QByteArray &bytes)
{
    qsizetype from = 0, to = bytes.size();
    while (from < to && isBlank(bytes[from]))
        ++from;
    while (to > from && isBlank(bytes[to - 1]))
        --to;
    return bytes.mid(from, to - from);
}

bool allDigits(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

QString printable(const QByteArray &bytes)
{
    QString text;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text += b >= 0x20 && b < 0x7F ? QString(QLatin1Char(c))
                                      : QStringLiteral("\\x%1").arg(b, 2, 16, QLatin1Char('0'));
    }
    return text;
}

[[noreturn]] void fail(int number, const QString &reason)
{
    throw ReadError(QStringLiteral("第 %1 条记录：%2").arg(number).arg(reason));
}

} // namespace

std::optional<MarcRecord> readMarcRecord(const QByteArray &bytes, int number)
{
    const QByteArray record = trimmed(bytes);
    if (record.isEmpty())
        return std::nullopt;
    if (record.size() < LeaderLength)
        fail(number, QStringLiteral("记录不完整（不足 %1 字节的记录头）").arg(LeaderLength));

    MarcRecord result;
    result.number = number;
    result.leader = record.left(LeaderLength);
    const QByteArray rest = record.mid(LeaderLength);
    const qsizetype directoryEnd = rest.indexOf(MarcFieldEnd);
    if (directoryEnd < 0)
        fail(number, QStringLiteral("目录没有结束符，记录不完整"));
    const QByteArray directory = rest.left(directoryEnd);
    const QByteArray data = rest.mid(directoryEnd + 1);

    // A directory whose length is no multiple of twelve is read as the nearest whole number
    // of entries (halves to even): a short remainder is ignored, a long one is an entry cut off.
    const qsizetype whole = directory.size() / EntryLength;
    const qsizetype remainder = directory.size() % EntryLength;
    const qsizetype count =
        whole + ((remainder > EntryLength / 2 || (remainder == EntryLength / 2 && whole % 2 == 1)) ? 1 : 0);
    result.fields.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
        const QByteArray entry = directory.mid(i * EntryLength, EntryLength);
        if (entry.size() < EntryLength)
            fail(number, QStringLiteral("目录第 %1 项不完整：“%2”").arg(i + 1).arg(printable(entry)));
        const QByteArray tag = entry.left(3);
        const QByteArray length = entry.mid(3, 4);
        const QByteArray start = entry.mid(7, 5);
        if (!allDigits(length))
            fail(number, QStringLiteral("字段 %1 的长度“%2”不是数字").arg(printable(tag), printable(length)));
        if (!allDigits(start))
            fail(number,
                 QStringLiteral("字段 %1 的起始位置“%2”不是数字").arg(printable(tag), printable(start)));
        const int len = length.toInt();
        const int pos = start.toInt();
        if (qsizetype(pos) + len > data.size())
            fail(number, QStringLiteral("字段 %1（位置 %2，长度 %3）超出记录数据（%4 字节）")
                             .arg(printable(tag))
                             .arg(pos)
                             .arg(len)
                             .arg(data.size()));
        result.fields.push_back(MarcField{tag, data.mid(pos, len)});
    }

    // The leader's first five bytes give the record's length with its terminator. A record
    // whose terminator was lost runs on into the next one and still reads as sound by its
    // directory alone: only the length tells that records were swallowed.
    const QByteArray stated = result.leader.left(5);
    if (!allDigits(stated))
        fail(number, QStringLiteral("记录头中的记录长度“%1”不是数字").arg(printable(stated)));
    const qsizetype actual = record.size() + 1;
    if (actual != stated.toInt())
        fail(number,
             QStringLiteral("记录长度 %1 字节，与记录头所记的 %2 字节不符（记录结束符丢失，或记录不完整）")
                 .arg(actual)
                 .arg(stated.toInt()));
    return result;
}

std::vector<MarcRecord> readMarcRecords(const QByteArray &file)
{
    // Standard files end every record with 0x1D and often have no line breaks at all; older
    // exports put one record on each line without the terminator.
    const char separator = file.contains(MarcRecordEnd) ? MarcRecordEnd : '\n';
    std::vector<MarcRecord> records;
    qsizetype from = 0;
    int number = 0;
    while (from <= file.size()) {
        qsizetype end = file.indexOf(separator, from);
        if (end < 0)
            end = file.size();
        const QByteArray piece = file.mid(from, end - from);
        from = end + 1;
        if (trimmed(piece).isEmpty())
            continue;
        if (auto record = readMarcRecord(piece, ++number))
            records.push_back(std::move(*record));
    }
    return records;
}

std::optional<QByteArray> marcSubfield(const MarcField &field, char code)
{
    const QByteArray &d = field.data;
    for (qsizetype i = d.indexOf(MarcSubfieldMark); i >= 0 && i + 1 < d.size();
         i = d.indexOf(MarcSubfieldMark, i + 1)) {
        if (d[i + 1] != code)
            continue;
        qsizetype end = i + 2;
        while (end < d.size() && d[end] != MarcSubfieldMark && d[end] != MarcFieldEnd)
            ++end;
        return d.mid(i + 2, end - i - 2);
    }
    return std::nullopt;
}

} // namespace qj::office
