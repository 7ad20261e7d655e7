/*
 * Attaches a TControlSubClass to a widget, saving its own style, hover flag, palette and frame
 * settings before giving it the menu's style and an event filter. The filter keeps hot, pressed
 * and space-down flags from focus, mouse and key events and asks for a repaint on each change;
 * when the menu is gone or inactive it restores the saved settings and deletes itself. The free
 * painter functions draw combo boxes, edit frames, check and radio boxes, buttons, tool buttons,
 * group boxes and panels from those flags and the menu's colours. restore runs at most once,
 * whether from the filter or the destructor.
 */
#include "uXJXPControl.h"

#include "uXJPanel.h"
#include "uXJXPStyle.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>
#include <QTextEdit>
#include <QToolButton>

namespace qj::controls {

namespace {

// Exact class match, not inheritance: a subclass of QLineEdit, QPushButton or QFrame fails this
// test.
bool exactly(const QWidget *w, const QMetaObject &mo) { return w->metaObject() == &mo; }

// x2 and y2 are exclusive, so (4, 5, 12, 13) fills an 8 × 8 block; a zero or negative extent draws
// nothing.
void fillBox(QPainter &p, int x1, int y1, int x2, int y2, const QColor &c)
{
    if (x2 > x1 && y2 > y1)
        p.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), c);
}

// Four one-pixel strips on the rectangle's outermost pixels, so the frame never leaves r.
void frameBox(QPainter &p, const QRect &r, const QColor &c)
{
    if (r.isEmpty())
        return;
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), c);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), c);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), c);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), c);
}

/// The platform's Rectangle: a pen outline on the rectangle's edge, the inside in the brush.
void rectangle(QPainter &p, const QRect &r, const QColor &pen, const QColor &brush)
{
    // An invalid brush colour leaves the inside untouched and draws only the outline.
    if (r.isEmpty())
        return;
    if (brush.isValid())
        p.fillRect(r, brush);
    frameBox(p, r, pen);
}

void roundRect(QPainter &p, const QRect &r, int arc, const QColor &pen, const QColor &brush)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(pen.isValid() ? QPen(pen, 1) : QPen(Qt::NoPen));
    p.setBrush(brush.isValid() ? QBrush(brush) : QBrush(Qt::NoBrush));
    const qreal radius = arc / 2.0;
    // A one-pixel pen strokes right and bottom edges one pixel outside the rectangle, so the width
    // and height are reduced by one to keep the outline inside r; arc is treated as a diameter,
    // hence the halved radius.
    p.drawRoundedRect(QRect(r.left(), r.top(), r.width() - 1, r.height() - 1), radius, radius);
    p.restore();
}

void ellipse(QPainter &p, const QRect &r, const QColor &pen, const QColor &brush)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(pen.isValid() ? QPen(pen, 1) : QPen(Qt::NoPen));
    p.setBrush(brush.isValid() ? QBrush(brush) : QBrush(Qt::NoBrush));
    // Offsetting by half a pixel puts the antialiased one-pixel pen on pixel centres, keeping the
    // outline within r.
    p.drawEllipse(QRectF(r.left() + 0.5, r.top() + 0.5, r.width() - 1, r.height() - 1));
    p.restore();
}

QColor plus(const QColor &c, int r, int g, int b)
{
    // Channels are clamped at 255: (250, 100, 100) plus (0, 2, 2) gives (250, 102, 102).
    return QColor(qMin(c.red() + r, 255), qMin(c.green() + g, 255), qMin(c.blue() + b, 255));
}

TXPWorkPalette workOf(const TControlSubClass &sub, QPainter &p)
{
    return sub.XPMenu()->WorkPalette(QApplication::palette(), PainterDepth(p));
}

// The colour of the widget's background role, which painters use to blend frames into their
// surroundings.
QColor controlColour(const QWidget *w) { return w->palette().color(w->backgroundRole()); }

} // namespace

int TControlSubClass::KindOf(const QWidget *c)
{
    // Checks run in order and the first hit wins; a null widget and any unlisted class give -1.
    if (!c)
        return -1;
    if (qobject_cast<const QComboBox *>(c))
        return xcCombo;
    // A plain line edit with an input mask counts as a mask edit.
    if (exactly(c, QLineEdit::staticMetaObject))
        return static_cast<const QLineEdit *>(c)->inputMask().isEmpty() ? xcEdit : xcMaskEdit;
    if (qobject_cast<const QPlainTextEdit *>(c))
        return xcMemo;
    if (qobject_cast<const QTextEdit *>(c))
        return xcRichEdit;
    if (qobject_cast<const QCheckBox *>(c))
        return xcCheckBox;
    if (qobject_cast<const QRadioButton *>(c))
        return xcRadioButton;
    if (exactly(c, QPushButton::staticMetaObject))
        return static_cast<const QPushButton *>(c)->icon().isNull() ? xcButton : xcBitBtn;
    if (qobject_cast<const QToolButton *>(c))
        return xcSpeedButton;
    // A plain QFrame or any TXJPanel is a panel; QFrame subclasses other than TXJPanel fall
    // through.
    if (exactly(c, QFrame::staticMetaObject) || qobject_cast<const TXJPanel *>(c))
        return xcPanel;
    if (qobject_cast<const QGroupBox *>(c))
        return xcGroupBox;
    return -1;
}

// Parented to the menu, so the menu's deletion also deletes this object.
TControlSubClass::TControlSubClass(QWidget *control, TXJXPMenu *menu, TXPControl kind)
    : QObject(menu)
    , m_control(control)
    , m_menu(menu)
    , m_kind(kind)
{
    // Only a style the widget set itself is saved; otherwise null is saved and restore hands null
    // back.
    m_ownStyle = control->testAttribute(Qt::WA_SetStyle) ? control->style() : nullptr;
    m_savedHover = control->testAttribute(Qt::WA_Hover);
    // The palette is later restored only when the widget had set its own, as recorded here.
    m_savedOwnPalette = control->testAttribute(Qt::WA_SetPalette);
    m_savedPalette = control->palette();
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        m_savedLineEditFrame = edit->hasFrame();
    auto *frame = qobject_cast<QFrame *>(control);
    if (frame) {
        m_savedShape = frame->frameShape();
        m_savedShadow = frame->frameShadow();
        m_savedLineWidth = frame->lineWidth();
    }

    // The settings above must be saved before these calls change them, or restore would put back
    // the new values.
    control->setStyle(menu->Style());
    control->setAttribute(Qt::WA_Hover);
    // Memo and rich edit draw their frame through the style from now on: flat, one pixel.
    if (frame && (kind == xcMemo || kind == xcRichEdit)) {
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setFrameShadow(QFrame::Plain);
    }
    // For edit kinds under the true-XP look, the text area's Base colour becomes the menu's normal
    // button surface colour.
    if (TrueXPStyle() && (kind == xcEdit || kind == xcMaskEdit || kind == xcMemo || kind == xcRichEdit)) {
        QPalette pal = control->palette();
        pal.setColor(QPalette::Base, menu->BtnSurfaceNormalColor);
        control->setPalette(pal);
    }
    // A check-state change clears the hot flag and repaints.
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        connect(button, &QAbstractButton::toggled, this, [this] {
            m_hot = false;
            paint();
        });
    // When the widget dies, the menu forgets this object and it is deleted later; restore then
    // finds no widget and only marks itself done.
    connect(control, &QObject::destroyed, this, [this] {
        if (m_menu)
            m_menu->forgetSubClass(this);
        deleteLater();
    });
    // Installed last, after every setting is in place, so no event is filtered during setup.
    control->installEventFilter(this);
}

TControlSubClass::~TControlSubClass()
{
    // restore does nothing if eventFilter already restored this object.
    if (m_menu)
        m_menu->forgetSubClass(this);
    restore();
}

void TControlSubClass::restore()
{
    // The flag is set before the null check, so a second call returns at once even when the widget
    // is already gone.
    if (m_restored)
        return;
    m_restored = true;
    QWidget *c = m_control;
    if (!c)
        return;
    c->removeEventFilter(this);
    c->setStyle(m_ownStyle);
    c->setAttribute(Qt::WA_Hover, m_savedHover);
    if (auto *edit = qobject_cast<QLineEdit *>(c))
        edit->setFrame(m_savedLineEditFrame);
    if (auto *frame = qobject_cast<QFrame *>(c)) {
        frame->setFrameShape(m_savedShape);
        frame->setFrameShadow(m_savedShadow);
        frame->setLineWidth(m_savedLineWidth);
    }
    if (m_savedOwnPalette)
        c->setPalette(m_savedPalette);
    else
        c->setPalette(QPalette());
    c->update();
}

bool TControlSubClass::Focused() const { return m_control && m_control->hasFocus(); }

bool TControlSubClass::TrueXPStyle() const
{
    // Needs a menu, the menu's true-XP setting, and a control whose tag is not TagNoButtonColours.
    return m_menu && m_menu->ControlUseTrueXPStyle() && TagOf(m_control) != TagNoButtonColours;
}

QColor TControlSubClass::ParentColour() const
{
    const QWidget *parent = m_control ? m_control->parentWidget() : nullptr;
    // A widget with no parent takes the application palette's Window colour.
    return parent ? controlColour(parent) : QApplication::palette().color(QPalette::Window);
}

void TControlSubClass::paint()
{
    // Counts each request; the widget repaints later through update.
    ++m_repaints;
    if (m_control)
        m_control->update();
}

bool TControlSubClass::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_control)
        return false;
    // Runs on the first event after the menu goes inactive; returning false lets that event still
    // reach the widget.
    if (!m_menu || !m_menu->Active()) {
        // The component went inactive: the control gets its own look back, and this goes.
        restore();
        if (m_menu)
            m_menu->forgetSubClass(this);
        deleteLater();
        return false;
    }
    // The type is recorded before the switch, so it holds every filtered event, handled or not.
    m_lastEvent = event->type();
    switch (event->type()) {
    case QEvent::FocusIn:
        m_hot = true;
        paint();
        break;
    case QEvent::FocusOut:
        m_hot = false;
        paint();
        break;
    case QEvent::Paint:
        // Forwarding through QObject reaches the widget's own event handler, since QWidget::event
        // is protected. Returning true stops a second paint; the painter in paintPanel works
        // because this is still inside the paint event.
        if (m_kind == xcPanel && Paints()) {
            // The panel paints itself first; its bevels are drawn over what it painted.
            static_cast<QObject *>(m_control.data())->event(event);
            paintPanel();
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
            m_spaceDown = true;
            // Key repeats do not repaint; m_spaceRepeat marks that the first press already did.
            if (!m_spaceRepeat)
                paint();
            m_spaceRepeat = true;
        }
        break;
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Auto-repeat releases arrive between repeated presses and are ignored so the pressed look
        // holds until the real release.
        if (key->key() == Qt::Key_Space && !key->isAutoRepeat()) {
            m_spaceDown = false;
            m_spaceRepeat = false;
            paint();
        }
        break;
    }
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_pressed = true;
            paint();
        }
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_pressed = false;
            paint();
        }
        break;
    case QEvent::MouseButtonDblClick:
        // A double click on a button or check box is a second press.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton &&
            (m_kind == xcButton || m_kind == xcBitBtn || m_kind == xcSpeedButton || m_kind == xcCheckBox)) {
            m_pressed = true;
            paint();
        }
        break;
    case QEvent::EnabledChange:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
        paint();
        break;
    case QEvent::Enter:
        // A disabled widget leaves the hot flag as it was.
        if (m_control->isEnabled()) {
            m_hot = true;
            paint();
        }
        break;
    case QEvent::Leave:
        if (m_control->isEnabled()) {
            m_hot = false;
            paint();
        }
        break;
    default:
        break;
    }
    // The filter only watches: apart from the panel paint, every event still reaches the widget.
    return false;
}

void TControlSubClass::paintPanel()
{
    QPainter p(m_control);
    PaintXPPanel(p, *this);
}

// ---------------------------------------------------------------------------------------------
// The painters.

void PaintXPComboBox(QPainter &p, const TControlSubClass &sub, const QStyleOptionComboBox &option)
{
    const TXPWorkPalette w = workOf(sub, p);
    const TXJXPMenu &m = *sub.XPMenu();
    const auto *combo = qobject_cast<const QComboBox *>(sub.Control());
    const bool enabled = option.state & QStyle::State_Enabled;
    const bool hot = sub.Hot(), focused = sub.Focused(), trueXP = sub.TrueXPStyle();
    const bool dropped = combo && combo->view() && combo->view()->isVisible();
    const QColor own = controlColour(sub.Control());
    const QColor parent = sub.ParentColour();
    QColor arrow = enabled ? QColor(Qt::black) : QColor(Qt::white);
    // Hot uses the selection colours; focus without hot switches to a lighter border and the
    // checked background below.
    QColor frame = hot ? w.WorkSelectBorderColor : own;
    QColor fill = hot ? w.WorkSelectColor : TXPSystemColours::from(QApplication::palette()).BtnFace;
    if (focused && !hot) {
        frame = LightenColor(w.WorkSelectBorderColor, 60);
        fill = w.WorkCheckedBackColor;
    }
    p.save();
    QRect r = option.rect;
    // The outer ring and the row under it take the parent's colour; hot or focused outside true-XP
    // grow the rectangle back by one so the next frame covers that ring.
    frameBox(p, r, parent);
    r.adjust(1, 1, -1, -1);
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), parent);
    r.setTop(r.top() + 1);
    if ((hot || focused) && !trueXP)
        r.adjust(-1, -1, 1, 1);
    frameBox(p, r, own);
    // The bottom edge moves down one before the last frame, which is drawn in the menu's outline
    // colour when true-XP and enabled.
    r.setBottom(r.bottom() + 1);
    frameBox(p, r, trueXP && enabled ? m.BtnOutLineBorderColor : frame);
    // Set after the frames are drawn, so a dropped list recolours only the arrow button and its
    // left line, not the outer frame.
    if (dropped) {
        frame = w.WorkSelectBorderColor;
        arrow = Qt::white;
        fill = w.WorkCheckedHotBackColor;
    }
    r.adjust(1, 1, -1, -1);
    // The arrow button is 17 pixels wide, 18 when hot or focused outside true-XP.
    const int thumb = 16 + 1 + ((hot || focused) && !trueXP ? 1 : 0);
    const QRect button(r.right() + 1 - thumb, r.top(), thumb, r.height());
    if (trueXP) {
        p.fillRect(button, m.BtnSurfaceNormalColor);
        const QRect inside = button.adjusted(1, 1, -1, -1);
        QColor surface = m.BtnInnerBorderFocusColor;
        if (dropped)
            surface = m.DroppedDownColor;
        else if (hot)
            surface = m.ComboboxSurfaceMoveColor;
        else if (sub.Pressed())
            surface = m.BtnSurfaceDownColor;
        p.fillRect(inside, surface);
        // The chevron is 8 wide and 4 tall, centred in the button and drawn twice, one pixel
        // apart, for a two-pixel stroke.
        const int x = inside.left() + (inside.width() - 8) / 2;
        const int y = inside.top() + (inside.height() - 4) / 2;
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(m.ComboBoxChkColor, 1));
        for (int dy = 0; dy < 2; ++dy) {
            p.drawLine(QPoint(x, y + dy), QPoint(x + 4, y + 4 + dy));
            p.drawLine(QPoint(x + 4, y + 4 + dy), QPoint(x + 8, y + dy));
        }
    } else {
        p.fillRect(button, fill);
        p.fillRect(QRect(button.left(), button.top(), 1, button.height()), frame);
        // A three-row triangle of 5, 3 and 1 pixels, starting 13 pixels left of the right edge:
        // with the rect's right at 99, rows span x 87–91, 88–90 and 89.
        const int x = option.rect.right() + 1 - 10 - 3,
                  y = option.rect.top() + (option.rect.height() - 3) / 2;
        p.fillRect(QRect(x, y, 5, 1), arrow);
        p.fillRect(QRect(x + 1, y + 1, 3, 1), arrow);
        p.fillRect(QRect(x + 2, y + 2, 1, 1), arrow);
    }
    p.restore();
}

void PaintXPEditFrame(QPainter &p, const TControlSubClass &sub, const QRect &rect, bool singleBorder)
{
    const TXPWorkPalette w = workOf(sub, p);
    QColor border;
    // Hot or focused uses the lightened selection border (60 for a single border, 80 otherwise);
    // idle uses the parent colour, darkened by 60 for a single border.
    if (sub.Hot() || sub.Focused())
        border = LightenColor(w.WorkSelectBorderColor, singleBorder ? 60 : 80);
    else
        border = singleBorder ? DarkenColor(sub.ParentColour(), 60) : sub.ParentColour();
    // The band outside the text keeps the control's colour; the frame is one pixel.
    p.save();
    const int fw = 2;
    const QColor base = sub.Control()->palette().color(QPalette::Base);
    // A two-pixel band in the Base colour is painted first, then the one-pixel frame over its
    // outer pixel, so one Base pixel separates the frame from the text area.
    p.fillRect(QRect(rect.left(), rect.top(), rect.width(), fw), base);
    p.fillRect(QRect(rect.left(), rect.bottom() - fw + 1, rect.width(), fw), base);
    p.fillRect(QRect(rect.left(), rect.top(), fw, rect.height()), base);
    p.fillRect(QRect(rect.right() - fw + 1, rect.top(), fw, rect.height()), base);
    frameBox(p, rect, border);
    p.restore();
}

void PaintXPRichEditFrame(QPainter &p, const TControlSubClass &sub, const QRect &rect)
{
    // The platform draws this frame on the parent around the control; here it lies inside the
    // control's own rectangle.
    PaintXPEditFrame(p, sub, rect, true);
}

namespace {

struct BoxColours {
    QColor brush, pen;
};

BoxColours boxColours(const TControlSubClass &sub, const TXPWorkPalette &w, bool grayed, bool radio)
{
    const TXJXPMenu &m = *sub.XPMenu();
    const bool enabled = sub.Control()->isEnabled();
    QColor fill = QApplication::palette().color(QPalette::Base);
    QColor frame = TXPSystemColours::from(QApplication::palette()).BtnShadow;
    // Check boxes light up when hot or focused; radio buttons light up only when hot, with focus
    // changing just the fill.
    if (sub.Hot() || (!radio && sub.Focused())) {
        fill = w.WorkSelectColor;
        frame = w.WorkSelectBorderColor;
    } else if (radio && sub.Focused()) {
        fill = w.WorkSelectColor;
    }
    if (sub.SpaceDown() || sub.Pressed())
        fill = w.WorkCheckedHotBackColor;
    // Grey 0xC0 replaces the fill for a grayed box, but the true-XP branch replaces both colours
    // and ignores grayed.
    BoxColours c{grayed ? QColor(0xC0, 0xC0, 0xC0) : fill, frame};
    if (sub.TrueXPStyle()) {
        if (sub.Pressed() || sub.SpaceDown())
            c = {m.BtnSurfaceDownColor, m.BtnOutLineBorderColor};
        else
            c = {m.BtnSurfaceNormalColor, enabled ? m.BtnOutLineBorderColor : m.ControlDisabledBorderColor};
    }
    return c;
}

QColor markColour(const TControlSubClass &sub, const TXPWorkPalette &w, bool grayed)
{
    // Precedence: true-XP colour, then disabled, then pressed or space, then grayed, then
    // Highlight.
    if (sub.TrueXPStyle())
        return sub.XPMenu()->RdoChkControlChkColor;
    if (!sub.Control()->isEnabled())
        return w.WorkDisabledColor;
    if (sub.SpaceDown() || sub.Pressed())
        return QApplication::palette().color(QPalette::Base);
    if (grayed)
        return QColor(0x80, 0x80, 0x80);
    return TXPSystemColours::from(QApplication::palette()).Highlight;
}

} // namespace

void PaintXPCheckBox(QPainter &p, const TControlSubClass &sub, const QStyleOption &option)
{
    const TXPWorkPalette w = workOf(sub, p);
    const bool grayed = option.state & QStyle::State_NoChange;
    const bool checked = option.state & QStyle::State_On;
    p.save();
    QRect box = option.rect;
    p.fillRect(box, controlColour(sub.Control()));
    // The whole option rect is cleared to the control's colour, then the box is inset two pixels
    // on each side.
    box.adjust(2, 2, -2, -2);
    const BoxColours c = boxColours(sub, w, grayed, false);
    rectangle(p, box, c.pen, c.brush);
    if (sub.TrueXPStyle() && sub.Hot())
        frameBox(p, box.adjusted(1, 1, -1, -1), sub.XPMenu()->BtnInnerBorderMoveColor);
    if (checked || grayed) {
        const QColor mark = markColour(sub, w, grayed);
        const int x = box.left() + (sub.TrueXPStyle() ? 1 : 0);
        const int y = box.bottom() + 1;
        if (grayed) {
            // With box 2–14 this fills x 4–11, y 5–12, an 8 × 8 square.
            fillBox(p, box.left() + 2, box.top() + 3, box.right() + 1 - 3, y - 3,
                    sub.XPMenu()->RdoChkControlChkColor);
        } else {
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(QPen(mark, 1));
            // Three strokes one pixel apart make the tick: with x 2 and y 15 the first runs (4,
            // 10) to (6, 12) to (10, 8).
            for (int i = 0; i < 3; ++i) {
                p.drawLine(QPoint(x + 2, y - i - 5), QPoint(x + 4, y - i - 3));
                p.drawLine(QPoint(x + 4, y - i - 3), QPoint(x + 8, y - i - 7));
            }
        }
    }
    p.restore();
}

void PaintXPRadioButton(QPainter &p, const TControlSubClass &sub, const QStyleOption &option)
{
    const TXPWorkPalette w = workOf(sub, p);
    const bool checked = option.state & QStyle::State_On;
    p.save();
    QRect box = option.rect;
    p.fillRect(box, controlColour(sub.Control()));
    box.adjust(2, 2, -2, -2);
    const BoxColours c = boxColours(sub, w, false, true);
    ellipse(p, box, c.pen, c.brush);
    if (sub.TrueXPStyle() && sub.Hot())
        ellipse(p, box.adjusted(1, 1, -1, -1), sub.XPMenu()->BtnInnerBorderMoveColor, QColor());
    if (checked) {
        // The dot is inset 4 pixels in the true-XP look and 2 otherwise.
        const int in = sub.TrueXPStyle() ? 4 : 2;
        QColor dot = sub.TrueXPStyle() ? sub.XPMenu()->RdoChkControlChkColor
                                       : (sub.Control()->isEnabled()
                                              ? TXPSystemColours::from(QApplication::palette()).Highlight
                                              : w.WorkDisabledColor);
        ellipse(p, box.adjusted(in, in, -in, -in), dot, dot);
    }
    p.restore();
}

namespace {

/// Steps 2 and 3 of a button: the rounded surface in its state.
void paintButtonSurface(QPainter &p, const TControlSubClass &sub, const TXPWorkPalette &w, const QRect &r,
                        bool bitBtn, bool down)
{
    const TXJXPMenu &m = *sub.XPMenu();
    const bool enabled = sub.Control()->isEnabled();
    const bool hot = sub.Hot(), space = sub.SpaceDown(), pressed = sub.Pressed() || down;
    QColor surface = w.WorkIconBackColor, line = TXPSystemColours::from(QApplication::palette()).BtnShadow;
    if (hot || space) {
        surface = LightenColor(TXPSystemColours::from(QApplication::palette()).BtnFace, 60);
        line = LightenColor(w.WorkSelectBorderColor, 60);
    } else if (sub.Focused()) {
        line = LightenColor(w.WorkSelectBorderColor, 60);
    }
    // The parent colour goes under the rounded shape so the corners outside the arc blend into the
    // parent.
    p.fillRect(r, sub.ParentColour());
    const int arc = m.BtnRoundArc;
    if (sub.TrueXPStyle()) {
        roundRect(p, r, arc, LightenColor(line, 30), m.BtnSurfaceNormalColor);
        if (enabled)
            roundRect(p, r, arc, m.BtnOutLineBorderColor, QColor());
        // A shade line two pixels above the bottom, between the arcs at both ends.
        p.fillRect(QRect(r.left() + arc, r.bottom() - 2, r.width() - 2 * arc, 1),
                   m.BtnSurfaceBottomLineColor);
        if (enabled) {
            const QRect inner = r.adjusted(1, 1, -1, -1);
            // Pressed or space repaints the whole surface in the down colour; otherwise hot or
            // focused adds two inner rings, the second two pixels shorter and a little lighter.
            if (pressed || space) {
                roundRect(p, r, arc, m.BtnOutLineBorderColor, m.BtnSurfaceDownColor);
                p.fillRect(QRect(r.left() + arc, r.bottom() - 2, r.width() - 2 * arc, 1),
                           m.BtnSurfaceDownBottomLineColor);
            } else if (hot) {
                roundRect(p, inner, arc / 2, m.BtnInnerBorderMoveColor, QColor());
                roundRect(p, inner.adjusted(0, 0, 0, -2), arc / 2, plus(m.BtnInnerBorderMoveColor, 0, 2, 2),
                          QColor());
            } else if (sub.Focused()) {
                roundRect(p, inner, arc / 2, m.BtnInnerBorderFocusColor, QColor());
                roundRect(p, inner.adjusted(0, 0, 0, -2), arc / 2, plus(m.BtnInnerBorderFocusColor, 2, 2, 2),
                          QColor());
            }
        }
    } else {
        // A bit button outside true-XP uses a fixed arc of 4.
        roundRect(p, r, bitBtn ? 4 : arc, LightenColor(line, 30), surface);
        if (enabled) {
            const QColor dark = DarkenColor(line, 50);
            // Dark edges at left and top look sunken, at right and bottom raised: a press only
            // looks sunken while the mouse is over the button, or while space is held.
            if ((pressed && hot) || space) {
                p.fillRect(QRect(r.left(), r.top(), 1, r.height() - 2), dark);
                p.fillRect(QRect(r.left(), r.top(), r.width(), 1), dark);
            } else {
                p.fillRect(QRect(r.right(), r.top(), 1, r.height() - 2), dark);
                p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), dark);
            }
        }
    }
}

/// A glyph and a caption laid out side by side (or one above the other), centred in r.
void paintGlyphAndCaption(QPainter &p, const TControlSubClass &sub, const TXPWorkPalette &w, const QRect &r,
                          const QIcon &icon, const QSize &iconSize, const QString &text,
                          Qt::ToolButtonStyle layout, bool down, bool isDefault)
{
    const QWidget *c = sub.Control();
    const bool enabled = c->isEnabled();
    const QImage image =
        icon.isNull() || layout == Qt::ToolButtonTextOnly
            ? QImage()
            : icon.pixmap(iconSize, 1.0, enabled ? QIcon::Normal : QIcon::Disabled).toImage();
    const QString caption = layout == Qt::ToolButtonIconOnly ? QString() : text;
    const QFontMetrics fm(c->font());
    // The four-pixel gap exists only when both an image and a caption are shown.
    const int spacing = image.isNull() || caption.isEmpty() ? 0 : 4;
    // The caption is measured with a leading space, and the text rectangle is two pixels wider
    // still.
    const int textW = caption.isEmpty() ? 0 : fm.horizontalAdvance(QLatin1Char(' ') + caption);
    const bool vertical = layout == Qt::ToolButtonTextUnderIcon;
    int ix, iy;
    QRect textRect;
    if (vertical) {
        const int total = image.height() + spacing + (caption.isEmpty() ? 0 : fm.height());
        iy = r.top() + (r.height() - total) / 2;
        ix = r.left() + (r.width() - image.width()) / 2;
        textRect = QRect(r.left(), iy + image.height() + spacing, r.width(), fm.height());
    } else {
        const int total = image.width() + spacing + textW;
        // Horizontal layout centres image, gap and text as one block: a 16-pixel image and
        // 40-pixel text in a 100-wide rect starting at 0 put the image at x 20 and the text at x
        // 40, 42 wide.
        ix = r.left() + (r.width() - total) / 2;
        iy = r.top() + (r.height() - image.height()) / 2;
        textRect = QRect(ix + image.width() + spacing, r.top(), textW + 2, r.height());
    }
    if (!image.isNull()) {
        TXPIconState s;
        s.selected = sub.Hot();
        s.enabled = enabled;
        s.menuItem = false;
        s.ownerPressed = down || sub.Pressed();
        DrawXPIcon(p, *sub.XPMenu(), w, image, ix, iy, s);
    }
    if (!caption.isEmpty()) {
        p.setFont(c->font());
        const QColor colour = enabled ? c->palette().color(QPalette::ButtonText) : w.WorkDisabledColor;
        // Bold default marking is shown only when the button is enabled.
        DrawXPCaption(p, w, textRect, caption, QString(), colour, isDefault && enabled,
                      sub.TrueXPStyle() ? sub.XPMenu()->BtnSurfaceNormalColor : w.WorkIconBackColor,
                      vertical ? Qt::AlignHCenter : Qt::AlignLeft);
    }
}

} // namespace

void PaintXPButton(QPainter &p, const TControlSubClass &sub, const QStyleOptionButton &option)
{
    const TXPWorkPalette w = workOf(sub, p);
    p.save();
    const bool bitBtn = sub.Kind() == xcBitBtn;
    paintButtonSurface(p, sub, w, option.rect, bitBtn, false);
    const bool isDefault = option.features & QStyleOptionButton::DefaultButton;
    paintGlyphAndCaption(p, sub, w, option.rect, option.icon, option.iconSize, option.text,
                         bitBtn ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextOnly, false, isDefault);
    p.restore();
}

void PaintXPSpeedButton(QPainter &p, const TControlSubClass &sub, const QStyleOptionToolButton &option)
{
    const TXPWorkPalette w = workOf(sub, p);
    const auto *button = qobject_cast<const QToolButton *>(sub.Control());
    const bool enabled = option.state & QStyle::State_Enabled;
    const bool hot = sub.Hot();
    const bool down = option.state & QStyle::State_On;
    const bool flat = button && button->autoRaise();
    QColor fill = hot ? w.WorkSelectColor : w.WorkIconBackColor;
    QColor line = hot ? w.WorkSelectBorderColor : TXPSystemColours::from(QApplication::palette()).BtnShadow;
    if (down) {
        fill = hot ? w.WorkCheckedHotBackColor : w.WorkCheckedBackColor;
        line = w.WorkSelectBorderColor;
    }
    if (!enabled)
        line = TXPSystemColours::from(QApplication::palette()).BtnShadow;
    p.save();
    // An auto-raise button that is neither down nor hot gets an outline in its fill colour, so it
    // shows no visible edge.
    const QColor pen = flat && !down && !hot ? fill : LightenColor(line, 30);
    rectangle(p, option.rect, pen, fill);
    if (sub.TrueXPStyle()) {
        // The true-XP surface is drawn over the plain rectangle, with the checked state passed in
        // as pressed.
        paintButtonSurface(p, sub, w, option.rect, false, down);
    } else if (!flat) {
        const QColor dark = DarkenColor(line, 50);
        const QRect r = option.rect;
        if (sub.Pressed() || down) {
            p.fillRect(QRect(r.left(), r.top(), 1, r.height() - 2), dark);
            p.fillRect(QRect(r.left(), r.top(), r.width(), 1), dark);
        } else {
            p.fillRect(QRect(r.right(), r.top(), 1, r.height() - 2), dark);
            p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), dark);
        }
    }
    paintGlyphAndCaption(p, sub, w, option.rect, option.icon, option.iconSize, option.text,
                         option.toolButtonStyle, down, false);
    p.restore();
}

void PaintXPGroupBox(QPainter &p, const TControlSubClass &sub, const QStyleOptionGroupBox &option)
{
    const QWidget *c = sub.Control();
    const QColor colour = controlColour(c);
    const QColor dark = DarkenColor(colour, 60), light = LightenColor(colour, 60);
    const QFontMetrics fm(c->font());
    const QRect r = option.rect;
    // The frame starts half a line down so the caption straddles its top edge.
    const int top = r.top() + fm.height() / 2;
    const bool ctl3d = !(option.features & QStyleOptionFrame::Flat);
    p.save();
    const QRect outer(r.left(), top, r.width() - 1, r.bottom() - top);
    frameBox(p, outer, dark);
    // The second frame is shifted one pixel right and down: light gives an etched look, dark twice
    // when the group box is flat.
    frameBox(p, outer.adjusted(1, 1, 1, 1), ctl3d ? light : dark);
    if (!option.text.isEmpty()) {
        const int width = fm.horizontalAdvance(option.text) + 2;
        // The caption box sits 9 pixels from the left and is filled with the control colour to cut
        // the frame line behind the text.
        const QRect caption(r.left() + 9, r.top(), width, fm.height());
        p.fillRect(caption, colour);
        p.setPen(c->isEnabled() ? c->palette().color(QPalette::WindowText)
                                : c->palette().color(QPalette::Disabled, QPalette::WindowText));
        p.setFont(c->font());
        p.drawText(caption.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                   option.text);
    }
    p.restore();
}

void PaintXPPanel(QPainter &p, const TControlSubClass &sub)
{
    const QWidget *c = sub.Control();
    const QColor colour = controlColour(c);
    const QColor dark = DarkenColor(colour, 60), light = LightenColor(colour, 60);
    enum Bevel { None, Lowered, Raised };
    Bevel outer = None, inner = None;
    int bevelWidth = 1, borderWidth = 0;
    if (auto *panel = qobject_cast<const TXJPanel *>(c)) {
        auto conv = [](TPanelBevel b) {
            return b == TPanelBevel::bvLowered ? Lowered : b == TPanelBevel::bvRaised ? Raised : None;
        };
        outer = conv(panel->BevelOuter());
        inner = conv(panel->BevelInner());
        bevelWidth = panel->BevelWidth();
        borderWidth = panel->BorderWidth();
    } else if (auto *frame = qobject_cast<const QFrame *>(c)) {
        // Only a visible frame shape gets a bevel; a plain shadow gives none. A QFrame never has
        // an inner bevel or a border width.
        if (frame->frameShape() != QFrame::NoFrame)
            outer = frame->frameShadow() == QFrame::Sunken   ? Lowered
                    : frame->frameShadow() == QFrame::Raised ? Raised
                                                             : None;
        bevelWidth = frame->lineWidth();
    }
    auto bevel = [&](QRect r, Bevel kind) {
        // Each ring shrinks the rectangle by one, bevelWidth times. Lowered puts dark on the top
        // and left, raised the reverse; the bottom and right strips are drawn last and take the
        // corner pixels they share.
        for (int i = 0; i < bevelWidth && kind != None && !r.isEmpty(); ++i) {
            const QColor tl = kind == Lowered ? dark : light, br = kind == Lowered ? light : dark;
            p.fillRect(QRect(r.left(), r.top(), r.width(), 1), tl);
            p.fillRect(QRect(r.left(), r.top(), 1, r.height()), tl);
            p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), br);
            p.fillRect(QRect(r.right(), r.top(), 1, r.height()), br);
            r.adjust(1, 1, -1, -1);
        }
        return r;
    };
    QRect r = bevel(c->rect(), outer);
    if (outer == None)
        r = c->rect();
    // Example: outer raised with bevel width 2 and border width 3 draws rings at offsets 0 and 1,
    // then the inner bevel starts at offset 5.
    r.adjust(borderWidth, borderWidth, -borderWidth, -borderWidth);
    bevel(r, inner);
}

} // namespace qj::controls
