#pragma once
// A control's input-method mode: whether a cell takes compositions of an input method, and
// whether the input method starts in Latin letters or in the native script.
enum TImeMode {
    imDisable,  // no input method: compositions are not taken
    imClose,    // the input method starts closed (Latin letters); the operator may open it
    imOpen,     // the input method starts open
    imDontCare, // as the control's owner has it
    imSAlpha,   // half-width Latin letters
    imAlpha,    // full-width Latin letters
    imHira,
    imSKata,
    imKata,
    imChinese, // Chinese input
    imSHanguel,
    imHanguel,
};

#include <Qt>

class QWidget;

/// Whether a control in this mode takes input-method compositions.
bool ImeModeAcceptsInput(TImeMode mode);
/// The hints that tell the platform's input method how to start in this mode.
Qt::InputMethodHints ImeModeHints(TImeMode mode);
/// Applies a mode to a control (input methods on or off, Latin letters first or not), keeping
/// any other hints it has; a read-only control takes no compositions whatever its mode. The
/// platform hears of it at once when the control has the focus.
void ApplyImeMode(QWidget *control, TImeMode mode);
