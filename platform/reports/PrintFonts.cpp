#include "platform/reports/PrintFonts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QRawFont>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtEndian>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace qj::reports {

namespace {

quint16 u16(const QByteArray &b, qsizetype at)
{
    return at + 2 <= b.size() ? qFromBigEndian<quint16>(b.constData() + at) : 0;
}

quint32 u32(const QByteArray &b, qsizetype at)
{
    return at + 4 <= b.size() ? qFromBigEndian<quint32>(b.constData() + at) : 0;
}

void put16(QByteArray &b, quint16 v)
{
    char bytes[2];
    qToBigEndian(v, bytes);
    b.append(bytes, 2);
}

void put32(QByteArray &b, quint32 v)
{
    char bytes[4];
    qToBigEndian(v, bytes);
    b.append(bytes, 4);
}

/// The unified ideographs, with the extensions: the characters a Chinese text is made of.
bool isUnifiedIdeograph(char32_t c)
{
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x20000 && c <= 0x3FFFF);
}

/// A face's Unicode character map: code -> glyph, in code order.
using CharMap = std::map<char32_t, quint32>;

/// The map of a "cmap" table, from its full Unicode subtable (format 12) when it has one, else
/// from its basic one (format 4). The format 14 subtable (variation sequences) comes back in
/// `variations` when there is one.
std::optional<CharMap> readCharMap(const QByteArray &cmap, QByteArray *variations)
{
    const quint16 count = u16(cmap, 2);
    qsizetype full = -1, basic = -1;
    for (quint16 i = 0; i < count; ++i) {
        const qsizetype record = 4 + 8 * qsizetype(i);
        const quint16 platform = u16(cmap, record), encoding = u16(cmap, record + 2);
        const qsizetype offset = u32(cmap, record + 4);
        const quint16 format = u16(cmap, offset);
        if (format == 12 && (platform == 3 || platform == 0))
            full = offset;
        else if (format == 4 && (platform == 3 || platform == 0) && basic < 0)
            basic = offset;
        else if (format == 14 && platform == 0 && encoding == 5 && variations)
            *variations = cmap.mid(offset, u32(cmap, offset + 2));
    }
    CharMap map;
    if (full >= 0) {
        const quint32 groups = u32(cmap, full + 12);
        if (full + 16 + qsizetype(groups) * 12 > cmap.size())
            return std::nullopt;
        for (quint32 g = 0; g < groups; ++g) {
            const qsizetype at = full + 16 + qsizetype(g) * 12;
            const quint32 first = u32(cmap, at), last = u32(cmap, at + 4), glyph = u32(cmap, at + 8);
            if (last < first || last > 0x10FFFF)
                return std::nullopt;
            for (quint32 c = first; c <= last; ++c)
                map[c] = glyph + (c - first);
        }
        return map;
    }
    if (basic < 0)
        return std::nullopt;
    const qsizetype segments = u16(cmap, basic + 6) / 2;
    const qsizetype ends = basic + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                    ranges = deltas + 2 * segments;
    if (ranges + 2 * segments > cmap.size())
        return std::nullopt;
    for (qsizetype s = 0; s < segments; ++s) {
        const quint16 first = u16(cmap, starts + 2 * s), last = u16(cmap, ends + 2 * s);
        const quint16 delta = u16(cmap, deltas + 2 * s), range = u16(cmap, ranges + 2 * s);
        for (quint32 c = first; c <= last && c != 0xFFFF; ++c) {
            quint32 glyph = 0;
            if (range == 0) {
                glyph = quint16(c + delta);
            } else {
                const qsizetype at = ranges + 2 * s + range + 2 * qsizetype(c - first);
                glyph = u16(cmap, at);
                if (glyph != 0)
                    glyph = quint16(glyph + delta);
            }
            if (glyph != 0)
                map[c] = glyph;
        }
    }
    return map;
}

/// Takes out of the map each code whose glyph is also an ideograph's of a higher code (a radical
/// drawn as its ideograph): a reader of the PDF then finds the ideograph for the glyph. Answers
/// whether any was taken out.
bool dropCodesBelowTheirIdeograph(CharMap &map)
{
    QHash<quint32, char32_t> ideographOf; // glyph -> the lowest ideograph showing it
    for (const auto &[code, glyph] : map)
        if (isUnifiedIdeograph(code) && !ideographOf.contains(glyph))
            ideographOf.insert(glyph, code);
    bool dropped = false;
    for (auto it = map.begin(); it != map.end();) {
        const auto ideograph = ideographOf.constFind(it->second);
        if (ideograph != ideographOf.cend() && *ideograph > it->first) {
            it = map.erase(it);
            dropped = true;
        } else {
            ++it;
        }
    }
    return dropped;
}

/// A "cmap" table of the map: its full Unicode subtable (format 12), after the variation
/// sequences when there are any.
QByteArray writeCharMap(const CharMap &map, const QByteArray &variations)
{
    std::vector<std::pair<char32_t, quint32>> groups; // first code, first glyph; lengths below
    std::vector<quint32> lengths;
    for (const auto &[code, glyph] : map) {
        if (!groups.empty() && groups.back().first + lengths.back() == code &&
            groups.back().second + lengths.back() == glyph) {
            ++lengths.back();
            continue;
        }
        groups.emplace_back(code, glyph);
        lengths.push_back(1);
    }
    QByteArray full;
    put16(full, 12);
    put16(full, 0);
    put32(full, quint32(16 + 12 * groups.size()));
    put32(full, 0);
    put32(full, quint32(groups.size()));
    for (size_t g = 0; g < groups.size(); ++g) {
        put32(full, groups[g].first);
        put32(full, groups[g].first + lengths[g] - 1);
        put32(full, groups[g].second);
    }
    const bool withVariations = !variations.isEmpty();
    const quint32 header = 4 + 8 * (withVariations ? 2 : 1);
    QByteArray cmap;
    put16(cmap, 0);
    put16(cmap, withVariations ? 2 : 1);
    if (withVariations) {
        put16(cmap, 0);
        put16(cmap, 5);
        put32(cmap, header);
    }
    put16(cmap, 3);
    put16(cmap, 10);
    put32(cmap, header + quint32(variations.size()));
    cmap += variations;
    cmap += full;
    return cmap;
}

/// A "name" table naming the copy (Windows English names).
QByteArray writeNames(const QString &family, const QString &style)
{
    QString postScript = family + u'-' + style;
    postScript.remove(u' ');
    const std::pair<quint16, QString> names[] = {
        {1, family}, {2, style}, {3, postScript}, {4, family + u' ' + style}, {6, postScript}};
    QByteArray strings;
    QByteArray table;
    put16(table, 0);
    put16(table, quint16(std::size(names)));
    put16(table, quint16(6 + 12 * std::size(names)));
    for (const auto &[id, text] : names) {
        const qsizetype offset = strings.size();
        for (const QChar c : text)
            put16(strings, c.unicode());
        put16(table, 3);
        put16(table, 1);
        put16(table, 0x0409);
        put16(table, id);
        put16(table, quint16(strings.size() - offset));
        put16(table, quint16(offset));
    }
    return table + strings;
}

quint32 checksum(const QByteArray &bytes)
{
    quint32 sum = 0;
    const qsizetype whole = bytes.size() / 4 * 4;
    for (qsizetype i = 0; i < whole; i += 4)
        sum += qFromBigEndian<quint32>(bytes.constData() + i);
    if (whole < bytes.size()) {
        char last[4] = {0, 0, 0, 0};
        std::copy(bytes.constData() + whole, bytes.constData() + bytes.size(), last);
        sum += qFromBigEndian<quint32>(last);
    }
    return sum;
}

/// The tables a font file may hold: those of the face are copied, the map and the names
/// replaced.
const char *const TableTags[] = {
    "BASE", "CBDT", "CBLC", "CFF ", "CFF2", "COLR", "CPAL", "EBDT", "EBLC", "EBSC", "GDEF", "GPOS",
    "GSUB", "HVAR", "JSTF", "LTSH", "MATH", "MVAR", "OS/2", "PCLT", "STAT", "SVG ", "VDMX", "VORG",
    "VVAR", "avar", "cmap", "cvar", "cvt ", "fpgm", "fvar", "gasp", "glyf", "gvar", "hdmx", "head",
    "hhea", "hmtx", "kern", "loca", "maxp", "meta", "name", "post", "prep", "sbix", "vhea", "vmtx"};

/// The bytes of a font file of one face: its tables, the map and the names given.
QByteArray writeFontFile(const QRawFont &face, const QByteArray &cmap, const QByteArray &names)
{
    std::vector<std::pair<QByteArray, QByteArray>> tables; // tag order: TableTags is sorted
    for (const char *tag : TableTags) {
        QByteArray bytes = qstrcmp(tag, "cmap") == 0   ? cmap
                           : qstrcmp(tag, "name") == 0 ? names
                                                       : face.fontTable(tag);
        if (!bytes.isEmpty())
            tables.emplace_back(QByteArray(tag), std::move(bytes));
    }
    const auto has = [&](const char *tag) {
        return std::any_of(tables.begin(), tables.end(), [&](const auto &t) { return t.first == tag; });
    };
    if (!has("head") || !has("maxp") || !has("hhea") || !has("hmtx"))
        return {};
    const quint16 count = quint16(tables.size());
    quint16 power = 1, log = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    QByteArray file;
    put32(file, has("CFF ") || has("CFF2") ? 0x4F54544F : 0x00010000); // "OTTO" or TrueType
    put16(file, count);
    put16(file, quint16(power * 16));
    put16(file, log);
    put16(file, quint16(count * 16 - power * 16));
    quint32 offset = quint32(12 + 16 * count);
    qsizetype headAt = -1;
    for (auto &[tag, bytes] : tables) {
        if (tag == "head") {
            if (bytes.size() < 12)
                return {};
            qToBigEndian<quint32>(0, bytes.data() + 8); // the adjustment is summed as 0
        }
        file += tag;
        put32(file, checksum(bytes));
        put32(file, offset);
        put32(file, quint32(bytes.size()));
        offset += quint32((bytes.size() + 3) / 4 * 4);
    }
    file.reserve(offset);
    for (const auto &[tag, bytes] : tables) {
        if (tag == "head")
            headAt = file.size();
        file += bytes;
        file.append((4 - bytes.size() % 4) % 4, '\0');
    }
    qToBigEndian<quint32>(0xB1B0AFBA - checksum(file), file.data() + headAt + 8);
    return file;
}

/// Where copies of faces are kept between runs.
QString copiesFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    return QDir(base).filePath(QStringLiteral("kelpo/print-fonts"));
}

/// The family of the read-back copy of a face, made (or found made) and registered; the face's
/// own family when its map needs no copy, empty when the copy cannot be had.
QString copyOfFace(const QRawFont &face)
{
    const QByteArray cmap = face.fontTable("cmap");
    QByteArray variations;
    std::optional<CharMap> map = readCharMap(cmap, &variations);
    if (!map || !dropCodesBelowTheirIdeograph(*map))
        return face.familyName();
    const QString family = face.familyName() + QStringLiteral(" ReadBack");
    const QString style = face.styleName().isEmpty() ? QStringLiteral("Regular") : face.styleName();
    // The copy is named by what it is made of, so a changed font makes a new copy.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(cmap);
    hash.addData(face.fontTable("head"));
    hash.addData(face.fontTable("hmtx"));
    hash.addData((family + u'\n' + style).toUtf8());
    const QString path =
        QDir(copiesFolder()).filePath(QString::fromLatin1(hash.result().toHex()) + QStringLiteral(".otf"));
    if (!QFile::exists(path)) {
        const QByteArray bytes =
            writeFontFile(face, writeCharMap(*map, variations), writeNames(family, style));
        QSaveFile file(path);
        if (bytes.isEmpty() || !QDir().mkpath(copiesFolder()) || !file.open(QIODevice::WriteOnly) ||
            file.write(bytes) != bytes.size() || !file.commit())
            return {};
    }
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

} // namespace

QFont printFont(QFont font)
{
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

QFont pdfFont(QFont font)
{
    font = printFont(font);
    // The families asked for, once per font (a report prints in a few): the copy before the
    // font's own Chinese face, or after a font without Chinese, whose Chinese it then draws.
    static QHash<QString, QStringList> familiesOf; // font key -> families to ask for
    static QHash<QString, QString> copies;         // face -> family of its copy
    const QString fontKey = font.key();
    auto known = familiesOf.constFind(fontKey);
    if (known == familiesOf.cend()) {
        QStringList families = font.families();
        if (families.isEmpty())
            families << font.family();
        const QRawFont face = QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese);
        if (face.isValid()) {
            const QString key = face.familyName() + u'\n' + face.styleName();
            auto it = copies.constFind(key);
            if (it == copies.cend())
                it = copies.insert(key, copyOfFace(face));
            if (!it->isEmpty() && *it != face.familyName()) {
                if (QFontInfo(font).family() == face.familyName())
                    families.prepend(*it);
                else
                    families.append(*it);
            }
        }
        known = familiesOf.insert(fontKey, families);
    }
    font.setFamilies(*known);
    return font;
}

} // namespace qj::reports
