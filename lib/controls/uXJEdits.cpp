/*
 * Implements the library's edit controls as a chain of QLineEdit subclasses. TXJCustomEdit filters
 * keys, paints its frame lines and swaps its colour on focus; TXJCustomLinkEdit adds a
 * TXJEditButton whose width sets the right text margin; TXJEdit sends a button click to a number
 * pad, a date pad or a lookup. The three pads are held in file-wide QPointers that every edit
 * shares. An edit that uses a pad reparents it to itself, so the pad is destroyed with that edit
 * and the pointer reads null again. Opening a pad saves the text first, the pad's callbacks write
 * back through a guarded pointer to the edit, and AcceptPad or CancelPad ends the session.
 */
#include "uXJEdits.h"

#include "uXJBitmaps.h"
#include "uXJDatePad.h"
#include "uXJGraphics.h"
#include "uXJLookupHooks.h"
#include "uXJStdUtils.h"
#include "uXjIMEPad.h"
#include "uXjNumPad.h"

#include "platform/ui/Keys.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>

namespace qj::controls {

namespace {

// The shared pads. Each belongs to the edit that made it (or last took it): when that edit goes,
// so does the pad, and the next edit that needs one makes it again.
QPointer<TXJNumPad> g_numPad;
QPointer<TXJDatePad> g_datePad;
QPointer<TXjIMEPad> g_imePad;

/// Gives a pad to an edit, keeping the pad a window of its own.
void adopt(QWidget *pad, QWidget *edit)
{
    // Qt's one-argument setParent clears the window flags and would draw the pad inside the edit;
    // passing the pad's own flags keeps it a separate window. As the edit's child it is deleted
    // with the edit, and the QPointer holding it then reads null.
    if (pad->parentWidget() != edit)
        pad->setParent(edit, pad->windowFlags());
}

} // namespace

// These return null until an edit creates a pad, and again after the owning edit is destroyed,
// because QPointer clears itself when its object is deleted.
TXJNumPad *SharedNumPad() { return g_numPad; }
TXJDatePad *SharedDatePad() { return g_datePad; }
TXjIMEPad *SharedImePad() { return g_imePad; }

// ---------------------------------------------------------------- TXJEditButton

TXJEditButton::TXJEditButton(TXJCustomLinkEdit *edit)
    : QWidget(edit)
    , m_edit(edit)
{
    setObjectName(QStringLiteral("Button"));
    setCursor(Qt::PointingHandCursor);
    // m_hint already holds DefaultHint here, so the button shows that hint until SetHint or
    // SetShowHint(false) changes it.
    setToolTip(m_hint);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void TXJEditButton::SetGlyph(const QPixmap &glyph)
{
    m_glyph = glyph;
    relayout();
}

void TXJEditButton::SetHint(const QString &hint)
{
    m_hint = hint;
    setToolTip(m_showHint ? hint : QString());
}

void TXJEditButton::SetShowHint(bool on)
{
    // The hint text is kept while hidden, so turning ShowHint back on restores it without another
    // SetHint.
    m_showHint = on;
    setToolTip(on ? m_hint : QString());
}

void TXJEditButton::SetVisible(bool visible)
{
    // Returning early skips a needless relayout of the edit, which matters because changeEvent
    // calls this on every enable change.
    if (m_visible == visible)
        return;
    m_visible = visible;
    relayout();
}

// The glyph width plus 3 pixels, e.g. a 16-pixel glyph gives 19; with no glyph the button takes no
// room even while Visible.
int TXJEditButton::ButtonWidth() const { return m_visible && !m_glyph.isNull() ? m_glyph.width() + 3 : 0; }

// Every change of glyph or visibility goes back to the edit, which places the button and sets the
// text margins.
void TXJEditButton::relayout() { m_edit->buttonChanged(); }

void TXJEditButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    DrawButtonFrame(p, rect(), m_pressed, palette());
    // Centres the glyph and shifts it one pixel right and down while pressed, so the face looks
    // pushed in.
    const QPoint at((width() - m_glyph.width()) / 2 + (m_pressed ? 1 : 0),
                    (height() - m_glyph.height()) / 2 + (m_pressed ? 1 : 0));
    p.drawPixmap(at, m_glyph);
}

void TXJEditButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    update();
}

void TXJEditButton::mouseReleaseEvent(QMouseEvent *event)
{
    // A release with no matching left press is ignored.
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    update();
    // The pressed look clears wherever the mouse is released, but only a release inside the button
    // counts as a click, so dragging off cancels it.
    if (rect().contains(event->position().toPoint()))
        m_edit->ButtonClick();
}

// ---------------------------------------------------------------- TXJCustomEdit

TXJCustomEdit::TXJCustomEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setFrame(false);
    setFont(QFont(QStringLiteral("Times New Roman"), 9));
    // Takes the palette's base colour as the unfocused colour, so the default look needs no
    // SetColor call.
    m_color = palette().color(QPalette::Base);
}

void TXJCustomEdit::SetFrameStyle(TXJFrameStyle sides)
{
    m_frameStyle = sides;
    update();
}

void TXJCustomEdit::SetLineColor(const QColor &color)
{
    m_lineColor = color;
    update();
}

void TXJCustomEdit::SetColor(const QColor &color)
{
    m_color = color;
    // While focused the edit shows the highlight colour; the new colour is only stored here and
    // applied at focus-out.
    if (!hasFocus())
        applyColor(color);
}

void TXJCustomEdit::applyColor(const QColor &color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Base, color);
    setPalette(pal);
}

void TXJCustomEdit::Setpasswordchar(QChar ch)
{
    m_passwordChar = ch;
    // A null character turns masking off and clears the style sheet. Otherwise Qt's
    // lineedit-password-character property gets the character's code point, e.g. '*' gives 42.
    if (ch.isNull()) {
        setEchoMode(QLineEdit::Normal);
        setStyleSheet(QString());
        return;
    }
    setEchoMode(QLineEdit::Password);
    setStyleSheet(QStringLiteral("lineedit-password-character: %1").arg(ch.unicode()));
}

bool TXJCustomEdit::IsValidChar(QChar ch) const
{
    // Carriage return, line feed and Esc are never accepted; with ValidChars empty every other
    // character is.
    if (ch == u'\r' || ch == u'\n' || ch == QChar(0x1B))
        return false;
    return m_validChars.isEmpty() || m_validChars.contains(ch);
}

void TXJCustomEdit::SetEditRect() { setTextMargins(2, 0, 1, 0); }

void TXJCustomEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    // With the platform frame on, only Qt's own frame is drawn.
    if (hasFrame())
        return;
    QPainter p(this);
    p.setPen(m_lineColor);
    const QRect r = rect();
    // Each FrameStyle flag draws one side in LineColor along the widget's outermost pixel row or
    // column.
    if (m_frameStyle & fsTop)
        p.drawLine(r.left(), r.top(), r.right(), r.top());
    if (m_frameStyle & fsLeft)
        p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    if (m_frameStyle & fsBottom)
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    if (m_frameStyle & fsRight)
        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

void TXJCustomEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    SetEditRect();
    // Focus swaps in the application's tooltip-base colour as the highlight; focusOutEvent puts
    // m_color back.
    applyColor(QApplication::palette().color(QPalette::ToolTipBase));
    // Selecting after the base handler means the first typed key replaces the whole text.
    selectAll();
}

void TXJCustomEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    applyColor(m_color);
    // The candidate pad serves the edit being typed into: leaving frees it. (A pad popping up is
    // not leaving: the edit gets the focus back when it closes.)
    if (event->reason() != Qt::PopupFocusReason && g_imePad)
        delete g_imePad.data();
}

void TXJCustomEdit::imeTextChanged()
{
    // Nothing happens unless ImePadVisible is on, and an empty text never brings the pad up.
    if (!m_imePadVisible || text().isEmpty())
        return;
    TXjIMEPad *pad = g_imePad;
    // The handler gets the current pad by reference and may create or swap it; a non-null pad it
    // leaves becomes the shared one.
    if (OnImeTextChange)
        OnImeTextChange(this, text(), pad);
    if (pad)
        g_imePad = pad;
    // When no pad existed and the handler supplied none, a default one is made here, then
    // reparented to this edit so it goes with it.
    if (!g_imePad)
        g_imePad = new TXjIMEPad(this);
    adopt(g_imePad, this);
    g_imePad->ShowAt(0, height());
}

void TXJCustomEdit::keyReleaseEvent(QKeyEvent *event)
{
    QLineEdit::keyReleaseEvent(event);
    const int key = event->key();
    // Key 0, Enter and auto-repeated releases do not refresh the pad, so a held key fills it once,
    // on the final release.
    if (key != 0 && !qj::ui::isEnterKey(event) && !event->isAutoRepeat())
        imeTextChanged();
}

void TXJCustomEdit::inputMethodEvent(QInputMethodEvent *event)
{
    QLineEdit::inputMethodEvent(event);
    // Chinese comes through the desktop's input method: a commit counts as a key released.
    if (!event->commitString().isEmpty())
        imeTextChanged();
}

void TXJCustomEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With the candidate pad in use, Enter first lets OnImeCode turn the typed text into a
        // code; an empty code leaves the text as typed.
        if (m_imePadVisible && OnImeCode) {
            QString code;
            OnImeCode(this, text(), code);
            if (!code.isEmpty())
                setText(code);
        }
        // Accepting keeps Enter from reaching the form, and the focus moves on as with Tab.
        event->accept();
        focusNextChild();
        return;
    case Qt::Key_Down:
        event->accept();
        focusNextChild();
        return;
    case Qt::Key_Up:
        event->accept();
        focusPreviousChild();
        return;
    case Qt::Key_Escape:
        // Never typed: the form decides what Esc does.
        event->ignore();
        return;
    default:
        break;
    }
    // Only printable characters are weighed: Backspace and the editing keys always work.
    const QString text = event->text();
    for (const QChar ch : text)
        if (ch.unicode() >= 0x20 && ch.unicode() != 0x7F && !IsValidChar(ch)) {
            // Accepting without calling the base class drops the key: it is neither typed nor
            // passed on. For example, with ValidChars "0123456789" the key 'a' ends here, while
            // Backspace (0x08) is below the tested range and reaches QLineEdit.
            event->accept();
            return;
        }
    QLineEdit::keyPressEvent(event);
}

void TXJCustomEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    // SetEditRect is virtual, so in a link edit this re-applies the margin that leaves room for
    // the button.
    SetEditRect();
}

// ---------------------------------------------------------------- TXJCustomLinkEdit

TXJCustomLinkEdit::TXJCustomLinkEdit(QWidget *parent)
    : TXJCustomEdit(parent)
{
    m_button = new TXJEditButton(this);
    // m_visible starts true, so this call changes it and runs buttonChanged once, leaving the
    // button hidden with the plain margins.
    m_button->SetVisible(false);
}

void TXJCustomLinkEdit::buttonChanged()
{
    const int w = m_button->ButtonWidth();
    if (w > 0) {
        // The button spans the edit's full height at its right end, e.g. a 19-wide button on a
        // 120-wide edit starts at x 101.
        m_button->setGeometry(width() - w, 0, w, height());
        m_button->show();
    } else {
        m_button->hide();
    }
    // The margins follow the button so the text never runs under it.
    SetEditRect();
    update();
}

bool TXJCustomLinkEdit::OnButton(const QPoint &globalPos) const
{
    // The point is in screen coordinates, as the pads report presses; a hidden button never owns
    // one.
    return m_button->isVisible() && m_button->rect().contains(m_button->mapFromGlobal(globalPos));
}

void TXJCustomLinkEdit::SetEditRect()
{
    // A disabled edit keeps the plain 1-pixel right margin. Otherwise the right margin equals the
    // button width: 1 + (19 − 1) = 19 for a 19-pixel button, and 1 with no button.
    const int w = isEnabled() ? m_button->ButtonWidth() : 0;
    setTextMargins(2, 0, 1 + (w > 0 ? w - 1 : 0), 0);
}

void TXJCustomLinkEdit::keyPressEvent(QKeyEvent *event)
{
    if (m_button->ButtonWidth() > 0) {
        // Keypad '+' is tested first because its text is also "+", which the next test would drop.
        if (event->key() == Qt::Key_Plus && (event->modifiers() & Qt::KeypadModifier)) {
            event->accept();
            ButtonClick();
            return;
        }
        // Any other '+' is dropped while the button shows, so it cannot be typed into an edit that
        // has a button.
        if (event->text() == QStringLiteral("+")) {
            event->accept();
            return;
        }
    }
    TXJCustomEdit::keyPressEvent(event);
}

void TXJCustomLinkEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    TXJCustomEdit::mouseDoubleClickEvent(event);
    // The base handler runs first, then the button's action runs as if the button had been
    // clicked.
    ButtonClick();
}

void TXJCustomLinkEdit::focusInEvent(QFocusEvent *event)
{
    TXJCustomEdit::focusInEvent(event);
    if (OnHotKeyHint)
        OnHotKeyHint(this, m_button->ButtonWidth() > 0 ? TXJEditButton::DefaultHint() : QString());
}

void TXJCustomLinkEdit::focusOutEvent(QFocusEvent *event)
{
    TXJCustomEdit::focusOutEvent(event);
    if (OnHotKeyHint)
        OnHotKeyHint(this, QString());
}

void TXJCustomLinkEdit::changeEvent(QEvent *event)
{
    TXJCustomEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        m_button->SetVisible(isEnabled());
}

void TXJCustomLinkEdit::enterEvent(QEnterEvent *event)
{
    TXJCustomEdit::enterEvent(event);
    if (isEnabled())
        BroadcastToParent(this, XJ_MOUSEENTER, reinterpret_cast<qintptr>(this));
}

void TXJCustomLinkEdit::leaveEvent(QEvent *event)
{
    TXJCustomEdit::leaveEvent(event);
    if (isEnabled())
        BroadcastToParent(this, XJ_MOUSELEAVE, reinterpret_cast<qintptr>(this));
}

void TXJCustomLinkEdit::resizeEvent(QResizeEvent *event)
{
    TXJCustomEdit::resizeEvent(event);
    // Moves the button to the new right edge and height.
    buttonChanged();
}

// ---------------------------------------------------------------- TXJEdit

TXJEdit::TXJEdit(QWidget *parent)
    : TXJCustomLinkEdit(parent)
{
}

void TXJEdit::SetDataType(TEditDataType type)
{
    m_dataType = type;
    switch (type) {
    case TEditDataType::edtText:
        Button()->SetVisible(false);
        break;
    case TEditDataType::edtNumber:
        // Each of these types sets its glyph before showing the button, so ButtonWidth is non-zero
        // when buttonChanged runs.
        Button()->SetGlyph(XJControlBitmap(QStringLiteral("XJCALBMP")));
        Button()->SetVisible(true);
        break;
    case TEditDataType::edtDate:
        Button()->SetGlyph(XJControlBitmap(QStringLiteral("XJDATEBMP")));
        Button()->SetVisible(true);
        break;
    case TEditDataType::edtFind:
        Button()->SetGlyph(XJControlBitmap(QStringLiteral("XJFINDBMP")));
        Button()->SetVisible(true);
        break;
    case TEditDataType::edtPickList:
        // edtPickList changes neither the glyph nor the visibility.
        break;
    }
}

void TXJEdit::ButtonClick()
{
    // Clicks, keypad '+' and double-clicks all end here, so a read-only edit ignores all three.
    if (!CanModify())
        return;
    // OnButtonClick takes over entirely; the data type's pad or lookup is not run.
    if (OnButtonClick) {
        OnButtonClick(this);
        return;
    }
    switch (m_dataType) {
    case TEditDataType::edtNumber:
        openNumPad();
        break;
    case TEditDataType::edtDate:
        openDatePad();
        break;
    case TEditDataType::edtFind:
        runFind();
        break;
    default:
        break;
    }
}

void TXJEdit::openNumPad()
{
    // Saving first means CancelPad restores the text as it was at this click. On a second click
    // that is the pad's latest text, so closing the pad with the button keeps it.
    m_savedText = text();
    try {
        // A single pad serves every edit; adopt moves it to the edit now using it.
        if (!g_numPad)
            g_numPad = new TXJNumPad(this);
        adopt(g_numPad, this);
        // The lambdas hold a QPointer to this edit, so a callback that fires after the edit is
        // deleted does nothing; each open replaces the previous edit's callbacks.
        QPointer<TXJEdit> self(this);
        TXJNumPad *pad = g_numPad;
        pad->OnAccept = [self](QObject *) {
            if (self)
                self->AcceptPad();
        };
        pad->OnCancel = [self](QObject *) {
            if (self)
                self->CancelPad();
        };
        pad->OnChange = [self, pad](QObject *) {
            if (self)
                self->setText(pad->Text());
        };
        // A screen press on this edit's button is claimed by the pad; it reruns ButtonClick, which
        // finds the pad visible, calls DropDown(false) and closes it.
        pad->OwnsPress = [self](const QPoint &at) {
            if (!self || !self->OnButton(at))
                return false;
            self->ButtonClick(); // the second press closes the pad
            return true;
        };
        // Opens the pad when it is hidden and closes it when it is showing, so the button toggles
        // it.
        DropDown(!pad->isVisible());
    } catch (...) {
        // A pad that could not open is forgotten; the next click makes it again.
        delete g_numPad.data();
    }
}

void TXJEdit::openDatePad()
{
    m_savedText = text();
    try {
        if (!g_datePad)
            g_datePad = new TXJDatePad(this);
        adopt(g_datePad, this);
        QPointer<TXJEdit> self(this);
        TXJDatePad *pad = g_datePad;
        pad->SetCaller(this);
        pad->OnAccept = [self](QObject *) {
            if (self)
                self->AcceptPad();
        };
        pad->OnCancel = [self](QObject *) {
            if (self)
                self->CancelPad();
        };
        pad->OnValueChange = [self, pad](QObject *) {
            // Date changes reach the text only while the pad is open. DropDown sets the pad's date
            // before setPadOpen(true), so that first date does not overwrite the text.
            if (self && self->PadOpen())
                self->setText(pad->DateText());
        };
        pad->OwnsPress = [self](const QPoint &at) {
            if (!self || !self->OnButton(at))
                return false;
            self->ButtonClick();
            return true;
        };
        DropDown(!pad->isVisible());
    } catch (...) {
        delete g_datePad.data();
    }
}

void TXJEdit::runFind()
{
    // The input type and the field must both be set, or the click does nothing.
    if (InPutType().isEmpty() || InPutField().isEmpty())
        return;
    try {
        // Any input type other than "BPYWB" (compared without case) goes to the selection dialog;
        // an unset hook or an empty optional leaves the text as it was.
        if (InPutType().compare(QLatin1String("BPYWB"), Qt::CaseInsensitive) != 0) {
            if (const TShowSelectDialog &dialog = ShowSelectDialog())
                if (const std::optional<QString> chosen = dialog(this, InPutField(), InPutType()))
                    setText(*chosen);
        } else if (const TShowImeLookup &lookup = ShowImeLookup()) {
            // The lookup key is the field name with "I" in front, e.g. "NAME" becomes "INAME"; an
            // empty result keeps the text.
            const QString result = lookup(this, QStringLiteral("I") + InPutField());
            if (!result.isEmpty())
                setText(result);
        }
    } catch (...) {
        // The lookups report their own failures.
    }
}

void TXJEdit::DropDown(bool show)
{
    if (!show) {
        // Closing always cancels: the text goes back to m_savedText and the pad-open flag clears,
        // then the pad hides and the edit takes the focus back.
        CancelPad();
        if (m_dataType == TEditDataType::edtNumber && g_numPad)
            g_numPad->HidePad();
        else if (m_dataType == TEditDataType::edtDate && g_datePad)
            g_datePad->HidePad();
        setFocus();
        return;
    }
    if (m_dataType == TEditDataType::edtNumber && g_numPad) {
        setPadOpen(true);
        // The number pad starts from the edit's current text.
        g_numPad->SetValueText(text());
        g_numPad->ShowAt(width() - 3, height());
    } else if (m_dataType == TEditDataType::edtDate && g_datePad) {
        // The pad opens on the edit's date when it holds one.
        const QDate shown = QDate::fromString(text().trimmed(), XJShortDateFormat());
        // Text that does not parse in the short date format, including empty text, leaves the pad
        // on its previous date.
        if (shown.isValid())
            g_datePad->Date().SetAsDateTime(shown);
        setPadOpen(true);
        g_datePad->ShowAt(-3, height());
    }
}

void TXJEdit::AcceptPad()
{
    // Numbers are written with up to 15 significant digits in 'g' form, e.g. 0.1 gives "0.1" and
    // 1e20 gives "1e+20"; the base call then clears the pad-open flag.
    if (m_dataType == TEditDataType::edtNumber && g_numPad)
        setText(QString::number(g_numPad->Value(), 'g', 15));
    else if (m_dataType == TEditDataType::edtDate && g_datePad)
        setText(g_datePad->DateText());
    TXJCustomLinkEdit::AcceptPad();
}

void TXJEdit::CancelPad()
{
    // Puts back the text saved when the pad opened; DropDown(false) relies on this to undo the
    // pad's changes.
    setText(m_savedText);
    TXJCustomLinkEdit::CancelPad();
}

} // namespace qj::controls
