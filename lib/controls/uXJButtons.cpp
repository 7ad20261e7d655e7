/*
 * Holds the library's painted buttons. EmbossedGlyph derives a two-tone disabled picture from a
 * glyph. TXJCustomButton splits itself into a main part and an optional drop-down part, and its
 * mouse handlers keep three flags (hot, pressed, which part was pressed) that paintEvent and
 * paintContents read to choose frames, the one-pixel sunk shift and the glyph-and-caption layout.
 * TXJCheckBox paints a flat box and moves focus with arrow and Enter keys. TXJBitBtn is a flat
 * push button whose caption goes through the language memory once, when it is first polished.
 */
#include "uXJButtons.h"

#include "uXJGraphics.h"

#include "platform/ui/Keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace qj::controls {

namespace {

/// The drop-down arrow: a small downward triangle, 2 pixels from the part's left edge.
void drawArrow(QPainter &p, const QRect &part, const QColor &color, int shift = 0)
{
    const int x = part.left() + 2 + shift;
    const int y = part.center().y() - 1 + shift;
    p.setPen(color);
    for (int i = 0; i < 3; ++i)
        p.drawLine(x + i, y + i, x + 4 - i, y + i);
}

} // namespace

QPixmap EmbossedGlyph(const QPixmap &glyph, const QPalette &palette)
{
    if (glyph.isNull())
        return {};
    const QImage src = glyph.toImage().convertToFormat(QImage::Format_ARGB32);
    // The top-left pixel is taken as the glyph's background colour, and every pixel of that colour
    // is left out of the shape.
    const QRgb background = src.pixel(0, 0);
    const QRgb white = qRgb(0xFF, 0xFF, 0xFF), silver = qRgb(0xC0, 0xC0, 0xC0);
    // One pixel wider and taller so the highlight copy, offset by (1, 1), fits before the final
    // crop back to the glyph's size.
    QImage out(src.width() + 1, src.height() + 1, QImage::Format_ARGB32);
    out.fill(palette.color(QPalette::Button));
    const QRgb light = palette.color(QPalette::Light).rgb();
    const QRgb shadow = palette.color(QPalette::Dark).rgb();
    auto inShape = [&](int x, int y) {
        const QRgb c = src.pixel(x, y);
        if (qAlpha(c) == 0)
            return false;
        // The top-left pixel as it is: a transparent corner is no colour of the shape, so a
        // glyph's opaque black outline stays in it.
        const QRgb opaque = c | 0xFF000000u;
        // White and silver pixels also count as background, so only darker pixels are embossed.
        return c != background && opaque != white && opaque != silver;
    };
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            if (inShape(x, y))
                out.setPixel(x + 1, y + 1, light);
    // The shadow is painted after the highlight and over it, so the highlight shows only along the
    // shape's lower-right rim.
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            if (inShape(x, y))
                out.setPixel(x, y, shadow);
    return QPixmap::fromImage(out.copy(0, 0, src.width(), src.height()));
}

// ---------------------------------------------------------------- TXJCustomButton

TXJCustomButton::TXJCustomButton(QWidget *parent)
    : QAbstractButton(parent)
{
    resize(32, 22);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
}

// Reports the current size, so a button resized in code keeps that size in layouts; 32 × 22 is
// used only if the size is invalid.
QSize TXJCustomButton::sizeHint() const { return size().isValid() ? size() : QSize(32, 22); }

void TXJCustomButton::SetGlyph(const QPixmap &glyph)
{
    m_glyph = glyph;
    update();
}

void TXJCustomButton::SetButtonStyle(TXjButtonStyle style)
{
    m_style = style;
    update();
}

void TXJCustomButton::SetLayout(TSWLayOut layout)
{
    m_layout = layout;
    update();
}

void TXJCustomButton::Loaded()
{
    if (m_versionIndex > 2)
        hide();
}

bool TXJCustomButton::event(QEvent *event)
{
    // Polish arrives before the first show; m_loaded makes Loaded run once per button.
    if (event->type() == QEvent::Polish && !m_loaded) {
        m_loaded = true;
        Loaded();
    }
    return QAbstractButton::event(event);
}

void TXJCustomButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    if (isEnabled()) {
        m_hot = true;
        update();
    }
}

void TXJCustomButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hot = false;
    update();
}

void TXJCustomButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        event->ignore();
        return;
    }
    m_pressed = true;
    m_hot = true;
    const int x = event->position().toPoint().x();
    // A press counts for the main part only left of the drop-down part and never in the menu
    // style. For a 40-pixel button with a 12-pixel drop part, x 27 is the main part and x 28 the
    // drop part.
    m_mainPart = m_style != TXjButtonStyle::sbsButtonMenu && x < width() - DropDownPartWidth();
    event->accept();
    update();
}

void TXJCustomButton::mouseMoveEvent(QMouseEvent *event)
{
    const bool inside = rect().contains(event->position().toPoint());
    if (inside != m_hot && isEnabled()) {
        m_hot = inside;
        update();
    }
    event->accept();
}

void TXJCustomButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a left release that completes a press begun on this button is handled.
    if (event->button() != Qt::LeftButton || !isEnabled() || !m_pressed) {
        event->ignore();
        return;
    }
    m_pressed = false;
    m_hot = rect().contains(event->position().toPoint());
    event->accept();
    update();
    // A release outside the button ends the press without clicking or opening the menu.
    if (!m_hot)
        return;
    if (!m_mainPart) {
        if (m_menu) {
            // A press on the drop part opens the menu just below the button's bottom-left corner;
            // without a menu it does nothing.
            m_menu->exec(mapToGlobal(rect().bottomLeft() + QPoint(0, 1)));
            // After the menu the button stays hot only under the cursor.
            m_hot = rect().contains(mapFromGlobal(QCursor::pos()));
            update();
        }
        return;
    }
    // click() emits the button's clicked signal, and only while the button is still visible and
    // enabled.
    if (isVisible() && isEnabled())
        click();
}

void TXJCustomButton::keyPressEvent(QKeyEvent *event)
{
    // Space and Enter on a focused button press its main part.
    if (event->key() == Qt::Key_Space || qj::ui::isEnterKey(event)) {
        // In the menu style, Space or Enter opens the menu instead of clicking.
        if (m_style != TXjButtonStyle::sbsButtonMenu)
            click();
        else if (m_menu)
            m_menu->exec(mapToGlobal(rect().bottomLeft() + QPoint(0, 1)));
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void TXJCustomButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // Disabling clears both flags, so a button that is enabled again does not paint as hovered
        // or pressed.
        if (!isEnabled())
            m_hot = m_pressed = false;
        update();
    } else if (event->type() == QEvent::FontChange) {
        update();
    }
}

void TXJCustomButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette &pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Button));
    const int drop = DropDownPartWidth();
    const QRect main(0, 0, width() - drop, height());
    const QRect dropPart(width() - drop, 0, drop, height());
    const bool enabled = isEnabled();

    // While hovered, both parts get the raised frame (true); while pressed, the part that was
    // pressed gets false and the other part keeps true.
    if (enabled && m_hot && !m_pressed) {
        DrawFrame3D(p, main.adjusted(0, 0, -1, -1), true, pal);
        if (drop)
            DrawFrame3D(p, dropPart.adjusted(0, 0, -1, -1), true, pal);
    } else if (enabled && m_hot && m_pressed) {
        DrawFrame3D(p, main.adjusted(0, 0, -1, -1), !m_mainPart, pal);
        if (drop)
            DrawFrame3D(p, dropPart.adjusted(0, 0, -1, -1), m_mainPart, pal);
    }

    paintContents(p, main, enabled);
    if (drop) {
        if (enabled) {
            drawArrow(p, dropPart, pal.color(QPalette::ButtonText));
        } else {
            // Disabled arrow: a light copy shifted one pixel down and right, then the dark arrow
            // over it, giving an embossed look.
            drawArrow(p, dropPart, pal.color(QPalette::Light), 1);
            drawArrow(p, dropPart, pal.color(QPalette::Dark));
        }
    }
}

void TXJCustomButton::paintContents(QPainter &p, const QRect &main, bool enabled)
{
    const QPalette &pal = palette();
    const QString caption = text();
    const QPixmap glyph = enabled ? m_glyph : EmbossedGlyph(m_glyph, pal);
    const QFontMetrics fm(font());
    // The contents shift by (1, 1) only while the main part is held down with the cursor over it.
    const bool sunk = m_hot && m_pressed && m_mainPart;
    const QPoint shift = sunk ? QPoint(1, 1) : QPoint(0, 0);

    auto drawCaption = [&](const QRect &r, int flags, int disabledOffset) {
        if (enabled) {
            p.setPen(pal.color(QPalette::ButtonText));
            p.drawText(r.translated(shift), flags, caption);
            return;
        }
        p.setPen(pal.color(QPalette::Light));
        p.drawText(r, flags, caption);
        p.setPen(pal.color(QPalette::Dark));
        // Disabled caption: light text at the rectangle, then dark text moved up and left by
        // disabledOffset.
        p.drawText(r.translated(-disabledOffset, -disabledOffset), flags, caption);
    };

    if (caption.isEmpty()) {
        if (!glyph.isNull())
            p.drawPixmap(main.center() - QPoint(glyph.width() / 2, glyph.height() / 2) + shift, glyph);
        return;
    }
    if (glyph.isNull()) {
        drawCaption(main, Qt::AlignCenter | Qt::TextSingleLine, 2);
        return;
    }
    const int gw = glyph.width(), gh = glyph.height();
    switch (m_layout) {
    case TSWLayOut::GlyphTop:
        // The glyph sits 4 pixels below the top, and the caption sits on the bottom 2 pixels above
        // the edge.
        p.drawPixmap(QPoint(main.left() + (main.width() - gw) / 2, main.top() + 4) + shift, glyph);
        drawCaption(main.adjusted(0, 0, 0, -2), Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, 1);
        break;
    case TSWLayOut::GlyphBottom:
        p.drawPixmap(QPoint(main.left() + (main.width() - gw) / 2, main.bottom() - 4 - gh + 1) + shift,
                     glyph);
        drawCaption(main.adjusted(0, 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, 1);
        break;
    case TSWLayOut::GlyphLeft:
        p.drawPixmap(QPoint(main.left() + 5, main.top() + (main.height() - gh) / 2) + shift, glyph);
        // The glyph sits 5 pixels in and the caption starts at gw + 10; a 16-pixel glyph puts the
        // caption at 26.
        drawCaption(main.adjusted(gw + 10, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    1);
        break;
    case TSWLayOut::GlyphRight: {
        drawCaption(main.adjusted(5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, 1);
        // The caption starts 5 pixels in and the glyph follows its width plus 10; a 40-pixel
        // caption puts the glyph at x 55.
        const int x = main.left() + 5 + fm.horizontalAdvance(caption) + 10;
        p.drawPixmap(QPoint(x, main.top() + (main.height() - gh) / 2) + shift, glyph);
        break;
    }
    }
}

// ---------------------------------------------------------------- TXJCheckBox

TXJCheckBox::TXJCheckBox(const QString &text, QWidget *parent)
    : QCheckBox(text, parent)
{
}

void TXJCheckBox::paintEvent(QPaintEvent *)
{
    // Flat: a white square in a one-pixel shadow frame, the tick drawn in it, the caption after.
    QPainter p(this);
    const QPalette &pal = palette();
    const int size = 13;
    // A 13-pixel box, centred vertically; in a 20-pixel-high box this puts its top at 3.
    const QRect box(0, (height() - size) / 2, size, size);
    p.fillRect(box, isEnabled() ? QColor(Qt::white) : pal.color(QPalette::Button));
    p.setPen(pal.color(QPalette::Dark));
    p.drawRect(box.adjusted(0, 0, -1, -1));
    if (checkState() != Qt::Unchecked) {
        // A partial state or a disabled box draws the tick grey.
        const QColor tick = checkState() == Qt::PartiallyChecked || !isEnabled() ? QColor(0x80, 0x80, 0x80)
                                                                                 : QColor(Qt::black);
        p.setPen(QPen(tick, 2));
        const QPoint c = box.center();
        // Two strokes from the box centre: a short one down-right, then a longer one up-right.
        p.drawLine(QPoint(c.x() - 3, c.y()), QPoint(c.x() - 1, c.y() + 2));
        p.drawLine(QPoint(c.x() - 1, c.y() + 2), QPoint(c.x() + 3, c.y() - 2));
    }
    p.setPen(isEnabled() ? pal.color(QPalette::WindowText)
                         : pal.color(QPalette::Disabled, QPalette::WindowText));
    const QRect textRect = rect().adjusted(size + 4, 0, 0, 0);
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, text());
    if (hasFocus()) {
        p.setPen(QPen(pal.color(QPalette::WindowText), 1, Qt::DotLine));
        // The focus rectangle around the caption is clipped to the widget.
        p.drawRect(textRect.adjusted(-1, 1, -1, -2).intersected(rect().adjusted(0, 0, -1, -1)));
    }
}

void TXJCheckBox::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Down and Enter move to the next control and Up to the previous one, so these keys never
    // reach QCheckBox.
    if (key == Qt::Key_Down || qj::ui::isEnterKey(event)) {
        event->accept();
        focusNextChild();
        return;
    }
    if (key == Qt::Key_Up) {
        event->accept();
        focusPreviousChild();
        return;
    }
    // Keypad plus or the Ctrl key toggles the box while it is enabled.
    if (((key == Qt::Key_Plus && (event->modifiers() & Qt::KeypadModifier)) || key == Qt::Key_Control) &&
        isEnabled()) {
        event->accept();
        toggle();
        return;
    }
    QCheckBox::keyPressEvent(event);
}

// ---------------------------------------------------------------- TXJBitBtn

TXJBitBtn::TXJBitBtn(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
    // Not auto-default, so Enter in the dialog does not press this button.
    setAutoDefault(false);
    setFlat(true);
}

bool TXJBitBtn::event(QEvent *event)
{
    if (event->type() == QEvent::Polish && !m_loaded) {
        m_loaded = true;
        // On the first polish, the caption set so far passes once through the language memory.
        setText(m_language.Apply(text()));
    }
    return QPushButton::event(event);
}

void TXJBitBtn::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    // The flat style's frame: one line in the shadow colour.
    QPainter p(this);
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TXJBitBtn::SetGlyph(const QPixmap &glyph)
{
    m_glyph = glyph;
    setIcon(QIcon(glyph));
    // The icon size follows the glyph, so the glyph is shown at its own size; a null glyph keeps
    // the previous icon size.
    if (!glyph.isNull())
        setIconSize(glyph.size());
}

} // namespace qj::controls
