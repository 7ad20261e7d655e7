/*
 * Implements the helper functions: message-box shortcuts built on TXJMsgdlg, measuring GBK text
 * one character at a time, font metrics in a Windows-style TEXTMETRIC form, and a line height with
 * an extra eighth. BroadcastToParent sends a custom event to each sibling of a control until one
 * answers with a non-zero result. KeepInsideScreen moves a rectangle so it stays on a screen.
 */
#include "uXJStdUtils.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTextCodec>
#include <QWidget>

#include <cmath>

namespace qj::controls {

void MsgDlgOK(TDefaultIcons icon, const QString &title, const QString &text)
{
    TXJMsgdlg dialog;
    // The dialog gets exactly one button, so the user can only acknowledge it.
    dialog.Buttons = QStringList{QStringLiteral("确定")};
    dialog.Message = QStringList{text};
    dialog.Title = title;
    dialog.Icon = icon;
    dialog.WAV = wavDefault;
    dialog.Execute();
}

bool MsgDlgOKCancel(const QString &title, const QString &text, int kind)
{
    TXJMsgdlg dialog;
    return dialog.AskOKCancel(text, title, kind) == 1;
}

int GetGBKTextWidth(const QFontMetrics &metrics, const QByteArray &gbkText)
{
    static QTextCodec *const gbk = QTextCodec::codecForName("GBK");
    int width = 0;
    const qsizetype n = gbkText.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A byte above 160 that has a byte after it starts a two-byte character, and both are
        // measured as one piece. A trailing lead byte is measured by itself.
        const bool doubleByte = static_cast<unsigned char>(gbkText[i]) > 160 && i + 1 < n;
        const QByteArray piece = gbkText.mid(i, doubleByte ? 2 : 1);
        if (doubleByte)
            ++i;
        QString text = gbk ? gbk->toUnicode(piece) : QString::fromLatin1(piece);
        if (text.isEmpty()) // a byte that is no character alone: measured as a replacement
            text = QString(QChar::ReplacementCharacter);
        width += metrics.horizontalAdvance(text);
    }
    return width;
}

int GetGBKTextWidth(const QFontMetrics &metrics, const QString &text)
{
    static QTextCodec *const gbk = QTextCodec::codecForName("GBK");
    return GetGBKTextWidth(metrics, gbk ? gbk->fromUnicode(text) : text.toLatin1());
}

void GetFontTextMetrics(const QFont &font, TXJTextMetrics &metrics)
{
    const QFontMetrics fm(font);
    metrics.tmAscent = fm.ascent();
    metrics.tmDescent = fm.descent();
    metrics.tmHeight = fm.height();
    // The internal leading is the line height minus the font's pixel size, floored at 0. A height
    // of 19 at pixel size 16 gives 3.
    metrics.tmInternalLeading = std::max(0, fm.height() - QFontInfo(font).pixelSize());
    metrics.tmExternalLeading = std::max(0, fm.leading());
    metrics.tmAveCharWidth = fm.averageCharWidth();
    metrics.tmMaxCharWidth = fm.maxWidth();
}

int GetFontLineHeight(const QFont &font)
{
    const int h = QFontMetrics(font).height();
    // Adds an eighth of the height. A height of 16 gives 18, 12 gives 13.5 which rounds to 14, and
    // 20 gives 22.5 which rounds to 22.
    return int(std::nearbyint(h + h / 8.0)); // the default rounding mode: halves to even
}

int GetFontAvgCharWidth(const QFont &font) { return QFontMetrics(font).averageCharWidth(); }

QEvent::Type TXJBroadcastEvent::type()
{
    // The event type is registered once, on first use, and the same number is returned after that.
    static const auto t = QEvent::Type(QEvent::registerEventType());
    return t;
}

qintptr BroadcastToParent(QWidget *control, int message, qintptr param)
{
    if (!control || !control->parentWidget())
        return 0;
    const QList<QWidget *> controls =
        control->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // Every direct child of the parent gets its own event, including the sending control itself.
    // The first non-zero result stops the loop and is returned; 0 means no one answered or there
    // is no parent.
    for (QWidget *w : controls) {
        TXJBroadcastEvent e(message, control, param);
        QCoreApplication::sendEvent(w, &e);
        if (e.result != 0)
            return e.result;
    }
    return 0;
}

QPoint KeepInsideScreen(const QRect &wanted, const QWidget *anchor)
{
    QScreen *screen = anchor ? anchor->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::screenAt(wanted.topLeft());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return wanted.topLeft();
    const QRect area = screen->geometry();
    QPoint at = wanted.topLeft();
    // Pulls the rectangle back up or left when it runs past the bottom or right edge. For a screen
    // 1920 wide, x 1800 with width 200 becomes 1720.
    if (at.y() + wanted.height() > area.bottom() + 1)
        at.setY(area.bottom() + 1 - wanted.height());
    if (at.x() + wanted.width() > area.right() + 1)
        at.setX(area.right() + 1 - wanted.width());
    // The top and left clamps run last, so a rectangle larger than the screen keeps its top-left
    // corner on screen.
    at.setX(qMax(at.x(), area.left()));
    at.setY(qMax(at.y(), area.top()));
    return at;
}

} // namespace qj::controls
