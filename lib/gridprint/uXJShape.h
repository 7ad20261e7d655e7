#pragma once
// A drawn shape on a window (rectangle, square, rounded ones, ellipse, circle) with its brush
// and pen; panels printed by the grid printer carry it onto the page.
#include <QBrush>
#include <QPen>
#include <QWidget>

namespace qj::gridprint {

enum class TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TShape : public QWidget {
public:
    explicit TShape(QWidget *parent = nullptr);
    TShapeType Shape() const { return m_shape; }
    void SetShape(TShapeType shape);
    QBrush Brush() const { return m_brush; }
    void SetBrush(const QBrush &brush);
    QPen Pen() const { return m_pen; }
    void SetPen(const QPen &pen);
    /// The figure drawn into a rectangle of that size (the widget paints itself this way).
    void drawInto(QPainter &painter, const QRectF &rect) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TShapeType m_shape = TShapeType::stRectangle;
    QBrush m_brush = QBrush(Qt::white);
    QPen m_pen = QPen(Qt::black);
};

} // namespace qj::gridprint
