/*
 * Draws one of six figures with a pen and brush, either as the widget painting itself or into any
 * painter and rectangle handed to drawInto. Each setter stores its value and schedules a repaint.
 * paintEvent passes the widget's own rectangle to drawInto with antialiasing on.
 */
#include "lib/gridprint/uXJShape.h"

#include <QPainter>

#include <algorithm>

namespace qj::gridprint {

TShape::TShape(QWidget *parent)
    : QWidget(parent)
{
}

void TShape::SetShape(TShapeType shape)
{
    m_shape = shape;
    update();
}

void TShape::SetBrush(const QBrush &brush)
{
    m_brush = brush;
    update();
}

void TShape::SetPen(const QPen &pen)
{
    m_pen = pen;
    update();
}

void TShape::drawInto(QPainter &painter, const QRectF &area) const
{
    // Half the pen width comes off each side so the stroke, which is centred on the outline, stays
    // inside the area: a 2-pixel pen in a 100×60 area leaves a 98×58 rectangle.
    const double inset = m_pen.widthF() / 2;
    QRectF r = area.adjusted(inset, inset, -inset, -inset);
    if (m_shape == TShapeType::stSquare || m_shape == TShapeType::stRoundSquare ||
        m_shape == TShapeType::stCircle) {
        // Square forms take the shorter side and centre on the inset rectangle, so 98×58 becomes a
        // 58×58 square in the middle.
        const double side = std::min(r.width(), r.height());
        r = QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    }
    painter.setPen(m_pen);
    painter.setBrush(m_brush);
    switch (m_shape) {
    case TShapeType::stRectangle:
    case TShapeType::stSquare:
        painter.drawRect(r);
        break;
    case TShapeType::stRoundRect:
    case TShapeType::stRoundSquare: {
        // Corners round with a quarter of the shorter side, so a 58-high rectangle gets a radius
        // of 14.5.
        const double radius = std::min(r.width(), r.height()) / 4;
        painter.drawRoundedRect(r, radius, radius);
        break;
    }
    case TShapeType::stEllipse:
    case TShapeType::stCircle:
        painter.drawEllipse(r);
        break;
    }
}

void TShape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawInto(painter, QRectF(rect()));
}

} // namespace qj::gridprint
