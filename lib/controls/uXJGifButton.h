#pragma once
// Fading picture buttons (units uXJGifButton and uXJGifVclBase): tXJGifButton fades from its up
// picture to its active picture while the mouse is over it and back when it leaves, shows a down
// picture while pressed, and may play a sound on entering and on clicking.
//
// TEffectGControl paints through an off-screen picture; a transparent one leaves its background
// unpainted, so the parent shows through (Qt draws a child without background over its parent).
#include "uepWave.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace qj::controls {

class TEffectGControl : public QWidget {
    Q_OBJECT
public:
    explicit TEffectGControl(QWidget *parent = nullptr);

    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool on);
    QColor Color() const { return m_color; }
    void SetColor(const QColor &c);

protected:
    void paintEvent(QPaintEvent *event) override;
    /// Draws the control's picture onto the off-screen picture (nothing here).
    virtual void EffectDraw(QPainter &painter);

private:
    bool m_transparent = false;
    QColor m_color;
    QImage m_offscreen;
};

class tXJGifButton : public TEffectGControl {
    Q_OBJECT
public:
    explicit tXJGifButton(QWidget *parent = nullptr);

    QImage UpGlyph() const { return m_up; }
    void SetUpGlyph(const QImage &glyph);
    QImage ActiveGlyph() const { return m_active; }
    void SetActiveGlyph(const QImage &glyph);
    QImage DownGlyph() const { return m_down; }
    void SetDownGlyph(const QImage &glyph);
    bool GlyphsTransparent() const { return m_glyphsTransparent; }
    void SetGlyphsTransparent(bool on);
    /// The fade timer's interval as stored; the timer never runs faster than every 10 ms.
    uint Interval() const { return m_interval; }
    void SetInterval(uint ms);
    QString Caption() const { return m_caption; } ///< stored only: nothing draws it
    void SetCaption(const QString &caption) { m_caption = caption; }
    int VersionID() const { return m_versionID; }
    void SetVersionID(int id) { m_versionID = id; }
    QPointer<TepWavePlayer> ClickSound;
    QPointer<TepWavePlayer> ActiveSound;

    std::function<void()> OnClick;
    std::function<void(QMouseEvent *)> OnMouseDown;
    std::function<void(QMouseEvent *)> OnMouseUp;

    /// 0 shows the up picture, 1 the active one.
    double FadeLevel() const { return m_level; }
    bool Inside() const { return m_inside; }
    bool Pressed() const { return m_pressed; }
    bool Fading() const { return m_timer.isActive(); }
    /// How often the fade timer fires, in milliseconds.
    int TickInterval() const { return m_timer.interval(); }
    /// One tick of the fade timer (fade-in or fade-out, as the mouse left it).
    void FadeTick();
    /// A click without the mouse (the click sound and OnClick), when enabled.
    void click();

protected:
    void EffectDraw(QPainter &painter) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void repaintNow();
    QImage m_up, m_active, m_down;
    QImage m_activeCut; ///< the active picture cut to the up picture's size and format
    bool m_glyphsTransparent = false;
    uint m_interval = 100;
    QString m_caption;
    int m_versionID = 0;
    double m_level = 0;
    bool m_fadingIn = false;
    bool m_inside = false;
    bool m_pressed = false;
    QTimer m_timer;
};

/// The picture with every pixel of its bottom-left pixel's colour made transparent.
QImage KeyedByBottomLeft(const QImage &image);

} // namespace qj::controls
