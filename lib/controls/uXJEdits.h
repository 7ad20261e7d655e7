#pragma once
// The library's edits (unit uXJEdits): TXJCustomEdit, a text edit drawn with thin frame lines and
// highlighted while focused; TXJCustomLinkEdit, which adds a button at its right end (clicked by
// the mouse, the keypad "+" or a double-click); TXJEdit, whose DataType gives the button its job.
// The windows of this system place TXJEdit as a text edit; the number, date and search pads
// behind the other types come with the windows that use them.
#include "uXJStdCtrls.h"

#include <QLineEdit>
#include <QPixmap>
#include <functional>

namespace qj::controls {

class TXJCustomLinkEdit;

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
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyColor(const QColor &color);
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

private:
    TXJEditButton *m_button;
};

enum class TEditDataType { edtText, edtNumber, edtDate, edtPickList, edtFind };

/// The edit the windows place. As a text edit (edtText) its button is hidden unless the window
/// shows it; the button runs OnButtonClick.
class TXJEdit : public TXJCustomLinkEdit {
    Q_OBJECT
public:
    explicit TXJEdit(QWidget *parent = nullptr);

    TEditDataType DataType() const { return m_dataType; }
    /// edtText hides the button; the other types show it.
    void SetDataType(TEditDataType type);
    std::function<void(QObject *sender)> OnButtonClick;

    /// Nothing when the text may not be changed; otherwise OnButtonClick.
    void ButtonClick() override;

private:
    TEditDataType m_dataType = TEditDataType::edtText;
};

/// The messages a link edit sends to the controls beside it when the mouse enters and leaves it.
constexpr int XJ_MOUSEENTER = 1127;
constexpr int XJ_MOUSELEAVE = 1128;

} // namespace qj::controls
