/*
 * Gives a control a caption label that stands in the control's parent, just left of it, and
 * follows it. The helper object is a child of the control: it builds the label, filters the
 * control's events and, from them, re-places, re-parents, shows, hides, enables or mirrors the
 * label. The label is held by a guarded pointer, so the setters and Place do nothing once it has
 * been deleted. The two labelled controls each embed one helper. When dressed, each replaces a
 * marker label colour (as IsColourMarker judges it) with the configured one and translates the
 * caption.
 */
#include "uXJLabelEdit.h"

#include "XJColors.h"

#include <QEvent>

namespace qj::controls {

TXJControlLabel::TXJControlLabel(QWidget *control)
    : QObject(control)
    , m_control(control)
{
    // The label is made in the control's parent, not in the control, so it can stand outside the
    // control's rectangle. Without a parent it starts top-level, and the ParentChange case below
    // moves it later.
    m_label = new QLabel(control->parentWidget());
    m_label->setBuddy(control);
    m_label->setAttribute(Qt::WA_TranslucentBackground);
    m_label->setAutoFillBackground(false);
    m_label->setFont(control->font());
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, clGreen());
    m_label->setPalette(pal);
    // The width set here is what Place uses to put the label's right edge at the control's left.
    m_label->adjustSize();
    control->installEventFilter(this);
    Place();
}

// If the label was already deleted elsewhere, the guarded pointer reads null and the delete does
// nothing.
TXJControlLabel::~TXJControlLabel()
{
    // The label is the control's: it goes with it, wherever it stands.
    delete m_label.data();
}

void TXJControlLabel::SetCaption(const QString &caption)
{
    // The caption is kept even without a label, so Caption() still returns it.
    m_caption = caption;
    if (!m_label)
        return;
    m_label->setText(caption);
    m_label->adjustSize();
    Place();
}

QColor TXJControlLabel::Color() const
{
    return m_label ? m_label->palette().color(QPalette::WindowText) : clGreen();
}

void TXJControlLabel::SetColor(const QColor &color)
{
    if (!m_label)
        return;
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, color);
    m_label->setPalette(pal);
}

void TXJControlLabel::Place()
{
    if (!m_label)
        return;
    // Both widgets share the parent, so the control's geometry is in the label's coordinates.
    // Example: a control at (100, 40), 21 high, with a label 50 wide puts the label at (50, 42),
    // 50 × 21, its right edge at x = 100.
    const QRect r = m_control->geometry();
    m_label->setGeometry(r.left() - m_label->width(), r.top() + 2, m_label->width(), r.height());
    // The label is as tall as the control, so top alignment keeps the text near its top.
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

bool TXJControlLabel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_control && m_label) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            Place();
            break;
        case QEvent::ParentChange:
            // Qt hides a widget that is re-parented, so visibility is restored from the control's
            // visibility in its new parent.
            m_label->setParent(m_control->parentWidget());
            Place();
            m_label->setVisible(m_control->isVisibleTo(m_control->parentWidget()));
            break;
        case QEvent::Show:
            m_label->show();
            break;
        case QEvent::Hide:
            m_label->hide();
            break;
        case QEvent::EnabledChange:
            m_label->setEnabled(m_control->isEnabled());
            break;
        case QEvent::LayoutDirectionChange:
            m_label->setLayoutDirection(m_control->layoutDirection());
            break;
        default:
            break;
        }
    }
    // No event is consumed, so the control still receives each one.
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------- the two controls

tXJDBLabelEdit::tXJDBLabelEdit(QWidget *parent)
    : TXJDBEDIT(parent)
    , m_label(this)
{
}

void tXJDBLabelEdit::DressControl(const TXJDressContext &context)
{
    // The translated caption goes back through SetLabelCaption, so the label is also resized and
    // re-placed.
    if (context.settings && IsColourMarker(LabelColor()))
        SetLabelColor(context.settings->LabelColor);
    if (!DataSource())
        SetLabelCaption(context.translate(LabelCaption()));
}

TXJDBLabelComboBox::TXJDBLabelComboBox(QWidget *parent)
    : TXJDBComboBox(parent)
    , m_label(this)
{
}

void TXJDBLabelComboBox::DressControl(const TXJDressContext &context)
{
    // The line colour is set whenever there are settings. Unlike the edit, the caption is
    // translated whatever the data source.
    if (context.settings) {
        SetLineColor(context.settings->LineColor);
        if (IsColourMarker(LabelColor()))
            SetLabelColor(context.settings->LabelColor);
    }
    SetLabelCaption(context.translate(LabelCaption()));
}

} // namespace qj::controls
