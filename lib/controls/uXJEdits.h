#pragma once
// The library's edits (unit uXJEdits): TXJCustomEdit, a text edit drawn with thin frame lines and
// highlighted while focused; TXJCustomLinkEdit, which adds a button at its right end (clicked by
// the mouse, the keypad "+" or a double-click); TXJEdit, whose DataType gives the button its job.
// The number and date types open the shared drop-down pads, the find type the search dialog or
// the type-ahead lookup; an edit with ImePadVisible shows the shared candidate pad as it is typed
// into.
#include "uXJStdCtrls.h"

#include <QLineEdit>
#include <QPixmap>
#include <QPointer>

#include <functional>

namespace qj::controls {

class TXJCustomLinkEdit;
class TXJNumPad;
class TXJDatePad;
class TXjIMEPad;

/// The shared pads: one of each serves every edit. Null until the first edit needs one, and
/// again once the edit that owns it is gone.
TXJNumPad *SharedNumPad();
TXJDatePad *SharedDatePad();
TXjIMEPad *SharedImePad();

/// The button at the right end of a link edit: a glyph on a raised face, a hand cursor and a
/// key hint. It shows only while it is Visible, has a glyph and its edit is enabled.
class TXJEditButton : public QWidget {
    Q_OBJECT
public:
    explicit TXJEditButton(TXJCustomLinkEdit *edit);

    QPixmap Glyph() const { return m_glyph; }
    void SetGlyph(const QPixmap &glyph);
    QString Hint() const { return m_hint; }
    void SetHint(const QString &hint);
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool on);
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    bool Pressed() const { return m_pressed; }
    /// The width the button takes at the edit's right end (0 when it does not show).
    int ButtonWidth() const;

    static QString DefaultHint() { return QStringLiteral(" [+键]: 弹出对话框选择 "); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void relayout();
    TXJCustomLinkEdit *m_edit;
    QPixmap m_glyph;
    QString m_hint = DefaultHint();
    bool m_showHint = true;
    bool m_visible = true;
    bool m_pressed = false;
};

/// A text edit without the platform's frame: lines in LineColor along the sides in FrameStyle,
/// the information-background colour and its whole text selected while it has the focus. Enter
/// and Down move to the next control, Up to the previous one; Enter and Esc are never typed,
/// and with ValidChars set only those characters are.
class TXJCustomEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TXJCustomEdit(QWidget *parent = nullptr);

    TXJFrameStyle FrameStyle() const { return m_frameStyle; }
    void SetFrameStyle(TXJFrameStyle sides);
    QColor LineColor() const { return m_lineColor; }
    void SetLineColor(const QColor &color);
    QString ValidChars() const { return m_validChars; }
    void SetValidChars(const QString &chars) { m_validChars = chars; }
    QString InPutType() const { return m_inputType; }
    void SetInPutType(const QString &type) { m_inputType = type; }
    QString InPutField() const { return m_inputField; }
    void SetInPutField(const QString &field) { m_inputField = field; }
    /// The colour the edit shows while it does not have the focus.
    QColor Color() const { return m_color; }
    void SetColor(const QColor &color);
    Qt::Alignment Alignment() const { return alignment(); }
    void SetAlignment(Qt::Alignment alignment) { setAlignment(alignment); }
    /// The character shown for each typed one; none (the default) shows the text.
    QChar passwordchar() const { return m_passwordChar; }
    void Setpasswordchar(QChar ch);

    /// Shows the shared candidate pad under the edit while it is typed into: after every key
    /// released (but Enter) and every input-method commit with text, OnImeTextChange fills it.
    bool ImePadVisible() const { return m_imePadVisible; }
    void SetImePadVisible(bool on) { m_imePadVisible = on; }
    QString ImeText; ///< kept only
    /// Fills the candidate pad for the text (the handler may create the pad).
    std::function<void(QObject *sender, const QString &text, TXjIMEPad *&imePad)> OnImeTextChange;
    /// Enter with ImePadVisible: the handler turns the text into a code; a non-empty code
    /// becomes the text.
    std::function<void(QObject *sender, const QString &imeCode, QString &code)> OnImeCode;

    /// False for Enter and Esc; with ValidChars set, true only for its characters.
    virtual bool IsValidChar(QChar ch) const;
    /// Whether the text may be changed.
    virtual bool CanModify() const { return !isReadOnly(); }

protected:
    /// Keeps the text clear of what is drawn at the edit's ends.
    virtual void SetEditRect();
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyColor(const QColor &color);
    /// The text changed by a key or a commit: the handler fills the candidate pad, shown under
    /// the edit.
    void imeTextChanged();
    QChar m_passwordChar;
    bool m_imePadVisible = false;
    TXJFrameStyle m_frameStyle = fsTop | fsBottom | fsLeft | fsRight;
    QColor m_lineColor = Qt::black;
    QColor m_color;
    QString m_validChars;
    QString m_inputType;
    QString m_inputField;
};

/// A TXJCustomEdit with the button at its right end. The keypad "+" clicks a showing button and
/// a typed "+" is dropped while it shows; disabling the edit hides the button and enabling shows
/// it again. Entering and leaving report the key hint through OnHotKeyHint.
class TXJCustomLinkEdit : public TXJCustomEdit {
    Q_OBJECT
public:
    explicit TXJCustomLinkEdit(QWidget *parent = nullptr);

    TXJEditButton *Button() const { return m_button; }
    std::function<void(QObject *sender, const QString &hint)> OnHotKeyHint;

    /// What the button does.
    virtual void ButtonClick() = 0;
    /// Opens (true) or closes the pad behind the button.
    virtual void DropDown(bool show) = 0;
    /// The pad's choice was accepted, or the pad was cancelled: both clear the pad-open flag.
    virtual void AcceptPad() { m_padOpen = false; }
    virtual void CancelPad() { m_padOpen = false; }
    bool PadOpen() const { return m_padOpen; }
    /// True when a point of the screen lies on the button (a press there toggles the pad).
    bool OnButton(const QPoint &globalPos) const;

protected:
    friend class TXJEditButton;
    void SetEditRect() override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    /// Places the button and the text after a change of the button.
    void buttonChanged();
    void setPadOpen(bool open) { m_padOpen = open; }

private:
    TXJEditButton *m_button;
    bool m_padOpen = false;
};

enum class TEditDataType { edtText, edtNumber, edtDate, edtPickList, edtFind };

/// The edit the windows place. Its DataType gives the button its job: edtNumber drops the number
/// pad down, edtDate the date pad, edtFind opens the search dialog (or, for the input type
/// "BPYWB", the type-ahead lookup); edtText hides the button, edtPickList leaves it as it is.
/// OnButtonClick, when set, replaces all of these. A second press on the button closes an open
/// pad and keeps the text it shows; Esc in the pad gives back the text the edit had.
class TXJEdit : public TXJCustomLinkEdit {
    Q_OBJECT
public:
    explicit TXJEdit(QWidget *parent = nullptr);

    TEditDataType DataType() const { return m_dataType; }
    /// edtText hides the button; edtNumber, edtDate and edtFind show it with the glyph
    /// "XJCALBMP", "XJDATEBMP" or "XJFINDBMP"; edtPickList leaves the button as it is.
    void SetDataType(TEditDataType type);
    std::function<void(QObject *sender)> OnButtonClick;

    /// Nothing when the text may not be changed; OnButtonClick alone when set; otherwise the
    /// job of the data type. A pad that fails to open is forgotten.
    void ButtonClick() override;
    void DropDown(bool show) override;
    void AcceptPad() override;
    void CancelPad() override;
    /// The text saved when a pad opened.
    QString SavedText() const { return m_savedText; }

private:
    void openNumPad();
    void openDatePad();
    void runFind();
    TEditDataType m_dataType = TEditDataType::edtText;
    QString m_savedText;
};

/// The messages a link edit sends to the controls beside it when the mouse enters and leaves it.
constexpr int XJ_MOUSEENTER = 1127;
constexpr int XJ_MOUSELEAVE = 1128;

} // namespace qj::controls
