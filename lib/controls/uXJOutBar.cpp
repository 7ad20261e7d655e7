/*
 * Paints and drives a vertical bar of panel tabs with one open page of picture buttons. Changed
 * resets the scroll and runs layoutTabs, which stacks the tabs and fits the open page between
 * them, then layoutPage, which places the visible rows and decides the scroll arrows. Painting and
 * hit tests read only these stored rectangles, so any change to the panels, size, open panel or
 * tab height must go through Changed. The mouse handlers track a hovered and a pressed tab or
 * button and fire the onClick callbacks on release. While an arrow is held, a 200 ms timer scrolls
 * the page. On the first polish, outside design time, the loading rule drops panels and buttons.
 */
#include "uXJOutBar.h"

#include <QMouseEvent>
#include <QPainter>

namespace qj::controls {

namespace {

const QColor Gray80(0x80, 0x80, 0x80), GrayC0(0xC0, 0xC0, 0xC0), Black(0, 0, 0), White(0xFF, 0xFF, 0xFF);
// The classic desktop's 3-D light and shadow.
const QColor Light3D(0xE3, 0xE3, 0xE3), BtnShadow(0xA0, 0xA0, 0xA0), BtnHighlight(0xFF, 0xFF, 0xFF);
// Only the first MaxPanels panels are laid out, painted or hit-tested.
constexpr int MaxPanels = 128;

/// The platform's rectangle from (x1, y1) to (x2, y2), right and bottom edges excluded.
QRect box(int x1, int y1, int x2, int y2) { return QRect(x1, y1, x2 - x1, y2 - y1); }

// Draws width nested 1-pixel rings, each one pixel inside the last, and stops early once the
// rectangle collapses. Bottom and right are filled after top and left, so the top-right and
// bottom-left corner pixels take bottomRight.
void frame3D(QPainter &p, QRect r, const QColor &topLeft, const QColor &bottomRight, int width)
{
    for (int i = 0; i < width && r.width() > 0 && r.height() > 0; ++i) {
        p.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
        p.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
        p.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
        r.adjust(1, 1, -1, -1);
    }
}

/// A large picture's caption, centred 2 pixels below its frame, as high as its line in the font:
/// what the row leaves below the picture is lower than a Chinese line, whose lower strokes it
/// would cut, and a fallback font for Chinese can stand taller than the bar's own font.
void drawCaptionUnder(QPainter &p, const TSWOutButton &b)
{
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine;
    QRect under(b.ItemRect.left(), b.ImageRect.bottom() + 1 + 2, b.ItemRect.width(),
                p.fontMetrics().height());
    // The bounding rectangle, measured with the same flags, sets the final height, never less than
    // one font line.
    under.setHeight(qMax(under.height(), p.fontMetrics().boundingRect(under, flags, b.Text).height()));
    p.drawText(under, flags, b.Text);
}

} // namespace

TXJOutBar::TXJOutBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("XJOutBar"));
    // Only the width is set to 150; the height stays. Mouse tracking lets hover moves without a
    // button reach mouseMoveEvent.
    resize(150, height());
    setMouseTracking(true);
    m_timer.setInterval(200);
    // Each timeout is one AutoScrollTick, so a held arrow scrolls one row every 200 ms.
    connect(&m_timer, &QTimer::timeout, this, [this] { AutoScrollTick(); });
}

TXJOutImages *TXJOutBar::listOf(const TSWOutPanel &panel) const
{
    // The result can be null when that list was never set or has been destroyed, since the guarded
    // pointer then reads null.
    return panel.SmallImages ? m_smallImages.data() : m_images.data();
}

void TXJOutBar::Changed()
{
    // Every change scrolls the page back to its first button.
    m_first = 0;
    layoutTabs();
    update();
}

void TXJOutBar::SetPanelIndex(int index)
{
    // Re-selecting the open panel changes nothing, not even the scroll. A new panel clears both
    // hover marks.
    if (index == m_panelIndex)
        return;
    m_panelIndex = index;
    m_hotButton = m_hotTab = -1;
    Changed();
}

void TXJOutBar::SetTabHeight(int h)
{
    if (h == m_tabHeight)
        return;
    m_tabHeight = h;
    Changed();
}

// Tabs stack from y = 1, one every m_tabHeight pixels. The open panel's page takes the height the
// tabs leave, just below its tab, and later tabs continue below the page. Example: a bar 300 high
// with 3 panels, tabs 23 high and panel 0 open gives pageHeight 300 − 69 − 2 = 229. Tab 0 covers y
// 1 to 22, the page y 24 to 251, and tabs 1 and 2 start at 253 and 276. With no valid open panel
// the page stays empty.
void TXJOutBar::layoutTabs()
{
    const int n = qMin(int(m_panels.size()), MaxPanels);
    const int pageHeight = height() - n * m_tabHeight - 2;
    int y = 1;
    m_page = QRect();
    for (int i = 0; i < n; ++i) {
        TSWOutPanel &panel = m_panels[size_t(i)];
        panel.TabRect = box(1, y, width() - 2, y + m_tabHeight - 1);
        y += m_tabHeight;
        if (i == m_panelIndex) {
            const int bottom = panel.TabRect.bottom() + 1;
            m_page = box(1, bottom + 1, width() - 2, bottom + pageHeight);
            y += pageHeight;
        }
    }
    layoutPage();
}

void TXJOutBar::layoutPage()
{
    const QRect pg = m_page;
    const int right = pg.right() + 1, bottom = pg.bottom() + 1;
    // Both arrows are 19 × 19 boxes, 6 pixels in from the page's right. The up arrow is 5 below
    // the page's top and the down arrow 6 above its bottom. They are placed even when hidden.
    m_upRect = box(right - 25, pg.top() + 5, right - 6, pg.top() + 24);
    m_downRect = box(right - 25, bottom - 25, right - 6, bottom - 6);
    m_upShown = m_downShown = false;
    m_last = -1;
    // With no valid open panel, an empty page, no buttons or no image list, no arrows show and
    // m_last stays −1, so every loop over first..last does nothing.
    if (m_panelIndex < 0 || m_panelIndex >= int(qMin<size_t>(m_panels.size(), MaxPanels)) || pg.isEmpty())
        return;
    TSWOutPanel &panel = m_panels[size_t(m_panelIndex)];
    TXJOutImages *list = listOf(panel);
    if (panel.Buttons.empty() || !list)
        return;
    const QSize img = list->Size();
    // Large pictures get 28 extra pixels per row for the caption below them. Example: 32-pixel
    // pictures give 60-pixel rows, so a page 228 high shows (228 + 1) / 60 = 3 rows from m_first,
    // capped at the last button.
    const int rowHeight = panel.SmallImages ? img.height() + 9 : img.height() + 28;
    const int count = int(panel.Buttons.size());
    // Clamping keeps a resize, or buttons removed, from leaving the page scrolled past its end.
    m_first = qBound(0, m_first, count - 1);
    m_last = qMin((pg.height() + 1) / rowHeight + m_first - 1, count - 1);
    // Clearing every row first means no button outside first..last keeps an old rectangle.
    for (auto &b : panel.Buttons)
        b.ItemRect = b.ImageRect = QRect();
    for (int i = m_first; i <= m_last; ++i) {
        TSWOutButton &b = panel.Buttons[size_t(i)];
        const int top = pg.top() + 2 + (i - m_first) * rowHeight;
        b.ItemRect = box(pg.left() + 2, top, right - 2, top + rowHeight - 1);
        if (panel.SmallImages) {
            // A small picture's frame is the picture plus 2 pixels on each side, 2 pixels in from
            // the row's corner.
            b.ImageRect = box(b.ItemRect.left() + 2, top + 2, b.ItemRect.left() + img.width() + 6,
                              top + img.height() + 6);
        } else {
            // A large picture's frame is 10 pixels wider and 8 higher than the picture, centred
            // across the page and 4 pixels below the row's top.
            const int x = b.ItemRect.left() + (pg.width() - img.width() - 10) / 2;
            b.ImageRect = box(x, top + 4, x + img.width() + 10, top + img.height() + 12);
        }
    }
    // Each arrow shows exactly when rows are hidden on its side.
    m_upShown = m_first > 0;
    m_downShown = m_last < count - 1;
}

void TXJOutBar::resizeEvent(QResizeEvent *) { Changed(); }

bool TXJOutBar::event(QEvent *e)
{
    // Polish can come more than once; m_loaded makes the loading rule run only the first time, and
    // DesignTime skips it.
    if (e->type() == QEvent::Polish && !m_loaded) {
        m_loaded = true;
        if (!DesignTime)
            applyLoadingRule();
    }
    return QWidget::event(e);
}

void TXJOutBar::applyLoadingRule()
{
    // Panels and buttons of later versions, and service panels other than kind 2, are not part
    // of this program.
    std::erase_if(m_panels, [](const TSWOutPanel &p) {
        return p.VersionIndex > 2 || (p.IsService > 0 && p.IsService != 2);
    });
    // After panels are dropped, m_panelIndex is left as it is; mouseMoveEvent later pulls it back
    // to the last panel if it lies past the end.
    for (TSWOutPanel &p : m_panels)
        std::erase_if(p.Buttons, [](const TSWOutButton &b) { return b.versionIndex > 2; });
    Changed();
}

void TXJOutBar::DressControl(const TXJDressContext &context)
{
    for (TSWOutPanel &p : m_panels) {
        // Texts are translated in place and only repainted, since no rectangle depends on them.
        p.Text = context.translate(p.Text);
        for (TSWOutButton &b : p.Buttons)
            b.Text = context.translate(b.Text);
    }
    update();
}

void TXJOutBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The whole bar is grey, framed black at top-left and white at bottom-right.
    p.fillRect(rect(), Gray80);
    frame3D(p, rect(), Black, BtnHighlight, 1);
    QFont f = font();
    p.setFont(f);
    const int n = qMin(int(m_panels.size()), MaxPanels);
    for (int i = 0; i < n; ++i) {
        const QRect tab = m_panels[size_t(i)].TabRect;
        p.fillRect(tab, GrayC0);
        // A pressed tab wins over a hovered one; a pressed tab gets a 2-pixel sunken frame.
        if (i == m_pressedTab)
            frame3D(p, tab, BtnShadow, BtnHighlight, 2);
        else if (i == m_hotTab)
            frame3D(p, tab, BtnHighlight, Black, 1);
        else
            frame3D(p, tab, Light3D, BtnShadow, 1);
        p.setPen(Black);
        p.drawText(tab, Qt::AlignCenter | Qt::TextSingleLine, m_panels[size_t(i)].Text);
    }
    if (m_page.isEmpty())
        return;
    p.fillRect(m_page, Gray80);
    // Rows are drawn only for a valid open panel with at least one visible row.
    if (m_panelIndex >= 0 && m_panelIndex < n && m_last >= m_first) {
        const TSWOutPanel &panel = m_panels[size_t(m_panelIndex)];
        TXJOutImages *list = listOf(panel);
        for (int i = m_first; i <= m_last; ++i) {
            const TSWOutButton &b = panel.Buttons[size_t(i)];
            if (i == m_pressedButton)
                frame3D(p, b.ImageRect, Black, GrayC0, 1);
            else if (i == m_hotButton)
                frame3D(p, b.ImageRect, GrayC0, Black, 1);
            else
                frame3D(p, b.ImageRect, Gray80, Gray80, 1);
            QImage image = list ? list->Image(b.ImageIndex) : QImage();
            const QSize s =
                list ? list->Size() : QSize(panel.SmallImages ? 16 : 24, panel.SmallImages ? 16 : 24);
            // The picture is centred on its frame and nudged one pixel right and down.
            if (!image.isNull())
                p.drawImage(
                    QRect(b.ImageRect.center() - QPoint(s.width() / 2, s.height() / 2) + QPoint(1, 1), s),
                    image);
            p.setPen(White);
            // Small-picture text starts 4 pixels right of the frame, fills the rest of the row and
            // is centred vertically.
            if (panel.SmallImages)
                p.drawText(QRect(b.ImageRect.right() + 1 + 4, b.ItemRect.top(),
                                 b.ItemRect.right() - b.ImageRect.right() - 4, b.ItemRect.height()),
                           Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, b.Text);
            else
                drawCaptionUnder(p, b);
        }
    }
    // Two rings whose colours swap while the arrow is held, then a black triangle of rows
    // narrowing by two pixels each from 8 at its base, centred on x + 9. The up arrow's base is
    // its lowest row.
    auto arrow = [&](const QRect &r, bool up, bool held) {
        p.fillRect(r, GrayC0);
        frame3D(p, r, held ? Black : Light3D, held ? Light3D : Black, 1);
        frame3D(p, r.adjusted(1, 1, -1, -1), held ? Gray80 : White, held ? White : Gray80, 1);
        const int x = r.left(), y = r.top();
        for (int i = 0; i < 5; ++i) {
            const int row = up ? y + 11 - i : y + 8 + i;
            p.fillRect(QRect(x + 5 + i, row, (x + 13 - i) - (x + 5 + i), 1), Black);
        }
    };
    if (m_upShown)
        arrow(m_upRect, true, m_upHeld);
    if (m_downShown)
        arrow(m_downRect, false, m_downHeld);
}

// Returns the first tab containing the point, or −1.
int TXJOutBar::tabAt(const QPoint &pos) const
{
    const int n = qMin(int(m_panels.size()), MaxPanels);
    for (int i = 0; i < n; ++i)
        if (m_panels[size_t(i)].TabRect.contains(pos))
            return i;
    return -1;
}

// Only visible rows are tested. Presses test the picture frame alone, hover tests the whole row.
int TXJOutBar::buttonAt(const QPoint &pos, bool imageOnly) const
{
    if (m_panelIndex < 0 || m_panelIndex >= int(m_panels.size()))
        return -1;
    const TSWOutPanel &panel = m_panels[size_t(m_panelIndex)];
    for (int i = m_first; i <= m_last && i < int(panel.Buttons.size()); ++i) {
        const TSWOutButton &b = panel.Buttons[size_t(i)];
        if ((imageOnly ? b.ImageRect : b.ItemRect).contains(pos))
            return i;
    }
    return -1;
}

void TXJOutBar::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint pos = e->position().toPoint();
    // Each left press clears the previous pressed tab and button.
    m_pressedTab = m_pressedButton = -1;
    // Arrows are tested before tabs and buttons. Holding one starts the timer, so the first step
    // comes after 200 ms or on release.
    if (m_upShown && m_upRect.contains(pos)) {
        m_upHeld = true;
        m_timer.start();
    } else if (m_downShown && m_downRect.contains(pos)) {
        m_downHeld = true;
        m_timer.start();
    } else if (const int tab = tabAt(pos); tab >= 0) {
        // A pressed tab opens on release, or at once at design time.
        m_pressedTab = tab;
        m_hotButton = -1;
        if (DesignTime)
            SetPanelIndex(tab);
    } else {
        m_pressedButton = buttonAt(pos, true);
    }
    update();
}

// Each step moves one row and lays the page out again, which re-clamps m_first and recomputes the
// arrows. The timer stops as soon as the held arrow is no longer shown.
void TXJOutBar::AutoScrollTick()
{
    if (m_upHeld && m_upShown) {
        --m_first;
        layoutPage();
    } else if (m_downHeld && m_downShown) {
        ++m_first;
        layoutPage();
    }
    if (!((m_upHeld && m_upShown) || (m_downHeld && m_downShown)))
        m_timer.stop();
    update();
}

void TXJOutBar::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    if (m_upHeld || m_downHeld) {
        // Releasing an arrow scrolls one step more while it is still shown.
        m_timer.stop();
        const bool up = m_upHeld;
        m_upHeld = m_downHeld = false;
        // The extra step is taken only while the arrow still shows, so a release after the timer
        // reached the end does not step past it.
        if (up && m_upShown)
            --m_first;
        else if (!up && m_downShown)
            ++m_first;
        layoutPage();
        update();
        return;
    }
    if (m_pressedTab >= 0) {
        const int tab = m_pressedTab;
        m_pressedTab = -1;
        // SetPanelIndex stores any index it is given, so the onClick fired below is the released
        // tab's own panel's.
        SetPanelIndex(tab);
        update();
        if (m_panelIndex >= 0 && m_panelIndex < int(m_panels.size()) &&
            m_panels[size_t(m_panelIndex)].onClick)
            m_panels[size_t(m_panelIndex)].onClick();
    } else if (m_pressedButton >= 0) {
        const int button = m_pressedButton;
        // The pressed mark is cleared before the callback runs, so a callback that changes the bar
        // sees no pressed button.
        m_pressedButton = -1;
        update();
        // Wherever the mouse is released.
        if (m_panelIndex >= 0 && m_panelIndex < int(m_panels.size())) {
            const auto &buttons = m_panels[size_t(m_panelIndex)].Buttons;
            if (button < int(buttons.size()) && buttons[size_t(button)].onClick)
                buttons[size_t(button)].onClick();
        }
    }
}

void TXJOutBar::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    const int tab = tabAt(pos);
    // The cursor follows the tabs even while a button is held; hover marks change only with no
    // button down.
    setCursor(tab >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (e->buttons() != Qt::NoButton)
        return;
    if (tab != m_hotTab) {
        m_hotTab = tab;
        update();
    }
    // An open panel past the end, for example after the loading rule, moves to the last panel, or
    // to −1 when none are left.
    if (m_panelIndex > int(m_panels.size()) - 1) {
        m_panelIndex = int(m_panels.size()) - 1;
        Changed();
    }
    const int button = buttonAt(pos, false);
    // Over a row the hover moves to it; over empty page space it clears. Off the page it keeps its
    // last value until the mouse leaves the bar.
    if (button != m_hotButton && (button >= 0 || m_page.contains(pos))) {
        m_hotButton = button;
        update();
    }
}

void TXJOutBar::leaveEvent(QEvent *)
{
    // Leaving the bar clears both hover marks and repaints only if one was set.
    if (m_hotTab >= 0 || m_hotButton >= 0) {
        m_hotTab = m_hotButton = -1;
        update();
    }
}

} // namespace qj::controls
