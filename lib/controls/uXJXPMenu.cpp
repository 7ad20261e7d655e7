/*
 * Implements the XP-look component and its colour helpers. The helpers derive tints from a base
 * colour, either for one colour or for each pixel of an image. TXJXPMenu keeps the look's
 * properties and builds a working palette from them, the system palette and the device's colour
 * depth. On activation it walks the owner form: it sets its proxy style on menu bars, menus, tool
 * bars and tool buttons, recording each in m_hooked with any style the widget had set of its own,
 * and it makes a TControlSubClass for each eligible control. Deactivation puts back the hooked
 * widgets' styles and only asks subclassed controls to repaint.
 */
#include "uXJXPMenu.h"

#include "uXJXPControl.h"
#include "uXJXPStyle.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <functional>

namespace qj::controls {

// A null object gives 0, and so does a missing or non-numeric Tag property, because toInt falls
// back to 0.
int TagOf(const QObject *object) { return object ? object->property(TagProperty).toInt() : 0; }

QColor LightenColor(const QColor &colour, int percent)
{
    const int p = qBound(0, percent, 100);
    // Example: channel 100 at 50 percent gives 100 + qRound(155 * 0.5) = 178.
    auto up = [p](int c) { return c + qRound((255 - c) * p / 100.0); };
    return QColor(up(colour.red()), up(colour.green()), up(colour.blue()), colour.alpha());
}

QColor DarkenColor(const QColor &colour, int amount)
{
    // Example: amount 90 on (212, 208, 200) gives (122, 120, 110), since green loses only 88.
    return QColor(qBound(0, colour.red() - amount, 255), qBound(0, colour.green() - amount + 2, 255),
                  qBound(0, colour.blue() - amount, 255), colour.alpha());
}

QColor GrayColor(const QColor &colour, int level)
{
    // The mean is an integer mean, and only the top is capped: (200 + 100 + 51) / 3 = 117, plus
    // level 10, gives grey 127.
    const int g = qMin((colour.red() + colour.green() + colour.blue()) / 3 + level, 240);
    return QColor(g, g, g, colour.alpha());
}

namespace {

/// Every pixel through f; the previous pixel's result is reused while the colour repeats.
template <class F>
QImage mapPixels(const QImage &image, F f)
{
    // Converting to ARGB32 makes each scan line an array of QRgb, so the cast below is valid, and
    // it gives straight (non-premultiplied) alpha to QColor::fromRgba.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        QRgb last = 0, lastOut = 0;
        // The have flag is needed because 0 is a real pixel value (transparent black). Without it,
        // a leading 0 pixel would match the initial last and keep the unmapped 0. The cache is
        // reset on every row.
        bool have = false;
        for (int x = 0; x < out.width(); ++x) {
            if (!have || row[x] != last) {
                last = row[x];
                lastOut = f(QColor::fromRgba(last)).rgba();
                have = true;
            }
            row[x] = lastOut;
        }
    }
    return out;
}

} // namespace

QImage GrayBitmap(const QImage &image, int level)
{
    return mapPixels(image, [level](const QColor &c) { return GrayColor(c, level); });
}

QImage DimBitmap(const QImage &image, int percent)
{
    return mapPixels(image, [percent](const QColor &c) { return LightenColor(c, percent); });
}

QColor ContrastTextColor(const QColor &colour, const QColor &fontColour)
{
    // Example: (100, 220, 50) has green above 200 and returns fontColour. (40, 60, 120) has a
    // red/blue mean of 80 and is lightened by 90 to (234, 236, 242).
    if ((colour.red() + colour.blue()) / 2 > 150 || colour.green() > 200)
        return fontColour;
    return LightenColor(colour, 90);
}

TXPSystemColours TXPSystemColours::from(const QPalette &palette)
{
    TXPSystemColours s;
    // The Delphi-style names map onto Qt roles: Dark is the button shadow, Base is the window
    // colour and Light is the button highlight.
    s.BtnFace = palette.color(QPalette::Button);
    s.Highlight = palette.color(QPalette::Highlight);
    s.BtnShadow = palette.color(QPalette::Dark);
    s.MenuText = palette.color(QPalette::WindowText);
    s.Window = palette.color(QPalette::Base);
    s.BtnHighlight = palette.color(QPalette::Light);
    return s;
}

TXJXPMenu::TXJXPMenu(QWidget *owner)
    : QObject(owner)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("XJXPMenu"));
    const TXPSystemColours sys = TXPSystemColours::from(QApplication::palette());
    m_font = QApplication::font("QMenu");
    m_fontColor = sys.MenuText;
    m_color = m_iconBackColor = m_menuBarColor = m_separatorColor = sys.BtnFace;
    m_selectColor = m_selectBorderColor = m_checkedColor = sys.Highlight;
    // The classic desktop's inactive caption colour; Qt has no system colour of that name.
    m_disabledColor = QColor(128, 128, 128);
    m_selectFontColor = m_fontColor;
    // Passing true loads the corner radius and the twelve control colours.
    SetControlUseTrueXPStyle(true);
    m_style = new TXJXPStyle(this);
}

TXJXPMenu::~TXJXPMenu()
{
    // Cleared first so that nothing reached during the teardown sees the component as active.
    m_active = false;
    walk(false);
    // The subclasses put their controls' looks back as they go.
    const QList<TControlSubClass *> subs = m_subclasses;
    m_subclasses.clear();
    qDeleteAll(subs);
    // The style is deleted last, after the hooked widgets have been given their own styles back.
    delete m_style;
}

void TXJXPMenu::resetControlColours()
{
    BtnRoundArc = 5;
    // The constants are in BGR order, with blue in the high byte: 0x733C00 unpacks to red 0x00,
    // green 0x3C, blue 0x73.
    auto bgr = [](quint32 v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); };
    BtnOutLineBorderColor = bgr(0x733C00);
    BtnInnerBorderMoveColor = bgr(0x31B2FF);
    BtnInnerBorderFocusColor = bgr(0xE7AE8C);
    BtnSurfaceNormalColor = bgr(0xF7FBFF);
    BtnSurfaceDownColor = bgr(0xDEE7E7);
    BtnSurfaceBottomLineColor = bgr(0xDEE7E7);
    BtnSurfaceDownBottomLineColor = bgr(0xE7EBEF);
    RdoChkControlChkColor = bgr(0x00A200);
    ComboBoxChkColor = bgr(0x8C694A);
    ComboboxSurfaceMoveColor = bgr(0xFFE7D6);
    DroppedDownColor = bgr(0xF7A28C);
    ControlDisabledBorderColor = bgr(0xB5C7C6);
}

void TXJXPMenu::SetControlUseTrueXPStyle(bool on)
{
    m_trueXP = on;
    // Only turning the style on resets the colours; turning it off keeps whatever was set.
    if (on)
        resetControlColours();
}

void TXJXPMenu::SetActive(bool on)
{
    // Setting the same value again neither walks nor repaints.
    if (on == m_active)
        return;
    m_active = on;
    walk(on);
    redrawMenuBar();
}

void TXJXPMenu::SetXPContainers(TXPContainers set)
{
    if (set == m_containers)
        return;
    // The walk is undone with the old set before the new set goes in. m_active must be true again
    // before walk(true), because hookMenuTree returns early on an inactive component and the bar
    // and pop-up menus would be left plain.
    if (m_active) {
        m_active = false;
        walk(false);
        m_active = true;
        m_containers = set;
        walk(true);
    } else {
        m_containers = set;
    }
}

void TXJXPMenu::SetXPControls(TXPControls set)
{
    if (set == m_controls)
        return;
    // Same unwind-and-rewalk order as SetXPContainers, for the control set.
    if (m_active) {
        m_active = false;
        walk(false);
        m_active = true;
        m_controls = set;
        walk(true);
    } else {
        m_controls = set;
    }
}

void TXJXPMenu::SetFont(const QFont &font)
{
    m_font = font;
    redrawMenuBar();
}

void TXJXPMenu::SetMenuBarColor(const QColor &c)
{
    m_menuBarColor = c;
    redrawMenuBar();
}

void TXJXPMenu::SetUseSystemColors(bool on)
{
    m_useSystemColors = on;
    redrawMenuBar();
}

void TXJXPMenu::redrawMenuBar()
{
    if (!m_owner)
        return;
    // Covers every menu bar under the owner at any depth. A destroyed owner (cleared QPointer)
    // makes this a no-op.
    for (QMenuBar *bar : m_owner->findChildren<QMenuBar *>())
        bar->update();
}

QFont TXJXPMenu::ItemFont() const { return m_useSystemColors ? QApplication::font("QMenu") : m_font; }

QColor TXJXPMenu::ItemFontColor(const QPalette &system) const
{
    return m_useSystemColors ? TXPSystemColours::from(system).MenuText : m_fontColor;
}

TXPWorkPalette TXJXPMenu::WorkPalette(const QPalette &system, int depth) const
{
    const TXPSystemColours s = TXPSystemColours::from(system);
    const QColor white(255, 255, 255);
    TXPWorkPalette w;
    // Depth 16 and above is high colour. Example: with system colours at depth 32, a BtnFace of
    // (240, 240, 240) gives a WorkColor of 253 per channel; at depth 8 it gives plain white.
    w.HighColour = depth > 15;
    const bool hi = w.HighColour;
    if (m_useSystemColors) {
        w.WorkColor = hi ? LightenColor(s.BtnFace, 86) : white;
        w.WorkIconBackColor = hi ? LightenColor(s.BtnFace, 16) : s.BtnFace;
        w.WorkSelectColor = hi ? LightenColor(s.Highlight, 68) : white;
        w.WorkSelectBorderColor = s.Highlight;
        w.WorkSelectFontColor = ItemFontColor(system);
        w.WorkCheckedBackColor = hi ? LightenColor(s.Highlight, 80) : white;
        w.WorkCheckedHotBackColor = hi ? LightenColor(s.Highlight, 50) : white;
        w.WorkCheckedColor = s.Highlight;
        w.WorkMenuBarColor = s.BtnFace;
        w.WorkDisabledColor = hi ? LightenColor(s.BtnShadow, 10) : s.BtnShadow;
        w.WorkSeparatorColor = hi ? LightenColor(s.BtnShadow, 25) : s.BtnShadow;
    } else {
        w.WorkColor = m_color;
        w.WorkIconBackColor = m_iconBackColor;
        w.WorkSelectColor = hi ? LightenColor(m_selectColor, 68) : m_selectColor;
        w.WorkSelectBorderColor = m_selectBorderColor;
        w.WorkSelectFontColor = m_selectFontColor;
        w.WorkCheckedBackColor = hi ? LightenColor(m_selectColor, 80) : white;
        // On a low-colour device, the hot checked background is a fixed light grey rather than
        // white.
        w.WorkCheckedHotBackColor = hi ? LightenColor(m_selectColor, 50) : QColor(0xC0, 0xC0, 0xC0);
        w.WorkCheckedColor = m_checkedColor;
        w.WorkMenuBarColor = m_menuBarColor;
        w.WorkDisabledColor = m_disabledColor;
        w.WorkSeparatorColor = m_separatorColor;
    }
    // The flat border and shadow always come from the system button face, even when the
    // component's own colours are in use.
    w.WorkFlatBorderColor = hi ? DarkenColor(s.BtnFace, 90) : s.BtnShadow;
    w.WorkFlatShadowColor = hi ? DarkenColor(s.BtnFace, 76) : s.BtnShadow;
    return w;
}

TControlSubClass *TXJXPMenu::SubClassOf(const QWidget *control) const
{
    // A linear search that returns the first subclass following the control.
    for (TControlSubClass *sub : m_subclasses)
        if (sub->Control() == control)
            return sub;
    return nullptr;
}

void TXJXPMenu::forgetSubClass(TControlSubClass *sub) { m_subclasses.removeAll(sub); }

bool TXJXPMenu::hookStyle(QWidget *widget)
{
    // Returns true only when the style was newly set. A null or already-hooked widget, or one
    // tagged to keep its look, is refused.
    if (!widget || m_hooked.contains(widget) || TagOf(widget) == TagKeepLook)
        return false;
    // A widget with a style of its own has its own drawing: it keeps it unless told otherwise.
    QStyle *own = widget->testAttribute(Qt::WA_SetStyle) ? widget->style() : nullptr;
    if (own && !m_overrideOwnerDraw)
        return false;
    m_hooked.insert(widget, Hooked{widget, own});
    // Removes the raw-pointer key when the widget dies, so m_hooked never holds a destroyed
    // widget.
    connect(widget, &QObject::destroyed, this, [this, widget] { m_hooked.remove(widget); });
    widget->setStyle(m_style);
    return true;
}

void TXJXPMenu::unhookStyle(QWidget *widget)
{
    const auto it = m_hooked.find(widget);
    if (it == m_hooked.end())
        return;
    const Hooked h = it.value();
    // The entry is erased before the style is restored. A widget already destroyed is simply
    // dropped, and a null ownStyle hands the widget back to the application style.
    m_hooked.erase(it);
    if (h.widget) {
        disconnect(h.widget, &QObject::destroyed, this, nullptr);
        h.widget->setStyle(h.ownStyle);
    }
}

void TXJXPMenu::hookMenuTree(QMenu *menu)
{
    if (!menu || !m_active)
        return;
    // A Tag on the menu itself or on the action that opens it keeps the whole subtree plain.
    if (TagOf(menu) == TagKeepLook || TagOf(menu->menuAction()) == TagKeepLook)
        return;
    hookStyle(menu);
    for (QAction *a : menu->actions())
        if (QMenu *sub = a->menu())
            if (sub != menu)
                hookMenuTree(sub);
}

namespace {

// Compares metaobjects, so subclasses of the given class do not match.
bool exactly(const QWidget *w, const QMetaObject &mo) { return w->metaObject() == &mo; }

} // namespace

void TXJXPMenu::walk(bool enable)
{
    if (!m_owner)
        return;
    if (!enable) {
        // Menus and bars get their style back at once; the controls on their next event.
        const QList<const QWidget *> keys = m_hooked.keys();
        for (const QWidget *w : keys)
            unhookStyle(const_cast<QWidget *>(w));
        for (TControlSubClass *sub : m_subclasses)
            if (sub->Control())
                sub->Control()->update();
        return;
    }
    walkWidget(m_owner, enable);
}

void TXJXPMenu::walkWidget(QWidget *root, bool enable)
{
    Q_UNUSED(enable);
    QList<QMenu *> barMenus;
    const QList<QMenuBar *> bars = root->findChildren<QMenuBar *>();
    for (QMenuBar *bar : bars) {
        if (TagOf(bar) == TagKeepLook || !(m_controls & xpBit(xcMainMenu)))
            continue;
        hookStyle(bar);
        // The contains check stops a menu that is reachable twice from being collected or recursed
        // into again.
        std::function<void(QMenu *)> collect = [&](QMenu *m) {
            if (barMenus.contains(m))
                return;
            barMenus += m;
            for (QAction *a : m->actions())
                if (a->menu())
                    collect(a->menu());
        };
        for (QAction *a : bar->actions())
            if (a->menu())
                collect(a->menu());
        // Collecting and hooking are separate passes: barMenus lists every menu reachable from a
        // bar, so the pop-up pass below leaves them alone.
        for (QAction *a : bar->actions())
            if (a->menu())
                hookMenuTree(a->menu());
    }
    // Pop-up menus: every other menu of the form (a menu bar's menus are its own).
    if (m_controls & xpBit(xcPopupMenu)) {
        for (QMenu *menu : root->findChildren<QMenu *>()) {
            bool underBar = false;
            for (QMenuBar *bar : bars)
                for (QAction *a : bar->actions())
                    underBar = underBar || a->menu() == menu;
            if (!underBar && !barMenus.contains(menu))
                hookMenuTree(menu);
        }
    }
    if (m_controls & xpBit(xcToolbar)) {
        for (QToolBar *bar : root->findChildren<QToolBar *>()) {
            // A tool bar that is not newly hooked (already dressed, or keeping a style of its own)
            // has its buttons and repaint skipped.
            if (TagOf(bar) == TagKeepLook || !hookStyle(bar))
                continue;
            // Only direct-child tool buttons are dressed; buttons nested deeper keep their style.
            for (QToolButton *b : bar->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
                if (TagOf(b) != TagKeepLook)
                    hookStyle(b);
            bar->update();
        }
    }
    // Every descendant of the form is offered to hookControl, which does all the filtering.
    for (QWidget *w : root->findChildren<QWidget *>())
        hookControl(w);
}

namespace {

/// The container kind of a control's parent, or -1 when it is no container.
int containerKind(const QWidget *parent)
{
    if (!parent)
        return -1;
    // The window test comes first, so a top-level frame counts as a form. A tool bar is tested
    // before the frame test.
    if (parent->isWindow())
        return xccForm;
    if (qobject_cast<const QToolBar *>(parent))
        return xccToolbar;
    if (exactly(parent, QFrame::staticMetaObject) || parent->inherits("qj::controls::TXJPanel"))
        return xccPanel;
    if (parent->inherits("QGroupBox"))
        return xccGroupBox;
    if (exactly(parent, QWidget::staticMetaObject)) {
        const QWidget *up = parent->parentWidget();
        // A scroll area's contents sit in its viewport; a tab page in the tab widget's stack.
        if (up && up->objectName() == QLatin1String("qt_scrollarea_viewport"))
            return xccScrollBox;
        if (up && up->inherits("QStackedWidget") && up->parentWidget() &&
            up->parentWidget()->inherits("QTabWidget"))
            return xccTabSheet;
        // Any other plain QWidget parent counts as a frame.
        return xccFrame;
    }
    return -1;
}

} // namespace

void TXJXPMenu::hookControl(QWidget *control)
{
    const int kind = TControlSubClass::KindOf(control);
    // Example: a check box inside a group box needs the xcCheckBox bit in m_controls and, below,
    // the xccGroupBox bit in m_containers.
    if (kind < 0 || !(m_controls & xpBit(kind)))
        return;
    // A tool bar's buttons are drawn as tool-bar buttons, not as speed buttons.
    if (kind == xcSpeedButton && qobject_cast<QToolBar *>(control->parentWidget()))
        return;
    QWidget *parent = control->parentWidget();
    const int container = containerKind(parent);
    if (container < 0 || !(m_containers & xpBit(container)))
        return;
    // The parent's Tag also counts, and a control that already has a subclass is never given a
    // second one.
    if (TagOf(control) == TagKeepLook || TagOf(parent) == TagKeepLook || SubClassOf(control))
        return;
    auto *sub = new TControlSubClass(control, this, TXPControl(kind));
    m_subclasses += sub;
    // Repaints the control at once so that it shows the look without waiting for an event.
    control->update();
}

} // namespace qj::controls
