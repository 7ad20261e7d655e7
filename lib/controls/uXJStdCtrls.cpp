/*
 * Implements the list box, popup menu, label and group box declared in uXJStdCtrls.h. The list box
 * keeps each item's tick state, disabled mark and integer data in custom item roles. It keeps
 * picture numbers in a separate list indexed by row position. A private delegate reads all of
 * these to paint each row. Presses in the tick strip, Space, keypad plus, Ctrl and double-clicks
 * all go through ToggleItem, which changes the state and then fires OnClickCheck. The popup menu
 * reveals itself with a growing mask, and the label paints its own offset text copies and frame
 * lines.
 */
#include "uXJStdCtrls.h"

#include "XJColors.h"

#include "platform/ui/Keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVariantAnimation>

namespace qj::controls {

namespace {

// An item with no value stored reads back as 0, which is cbUnchecked, so new items start unticked.
constexpr int StateRole = Qt::UserRole + 1;
// Stores "disabled" rather than "enabled", so an item with nothing stored reads as false and
// counts as enabled.
constexpr int DisabledRole = Qt::UserRole + 2;
constexpr int DataRole = Qt::UserRole + 3;

/// A flat tick box: a one-pixel frame in the button-shadow colour around a white (or, when
/// inactive, button-face) square, with a tick for checked and a grey tick for grayed.
void drawFlatCheck(QPainter &p, const QRect &box, TCheckBoxState state, bool active, bool flat,
                   const QPalette &pal)
{
    // Flat mode shrinks the box by one pixel and frames it with a single dark rectangle. Otherwise
    // the box keeps its full size and gets dark top/left and light bottom/right edges.
    p.save();
    const QRect inner = flat ? box.adjusted(1, 1, -1, -1) : box;
    p.fillRect(inner, active ? QColor(Qt::white) : pal.color(QPalette::Button));
    if (flat) {
        p.setPen(pal.color(QPalette::Dark));
        p.drawRect(inner.adjusted(0, 0, -1, -1));
    } else {
        p.setPen(pal.color(QPalette::Dark));
        p.drawLine(box.topLeft(), box.topRight());
        p.drawLine(box.topLeft(), box.bottomLeft());
        p.setPen(pal.color(QPalette::Light));
        p.drawLine(box.bottomLeft(), box.bottomRight());
        p.drawLine(box.topRight(), box.bottomRight());
    }
    // The tick is two strokes through three points around the centre. For a centre of (10,10) they
    // are (7,10)→(9,12)→(13,8). It is grey when grayed or inactive.
    if (state != TCheckBoxState::cbUnchecked) {
        const QColor tick =
            state == TCheckBoxState::cbGrayed || !active ? QColor(0x80, 0x80, 0x80) : QColor(Qt::black);
        QPen pen(tick, 2);
        p.setPen(pen);
        p.setRenderHint(QPainter::Antialiasing, false);
        const QPoint c = inner.center();
        const QPoint a(c.x() - 3, c.y()), b(c.x() - 1, c.y() + 2), e(c.x() + 3, c.y() - 2);
        p.drawLine(a, b);
        p.drawLine(b, e);
    }
    p.restore();
}

} // namespace

/// Draws an item: tick box, picture, text; grey text for a disabled item.
class TXJListBox::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(TXJListBox *list)
        : QStyledItemDelegate(list)
        , m_list(list)
    {
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int row = index.row();
        const bool rtl = option.direction == Qt::RightToLeft;
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette &pal = option.palette;
        p->fillRect(option.rect, selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
        QRect rest = option.rect;
        // Carves a strip off the leading side of the remaining row. For a row spanning x 0..199
        // and width 15, left-to-right gives strip 0..14 and rest 15..199. Right-to-left gives
        // strip 185..199 and rest 0..184.
        auto takeStrip = [&](int width) {
            QRect strip = rest;
            if (rtl) {
                strip.setLeft(rest.right() - width + 1);
                rest.setRight(strip.left() - 1);
            } else {
                strip.setWidth(width);
                rest.setLeft(strip.right() + 1);
            }
            return strip;
        };
        const bool itemEnabled = m_list->ItemEnabled(row);
        if (m_list->ListBoxStyle() & lbsCheckBox) {
            const QRect area = takeStrip(CheckWidth);
            const QRect box(area.left(), area.top() + (area.height() - CheckWidth) / 2, CheckWidth,
                            CheckWidth);
            // The box looks active only when both the list and the item are enabled; otherwise it
            // is filled with the button colour and ticked in grey.
            drawFlatCheck(*p, box, m_list->State(row), m_list->isEnabled() && itemEnabled, m_list->Flat(),
                          pal);
        }
        // The strip width comes from the first picture for every row, so texts line up. An image
        // number outside the list still reserves the strip but draws nothing there.
        if ((m_list->ListBoxStyle() & lbsBitmap) && !m_list->ImageList().isEmpty()) {
            const QRect area = takeStrip(m_list->ImageList().first().width());
            const int image = m_list->ImageIndex(row);
            if (image >= 0 && image < m_list->ImageList().size()) {
                const QPixmap &pm = m_list->ImageList()[image];
                p->drawPixmap(area.left(), area.top() + (area.height() - pm.height()) / 2, pm);
            }
        }
        QColor text = selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text);
        if (!itemEnabled || !m_list->isEnabled())
            text = pal.color(QPalette::Disabled, QPalette::Text);
        p->save();
        p->setPen(text);
        p->setFont(option.font);
        // The 2-pixel inset on each side matches the +4 added to the width in sizeHint.
        p->drawText(rest.adjusted(2, 0, -2, 0),
                    int(Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft)),
                    index.data(Qt::DisplayRole).toString());
        p->restore();
        if (option.state & QStyle::State_HasFocus) {
            p->save();
            // The focus rectangle is dotted in the row's text colour, so it also turns grey for a
            // disabled item.
            p->setPen(QPen(text, 1, Qt::DotLine));
            p->drawRect(option.rect.adjusted(0, 0, -1, -1));
            p->restore();
        }
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QFontMetrics fm(option.font);
        // The width adds up the same strips paint takes: text plus 4, the tick area, and the first
        // picture's width.
        int width = fm.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 4;
        if (m_list->ListBoxStyle() & lbsCheckBox)
            width += CheckWidth;
        if ((m_list->ListBoxStyle() & lbsBitmap) && !m_list->ImageList().isEmpty())
            width += m_list->ImageList().first().width();
        const int height =
            m_list->ItemHeight() > 0 ? m_list->ItemHeight() : fm.boundingRect(QStringLiteral("Wg")).height();
        return {width, height};
    }

private:
    TXJListBox *m_list;
};

TXJListBox::TXJListBox(QWidget *parent)
    : QListWidget(parent)
{
    setItemDelegate(new Delegate(this));
    // All rows share one size hint, which holds because the height depends only on ItemHeight or
    // the font.
    setUniformItemSizes(true);
}

TXJListBox::~TXJListBox() = default;

void TXJListBox::SetListBoxStyle(TXJListBoxStyle style)
{
    m_style = style;
    // The style changes which strips are reserved and so changes the size hints; the items are
    // laid out again before repainting.
    doItemsLayout();
    viewport()->update();
}

void TXJListBox::SetImageList(const TXJImageList &images)
{
    m_images = images;
    doItemsLayout();
    viewport()->update();
}

void TXJListBox::SetFlat(bool flat)
{
    // Flat only changes how the box is drawn, not any size, so a repaint is enough.
    m_flat = flat;
    viewport()->update();
}

void TXJListBox::SetItemHeight(int height)
{
    m_itemHeight = height;
    doItemsLayout();
}

TCheckBoxState TXJListBox::State(int index) const
{
    if (!validIndex(index))
        return TCheckBoxState::cbUnchecked;
    return TCheckBoxState(item(index)->data(StateRole).toInt());
}

void TXJListBox::SetState(int index, TCheckBoxState state)
{
    // Writes only on a real change, so setting the current state again stores nothing.
    if (validIndex(index) && State(index) != state)
        item(index)->setData(StateRole, int(state));
}

void TXJListBox::SetChecked(int index, bool checked)
{
    SetState(index, checked ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
}

bool TXJListBox::ItemEnabled(int index) const
{
    return validIndex(index) && !item(index)->data(DisabledRole).toBool();
}

void TXJListBox::SetItemEnabled(int index, bool enabled)
{
    if (validIndex(index))
        item(index)->setData(DisabledRole, !enabled);
}

int TXJListBox::ItemData(int index) const
{
    return validIndex(index) ? item(index)->data(DataRole).toInt() : 0;
}

void TXJListBox::SetItemData(int index, int data)
{
    if (validIndex(index))
        item(index)->setData(DataRole, data);
}

int TXJListBox::ImageIndex(int index) const
{
    // Any position past the stored list, or a negative one, reads as picture 0.
    return index >= 0 && index < m_imageIndexes.size() ? m_imageIndexes[index] : 0;
}

void TXJListBox::SetImageIndex(int index, int image)
{
    if (index < 0)
        return;
    // Pads with 0 up to the position. For example, setting position 3 on an empty list stores 0,
    // 0, 0, then the number.
    while (m_imageIndexes.size() <= index)
        m_imageIndexes << 0;
    m_imageIndexes[index] = image;
}

void TXJListBox::ToggleItem(int index)
{
    // Covers an invalid row (currentRow() is -1 with no current item), a disabled item and a
    // disabled list. In every case OnClickCheck does not fire either.
    if (!validIndex(index) || !ItemEnabled(index) || !isEnabled())
        return;
    switch (State(index)) {
    case TCheckBoxState::cbUnchecked:
        SetState(index, m_allowGrayed ? TCheckBoxState::cbGrayed : TCheckBoxState::cbChecked);
        break;
    case TCheckBoxState::cbChecked:
        SetState(index, TCheckBoxState::cbUnchecked);
        break;
    case TCheckBoxState::cbGrayed:
        SetState(index, TCheckBoxState::cbChecked);
        break;
    }
    if (OnClickCheck)
        OnClickCheck(this);
}

void TXJListBox::keyPressEvent(QKeyEvent *event)
{
    // Space is a tick, not a selection, in this list.
    if (event->text() == QStringLiteral(" ")) {
        ToggleItem(currentRow());
        event->accept();
        return;
    }
    // The base class handles the key first, so navigation and selection still happen for Enter,
    // plus and Ctrl before the checks below.
    QListWidget::keyPressEvent(event);
    const int key = event->key();
    if (qj::ui::isEnterKey(event)) {
        event->accept();
        focusNextChild();
    } else if ((key == Qt::Key_Plus && (event->modifiers() & Qt::KeypadModifier)) || key == Qt::Key_Control) {
        event->accept();
        ToggleItem(currentRow());
    }
}

void TXJListBox::mousePressEvent(QMouseEvent *event)
{
    // The base press runs first, so the pressed row becomes current before any toggle.
    QListWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || !(m_style & lbsCheckBox))
        return;
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return;
    const QRect r = visualRect(index);
    // The tick strip is the first CheckWidth pixels on the leading side. In left-to-right mode,
    // for a row starting at x 0, that is x 0..14.
    const bool inCheck = layoutDirection() == Qt::RightToLeft ? pos.x() > r.right() - CheckWidth
                                                              : pos.x() < r.left() + CheckWidth;
    if (inCheck)
        ToggleItem(index.row());
}

void TXJListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double-click comes here only: it toggles the focused item.
    if (event->button() == Qt::LeftButton)
        ToggleItem(currentRow());
}

void TXJListBox::changeEvent(QEvent *event)
{
    QListWidget::changeEvent(event);
    // A new font changes the row heights derived from it, so the rows are laid out again.
    if (event->type() == QEvent::FontChange)
        doItemsLayout();
}

// ---------------------------------------------------------------- TXJPopupMenu

TXJPopupMenu::TXJPopupMenu(QWidget *parent)
    : QMenu(parent)
{
    // Desktops that add accelerators to menu captions leave this one alone.
    setProperty("_kde_no_accel", true);
}

void TXJPopupMenu::showEvent(QShowEvent *event)
{
    QMenu::showEvent(event);
    // Slide open downward: uncover the menu from its top over SlideTime.
    auto *slide = new QVariantAnimation(this);
    slide->setStartValue(1);
    // qMax keeps the end height at least 1, so a zero-height menu still gets a valid animation
    // range.
    slide->setEndValue(qMax(1, height()));
    slide->setDuration(SlideTime);
    connect(slide, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { setMask(QRegion(0, 0, width(), v.toInt())); });
    // Clearing the mask at the end stops a later resize of the menu from being clipped to the last
    // mask height.
    connect(slide, &QVariantAnimation::finished, this, [this] { clearMask(); });
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

// ---------------------------------------------------------------- TXJLabel

TXJLabel::TXJLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    // The default shadow colour is the application's dark colour, taken once at construction.
    m_shadowColor = QApplication::palette().color(QPalette::Dark);
}

void TXJLabel::SetShadowColor(const QColor &color)
{
    m_shadowColor = color;
    update();
}

void TXJLabel::SetShadowDepth(int depth)
{
    m_shadowDepth = depth;
    update();
}

void TXJLabel::SetTextStyle(TTextStyle style)
{
    m_textStyle = style;
    update();
}

void TXJLabel::SetFrameStyle(TXJFrameStyle sides)
{
    m_frameStyle = sides;
    update();
}

void TXJLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = contentsRect();
    // Fills only when auto-fill is on, so a transparent label shows its parent behind the text.
    if (autoFillBackground())
        p.fillRect(rect(), palette().color(backgroundRole()));
    // Vertically centred on one line, aligned as the label says.
    const int flags = int((alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextSingleLine |
                          Qt::TextExpandTabs);
    const QString t = text();
    const int d = m_shadowDepth;
    auto drawAt = [&](int dx, int dy, const QColor &colour) {
        p.setPen(colour);
        p.drawText(r.translated(dx, dy), flags, t);
    };
    const QColor shadow = palette().color(QPalette::Dark), light = palette().color(QPalette::Light);
    // The offset copies are drawn before the main text, so the text sits on top. tsRaised puts the
    // dark copy down-right and the light one up-left, and tsRecessed swaps them. tsFrame and
    // tsNone draw the text alone.
    switch (m_textStyle) {
    case TTextStyle::tsRaised:
        drawAt(d, d, shadow);
        drawAt(-d, -d, light);
        break;
    case TTextStyle::tsRecessed:
        drawAt(d, d, light);
        drawAt(-d, -d, shadow);
        break;
    case TTextStyle::tsShadow:
        drawAt(d, d, m_shadowColor);
        break;
    default:
        break;
    }
    const QColor fontColour = isEnabled() ? palette().color(foregroundRole())
                                          : palette().color(QPalette::Disabled, QPalette::WindowText);
    drawAt(0, 0, fontColour);
    // Frame lines use the foreground colour even when the label is disabled, and run along the
    // outer edge rather than the contents rectangle.
    p.setPen(palette().color(foregroundRole()));
    const QRect all = rect();
    if (m_frameStyle & fsTop)
        p.drawLine(all.left(), all.top(), all.right(), all.top());
    if (m_frameStyle & fsLeft)
        p.drawLine(all.left(), all.top(), all.left(), all.bottom());
    if (m_frameStyle & fsBottom)
        p.drawLine(all.left(), all.bottom(), all.right(), all.bottom());
    if (m_frameStyle & fsRight)
        p.drawLine(all.right(), all.top(), all.right(), all.bottom());
}

void TXJLabel::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    if (!m_linkControl)
        return;
    QFont f = font();
    f.setBold(true);
    f.setUnderline(true);
    setFont(f);
    // Hovering forces tsRaised, and leaving forces tsNone, so any text style set earlier is lost
    // after the first hover.
    SetTextStyle(TTextStyle::tsRaised);
}

void TXJLabel::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    if (!m_linkControl)
        return;
    QFont f = font();
    f.setBold(false);
    f.setUnderline(false);
    setFont(f);
    SetTextStyle(TTextStyle::tsNone);
}

void TXJLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // Only a left release that ends inside the label sinks the text; the recessed look stays until
    // the mouse leaves.
    if (m_linkControl && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        SetTextStyle(TTextStyle::tsRecessed);
}

// ---------------------------------------------------------------- TXJGroupBox

void TXJGroupBox::keyPressEvent(QKeyEvent *event)
{
    // Enter and Right move forward and Left moves back; these keys are consumed and never reach
    // QGroupBox.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Right:
        event->accept();
        focusNextChild();
        return;
    case Qt::Key_Left:
        event->accept();
        focusPreviousChild();
        return;
    default:
        QGroupBox::keyPressEvent(event);
    }
}

} // namespace qj::controls
