#pragma once
// Routines of the component library beside the form dressing (which is in uFormDress.h):
// values of INI files, search codes from the character dictionary, the program's folder and
// the table-name hook of the record structures.
#include <QString>
#include <QVariant>

namespace qj::controls {

/// The value with its comment cut off at the first "#" or "*" (whichever comes first), then
/// trimmed.
QString StripIniComment(const QString &value);

/// The value of key in section of an INI file (GBK text; sections and keys without letter
/// case). A missing file, section or key, or an empty value, gives defaultValue. Otherwise the
/// comment is stripped and the text converted to the default's type: integer types to int,
/// floating types to double, a date to QDate ("yyyy-MM-dd"), bool to true exactly when the
/// text is the integer 1, anything else to the text. Throws std::invalid_argument when the
/// text does not convert (letters for a number, a bad date).
QVariant IniReadValue(const QString &fileName, const QString &section, const QString &key,
                      const QVariant &defaultValue);

/// Writes value as the text of key in section, keeping every other line of the file byte for
/// byte (a new key goes at the end of its section, a new section at the end of the file; a
/// missing file is created). The file is GBK text with CR LF line ends. False when the file
/// cannot be written.
bool IniWriteValue(const QString &fileName, const QString &section, const QString &key, const QString &value);

/// The search codes of a text from "Ime.DCT" in the program's folder, read again on every
/// call: for each two bytes of the text's GBK form, the first dictionary line starting with
/// them gives its byte 37 (pinyin initial) to py, 13 (stroke) to wbh and 7 (wubi) to wb, each
/// trimmed. Without the file, or for characters it lacks, nothing is added.
void LookupImeCodes(const QString &text, QString &py, QString &wbh, QString &wb);

/// The program's folder with a path delimiter at its end, followed by fileName.
QString ExePath(const QString &fileName);

/// The name under which the record structures store a table: the name itself.
inline QString MapTableName(const QString &tableName) { return tableName; }

} // namespace qj::controls
