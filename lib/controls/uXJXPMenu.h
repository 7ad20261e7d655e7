#pragma once
// The XP look of a form (unit uXJXPMenu): once active, the form's menu bar, its pop-up menus and
// the buttons of its tool bars are drawn flat with an icon strip, and its standard controls
// paint themselves flat and follow hover, focus and press (TControlSubClass, uXJXPControl.h).
//
// Qt's menus measure and paint every item through their style, so the look is a proxy style
// (TXJXPStyle) that the activation walk sets on each menu, tool bar and control of the form; the
// replaced style is put back on deactivation and destruction. The walk runs once per activation:
// widgets created later keep their look, except sub-menus, which take the look when their
// parent menu is drawn.
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPalette>
#include <QPointer>

class QMenu;
class QStyle;
class QWidget;

namespace qj::controls {

class TXJXPStyle;
class TControlSubClass;

/// The kinds of container whose controls the walk may dress (bits 0..9). Cool bars, control
/// bars and page scrollers have no Qt kind: they are accepted in the set and never matched.
enum TXPContainer {
    xccForm,
    xccFrame,
    xccToolbar,
    xccCoolbar,
    xccControlbar,
    xccPanel,
    xccScrollBox,
    xccGroupBox,
    xccTabSheet,
    xccPageScroller
};
/// The kinds of menu, bar and control the walk may dress (bits 0..15).
enum TXPControl {
    xcMainMenu,
    xcPopupMenu,
    xcToolbar,
    xcControlbar,
    xcCombo,
    xcEdit,
    xcMaskEdit,
    xcMemo,
    xcRichEdit,
    xcCheckBox,
    xcRadioButton,
    xcButton,
    xcBitBtn,
    xcSpeedButton,
    xcPanel,
    xcGroupBox
};
using TXPContainers = quint32;
using TXPControls = quint32;
constexpr quint32 xpBit(int kind) { return 1u << kind; }
constexpr TXPContainers AllXPContainers = 1023;
constexpr TXPControls AllXPControls = 65535;

/// The dynamic property that carries a menu's, an item's or a control's Tag.
inline constexpr char TagProperty[] = "Tag";
/// A Tag that keeps the platform's look.
constexpr int TagKeepLook = 999;
/// A Tag that keeps the hover and press handling but not the button colours.
constexpr int TagNoButtonColours = 1234567890;
/// The Tag of an object (0 when it carries none).
int TagOf(const QObject *object);

// Colour functions of the look.

/// Each channel moved toward 255 by percent (capped at 100) of its distance, rounded.
QColor LightenColor(const QColor &colour, int percent);
/// Red and blue less amount, green less amount but 2, each clamped to 0..255; a negative amount
/// lightens.
QColor DarkenColor(const QColor &colour, int amount);
/// The grey of the channels' mean plus level, at most 240.
QColor GrayColor(const QColor &colour, int level);
/// Every pixel replaced by GrayColor of it (alpha kept).
QImage GrayBitmap(const QImage &image, int level);
/// Every pixel replaced by LightenColor of it (alpha kept).
QImage DimBitmap(const QImage &image, int percent);
/// A text colour that reads on the colour: the menu font's colour on light colours, else the
/// colour lightened by 90.
QColor ContrastTextColor(const QColor &colour, const QColor &fontColour);

/// The colours the look paints with, computed before every paint from the component's
/// properties, the system palette and the colour depth of the device painted on.
struct TXPWorkPalette {
    QColor WorkColor, WorkIconBackColor, WorkSelectColor, WorkSelectBorderColor, WorkSelectFontColor,
        WorkCheckedBackColor, WorkCheckedHotBackColor, WorkCheckedColor, WorkMenuBarColor, WorkDisabledColor,
        WorkSeparatorColor, WorkFlatBorderColor, WorkFlatShadowColor;
    bool HighColour = true; ///< the device shows more than 15 bits per pixel
};

/// The system colours the look reads, by their platform names, from a palette.
struct TXPSystemColours {
    QColor BtnFace, Highlight, BtnShadow, MenuText, Window, BtnHighlight;
    static TXPSystemColours from(const QPalette &palette);
};

class TXJXPMenu : public QObject {
    Q_OBJECT
public:
    /// The owner is the form whose menus, bars and controls the walk dresses.
    explicit TXJXPMenu(QWidget *owner);
    ~TXJXPMenu() override;

    QWidget *OwnerForm() const { return m_owner; }

    bool Active() const { return m_active; }
    void SetActive(bool on);
    QFont Font() const { return m_font; }
    void SetFont(const QFont &font);
    QColor FontColor() const { return m_fontColor; }
    void SetFontColor(const QColor &colour) { m_fontColor = colour; }
    QColor Color() const { return m_color; }
    void SetColor(const QColor &c) { m_color = c; }
    QColor IconBackColor() const { return m_iconBackColor; }
    void SetIconBackColor(const QColor &c) { m_iconBackColor = c; }
    QColor MenuBarColor() const { return m_menuBarColor; }
    void SetMenuBarColor(const QColor &c);
    QColor CheckedColor() const { return m_checkedColor; }
    void SetCheckedColor(const QColor &c) { m_checkedColor = c; }
    QColor SeparatorColor() const { return m_separatorColor; }
    void SetSeparatorColor(const QColor &c) { m_separatorColor = c; }
    QColor SelectBorderColor() const { return m_selectBorderColor; }
    void SetSelectBorderColor(const QColor &c) { m_selectBorderColor = c; }
    QColor SelectColor() const { return m_selectColor; }
    void SetSelectColor(const QColor &c) { m_selectColor = c; }
    QColor DisabledColor() const { return m_disabledColor; }
    void SetDisabledColor(const QColor &c) { m_disabledColor = c; }
    QColor SelectFontColor() const { return m_selectFontColor; }
    void SetSelectFontColor(const QColor &c) { m_selectFontColor = c; }
    int IconWidth() const { return m_iconWidth; }
    void SetIconWidth(int w) { m_iconWidth = w; }
    bool DrawSelect() const { return m_drawSelect; }
    void SetDrawSelect(bool on) { m_drawSelect = on; }
    bool UseSystemColors() const { return m_useSystemColors; }
    void SetUseSystemColors(bool on);
    bool OverrideOwnerDraw() const { return m_overrideOwnerDraw; }
    void SetOverrideOwnerDraw(bool on) { m_overrideOwnerDraw = on; }
    bool Gradient() const { return m_gradient; }
    void SetGradient(bool on) { m_gradient = on; }
    bool FlatMenu() const { return m_flatMenu; }
    void SetFlatMenu(bool on) { m_flatMenu = on; }
    bool AutoDetect() const { return m_autoDetect; }
    void SetAutoDetect(bool on) { m_autoDetect = on; } ///< stored only
    TXPContainers XPContainers() const { return m_containers; }
    void SetXPContainers(TXPContainers set);
    TXPControls XPControls() const { return m_controls; }
    void SetXPControls(TXPControls set);
    int GrayLevel() const { return m_grayLevel; }
    void SetGrayLevel(int level) { m_grayLevel = qBound(0, level, 255); }
    int DimLevel() const { return m_dimLevel; }
    void SetDimLevel(int level) { m_dimLevel = qBound(0, level, 255); }

    // The control colours (XP-style control painting).
    bool ControlUseTrueXPStyle() const { return m_trueXP; }
    /// Setting it on puts the corner and the twelve control colours back to their defaults.
    void SetControlUseTrueXPStyle(bool on);
    int BtnRoundArc = 5;
    QColor BtnOutLineBorderColor, BtnInnerBorderMoveColor, BtnInnerBorderFocusColor, BtnSurfaceNormalColor,
        BtnSurfaceDownColor, BtnSurfaceBottomLineColor, BtnSurfaceDownBottomLineColor, RdoChkControlChkColor,
        ComboBoxChkColor, ComboboxSurfaceMoveColor, DroppedDownColor, ControlDisabledBorderColor;

    /// The working palette for a device of the given colour depth (bits per pixel); a question
    /// of the properties and the palette only.
    TXPWorkPalette WorkPalette(const QPalette &system, int depth) const;
    /// The font the items are measured and drawn in: the system menu font with system colours.
    QFont ItemFont() const;
    /// The colour of that font.
    QColor ItemFontColor(const QPalette &system) const;

    /// The style the walk sets; owned by this component.
    TXJXPStyle *Style() const { return m_style; }
    /// Whether the walk dressed this widget (a menu, bar or control).
    bool IsHooked(const QWidget *widget) const { return m_hooked.contains(widget); }
    /// The control subclass of a control, or null.
    TControlSubClass *SubClassOf(const QWidget *control) const;

    /// Dresses a menu that the look reaches while drawing (a sub-menu added at run time) unless
    /// its Tag or its own style keeps it plain.
    void hookMenuTree(QMenu *menu);

private:
    friend class TControlSubClass;
    void walk(bool enable);
    void walkWidget(QWidget *widget, bool enable);
    bool hookStyle(QWidget *widget);
    void unhookStyle(QWidget *widget);
    void hookControl(QWidget *control);
    void forgetSubClass(TControlSubClass *sub);
    void resetControlColours();
    void redrawMenuBar();

    QPointer<QWidget> m_owner;
    TXJXPStyle *m_style = nullptr;
    bool m_active = false;
    QFont m_font;
    QColor m_fontColor;
    QColor m_color, m_iconBackColor, m_menuBarColor, m_checkedColor, m_separatorColor, m_selectBorderColor,
        m_selectColor, m_disabledColor, m_selectFontColor;
    int m_iconWidth = 24;
    bool m_drawSelect = true;
    bool m_useSystemColors = true;
    bool m_overrideOwnerDraw = false;
    bool m_gradient = false;
    bool m_flatMenu = false;
    bool m_autoDetect = false;
    bool m_trueXP = true;
    TXPContainers m_containers = AllXPContainers;
    TXPControls m_controls = AllXPControls;
    int m_grayLevel = 10;
    int m_dimLevel = 30;

    /// A widget the walk dressed, with the style it had set of its own (null: the
    /// application's).
    struct Hooked {
        QPointer<QWidget> widget;
        QPointer<QStyle> ownStyle;
    };
    QHash<const QWidget *, Hooked> m_hooked;
    QList<TControlSubClass *> m_subclasses;
};

} // namespace qj::controls
