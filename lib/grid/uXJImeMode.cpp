/*
 * Maps a TImeMode to a widget's input-method settings: whether it takes compositions at all, and
 * whether the Latin-preference hint is set. ApplyImeMode combines the two helpers, changes only
 * that one hint among the widget's existing hints, and does nothing when neither setting would
 * change.
 */
#include "uXJImeMode.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QLineEdit>
#include <QWidget>

bool ImeModeAcceptsInput(TImeMode mode) { return mode != imDisable; }

Qt::InputMethodHints ImeModeHints(TImeMode mode)
{
    // Qt knows no "start in the native script": an open or Chinese mode simply does not ask for
    // Latin letters first.
    switch (mode) {
    case imClose:
    case imSAlpha:
    case imAlpha:
        return Qt::ImhPreferLatin;
    default:
        return Qt::ImhNone;
    }
}

void ApplyImeMode(QWidget *control, TImeMode mode)
{
    if (!control)
        return;
    const auto *edit = qobject_cast<const QLineEdit *>(control);
    // A read-only line edit gets input methods switched off whatever its mode.
    const bool enabled = ImeModeAcceptsInput(mode) && !(edit && edit->isReadOnly());
    const Qt::InputMethodHints hints =
        (control->inputMethodHints() & ~Qt::ImhPreferLatin) | ImeModeHints(mode);
    // Returning when both settings already match avoids telling the platform about changes that
    // did not happen.
    if (control->testAttribute(Qt::WA_InputMethodEnabled) == enabled && control->inputMethodHints() == hints)
        return;
    control->setAttribute(Qt::WA_InputMethodEnabled, enabled);
    control->setInputMethodHints(hints);
    // Only the focused control is what the platform's input method is serving, so only then must
    // it be told at once.
    if (control->hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
}
