#pragma once
// The keyboard's Enter: the main keyboard's Return key and the keypad's Enter key are one key to
// the operator, so every control and window takes either.
#include <QKeyEvent>

namespace qj::ui {

/// True for Return or the keypad's Enter, whatever modifiers are held.
inline bool isEnterKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace qj::ui
