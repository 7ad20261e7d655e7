#pragma once
// TXJNumPad: the drop-down calculator of the number edit (unit uXjNumPad). It draws nineteen keys
// and keeps a running result; the edit that opened it shows that result as its text.
#include <QWidget>

#include <functional>

namespace qj::controls {

class TXJNumPad : public QWidget {
    Q_OBJECT
public:
    /// The number of keys, and the "no key" number.
    static constexpr int KeyCount = 19;
    static constexpr int NoKey = 19;
    /// The characters the keys send: the decimal key sends '.', the plus-minus key '_', "<-"
    /// backspace (8) and "=" Enter ('\r').
    static QChar KeyChar(int key);
    /// The caption drawn on a key ("±" on the plus-minus key).
    static QString KeyCaption(int key);
    /// A key's rectangle: 20 × 20 in a 4-column grid from (2, 2); "=" is two keys wide.
    static QRect KeyRect(int key);
    /// The key a typed character lights, or NoKey.
    static int KeyOfChar(QChar ch);

    /// A hidden pad, 84 × 104, a pop-up window: it takes the keys, and a click elsewhere cancels it.
    explicit TXJNumPad(QWidget *parent = nullptr);

    enum State { StNew = 0, StEntering = 1, StError = 2 };
    State CurrentState() const { return m_state; }
    QString Text() const { return m_text; }
    /// Sets the display text; fires OnChange when it changed.
    void SetValueText(const QString &text);
    /// The display text, trimmed, as a number; 0 when empty, in error or not a number.
    double Value() const;
    /// Shows V with at most 16 decimals (15 significant digits), trailing zeros and a trailing separator
    /// removed. A value that is not finite (an overflow) shows "Error" as division by zero does.
    void SetValue(double value);

    /// Runs one key of the calculator (a key's character, or a typed one); in the error state
    /// only "C" works.
    void ProcessKey(QChar ch);

    /// Places the pad with its right edge at the parent's client point (x, y) (one pixel down),
    /// kept on the parent's screen, and shows and focuses it. A non-zero value starts afresh: the
    /// next digit begins a new number.
    void ShowAt(int x, int y);
    /// Hide, focus the parent, OnAccept.
    void Accept();
    /// Hide, focus the parent, OnCancel.
    void Cancel();
    /// Hides the pad and gives the focus back to its parent, firing nothing (the opener closes it).
    void HidePad();

    /// The key under the mouse or lit (NoKey for none), and the key being pressed.
    int HotKey() const { return m_hot; }
    int PressedKey() const { return m_pressed; }

    std::function<void(QObject *sender)> OnChange;
    std::function<void(QObject *sender)> OnAccept;
    std::function<void(QObject *sender)> OnCancel;
    /// Asked when a press lands outside the pad: true when the press belongs to the control that
    /// opened the pad (its button), which then closes it itself.
    std::function<bool(const QPoint &globalPos)> OwnsPress;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int keyAt(const QPoint &pos) const;
    void startNumber();
    QString m_text = QStringLiteral("0");
    State m_state = StNew;
    QChar m_pending = QLatin1Char('=');
    double m_accumulator = 0;
    int m_hot = NoKey;
    int m_pressed = NoKey;
    bool m_onPressed = false;
    bool m_keyboardLit = false;
    QChar m_typed;
    bool m_closing = false;
};

} // namespace qj::controls
