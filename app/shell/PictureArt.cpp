/*
 * Draws the shell's pictures with QPainter at run time. drawIcon paints a rounded gradient tile in
 * tileColor's colour, then one of the draw helpers inside a 20% margin; pictureIcon and
 * buttonPicture build on it, the latter adding an optional glow and a caption. splashPicture and
 * paintMainBackground paint whole scenes on their own. Each helper sets its own pen and brush.
 */
#include "PictureArt.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace {

// The tile's base colour: drawIcon derives the gradient ends and the border from it, and
// drawMagazine and drawLock reuse it for details. Gray comes back only for a value no case names.
QColor tileColor(PictureGlyph glyph)
{
    switch (glyph) {
    case PictureGlyph::Book:
        return QColor(52, 120, 198);
    case PictureGlyph::Magazine:
        return QColor(30, 150, 150);
    case PictureGlyph::Reader:
        return QColor(226, 132, 38);
    case PictureGlyph::BorrowBook:
        return QColor(60, 156, 80);
    case PictureGlyph::BorrowMagazine:
        return QColor(40, 140, 120);
    case PictureGlyph::Query:
        return QColor(124, 88, 184);
    case PictureGlyph::Overdue:
        return QColor(200, 64, 60);
    case PictureGlyph::OverdueMagazine:
        return QColor(170, 56, 90);
    case PictureGlyph::ClassStats:
        return QColor(64, 86, 176);
    case PictureGlyph::ClassStatsMagazine:
        return QColor(36, 128, 170);
    case PictureGlyph::DayCheck:
        return QColor(214, 160, 30);
    case PictureGlyph::Lock:
        return QColor(100, 110, 124);
    }
    return Qt::gray;
}

void drawBook(QPainter &p, const QRectF &r)
{
    // An open book: two pages meeting at the spine.
    const qreal cx = r.center().x();
    QPainterPath left, right;
    // Each page starts at the spine 18% down, curves through a control point 8% down to its outer
    // top corner at 16%, and drops to 94% before curving back to the spine's foot, so its top edge
    // arches up and dips into the spine.
    left.moveTo(cx, r.top() + r.height() * 0.18);
    left.quadTo(cx - r.width() * 0.22, r.top() + r.height() * 0.08, r.left(), r.top() + r.height() * 0.16);
    left.lineTo(r.left(), r.bottom() - r.height() * 0.06);
    left.quadTo(cx - r.width() * 0.22, r.bottom() - r.height() * 0.16, cx, r.bottom());
    left.closeSubpath();
    right.moveTo(cx, r.top() + r.height() * 0.18);
    right.quadTo(cx + r.width() * 0.22, r.top() + r.height() * 0.08, r.right(), r.top() + r.height() * 0.16);
    right.lineTo(r.right(), r.bottom() - r.height() * 0.06);
    right.quadTo(cx + r.width() * 0.22, r.bottom() - r.height() * 0.16, cx, r.bottom());
    right.closeSubpath();
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawPath(left);
    p.setBrush(QColor(235, 242, 250));
    p.drawPath(right);
}

void drawMagazine(QPainter &p, const QRectF &r)
{
    // The page takes the middle 76% of the width, 12% off each side. A band in a lighter tile
    // colour fills its top 30% inside a 3-pixel inset, and three text lines sit at 50%, 64% and
    // 78% of its height.
    const QRectF page(r.left() + r.width() * 0.12, r.top(), r.width() * 0.76, r.height());
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(page, 2, 2);
    p.setBrush(tileColor(PictureGlyph::Magazine).lighter(130));
    p.drawRect(QRectF(page.left() + 3, page.top() + 3, page.width() - 6, page.height() * 0.3));
    p.setPen(QPen(QColor(150, 170, 180), 1.6));
    for (int i = 0; i < 3; ++i) {
        const qreal y = page.top() + page.height() * (0.5 + 0.14 * i);
        p.drawLine(QPointF(page.left() + 4, y), QPointF(page.right() - 4, y));
    }
}

void drawPerson(QPainter &p, const QRectF &r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // On the square rect drawIcon passes, the head (36% of the width) ends at 36% of the height,
    // leaving a small gap above the shoulders, which start at 45%.
    const qreal head = r.width() * 0.36;
    p.drawEllipse(QRectF(r.center().x() - head / 2, r.top(), head, head));
    QPainterPath body;
    body.moveTo(r.left() + r.width() * 0.1, r.bottom());
    body.quadTo(r.left() + r.width() * 0.1, r.top() + r.height() * 0.45, r.center().x(),
                r.top() + r.height() * 0.45);
    body.quadTo(r.right() - r.width() * 0.1, r.top() + r.height() * 0.45, r.right() - r.width() * 0.1,
                r.bottom());
    body.closeSubpath();
    p.drawPath(body);
}

void drawArrows(QPainter &p, const QRectF &r)
{
    // Two half-circle arrows: lending out and taking back.
    QPen pen(QColor(255, 240, 160), 2.6, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QRectF ring =
        r.adjusted(r.width() * 0.05, r.height() * 0.05, -r.width() * 0.05, -r.height() * 0.05);
    // Angles are in sixteenths of a degree: one arc runs from 30° to 150°, the other from 210° to
    // 330°, leaving gaps at both sides.
    p.drawArc(ring, 30 * 16, 120 * 16);
    p.drawArc(ring, 210 * 16, 120 * 16);
    auto head = [&](qreal angleDeg, qreal dir) {
        const qreal a = qDegreesToRadians(angleDeg);
        const QPointF tip(ring.center().x() + ring.width() / 2 * qCos(a),
                          ring.center().y() - ring.height() / 2 * qSin(a));
        // t is the tangent at the tip turned clockwise. back lies 5 pixels from the tip against
        // that direction, back along the arc, and the two strokes end 4 pixels on either side of
        // it, perpendicular to t, so the head points clockwise.
        const qreal t = a + dir * M_PI / 2;
        const QPointF back(tip.x() - 5 * qCos(t), tip.y() + 5 * qSin(t));
        p.drawLine(tip, back + QPointF(4 * qSin(t), 4 * qCos(t)));
        p.drawLine(tip, back - QPointF(4 * qSin(t), 4 * qCos(t)));
    };
    // Both heads sit at their arcs' starting ends, so the two arrows circle the same way.
    head(30, -1);
    head(210, -1);
}

void drawMagnifier(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(QColor(255, 255, 255, 60));
    // The lens is 62% of the width, at the top-left. The handle starts at 0.85 of the diameter
    // along the diagonal, about 0.495 diameters from the lens centre and so on the rim, and runs
    // to the bottom-right corner.
    const qreal d = r.width() * 0.62;
    p.drawEllipse(QRectF(r.left(), r.top(), d, d));
    p.drawLine(QPointF(r.left() + d * 0.85, r.top() + d * 0.85), QPointF(r.right(), r.bottom()));
}

void drawClock(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(Qt::white, 2.6));
    p.setBrush(QColor(255, 255, 255, 50));
    p.drawEllipse(r);
    p.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(r.center(), QPointF(r.center().x(), r.top() + r.height() * 0.2));
    p.drawLine(r.center(), QPointF(r.right() - r.width() * 0.22, r.center().y() + r.height() * 0.1));
}

void drawBars(QPainter &p, const QRectF &r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // There are four bars w wide at a pitch of 1.2w. The last one's right edge is 3.6w + w = 4.6w,
    // exactly the rect's width.
    const qreal w = r.width() / 4.6;
    const qreal heights[] = {0.45, 0.8, 0.6, 1.0};
    for (int i = 0; i < 4; ++i) {
        const qreal h = r.height() * heights[i];
        p.drawRect(QRectF(r.left() + i * w * 1.2, r.bottom() - h, w, h));
    }
}

void drawPie(QPainter &p, const QRectF &r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The white part leaves out the top-right quarter. That quarter is drawn in yellow 2 pixels
    // right and up, like a slice pulled out.
    p.drawPie(r, 90 * 16, 270 * 16);
    p.setBrush(QColor(255, 230, 140));
    p.drawPie(r.translated(2, -2), 0, 90 * 16);
}

void drawCalendar(QPainter &p, const QRectF &r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(r, 3, 3);
    p.setBrush(QColor(200, 70, 50));
    p.drawRect(QRectF(r.left(), r.top(), r.width(), r.height() * 0.25));
    p.setPen(QPen(QColor(60, 150, 80), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(r.left() + r.width() * 0.22, r.top() + r.height() * 0.62);
    tick.lineTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.82);
    tick.lineTo(r.right() - r.width() * 0.18, r.top() + r.height() * 0.4);
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

void drawLock(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(Qt::NoBrush);
    const QRectF shackle(r.left() + r.width() * 0.22, r.top(), r.width() * 0.56, r.height() * 0.6);
    // The shackle is the upper half of an ellipse. Its legs run from the ellipse's middle to 45%
    // down, past the body's top at 42%, so they join the body without a gap.
    p.drawArc(shackle, 0, 180 * 16);
    p.drawLine(QPointF(shackle.left(), shackle.center().y()),
               QPointF(shackle.left(), r.top() + r.height() * 0.45));
    p.drawLine(QPointF(shackle.right(), shackle.center().y()),
               QPointF(shackle.right(), r.top() + r.height() * 0.45));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(
        QRectF(r.left() + r.width() * 0.08, r.top() + r.height() * 0.42, r.width() * 0.84, r.height() * 0.58),
        3, 3);
    // The keyhole is painted in the tile colour, so it looks cut through the white body.
    p.setBrush(tileColor(PictureGlyph::Lock));
    p.drawEllipse(QRectF(r.center().x() - 3, r.top() + r.height() * 0.6, 6, 6));
}

QPixmap drawIcon(PictureGlyph glyph, int size)
{
    // The tile sits 1 pixel inside the pixmap so its 1-pixel border stays inside it. At size 24
    // the tile is 22 square with corners of radius 4.8, and the 4.8 margin leaves a 12.4-pixel
    // square for the glyph.
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(1, 1, size - 2, size - 2);
    QLinearGradient g(tile.topLeft(), tile.bottomLeft());
    const QColor base = tileColor(glyph);
    g.setColorAt(0, base.lighter(125));
    g.setColorAt(1, base.darker(110));
    p.setPen(QPen(base.darker(130), 1));
    p.setBrush(g);
    p.drawRoundedRect(tile, size * 0.2, size * 0.2);
    const qreal m = size * 0.2;
    const QRectF inner = tile.adjusted(m, m, -m, -m);
    switch (glyph) {
    case PictureGlyph::Book:
        drawBook(p, inner);
        break;
    case PictureGlyph::Magazine:
        drawMagazine(p, inner);
        break;
    case PictureGlyph::Reader:
        drawPerson(p, inner);
        break;
    case PictureGlyph::BorrowBook:
        // The borrow glyphs shrink the book or magazine inside the inner rect, so the arrows,
        // drawn over the full inner rect, circle around it.
        drawBook(p, inner.adjusted(inner.width() * 0.18, inner.height() * 0.22, -inner.width() * 0.18,
                                   -inner.height() * 0.18));
        drawArrows(p, inner);
        break;
    case PictureGlyph::BorrowMagazine:
        drawMagazine(p, inner.adjusted(inner.width() * 0.2, inner.height() * 0.2, -inner.width() * 0.2,
                                       -inner.height() * 0.2));
        drawArrows(p, inner);
        break;
    case PictureGlyph::Query:
        drawMagnifier(p, inner);
        break;
    case PictureGlyph::Overdue:
    case PictureGlyph::OverdueMagazine:
        drawClock(p, inner);
        break;
    case PictureGlyph::ClassStats:
        drawBars(p, inner);
        break;
    case PictureGlyph::ClassStatsMagazine:
        drawPie(p, inner);
        break;
    case PictureGlyph::DayCheck:
        drawCalendar(p, inner);
        break;
    case PictureGlyph::Lock:
        drawLock(p, inner);
        break;
    }
    return pm;
}

} // namespace

QIcon pictureIcon(PictureGlyph glyph)
{
    QIcon icon;
    // With four sizes, QIcon can choose the closest pixmap instead of scaling a single one.
    for (int size : {24, 32, 40, 48})
        icon.addPixmap(drawIcon(glyph, size));
    return icon;
}

// 80 by 56 holds the 36-pixel tile at the top and the 16-pixel caption band from y 39 to 55.
QSize pictureButtonSize() { return QSize(80, 56); }

namespace {

QImage buttonPicture(PictureGlyph glyph, const QString &caption, bool lit)
{
    const QSize size = pictureButtonSize();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (lit) {
        // A pale glow behind tile and caption, framed like a selected item.
        const QRectF glow(1.5, 1.5, size.width() - 3, size.height() - 3);
        QLinearGradient g(glow.topLeft(), glow.bottomLeft());
        g.setColorAt(0, QColor(236, 244, 255, 235));
        g.setColorAt(1, QColor(196, 220, 250, 235));
        p.setPen(QPen(QColor(120, 160, 220), 1));
        p.setBrush(g);
        p.drawRoundedRect(glow, 6, 6);
    }
    // The tile is centred horizontally at x = (80 − 36) / 2 = 22. When lit, it is drawn one pixel
    // higher, at y 2 instead of 3.
    QImage tile = drawIcon(glyph, 36).toImage();
    if (lit) {
        // The tile brightens a little.
        QPainter tp(&tile);
        // SourceAtop brightens only the pixels the tile already covers, so its transparent corners
        // stay transparent.
        tp.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        tp.fillRect(tile.rect(), QColor(255, 255, 255, 46));
    }
    p.drawImage(QPoint((size.width() - 36) / 2, lit ? 2 : 3), tile);
    QFont f(QStringLiteral("宋体"), 9);
    p.setFont(f);
    p.setPen(lit ? QColor(16, 60, 140) : QColor(30, 30, 30));
    p.drawText(QRect(0, 39, size.width(), 16), Qt::AlignHCenter | Qt::AlignVCenter, caption);
    return image;
}

} // namespace

QImage pictureButtonUp(PictureGlyph glyph, const QString &caption)
{
    return buttonPicture(glyph, caption, false);
}

QImage pictureButtonActive(PictureGlyph glyph, const QString &caption)
{
    return buttonPicture(glyph, caption, true);
}

QPixmap splashPicture(const QSize &size, const QString &title)
{
    QPixmap pm(size);
    pm.fill(Qt::black);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(QPointF(0, 0), QSizeF(size));

    // A night-blue field with a soft glow, like lamplight over a reading table.
    QRadialGradient glow(r.width() * 0.72, r.height() * 0.38, r.width() * 0.7);
    glow.setColorAt(0, QColor(38, 70, 112));
    glow.setColorAt(0.6, QColor(14, 26, 48));
    glow.setColorAt(1, QColor(4, 8, 16));
    p.fillRect(r, glow);

    // A row of book spines standing on a shelf.
    const qreal shelfY = r.height() * 0.62;
    const QColor spines[] = {QColor(170, 60, 52),  QColor(204, 150, 62), QColor(64, 120, 90),
                             QColor(90, 110, 170), QColor(150, 84, 120), QColor(196, 176, 120),
                             QColor(70, 140, 160), QColor(180, 96, 60),  QColor(120, 140, 80)};
    qreal x = r.width() * 0.52;
    int i = 0;
    // Spines start at 52% of the width and keep coming while the next left edge is more than 30
    // pixels from the right. Widths follow 14 + (i·7) mod 11 and heights follow 92 + (i·23) mod
    // 48: book 0 is 14 by 92, book 1 is 21 by 115 and book 2 is 17 by 138. Colours repeat every
    // nine books.
    while (x < r.width() - 30) {
        const qreal w = 14 + (i * 7) % 11;
        const qreal h = 92 + (i * 23) % 48;
        const QColor c = spines[i % 9];
        QLinearGradient sg(x, 0, x + w, 0);
        sg.setColorAt(0, c.darker(140));
        sg.setColorAt(0.4, c.lighter(115));
        sg.setColorAt(1, c.darker(160));
        p.setPen(Qt::NoPen);
        p.setBrush(sg);
        if (i == 5) {
            // One book leans on its neighbour.
            p.save();
            p.translate(x, shelfY);
            p.rotate(12);
            p.drawRect(QRectF(0, -h, w, h));
            p.restore();
            x += w + 18;
        } else {
            p.drawRect(QRectF(x, shelfY - h, w, h));
            // Upright books get two pale bands, one 14 pixels below the top and one 16 pixels
            // above the shelf, and a 2-pixel gap before the next book.
            p.setPen(QPen(QColor(240, 220, 160, 160), 1));
            p.drawLine(QPointF(x + 2, shelfY - h + 14), QPointF(x + w - 2, shelfY - h + 14));
            p.drawLine(QPointF(x + 2, shelfY - 16), QPointF(x + w - 2, shelfY - 16));
            x += w + 2;
        }
        ++i;
    }
    QLinearGradient shelf(0, shelfY, 0, shelfY + 12);
    shelf.setColorAt(0, QColor(150, 104, 60));
    shelf.setColorAt(1, QColor(80, 52, 30));
    p.setPen(Qt::NoPen);
    p.setBrush(shelf);
    // The shelf starts at 48% of the width, a little left of the first spine, and ends 20 pixels
    // from the right edge.
    p.drawRect(QRectF(r.width() * 0.48, shelfY, r.width() * 0.52 - 20, 12));

    // The title and a thin rule.
    QFont titleFont(QStringLiteral("宋体"), 22, QFont::Bold);
    p.setFont(titleFont);
    p.setPen(QColor(250, 236, 200));
    // The title band starts at 68% of the height, below the shelf at 62%, and keeps 36 pixels
    // clear on each side. The rule under it stops at 62% of the width.
    const QRectF titleRect(36, r.height() * 0.68, r.width() - 72, 48);
    p.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, title);
    p.setPen(QPen(QColor(214, 170, 90), 1.2));
    p.drawLine(QPointF(38, titleRect.bottom() + 6), QPointF(r.width() * 0.62, titleRect.bottom() + 6));
    QFont small(QStringLiteral("宋体"), 10);
    p.setFont(small);
    p.setPen(QColor(180, 196, 214));
    p.drawText(QRectF(38, titleRect.bottom() + 14, r.width() - 76, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("编目 · 流通 · 读者 · 统计"));
    p.drawText(QRectF(38, r.height() - 36, r.width() - 76, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("正在启动，请稍候……"));
    return pm;
}

void paintMainBackground(QPainter &p, const QRect &rect, const QString &title)
{
    // save and restore give the caller's painter back with its render hints, pen, brush and font
    // unchanged.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(rect.topLeft(), rect.bottomRight());
    g.setColorAt(0, QColor(255, 255, 255));
    g.setColorAt(1, QColor(226, 238, 250));
    p.fillRect(rect, g);
    // Soft concentric arcs in a corner, and the title as a quiet watermark.
    p.setPen(QPen(QColor(190, 212, 236, 120), 1.5));
    p.setBrush(Qt::NoBrush);
    const QPointF corner(rect.right(), rect.bottom());
    // Six circles, of radius 90 up to 540, are centred on the bottom-right corner, so only their
    // upper-left quarters can fall inside rect.
    for (int i = 1; i <= 6; ++i) {
        const qreal radius = 90.0 * i;
        p.drawEllipse(corner, radius, radius);
    }
    QFont f(QStringLiteral("宋体"), 26, QFont::Bold);
    p.setFont(f);
    p.setPen(QColor(120, 150, 190, 90));
    p.drawText(rect.adjusted(0, 0, -40, -40), Qt::AlignRight | Qt::AlignBottom, title);
    p.restore();
}
