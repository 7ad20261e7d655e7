#pragma once
// The proxy style of the XP look: menu items measured and drawn with the icon strip, the raised
// bar tab and the flat selection; tool-bar buttons drawn flat; and the standard controls that a
// TControlSubClass follows painted flat (uXJXPControl). It wraps a base style of its own, made
// from the application style's name, so the application's style object is never adopted.
#include "uXJXPMenu.h"

#include <QImage>
#include <QPointer>
#include <QProxyStyle>

class QFontMetrics;
class QStyleOptionMenuItem;
class QStyleOptionToolButton;
class QPainter;

namespace qj::controls {

/// What measuring a menu item needs.
struct TXPMenuItemMeasure {
    QString caption;  ///< with its "&"
    QString shortcut; ///< the shortcut's text, empty for none
    bool separator = false;
    QSize icon;           ///< the item's icon size, empty for none
    bool barItem = false; ///< a top-level item of the form's menu bar
    QSize base;           ///< the size the base style measured
};

/// The size of a menu item in the look: text + 5 (less the width of "&"), "WWW" after a
/// shortcut, the strip at least IconWidth wide beside a pop-up item, 8 more for a bar item; a
/// separator 4 high, other items text height and three quarters, at least icon height + 6.
/// The base size is only ever raised.
QSize MeasureMenuItem(const TXJXPMenu &menu, const QFontMetrics &metrics, const TXPMenuItemMeasure &item);

/// What drawing a menu item needs.
struct TXPMenuItemDraw {
    QRect rect;
    QString caption;
    QString shortcut;
    QImage icon; ///< null for none
    bool separator = false;
    bool barItem = false;
    bool selected = false;
    bool enabled = true;
    bool checked = false;
    bool radio = false;
    bool isDefault = false;
    bool subMenu = false;       ///< draws the platform's sub-menu arrow
    bool flatSelection = false; ///< the selection stops one pixel short of the right (FlatMenu)
};

/// Draws a menu item in the look (background or gradient, selection or bar tab, check mark,
/// icon, separator or caption and shortcut).
void DrawMenuItem(QPainter &painter, const TXJXPMenu &menu, const TXPWorkPalette &work,
                  const TXPMenuItemDraw &item);

/// The check box of a menu item: the strip inset when there is an icon, else a 10 x 10 square
/// centred in the strip (grown to a wider icon).
QRect MenuCheckBox(const TXJXPMenu &menu, const TXPMenuItemDraw &item);

/// The check mark in a box (x1, y1, x2, y2 exclusive): a framed box and a black tick, a round
/// box or a dot for a radio item.
void DrawCheckMark(QPainter &painter, const TXPWorkPalette &work, const QRect &box, bool selected,
                   bool enabled, bool radio, bool hasIcon);

/// The raised tab of an open bar item (and of a pressed tool button with a menu).
void DrawBarTab(QPainter &painter, const TXPWorkPalette &work, const QRect &rect, const QColor &barColour,
                bool simple);

/// How an icon is drawn: its owner's states.
struct TXPIconState {
    bool selected = false;
    bool enabled = true;
    bool checked = false;
    bool barItem = false;
    bool menuItem = true;      ///< menu items always move when selected
    bool ownerPressed = false; ///< a pressed button keeps its icon in place
    QColor shadowShade;        ///< the shade of the selection (its shadow is that darkened by 50)
};

/// Draws an icon at (x, y) as the look does: moved up and left with a shadow when selected,
/// dimmed by DimLevel when at rest, grey when disabled.
void DrawXPIcon(QPainter &painter, const TXJXPMenu &menu, const TXPWorkPalette &work, const QImage &icon,
                int x, int y, const TXPIconState &state);

/// Draws a caption (one leading blank, "&" underlines) vertically centred in the rectangle and a
/// shortcut right-aligned 10 pixels from its right edge; a default item is embossed first.
void DrawXPCaption(QPainter &painter, const TXPWorkPalette &work, const QRect &rect, const QString &caption,
                   const QString &shortcut, const QColor &colour, bool isDefault, const QColor &background,
                   Qt::Alignment alignment = Qt::AlignLeft);

class TXJXPStyle : public QProxyStyle {
    Q_OBJECT
public:
    /// A style of the component; its base is a new style of the application style's kind.
    explicit TXJXPStyle(TXJXPMenu *menu);

    TXJXPMenu *Menu() const { return m_menu; }

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override;

    /// The action of a menu item that an option describes (found by position), or null.
    static QAction *menuActionAt(const QWidget *menu, const QRect &itemRect);
    /// Whether the look draws this menu item (active, and neither menu nor item keeps its look).
    bool drawsMenuItem(const QWidget *widget, const QRect &itemRect) const;

private:
    void drawMenuItemOption(const QStyleOptionMenuItem *option, QPainter *painter, const QWidget *widget,
                            bool barItem) const;
    void drawToolBarButton(const QStyleOptionToolButton *option, QPainter *painter,
                           const QWidget *widget) const;
    QPointer<TXJXPMenu> m_menu;
};

/// The colour depth of the device a painter paints on.
int PainterDepth(const QPainter &painter);

} // namespace qj::controls
