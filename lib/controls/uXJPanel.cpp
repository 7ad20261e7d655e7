/*
 * A panel that paints a background, bevel and border rings and a caption, and in splitter mode
 * becomes a resizable strip. SetPicture or SetPictureDrawing give a panel its own background. A
 * nested panel without one finds the nearest panel above it through FindBackground and tiles that
 * picture at its own offset, so the pattern runs on unbroken across panels. Every frame setter
 * goes through updateMargins, which keeps the contents margins equal to what paintEvent draws. In
 * splitter mode, a strip on the edge away from the panel's alignment resizes it: press, move and
 * release there set a fixed height or width.
 */
#include "uXJPanel.h"

#include "uXJGraphics.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

namespace qj::controls {

namespace {

// Draws width rings inward and shrinks the caller's rectangle by as many pixels, so the next frame
// starts inside this one.
void bevelFrame(QPainter &p, QRect &r, TPanelBevel bevel, int width, const QPalette &pal)
{
    for (int i = 0; i < width; ++i) {
        DrawFrame3D(p, r, bevel == TPanelBevel::bvRaised, pal);
        r.adjust(1, 1, -1, -1);
    }
}

} // namespace

TXJPanel::TXJPanel(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    updateMargins();
}

TXJPanel::~TXJPanel() = default;

void TXJPanel::SetPictureDrawing(const QByteArray &svg)
{
    auto drawing = std::make_unique<QSvgRenderer>(svg);
    // Empty or unreadable data drops both the drawing and the picture, so the panel falls back to
    // an inherited picture or the button colour.
    if (svg.isEmpty() || !drawing->isValid()) {
        m_drawing.reset();
        SetPicture({});
        return;
    }
    // Nested panels tile the drawing as a picture of its own size.
    QPixmap tile(drawing->defaultSize().expandedTo(QSize(1, 1)));
    tile.fill(palette().color(QPalette::Button));
    QPainter p(&tile);
    drawing->render(&p);
    p.end();
    m_drawing = std::move(drawing);
    SetPicture(tile);
}

void TXJPanel::SetPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
    // Nested panels repaint too, because they may tile this picture.
    for (TXJPanel *child : findChildren<TXJPanel *>())
        child->update();
}

void TXJPanel::SetSplitter(bool on)
{
    m_splitter = on;
    setMouseTracking(on);
    updateMargins();
    update();
}

void TXJPanel::SetAlign(TAlign align)
{
    m_align = align;
    updateMargins();
    update();
}

void TXJPanel::SetBevelOuter(TPanelBevel bevel)
{
    m_bevelOuter = bevel;
    updateMargins();
    update();
}

void TXJPanel::SetBevelInner(TPanelBevel bevel)
{
    m_bevelInner = bevel;
    updateMargins();
    update();
}

void TXJPanel::SetBevelWidth(int width)
{
    // The bevel width is kept at least 1 and the border width at least 0.
    m_bevelWidth = qMax(1, width);
    updateMargins();
    update();
}

void TXJPanel::SetBorderWidth(int width)
{
    m_borderWidth = qMax(0, width);
    updateMargins();
    update();
}

void TXJPanel::SetCaption(const QString &caption)
{
    // What is stored and drawn is the result of m_language.Apply, not the argument.
    m_caption = m_language.Apply(caption);
    update();
}

void TXJPanel::SetAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

int TXJPanel::frameInset() const
{
    // Example: a 2-pixel border with both bevels present, each 1 wide, gives an inset of 4 on
    // every side.
    int inset = m_borderWidth;
    if (m_bevelOuter != TPanelBevel::bvNone)
        inset += m_bevelWidth;
    if (m_bevelInner != TPanelBevel::bvNone)
        inset += m_bevelWidth;
    return inset;
}

void TXJPanel::updateMargins()
{
    if (!m_splitter) {
        const int inset = frameInset();
        setContentsMargins(inset, inset, inset, inset);
        return;
    }
    // In splitter mode the frames stand only as lines on the inner edge: one pixel each for the
    // outer bevel, the border and the inner bevel that are absent.
    const int lines =
        (m_bevelOuter == TPanelBevel::bvNone) + (m_borderWidth == 0) + (m_bevelInner == TPanelBevel::bvNone);
    // Example: an alTop panel with a raised outer bevel, no border and no inner bevel gets a
    // 2-pixel bottom margin. Any other alignment gets no margins.
    QMargins m;
    switch (m_align) {
    case TAlign::alTop:
        m.setBottom(lines);
        break;
    case TAlign::alBottom:
        m.setTop(lines);
        break;
    case TAlign::alLeft:
        m.setRight(lines);
        break;
    case TAlign::alRight:
        m.setLeft(lines);
        break;
    default:
        break;
    }
    setContentsMargins(m);
}

// The walk climbs only through parent panels and stops at the first parent that is not one. The
// offset sums the positions of the panels passed. Example: a panel at (10, 5) inside one at (3, 3)
// inside the picture's owner gives offset (13, 8). Without an owner, owner stays null.
TXJPanel::Background TXJPanel::FindBackground() const
{
    Background found;
    // Positions count from each panel's outer corner, where its painting starts too.
    QPoint offset;
    const TXJPanel *panel = this;
    while (panel) {
        // An empty pixmap has width 0, so only a real picture counts.
        if (panel->m_picture.width() >= 1) {
            found.owner = panel;
            found.offset = panel == this ? QPoint() : offset;
            return found;
        }
        const auto *up = qobject_cast<const TXJPanel *>(panel->parentWidget());
        if (!up)
            break;
        offset += panel->pos();
        panel = up;
    }
    return found;
}

bool TXJPanel::InSizingStrip(const QPoint &pos) const
{
    if (!m_splitter)
        return false;
    // Example: no border, alTop, 100 high: the strip is y 97 to 99.
    const int strip = m_borderWidth > 0 ? m_borderWidth + 2 : 3;
    switch (m_align) {
    case TAlign::alTop:
        return pos.y() >= height() - strip;
    case TAlign::alBottom:
        return pos.y() < strip;
    case TAlign::alLeft:
        return pos.x() >= width() - strip;
    case TAlign::alRight:
        return pos.x() < strip;
    default:
        return false;
    }
}

void TXJPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette &pal = palette();
    const Background bg = FindBackground();
    // Only the owner of a vector drawing renders it scaled into its contents rectangle. Every
    // other panel, the owner of a plain picture included, tiles the raster tile.
    if (bg.owner == this && m_drawing) {
        p.fillRect(rect(), pal.color(QPalette::Button));
        m_drawing->render(&p, QRectF(contentsRect()));
    } else if (bg.owner) {
        const QPixmap &tile = bg.owner->m_picture;
        p.drawTiledPixmap(rect(), tile,
                          QPoint(bg.offset.x() % tile.width(), bg.offset.y() % qMax(1, tile.height())));
    } else {
        p.fillRect(rect(), pal.color(QPalette::Button));
    }

    // Shrinking by one makes the right and bottom edges the widget's last pixel column and row for
    // the rings.
    QRect r = rect().adjusted(0, 0, -1, -1);
    if (!m_splitter) {
        if (m_bevelOuter != TPanelBevel::bvNone)
            bevelFrame(p, r, m_bevelOuter, m_bevelWidth, pal);
        if (m_borderWidth > 0) {
            // Border rings are drawn one pixel each, in the panel's background-role colour.
            p.setPen(QPen(pal.color(backgroundRole()), 1));
            for (int i = 0; i < m_borderWidth; ++i) {
                p.drawRect(r);
                r.adjust(1, 1, -1, -1);
            }
        }
        if (m_bevelInner != TPanelBevel::bvNone)
            bevelFrame(p, r, m_bevelInner, m_bevelWidth, pal);
    } else {
        // Each absent frame is one line on the inner edge, in the colours of the other bevel.
        QList<QColor> lines;
        // Example: for alTop with a raised other bevel, raised equals bottomOrRight, so the line
        // is Dark.
        auto kindColor = [&](TPanelBevel other) {
            const bool bottomOrRight = m_align == TAlign::alTop || m_align == TAlign::alLeft;
            const bool raised = other != TPanelBevel::bvLowered;
            return (raised == bottomOrRight) ? pal.color(QPalette::Dark) : pal.color(QPalette::Light);
        };
        if (m_bevelOuter == TPanelBevel::bvNone)
            lines << kindColor(m_bevelInner);
        if (m_borderWidth == 0)
            lines << pal.color(QPalette::Button);
        if (m_bevelInner == TPanelBevel::bvNone)
            lines << kindColor(m_bevelOuter);
        for (int i = 0; i < lines.size(); ++i) {
            p.setPen(lines[i]);
            switch (m_align) {
            case TAlign::alTop:
                p.drawLine(0, height() - 1 - i, width() - 1, height() - 1 - i);
                break;
            case TAlign::alBottom:
                p.drawLine(0, i, width() - 1, i);
                break;
            case TAlign::alLeft:
                p.drawLine(width() - 1 - i, 0, width() - 1 - i, height() - 1);
                break;
            case TAlign::alRight:
                p.drawLine(i, 0, i, height() - 1);
                break;
            default:
                break;
            }
        }
    }

    if (!m_caption.isEmpty()) {
        p.setPen(pal.color(QPalette::WindowText));
        p.setFont(font());
        const QRect text = contentsRect().adjusted(2, 0, -2, 0);
        // Only the horizontal part of the alignment is kept; the caption is always centred
        // vertically in its rectangle, inset 2 pixels at the sides.
        p.drawText(text, int(m_alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextExpandTabs,
                   m_caption);
    }
}

void TXJPanel::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton && InSizingStrip(pos)) {
        m_dragging = true;
        // Global coordinates and the starting extent are kept because the panel moves as it grows
        // when aligned bottom or right.
        m_dragStart = event->globalPosition().toPoint();
        m_startExtent = (m_align == TAlign::alTop || m_align == TAlign::alBottom) ? height() : width();
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

void TXJPanel::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_dragging) {
        const QPoint d = event->globalPosition().toPoint() - m_dragStart;
        int extent = m_startExtent;
        // Example: alBottom starting 80 high, mouse moved 20 up: d.y() is −20, so the new height
        // is 100.
        switch (m_align) {
        case TAlign::alTop:
            extent += d.y();
            break;
        case TAlign::alBottom:
            extent -= d.y();
            break;
        case TAlign::alLeft:
            extent += d.x();
            break;
        case TAlign::alRight:
            extent -= d.x();
            break;
        default:
            break;
        }
        extent = qMax(0, extent);
        // A fixed size sets both the minimum and the maximum, so the layout keeps the dragged
        // extent.
        if (m_align == TAlign::alTop || m_align == TAlign::alBottom)
            setFixedHeight(extent);
        else
            setFixedWidth(extent);
        if (parentWidget())
            parentWidget()->updateGeometry(); // the neighbours take the rest
        event->accept();
        return;
    }
    if (m_splitter) {
        // The cursor changes only in splitter mode and outside a drag.
        if (InSizingStrip(pos))
            setCursor(m_align == TAlign::alTop || m_align == TAlign::alBottom ? Qt::SizeVerCursor
                                                                              : Qt::SizeHorCursor);
        else
            unsetCursor();
    }
    QFrame::mouseMoveEvent(event);
}

void TXJPanel::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a left-button release ends a drag; other releases go to QFrame.
    if (m_dragging && event->button() == Qt::LeftButton) {
        m_dragging = false;
        event->accept();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

} // namespace qj::controls
