/*
 * A wizard step list that places each step's box and caption on a row computed from its index,
 * draws connecting lines, and lets a left click pick the current step. The helpers rowTop, boxLeft
 * and textLeft feed BoxRect, ItemRect and paintEvent alike, so changing any spacing property moves
 * drawing and hit-testing together. A click goes through OnChanging, which may veto it, then
 * OnChange; SetItemIndex and SetItems change the step without calling either.
 */
#include "uXJWizardTree.h"

#include <QMouseEvent>
#include <QPainter>

namespace qj::controls {

TXJWizardTree::TXJWizardTree(QWidget *parent)
    : QWidget(parent)
    , m_color(0x00, 0x80, 0x80)
    , m_lineColor(0xFF, 0x00, 0x00)
    , m_selectedBoxColor(0x00, 0xFF, 0x00)
    , m_boxColor(0xFF, 0xFF, 0x00)
{
    resize(133, 140);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    m_items = {QStringLiteral("Start"), QStringLiteral("First Page"), QStringLiteral("Second Page"),
               QStringLiteral("Finish")};
}

void TXJWizardTree::SetItems(const QStringList &items)
{
    m_items = items;
    // An empty list drives the index to -1, which means no current step.
    if (m_itemIndex >= m_items.size())
        m_itemIndex = int(m_items.size()) - 1;
    update();
}

void TXJWizardTree::SetItemIndex(int index)
{
    // -1 is accepted as "no current step"; the same index skips the repaint.
    if (index < -1 || index >= m_items.size() || index == m_itemIndex)
        return;
    m_itemIndex = index;
    update();
}

int TXJWizardTree::boxLeft(int index) const
{
    // End items sit at the margin and middle items further right: with the defaults, end boxes
    // start at x 8 (4 + 4) and middle ones at x 28 (4 + 16 + 8).
    const bool end = index == 0 || index == m_items.size() - 1;
    return end ? m_leftMargin + m_h : m_leftMargin + m_boxWidth + 2 * m_h;
}

int TXJWizardTree::textLeft(int index) const
{
    const bool end = index == 0 || index == m_items.size() - 1;
    // End captions get an extra half box plus h: with the defaults, end text starts at 8 + 16 + 4
    // + 8 + 4 = 40 and middle text at 28 + 16 + 4 = 48.
    return boxLeft(index) + m_boxWidth + m_h + (end ? m_boxWidth / 2 + m_h : 0);
}

QRect TXJWizardTree::BoxRect(int index) const
{
    if (index < 0 || index >= m_items.size())
        return {};
    return QRect(boxLeft(index), rowTop(index), m_boxWidth, m_boxHeight);
}

QRect TXJWizardTree::ItemRect(int index) const
{
    if (index < 0 || index >= m_items.size())
        return {};
    QFont f = font();
    f.setBold(index == m_itemIndex);
    // Measured in bold when current, as paintEvent draws it, so the clickable width follows the
    // caption's drawn width.
    const int textWidth = QFontMetrics(f).horizontalAdvance(m_items[index]);
    const int x = boxLeft(index);
    // The rectangle runs from the box's left edge by the caption width plus box width plus h.
    return QRect(QPoint(x, rowTop(index)),
                 QPoint(x + textWidth + m_boxWidth + m_h, rowTop(index) + m_boxHeight));
}

void TXJWizardTree::DressControl(const TXJDressContext &context)
{
    for (QString &item : m_items)
        item = context.translate(item);
    update();
}

void TXJWizardTree::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_color);
    const int n = int(m_items.size());
    if (n == 0)
        return; // nothing but the background
    const int W = m_boxWidth, B = m_boxHeight, V = m_v, H = m_h;
    // Lines first, so the boxes stand on them.
    if (n > 1) {
        p.setPen(m_lineColor);
        const QRect first = BoxRect(0), last = BoxRect(n - 1);
        // Centre of the end boxes (8 + 8 = 16 with the defaults); the vertical line from the first
        // box to the last runs here.
        const int trunk = m_leftMargin + H + W / 2;
        if (n > 2) {
            // From the first box's right edge across and down to the second row.
            const int across = first.left() + H + W + W / 2;
            p.drawLine(first.right() + 1, first.top() + V, across, first.top() + V);
            p.drawLine(across, first.top() + V, across, rowTop(1) + V);
            for (int i = 1; i < n - 1; ++i) {
                const QRect box = BoxRect(i);
                const int cx = box.left() + W / 2;
                if (i < n - 2) {
                    p.drawLine(cx, box.bottom() + 1, cx, rowTop(i + 1));
                } else {
                    // The last page joins the finish: down, then left to it.
                    const int y = rowTop(i + 1) + V;
                    p.drawLine(cx, box.bottom() + 1, cx, y);
                    // Ends at box.left() − W − 1, inside the finish box (x 11 with the defaults);
                    // the box is painted over that end afterwards.
                    p.drawLine(cx, y, box.left() - W - 1, y);
                }
            }
        }
        p.drawLine(trunk, first.bottom() + 1, trunk, last.top() - 1);
    }
    for (int i = 0; i < n; ++i) {
        const QRect box = BoxRect(i);
        p.fillRect(box, i == m_itemIndex ? m_selectedBoxColor : m_boxColor);
        QFont f = font();
        f.setBold(i == m_itemIndex);
        p.setFont(f);
        const int tx = textLeft(i);
        // The caption's background is filled in the widget colour, two pixels wider than the text,
        // so no line shows through it.
        const QRect text(tx, box.top(), QFontMetrics(f).horizontalAdvance(m_items[i]) + 2, B);
        p.fillRect(text, m_color);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_items[i]);
    }
}

void TXJWizardTree::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    // The first item whose rectangle holds the point wins; clicking the current step returns
    // without any callback.
    for (int i = 0; i < m_items.size(); ++i) {
        if (!ItemRect(i).contains(pos))
            continue;
        if (i == m_itemIndex)
            return;
        bool allow = true;
        // OnChanging sees the proposed index while m_itemIndex still holds the old one; OnChange
        // runs only after the new index is set and a repaint is scheduled.
        if (OnChanging)
            OnChanging(this, i, allow);
        if (!allow)
            return;
        m_itemIndex = i;
        update();
        if (OnChange)
            OnChange(this);
        return;
    }
}

} // namespace qj::controls
