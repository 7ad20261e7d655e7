/*
 * Draws a report template for editing and turns mouse and keys into changes to it. All geometry
 * comes from the template held by the DesignHost. Bands are stacked top to bottom, each under a
 * caption strip, and scale() turns millimetres into pixels; bandArea is the base for objectRect,
 * bandAt, bandEdgeAt and the painting. A press picks the kind of drag and saves the start point
 * and the original rectangle. The kinds are placing a pending tool, resizing by a handle, moving
 * an object, setting a band's height, or only selecting. Each move applies the snapped offset from
 * that start to the template and tells the host, and a release ends the drag.
 */
#include "platform/reports/DesignCanvas.h"

#include "platform/reports/ReportPage.h"
#include "platform/ui/Prompt.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace qj::reports {

namespace {
constexpr int Pad = 24;           // grey space around the page
constexpr int CaptionHeight = 16; // the strip naming each band
constexpr int HandleSize = 6;
constexpr double Grid = 0.5; // mm: moves and sizes snap to it

// Example: 1.26 mm gives round(2.52) = 3, so 1.5 mm; 1.2 mm gives round(2.4) = 2, so 1.0 mm.
double snap(double v) { return std::round(v / Grid) * Grid; }

// A field-bound object shows its field name in brackets; any other shows its own text.
QString sampleData(const ReportObject &o)
{
    return o.field.isEmpty() ? o.text : QLatin1Char('[') + o.field + QLatin1Char(']');
}
} // namespace

DesignCanvas::DesignCanvas(DesignHost *host, QWidget *parent)
    : QWidget(parent)
    , m_designer(host)
{
    setObjectName(QStringLiteral("DesignCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // paintEvent fills the whole widget itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DesignCanvas::relayout()
{
    const ReportTemplate &t = m_designer->editedTemplate();
    // The height is both margins plus each band's caption strip and height. Caption strips are in
    // pixels and are not scaled.
    double h = (t.page.marginTop + t.page.marginBottom) * scale();
    for (const ReportBand &b : t.bands)
        h += CaptionHeight + b.height * scale();
    // Example: at 4 px/mm a 210 mm page is 840 px, plus 48 px of padding, giving 888 px.
    setFixedSize(int(t.page.width * scale()) + 2 * Pad, int(h) + 2 * Pad);
    update();
}

/// The band's drawing area in pixels (its first label cell for a multi-column band).
QRectF DesignCanvas::bandArea(int index) const
{
    const ReportTemplate &t = m_designer->editedTemplate();
    // y walks down from the top margin, adding each caption strip before a band and the band's
    // height after it, so a band's area starts under its caption.
    double y = Pad + t.page.marginTop * scale();
    for (int i = 0; i < int(t.bands.size()); ++i) {
        const ReportBand &b = t.bands[size_t(i)];
        y += CaptionHeight;
        if (i == index) {
            double w = t.page.printable().width();
            // Example: 180 mm printable, 3 columns, a 5 mm gap and columnWidth 0 give (180 − 10) /
            // 3 ≈ 56.7 mm per cell. A positive columnWidth is used as given.
            if (b.kind == BandKind::MasterData && b.columns > 1)
                w = b.columnWidth > 0 ? b.columnWidth : (w - b.columnGap * (b.columns - 1)) / b.columns;
            return QRectF(Pad + t.page.marginLeft * scale(), y, w * scale(), b.height * scale());
        }
        y += b.height * scale();
    }
    // An index outside the bands gives an empty rectangle.
    return {};
}

QRectF DesignCanvas::objectRect(int band, int object) const
{
    const ReportTemplate &t = m_designer->editedTemplate();
    const ReportObject &o = t.bands[size_t(band)].objects[size_t(object)];
    const QRectF area = bandArea(band);
    QRectF r(area.x() + o.rect.x() * scale(), area.y() + o.rect.y() * scale(), o.rect.width() * scale(),
             o.rect.height() * scale());
    // Normalized, so a line dragged to a negative width or height still gives a positive rectangle
    // for hit tests and handles.
    return r.normalized();
}

int DesignCanvas::bandAt(double y, bool withCaption) const
{
    const ReportTemplate &t = m_designer->editedTemplate();
    for (int i = 0; i < int(t.bands.size()); ++i) {
        const QRectF a = bandArea(i);
        // With withCaption, a point on the caption strip counts for the band below it. A point
        // outside every band gives -1.
        if (y >= a.top() - (withCaption ? CaptionHeight : 0) && y < a.bottom())
            return i;
    }
    return -1;
}

void DesignCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(128, 128, 128));
    const ReportTemplate &t = m_designer->editedTemplate();
    const double s = scale();
    // The white page is taken from the widget's size, which relayout sets from the template.
    const QRectF page(Pad, Pad, width() - 2 * Pad, height() - 2 * Pad);
    p.fillRect(page, Qt::white);
    const QFont captionFont(QStringLiteral("宋体"), 9);
    for (int i = 0; i < int(t.bands.size()); ++i) {
        const ReportBand &b = t.bands[size_t(i)];
        const QRectF area = bandArea(i);
        // full spans the whole printable width, while area may be only the first label cell.
        const QRectF full(page.left() + t.page.marginLeft * s, area.top(), t.page.printable().width() * s,
                          area.height());
        const QRectF caption(page.left(), area.top() - CaptionHeight, page.width(), CaptionHeight);
        const bool current = i == m_designer->selectedBand();
        p.fillRect(caption, current ? QColor(255, 227, 170) : QColor(225, 232, 240));
        p.setPen(QColor(60, 60, 60));
        p.setFont(captionFont);
        QString label = bandCaption(b) + QStringLiteral("  %1mm").arg(b.height, 0, 'f', 1);
        if (b.kind == BandKind::MasterData && b.columns > 1)
            label += QStringLiteral("  %1列").arg(b.columns);
        p.drawText(caption.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, label);
        if (b.kind == BandKind::MasterData && b.columns > 1) {
            // The other label cells repeat the first one; shade them.
            p.fillRect(QRectF(area.right(), area.top(), full.right() - area.right(), area.height()),
                       QColor(242, 242, 242));
            for (int c = 1; c < b.columns; ++c) {
                // Example: 40 px cells with a 2 mm gap at 4 px/mm put the second and third cells
                // 48 and 96 px right of the first.
                const double x = area.left() + c * (area.width() + b.columnGap * s);
                p.setPen(QPen(QColor(180, 180, 180), 1, Qt::DashLine));
                p.drawRect(QRectF(x, area.top(), area.width(), area.height()));
            }
        }
        p.setPen(QPen(QColor(160, 170, 190), 1, Qt::DotLine));
        p.drawRect(area);
        p.save();
        // The clip is the band's full width joined with its cell, one pixel wider for the frame
        // line, so objects reaching past the band do not draw over its neighbours.
        p.setClipRect(full.united(area).adjusted(-1, -1, 1, 1));
        // Object rectangles are in millimetres from the band's top left, so the painter's origin
        // moves there.
        p.translate(area.topLeft());
        for (const ReportObject &o : b.objects)
            paintObject(p, o);
        p.restore();
    }
    // Selection handles.
    const int band = m_designer->selectedBand(), object = m_designer->selectedObject();
    // The handles are drawn after every band, so nothing covers them.
    if (band >= 0 && object >= 0) {
        const QRectF r = objectRect(band, object);
        p.setPen(QPen(QColor(0, 90, 200), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(-1, -1, 1, 1));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        for (const QRectF &h : handles(r))
            p.drawRect(h);
    }
}

void DesignCanvas::paintObject(QPainter &p, const ReportObject &o) const
{
    PageItem item = styledItem(o);
    // scale() is pixels per millimetre; times 25.4 it gives pixels per inch, used for both axes.
    // At 4 px/mm that is 101.6.
    const double dpi = scale() * 25.4;
    switch (o.kind) {
    case ObjectKind::Text:
        item.text = o.text;
        break;
    case ObjectKind::Expression:
        item.text = QLatin1Char('{') + o.text + QLatin1Char('}');
        // Black expression and field text is drawn dark blue to set it apart from fixed text; any
        // other colour is kept.
        item.color = o.color == QColor(Qt::black) ? QColor(0, 0, 160) : o.color;
        break;
    case ObjectKind::Field:
        item.text = QLatin1Char('[') + o.field + QLatin1Char(']');
        item.color = o.color == QColor(Qt::black) ? QColor(0, 0, 160) : o.color;
        break;
    case ObjectKind::Line:
    case ObjectKind::Rect:
        break;
    case ObjectKind::Picture:
        item.image = objectPicture(o);
        if (item.image.isNull()) {
            // A picture from a field (a reader's photo) is known only when printing.
            item.kind = PageItem::Kind::Text;
            item.text =
                QStringLiteral("图片") + (o.field.isEmpty() ? QString() : QLatin1Char('\n') + sampleData(o));
            item.align = Qt::AlignCenter;
            item.frame = FrameAll;
            item.color = QColor(120, 120, 120);
            item.wordWrap = true;
        }
        break;
    case ObjectKind::Barcode: {
        item.text = sampleData(o);
        // An empty sample is replaced with a fixed value. If the symbology rejects the text, a
        // second fixed value is encoded, so a barcode shape is shown either way.
        item.barcode = encodeBarcode(o.symbology, item.text.isEmpty() ? QStringLiteral("123456") : item.text,
                                     o.showText);
        if (!item.barcode->error.isEmpty())
            item.barcode = encodeBarcode(o.symbology, QStringLiteral("9787000000000"), o.showText);
        break;
    }
    }
    paintItem(p, item, dpi, dpi);
    if (o.kind == ObjectKind::Text || o.kind == ObjectKind::Field || o.kind == ObjectKind::Expression) {
        // Unframed text objects get a dotted outline on the canvas, so their extent stays visible.
        if (o.frame == FrameNone) {
            p.setPen(QPen(QColor(200, 200, 200), 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(o.rect.x() * scale(), o.rect.y() * scale(), o.rect.width() * scale(),
                              o.rect.height() * scale()));
        }
    }
}

QVector<QRectF> DesignCanvas::handles(const QRectF &r)
{
    QVector<QRectF> h;
    const double xs[3] = {r.left(), r.center().x(), r.right()};
    const double ys[3] = {r.top(), r.center().y(), r.bottom()};
    // The centre point is skipped, leaving eight handles, whose indices mouseMoveEvent uses to
    // pick the edges to move.
    for (int iy = 0; iy < 3; ++iy)
        for (int ix = 0; ix < 3; ++ix)
            if (!(ix == 1 && iy == 1))
                h << QRectF(xs[ix] - HandleSize / 2.0, ys[iy] - HandleSize / 2.0, HandleSize, HandleSize);
    return h; // order: TL, T, TR, L, R, BL, B, BR
}

int DesignCanvas::handleAt(const QPointF &pos) const
{
    const int band = m_designer->selectedBand(), object = m_designer->selectedObject();
    if (band < 0 || object < 0)
        return -1;
    const auto hs = handles(objectRect(band, object));
    for (int i = 0; i < hs.size(); ++i)
        if (hs[i].adjusted(-2, -2, 2, 2).contains(pos))
            return i;
    return -1;
}

std::pair<int, int> DesignCanvas::objectAt(const QPointF &pos) const
{
    const ReportTemplate &t = m_designer->editedTemplate();
    for (int b = 0; b < int(t.bands.size()); ++b)
        for (int o = int(t.bands[size_t(b)].objects.size()) - 1; o >= 0; --o)
            if (objectRect(b, o).adjusted(-3, -3, 3, 3).contains(pos))
                return {b, o};
    return {-1, -1};
}

/// The band whose bottom edge is under the mouse (its height can be dragged).
int DesignCanvas::bandEdgeAt(const QPointF &pos) const
{
    const ReportTemplate &t = m_designer->editedTemplate();
    for (int b = 0; b < int(t.bands.size()); ++b)
        if (std::abs(pos.y() - bandArea(b).bottom()) <= 3)
            return b;
    return -1;
}

void DesignCanvas::mousePressEvent(QMouseEvent *e)
{
    setFocus();
    if (e->button() != Qt::LeftButton)
        return;
    const QPointF pos = e->position();
    // With a tool pending, a click inside a band places the object at the snapped offset, with
    // negative offsets clamped to 0. The tool is cleared even when the click missed every band.
    if (auto tool = m_designer->pendingTool()) {
        const int band = bandAt(pos.y());
        if (band >= 0) {
            const QRectF a = bandArea(band);
            m_designer->select(band, -1);
            m_designer->addObject(*tool, QPointF(snap(std::max(0.0, (pos.x() - a.left()) / scale())),
                                                 snap(std::max(0.0, (pos.y() - a.top()) / scale()))));
        }
        m_designer->clearTool();
        return;
    }
    m_dragStart = pos;
    // A handle of the selected object takes precedence over an object under the mouse, which takes
    // precedence over a band edge.
    m_handle = handleAt(pos);
    if (m_handle >= 0) {
        m_drag = Drag::Resize;
    } else if (auto [b, o] = objectAt(pos); o >= 0) {
        m_designer->select(b, o);
        m_drag = Drag::Move;
    } else if (const int edge = bandEdgeAt(pos); edge >= 0) {
        m_designer->select(edge, -1);
        m_drag = Drag::BandHeight;
        // For a band-height drag only the height of m_original is used; no object is involved.
        m_original = QRectF(0, 0, 0, m_designer->editedTemplate().bands[size_t(edge)].height);
        return;
    } else {
        m_designer->select(bandAt(pos.y()), -1);
        m_drag = Drag::None;
        return;
    }
    const ReportObject &o = m_designer->editedTemplate()
                                .bands[size_t(m_designer->selectedBand())]
                                .objects[size_t(m_designer->selectedObject())];
    // Each move is computed from this press-time rectangle, not from the previous move, so
    // snapping errors do not add up.
    m_original = o.rect;
}

void DesignCanvas::mouseMoveEvent(QMouseEvent *e)
{
    const QPointF pos = e->position();
    // Without a drag, the cursor only changes to show what a press would do.
    if (!(e->buttons() & Qt::LeftButton) || m_drag == Drag::None) {
        if (m_designer->pendingTool())
            setCursor(Qt::CrossCursor);
        else if (const int h = handleAt(pos); h >= 0)
            setCursor(h == 0 || h == 7   ? Qt::SizeFDiagCursor
                      : h == 2 || h == 5 ? Qt::SizeBDiagCursor
                      : h == 1 || h == 6 ? Qt::SizeVerCursor
                                         : Qt::SizeHorCursor);
        else if (objectAt(pos).second >= 0)
            setCursor(Qt::SizeAllCursor);
        else if (bandEdgeAt(pos) >= 0)
            setCursor(Qt::SplitVCursor);
        else
            setCursor(Qt::ArrowCursor);
        return;
    }
    // Example: at 4 px/mm a 7 px drag is 1.75 mm, and round(3.5) = 4 snaps it to 2.0 mm.
    const double dx = snap((pos.x() - m_dragStart.x()) / scale());
    const double dy = snap((pos.y() - m_dragStart.y()) / scale());
    ReportTemplate &t = m_designer->editedTemplate();
    if (m_drag == Drag::BandHeight) {
        // A band's height never drops below 1 mm.
        t.bands[size_t(m_designer->selectedBand())].height = std::max(1.0, m_original.height() + dy);
        m_designer->templateChanged(true);
        return;
    }
    ReportObject &o =
        t.bands[size_t(m_designer->selectedBand())].objects[size_t(m_designer->selectedObject())];
    QRectF r = m_original;
    if (m_drag == Drag::Move) {
        r.translate(dx, dy);
        // A moved object keeps non-negative offsets within its band.
        r.moveLeft(std::max(0.0, r.left()));
        r.moveTop(std::max(0.0, r.top()));
    } else {
        // Indices follow handles(): 0, 3 and 5 are the left column, 2, 4 and 7 the right, 0–2 the
        // top row and 5–7 the bottom. So 1 and 6 move one edge vertically, and 3 and 4 one edge
        // sideways.
        const bool left = m_handle == 0 || m_handle == 3 || m_handle == 5;
        const bool right = m_handle == 2 || m_handle == 4 || m_handle == 7;
        const bool top = m_handle <= 2;
        const bool bottom = m_handle >= 5;
        if (left)
            r.setLeft(r.left() + dx);
        if (right)
            r.setRight(r.right() + dx);
        if (top)
            r.setTop(r.top() + dy);
        if (bottom)
            r.setBottom(r.bottom() + dy);
        // A line is kept as dragged, so its width or height may become negative; every other kind
        // is normalized to a positive size.
        if (o.kind != ObjectKind::Line)
            r = r.normalized();
    }
    o.rect = r;
    m_designer->templateChanged();
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent *) { m_drag = Drag::None; }

void DesignCanvas::mouseDoubleClickEvent(QMouseEvent *e)
{
    auto [b, o] = objectAt(e->position());
    if (o < 0)
        return;
    ReportObject &obj = m_designer->editedTemplate().bands[size_t(b)].objects[size_t(o)];
    // Only text and barcode objects open the text editor on a double click.
    if (obj.kind != ObjectKind::Text && obj.kind != ObjectKind::Barcode)
        return;
    QString text = obj.text;
    // The text changes only when the dialog is accepted.
    if (qj::ui::inputText(this, QStringLiteral("编辑文本"), QStringLiteral("文本:"), text)) {
        obj.text = text;
        m_designer->templateChanged();
    }
}

void DesignCanvas::keyPressEvent(QKeyEvent *e)
{
    double dx = 0, dy = 0;
    switch (e->key()) {
    case Qt::Key_Left:
        // Arrow keys step one grid unit of 0.5 mm; with Shift held they resize the selection
        // instead of moving it.
        dx = -Grid;
        break;
    case Qt::Key_Right:
        dx = Grid;
        break;
    case Qt::Key_Up:
        dy = -Grid;
        break;
    case Qt::Key_Down:
        dy = Grid;
        break;
    case Qt::Key_Delete:
        m_designer->deleteSelected();
        return;
    case Qt::Key_Escape:
        // Escape first cancels a pending tool; otherwise it goes to the base class like any other
        // key.
        if (m_designer->pendingTool()) {
            m_designer->clearTool();
            return;
        }
        QWidget::keyPressEvent(e);
        return;
    default:
        QWidget::keyPressEvent(e);
        return;
    }
    if (e->modifiers() & Qt::ShiftModifier)
        m_designer->resizeSelected(dx, dy);
    else
        m_designer->moveSelected(dx, dy);
}

} // namespace qj::reports
