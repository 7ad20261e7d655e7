/*
 * Implements two combo boxes: one that shows the tooltip background colour while focused and, with
 * Ctl3D off, draws a flat frame plus lines on chosen sides, and one that draws a picture before
 * each item's text through a private item delegate. The colour given to SetColor is kept in
 * m_color and put into the palette only while the box lacks focus. Focus-out restores it unless
 * the list is open, which showPopup and hidePopup track in m_dropped. With Ctl3D off, a
 * non-editable box is painted through the virtual paintContents, which TXJComboBox overrides to
 * draw the current item the same way as its list rows.
 */
#include "uXJComboBoxs.h"

#include "uXJGraphics.h"

#include "platform/ui/Keys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace qj::controls {

// ---------------------------------------------------------------- TXJCustomComboBox

TXJCustomComboBox::TXJCustomComboBox(QWidget *parent)
    : QComboBox(parent)
{
    // The base colour is captured here so that focus-out has a colour to restore;
    // setEditable(true) matches the default csDropDown held in m_style.
    m_color = palette().color(QPalette::Base);
    setEditable(true);
}

void TXJCustomComboBox::SetFrameStyle(TXJFrameStyle sides)
{
    m_frameStyle = sides;
    update();
}

void TXJCustomComboBox::SetLineColor(const QColor &color)
{
    m_lineColor = color;
    update();
}

void TXJCustomComboBox::SetCtl3D(bool on)
{
    m_ctl3D = on;
    update();
}

void TXJCustomComboBox::SetColor(const QColor &color)
{
    m_color = color;
    // While focused, the focus colour stays on screen; the new colour is only stored and is
    // applied at the next focus-out.
    if (!hasFocus())
        applyColor(color);
}

void TXJCustomComboBox::SetStyle(TComboBoxStyle style)
{
    m_style = style;
    setEditable(style == TComboBoxStyle::csDropDown || style == TComboBoxStyle::csSimple);
    update();
}

void TXJCustomComboBox::applyColor(const QColor &color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Base, color);
    pal.setColor(QPalette::Button, color);
    setPalette(pal);
    // The line edit of an editable box has its own palette, so it is coloured separately.
    if (lineEdit()) {
        QPalette ep = lineEdit()->palette();
        ep.setColor(QPalette::Base, color);
        lineEdit()->setPalette(ep);
    }
}

void TXJCustomComboBox::showPopup()
{
    // Set before the base call, so a focus-out that arrives while the list opens finds it true and
    // keeps the focus colour.
    m_dropped = true;
    QComboBox::showPopup();
}

void TXJCustomComboBox::hidePopup()
{
    QComboBox::hidePopup();
    m_dropped = false;
}

void TXJCustomComboBox::focusInEvent(QFocusEvent *event)
{
    QComboBox::focusInEvent(event);
    // The focus colour comes from the application palette's tooltip background, whatever m_color
    // is.
    applyColor(QApplication::palette().color(QPalette::ToolTipBase));
}

void TXJCustomComboBox::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    if (!m_dropped)
        applyColor(m_color);
}

void TXJCustomComboBox::keyPressEvent(QKeyEvent *event)
{
    // The keypad "+" toggles the list and is accepted, so it never reaches the edit text.
    if (event->key() == Qt::Key_Plus && (event->modifiers() & Qt::KeypadModifier)) {
        event->accept();
        if (m_dropped)
            hidePopup();
        else
            showPopup();
        return;
    }
    if (qj::ui::isEnterKey(event))
        focusNextChild(); // and the key still goes on to the box
    QComboBox::keyPressEvent(event);
}

void TXJCustomComboBox::paintContents(QPainter &painter, const QRect &area)
{
    painter.setPen(palette().color(QPalette::Text));
    // The text is indented 3 pixels from the edit-field rectangle's left edge.
    painter.drawText(area.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     currentText());
}

void TXJCustomComboBox::paintEvent(QPaintEvent *event)
{
    if (isEditable() || m_ctl3D) {
        QComboBox::paintEvent(event);
    } else {
        // The list styles draw their own contents, and only while enabled.
        QStylePainter sp(this);
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        // Text and icon are cleared so that the style draws only the frame and arrow;
        // paintContents then fills the edit-field rectangle.
        opt.currentText.clear();
        opt.currentIcon = QIcon();
        sp.drawComplexControl(QStyle::CC_ComboBox, opt);
        if (isEnabled()) {
            const QRect area =
                style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
            paintContents(sp, area);
        }
    }
    // With Ctl3D the style's frame stays, and no flat frame or lines are drawn.
    if (m_ctl3D)
        return;
    QPainter p(this);
    // The flat frame goes over the styled control, with a flag that is true whenever m_color is
    // not white; the side lines follow on top of it.
    PaintFlatFrame(p, rect(), m_color != QColor(Qt::white), palette());
    p.setPen(m_lineColor);
    const QRect r = rect();
    // Each set bit draws one edge in m_lineColor on the widget's outermost pixels; for example,
    // fsTop | fsBottom gives two horizontal lines and no sides.
    if (m_frameStyle & fsTop)
        p.drawLine(r.left(), r.top(), r.right(), r.top());
    if (m_frameStyle & fsLeft)
        p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    if (m_frameStyle & fsBottom)
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    if (m_frameStyle & fsRight)
        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

// ---------------------------------------------------------------- TXJComboBox

class TXJComboBox::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(TXJComboBox *box)
        : QStyledItemDelegate(box)
        , m_box(box)
    {
    }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Every row, selected or not, goes through the box's DrawItem, so the list and the closed
        // box look alike.
        m_box->DrawItem(*p, option.rect, index.row(), option.state & QStyle::State_Selected);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // Rows are at least the first picture's height plus 2: a 16-pixel picture gives rows of 18
        // pixels or more.
        if (!m_box->ImageList().isEmpty())
            s.setHeight(qMax(s.height(), m_box->ImageList().first().height() + 2));
        return s;
    }

private:
    TXJComboBox *m_box;
};

TXJComboBox::TXJComboBox(QWidget *parent)
    : TXJCustomComboBox(parent)
{
    // The owner-drawn style turns editing off, so with Ctl3D off the closed box is painted by
    // paintContents.
    SetStyle(TComboBoxStyle::csOwnerDrawFixed);
    // The delegate is parented to the box and is deleted with it.
    setItemDelegate(new Delegate(this));
}

TXJComboBox::~TXJComboBox() = default;

void TXJComboBox::SetImageList(const TXJImageList &images)
{
    m_images = images;
    update();
}

int TXJComboBox::ImageIndex(int index)
{
    // A negative position reads as picture 0 and stores nothing.
    if (index < 0)
        return 0;
    // Reading grows the list: position 3 on an empty list appends four "0" strings and returns 0;
    // text that is not a number also reads as 0 through toInt.
    while (m_imageIndexes.size() <= index)
        m_imageIndexes << QStringLiteral("0");
    return m_imageIndexes[index].toInt();
}

void TXJComboBox::SetImageIndex(int index, int image)
{
    if (index < 0)
        return;
    // Called only to grow the list, so that index is in range for the assignment below.
    ImageIndex(index);
    m_imageIndexes[index] = QString::number(image);
    update();
}

void TXJComboBox::DrawItem(QPainter &p, const QRect &rect, int index, bool selected)
{
    const QPalette &pal = palette();
    p.fillRect(rect, selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
    if (!m_images.isEmpty()) {
        const int image = ImageIndex(index);
        // A number outside the image list draws no picture, but the text still starts at TextLeft.
        if (image >= 0 && image < m_images.size()) {
            const QPixmap &pm = m_images[image];
            // The picture is centred vertically: a 16-pixel picture in a 20-pixel row starts 2
            // pixels down.
            p.drawPixmap(rect.left(), rect.top() + (rect.height() - pm.height()) / 2, pm);
        }
    }
    p.setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
    // TextLeft depends on the first picture's width, not on this row's picture, so all texts line
    // up.
    p.drawText(rect.adjusted(TextLeft(), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               itemText(index));
}

void TXJComboBox::paintContents(QPainter &painter, const QRect &area)
{
    // With no current item (-1), nothing is drawn, not even the background.
    if (currentIndex() >= 0)
        DrawItem(painter, area, currentIndex(), false);
}

void TXJComboBox::keyPressEvent(QKeyEvent *event)
{
    // Only a "+" that is not from the keypad is swallowed; the keypad "+" goes on to the base,
    // which toggles the list.
    if (event->text() == QStringLiteral("+") && !(event->modifiers() & Qt::KeypadModifier)) {
        event->accept(); // never typed
        return;
    }
    TXJCustomComboBox::keyPressEvent(event);
}

} // namespace qj::controls
