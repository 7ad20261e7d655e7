#pragma once
// Shared routines of the shell. The login and settings values are the program's Session.
#include "Session.h"

#include <QDate>
#include <QString>

class QWidget;

/// The product title (status bar panel 0; default library name).
inline const QString AppTitle = QStringLiteral("青简图书馆管理系统2013精选版");

// ---- Shared routines --------------------------------------------------------------------------

/// The standard notice: the text, title "信息", information icon, one OK button. The box is
/// parented to `parent`, or to the active window when none is given.
void ShowInfo(const QString &text, QWidget *parent = nullptr);

/// "数据未存盘，是否退出？", title "提示！", question icon, Yes/No with No the default;
/// true only for Yes.
bool ConfirmExitUnsaved(QWidget *parent = nullptr);

/// True when every character is "0" to "9" (ASCII); true for the empty text.
bool IsAllDigits(const QString &text);

/// 0 "日", 1 "一", ... 6 "六"; any other number gives the empty text.
QString WeekdayName(int n);

/// The three search codes of a name, from "Ime.DCT".
struct NameCodes {
    QString py;  ///< pinyin initials (position 37) -> Py / PY
    QString wb;  ///< wubi letters (position 7)     -> Wb / WB
    QString wbh; ///< stroke letters (position 13)  -> Wbh / WBH
    bool operator==(const NameCodes &) const = default;
};

/// The codes of a name from qj::programPath("Ime.DCT"), read as GBK bytes. The name is encoded
/// in GBK and taken two bytes at a time from the start, whether or not the pair is one
/// character (ASCII is paired blindly; a last single byte is a key of its own); each key
/// contributes the trimmed bytes at positions 7, 13 and 37 of the first line whose first two
/// bytes equal it, and nothing when there is no such line or the line is too short.
/// The file is loaded once into a hash (a missing file gives three empty strings; it is not
/// looked for again until ResetNameCodeCache).
NameCodes LookupNameCodes(const QString &name);

/// Forgets the loaded dictionary; the next LookupNameCodes reads the file again (tests, or
/// after the program folder changed).
void ResetNameCodeCache();

/// The text with every "-" removed.
QString StripHyphens(const QString &text);

/// ISBN-13 (hyphens allowed) to ISBN-10: characters 4-12 and the mod-11 check ("x" for 10).
/// Throws std::invalid_argument when a weighed character is missing or not a digit.
QString Isbn13To10(const QString &isbn13);

/// ISBN-10 (hyphens allowed) to ISBN-13: "978" + the first nine characters + the check digit.
/// Throws std::invalid_argument when a weighed character is missing or not a digit.
QString Isbn10To13(const QString &isbn10);

/// "978-7-1110-7575-2" from 13 digits: s[1..3]-s[4]-s[5..8]-s[9..12]-s[13].
QString FormatIsbn13(const QString &digits13);

/// "7-1110-7575-7" from 10 characters: s[1]-s[2..5]-s[6..9]-s[10].
QString FormatIsbn10(const QString &digits10);
