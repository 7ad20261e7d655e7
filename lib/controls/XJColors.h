#pragma once
// The platform's named colours that the library's rules speak of. The system colours (button face,
// window, highlight) come from the application palette, so a themed desktop keeps working.
#include <QApplication>
#include <QColor>
#include <QPalette>

namespace qj::controls {

/// clGreen ($008000): the design-time colour marker "take the configured label colour".
inline QColor clGreen() { return QColor(0x00, 0x80, 0x00); }
/// clNavy ($800000 in the platform's BGR order): the label colour of a required field.
inline QColor clNavy() { return QColor(0x00, 0x00, 0x80); }
inline QColor clBlack() { return QColor(0, 0, 0); }
inline QColor clWhite() { return QColor(0xFF, 0xFF, 0xFF); }

/// clBtnFace: the system button-face colour.
inline QColor clBtnFace() { return QApplication::palette().color(QPalette::Button); }
/// clWindow: the system window (edit background) colour.
inline QColor clWindow() { return QApplication::palette().color(QPalette::Base); }
/// clWindowText: the system text colour of windows.
inline QColor clWindowText() { return QApplication::palette().color(QPalette::Text); }
/// clHighlight / clHighlightText: the system selection colours.
inline QColor clHighlight() { return QApplication::palette().color(QPalette::Highlight); }
inline QColor clHighlightText() { return QApplication::palette().color(QPalette::HighlightedText); }

/// True when a colour is the design-time marker clGreen.
inline bool IsColourMarker(const QColor &c) { return c.isValid() && c.rgb() == clGreen().rgb(); }

} // namespace qj::controls
