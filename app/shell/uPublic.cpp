/*
 * Holds the program's shared helpers: message boxes, a digit test, weekday names, the spelling
 * codes of a name, and ISBN conversion and formatting. LookupNameCodes reads Ime.DCT from the
 * program folder on first use and keeps it in a static cache. ResetNameCodeCache drops that cache,
 * so the next lookup reads the file again. A name is encoded to GBK bytes and looked up two bytes
 * at a time, collecting one code byte per character for each of the three codes. The ISBN
 * functions strip hyphens and throw std::invalid_argument on a short or non-digit input.
 */
#include "uPublic.h"

#include "platform/ui/AppPaths.h"
#include "platform/ui/Prompt.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QTextCodec>

#include <memory>
#include <stdexcept>

// A null parent falls back to the active window, which can itself be null.
static QWidget *boxParent(QWidget *parent) { return parent ? parent : QApplication::activeWindow(); }

void ShowInfo(const QString &text, QWidget *parent)
{
    qj::ui::message(boxParent(parent), QStringLiteral("信息"), text, qj::ui::PromptIcon::Information,
                    QMessageBox::Ok, QMessageBox::Ok);
}

bool ConfirmExitUnsaved(QWidget *parent)
{
    // No is the default button, so only an explicit Yes returns true.
    return qj::ui::message(boxParent(parent), QStringLiteral("提示！"),
                           QStringLiteral("数据未存盘，是否退出？"), qj::ui::PromptIcon::Question,
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

bool IsAllDigits(const QString &text)
{
    // An empty text has no non-digit, so it returns true.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString WeekdayName(int n)
{
    static const char16_t *const names[] = {u"日", u"一", u"二", u"三", u"四", u"五", u"六"};
    // Only indexes 0 to 6 are in the table; any other gives an empty string.
    if (n < 0 || n > 6)
        return QString();
    return QString::fromUtf16(names[n]);
}

// ---- LookupNameCodes --------------------------------------------------------------------------

namespace {

// These are 1-based; codeAt reads line[position - 1].
constexpr int PosWubi = 7; // 1-based byte positions of a dictionary line
constexpr int PosStroke = 13;
constexpr int PosPinyin = 37;

/// The codes of one dictionary line: the bytes at the three positions, 0 when the position is
/// blank (a byte <= ' ', as Trim removes) or beyond the line.
struct LineCodes {
    char wb = 0;
    char wbh = 0;
    char py = 0;
};

struct NameDictionary {
    /// Key: the line's first two bytes (one for a one-byte line) with the length in bit 16,
    /// so a one-byte key never equals a two-byte one. Only the first line of a key is kept.
    QHash<quint32, LineCodes> lines;
};

quint32 keyOf(const char *bytes, qsizetype length)
{
    // For example, bytes 0xB0 0xA1 give 0x2B0A1, and the one byte 'A' gives 0x10041.
    const auto b0 = quint32(quint8(bytes[0]));
    if (length == 1)
        return (1u << 16) | b0;
    return (2u << 16) | (b0 << 8) | quint32(quint8(bytes[1]));
}

char codeAt(const char *line, qsizetype length, int position)
{
    // A line too short for a position has no code there, e.g. a 20-byte line has no pinyin code at
    // 37.
    if (position > length)
        return 0;
    const char c = line[position - 1];
    // The byte is compared unsigned, so GBK bytes of 0x80 and above are kept and not read as
    // negative.
    return quint8(c) <= quint8(' ') ? 0 : c;
}

QTextCodec *gbkCodec()
{
    // The codec can be null when GBK is unavailable; each caller then falls back to another
    // encoding.
    static QTextCodec *const codec = QTextCodec::codecForName("GBK");
    return codec;
}

std::unique_ptr<NameDictionary> &cachedDictionary()
{
    static std::unique_ptr<NameDictionary> dictionary;
    return dictionary;
}

void addLine(NameDictionary &d, const char *line, qsizetype length)
{
    if (length <= 0)
        return;
    const quint32 key = keyOf(line, length < 2 ? length : 2);
    // On duplicate keys the earliest line in the file wins.
    if (d.lines.contains(key))
        return;
    d.lines.insert(key, LineCodes{codeAt(line, length, PosWubi), codeAt(line, length, PosStroke),
                                  codeAt(line, length, PosPinyin)});
}

std::unique_ptr<NameDictionary> loadDictionary()
{
    auto d = std::make_unique<NameDictionary>();
    QFile file(qj::programPath(QStringLiteral("Ime.DCT")));
    // A missing file gives an empty dictionary that stays cached, so lookups return empty codes
    // until ResetNameCodeCache.
    if (!file.open(QIODevice::ReadOnly))
        return d;
    const QByteArray data = file.readAll();
    d->lines.reserve(8000);
    // Lines end in CR LF, LF or CR.
    const char *p = data.constData();
    const char *const end = p + data.size();
    while (p < end) {
        const char *eol = p;
        while (eol < end && *eol != '\n' && *eol != '\r')
            ++eol;
        addLine(*d, p, eol - p);
        // A CR LF pair is consumed as one ending; the empty lines between other endings reach
        // addLine with length 0 and are skipped.
        if (eol < end && *eol == '\r' && eol + 1 < end && eol[1] == '\n')
            ++eol;
        p = eol + 1;
    }
    return d;
}

const NameDictionary &dictionary()
{
    auto &d = cachedDictionary();
    if (!d)
        d = loadDictionary();
    return *d;
}

QString decodeCodes(const QByteArray &bytes)
{
    bool ascii = true;
    for (const char c : bytes)
        ascii = ascii && quint8(c) < 0x80;
    // Pure ASCII codes are returned without the codec.
    if (ascii)
        return QString::fromLatin1(bytes);
    QTextCodec *codec = gbkCodec();
    return codec ? codec->toUnicode(bytes) : QString::fromLatin1(bytes);
}

} // namespace

void ResetNameCodeCache() { cachedDictionary().reset(); }

NameCodes LookupNameCodes(const QString &name)
{
    const NameDictionary &d = dictionary();
    NameCodes result;
    if (name.isEmpty() || d.lines.isEmpty())
        return result;
    QTextCodec *codec = gbkCodec();
    // Without GBK the name is encoded in the local 8-bit encoding.
    const QByteArray bytes = codec ? codec->fromUnicode(name) : name.toLocal8Bit();
    QByteArray py, wb, wbh;
    const qsizetype n = bytes.size();
    py.reserve(n / 2 + 1);
    wb.reserve(n / 2 + 1);
    wbh.reserve(n / 2 + 1);
    // Each byte pair is taken as one character; an odd trailing byte is looked up under a one-byte
    // key, and pairs without a line are skipped.
    for (qsizetype i = 0; i < n; i += 2) {
        const auto it = d.lines.constFind(keyOf(bytes.constData() + i, n - i >= 2 ? 2 : 1));
        if (it == d.lines.constEnd())
            continue;
        // Blank codes are skipped per code, so the three results can differ in length.
        if (it->wbh)
            wbh.append(it->wbh);
        if (it->py)
            py.append(it->py);
        if (it->wb)
            wb.append(it->wb);
    }
    result.py = decodeCodes(py);
    result.wb = decodeCodes(wb);
    result.wbh = decodeCodes(wbh);
    return result;
}

// ---- ISBN -------------------------------------------------------------------------------------

QString StripHyphens(const QString &text)
{
    QString out = text;
    out.remove(QLatin1Char('-'));
    return out;
}

/// The digit at a 1-based position; std::invalid_argument when missing or not "0" to "9"
/// (the original's integer conversion error).
static int digitAt(const QString &t, int position)
{
    if (position < 1 || position > t.size())
        throw std::invalid_argument("ISBN too short");
    const QChar c = t.at(position - 1);
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
        throw std::invalid_argument("ISBN character is not a digit");
    return c.unicode() - '0';
}

QString Isbn13To10(const QString &isbn13)
{
    const QString t = StripHyphens(isbn13);
    int sum = 0;
    // Digits 4 to 12 get weights 10 down to 2; for 9787111213826 the sum is 151 and 151 % 11 = 8,
    // so the check is 3 and the result is 7111213823.
    for (int pos = 4, weight = 10; pos <= 12; ++pos, --weight)
        sum += weight * digitAt(t, pos);
    const int check = (11 - sum % 11) % 11;
    // A check of 10 is written as a lowercase x.
    const QString checkText = check == 10 ? QStringLiteral("x") : QString::number(check);
    return t.mid(3, 9) + checkText;
}

QString Isbn10To13(const QString &isbn10)
{
    // left(9) drops the ISBN-10 check digit before the 978 prefix is added.
    const QString t = QStringLiteral("978") + StripHyphens(isbn10).left(9);
    int sum = 0;
    for (int pos = 1; pos <= 12; ++pos)
        sum += (pos % 2 == 1 ? 1 : 3) * digitAt(t, pos);
    const int check = (10 - sum % 10) % 10;
    return t + QString::number(check);
}

QString FormatIsbn13(const QString &s)
{
    const QChar hyphen = QLatin1Char('-');
    // The groups are fixed at 3-1-4-4-1, whatever the input; a short input gives empty groups from
    // mid.
    return s.mid(0, 3) + hyphen + s.mid(3, 1) + hyphen + s.mid(4, 4) + hyphen + s.mid(8, 4) + hyphen +
           s.mid(12, 1);
}

QString FormatIsbn10(const QString &s)
{
    const QChar hyphen = QLatin1Char('-');
    // The groups are fixed at 1-4-4-1, whatever the input.
    return s.mid(0, 1) + hyphen + s.mid(1, 4) + hyphen + s.mid(5, 4) + hyphen + s.mid(9, 1);
}
