/*
 * Draws frames, stretched bitmaps with a colour key, and clipped text with QPainter. The bitmap
 * routines narrow down to StretchBlitKeyed: StretchDrawBitmapRect forwards to StretchDrawBitmap,
 * which picks the source and target rectangles and the key colour, then draws directly or hands
 * the keyed copy on. The frame routines fill or stroke single-pixel or two-pixel edges in palette
 * colours.
 */
#include "uXJGraphics.h"

#include <QPainter>

namespace qj::controls {

void DrawButtonFrame(QPainter &painter, const QRect &rect, bool down, const QPalette &palette)
{
    if (rect.isEmpty())
        return;
    const QPalette &pal = palette; // a default QPalette is the application's
    // The whole rectangle is filled with the button colour first, and the edges are painted over
    // it.
    painter.fillRect(rect, pal.color(QPalette::Button));
    const QColor topLeft = down ? pal.color(QPalette::Shadow) : pal.color(QPalette::Light);
    const QColor bottomRight = down ? pal.color(QPalette::Midlight) : pal.color(QPalette::Dark);
    // right() and bottom() are inclusive: for a rect at (0,0) of size 10x5, r is 9 and b is 4, so
    // each edge line lies inside the rectangle.
    const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    painter.fillRect(QRect(l, t, rect.width(), 1), topLeft);
    painter.fillRect(QRect(l, t, 1, rect.height()), topLeft);
    // The bottom and right edges are painted last, so the top-right and bottom-left corner pixels
    // take the bottom-right colour.
    painter.fillRect(QRect(l, b, rect.width(), 1), bottomRight);
    painter.fillRect(QRect(r, t, 1, rect.height()), bottomRight);
}

void DrawFrame3D(QPainter &painter, const QRect &rect, bool raised, const QPalette &palette)
{
    const QColor light = palette.color(QPalette::Light), shadow = palette.color(QPalette::Dark);
    // save and restore keep the caller's pen.
    painter.save();
    painter.setPen(raised ? light : shadow);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(raised ? shadow : light);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
    painter.restore();
}

void PaintFlatFrame(QPainter &painter, const QRect &outer, bool buttonFace, const QPalette &palette)
{
    const QPalette &pal = palette; // a default QPalette is the application's
    const QColor c = pal.color(buttonFace ? QPalette::Button : QPalette::Base);
    // Each band lies inside outer: for outer (0,0,20,10), the bottom band covers rows 8 and 9 and
    // the right band columns 18 and 19. Corners are painted twice in the same colour.
    const int band = 2;
    painter.fillRect(QRect(outer.left(), outer.top(), outer.width(), band), c);
    painter.fillRect(QRect(outer.left(), outer.bottom() - band + 1, outer.width(), band), c);
    painter.fillRect(QRect(outer.left(), outer.top(), band, outer.height()), c);
    painter.fillRect(QRect(outer.right() - band + 1, outer.top(), band, outer.height()), c);
}

void StretchDrawBitmap(QPainter &painter, const QImage &bitmap, const TXJTransparentColor &transparent,
                       int srcLeft, int srcTop, int srcWidth, int srcHeight, int dstLeft, int dstTop,
                       int dstWidth, int dstHeight)
{
    if (bitmap.isNull())
        return;
    // A target size below 1 falls back to the bitmap's own size, and a source with either size
    // below 1 falls back to the whole bitmap.
    if (dstWidth < 1)
        dstWidth = bitmap.width();
    if (dstHeight < 1)
        dstHeight = bitmap.height();
    QRect src(srcLeft, srcTop, srcWidth, srcHeight);
    if (srcWidth < 1 || srcHeight < 1)
        src = bitmap.rect();
    const QRect dst(dstLeft, dstTop, dstWidth, dstHeight);

    painter.save();
    // Without smoothing, stretching keeps hard pixel edges, so keyed pixels are not blended into
    // their neighbours.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (transparent.isNone()) {
        painter.drawImage(dst, bitmap, src);
    } else {
        QColor key;
        // Monochrome bitmaps are always keyed on white, whatever colour was asked for.
        if (bitmap.format() == QImage::Format_Mono || bitmap.format() == QImage::Format_MonoLSB)
            key = Qt::white;
        else if (transparent.isDefault())
            key = bitmap.pixelColor(0, bitmap.height() - 1);
        else
            key = transparent.rgb();
        StretchBlitKeyed(painter, dst, key, bitmap, src);
    }
    painter.restore();
}

void StretchDrawBitmapRect(QPainter &painter, int dstLeft, int dstTop, const TXJTransparentColor &transparent,
                           const QImage &bitmap, const QRect &source, int dstHeight, int dstWidth)
{
    // The rectangle's corner and size become the source. This routine takes the target height
    // before the target width and passes them on in width, height order.
    StretchDrawBitmap(painter, bitmap, transparent, source.left(), source.top(), source.width(),
                      source.height(), dstLeft, dstTop, dstWidth, dstHeight);
}

void StretchBlitKeyed(QPainter &painter, const QRect &dst, const QColor &key, const QImage &source,
                      const QRect &src)
{
    // Only the source region is copied. The conversion gives 32-bit rows that can be read as QRgb.
    QImage part = source.copy(src).convertToFormat(QImage::Format_ARGB32);
    // Alpha is masked out of both sides, so a pixel matches on RGB alone. Each match becomes fully
    // transparent.
    const QRgb keyRgb = key.rgb() & 0x00FFFFFF;
    for (int y = 0; y < part.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(part.scanLine(y));
        for (int x = 0; x < part.width(); ++x)
            if ((line[x] & 0x00FFFFFF) == keyRgb)
                line[x] = 0;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(dst, part);
    painter.restore();
}

int DrawTextRect(QPainter &painter, const QString &text, int length, int flags, const QRect &rect)
{
    // A negative length draws the whole text; otherwise only its first length characters are
    // drawn.
    const QString shown = length < 0 ? text : text.left(length);
    QRect bounds;
    painter.drawText(rect, flags, shown, &bounds);
    // Returns the height of the rectangle the drawn text occupied, not the height of rect.
    return bounds.height();
}

} // namespace qj::controls
