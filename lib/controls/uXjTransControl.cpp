/*
 * Gives the calendar-style controls one shared colour and three helpers that paint with it:
 * FillRect fills an area, EraseFrame paints nested one-pixel rings over a border, and Frame3D
 * draws a dark outline with one light edge pair. The colour starts as the application palette's
 * button colour; SetColor repaints only on a real change, and moves and resizes also repaint. The
 * constructor maps the Times New Roman family to the first substitute of the CJK face once per
 * process, then uses that family at 9 points.
 */
#include "uXjTransControl.h"

#include <QApplication>
#include <QPainter>

namespace qj::controls {

TXjTransControl::TXjTransControl(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    m_color = QApplication::palette().color(QPalette::Button);
    // The calendars draw their Chinese names in "Times New Roman": it takes the CJK face "宋体" has.
    static const bool substituted = [] {
        const QStringList cjk = QFont::substitutes(QStringLiteral("宋体"));
        if (!cjk.isEmpty() && !QFont::substitutes(QStringLiteral("Times New Roman")).contains(cjk.first()))
            QFont::insertSubstitutions(QStringLiteral("Times New Roman"), cjk);
        return true;
    }();
    (void)substituted;
    setFont(QFont(QStringLiteral("Times New Roman"), 9));
}

void TXjTransControl::SetColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void TXjTransControl::FillRect(QPainter &painter, const QRect &rect) const
{
    painter.fillRect(rect, m_color);
}

void TXjTransControl::EraseFrame(QPainter &painter, const QRect &rect, int n) const
{
    painter.save();
    painter.setPen(m_color);
    painter.setBrush(Qt::NoBrush);
    // QPainter's one-pixel outline of a w×h rectangle covers w+1 × h+1 pixels, so shrinking by one
    // keeps the ring inside the rect.
    QRect r = rect.adjusted(0, 0, -1, -1);
    // Draws n + 1 rings, each one pixel further in, and stops early once the rectangle collapses;
    // n = 0 draws the outer ring only, and a negative n draws nothing.
    for (int i = 0; i <= n && r.isValid(); ++i) {
        painter.drawRect(r);
        r.adjust(1, 1, -1, -1);
    }
    painter.restore();
}

void TXjTransControl::Frame3D(QPainter &painter, const QRect &rect, bool raised) const
{
    painter.save();
    const QRect r = rect.adjusted(0, 0, -1, -1);
    painter.setPen(palette().color(QPalette::Dark));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);
    painter.setPen(palette().color(QPalette::HighlightedText));
    if (raised) {
        // The light lines stop one pixel short of the far corners, so those corners keep the dark
        // outline.
        painter.drawLine(r.topLeft(), r.topRight() - QPoint(1, 0));
        painter.drawLine(r.topLeft(), r.bottomLeft() - QPoint(0, 1));
    } else {
        painter.drawLine(r.bottomLeft() + QPoint(1, 0), r.bottomRight());
        painter.drawLine(r.topRight() + QPoint(0, 1), r.bottomRight());
    }
    painter.restore();
}

void TXjTransControl::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    update();
}

void TXjTransControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    update();
}

} // namespace qj::controls
