/*
 * Draws each named glyph with QPainter on its first request and keeps it in a function-local cache
 * keyed by name, so later requests for the same name return the stored pixmap without drawing
 * again. An unknown name returns a null pixmap and is never cached. The three edit glyphs are 12 ×
 * 12 on a transparent fill; the today stamp is filled white instead.
 */
#include "uXJBitmaps.h"

#include <QHash>
#include <QPainter>

namespace qj::controls {

namespace {

QPixmap drawCalculator()
{
    QPixmap pm(12, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    const QColor ink(Qt::black);
    p.setPen(ink);
    p.setBrush(QColor(0xC0, 0xC0, 0xC0));
    p.drawRect(1, 0, 9, 11);
    p.fillRect(3, 2, 6, 2, QColor(0x00, 0x80, 0x00)); // the display
    // Dots at x 3, 5, 7 and y 6, 8 give a 3 × 2 grid of keys below the display.
    for (int y = 6; y <= 9; y += 2)
        for (int x = 3; x <= 8; x += 2)
            p.fillRect(x, y, 1, 1, ink);
    return pm;
}

QPixmap drawDateLeaf()
{
    QPixmap pm(12, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    const QColor ink(Qt::black);
    p.setPen(ink);
    p.setBrush(Qt::white);
    p.drawRect(1, 2, 9, 9);
    p.fillRect(2, 3, 8, 2, QColor(0xC0, 0, 0));
    for (int y = 6; y <= 9; y += 2)
        for (int x = 3; x <= 8; x += 2)
            p.fillRect(x, y, 1, 1, ink);
    return pm;
}

QPixmap drawMagnifier()
{
    QPixmap pm(12, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    const QColor ink(Qt::black);
    p.setPen(QPen(ink, 1));
    p.setBrush(QColor(0xE0, 0xF0, 0xFF));
    p.drawEllipse(1, 1, 6, 6);
    p.setPen(QPen(ink, 2));
    p.drawLine(7, 7, 10, 10);
    return pm;
}

QPixmap drawToday()
{
    // A small red-ringed "today" stamp on white, which the calendar draws transparent.
    QPixmap pm(26, 15);
    // Filled white rather than transparent; the ring is inset 1.5 pixels so its 2-pixel pen stays
    // inside the 26 × 15 area.
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(QPen(QColor(0xC0, 0x00, 0x00), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(1.5, 1.5, 22, 11), 4, 4);
    return pm;
}

} // namespace

QPixmap XJControlBitmap(const QString &name)
{
    // Static, so a drawn pixmap lives for the rest of the program and each name is drawn at most
    // once.
    static QHash<QString, QPixmap> cache;
    if (auto it = cache.constFind(name); it != cache.constEnd())
        return *it;
    QPixmap pm;
    if (name == QLatin1String("XJCALBMP"))
        pm = drawCalculator();
    else if (name == QLatin1String("XJDATEBMP"))
        pm = drawDateLeaf();
    else if (name == QLatin1String("XJFINDBMP"))
        pm = drawMagnifier();
    else if (name == QLatin1String("TodayBmp"))
        pm = drawToday();
    else
        return {};
    cache.insert(name, pm);
    return pm;
}

} // namespace qj::controls
