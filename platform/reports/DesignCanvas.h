#pragma once
// The designer's drawing canvas: the page as designed, each band under a caption strip, objects
// drawn as they will print (field objects show their [Field] name). The mouse selects, moves and
// resizes objects and band heights; Ctrl+arrows move, Shift+arrows resize.
#include "platform/reports/ReportTemplate.h"

#include <QWidget>

#include <optional>
#include <utility>

namespace qj::reports {

/// What the canvas edits and whom it tells: the window around it keeps the template and the
/// selection, so the canvas needs no knowledge of that window.
class DesignHost {
public:
    virtual ~DesignHost() = default;
    virtual ReportTemplate &editedTemplate() = 0;
    virtual int selectedBand() const = 0;
    virtual int selectedObject() const = 0;
    virtual void select(int band, int object) = 0;
    /// Adds an object of that kind to the selected band at pos (mm); false without a band.
    virtual bool addObject(ObjectKind kind, std::optional<QPointF> pos) = 0;
    virtual void deleteSelected() = 0;
    virtual void moveSelected(double dx, double dy) = 0;
    virtual void resizeSelected(double dw, double dh) = 0;
    /// The mouse changed the template (structure: band heights, so the canvas is laid out anew).
    virtual void templateChanged(bool structure = false) = 0;
    /// The insert tool waiting for a click on the canvas (nullopt: none).
    virtual std::optional<ObjectKind> pendingTool() const = 0;
    virtual void clearTool() = 0;
};

class DesignCanvas : public QWidget {
public:
    DesignCanvas(DesignHost *host, QWidget *parent);

    double zoom = 1.5;
    double scale() const { return 96.0 / 25.4 * zoom; } // pixels per millimetre

    /// Sizes the canvas to the page and its bands at the current zoom.
    void relayout();
    /// The band's drawing area in pixels (its first label cell for a multi-column band).
    QRectF bandArea(int index) const;
    QRectF objectRect(int band, int object) const;
    /// The band under a vertical position (its caption strip included when asked); -1 for none.
    int bandAt(double y, bool withCaption = true) const;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void paintObject(QPainter &p, const ReportObject &o) const;
    static QVector<QRectF> handles(const QRectF &r);
    int handleAt(const QPointF &pos) const;
    std::pair<int, int> objectAt(const QPointF &pos) const;
    int bandEdgeAt(const QPointF &pos) const;

    enum class Drag { None, Move, Resize, BandHeight };
    DesignHost *m_designer;
    Drag m_drag = Drag::None;
    int m_handle = -1;
    QPointF m_dragStart;
    QRectF m_original;
};

} // namespace qj::reports
