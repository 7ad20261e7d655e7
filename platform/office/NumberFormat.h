#pragma once
// How a workbook shows a number: as a date, a date and time, a time of day, or a plain number,
// by the cell's number format (the built-in ones by their number, custom ones by their code).
#include <QString>

namespace qj::office {

struct NumberStyle {
    bool date = false;    // the number is shown as a date or a time
    bool timed = false;   // with hours, minutes or seconds
    bool dayless = false; // a time alone, without the day
};

/// The built-in formats 14-22, 27-36, 45-47 and 50-58 (the East Asian ones) show dates or times.
NumberStyle builtinFormatStyle(int id);
/// A custom format code shows a date or time when, outside quoted text, escapes and
/// [colour]/[locale] brackets, it uses a date or time letter (y, m, d, h, s).
NumberStyle customFormatStyle(const QString &code);

/// The serial number of a workbook date as text: "yyyy-MM-dd", with " HH:mm:ss" when timed;
/// an empty text when the number is no date (negative, or past the year 9999).
QString workbookDateText(double serial, bool system1904, bool timed);
/// A number as a spreadsheet shows its value: 15 significant digits, "1.5E+20" for large ones.
QString workbookNumberText(double value);
/// A cell's number in its style: a date, a date and time, a time, or the number.
QString workbookValueText(double value, const NumberStyle &style, bool system1904);

} // namespace qj::office
