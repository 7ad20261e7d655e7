#pragma once
// Ready-made message boxes and small text, font and rectangle routines (unit uXJStdUtils).
#include "uXjMsgDlg.h"

#include <QByteArray>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QString>

class QWidget;

namespace qj::controls {

/// A one-button notice ("确定") with an icon and the default beep, on a temporary TXJMsgdlg.
void MsgDlgOK(TDefaultIcons icon, const QString &title, const QString &text);
/// An OK/Cancel question (TXJMsgdlg::AskOKCancel: Kind 1 OK is the default, 2 Cancel); true for OK.
bool MsgDlgOKCancel(const QString &title, const QString &text, int kind);

/// Width of GBK text measured piece by piece: a byte of 160 or less alone, a byte above 160
/// together with the byte after it. A byte above 160 that ends the text is measured alone (our
/// choice: never read past the text).
int GetGBKTextWidth(const QFontMetrics &metrics, const QByteArray &gbkText);
/// The same for Unicode text, measured as its GBK bytes.
int GetGBKTextWidth(const QFontMetrics &metrics, const QString &text);

/// The platform's text metrics of a font, in pixels.
struct TXJTextMetrics {
    int tmHeight = 0; // ascent + descent
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0; // room for accents inside tmHeight
    int tmExternalLeading = 0; // room between lines
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
};
void GetFontTextMetrics(const QFont &font, TXJTextMetrics &metrics);
/// The font's character height + one eighth of it, rounded to the nearest (halves to even).
int GetFontLineHeight(const QFont &font);
/// The font's average character width.
int GetFontAvgCharWidth(const QFont &font);

/// The top-left corner at which a window of the given rectangle (in screen co-ordinates) stays
/// whole on the screen of the anchor widget: moved up and left where it would leave the screen at
/// the bottom or right, then down and right where it would leave it at the top or left.
QPoint KeepInsideScreen(const QRect &wanted, const QWidget *anchor);

inline int RectWidth(const QRect &r) { return r.width(); }
inline int RectHeight(const QRect &r) { return r.height(); }
inline void SwapWords(quint16 &a, quint16 &b) { std::swap(a, b); }

/// The message that BroadcastToParent hands to each control: a control answers by setting
/// result to a non-zero value (override QObject::event and look for TXJBroadcastEvent::type()).
class TXJBroadcastEvent : public QEvent {
public:
    TXJBroadcastEvent(int message, QWidget *sender, qintptr param)
        : QEvent(type())
        , message(message)
        , sender(sender)
        , param(param)
    {
    }
    static QEvent::Type type();
    int message;
    QWidget *sender;
    qintptr param;
    qintptr result = 0;
};

/// Sends a message (number, the control, a parameter) to every control of the control's parent,
/// in order, stopping at the first that answers non-zero; returns that answer (0 when none did).
qintptr BroadcastToParent(QWidget *control, int message, qintptr param);

} // namespace qj::controls
