#include "uXJEdits.h"

#include "uXJGraphics.h"
#include "uXJStdUtils.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>

namespace qj::controls {

// ---------------------------------------------------------------- TXJEditButton

TXJEditButton::TXJEditButton(TXJCustomLinkEdit *edit) : QWidget(edit), m_edit(edit)
{
    setObjectName(QStringLiteral("Button"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(m_hint);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void TXJEditButton::SetGlyph(const QPixmap &glyph)
{
    m_glyph = glyph;
    relayout();
}

void TXJEditButton::SetHint(const QString &hint)
{
    m_hint = hint;
    setToolTip(m_showHint ? hint : QString());
}

void TXJEditButton::SetShowHint(bool on)
{
    m_showHint = on;
    setToolTip(on ? m_hint : QString());
}

void TXJEditButton::SetVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    relayout();
}

int TXJEditButton::ButtonWidth() const { return m_visible && !m_glyph.isNull() ? m_glyph.width() + 3 : 0; }

void TXJEditButton::relayout() { m_edit->buttonChanged(); }

void TXJEditButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    DrawButtonFrame(p, rect(), m_pressed, palette());
    const QPoint at((width() - m_glyph.width()) / 2 + (m_pressed ? 1 : 0),
                    (height() - m_glyph.height()) / 2 + (m_pressed ? 1 : 0));
    p.drawPixmap(at, m_glyph);
}

void TXJEditButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    update();
}

void TXJEditButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    update();
    if (rect().contains(event->position().toPoint()))
        m_edit->ButtonClick();
}

// ---------------------------------------------------------------- TXJCustomEdit

TXJCustomEdit::TXJCustomEdit(QWidget *parent) : QLineEdit(parent)
{
    setFrame(false);
    setFont(QFont(QStringLiteral("Times New Roman"), 9));
    m_color = palette().color(QPalette::Base);
}

void TXJCustomEdit::SetFrameStyle(TXJFrameStyle sides)
{
    m_frameStyle = sides;
    update();
}

void TXJCustomEdit::SetLineColor(const QColor &color)
{
    m_lineColor = color;
    update();
}

void TXJCustomEdit::SetColor(const QColor &color)
{
    m_color = color;
    if (!hasFocus())
        applyColor(color);
}

void TXJCustomEdit::applyColor(const QColor &color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Base, color);
    setPalette(pal);
}

bool TXJCustomEdit::IsValidChar(QChar ch) const
{
    if (ch == u'\r' || ch == u'\n' || ch == QChar(0x1B))
        return false;
    return m_validChars.isEmpty() || m_validChars.contains(ch);
}

void TXJCustomEdit::SetEditRect() { setTextMargins(2, 0, 1, 0); }

void TXJCustomEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    if (hasFrame())
        return;
    QPainter p(this);
    p.setPen(m_lineColor);
    const QRect r = rect();
    if (m_frameStyle & fsTop)
        p.drawLine(r.left(), r.top(), r.right(), r.top());
    if (m_frameStyle & fsLeft)
        p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    if (m_frameStyle & fsBottom)
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    if (m_frameStyle & fsRight)
        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

void TXJCustomEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    SetEditRect();
    applyColor(QApplication::palette().color(QPalette::ToolTipBase));
    selectAll();
}

void TXJCustomEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    applyColor(m_color);
}

void TXJCustomEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        focusNextChild();
        return;
    case Qt::Key_Up:
        event->accept();
        focusPreviousChild();
        return;
    case Qt::Key_Escape:
        // Never typed: the form decides what Esc does.
        event->ignore();
        return;
    default: break;
    }
    // Only printable characters are weighed: Backspace and the editing keys always work.
    const QString text = event->text();
    for (const QChar ch : text)
        if (ch.unicode() >= 0x20 && ch.unicode() != 0x7F && !IsValidChar(ch)) {
            event->accept();
            return;
        }
    QLineEdit::keyPressEvent(event);
}

void TXJCustomEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    SetEditRect();
}

// ---------------------------------------------------------------- TXJCustomLinkEdit

TXJCustomLinkEdit::TXJCustomLinkEdit(QWidget *parent) : TXJCustomEdit(parent)
{
    m_button = new TXJEditButton(this);
    m_button->SetVisible(false);
}

void TXJCustomLinkEdit::buttonChanged()
{
    const int w = m_button->ButtonWidth();
    if (w > 0) {
        m_button->setGeometry(width() - w, 0, w, height());
        m_button->show();
    } else {
        m_button->hide();
    }
    SetEditRect();
    update();
}

void TXJCustomLinkEdit::SetEditRect()
{
    const int w = isEnabled() ? m_button->ButtonWidth() : 0;
    setTextMargins(2, 0, 1 + (w > 0 ? w - 1 : 0), 0);
}

void TXJCustomLinkEdit::keyPressEvent(QKeyEvent *event)
{
    if (m_button->ButtonWidth() > 0) {
        if (event->key() == Qt::Key_Plus && (event->modifiers() & Qt::KeypadModifier)) {
            event->accept();
            ButtonClick();
            return;
        }
        if (event->text() == QStringLiteral("+")) {
            event->accept();
            return;
        }
    }
    TXJCustomEdit::keyPressEvent(event);
}

void TXJCustomLinkEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    TXJCustomEdit::mouseDoubleClickEvent(event);
    ButtonClick();
}

void TXJCustomLinkEdit::focusInEvent(QFocusEvent *event)
{
    TXJCustomEdit::focusInEvent(event);
    if (OnHotKeyHint)
        OnHotKeyHint(this, m_button->ButtonWidth() > 0 ? TXJEditButton::DefaultHint() : QString());
}

void TXJCustomLinkEdit::focusOutEvent(QFocusEvent *event)
{
    TXJCustomEdit::focusOutEvent(event);
    if (OnHotKeyHint)
        OnHotKeyHint(this, QString());
}

void TXJCustomLinkEdit::changeEvent(QEvent *event)
{
    TXJCustomEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        m_button->SetVisible(isEnabled());
}

void TXJCustomLinkEdit::enterEvent(QEnterEvent *event)
{
    TXJCustomEdit::enterEvent(event);
    if (isEnabled())
        BroadcastToParent(this, XJ_MOUSEENTER, 0);
}

void TXJCustomLinkEdit::leaveEvent(QEvent *event)
{
    TXJCustomEdit::leaveEvent(event);
    if (isEnabled())
        BroadcastToParent(this, XJ_MOUSELEAVE, 0);
}

void TXJCustomLinkEdit::resizeEvent(QResizeEvent *event)
{
    TXJCustomEdit::resizeEvent(event);
    buttonChanged();
}

// ---------------------------------------------------------------- TXJEdit

TXJEdit::TXJEdit(QWidget *parent) : TXJCustomLinkEdit(parent) {}

void TXJEdit::SetDataType(TEditDataType type)
{
    m_dataType = type;
    if (type == TEditDataType::edtText)
        Button()->SetVisible(false);
    else if (type != TEditDataType::edtPickList)
        Button()->SetVisible(true);
}

void TXJEdit::ButtonClick()
{
    if (!CanModify())
        return;
    if (OnButtonClick)
        OnButtonClick(this);
}

} // namespace qj::controls
