/*
 * A candidate pad that draws a caption row and up to MaxRows numbered candidate rows, highlights
 * one of them and reports a mouse press to its owner. The owner fills it through SetCaption and
 * SetCandidates, then calls ShowAt, which sizes the pad to the widest candidate and places it once
 * while it is hidden. Row geometry is shared by RowRect, RowAt and paintEvent: row 0 is the
 * caption, and row n starts at Margin + RowHeight × n. m_itemIndex is 1-based; mouse moves and
 * presses change it, and paintEvent draws that row in red.
 */
#include "uXjIMEPad.h"

#include "uXJGraphics.h"
#include "uXJStdUtils.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace qj::controls {

namespace {

/// An etched line: shadow above, highlight below.
void etchedLine(QPainter &p, int x1, int x2, int y, const QPalette &pal)
{
    // Dark on row y and light on row y + 1 give a two-pixel groove.
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(x1, y, x2, y);
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(x1, y + 1, x2, y + 1);
}

} // namespace

// A frameless top-level window of tool-tip type that does not accept focus.
TXjIMEPad::TXjIMEPad(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    // The edit keeps the focus and the keys: the pad is only looked at and clicked.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    resize(200, 190);
    setFont(QFont(QStringLiteral("宋体"), 9));
    hide();
}

void TXjIMEPad::SetCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void TXjIMEPad::SetCandidates(const QStringList &candidates)
{
    m_candidates = candidates;
    // A highlight beyond the rows drawn goes back to the first row: index 6 with 3 new candidates
    // becomes 1. With no candidates the index is kept.
    if (m_itemIndex > RowCount())
        m_itemIndex = RowCount() > 0 ? 1 : m_itemIndex;
    update();
}

void TXjIMEPad::SetItemIndex(int index)
{
    // An unchanged index causes no repaint.
    if (index == m_itemIndex)
        return;
    m_itemIndex = index;
    update();
}

QRect TXjIMEPad::RowRect(int row) const
{
    // Row 2, for example, spans y 43 to 62. paintEvent places the caption in the same rectangle
    // that row 0 would have.
    return QRect(Margin, Margin + RowHeight * row, width() - 2 * Margin, RowHeight);
}

int TXjIMEPad::RowAt(const QPoint &pos) const
{
    // The caption and the top margin give 0. Below them, y = 50 gives (50 - 3) / 20 = 2, and rows
    // past RowCount give 0.
    if (pos.y() < Margin + RowHeight)
        return 0;
    const int row = (pos.y() - Margin) / RowHeight;
    return row >= 1 && row <= RowCount() ? row : 0;
}

QString TXjIMEPad::RowText(int row) const
{
    if (row < 1 || row > RowCount())
        return {};
    // The candidate list is 0-based while rows are 1-based, so row n shows candidate n - 1.
    return QStringLiteral("·%1: %2").arg(row).arg(m_candidates[row - 1]);
}

void TXjIMEPad::ShowAt(int x, int y)
{
    // The width is recomputed even while the pad is visible, so a shown pad changes width in
    // place. The height is left as it is.
    if (!m_candidates.isEmpty()) {
        const QFontMetrics fm(font());
        int widest = 0;
        for (const QString &c : m_candidates)
            widest = qMax(widest, GetGBKTextWidth(fm, c));
        resize(widest + 50, height());
    }
    if (m_candidates.isEmpty()) {
        hide();
        return;
    }
    // The pad is only placed while hidden.
    if (isVisible())
        return;
    QWidget *owner = parentWidget();
    // (x, y) are in the parent's coordinates. Without a parent they are taken as screen
    // coordinates.
    QPoint at = owner ? owner->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
    QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->geometry();
        // The pad moves up by its own height plus the edit's height. For example, a screen bottom
        // of 767, y = 700, a height of 190 and an edit height of 22 give y = 488.
        if (at.y() + height() > area.bottom() + 1) {
            const QWidget *edit = m_editControl ? m_editControl.data() : owner;
            at.ry() -= height() + (edit ? edit->height() : 0);
        }
        // The right edge is aligned with the screen's right edge. The top and left edges are not
        // checked.
        if (at.x() + width() > area.right() + 1)
            at.setX(area.right() + 1 - width());
    }
    move(at);
    show();
}

void TXjIMEPad::mouseMoveEvent(QMouseEvent *event)
{
    // The highlighted row counts from the first candidate drawn and never passes the last one.
    const int row = RowAt(event->position().toPoint());
    // The caption and the margins leave the highlight unchanged.
    if (row > 0)
        SetItemIndex(row);
}

void TXjIMEPad::mousePressEvent(QMouseEvent *event)
{
    // The pad hides before OnMouseDown runs, so the handler sees a hidden pad. ItemIndex then
    // holds the pressed row, or the previous row if the press was on the caption.
    event->accept();
    const int row = RowAt(event->position().toPoint());
    if (row > 0)
        SetItemIndex(row);
    hide();
    if (OnMouseDown)
        OnMouseDown(this);
}

void TXjIMEPad::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette &pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Button));
    DrawFrame3D(p, rect().adjusted(0, 0, -1, -1), true, pal);
    // An etched frame 2 pixels in.
    const QRect etched = rect().adjusted(2, 2, -3, -3);
    p.setPen(pal.color(QPalette::Dark));
    p.drawRect(etched);
    p.setPen(pal.color(QPalette::Light));
    // The same rectangle drawn again one pixel lower and to the right in the light colour makes
    // the frame look etched.
    p.drawRect(etched.translated(1, 1));

    QFont bold = font();
    bold.setBold(true);
    const QRect title(Margin, Margin, width() - 2 * Margin, RowHeight);
    p.setFont(bold);
    p.setPen(Qt::black);
    p.drawText(title, Qt::AlignCenter | Qt::TextSingleLine, m_caption);
    etchedLine(p, title.left() + 2, title.right() - 2, title.bottom() - 1, pal);

    p.setFont(font());
    const QFontMetrics fm(font());
    for (int row = 1; row <= RowCount(); ++row) {
        const QRect r = RowRect(row);
        // Only the highlighted row is drawn in red.
        p.setPen(row == m_itemIndex ? QColor(0xFF, 0x00, 0x00) : QColor(Qt::black));
        const QRect text = r.adjusted(4, 0, -4, -2);
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   fm.elidedText(RowText(row), Qt::ElideRight, text.width()));
        etchedLine(p, r.left() + 2, r.right() - 2, r.bottom() - 1, pal);
    }
}

} // namespace qj::controls
