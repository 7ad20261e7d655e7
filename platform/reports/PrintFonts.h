#pragma once
// Fonts as reports print them, so that the text of a PDF (a file written by the program, or a
// print job a queue keeps as PDF) reads back as the characters printed.
//
// The PDF writer tells a reader which character each glyph shows by looking the glyph up in the
// font's character map, lowest code first. Chinese fonts give a radical (U+2E80 to U+2FDF) the
// same glyph as its ideograph, so 页, 人, 文 and a few hundred others read back as radicals, and
// a glyph the shaper put in (Latin digits after a letter: "I24") is in no map and reads back as
// nothing. Printed text is therefore set without shaping (Chinese and Latin need none), and a
// Chinese face whose map shares glyphs that way prints from a copy of itself whose map leaves the
// radicals out: the same glyphs, so the page looks the same.
#include <QFont>
#include <QString>

namespace qj::reports {

/// The font as every report measures and draws its text: set without shaping.
QFont printFont(QFont font);

/// printFont, and for text going into a PDF the copy of its Chinese face whose character map
/// reads back true (a radical itself still prints, from the face the font names). The copy is
/// made once per face into the user's cache folder and kept there for later runs.
QFont pdfFont(QFont font);

} // namespace qj::reports
