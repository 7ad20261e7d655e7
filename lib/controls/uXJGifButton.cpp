/*
 * Paints controls through an off-screen image and implements a button that cross-fades between
 * pictures. TEffectGControl fills its buffer with its colour, or with transparency, and hands it
 * to EffectDraw on each paint. tXJGifButton drives m_level between 0 and 1 from a timer started by
 * mouse enter and leave events. Its press and release handlers track m_pressed and m_inside, and
 * they decide when the down picture shows and when a click fires.
 */
#include "uXJGifButton.h"

#include "uEffectBmp.h"
#include "uXJXPMenu.h"

#include <QMouseEvent>
#include <QPainter>

namespace qj::controls {

QImage KeyedByBottomLeft(const QImage &image)
{
    if (image.isNull())
        return image;
    // A premultiplied image is used as it is; any other format is converted to ARGB32. In both, a
    // pixel of 0 is fully transparent.
    QImage out = image.format() == QImage::Format_ARGB32_Premultiplied
                     ? image
                     : image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = out.pixel(0, out.height() - 1);
    // A key of 0 is already transparent, so the scan would change nothing.
    if (key == 0)
        return out; // already clear where the key is
    const int w = out.width(), h = out.height();
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x)
            if (row[x] == key)
                row[x] = 0;
    }
    return out;
}

TEffectGControl::TEffectGControl(QWidget *parent)
    : QWidget(parent)
{
    m_color = palette().color(QPalette::Window);
    // While opaque, Qt does not clear the background first, since the buffer covers the whole
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void TEffectGControl::SetTransparent(bool on)
{
    m_transparent = on;
    setAttribute(Qt::WA_OpaquePaintEvent, !on);
    update();
}

void TEffectGControl::SetColor(const QColor &c)
{
    m_color = c;
    update();
}

void TEffectGControl::EffectDraw(QPainter &) {}

void TEffectGControl::paintEvent(QPaintEvent *)
{
    // The buffer is one pixel wider and taller than the widget and is reallocated only when that
    // size changes. It is refilled on every paint.
    const QSize size(width() + 1, height() + 1);
    if (m_offscreen.size() != size)
        m_offscreen = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_offscreen.fill(m_transparent ? QColor(Qt::transparent) : m_color);
    {
        // The painter on the buffer is scoped so that it ends before the buffer is drawn onto the
        // widget.
        QPainter p(&m_offscreen);
        p.setFont(font());
        EffectDraw(p);
    }
    QPainter p(this);
    p.drawImage(0, 0, m_offscreen);
}

tXJGifButton::tXJGifButton(QWidget *parent)
    : TEffectGControl(parent)
{
    resize(100, 100);
    setFocusPolicy(Qt::NoFocus);
    // Matches the stored default interval of 100 ms.
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, [this] { FadeTick(); });
}

void tXJGifButton::SetUpGlyph(const QImage &glyph)
{
    m_up = glyph;
    // Clearing the cut copy makes EffectDraw cut it again against the new pictures.
    m_activeCut = QImage();
    repaintNow();
}

void tXJGifButton::SetActiveGlyph(const QImage &glyph)
{
    m_active = glyph;
    m_activeCut = QImage();
    repaintNow();
}

void tXJGifButton::SetDownGlyph(const QImage &glyph)
{
    m_down = glyph;
    repaintNow();
}

void tXJGifButton::SetGlyphsTransparent(bool on)
{
    m_glyphsTransparent = on;
    repaintNow();
}

void tXJGifButton::SetInterval(uint ms)
{
    m_interval = ms;
    // The original platform's timers never fired faster than about every 10 ms, so ten ticks
    // took a tenth of a second; at 1 ms here the fade could not be seen.
    m_timer.setInterval(int(qMax(10u, ms)));
}

void tXJGifButton::repaintNow() { update(); }

void tXJGifButton::FadeTick()
{
    // The step is added in extended precision, as the original's was.
    if (m_fadingIn) {
        // Each tick moves the level by 0.1. Rounding can leave the sum just under 1 after ten
        // ticks, so the tick that finds 1 or more stops the timer and clamps it to exactly 1.
        if (m_level >= 1) {
            m_timer.stop();
            m_level = 1;
        } else {
            m_level = double(static_cast<long double>(m_level) + 0.1L);
            repaintNow();
        }
    } else {
        if (m_level > 0) {
            // The last step may pass below 0. The next tick then stops the timer and sets exactly
            // 0.
            m_level = double(static_cast<long double>(m_level) - 0.1L);
            repaintNow();
        } else {
            m_timer.stop();
            m_level = 0;
        }
    }
}

void tXJGifButton::EffectDraw(QPainter &p)
{
    // Both the up and the active picture are needed. The down picture is optional.
    if (m_up.isNull() || m_active.isNull())
        return;
    if (!isEnabled()) {
        // A disabled button shows its up picture grey and does not react.
        const QImage up = m_glyphsTransparent ? KeyedByBottomLeft(m_up) : m_up;
        p.drawImage(0, 0, GrayBitmap(up, 10));
        return;
    }
    if (m_inside && m_pressed && !m_down.isNull()) {
        p.drawImage(0, 0, m_glyphsTransparent ? KeyedByBottomLeft(m_down) : m_down);
        return;
    }
    // Blends the active picture over the up picture by m_level, so 0.3 shows the up picture with
    // 30% of the active one.
    TEffectBmp up(m_up);
    // An active picture of another size is cut to the up picture's size first (once).
    if (m_activeCut.isNull())
        m_activeCut = m_active.copy(0, 0, m_up.width(), m_up.height()).convertToFormat(up.Image().format());
    up.Blend(TEffectBmp(m_activeCut), m_level);
    if (m_glyphsTransparent)
        p.drawImage(0, 0, KeyedByBottomLeft(up.Image()));
    else
        up.Draw(p, 0, 0);
}

void tXJGifButton::enterEvent(QEnterEvent *event)
{
    m_inside = true;
    // When the mouse re-enters while still pressed on a button with a down picture, the level
    // jumps to 1. The release then shows the active picture without fading.
    if (!m_pressed || m_down.isNull()) {
        m_fadingIn = true;
        m_timer.start();
    } else {
        m_level = 1;
        repaintNow();
    }
    // Plays on every enter, whatever the press state.
    if (ActiveSound)
        ActiveSound->Play();
    TEffectGControl::enterEvent(event);
}

void tXJGifButton::leaveEvent(QEvent *event)
{
    m_inside = false;
    // Leaving while pressed sets the level to 1 first, so the fade-out below starts from the
    // active picture.
    if (m_pressed && !m_down.isNull()) {
        m_level = 1;
        repaintNow();
    }
    m_fadingIn = false;
    m_timer.start();
    TEffectGControl::leaveEvent(event);
}

void tXJGifButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !m_pressed) {
        m_pressed = true;
        m_inside = true;
        if (!m_down.isNull()) {
            // Stopping the fade keeps the level from changing while the down picture is shown.
            m_timer.stop();
            repaintNow();
        }
    }
    // Called for every button, including presses that are ignored above.
    if (OnMouseDown)
        OnMouseDown(event);
}

void tXJGifButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        // The mouse is held by the button while pressed: where it is released says inside.
        m_inside = rect().contains(event->position().toPoint());
        // When no fade is running, the level snaps to match where the mouse was released.
        if (!m_down.isNull() && !m_timer.isActive()) {
            m_level = m_inside ? 1 : 0;
            repaintNow();
        }
        if (m_inside) {
            if (ClickSound)
                ClickSound->Play();
            if (OnClick)
                OnClick();
        }
    }
    if (OnMouseUp)
        OnMouseUp(event);
}

void tXJGifButton::click()
{
    if (!isEnabled())
        return;
    if (ClickSound)
        ClickSound->Play();
    if (OnClick)
        OnClick();
}

void tXJGifButton::changeEvent(QEvent *event)
{
    // Disabling clears the hover, press and fade state, so a button enabled again starts from its
    // up picture.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        m_timer.stop();
        m_level = 0;
        m_inside = m_pressed = false;
        update();
    }
    TEffectGControl::changeEvent(event);
}

} // namespace qj::controls
