#pragma once
// The library's standard buttons and tick box (unit uXJStdCtrls, the button half): a flat
// owner-drawn button with an optional drop-down part, a flat bitmap button and a flat tick box
// that moves the focus with the arrow keys.
#include "uFormDress.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>

class QMenu;

namespace qj::controls {

/// sbsNormal: one part. sbsRightButton: a main part and a drop-down part (the rightmost 9
/// pixels) that opens the popup menu. sbsButtonMenu: every press opens the menu.
enum class TXjButtonStyle { sbsRightButton, sbsNormal, sbsButtonMenu };
/// Where the glyph stands beside the caption.
enum class TSWLayOut { GlyphTop, GlyphBottom, GlyphLeft, GlyphRight };

/// A flat button: no frame until the mouse is over it (raised), sunken while pressed; with a
/// drop-down part the two parts sink apart. A disabled button draws its caption and glyph
/// embossed. Clicks come only from presses on the main part.
class TXJCustomButton : public QAbstractButton {
    Q_OBJECT
public:
    /// The width of the drop-down part.
    static constexpr int DropDownWidth = 9;

    explicit TXJCustomButton(QWidget *parent = nullptr);

    QPixmap Glyph() const { return m_glyph; }
    void SetGlyph(const QPixmap &glyph);
    TXjButtonStyle ButtonStyle() const { return m_style; }
    void SetButtonStyle(TXjButtonStyle style);
    TSWLayOut Layout() const { return m_layout; }
    void SetLayout(TSWLayOut layout);
    QMenu *PopupMenu() const { return m_menu; }
    void SetPopupMenu(QMenu *menu) { m_menu = menu; }
    int VersionIndex() const { return m_versionIndex; }
    void SetVersionIndex(int index) { m_versionIndex = index; }
    /// Runs once the form has set the button up (its first polish): a button of a later version
    /// (VersionIndex above 2) hides itself.
    void Loaded();
    /// Sets the caption (in traditional characters in language mode 2, see TXJLanguageMemory).
    void SetCaption(const QString &caption) { setText(m_language.Apply(caption)); }

    bool IsHot() const { return m_hot; }
    bool IsPressed() const { return m_pressed; }
    bool MainPartPressed() const { return m_mainPart; }
    /// 0 for sbsNormal, DropDownWidth otherwise.
    int DropDownPartWidth() const { return m_style == TXjButtonStyle::sbsNormal ? 0 : DropDownWidth; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void paintContents(QPainter &p, const QRect &main, bool enabled);
    TXJLanguageMemory m_language;
    bool m_loaded = false;
    QPixmap m_glyph;
    TXjButtonStyle m_style = TXjButtonStyle::sbsNormal;
    TSWLayOut m_layout = TSWLayOut::GlyphTop;
    QPointer<QMenu> m_menu;
    int m_versionIndex = 0;
    bool m_hot = false;
    bool m_pressed = false;
    bool m_mainPart = true;
};

/// The published form of the flat button.
class TXjButton : public TXJCustomButton {
    Q_OBJECT
public:
    using TXJCustomButton::TXJCustomButton;
};

/// The glyph's shape embossed, as a disabled button shows it: every pixel that differs from the
/// glyph's top-left pixel, from white and from silver, in the highlight colour one pixel right
/// and down and in the shadow colour in place, on the button face.
QPixmap EmbossedGlyph(const QPixmap &glyph, const QPalette &palette);

/// A flat tick box: a one-pixel frame instead of the 3-D well. Down or Enter moves on to the next
/// control, Up to the previous one; the keypad "+" or Ctrl ticks or unticks it.
class TXJCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TXJCheckBox(const QString &text = {}, QWidget *parent = nullptr);
    /// Sets the caption (in traditional characters in language mode 2).
    void SetCaption(const QString &caption) { setText(m_language.Apply(caption)); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    TXJLanguageMemory m_language;
};

/// A push button with a glyph, drawn flat. Its caption is converted for the language mode once,
/// after loading (its first polish), not when it changes later.
class TXJBitBtn : public QPushButton {
    Q_OBJECT
public:
    explicit TXJBitBtn(const QString &text = {}, QWidget *parent = nullptr);

    QPixmap Glyph() const { return m_glyph; }
    void SetGlyph(const QPixmap &glyph);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_glyph;
    TXJLanguageMemory m_language;
    bool m_loaded = false;
};

} // namespace qj::controls
