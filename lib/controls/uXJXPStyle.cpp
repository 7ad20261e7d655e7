/*
 * Paints menus, menu bars, tool-bar buttons and some subclassed controls in a custom look as a Qt
 * proxy style, and hands every other element to a base style. Free functions do the geometry and
 * drawing: box and polyline helpers copy the platform's exclusive-edge pixel rules,
 * MeasureMenuItem sizes an item, and DrawMenuItem layers background, selection, check mark, icon
 * and caption. Each TXJXPStyle override first asks m_menu whether the look is active and whether
 * the widget is hooked or subclassed; only then does it build a TXPWorkPalette from the
 * application palette and painter depth and call the helpers. The palette is rebuilt on each
 * paint, and m_menu is the only state shared across calls.
 */
#include "uXJXPStyle.h"

#include "uXJXPControl.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPaintDevice>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>

namespace qj::controls {

namespace {

// The platform's rectangles run from (x1, y1) to (x2, y2) without the right and bottom edges.
void fillBox(QPainter &p, int x1, int y1, int x2, int y2, const QColor &c)
{
    // The right and bottom edges are exclusive, so (2,3)-(5,4) fills a 3×1 strip at (2,3); an
    // empty or inverted box fills nothing.
    if (x2 > x1 && y2 > y1)
        p.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), c);
}

// Draws a one-pixel outline inside the exclusive box as four strips, with the corners covered
// twice; for (0,0)-(4,3) that is rows 0 and 2 and columns 0 and 3.
void frameBox(QPainter &p, int x1, int y1, int x2, int y2, const QColor &c)
{
    if (x2 <= x1 || y2 <= y1)
        return;
    fillBox(p, x1, y1, x2, y1 + 1, c);
    fillBox(p, x1, y2 - 1, x2, y2, c);
    fillBox(p, x1, y1, x1 + 1, y2, c);
    fillBox(p, x2 - 1, y1, x2, y2, c);
}

/// A polyline drawn as the platform's line-to: each segment without its end point.
void polyline(QPainter &p, std::initializer_list<QPoint> points, const QColor &c)
{
    // Antialiasing is turned off so that each segment lands on whole pixels; save/restore leaves
    // the caller's pen and hints as they were.
    p.save();
    p.setPen(QPen(c, 1));
    p.setRenderHint(QPainter::Antialiasing, false);
    const QPoint *prev = nullptr;
    for (const QPoint &pt : points) {
        if (prev) {
            // d is the unit step along each axis toward the next point, with 0 where the axis does
            // not change.
            const QPoint d(pt.x() > prev->x()   ? 1
                           : pt.x() < prev->x() ? -1
                                                : 0,
                           pt.y() > prev->y()   ? 1
                           : pt.y() < prev->y() ? -1
                                                : 0);
            // Horizontal, vertical and 45° segments stop one step short, so (0,0)→(4,0) paints x
            // 0..3; a segment at any other slope is drawn to its end point.
            const QPoint end =
                (qAbs(pt.x() - prev->x()) == qAbs(pt.y() - prev->y()) || d.x() == 0 || d.y() == 0) ? pt - d
                                                                                                   : pt;
            // A one-step segment shrinks to its start, so only that pixel is painted.
            if (end == *prev)
                p.drawPoint(*prev);
            else
                p.drawLine(*prev, end);
        }
        // prev points into the initializer_list, which lives until the call returns.
        prev = &pt;
    }
    p.restore();
}

// Renders the icon at the widget style's small-icon size, or 16 without a widget, at device pixel
// ratio 1.0; a null icon gives a null image.
QImage iconImage(const QIcon &icon, const QWidget *widget, QIcon::Mode mode = QIcon::Normal)
{
    if (icon.isNull())
        return QImage();
    const int size = widget ? widget->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, widget) : 16;
    return icon.pixmap(QSize(size, size), 1.0, mode).toImage();
}

} // namespace

// Reports the colour depth of the painter's device, or 32 when the painter has none; the result is
// passed to WorkPalette.
int PainterDepth(const QPainter &painter)
{
    const QPaintDevice *device = painter.device();
    return device ? device->depth() : 32;
}

// Width is the text advance plus 5, plus the icon width and, for bar items, 8 more; height is 4
// for separators, otherwise the larger of text height × 1.75 and icon height + 6. The result is
// never smaller than item.base.
QSize MeasureMenuItem(const TXJXPMenu &menu, const QFontMetrics &fm, const TXPMenuItemMeasure &item)
{
    QString text = item.separator ? QString() : item.caption;
    if (!item.separator && !item.shortcut.isEmpty())
        text = item.caption + item.shortcut + QStringLiteral("WWW");
    int width = fm.horizontalAdvance(text) + 5;
    // Only one ampersand's advance is taken off, even when the text holds several.
    if (text.contains(QLatin1Char('&')))
        width -= fm.horizontalAdvance(QLatin1Char('&'));
    int iconWidth = item.icon.isEmpty() ? 0 : item.icon.width();
    const int iconHeight = item.icon.isEmpty() ? 0 : item.icon.height();
    // Pop-up items always reserve the menu's icon column, even with no icon; bar items take only
    // their own icon's width.
    if (!item.barItem)
        iconWidth = qMax(iconWidth, menu.IconWidth());
    if (iconWidth > 0)
        width += iconWidth;
    if (item.barItem)
        width += 8;
    int height = 4;
    if (!item.separator) {
        const int th = fm.height();
        // For a 16-pixel font, 16 + qRound(12) = 28; a 16-pixel icon gives 22, so the height is
        // 28.
        height = qMax(th + qRound(0.75 * th), iconHeight + 6);
    }
    return QSize(qMax(width, item.base.width()), qMax(height, item.base.height()));
}

// Gives the check-mark box in the item's icon column: the whole column inset when the item has an
// icon, otherwise a centred 10×10 square.
QRect MenuCheckBox(const TXJXPMenu &menu, const TXPMenuItemDraw &item)
{
    const QRect r = item.rect;
    const int iw = menu.IconWidth();
    QRect box;
    if (!item.icon.isNull()) {
        // The QPoint corners are inclusive: for a rect (0,0,100,22) and IconWidth 24 the box runs
        // from (1,2) to (20,19).
        box = QRect(QPoint(r.left() + 1, r.top() + 2), QPoint(r.left() + iw - 3 - 1, r.bottom() + 1 - 2 - 1));
    } else {
        // Without an icon, with the same numbers the box is at ((24−10)/2, (22−10)/2) = (7,6),
        // size 10×10.
        box = QRect(r.left() + (iw - 10) / 2, r.top() + (r.height() - 10) / 2, 10, 10);
    }
    // An icon wider than the column widens the box, keeping its left edge.
    if (item.icon.width() > iw)
        box.setWidth(item.icon.width());
    if (item.barItem)
        box.translate(0, -1);
    return box;
}

// Radio items and items with an icon get an outlined, filled shape; plain check items get a
// filled, framed box with a tick drawn from short pixel lines.
void DrawCheckMark(QPainter &p, const TXPWorkPalette &w, const QRect &box, bool selected, bool enabled,
                   bool radio, bool hasIcon)
{
    const QColor fill = selected ? w.WorkCheckedHotBackColor : w.WorkCheckedBackColor;
    // Converts to exclusive right and bottom edges to match fillBox and frameBox.
    const int x1 = box.left(), y1 = box.top(), x2 = box.right() + 1, y2 = box.bottom() + 1;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    if (radio || hasIcon) {
        p.setPen(enabled ? w.WorkSelectBorderColor : w.WorkDisabledColor);
        p.setBrush(fill);
        // With a one-pixel pen, drawRect covers one pixel more than the rect's size, so taking 1
        // off makes the outline cover exactly x1..x2−1.
        const QRect outline(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
        if (radio && !hasIcon)
            p.drawEllipse(outline);
        else if (radio)
            p.drawRoundedRect(outline, 3, 3);
        else
            p.drawRect(outline);
        // The early return needs its own restore to balance the save above.
        p.restore();
        return;
    }
    fillBox(p, x1, y1, x2, y2, fill);
    frameBox(p, x1, y1, x2, y2, enabled ? w.WorkCheckedColor : w.WorkDisabledColor);
    const QColor tick = enabled ? QColor(Qt::black) : w.WorkDisabledColor;
    // The first three two-point lines make the short left stroke of the tick; the last two make
    // the long right stroke.
    polyline(p, {QPoint(x1 + 1, y1 + 5), QPoint(x1 + 4, y2 - 2)}, tick);
    polyline(p, {QPoint(x1 + 2, y1 + 5), QPoint(x1 + 4, y2 - 3)}, tick);
    polyline(p, {QPoint(x1 + 2, y1 + 4), QPoint(x1 + 5, y2 - 3)}, tick);
    polyline(p, {QPoint(x1 + 4, y2 - 3), QPoint(x2 + 2, y1 - 1)}, tick);
    polyline(p, {QPoint(x1 + 4, y2 - 2), QPoint(x2 - 2, y1 + 3)}, tick);
    p.restore();
}

// Paints the selected bar tab: a selection-coloured box outlined on its left, top and right, then
// a strip at the right in shades of c or of the menu-bar colour.
void DrawBarTab(QPainter &p, const TXPWorkPalette &w, const QRect &rect, const QColor &c, bool simple)
{
    const int L = rect.left(), T = rect.top(), R = rect.right() + 1, B = rect.bottom() + 1;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    if (simple) {
        // The simple form keeps a 2-pixel strip at the right: its top two rows in c and the rest
        // in c darkened by 70.
        fillBox(p, L, T, R - 3, B, w.WorkSelectColor);
        polyline(p, {QPoint(L, B), QPoint(L, T), QPoint(R - 3, T), QPoint(R - 3, B)},
                 w.WorkSelectBorderColor);
        fillBox(p, R - 2, T + 2, R, B, DarkenColor(c, 70));
        fillBox(p, R - 2, T, R, T + 2, c);
        p.restore();
        return;
    }
    // The full form keeps 7 pixels at the right, filled in bands of the menu-bar colour darkened
    // by 10, 30, 60 and 100; each darker band starts lower and is narrower.
    const QColor m = w.WorkMenuBarColor;
    fillBox(p, L, T, R - 7, B, w.WorkSelectColor);
    polyline(p, {QPoint(L, B), QPoint(L, T), QPoint(R - 8, T), QPoint(R - 8, B)}, w.WorkSelectBorderColor);
    fillBox(p, R - 7, T, R, B, DarkenColor(m, 10));
    fillBox(p, R - 7, T + 3, R - 2, B, DarkenColor(m, 30));
    fillBox(p, R - 7, T + 5, R - 3, B, DarkenColor(m, 60));
    fillBox(p, R - 7, T + 6, R - 5, B, DarkenColor(m, 100));
    // These polylines repaint single pixels of that strip in the menu-bar colour and its shades.
    polyline(p, {QPoint(R - 5, T + 1), QPoint(R - 1, T + 1), QPoint(R - 1, T + 6)}, m);
    polyline(p, {QPoint(R - 3, T + 2), QPoint(R - 2, T + 2), QPoint(R - 2, T + 3), QPoint(R - 3, T + 3)}, m);
    polyline(p,
             {QPoint(R - 6, T + 3), QPoint(R - 3, T + 3), QPoint(R - 3, T + 6), QPoint(R - 4, T + 6),
              QPoint(R - 4, T + 3)},
             DarkenColor(m, 10));
    polyline(p, {QPoint(R - 5, T + 5), QPoint(R - 4, T + 5), QPoint(R - 4, T + 9)}, DarkenColor(m, 30));
    polyline(p, {QPoint(R - 6, T + 5), QPoint(R - 6, T + 7)}, DarkenColor(m, 40));
    p.restore();
}

// Icons without an alpha channel are keyed out; then the icon is either raised with a shadow,
// dimmed, or greyed, depending on state, and drawn at (x, y).
void DrawXPIcon(QPainter &p, const TXJXPMenu &menu, const TXPWorkPalette &w, const QImage &icon, int x, int y,
                const TXPIconState &s)
{
    if (icon.isNull())
        return;
    // The colour key is read after conversion, while hasAlphaChannel is asked of the original
    // icon.
    QImage image = icon.convertToFormat(QImage::Format_ARGB32);
    // Without an alpha channel the bottom-left pixel's colour is the transparent one.
    const QRgb key = image.pixel(0, image.height() - 1);
    if (!icon.hasAlphaChannel()) {
        for (int yy = 0; yy < image.height(); ++yy) {
            auto *row = reinterpret_cast<QRgb *>(image.scanLine(yy));
            for (int xx = 0; xx < image.width(); ++xx)
                if (row[xx] == key)
                    row[xx] = 0;
        }
    }
    // Only selected, enabled, unchecked, non-bar icons get the raised look with a shadow.
    if (s.selected && s.enabled && !s.checked && !s.barItem) {
        // Menu items always move up and left by one; tool-bar icons move only while not pressed.
        if (s.menuItem || !s.ownerPressed) {
            --x;
            --y;
        }
        const QColor shadow = DarkenColor(s.shadowShade.isValid() ? s.shadowShade : w.WorkSelectColor, 50);
        QImage shade(image.size(), QImage::Format_ARGB32);
        shade.fill(Qt::transparent);
        // After keying, this pixel is 0 for keyed icons, so the shadow covers every opaque pixel;
        // for alpha icons, pixels of the bottom-left colour get no shadow.
        const QRgb bottomLeft = image.pixel(0, image.height() - 1);
        for (int yy = 0; yy < image.height(); ++yy) {
            const auto *src = reinterpret_cast<const QRgb *>(image.constScanLine(yy));
            auto *dst = reinterpret_cast<QRgb *>(shade.scanLine(yy));
            for (int xx = 0; xx < image.width(); ++xx)
                if (src[xx] != bottomLeft)
                    dst[xx] = shadow.rgb();
        }
        // The shadow goes down first so the icon covers it; from the raised position it sits 2
        // pixels down and right, which is 1 pixel from the unraised spot.
        p.drawImage(x + 2, y + 2, shade);
    } else if (s.enabled && !s.selected && !s.checked && w.HighColour) {
        image = DimBitmap(image, menu.DimLevel());
    }
    // Disabled icons are greyed by GrayLevel and then dimmed by 40, whatever the other states are.
    if (!s.enabled)
        image = DimBitmap(GrayBitmap(image, menu.GrayLevel()), 40);
    p.drawImage(x, y, image);
}

// Draws the caption with a leading space and its mnemonic underlined; default items first get four
// copies at small offsets in darker shades of the background, and a shortcut goes right-aligned 10
// pixels in from the right edge.
void DrawXPCaption(QPainter &p, const TXPWorkPalette &w, const QRect &rect, const QString &caption,
                   const QString &shortcut, const QColor &colour, bool isDefault, const QColor &background,
                   Qt::Alignment alignment)
{
    const int flags = int(alignment) | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextSingleLine;
    const QString text = QLatin1Char(' ') + caption;
    p.save();
    if (isDefault) {
        const QPoint offsets[] = {{1, 0}, {1, 2}, {0, 1}, {1, 1}};
        const int amounts[] = {30, 30, 40, 60};
        for (int i = 0; i < 4; ++i) {
            p.setPen(DarkenColor(background, amounts[i]));
            p.drawText(rect.translated(offsets[i]), flags, text);
        }
    }
    p.setPen(colour);
    p.drawText(rect, flags, text);
    if (!shortcut.isEmpty()) {
        // In high colour the shortcut uses DarkenColor with −40 on the caption colour.
        p.setPen(w.HighColour ? DarkenColor(colour, -40) : colour);
        p.drawText(rect.adjusted(0, 0, -10, 0), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                   shortcut + QLatin1Char(' '));
    }
    p.restore();
}

namespace {

// Fills one-pixel columns with WorkIconBackColor lightened 3% per column across IconWidth + 5
// columns, then 1% per column, up to 96%.
void paintGradient(QPainter &p, const TXJXPMenu &menu, const TXPWorkPalette &w, const QRect &r)
{
    const int inside = menu.IconWidth() + 5;
    for (int i = 0; i < r.width(); ++i) {
        // With IconWidth 22, inside is 27: column 10 gets 30%, column 27 gets 81%, and from column
        // 42 on it stays at 96%.
        const int percent = qMin(i < inside ? 3 * i : 3 * inside + (i - inside), 96);
        p.fillRect(QRect(r.left() + i, r.top(), 1, r.height()), LightenColor(w.WorkIconBackColor, percent));
    }
}

} // namespace

// Later layers paint over earlier ones: background, selection, check mark, icon, then either the
// separator line or the caption with an optional sub-menu arrow.
void DrawMenuItem(QPainter &p, const TXJXPMenu &menu, const TXPWorkPalette &w, const TXPMenuItemDraw &item)
{
    const QRect r = item.rect;
    // R and B are exclusive edges, one past QRect's inclusive right() and bottom().
    const int L = r.left(), T = r.top(), R = r.right() + 1, B = r.bottom() + 1;
    const int iw = menu.IconWidth();
    const int iconW = item.icon.isNull() ? 0 : item.icon.width();
    p.save();
    p.setFont(menu.ItemFont());

    // The text rectangle.
    int textLeft;
    // For a 16-pixel icon a bar item's text starts at L + 16 + 4 − 5 = L + 15; with no icon it
    // starts at L.
    if (item.barItem) {
        textLeft = L + 4;
        if (iconW > 4)
            textLeft = L + iconW + 4;
        textLeft = iconW ? textLeft - 5 : L;
    } else {
        // Pop-up text starts after the icon column, or 4 pixels after an icon wider than that
        // column.
        textLeft = iconW > iw ? L + iconW + 4 : L + iw;
    }
    // QRect's point constructor is inclusive, so R−1 and B−1 make the text rect cover the item's
    // full width and height.
    QRect textRect(QPoint(textLeft, T), QPoint(R - 1, B - 1));

    // Background.
    if (item.barItem) {
        fillBox(p, L, T, R, B, w.WorkMenuBarColor);
    } else if (menu.Gradient() && w.HighColour) {
        paintGradient(p, menu, w, QRect(L, T, R - L + 2, B - T));
    } else {
        fillBox(p, L, T, R, B, w.WorkColor);
        // Without the gradient, the icon column is a flat strip over the work colour.
        fillBox(p, L, T, L + iw, B, w.WorkIconBackColor);
    }

    // Selection.
    if (item.selected && menu.DrawSelect()) {
        if (item.barItem) {
            // The tab takes its simple form when the palette has no high colour.
            DrawBarTab(p, w, r, w.WorkMenuBarColor, !w.HighColour);
        } else if (item.enabled && !item.separator) {
            // Flat menus end the selection one pixel short on the right; it is also inset one row
            // at the top and bottom.
            const int right = item.flatSelection ? R - 1 : R;
            fillBox(p, L, T + 1, right, B - 1, w.WorkSelectColor);
            frameBox(p, L, T + 1, right, B - 1, w.WorkSelectBorderColor);
        }
    }

    // Check mark, then the icon.
    if (item.checked)
        DrawCheckMark(p, w, MenuCheckBox(menu, item), item.selected, item.enabled, item.radio,
                      !item.icon.isNull());
    // The icon sits 3 pixels below the top; with IconWidth 24 and a 16-pixel icon it is centred at
    // L + (24−16)/2 − 1 = L + 3.
    if (!item.icon.isNull()) {
        const int y = T + 3;
        int x;
        if (item.barItem)
            x = L + 1;
        else if (iconW < iw)
            x = L + (iw - iconW) / 2 - 1;
        else
            x = L + 2;
        // menuItem is set so that a selected icon is always raised.
        TXPIconState s;
        s.selected = item.selected;
        s.enabled = item.enabled;
        s.checked = item.checked;
        s.barItem = item.barItem;
        s.menuItem = true;
        DrawXPIcon(p, menu, w, item.icon, x, y, s);
    }

    if (item.separator) {
        // The separator line is one pixel high at the rounded middle (a 9-pixel item puts it at T
        // + 5) and starts 7 pixels into the text area.
        const int y = T + qRound((B - T) / 2.0);
        fillBox(p, textRect.left() + 7, y, textRect.right() + 1, y + 1, w.WorkSeparatorColor);
    } else {
        // Text colour priority runs upward: disabled beats selected, which beats the menu's font
        // colour, except for a selected bar item with system colours, which takes a colour set
        // against the icon background.
        QColor colour = menu.ItemFontColor(QApplication::palette());
        if (item.selected)
            colour = w.WorkSelectFontColor;
        if (!item.enabled)
            colour = w.WorkDisabledColor;
        if (item.selected && item.barItem && menu.UseSystemColors())
            colour = ContrastTextColor(w.WorkIconBackColor, menu.ItemFontColor(QApplication::palette()));
        // The background passed here is used only for a default item's offset shading.
        const QColor background =
            item.selected ? w.WorkSelectColor : (item.barItem ? w.WorkMenuBarColor : w.WorkColor);
        DrawXPCaption(p, w, textRect.adjusted(3, 0, 0, 0), item.caption, item.shortcut, colour,
                      item.isDefault && item.enabled, background);
        if (item.subMenu) {
            // The platform draws a sub-menu's arrow beside an owner-drawn item.
            const int cx = R - 9, cy = T + (B - T) / 2;
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.setRenderHint(QPainter::Antialiasing, false);
            const QPoint tri[] = {QPoint(cx, cy - 3), QPoint(cx + 3, cy), QPoint(cx, cy + 3)};
            p.drawPolygon(tri, 3);
        }
    }
    p.restore();
}

// Builds a new base style with the current application style's name, or Fusion when there is none,
// and falls back to Fusion if the factory returns nothing for that name.
TXJXPStyle::TXJXPStyle(TXJXPMenu *menu)
    : QProxyStyle(QStyleFactory::create(QApplication::style() ? QApplication::style()->name()
                                                              : QStringLiteral("Fusion")))
    , m_menu(menu)
{
    if (!baseStyle())
        setBaseStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

// Finds the action under the centre of an item rect in a QMenu or QMenuBar; any other widget gives
// null.
QAction *TXJXPStyle::menuActionAt(const QWidget *widget, const QRect &itemRect)
{
    const QPoint centre = itemRect.center();
    if (auto *menu = qobject_cast<const QMenu *>(widget))
        return menu->actionAt(centre);
    if (auto *bar = qobject_cast<const QMenuBar *>(widget))
        return bar->actionAt(centre);
    return nullptr;
}

// An item is drawn in the look only when the menu is active and hooks the widget, and its action
// is not tagged TagKeepLook; an item with no action found is still drawn.
bool TXJXPStyle::drawsMenuItem(const QWidget *widget, const QRect &itemRect) const
{
    if (!m_menu || !m_menu->Active() || !widget || !m_menu->IsHooked(widget))
        return false;
    if (QAction *a = menuActionAt(widget, itemRect))
        if (TagOf(a) == TagKeepLook)
            return false;
    return true;
}

namespace {

/// The action a measuring option stands for, found by its caption (measuring gives no place).
QAction *measuredAction(const QWidget *widget, const QStyleOptionMenuItem *opt)
{
    QList<QAction *> actions;
    if (auto *menu = qobject_cast<const QMenu *>(widget))
        actions = menu->actions();
    else if (auto *bar = qobject_cast<const QMenuBar *>(widget))
        actions = bar->actions();
    const bool separator = opt->menuItemType == QStyleOptionMenuItem::Separator;
    const QString caption = opt->text.section(QLatin1Char('\t'), 0, 0);
    for (QAction *a : actions)
        if (a->isSeparator() == separator && (separator || a->text() == caption))
            return a;
    return nullptr;
}

} // namespace

// The base size is always computed first; the look measures only normal, default, sub-menu and
// separator items of hooked widgets, and never returns less than the base size.
QSize TXJXPStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                   const QWidget *widget) const
{
    const QSize base = QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto *opt = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (!opt || (type != CT_MenuItem && type != CT_MenuBarItem) || !m_menu || !m_menu->Active() ||
        !m_menu->IsHooked(widget))
        return base;
    if (opt->menuItemType != QStyleOptionMenuItem::Normal &&
        opt->menuItemType != QStyleOptionMenuItem::DefaultItem &&
        opt->menuItemType != QStyleOptionMenuItem::SubMenu &&
        opt->menuItemType != QStyleOptionMenuItem::Separator)
        return base;
    if (QAction *a = measuredAction(widget, opt); a && TagOf(a) == TagKeepLook)
        return base;
    TXPMenuItemMeasure item;
    item.caption = opt->text.section(QLatin1Char('\t'), 0, 0);
    item.shortcut = opt->text.section(QLatin1Char('\t'), 1);
    item.separator = opt->menuItemType == QStyleOptionMenuItem::Separator;
    item.barItem = type == CT_MenuBarItem;
    if (!opt->icon.isNull()) {
        // Only whether an icon is present matters; its measured size is the style's small-icon
        // size.
        const int s = pixelMetric(PM_SmallIconSize, option, widget);
        item.icon = QSize(s, s);
    }
    QSize ours = MeasureMenuItem(*m_menu, QFontMetrics(m_menu->ItemFont()), item);
    // The menu adds the widest shortcut after the items: it is counted in ours already.
    if (type == CT_MenuItem)
        ours.setWidth(ours.width() - opt->reservedShortcutWidth);
    return ours.expandedTo(base);
}

// Converts a Qt menu-item option into a TXPMenuItemDraw and paints it; m_menu must be non-null,
// which drawControl checks before calling.
void TXJXPStyle::drawMenuItemOption(const QStyleOptionMenuItem *opt, QPainter *painter, const QWidget *widget,
                                    bool barItem) const
{
    const TXPWorkPalette w = m_menu->WorkPalette(QApplication::palette(), PainterDepth(*painter));
    TXPMenuItemDraw item;
    item.rect = opt->rect;
    item.caption = opt->text.section(QLatin1Char('\t'), 0, 0);
    item.shortcut = opt->text.section(QLatin1Char('\t'), 1);
    item.separator = opt->menuItemType == QStyleOptionMenuItem::Separator;
    item.barItem = barItem;
    item.enabled = opt->state & State_Enabled;
    // A bar item is selected while its menu is open; a pop-up item while it is highlighted.
    item.selected = barItem ? (opt->state & State_Selected) && (opt->state & State_Sunken)
                            : bool(opt->state & State_Selected);
    // A checked state counts only for checkable items; radio means an exclusive check type.
    item.checked = opt->checkType != QStyleOptionMenuItem::NotCheckable && opt->checked;
    item.radio = opt->checkType == QStyleOptionMenuItem::Exclusive;
    item.isDefault = opt->menuItemType == QStyleOptionMenuItem::DefaultItem;
    item.subMenu = opt->menuItemType == QStyleOptionMenuItem::SubMenu;
    item.flatSelection = m_menu->FlatMenu();
    item.icon = iconImage(opt->icon, widget);
    DrawMenuItem(*painter, *m_menu, w, item);
}

// Each case that paints in the look returns; every other element, or a case whose conditions fail,
// falls through to the base style.
void TXJXPStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const
{
    const bool on = m_menu && m_menu->Active();
    switch (element) {
    case CE_MenuItem:
    case CE_MenuBarItem:
        // Scroller and tear-off items are always left to the base style.
        if (auto *opt = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
            opt && on && drawsMenuItem(widget, opt->rect) &&
            opt->menuItemType != QStyleOptionMenuItem::Scroller &&
            opt->menuItemType != QStyleOptionMenuItem::TearOff) {
            drawMenuItemOption(opt, painter, widget, element == CE_MenuBarItem);
            // Items added since the walk are drawn in the look too: their sub-menus take it now.
            if (QAction *a = menuActionAt(widget, opt->rect); a && a->menu())
                m_menu->hookMenuTree(a->menu());
            return;
        }
        break;
    case CE_MenuBarEmptyArea:
        // The empty part of a hooked menu bar is filled with the menu-bar colour.
        if (on && m_menu->IsHooked(widget)) {
            const TXPWorkPalette w = m_menu->WorkPalette(QApplication::palette(), PainterDepth(*painter));
            painter->fillRect(option->rect, w.WorkMenuBarColor);
            return;
        }
        break;
    case CE_MenuEmptyArea:
        if (on && m_menu->IsHooked(widget)) {
            const TXPWorkPalette w = m_menu->WorkPalette(QApplication::palette(), PainterDepth(*painter));
            painter->fillRect(option->rect, w.WorkColor);
            // The icon strip starts where the items do: panel width plus horizontal margin, which
            // is 3 + 0 = 3 for flat menus.
            const int x =
                pixelMetric(PM_MenuPanelWidth, option, widget) + pixelMetric(PM_MenuHMargin, option, widget);
            painter->fillRect(QRect(option->rect.left() + x, option->rect.top(), m_menu->IconWidth(),
                                    option->rect.height()),
                              w.WorkIconBackColor);
            return;
        }
        break;
    case CE_PushButton:
        if (on && widget) {
            // A push button is painted by PaintXPButton only when its subclass says it Paints.
            if (TControlSubClass *sub = m_menu->SubClassOf(widget); sub && sub->Paints())
                if (auto *opt = qstyleoption_cast<const QStyleOptionButton *>(option)) {
                    PaintXPButton(*painter, *sub, *opt);
                    return;
                }
        }
        break;
    case CE_ShapedFrame:
        if (on && widget) {
            if (TControlSubClass *sub = m_menu->SubClassOf(widget);
                sub && sub->Paints() && (sub->Kind() == xcMemo || sub->Kind() == xcRichEdit)) {
                if (sub->Kind() == xcRichEdit)
                    PaintXPRichEditFrame(*painter, *sub, option->rect);
                else
                    PaintXPEditFrame(*painter, *sub, option->rect, true);
                return;
            }
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void TXJXPStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                               const QWidget *widget) const
{
    const bool on = m_menu && m_menu->Active();
    // The subclass is resolved once; one that does not paint counts as none.
    TControlSubClass *sub = on && widget ? m_menu->SubClassOf(widget) : nullptr;
    if (sub && !sub->Paints())
        sub = nullptr;
    switch (element) {
    case PE_PanelMenu:
        if (on && m_menu->IsHooked(widget)) {
            const TXPWorkPalette w = m_menu->WorkPalette(QApplication::palette(), PainterDepth(*painter));
            painter->fillRect(option->rect, w.WorkColor);
            return;
        }
        break;
    case PE_FrameMenu:
        if (on && m_menu->IsHooked(widget) && qobject_cast<const QMenu *>(widget) && !m_menu->FlatMenu()) {
            // The platform's frame, wherever the base style draws it: some draw it with the
            // panel and give it no width, so the ring this style reserves is drawn from that.
            if (QProxyStyle::pixelMetric(PM_MenuPanelWidth, option, widget) > 0)
                QProxyStyle::drawPrimitive(PE_FrameMenu, option, painter, widget);
            else
                QProxyStyle::drawPrimitive(PE_PanelMenu, option, painter, widget);
            return;
        }
        if (on && m_menu->IsHooked(widget) && qobject_cast<const QMenu *>(widget) && m_menu->FlatMenu()) {
            // The flat border of a pop-up, inside its own window (Qt cannot paint on the desktop).
            const TXPWorkPalette w = m_menu->WorkPalette(QApplication::palette(), PainterDepth(*painter));
            const QRect full = option->rect;
            // The border stops 2 pixels short of the right and bottom edges, which
            // PM_MenuPanelWidth 3 reserves for the shadow strips.
            const int L = full.left(), T = full.top(), R = full.right() + 1 - 2, B = full.bottom() + 1 - 2;
            painter->save();
            frameBox(*painter, L, T, R, B, w.WorkFlatBorderColor);
            // The two rows inside the top border get either the gradient or the work colour.
            if (m_menu->Gradient())
                paintGradient(*painter, *m_menu, w, QRect(L + 1, T + 1, R - 1 - (L + 1), 2));
            else
                frameBox(*painter, L + 1, T + 1, R - 1, T + 3, w.WorkColor);
            // The icon colour continues into the top row and the two left columns, so the icon
            // strip meets the border.
            fillBox(*painter, L + 1, T + 2, L + m_menu->IconWidth() + 3, T + 3, w.WorkIconBackColor);
            frameBox(*painter, L + 1, T + 2, L + 3, B - 1, w.WorkIconBackColor);
            const int FR = full.right() + 1, FB = full.bottom() + 1;
            // Shadow strips 2 pixels wide run along the bottom and right, starting 2 pixels in
            // from the opposite corners.
            fillBox(*painter, L + 2, FB - 2, FR, FB, w.WorkFlatShadowColor);
            fillBox(*painter, FR - 2, T + 2, FR, FB, w.WorkFlatShadowColor);
            const QColor face = TXPSystemColours::from(QApplication::palette()).BtnFace;
            // The 2×2 corners left outside the shadow are painted in the button face colour;
            // frameBox on a 2×2 box fills all four pixels.
            frameBox(*painter, L, FB - 2, L + 2, FB, face);
            frameBox(*painter, FR - 2, T, FR, T + 2, face);
            painter->restore();
            return;
        }
        break;
    case PE_PanelLineEdit:
        if (sub && (sub->Kind() == xcEdit || sub->Kind() == xcMaskEdit)) {
            const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
            // Line edits are filled with the Base colour, and the frame is drawn only when the
            // option's line width is positive.
            painter->fillRect(option->rect, option->palette.color(QPalette::Base));
            if (frame && frame->lineWidth > 0)
                PaintXPEditFrame(*painter, *sub, option->rect, true);
            return;
        }
        break;
    case PE_FrameLineEdit:
        if (sub && (sub->Kind() == xcEdit || sub->Kind() == xcMaskEdit)) {
            PaintXPEditFrame(*painter, *sub, option->rect, true);
            return;
        }
        break;
    case PE_IndicatorCheckBox:
        if (sub && sub->Kind() == xcCheckBox) {
            PaintXPCheckBox(*painter, *sub, *option);
            return;
        }
        break;
    case PE_IndicatorRadioButton:
        if (sub && sub->Kind() == xcRadioButton) {
            PaintXPRadioButton(*painter, *sub, *option);
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

// Combo boxes are drawn by the base style and then overlaid; tool buttons go to the speed-button
// painter first, then to the tool-bar painter when hooked inside a QToolBar; checkable group boxes
// stay with the base style.
void TXJXPStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                    QPainter *painter, const QWidget *widget) const
{
    const bool on = m_menu && m_menu->Active();
    TControlSubClass *sub = on && widget ? m_menu->SubClassOf(widget) : nullptr;
    if (sub && !sub->Paints())
        sub = nullptr;
    switch (control) {
    case CC_ComboBox:
        if (sub && sub->Kind() == xcCombo) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            if (auto *opt = qstyleoption_cast<const QStyleOptionComboBox *>(option))
                PaintXPComboBox(*painter, *sub, *opt);
            return;
        }
        break;
    case CC_ToolButton:
        if (auto *opt = qstyleoption_cast<const QStyleOptionToolButton *>(option)) {
            if (sub && sub->Kind() == xcSpeedButton) {
                PaintXPSpeedButton(*painter, *sub, *opt);
                return;
            }
            if (on && m_menu->IsHooked(widget) && widget &&
                qobject_cast<QToolBar *>(widget->parentWidget())) {
                drawToolBarButton(opt, painter, widget);
                return;
            }
        }
        break;
    case CC_GroupBox:
        if (sub && sub->Kind() == xcGroupBox) {
            if (auto *opt = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
                opt && !(opt->subControls & SC_GroupBoxCheckBox)) {
                PaintXPGroupBox(*painter, *sub, *opt);
                return;
            }
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

// Flat hooked menus get a 3-pixel panel (a 1-pixel border and a 2-pixel shadow) with no margins;
// non-flat menus keep at least 1 pixel of panel.
int TXJXPStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    if (m_menu && m_menu->Active() && widget) {
        if (m_menu->IsHooked(widget) && qobject_cast<const QMenu *>(widget)) {
            if (m_menu->FlatMenu()) {
                if (metric == PM_MenuPanelWidth)
                    return 3;
                if (metric == PM_MenuHMargin || metric == PM_MenuVMargin)
                    return 0;
            } else if (metric == PM_MenuPanelWidth) {
                // The items and the empty area are filled in the look: the frame keeps a ring of
                // its own, or they would paint over a frame that the base draws with the panel.
                return qMax(1, QProxyStyle::pixelMetric(metric, option, widget));
            }
        }
        if (TControlSubClass *sub = m_menu->SubClassOf(widget); sub && sub->Paints()) {
            // The boxes are the system thumb's size (16), the check box one wider and the radio
            // circle two larger in the true XP style.
            if ((metric == PM_IndicatorWidth || metric == PM_IndicatorHeight) && sub->Kind() == xcCheckBox)
                return 16 + (sub->TrueXPStyle() ? 1 : 0);
            if ((metric == PM_ExclusiveIndicatorWidth || metric == PM_ExclusiveIndicatorHeight) &&
                sub->Kind() == xcRadioButton)
                return 15 + (sub->TrueXPStyle() ? 2 : 0);
        }
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

// The caller has checked that the parent is a QToolBar, so bar is never null here; its background
// colour, lightened by 16 in high colour, fills the whole button first.
void TXJXPStyle::drawToolBarButton(const QStyleOptionToolButton *opt, QPainter *painter,
                                   const QWidget *widget) const
{
    const TXPWorkPalette w = m_menu->WorkPalette(QApplication::palette(), PainterDepth(*painter));
    const QWidget *bar = widget->parentWidget();
    const QColor barColour = bar->palette().color(bar->backgroundRole());
    const bool enabled = opt->state & State_Enabled;
    const bool hot = enabled && (opt->state & State_MouseOver);
    const bool checked = opt->state & State_On;
    const bool down = opt->state & State_Sunken;
    const bool hasMenu = opt->features & (QStyleOptionToolButton::Menu | QStyleOptionToolButton::HasMenu);
    // In high colour without system colours the hot fill is the menu's select colour lightened by
    // 68, otherwise the palette's select colour.
    const QColor hotColour = w.HighColour && !m_menu->UseSystemColors()
                                 ? LightenColor(m_menu->SelectColor(), 68)
                                 : w.WorkSelectColor;
    const QRect r = opt->rect;
    painter->save();
    painter->fillRect(r, w.HighColour ? LightenColor(barColour, 16) : barColour);
    QColor brush;
    // Hot buttons that are pressed or checked use the checked-hot colour; checked buttons that are
    // not hot use the checked colour; otherwise brush stays invalid and nothing more is filled.
    if (hot)
        brush = checked || down ? w.WorkCheckedHotBackColor : hotColour;
    else if (checked)
        brush = w.WorkCheckedBackColor;
    if (brush.isValid()) {
        // The fill and frame start one row below the top.
        painter->fillRect(r.adjusted(0, 1, 0, 0), brush);
        if (hot || checked) {
            frameBox(*painter, r.left(), r.top() + 1, r.right() + 1, r.bottom() + 1, w.WorkSelectBorderColor);
            // Split buttons get a second frame around their 13-pixel menu part.
            if (opt->features & QStyleOptionToolButton::MenuButtonPopup)
                frameBox(*painter, r.right() + 1 - 13, r.top() + 1, r.right() + 1, r.bottom() + 1,
                         w.WorkSelectBorderColor);
        }
    }
    if (down && hasMenu)
        DrawBarTab(*painter, w, r, barColour, true);
    if (opt->features & (QStyleOptionToolButton::MenuButtonPopup | QStyleOptionToolButton::HasMenu)) {
        // The drop arrow is rows of 5, 3 and 1 black pixels, 10 pixels in from the right edge.
        const int x = r.right() + 1 - 10, y = r.top() + r.height() / 2 - 1;
        painter->fillRect(QRect(x, y, 5, 1), Qt::black);
        painter->fillRect(QRect(x + 1, y + 1, 3, 1), Qt::black);
        painter->fillRect(QRect(x + 2, y + 2, 1, 1), Qt::black);
    }
    const QImage image =
        opt->icon.isNull()
            ? QImage()
            : opt->icon.pixmap(opt->iconSize, 1.0, enabled ? QIcon::Normal : QIcon::Disabled).toImage();
    const bool listMode = opt->toolButtonStyle == Qt::ToolButtonTextBesideIcon;
    const bool captionShown = opt->toolButtonStyle != Qt::ToolButtonIconOnly && !opt->text.isEmpty();
    // Text beside the icon puts the icon 3 pixels from the left; otherwise it is centred
    // horizontally.
    int ix = listMode ? r.left() + 3 : r.left() + (r.width() - image.width()) / 2;
    int iy = r.top() + 2;
    // With no caption, or a caption beside it, the icon is centred vertically: a 22-high button
    // and a 16-pixel icon give top + 3; a caption below leaves it at top + 2.
    if (!captionShown || listMode)
        iy = r.top() + (r.height() - image.height()) / 2;
    if (!image.isNull()) {
        TXPIconState s;
        s.selected = hot;
        s.enabled = enabled;
        s.checked = checked;
        s.menuItem = false;
        s.ownerPressed = down;
        // The hot colour serves as the shade for the icon's shadow.
        s.shadowShade = hotColour;
        DrawXPIcon(*painter, *m_menu, w, image, ix, iy, s);
    }
    if (captionShown && opt->toolButtonStyle != Qt::ToolButtonTextOnly) {
        // A caption beside the icon starts 2 pixels after it; a caption below takes the space
        // under the icon.
        QRect textRect =
            listMode ? QRect(ix + image.width() + 2, r.top(), r.right() - ix - image.width(), r.height())
                     : QRect(r.left(), iy + image.height(), r.width(), r.bottom() - iy - image.height());
        painter->setFont(widget->font());
        // The background argument is used only for default captions, which are never asked for
        // here, so an invalid brush is not used.
        DrawXPCaption(*painter, w, textRect, opt->text, QString(),
                      enabled ? widget->palette().color(QPalette::ButtonText) : w.WorkDisabledColor, false,
                      brush, listMode ? Qt::AlignLeft : Qt::AlignHCenter);
    } else if (opt->toolButtonStyle == Qt::ToolButtonTextOnly) {
        painter->setFont(widget->font());
        DrawXPCaption(*painter, w, r, opt->text, QString(),
                      enabled ? widget->palette().color(QPalette::ButtonText) : w.WorkDisabledColor, false,
                      brush, Qt::AlignHCenter);
    }
    painter->restore();
}

} // namespace qj::controls
