/*
 * A popup calculator pad of 19 keys in a grid of 20-pixel cells. A key press, a mouse click and a
 * direct ProcessKey call all end in ProcessKey, which drives a state machine. In StNew the next
 * digit starts a fresh number, StEntering extends the displayed number, and StError accepts only
 * C. m_text is the display, and SetValueText reports each change through OnChange. m_accumulator
 * and m_pending hold the left operand and the pending operator. Accept and Cancel hide the pad and
 * then call OnAccept or OnCancel, and hideEvent turns any other hide into a cancel.
 */
#include "uXjNumPad.h"

#include "uXJGraphics.h"
#include "uXJStdUtils.h"

#include "platform/ui/Keys.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qj::controls {

namespace {

// The backspace code is the same value the "<-" key stores, so a typed and a clicked backspace
// reach ProcessKey alike.
constexpr QChar Backspace(8);
constexpr QChar EnterKey(u'\r');

// Row by row: 7 8 9 / | 4 5 6 * | 1 2 3 - | 0 . ± + | C <- =
const char16_t KeyChars[TXJNumPad::KeyCount] = {u'7', u'8', u'9', u'/', u'4', u'5', u'6', u'*', u'1', u'2',
                                                u'3', u'-', u'0', u'.', u'_', u'+', u'C', 8,    u'\r'};

} // namespace

// Indices outside the table give a null character.
QChar TXJNumPad::KeyChar(int key) { return key >= 0 && key < KeyCount ? QChar(KeyChars[key]) : QChar(); }

QString TXJNumPad::KeyCaption(int key)
{
    // Three captions differ from the character stored: key 14 negates with "_", key 17 stores
    // backspace and key 18 stores a carriage return.
    switch (key) {
    case 14:
        return QStringLiteral("±");
    case 17:
        return QStringLiteral("<-");
    case 18:
        return QStringLiteral("=");
    default:
        return key >= 0 && key < KeyCount ? QString(KeyChar(key)) : QString();
    }
}

QRect TXJNumPad::KeyRect(int key)
{
    if (key < 0 || key >= KeyCount)
        return {};
    // The column is key % 4 and the row key / 4. Key 13 lies at (22, 62), and key 18 at (42, 82)
    // is double width, ending at x 81 in an 84-pixel pad.
    return QRect(2 + (key % 4) * 20, 2 + (key / 4) * 20, key == 18 ? 40 : 20, 20);
}

int TXJNumPad::KeyOfChar(QChar ch)
{
    // Aliases come first: "," maps to the "." key, lowercase "c" to C, and "=" or a line feed to
    // key 18, since the table stores only "\r" for that key.
    switch (ch.unicode()) {
    case u',':
        return 13;
    case u'c':
        return 16;
    case u'=':
        return 18;
    case u'\n':
        return 18;
    default:
        break;
    }
    for (int k = 0; k < KeyCount; ++k)
        if (KeyChars[k] == ch.unicode())
            return k;
    return NoKey;
}

TXJNumPad::TXJNumPad(QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    // The widget survives closing, so the same pad is shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(84, 104);
    setFont(QFont(QStringLiteral("宋体"), 9, QFont::Bold));
    setMouseTracking(true);
    // The pad takes the focus so that key events reach it while it is shown.
    setFocusPolicy(Qt::StrongFocus);
    hide();
}

void TXJNumPad::SetValueText(const QString &text)
{
    // OnChange fires only when the text actually changes.
    if (text == m_text)
        return;
    m_text = text;
    if (OnChange)
        OnChange(this);
}

double TXJNumPad::Value() const
{
    // The error state, unparsable text and non-finite text all read as 0.
    if (m_state == StError)
        return 0;
    bool ok = false;
    const double v = m_text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

void TXJNumPad::SetValue(double value)
{
    if (!std::isfinite(value)) {
        m_state = StError;
        SetValueText(QStringLiteral("Error"));
        return;
    }
    if (value == 0)
        value = 0; // no "-0"
    // At most 16 decimals, as many as a double holds beyond the whole part (15 significant
    // digits): 12 + 0.36 shows 12.36, not the binary neighbour 12.3599999999999994.
    const int whole = std::fabs(value) >= 1 ? int(std::floor(std::log10(std::fabs(value)))) + 1 : 0;
    const int decimals = std::clamp(15 - whole, 0, 16);
    QString text = QString::number(value, 'f', decimals).trimmed();
    // Zeros are only stripped after a point, so "100" stays as it is.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    SetValueText(text.trimmed());
}

void TXJNumPad::startNumber()
{
    // Only the first digit, point or backspace after StNew resets the display to "0", so a result
    // is replaced rather than extended.
    if (m_state != StNew)
        return;
    m_state = StEntering;
    m_text = QStringLiteral("0"); // no change event: the digit that follows makes one
}

void TXJNumPad::ProcessKey(QChar ch)
{
    // Uppercasing makes "c" act as C, the only key accepted in the error state.
    ch = ch.toUpper();
    if (m_state == StError && ch != u'C')
        return;
    if (ch == u'.' || ch == u',') {
        startNumber();
        // A number takes one point: "12" becomes "12.", and a second point is ignored.
        if (!m_text.contains(QLatin1Char('.')))
            SetValueText(m_text + QLatin1Char('.'));
        return;
    }
    if (ch == Backspace) {
        startNumber();
        // A single character, or "-" with one digit, becomes "0". Otherwise the last character is
        // dropped, for example "12.5" becomes "12.".
        if (m_text.size() == 1 || (m_text.size() == 2 && m_text.startsWith(QLatin1Char('-'))))
            SetValueText(QStringLiteral("0"));
        else
            SetValueText(m_text.left(m_text.size() - 1));
        return;
    }
    if (ch.isDigit()) {
        startNumber();
        // A lone "0" is replaced by the digit, so "0" then 5 gives "5". No digit is added while
        // the text holds an "E".
        QString text = m_text == QLatin1String("0") ? QString() : m_text;
        if (text.contains(QLatin1Char('E')))
            return;
        SetValueText(text + ch);
        return;
    }
    if (ch == u'+' || ch == u'-' || ch == u'*' || ch == u'/' || ch == u'%' || ch == u'=' || ch == EnterKey ||
        ch == u'\n') {
        if (ch == u'\n')
            ch = EnterKey;
        // A result is computed only in StEntering. Two operators in a row just replace the pending
        // operator.
        if (m_state == StEntering) {
            m_state = StNew;
            double v = Value();
            // Under * or /, v becomes v / 100. Under + or -, v becomes a percentage of the
            // accumulator: 200 + 10 % gives 220.
            if (ch == u'%') {
                if (m_pending == u'*' || m_pending == u'/')
                    v = v / 100;
                else if (m_pending == u'+' || m_pending == u'-')
                    v = m_accumulator * v / 100;
            }
            switch (m_pending.unicode()) {
            case u'*':
                SetValue(m_accumulator * v);
                break;
            case u'+':
                SetValue(m_accumulator + v);
                break;
            case u'-':
                SetValue(m_accumulator - v);
                break;
            case u'/':
                // Division by zero enters the error state.
                if (v == 0) {
                    m_state = StError;
                    SetValueText(QStringLiteral("Error"));
                } else {
                    SetValue(m_accumulator / v);
                }
                break;
            // With "=", Enter, "%" or no operator pending, the value entered simply becomes the
            // result.
            default:
                SetValue(v);
                break;
            }
        }
        // For example, 5 + 3: "+" stores pending "+" and accumulator 5, and "=" then shows 8 and
        // stores 8.
        m_pending = ch;
        m_accumulator = Value();
        // Enter accepts only outside the error state.
        if (ch == EnterKey && m_state == StNew)
            Accept();
        return;
    }
    if (ch == u'C') {
        m_state = StNew;
        SetValueText(QStringLiteral("0"));
        m_pending = QLatin1Char('=');
        return;
    }
    // Negation reformats the displayed value and keeps the state.
    if (ch == u'_')
        SetValue(-Value());
}

void TXJNumPad::ShowAt(int x, int y)
{
    // A nonzero value makes the next digit start a new number. A zero value keeps the current
    // state.
    if (Value() != 0) {
        m_state = StNew;
        m_pending = QLatin1Char('=');
    }
    QWidget *owner = parentWidget();
    const QPoint corner = owner ? owner->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
    // The pad's top-right corner lands one pixel below the point. A global x of 300 and a width of
    // 84 give a left edge of 217.
    const QRect wanted(corner + QPoint(-width() + 1, 1), size());
    move(KeepInsideScreen(wanted, owner));
    // Highlights from the previous show are cleared.
    m_hot = m_pressed = NoKey;
    show();
    raise();
    activateWindow();
    setFocus(Qt::PopupFocusReason);
}

void TXJNumPad::HidePad()
{
    // m_closing tells hideEvent that this hide is not a cancel. Afterwards the focus goes back to
    // the owner.
    m_closing = true;
    hide();
    m_closing = false;
    if (QWidget *owner = parentWidget())
        owner->setFocus(Qt::PopupFocusReason);
}

void TXJNumPad::Accept()
{
    HidePad();
    if (OnAccept)
        OnAccept(this);
}

void TXJNumPad::Cancel()
{
    HidePad();
    if (OnCancel)
        OnCancel(this);
}

void TXJNumPad::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Hidden by anything but our own accept or cancel (the desktop took the focus away): that
    // is a cancel.
    if (!m_closing && OnCancel) {
        m_closing = true;
        OnCancel(this);
        m_closing = false;
    }
}

int TXJNumPad::keyAt(const QPoint &pos) const
{
    for (int k = 0; k < KeyCount; ++k)
        if (KeyRect(k).contains(pos))
            return k;
    return NoKey;
}

void TXJNumPad::keyPressEvent(QKeyEvent *event)
{
    // Esc clears an entry in progress. In StNew it cancels the pad.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        if (m_state != StNew)
            ProcessKey(QLatin1Char('C'));
        else
            Cancel();
        return;
    }
    QChar ch;
    // Backspace and Enter are mapped to the pad's characters. Any other key gives the first
    // character of its text.
    if (event->key() == Qt::Key_Backspace)
        ch = Backspace;
    else if (qj::ui::isEnterKey(event))
        ch = EnterKey;
    else if (!event->text().isEmpty())
        ch = event->text().at(0);
    const int key = ch.isNull() ? NoKey : KeyOfChar(ch);
    event->accept();
    // "%" has no key of its own but is typed all the same.
    if ((key == NoKey && ch != u'%') || event->isAutoRepeat())
        return;
    // A key press only lights the key; the key release processes it.
    m_typed = ch;
    m_hot = m_pressed = key;
    m_onPressed = m_keyboardLit = true;
    update();
}

void TXJNumPad::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
    // A release without a lit press, such as one whose press came before the pad had the focus, is
    // ignored.
    if (!m_keyboardLit || event->isAutoRepeat())
        return;
    m_keyboardLit = false;
    m_pressed = NoKey;
    m_hot = NoKey;
    update();
    const QChar ch = m_typed;
    m_typed = QChar();
    ProcessKey(ch == u',' ? QChar(u'.') : ch);
}

void TXJNumPad::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // A popup receives presses outside itself. When OwnsPress claims the press, it is accepted
    // without cancelling, and WA_NoMouseReplay stops it from being replayed to the widget under
    // the pointer.
    if (!rect().contains(pos)) {
        // A press elsewhere: the opener's own button closes the pad itself; anything else cancels.
        const QPoint global = event->globalPosition().toPoint();
        if (OwnsPress && OwnsPress(global)) {
            setAttribute(Qt::WA_NoMouseReplay);
            event->accept();
            return;
        }
        Cancel();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // A press on a gap between keys arms nothing.
    m_pressed = keyAt(pos);
    m_onPressed = m_pressed != NoKey;
    update();
}

void TXJNumPad::mouseMoveEvent(QMouseEvent *event)
{
    const int key = keyAt(event->position().toPoint());
    // While a key is held, only whether the pointer is over that key changes the drawing. Hover
    // tracking waits.
    if (m_pressed != NoKey) {
        const bool on = key == m_pressed;
        if (on != m_onPressed) {
            m_onPressed = on;
            update();
        }
        return;
    }
    if (key != m_hot) {
        m_hot = key;
        update();
    }
}

void TXJNumPad::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_pressed == NoKey)
        return;
    const int key = keyAt(event->position().toPoint());
    const int pressed = m_pressed;
    m_pressed = NoKey;
    m_onPressed = false;
    m_hot = key;
    update();
    // A click counts only when released on the key it was pressed on.
    if (key == pressed)
        ProcessKey(KeyChar(key));
}

void TXJNumPad::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // Leaving the pad clears the hover highlight unless a key is held.
    if (m_pressed == NoKey && m_hot != NoKey) {
        m_hot = NoKey;
        update();
    }
}

void TXJNumPad::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette &pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Button));
    QRect outer = rect().adjusted(0, 0, -1, -1);
    DrawFrame3D(p, outer, true, pal);
    p.setFont(font());
    for (int k = 0; k < KeyCount; ++k) {
        const QRect r = KeyRect(k);
        // A pressed key under the pointer is drawn sunken, and a hovered key raised. The two
        // nested frames make a two-pixel bevel, and a sunken caption moves one pixel.
        const bool sunken = k == m_pressed && m_onPressed;
        const bool raised = !sunken && k == m_hot;
        QRect text = r;
        if (sunken || raised) {
            DrawFrame3D(p, r.adjusted(0, 0, -1, -1), raised, pal);
            DrawFrame3D(p, r.adjusted(1, 1, -2, -2), raised, pal);
        }
        if (sunken)
            text.translate(1, 1);
        p.setPen(pal.color(QPalette::ButtonText));
        p.drawText(text, Qt::AlignCenter, KeyCaption(k));
    }
}

} // namespace qj::controls
