#pragma once
// XP-style control painting: a TControlSubClass follows one standard control of a form that owns
// an active TXJXPMenu. It is an event filter that keeps the control's hover, press, space-key and
// focus state and repaints the control on the events that change its look; the control itself is
// painted through the component's style (TXJXPStyle), which asks the subclass for that state.
// Once the component is inactive, the control gets its own style, 3-D look and border back on its
// next event and the subclass goes.
#include "uXJXPMenu.h"

#include <QEvent>
#include <QFrame>
#include <QPalette>
#include <QPointer>

class QPainter;
class QStyleOption;
class QStyleOptionComboBox;
class QStyleOptionButton;
class QStyleOptionToolButton;
class QStyleOptionGroupBox;

namespace qj::controls {

class TControlSubClass : public QObject {
    Q_OBJECT
public:
    /// The kind of a control the walk dresses (a TXPControl value), or -1: any combo box; exactly
    /// a line edit (with an input mask: xcMaskEdit); a plain-text edit (memo); a rich-text edit;
    /// any check box; a radio button; exactly a push button (with an icon: xcBitBtn); a tool
    /// button (speed button); exactly a frame or the library's panel; any group box.
    static int KindOf(const QWidget *control);

    TControlSubClass(QWidget *control, TXJXPMenu *menu, TXPControl kind);
    ~TControlSubClass() override;

    QWidget *Control() const { return m_control; }
    TXPControl Kind() const { return m_kind; }
    TXJXPMenu *XPMenu() const { return m_menu; }
    bool Hot() const { return m_hot; }
    bool Pressed() const { return m_pressed; }
    bool SpaceDown() const { return m_spaceDown; }
    bool Focused() const;
    QEvent::Type LastEvent() const { return m_lastEvent; }
    /// The button colours apply (true XP style, and the control's Tag is not 1234567890).
    bool TrueXPStyle() const;
    /// Whether the control is painted in the look (its Tag is not negative).
    bool Paints() const { return TagOf(m_control) >= 0; }
    /// How many times the subclass asked for a repaint (for the tests of the event table).
    int RepaintCount() const { return m_repaints; }
    /// The colour of the control's parent.
    QColor ParentColour() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paint();
    void restore();
    void paintPanel();

    QPointer<QWidget> m_control;
    QPointer<TXJXPMenu> m_menu;
    TXPControl m_kind;
    bool m_hot = false;
    bool m_pressed = false;
    bool m_spaceDown = false;
    bool m_spaceRepeat = false;
    QEvent::Type m_lastEvent = QEvent::None;
    int m_repaints = 0;
    bool m_restored = false;

    // What the control had before: its own style, its frame, its colours, its hover attribute.
    QPointer<QStyle> m_ownStyle;
    bool m_savedHover = false;
    bool m_savedLineEditFrame = true;
    QFrame::Shape m_savedShape = QFrame::NoFrame;
    QFrame::Shadow m_savedShadow = QFrame::Plain;
    int m_savedLineWidth = 1;
    QPalette m_savedPalette;
    bool m_savedOwnPalette = false;
};

// The painters, called by the style for a control with a subclass.
void PaintXPComboBox(QPainter &p, const TControlSubClass &sub, const QStyleOptionComboBox &option);
void PaintXPEditFrame(QPainter &p, const TControlSubClass &sub, const QRect &rect, bool singleBorder);
void PaintXPRichEditFrame(QPainter &p, const TControlSubClass &sub, const QRect &rect);
void PaintXPCheckBox(QPainter &p, const TControlSubClass &sub, const QStyleOption &option);
void PaintXPRadioButton(QPainter &p, const TControlSubClass &sub, const QStyleOption &option);
void PaintXPButton(QPainter &p, const TControlSubClass &sub, const QStyleOptionButton &option);
void PaintXPSpeedButton(QPainter &p, const TControlSubClass &sub, const QStyleOptionToolButton &option);
void PaintXPGroupBox(QPainter &p, const TControlSubClass &sub, const QStyleOptionGroupBox &option);
/// The bevels of a panel (a frame or the library's panel) over what it painted.
void PaintXPPanel(QPainter &p, const TControlSubClass &sub);

} // namespace qj::controls
