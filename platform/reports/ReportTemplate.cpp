/*
 * Reads and writes report templates as JSON and names band and object kinds for files and for
 * display. Two tables pair each kind with its JSON name and caption, and every lookup searches
 * them in order. fromJson builds a fresh template and assigns it only after everything parsed, so
 * a failed load leaves the template as it was; save writes through QSaveFile. Objects are written
 * mostly without keys their kind does not use or that hold defaults, and read back with defaults
 * for missing keys; bands are kept sorted by kind, then span, with at most one band per pair after
 * a load.
 */
#include "platform/reports/ReportTemplate.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

namespace qj::reports {
namespace {

// fromJson rejects any document whose format key differs from this; the version is written into
// each file but not checked when reading.
const char *const FormatName = "kelpo-report";
constexpr int FormatVersion = 1;

struct KindName {
    BandKind kind;
    const char *name;
    const char *caption;
};
// The order here is the order allBandKinds returns; sorting goes by the enum's values, not by this
// table.
const KindName BandNames[] = {
    {BandKind::PageHeader, "pageHeader", "页眉"},     {BandKind::ColumnHeader, "columnHeader", "栏头"},
    {BandKind::GroupHeader, "groupHeader", "分组头"}, {BandKind::MasterData, "masterData", "主数据"},
    {BandKind::GroupFooter, "groupFooter", "分组尾"}, {BandKind::Filler, "filler", "填充行"},
    {BandKind::PageSum, "pageSum", "页小计"},         {BandKind::DataFooter, "dataFooter", "数据尾"},
    {BandKind::PageFooter, "pageFooter", "页脚"},     {BandKind::Summary, "summary", "合计"},
};

struct ObjectName {
    ObjectKind kind;
    const char *name;
    const char *caption;
};
const ObjectName ObjectNames[] = {
    {ObjectKind::Text, "text", "文本"},
    {ObjectKind::Field, "field", "字段"},
    {ObjectKind::Line, "line", "线条"},
    {ObjectKind::Rect, "rect", "矩形"},
    {ObjectKind::Picture, "picture", "图片"},
    {ObjectKind::Barcode, "barcode", "条码"},
    {ObjectKind::Expression, "expression", "表达式"},
};

// Centre is tested before right; any other horizontal alignment, justified included, is written as
// left.
QString alignName(Qt::Alignment align)
{
    if (align & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (align & Qt::AlignRight)
        return QStringLiteral("right");
    return QStringLiteral("left");
}

QString valignName(Qt::Alignment align)
{
    if (align & Qt::AlignTop)
        return QStringLiteral("top");
    if (align & Qt::AlignBottom)
        return QStringLiteral("bottom");
    return QStringLiteral("center");
}

// Missing or unknown names read as left and vertical centre, the same defaults the writers fall
// back to.
Qt::Alignment alignFrom(const QString &h, const QString &v)
{
    Qt::Alignment a = h == QLatin1String("center")  ? Qt::AlignHCenter
                      : h == QLatin1String("right") ? Qt::AlignRight
                                                    : Qt::AlignLeft;
    a |= v == QLatin1String("top")      ? Qt::AlignTop
         : v == QLatin1String("bottom") ? Qt::AlignBottom
                                        : Qt::AlignVCenter;
    return a;
}

// Apart from the exact FrameAll value, sides are written as letters in L, T, R, B order: left and
// bottom give "LB", no side gives an empty string.
QString frameText(int frame)
{
    if (frame == FrameAll)
        return QStringLiteral("all");
    QString t;
    if (frame & FrameLeft)
        t += QLatin1Char('L');
    if (frame & FrameTop)
        t += QLatin1Char('T');
    if (frame & FrameRight)
        t += QLatin1Char('R');
    if (frame & FrameBottom)
        t += QLatin1Char('B');
    return t;
}

// Letters may come in any order and other characters are ignored; an empty or missing value gives
// FrameNone.
int frameFrom(const QString &text)
{
    if (text == QLatin1String("all"))
        return FrameAll;
    int f = FrameNone;
    if (text.contains(QLatin1Char('L')))
        f |= FrameLeft;
    if (text.contains(QLatin1Char('T')))
        f |= FrameTop;
    if (text.contains(QLatin1Char('R')))
        f |= FrameRight;
    if (text.contains(QLatin1Char('B')))
        f |= FrameBottom;
    return f;
}

// A text object's text goes under "text", an expression's under "expression" with its format as
// "mask"; a barcode's text only when it has one. Font, alignment and frame keys appear only for
// kinds that use them, colour only when not black, fill only when valid, and pen width only for
// lines, rectangles and framed objects.
QJsonObject objectToJson(const ReportObject &o)
{
    QJsonObject j;
    j[QStringLiteral("type")] = objectKindName(o.kind);
    j[QStringLiteral("x")] = o.rect.x();
    j[QStringLiteral("y")] = o.rect.y();
    j[QStringLiteral("w")] = o.rect.width();
    j[QStringLiteral("h")] = o.rect.height();
    const bool hasFont = o.kind == ObjectKind::Text || o.kind == ObjectKind::Field ||
                         o.kind == ObjectKind::Barcode || o.kind == ObjectKind::Expression;
    if (o.kind == ObjectKind::Text || (o.kind == ObjectKind::Barcode && !o.text.isEmpty()))
        j[QStringLiteral("text")] = o.text;
    if (!o.field.isEmpty())
        j[QStringLiteral("field")] = o.field;
    if (o.kind == ObjectKind::Expression) {
        j[QStringLiteral("expression")] = o.text;
        if (!o.format.isEmpty())
            j[QStringLiteral("mask")] = o.format;
        if (!o.master.isEmpty())
            j[QStringLiteral("master")] = o.master;
        if (o.resetAfterPrint)
            j[QStringLiteral("resetAfterPrint")] = true;
    } else if (!o.format.isEmpty()) {
        j[QStringLiteral("format")] = o.format;
    }
    if (hasFont) {
        QJsonObject f;
        f[QStringLiteral("family")] = o.fontFamily;
        f[QStringLiteral("size")] = o.fontSize;
        if (o.bold)
            f[QStringLiteral("bold")] = true;
        if (o.italic)
            f[QStringLiteral("italic")] = true;
        if (o.underline)
            f[QStringLiteral("underline")] = true;
        j[QStringLiteral("font")] = f;
    }
    if (o.kind == ObjectKind::Text || o.kind == ObjectKind::Field || o.kind == ObjectKind::Expression) {
        j[QStringLiteral("align")] = alignName(o.align);
        j[QStringLiteral("valign")] = valignName(o.align);
        if (o.wordWrap)
            j[QStringLiteral("wrap")] = true;
        if (o.autoSize)
            j[QStringLiteral("autoSize")] = true;
        if (o.autoStretch)
            j[QStringLiteral("autoStretch")] = true;
        if (o.frame != FrameNone)
            j[QStringLiteral("frame")] = frameText(o.frame);
    }
    if (o.color != QColor(Qt::black))
        j[QStringLiteral("color")] = o.color.name();
    if (o.fill.isValid())
        j[QStringLiteral("fill")] = o.fill.name();
    if (o.kind == ObjectKind::Line || o.kind == ObjectKind::Rect || o.frame != FrameNone)
        j[QStringLiteral("pen")] = o.penWidth;
    if (o.kind == ObjectKind::Barcode) {
        j[QStringLiteral("symbology")] = o.symbology;
        j[QStringLiteral("showText")] = o.showText;
    }
    if (o.kind == ObjectKind::Picture) {
        if (!o.file.isEmpty())
            j[QStringLiteral("file")] = o.file;
        if (!o.imageData.isEmpty())
            j[QStringLiteral("data")] = QString::fromLatin1(o.imageData.toBase64());
        j[QStringLiteral("keepAspect")] = o.keepAspect;
    }
    return j;
}

// An unknown type fails before o is touched. Every key is read whatever the kind, so missing ones
// clear the field, except font family and size, pen width and symbology, which keep o's own
// values, and showText and keepAspect, which default to true.
bool objectFromJson(const QJsonObject &j, ReportObject &o, QString *error)
{
    const QString type = j.value(QStringLiteral("type")).toString();
    auto it = std::find_if(std::begin(ObjectNames), std::end(ObjectNames),
                           [&](const ObjectName &n) { return type == QLatin1String(n.name); });
    if (it == std::end(ObjectNames)) {
        if (error)
            *error = QStringLiteral("未知的对象类型: %1").arg(type);
        return false;
    }
    o.kind = it->kind;
    o.rect = QRectF(j.value(QStringLiteral("x")).toDouble(), j.value(QStringLiteral("y")).toDouble(),
                    j.value(QStringLiteral("w")).toDouble(), j.value(QStringLiteral("h")).toDouble());
    o.text = j.value(QStringLiteral("text")).toString();
    o.field = j.value(QStringLiteral("field")).toString();
    o.format = j.value(QStringLiteral("format")).toString();
    if (o.kind == ObjectKind::Expression) {
        // For expressions the expression and mask keys replace the text and format read just
        // above.
        o.text = j.value(QStringLiteral("expression")).toString();
        o.format = j.value(QStringLiteral("mask")).toString();
        o.master = j.value(QStringLiteral("master")).toString();
        o.resetAfterPrint = j.value(QStringLiteral("resetAfterPrint")).toBool();
    }
    const QJsonObject f = j.value(QStringLiteral("font")).toObject();
    // Without a font object the bold, italic and underline flags also keep o's own values.
    if (!f.isEmpty()) {
        o.fontFamily = f.value(QStringLiteral("family")).toString(o.fontFamily);
        o.fontSize = f.value(QStringLiteral("size")).toDouble(o.fontSize);
        o.bold = f.value(QStringLiteral("bold")).toBool();
        o.italic = f.value(QStringLiteral("italic")).toBool();
        o.underline = f.value(QStringLiteral("underline")).toBool();
    }
    o.align =
        alignFrom(j.value(QStringLiteral("align")).toString(), j.value(QStringLiteral("valign")).toString());
    o.wordWrap = j.value(QStringLiteral("wrap")).toBool();
    o.autoSize = j.value(QStringLiteral("autoSize")).toBool();
    o.autoStretch = j.value(QStringLiteral("autoStretch")).toBool();
    o.frame = frameFrom(j.value(QStringLiteral("frame")).toString());
    // Colours change only when their key is present, so an absent fill stays as o had it.
    if (j.contains(QStringLiteral("color")))
        o.color = QColor(j.value(QStringLiteral("color")).toString());
    if (j.contains(QStringLiteral("fill")))
        o.fill = QColor(j.value(QStringLiteral("fill")).toString());
    o.penWidth = j.value(QStringLiteral("pen")).toDouble(o.penWidth);
    o.symbology = j.value(QStringLiteral("symbology")).toString(o.symbology);
    o.showText = j.value(QStringLiteral("showText")).toBool(true);
    o.file = j.value(QStringLiteral("file")).toString();
    o.imageData = QByteArray::fromBase64(j.value(QStringLiteral("data")).toString().toLatin1());
    o.keepAspect = j.value(QStringLiteral("keepAspect")).toBool(true);
    return true;
}

} // namespace

QFont ReportObject::font() const
{
    QFont f(fontFamily);
    // A size of zero or less prints at 9 points.
    f.setPointSizeF(fontSize > 0 ? fontSize : 9);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

void ReportObject::setFont(const QFont &f)
{
    fontFamily = f.family();
    // A font sized in pixels reports no point size, and is stored as 9 points.
    fontSize = f.pointSizeF() > 0 ? f.pointSizeF() : 9;
    bold = f.bold();
    italic = f.italic();
    underline = f.underline();
}

// The kind's caption, followed by what the object shows: the text of texts and expressions, a
// bracketed field name for bound fields, barcodes and pictures, else a barcode's text or a
// picture's file; lines and rectangles get the caption alone.
QString ReportObject::caption() const
{
    QString what;
    switch (kind) {
    case ObjectKind::Text:
        what = text;
        break;
    case ObjectKind::Expression:
        what = text;
        break;
    case ObjectKind::Field:
        what = QLatin1Char('[') + field + QLatin1Char(']');
        break;
    case ObjectKind::Barcode:
        what = field.isEmpty() ? text : QLatin1Char('[') + field + QLatin1Char(']');
        break;
    case ObjectKind::Picture:
        what = field.isEmpty() ? file : QLatin1Char('[') + field + QLatin1Char(']');
        break;
    default:
        break;
    }
    return what.isEmpty() ? objectKindCaption(kind) : objectKindCaption(kind) + QLatin1Char(' ') + what;
}

QString bandKindName(BandKind kind)
{
    for (const auto &n : BandNames)
        if (n.kind == kind)
            return QString::fromLatin1(n.name);
    return {};
}

QString bandKindCaption(BandKind kind)
{
    for (const auto &n : BandNames)
        if (n.kind == kind)
            return QString::fromUtf8(n.caption);
    return {};
}

QString bandCaption(const ReportBand &band)
{
    QString caption = bandKindCaption(band.kind);
    if (!band.expression.isEmpty())
        caption += QStringLiteral(" [%1]").arg(band.expression);
    // Spans are counted from 0 but shown from 1, so span 1 reads as the second.
    if (band.span > 0)
        caption += QStringLiteral(" 第%1拼页").arg(band.span + 1);
    return caption;
}

QString objectKindName(ObjectKind kind)
{
    for (const auto &n : ObjectNames)
        if (n.kind == kind)
            return QString::fromLatin1(n.name);
    return {};
}

QString objectKindCaption(ObjectKind kind)
{
    for (const auto &n : ObjectNames)
        if (n.kind == kind)
            return QString::fromUtf8(n.caption);
    return {};
}

QList<BandKind> allBandKinds()
{
    QList<BandKind> kinds;
    for (const auto &n : BandNames)
        kinds << n.kind;
    return kinds;
}

bool ReportTemplate::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("无法打开报表文件: %1").arg(path);
        return false;
    }
    // Only failing to open is reported here; every other error comes from fromJson.
    return fromJson(file.readAll(), error);
}

bool ReportTemplate::save(const QString &path, QString *error) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("无法写入报表文件: %1").arg(path);
        return false;
    }
    file.write(toJson());
    // QSaveFile replaces the old file only on commit, so a failed save leaves the previous
    // template in place.
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("无法写入报表文件: %1").arg(path);
        return false;
    }
    return true;
}

bool ReportTemplate::fromJson(const QByteArray &json, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // A document that is not a JSON object yields an empty root and so fails the format check
    // below.
    const QJsonObject root = doc.object();
    if (doc.isNull() || root.value(QStringLiteral("format")).toString() != QLatin1String(FormatName)) {
        if (error)
            *error = QStringLiteral("不是报表模板文件");
        return false;
    }
    ReportTemplate t;
    t.title = root.value(QStringLiteral("title")).toString();
    const QJsonObject p = root.value(QStringLiteral("page")).toObject();
    // Missing page sizes keep a fresh template's defaults; margins are read only as an array of
    // exactly four values, left, top, right, bottom.
    t.page.width = p.value(QStringLiteral("width")).toDouble(t.page.width);
    t.page.height = p.value(QStringLiteral("height")).toDouble(t.page.height);
    const QJsonArray m = p.value(QStringLiteral("margins")).toArray();
    if (m.size() == 4) {
        t.page.marginLeft = m[0].toDouble();
        t.page.marginTop = m[1].toDouble();
        t.page.marginRight = m[2].toDouble();
        t.page.marginBottom = m[3].toDouble();
    }
    for (const QJsonValue &bv : root.value(QStringLiteral("bands")).toArray()) {
        const QJsonObject b = bv.toObject();
        const QString type = b.value(QStringLiteral("type")).toString();
        auto it = std::find_if(std::begin(BandNames), std::end(BandNames),
                               [&](const KindName &n) { return type == QLatin1String(n.name); });
        if (it == std::end(BandNames)) {
            if (error)
                *error = QStringLiteral("未知的栏目类型: %1").arg(type);
            return false;
        }
        ReportBand band;
        band.kind = it->kind;
        band.height = b.value(QStringLiteral("height")).toDouble(band.height);
        // Columns are at least 1 and span at least 0, whatever the file says.
        band.columns = std::max(1, b.value(QStringLiteral("columns")).toInt(1));
        band.columnWidth = b.value(QStringLiteral("columnWidth")).toDouble(0);
        band.columnGap = b.value(QStringLiteral("columnGap")).toDouble(0);
        band.span = std::max(0, b.value(QStringLiteral("span")).toInt(0));
        band.expression = b.value(QStringLiteral("expression")).toString();
        for (const QJsonValue &ov : b.value(QStringLiteral("objects")).toArray()) {
            ReportObject o;
            if (!objectFromJson(ov.toObject(), o, error))
                return false;
            band.objects.push_back(std::move(o));
        }
        // A second band of the same kind and span fails the whole load.
        if (t.band(band.kind, band.span)) {
            if (error)
                *error = QStringLiteral("栏目重复: %1").arg(type);
            return false;
        }
        t.bands.push_back(std::move(band));
    }
    t.rowsPerPage = std::max(0, root.value(QStringLiteral("rowsPerPage")).toInt(0));
    // Bands are sorted after loading, so the file's band order does not matter.
    t.sortBands();
    *this = std::move(t);
    return true;
}

QByteArray ReportTemplate::toJson() const
{
    QJsonObject root;
    root[QStringLiteral("format")] = QLatin1String(FormatName);
    root[QStringLiteral("version")] = FormatVersion;
    root[QStringLiteral("title")] = title;
    QJsonObject p;
    p[QStringLiteral("width")] = page.width;
    p[QStringLiteral("height")] = page.height;
    p[QStringLiteral("margins")] =
        QJsonArray{page.marginLeft, page.marginTop, page.marginRight, page.marginBottom};
    root[QStringLiteral("page")] = p;
    if (rowsPerPage > 0)
        root[QStringLiteral("rowsPerPage")] = rowsPerPage;
    QJsonArray bandArray;
    for (const ReportBand &band : bands) {
        QJsonObject b;
        b[QStringLiteral("type")] = bandKindName(band.kind);
        b[QStringLiteral("height")] = band.height;
        // Columns are written only for master data with more than one column, and then the gap is
        // written even when zero.
        if (band.span > 0)
            b[QStringLiteral("span")] = band.span;
        if (!band.expression.isEmpty())
            b[QStringLiteral("expression")] = band.expression;
        if (band.kind == BandKind::MasterData && band.columns > 1) {
            b[QStringLiteral("columns")] = band.columns;
            if (band.columnWidth > 0)
                b[QStringLiteral("columnWidth")] = band.columnWidth;
            b[QStringLiteral("columnGap")] = band.columnGap;
        }
        QJsonArray objects;
        for (const ReportObject &o : band.objects)
            objects.append(objectToJson(o));
        b[QStringLiteral("objects")] = objects;
        bandArray.append(b);
    }
    root[QStringLiteral("bands")] = bandArray;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QStringList ReportTemplate::referencedNames() const
{
    // Matches a bracketed name without brackets, '#' or ':' inside, with an optional ':' suffix:
    // "[qty:0.00]" yields "qty", while "[#x]" is not matched.
    static const QRegularExpression expr(QStringLiteral("\\[([^\\[\\]#:]+)(:[^\\]]*)?\\]"));
    QStringList names;
    auto add = [&names](const QString &name) {
        // Duplicates are dropped regardless of case, keeping the first spelling found.
        if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
            names << name;
    };
    for (const ReportBand &band : bands)
        for (const ReportObject &o : band.objects) {
            add(o.field.trimmed());
            // Bracketed names are looked for only in plain texts and in barcodes not bound to a
            // field; expressions are not scanned.
            if (o.kind == ObjectKind::Text || (o.kind == ObjectKind::Barcode && o.field.isEmpty())) {
                auto it = expr.globalMatch(o.text);
                while (it.hasNext())
                    add(it.next().captured(1).trimmed());
            }
        }
    return names;
}

// The pointer points into bands and is lost when bands grows or is sorted.
ReportBand *ReportTemplate::band(BandKind kind, int span)
{
    for (ReportBand &b : bands)
        if (b.kind == kind && b.span == span)
            return &b;
    return nullptr;
}

const ReportBand *ReportTemplate::band(BandKind kind, int span) const
{
    for (const ReportBand &b : bands)
        if (b.kind == kind && b.span == span)
            return &b;
    return nullptr;
}

int ReportTemplate::spanCount() const
{
    // At least 1; with spans 0 and 2 present the count is 3.
    int count = 1;
    for (const ReportBand &b : bands)
        count = std::max(count, b.span + 1);
    return count;
}

ReportBand &ReportTemplate::ensureBand(BandKind kind, int span)
{
    if (ReportBand *b = band(kind, span))
        return *b;
    ReportBand b;
    b.kind = kind;
    b.span = span;
    // A new band is 7 mm high for master data, else 10.
    b.height = kind == BandKind::MasterData ? 7 : 10;
    bands.push_back(b);
    sortBands();
    // Looked up again because the push and the sort moved the band; the reference holds until
    // bands next changes.
    return *band(kind, span);
}

void ReportTemplate::sortBands()
{
    // Stable, so bands with the same kind and span keep their order.
    std::stable_sort(bands.begin(), bands.end(), [](const ReportBand &a, const ReportBand &b) {
        return std::pair(int(a.kind), a.span) < std::pair(int(b.kind), b.span);
    });
}

} // namespace qj::reports
