#pragma once
// TXjTransControl: the drawing base of the calendar and the date pad (unit uXjTransControl): a
// control that paints only what it draws, with fills and 3-D frames in its own colour.
#include <QColor>
#include <QWidget>

class QPainter;

namespace qj::controls {

class TXjTransControl : public QWidget {
    Q_OBJECT
public:
    explicit TXjTransControl(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    /// The colour the fills and erased frames use (the button face by default).
    QColor Color() const { return m_color; }
    void SetColor(const QColor &color);

    /// Fills the rectangle with Color.
    void FillRect(QPainter &painter, const QRect &rect) const;
    /// Erases a frame of n + 1 pixels inside the rectangle by drawing it in Color.
    void EraseFrame(QPainter &painter, const QRect &rect, int n) const;
    /// A 1-pixel rectangle in the button shadow with a highlight-text line along the left and top
    /// edges (raised) or along the bottom and right edges (sunken).
    void Frame3D(QPainter &painter, const QRect &rect, bool raised) const;

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QColor m_color;
};

} // namespace qj::controls
