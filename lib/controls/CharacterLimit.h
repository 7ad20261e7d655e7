#pragma once
// Text limits in characters. A column's size counts characters (code points), and so does the
// server's VARCHAR(n); Qt's strings and a line edit's maxLength count UTF-16 units, in which a
// character outside the basic plane (an emoji, a rare ideograph of a name) takes two. Counted
// in units, such a character at the limit was cut in half and stored as "?", and a name made
// of them got half the characters its column holds.
#include <QString>

class QLineEdit;

namespace qj::controls {

/// The number of characters of text; a surrogate pair counts once.
int characterCount(const QString &text);

/// text cut to at most limit characters, never inside a surrogate pair; limit 0 or less leaves
/// it whole.
QString leftCharacters(const QString &text, int limit);

/// Lets edit hold at most limit characters (0: no limit of its own), as maxLength does in
/// units: a character typed into a full edit is refused, a pasted text loses its end, a text
/// set longer is cut. An edit that has a validator of its own keeps it and is limited by
/// maxLength instead.
void setCharacterLimit(QLineEdit *edit, int limit);

} // namespace qj::controls
