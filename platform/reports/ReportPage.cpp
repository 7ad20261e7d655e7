/*
 * Draws the laid-out items of a report page on any QPainter device and builds those items from
 * template objects. paintPage walks a page's items, and paintItem turns each item's millimetre box
 * into device units by the given resolution before drawing text, lines, rectangles, images or
 * barcodes. A text item takes one of three routes: the report's own lines from formatLines (as the
 * text export lays them out), the painter's word wrap, or drawFittedLines, where fitLine cuts or
 * condenses each line to the box. encodeBarcode turns data into a BarcodeShape through zint, in
 * the symbol's own units, and paintBarcode scales that shape into its target. renderPage paints a
 * page onto a white image, and styledItem and objectPicture fill an item from a ReportObject.
 */
#include "platform/reports/ReportPage.h"

#include "platform/reports/PrintFonts.h"
#include "platform/reports/ReportLines.h"
#include "platform/reports/ReportTemplate.h"
#include "platform/ui/AppPaths.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <zint.h>

namespace qj::reports {
namespace {

// A name a template may give, the zint symbology it selects, and whether the symbol is drawn at
// one scale both ways and centred.
struct SymbologyName {
    const char *name;
    int id;
    bool square;
};
// The symbologies a library uses on books, cards and shelves; others can be given by number.
const SymbologyName Symbologies[] = {
    {"code128", BARCODE_CODE128, false},
    {"code39", BARCODE_CODE39, false},
    {"code93", BARCODE_CODE93, false},
    {"ean13", BARCODE_EANX, false},
    {"ean8", BARCODE_EANX, false},
    {"upca", BARCODE_UPCA, false},
    {"isbn", BARCODE_ISBNX, false},
    {"codabar", BARCODE_CODABAR, false},
    {"interleaved25", BARCODE_C25INTER, false},
    {"qrcode", BARCODE_QRCODE, true},
    {"datamatrix", BARCODE_DATAMATRIX, true},
    {"pdf417", BARCODE_PDF417, false},
};

// sx and sy are device units per millimetre: at 300 dpi sx = 300 / 25.4 ≈ 11.81, so a box 10 mm
// wide becomes about 118.1 units.
QRectF toDevice(const QRectF &mm, double sx, double sy)
{
    return QRectF(mm.x() * sx, mm.y() * sy, mm.width() * sx, mm.height() * sy);
}

/// Whether the painter writes a PDF (a file, or a print job, which goes to the queue as one).
bool writesPdf(const QPainter &painter)
{
    // The engine is checked first, since a painter that is not active has none.
    return painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Pdf;
}

/// The font a text is drawn in on the painter's device: as reports print (a PDF's text reading
/// back as printed).
QFont drawingFont(const QPainter &painter, const QFont &font)
{
    return writesPdf(painter) ? pdfFont(font) : printFont(font);
}

QFont deviceFont(const QPainter &painter, QFont font, double dpiY)
{
    // Point sizes resolve against the device's logical resolution; scale them so the text keeps
    // its printed size at the resolution the page is being drawn at.
    const int logical = painter.device() ? painter.device()->logicalDpiY() : 72;
    // At 96 logical dpi drawn for 300 dpi, 9 points become 9 × 300 / 96 = 28.125 points. A font
    // set by pixel size has no point size and is left as it is.
    if (logical > 0 && font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * dpiY / logical);
    return drawingFont(painter, font);
}

// A full frame is one rectangle so its corners join; any other set of sides is drawn line by line.
// The brush is cleared so the rectangle is never filled.
void drawFrame(QPainter &painter, const QRectF &r, int frame, const QPen &pen)
{
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (frame == FrameAll) {
        painter.drawRect(r);
        return;
    }
    if (frame & FrameLeft)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (frame & FrameTop)
        painter.drawLine(r.topLeft(), r.topRight());
    if (frame & FrameRight)
        painter.drawLine(r.topRight(), r.bottomRight());
    if (frame & FrameBottom)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
}

/// The longest beginning of the line that ends on a whole character and fits the room.
QString wholeCharactersThatFit(const QString &line, const TextMeasure &measure, double room)
{
    // Grapheme boundaries keep a surrogate pair or a combining mark with its base. toNextBoundary
    // answers -1 at the end, which ends the loop; an empty line yields no ends and an empty
    // result.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, line);
    std::vector<qsizetype> ends;
    for (qsizetype end = characters.toNextBoundary(); end > 0; end = characters.toNextBoundary())
        ends.push_back(end);
    // partition_point relies on the fitting ends forming a prefix, the width growing with length.
    // With ends {1, 2, 3} of which the first two fit, it points at 3 and the line keeps left(2).
    const auto fits = std::partition_point(ends.begin(), ends.end(), [&](qsizetype end) {
        return measure.fits(QStringView(line).left(end), room);
    });
    return line.left(fits == ends.begin() ? 0 : *std::prev(fits));
}

/// The lines of a one-line-per-line text item, each fitted to the box (fitLine), drawn as a
/// block aligned in it. A line is drawn narrower by the painter's scale where it is condensed,
/// and also where the device's hinted glyphs come out a little wider than the measure's, so it
/// never runs past the box on any device.
void drawFittedLines(QPainter &painter, const PageItem &item, const QRectF &inner, double sx)
{
    // Metrics of the font actually drawn on this device (hinted), which may differ from
    // TextMeasure's unhinted measure.
    const QFontMetricsF metrics(painter.font(), painter.device());
    const QStringList lines = item.text.split(u'\n');
    std::vector<FittedLine> fitted;
    fitted.reserve(size_t(lines.size()));
    bool narrowed = false;
    for (const QString &line : lines) {
        // fitLine works in millimetres, so the room is the inner width divided back by sx.
        FittedLine f = fitLine(item, line, inner.width() / sx);
        const double drawn = metrics.horizontalAdvance(f.text);
        // A line the device draws wider than the box is narrowed further: inner width 100 and
        // drawn width 104 at scale 1 give 100 / 104 ≈ 0.96.
        if (inner.width() > 0 && drawn * f.scale > inner.width())
            f.scale = inner.width() / drawn;
        narrowed = narrowed || f.scale < 1;
        fitted.push_back(std::move(f));
    }
    // When no line is narrowed, one drawText call places the whole block with the item's own
    // alignment.
    if (!narrowed) {
        QStringList texts;
        for (const FittedLine &f : fitted)
            texts << f.text;
        painter.drawText(inner, int(item.align), texts.join(u'\n'));
        return;
    }
    // Otherwise each line is drawn on its own, so the block's vertical place is worked out here
    // from the alignment, the top by default.
    const double lineHeight = metrics.height();
    const double block = lineHeight * double(fitted.size());
    double y = inner.top();
    if (item.align & Qt::AlignBottom)
        y = inner.bottom() - block;
    else if (item.align & Qt::AlignVCenter)
        y = inner.top() + (inner.height() - block) / 2;
    const int horizontal = int(item.align & Qt::AlignHorizontal_Mask);
    for (const FittedLine &f : fitted) {
        painter.save();
        // Translating to the left edge before scaling only x keeps the left edge fixed; a
        // rectangle inner.width() / f.scale wide then covers exactly the inner width on the
        // device.
        painter.translate(inner.left(), 0);
        painter.scale(f.scale, 1);
        painter.drawText(QRectF(0, y, inner.width() / f.scale, lineHeight), horizontal | Qt::AlignVCenter,
                         f.text);
        painter.restore();
        y += lineHeight;
    }
}

} // namespace

int barcodeSymbology(const QString &name)
{
    // A table name is matched first (" QRCode " matches qrcode); otherwise a number counts only
    // when zint reports it valid, and 0 means unknown.
    const QString n = name.trimmed().toLower();
    for (const auto &s : Symbologies)
        if (n == QLatin1String(s.name))
            return s.id;
    bool ok = false;
    const int id = n.toInt(&ok);
    return ok && ZBarcode_ValidID(id) ? id : 0;
}

QStringList barcodeSymbologyNames()
{
    QStringList names;
    for (const auto &s : Symbologies)
        names << QString::fromLatin1(s.name);
    return names;
}

std::shared_ptr<const BarcodeShape> encodeBarcode(const QString &symbology, const QString &data,
                                                  bool showText)
{
    // A shape is always returned: an unknown symbology, empty data or a zint failure sets its
    // error text instead of its bars, and callers check error.
    auto shape = std::make_shared<BarcodeShape>();
    const int id = barcodeSymbology(symbology);
    if (id == 0) {
        shape->error = QStringLiteral("未知的条码类型: %1").arg(symbology);
        return shape;
    }
    if (data.isEmpty()) {
        shape->error = QStringLiteral("条码无数据");
        return shape;
    }
    // A symbology given by number that is not in the table keeps the default square value.
    for (const auto &s : Symbologies)
        if (s.id == id)
            shape->square = s.square;
    zint_symbol *symbol = ZBarcode_Create();
    symbol->symbology = id;
    // The data goes to zint as UTF-8 bytes, which UNICODE_MODE expects.
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = showText ? 1 : 0;
    const QByteArray bytes = data.toUtf8();
    int rc = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char *>(bytes.constData()),
                             int(bytes.size()));
    // Results below ZINT_ERROR are warnings, so the symbol is still laid out as vectors.
    if (rc < ZINT_ERROR)
        rc = ZBarcode_Buffer_Vector(symbol, 0);
    if (rc >= ZINT_ERROR || !symbol->vector) {
        // The message is copied before the symbol that holds it is deleted.
        shape->error = QString::fromUtf8(symbol->errtxt);
        ZBarcode_Delete(symbol);
        return shape;
    }
    const zint_vector *v = symbol->vector;
    // Size and every shape below are in the vector's units; paintBarcode scales them to the
    // target.
    shape->size = QSizeF(v->width, v->height);
    for (const zint_vector_rect *r = v->rectangles; r; r = r->next)
        shape->bars << QRectF(r->x, r->y, r->width, r->height);
    for (const zint_vector_circle *c = v->circles; c; c = c->next)
        shape->circles << QRectF(c->x - c->diameter / 2, c->y - c->diameter / 2, c->diameter, c->diameter);
    for (const zint_vector_hexagon *h = v->hexagons; h; h = h->next) {
        shape->hexagonCentres << QPointF(h->x, h->y);
        // One diameter serves all hexagons: the last one's.
        shape->hexagonDiameter = h->diameter;
    }
    for (const zint_vector_string *s = v->strings; s; s = s->next) {
        BarcodeShape::Text t;
        t.pos = QPointF(s->x, s->y);
        t.size = s->fsize;
        t.halign = s->halign;
        t.text = QString::fromUtf8(reinterpret_cast<const char *>(s->text), s->length);
        shape->texts << t;
    }
    ZBarcode_Delete(symbol);
    return shape;
}

void paintBarcode(QPainter &painter, const QRectF &target, const BarcodeShape &shape, const QColor &color,
                  const QString &fontFamily)
{
    // An empty shape (such as one that failed to encode) or target draws nothing, and the scales
    // below never divide by a zero size.
    if (shape.size.isEmpty() || target.isEmpty())
        return;
    double sx = target.width() / shape.size.width();
    double sy = target.height() / shape.size.height();
    QPointF origin = target.topLeft();
    if (shape.square) {
        // A target 40 × 20 for a 20 × 20 symbol gives sx = 2, sy = 1; both become 1 and the origin
        // moves (40 − 20) / 2 = 10 to the right.
        sx = sy = std::min(sx, sy);
        origin += QPointF((target.width() - shape.size.width() * sx) / 2,
                          (target.height() - shape.size.height() * sy) / 2);
    }
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    for (const QRectF &r : shape.bars)
        painter.drawRect(
            QRectF(origin.x() + r.x() * sx, origin.y() + r.y() * sy, r.width() * sx, r.height() * sy));
    for (const QRectF &c : shape.circles)
        painter.drawEllipse(
            QRectF(origin.x() + c.x() * sx, origin.y() + c.y() * sy, c.width() * sx, c.height() * sy));
    for (const QPointF &h : shape.hexagonCentres) {
        const double d = shape.hexagonDiameter / 2;
        // A hexagon is drawn as an ellipse of its diameter scaled each way.
        painter.drawEllipse(QPointF(origin.x() + h.x() * sx, origin.y() + h.y() * sy), d * sx, d * sy);
    }
    painter.setPen(color);
    for (const BarcodeShape::Text &t : shape.texts) {
        QFont font(fontFamily.isEmpty() ? QStringLiteral("Sans Serif") : fontFamily);
        // zint's font size scaled like the bar heights, at least one pixel.
        font.setPixelSize(std::max(1, int(t.size * sy + 0.5)));
        font = drawingFont(painter, font);
        painter.setFont(font);
        const QPointF base(origin.x() + t.pos.x() * sx, origin.y() + t.pos.y() * sy);
        const QFontMetricsF fm(font, painter.device());
        const double w = fm.horizontalAdvance(t.text);
        // halign 1 puts the text's left edge at the position, 2 its right edge, anything else
        // centres it there.
        const double x = t.halign == 1 ? base.x() : t.halign == 2 ? base.x() - w : base.x() - w / 2;
        painter.drawText(QPointF(x, base.y()), t.text);
    }
    painter.restore();
}

// A line that fits is kept as is; a label loses the whole characters past the room; any other
// source keeps its text and is condensed: 40 mm of text in 30 mm of room gives scale 0.75. A zero
// width or room leaves scale 1.
FittedLine fitLine(const PageItem &item, const QString &line, double room)
{
    const TextMeasure &measure = TextMeasure::of(item.font);
    if (measure.fits(line, room))
        return {line, 1};
    if (item.source == PageItem::Source::Label)
        return {wholeCharactersThatFit(line, measure, room), 1};
    const double width = measure.width(line);
    return {line, width > 0 && room > 0 ? room / width : 1};
}

void paintItem(QPainter &painter, const PageItem &item, double dpiX, double dpiY)
{
    // The item's box is in millimetres; the pen takes the mean of both scales so a rule keeps its
    // thickness when x and y resolutions differ.
    const double sx = dpiX / 25.4, sy = dpiY / 25.4;
    const QRectF r = toDevice(item.rect, sx, sy);
    QPen pen(item.color, std::max(0.0, item.penWidth * (sx + sy) / 2));
    pen.setCapStyle(Qt::FlatCap);
    switch (item.kind) {
    case PageItem::Kind::Text: {
        if (item.fill.isValid())
            painter.fillRect(r, item.fill);
        if (item.frame)
            drawFrame(painter, r, item.frame, pen);
        painter.setPen(item.color);
        painter.setFont(deviceFont(painter, item.font, dpiY));
        // A little inner space, as printed forms leave between rule and text.
        const double pad = FramedTextPadding * sx;
        const QRectF inner =
            r.adjusted(item.frame & FrameLeft ? pad : 0, 0, item.frame & FrameRight ? -pad : 0, 0);
        painter.save();
        // Lines the report lays out itself were fitted to the box with unhinted metrics; painted
        // hinted at a small scale they can come out a pixel or two wider, and clipping there would
        // cut their last character. Their width is already settled, so they are clipped only above
        // and below; the painter's own wrapping is held to the box both ways.
        const double sideways = item.lineLayout ? 1e6 : 1;
        // The clip is widened one unit above and below, and sideways only for the report's own
        // lines.
        painter.setClipRect(r.adjusted(-sideways, -1, sideways, 1), Qt::IntersectClip);
        if (item.lineLayout) {
            // The report's own lines, as the text export lays them out: the block centred
            // vertically (never above the top), each line aligned in the box.
            const TextMeasure &measure = TextMeasure::of(item.font);
            const QStringList lines =
                formatLines(item.text, item.rect.width(), measure, item.autoSize, item.wordWrap);
            const double lineHeight = measure.lineHeight() * sy;
            // With lines taller than the box, max keeps the block's top at the box's top; lines
            // starting at or below the bottom are not drawn.
            double y = r.top() + std::max(0.0, (r.height() - lines.size() * lineHeight) / 2);
            const int horizontal = int(item.align & Qt::AlignHorizontal_Mask);
            for (const QString &line : lines) {
                if (y >= r.bottom())
                    break;
                painter.drawText(QRectF(inner.left(), y, inner.width(), lineHeight),
                                 horizontal | Qt::AlignVCenter | Qt::TextDontClip, line);
                y += lineHeight;
            }
        } else if (item.wordWrap) {
            painter.drawText(inner, int(item.align) | Qt::TextWordWrap, item.text);
        } else {
            // Text without wrap or line layout is drawn one line per '\n', each fitted to the box.
            drawFittedLines(painter, item, inner, sx);
        }
        painter.restore();
        break;
    }
    case PageItem::Kind::Line:
        painter.setPen(pen);
        painter.drawLine(r.topLeft(), r.bottomRight());
        break;
    case PageItem::Kind::Rect:
        // A rectangle with no pen width has no outline; the brush is reset after so its fill does
        // not carry over to later drawing on this painter.
        painter.setPen(item.penWidth > 0 ? pen : QPen(Qt::NoPen));
        painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
        painter.drawRect(r);
        painter.setBrush(Qt::NoBrush);
        break;
    case PageItem::Kind::Image: {
        if (item.image.isNull())
            break;
        QRectF target = r;
        if (item.keepAspect) {
            // With keepAspect the image is scaled to fit the box without distortion and centred in
            // it.
            QSizeF s = QSizeF(item.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
            target = QRectF(r.x() + (r.width() - s.width()) / 2, r.y() + (r.height() - s.height()) / 2,
                            s.width(), s.height());
        }
        painter.drawImage(target, item.image);
        break;
    }
    case PageItem::Kind::Barcode:
        if (!item.barcode)
            break;
        // An error shape is drawn as a red rectangle holding the item's text.
        if (!item.barcode->error.isEmpty()) {
            // An unencodable value still shows on the page, so the operator sees which one.
            painter.setPen(QPen(Qt::red, 1));
            painter.drawRect(r);
            painter.setFont(deviceFont(painter, item.font, dpiY));
            painter.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, item.text);
        } else {
            paintBarcode(painter, r, *item.barcode, item.color, item.font.family());
        }
        break;
    }
}

void paintPage(QPainter &painter, const ReportPage &page, double dpiX, double dpiY, bool paper)
{
    // save and restore keep the render hints set here from leaking to the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // paper paints the whole page white, for devices without a background of their own.
    if (paper)
        painter.fillRect(QRectF(0, 0, page.size.width() * dpiX / 25.4, page.size.height() * dpiY / 25.4),
                         Qt::white);
    for (const PageItem &item : page.items)
        paintItem(painter, item, dpiX, dpiY);
    painter.restore();
}

QImage renderPage(const ReportPage &page, double dpi)
{
    // A4's 210 mm at 300 dpi is 2480.3 pixels, rounded to 2480; the image records 300 / 0.0254 ≈
    // 11811 dots per metre.
    const QSize px(int(page.size.width() * dpi / 25.4 + 0.5), int(page.size.height() * dpi / 25.4 + 0.5));
    QImage image(px, QImage::Format_RGB32);
    image.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, page, dpi, dpi);
    return image;
}

PageItem::Kind pageItemKind(ObjectKind kind)
{
    // Barcode, and any value outside the listed cases, falls through to the barcode kind.
    switch (kind) {
    case ObjectKind::Text:
    case ObjectKind::Field:
    case ObjectKind::Expression:
        return PageItem::Kind::Text;
    case ObjectKind::Line:
        return PageItem::Kind::Line;
    case ObjectKind::Rect:
        return PageItem::Kind::Rect;
    case ObjectKind::Picture:
        return PageItem::Kind::Image;
    case ObjectKind::Barcode:
        break;
    }
    return PageItem::Kind::Barcode;
}

PageItem styledItem(const ReportObject &o)
{
    PageItem item;
    item.rect = o.rect;
    item.font = o.font();
    item.align = o.align;
    item.wordWrap = o.wordWrap;
    item.frame = o.frame;
    item.color = o.color;
    item.fill = o.fill;
    item.penWidth = o.penWidth;
    item.keepAspect = o.keepAspect;
    item.autoSize = o.autoSize;
    // Auto-sized and stretching objects draw the report's own lines, so screen, printer and text
    // export break them alike.
    item.lineLayout = o.autoSize || o.autoStretch;
    item.kind = pageItemKind(o.kind);
    // Other kinds keep the item's default source.
    if (o.kind == ObjectKind::Expression)
        item.source = PageItem::Source::Expression;
    else if (o.kind == ObjectKind::Field)
        item.source = PageItem::Source::Field;
    return item;
}

QImage pictureFile(const QString &path)
{
    // A relative path is resolved by programPath.
    return QImage(QFileInfo(path).isAbsolute() ? path : qj::programPath(path));
}

QImage objectPicture(const ReportObject &o)
{
    // Embedded data wins over a file; with neither, the null image makes paintItem draw nothing.
    if (!o.imageData.isEmpty())
        return QImage::fromData(o.imageData);
    if (!o.file.isEmpty())
        return pictureFile(o.file);
    return {};
}

} // namespace qj::reports
