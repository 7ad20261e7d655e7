#pragma once
// The library's standard controls (unit uXJStdCtrls): a list box with a tick box and a picture
// per item, a label with raised, recessed and shadowed text, frame lines and link behaviour, and
// a group box that moves the focus with the arrow keys.
#include "uFormDress.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>

#include <functional>

namespace qj::controls {

/// The sides a control draws a frame line along.
enum TXJFrameSide { fsTop = 1, fsBottom = 2, fsLeft = 4, fsRight = 8 };
Q_DECLARE_FLAGS(TXJFrameStyle, TXJFrameSide)
Q_DECLARE_OPERATORS_FOR_FLAGS(TXJFrameStyle)

/// The tick state of a list box item.
enum class TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

enum TXJListBoxStyleFlag { lbsCheckBox = 1, lbsBitmap = 2 };
Q_DECLARE_FLAGS(TXJListBoxStyle, TXJListBoxStyleFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TXJListBoxStyle)

/// The pictures of a list box, drawn by number.
using TXJImageList = QList<QPixmap>;

/// A list box whose items carry a tick box (unchecked, checked, or grayed with AllowGrayed), a
/// picture from the image list and a disabled mark (grey text, a tick box that cannot change).
/// The operator ticks an item by pressing in its tick box, with Space, the keypad "+", the Ctrl
/// key or a double-click; Enter moves on to the next control.
class TXJListBox : public QListWidget {
    Q_OBJECT
public:
    /// The width of the tick box area at an item's left.
    static constexpr int CheckWidth = 15;

    explicit TXJListBox(QWidget *parent = nullptr);
    ~TXJListBox() override;

    /// Fires after every tick the operator changes.
    std::function<void(QObject *sender)> OnClickCheck;

    bool AllowGrayed() const { return m_allowGrayed; }
    void SetAllowGrayed(bool on) { m_allowGrayed = on; }
    TXJListBoxStyle ListBoxStyle() const { return m_style; }
    void SetListBoxStyle(TXJListBoxStyle style);
    const TXJImageList &ImageList() const { return m_images; }
    void SetImageList(const TXJImageList &images);
    bool Flat() const { return m_flat; }
    void SetFlat(bool flat);
    /// Rows of a fixed height in pixels; 0: the height of the font's text.
    int ItemHeight() const { return m_itemHeight; }
    void SetItemHeight(int height);

    /// True only for a checked item; setting gives checked or unchecked.
    bool Checked(int index) const { return State(index) == TCheckBoxState::cbChecked; }
    void SetChecked(int index, bool checked);
    TCheckBoxState State(int index) const;
    void SetState(int index, TCheckBoxState state);
    bool ItemEnabled(int index) const;
    void SetItemEnabled(int index, bool enabled);
    int ItemData(int index) const;
    void SetItemData(int index, int data);
    /// The picture number of the item at a position: the stored number, 0 when none is stored.
    /// The numbers belong to positions, not items: inserting or deleting items does not move
    /// them. Setting stores the number, filling the positions before it with 0; a negative
    /// position is ignored.
    int ImageIndex(int index) const;
    void SetImageIndex(int index, int image);
    /// How many positions have a stored picture number.
    int ImageIndexCount() const { return int(m_imageIndexes.size()); }

    /// The operator's toggle of an item (unchecked → grayed with AllowGrayed, else checked;
    /// checked → unchecked; grayed → checked), then OnClickCheck; nothing for a disabled item
    /// or list.
    void ToggleItem(int index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    class Delegate;
    bool validIndex(int index) const { return index >= 0 && index < count(); }
    bool m_allowGrayed = false;
    TXJListBoxStyle m_style = lbsCheckBox;
    TXJImageList m_images;
    bool m_flat = true;
    int m_itemHeight = 0;
    QList<int> m_imageIndexes;
};

/// The library's popup menu: no accelerators are added to its captions by the desktop, and it
/// slides open from its top downward.
class TXJPopupMenu : public QMenu {
    Q_OBJECT
public:
    explicit TXJPopupMenu(QWidget *parent = nullptr);
    /// Never: the captions keep the hot keys they were given.
    bool AutoHotkeys() const { return false; }
    /// How long the slide takes, in milliseconds.
    static constexpr int SlideTime = 120;

protected:
    void showEvent(QShowEvent *event) override;
};

enum class TTextStyle { tsNone, tsRaised, tsRecessed, tsShadow, tsFrame };

/// A label drawn with a raised, recessed or shadowed text and frame lines on chosen sides. With
/// LinkControl it turns bold and underlined under the mouse, and sunken when clicked.
class TXJLabel : public QLabel {
    Q_OBJECT
public:
    explicit TXJLabel(const QString &text = {}, QWidget *parent = nullptr);

    QColor ShadowColor() const { return m_shadowColor; }
    void SetShadowColor(const QColor &color);
    int ShadowDepth() const { return m_shadowDepth; }
    void SetShadowDepth(int depth);
    TTextStyle TextStyle() const { return m_textStyle; }
    void SetTextStyle(TTextStyle style);
    bool LinkControl() const { return m_linkControl; }
    void SetLinkControl(bool on) { m_linkControl = on; }
    TXJFrameStyle FrameStyle() const { return m_frameStyle; }
    void SetFrameStyle(TXJFrameStyle sides);
    /// Sets the caption (in traditional characters in language mode 2).
    void SetCaption(const QString &caption) { setText(m_language.Apply(caption)); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QColor m_shadowColor;
    int m_shadowDepth = 1;
    TTextStyle m_textStyle = TTextStyle::tsNone;
    bool m_linkControl = false;
    TXJFrameStyle m_frameStyle;
    TXJLanguageMemory m_language;
};

/// A group box that passes the focus on: Enter or Right to the next control, Left to the
/// previous one.
class TXJGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TXJGroupBox(const QString &title = {}, QWidget *parent = nullptr)
        : QGroupBox(title, parent)
    {
    }

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace qj::controls
