#pragma once
// Drawing routines of the library (units uXJGraphics and uXJFlat), on QPainter.
#include "XJColors.h"

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <QString>

class QPainter;

namespace qj::controls {

/// Fills the rectangle with the button face and draws a 1-pixel inner edge around it: raised
/// (light top-left, shadow bottom-right) or, when down, sunken (dark shadow top-left, light
/// bottom-right), as the platform's inner edges are drawn.
void DrawButtonFrame(QPainter &painter, const QRect &rect, bool down, const QPalette &palette = QPalette());

/// A 1-pixel 3-D frame on the rectangle's edge (no fill): highlight top-left and shadow
/// bottom-right when raised, the other way round when sunken.
void DrawFrame3D(QPainter &painter, const QRect &rect, bool raised, const QPalette &palette = QPalette());

/// Fills a band 2 pixels wide along the four edges of a window's outer rectangle with the button
/// face (buttonFace true) or the window colour. Qt paints a widget only from its paint event, so a
/// widget calls this there with its painter and rect() instead of passing its window handle.
void PaintFlatFrame(QPainter &painter, const QRect &outer, bool buttonFace,
                    const QPalette &palette = QPalette());

/// The transparent colour of StretchDrawBitmap: clNone (a plain copy), clDefault (the bitmap's
/// bottom-left pixel) or a colour.
class TXJTransparentColor {
public:
    static TXJTransparentColor clNone() { return TXJTransparentColor(Kind::None, {}); }
    static TXJTransparentColor clDefault() { return TXJTransparentColor(Kind::Default, {}); }
    static TXJTransparentColor color(const QColor &c) { return TXJTransparentColor(Kind::Rgb, c); }

    bool isNone() const { return m_kind == Kind::None; }
    bool isDefault() const { return m_kind == Kind::Default; }
    QColor rgb() const { return m_color; }

private:
    enum class Kind { None, Default, Rgb };
    TXJTransparentColor(Kind k, QColor c)
        : m_kind(k)
        , m_color(c)
    {
    }
    Kind m_kind;
    QColor m_color;
};

/// Draws a source rectangle of a bitmap stretched onto a destination rectangle. A destination
/// width or height below 1 takes the bitmap's; a source width or height below 1 takes the whole
/// bitmap. With a transparent colour the key-coloured pixels are left out (white for a
/// monochrome bitmap; clDefault means the bottom-left pixel). Stretching is pixel-exact (no
/// smoothing), as the platform's colour-on-colour stretch mode.
void StretchDrawBitmap(QPainter &painter, const QImage &bitmap, const TXJTransparentColor &transparent,
                       int srcLeft, int srcTop, int srcWidth, int srcHeight, int dstLeft, int dstTop,
                       int dstWidth, int dstHeight);

/// StretchDrawBitmap with the sides of a source rectangle.
void StretchDrawBitmapRect(QPainter &painter, int dstLeft, int dstTop, const TXJTransparentColor &transparent,
                           const QImage &bitmap, const QRect &source, int dstHeight, int dstWidth);

/// Copies the source rectangle of an image stretched onto the destination rectangle, leaving the
/// pixels of the key colour transparent. (The platform's palette argument has no use with Qt's
/// true-colour images: indexed images are compared by their RGB values.)
void StretchBlitKeyed(QPainter &painter, const QRect &dst, const QColor &key, const QImage &source,
                      const QRect &src);

/// Draws text (its first length characters; a negative length draws all) into a rectangle with
/// Qt's alignment and text flags; returns the height of the text drawn.
int DrawTextRect(QPainter &painter, const QString &text, int length, int flags, const QRect &rect);

} // namespace qj::controls
