#pragma once
// Prepared pages as display lists in millimetres, painted onto any device (preview image,
// designer canvas, printer, PDF) at that device's resolution, so print and PDF stay sharp.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

#include <memory>
#include <type_traits>
#include <vector>

class QPainter;

namespace qj::reports {

/// A barcode as libzint lays it out, in its own units; painted by scaling into a rectangle.
struct BarcodeShape {
    struct Text {
        QPointF pos; // baseline point; halign tells which point of the text it is
        double size = 0;
        int halign = 0; // 0 centre, 1 left, 2 right
        QString text;
    };
    QSizeF size;
    QVector<QRectF> bars;
    QVector<QRectF> circles; // bounding squares of dots (dot codes)
    QVector<QPointF> hexagonCentres;
    double hexagonDiameter = 0;
    QVector<Text> texts;
    bool square = false; // matrix codes keep their proportions
    QString error;       // set when the data cannot be encoded
};

/// The zint symbology for a name ("code128", "ean13", "qrcode" or a number); 0 when unknown.
int barcodeSymbology(const QString &name);
/// The names the designer offers.
QStringList barcodeSymbologyNames();
/// Encodes data with libzint; an error leaves bars empty and sets error.
std::shared_ptr<const BarcodeShape> encodeBarcode(const QString &symbology, const QString &data,
                                                  bool showText);
/// Draws the shape filling target (device units); text uses the font's family.
void paintBarcode(QPainter &painter, const QRectF &target, const BarcodeShape &shape, const QColor &color,
                  const QString &fontFamily);

struct PageItem {
    enum class Kind { Text, Line, Rect, Image, Barcode };
    PageItem() = default;
    PageItem(const PageItem &) = default;
    PageItem &operator=(const PageItem &) = default;
    // QFont has no move of its own, which would leave items copied one by one whenever a page's
    // list grows; its copy only shares the font's data and cannot fail, so items move.
    PageItem(PageItem &&) noexcept = default;
    PageItem &operator=(PageItem &&) noexcept = default;
    Kind kind = Kind::Text;
    QRectF rect; // millimetres on the page; a line runs from topLeft to bottomRight
    QString text;
    QFont font; // point size as printed
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = false;
    int frame = 0; // FrameSide bits
    QColor color = Qt::black;
    QColor fill;
    double penWidth = 0.2; // millimetres
    QImage image;
    bool keepAspect = true;
    std::shared_ptr<const BarcodeShape> barcode;
    // Texts: what printed them (the text export widens an expression's cell), whether the box
    // was sized to the text, and whether the lines are laid out by the report's line routine
    // (formatLines) rather than by the painter's own wrapping.
    enum class Source { Label, Expression, Field };
    Source source = Source::Label;
    bool autoSize = false;
    bool lineLayout = false;
    // Texts printed from a number (a field of a numeric kind, an expression whose value is a
    // number): a workbook made of the pages holds them as numbers, whole ones as they are and
    // the others (money among them) in the money format. Every other text stays text there, a
    // code of digits with its leading zeros included.
    enum class Number : quint8 { None, Whole, Decimal };
    Number number = Number::None;
};
static_assert(std::is_nothrow_move_constructible_v<PageItem>);

/// The room (millimetres) a text keeps from a rule drawn at its left or right side.
constexpr double FramedTextPadding = 0.8;

struct ReportObject;
enum class ObjectKind;
/// The kind of page item a template object prints as: labels, expressions and fields are texts.
PageItem::Kind pageItemKind(ObjectKind kind);
/// An item styled as the template object draws (rect, font, alignment, frame, colours, pen), of
/// its object's kind; the caller fills in its content.
PageItem styledItem(const ReportObject &object);
/// A picture file as templates and records name one: an absolute path, or one in the program's
/// folder.
QImage pictureFile(const QString &path);
/// The picture a template object carries, or else the one its file holds (null without either).
QImage objectPicture(const ReportObject &object);

struct ReportPage {
    QSizeF size; // millimetres
    std::vector<PageItem> items;
};

/// A line of a text item as it prints in its box, decided the same at every resolution (the
/// preview's, the printer's, a PDF's) by the report's own measure of the font: whole where it
/// fits the room (millimetres); a value (a field's or an expression's text) too wide is printed
/// whole, condensed across by `scale` to fit, since cut short it could read as another valid
/// value ("A-1-10" as "A-1-1"); a label's own text keeps the whole characters that fit.
struct FittedLine {
    QString text;
    double scale = 1;
};
FittedLine fitLine(const PageItem &item, const QString &line, double room);

/// Paints one item; dpi is the resolution at which one millimetre is drawn on the device.
void paintItem(QPainter &painter, const PageItem &item, double dpiX, double dpiY);
/// Paints a whole page (white background included when paper is true).
void paintPage(QPainter &painter, const ReportPage &page, double dpiX, double dpiY, bool paper = true);
/// Renders a page to an image at the given resolution.
QImage renderPage(const ReportPage &page, double dpi);

} // namespace qj::reports
