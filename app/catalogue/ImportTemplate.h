#pragma once
// The import wizard's mapping of source columns to a table's columns, and the template file that
// remembers it per window and grid: the mapping rows in the in-memory table's CSV text form, GBK.
#include <QByteArray>
#include <QString>

#include <vector>

/// One target column: where its value comes from. A null text is "no value" (written as
/// nothing in a template), an empty one is an empty value.
struct ImportMapping {
    QString FieldName;    ///< the target column
    QString CFieldName;   ///< its title in the caller's grid
    QString PreValue;     ///< text put in front of every imported value
    QString SFieldName;   ///< the source column
    QString DefaultValue; ///< the value when the result is blank

    bool operator==(const ImportMapping &) const = default;
};

/// The template's bytes: a header line of the five column names, each quoted and followed by a
/// comma, then one line per mapping with the five values (quoted, inner quotes doubled, "%" as
/// "%%", zero byte "%0", CR "%c", LF "%n"; a null value as nothing), separated by commas, each
/// row line but the last ending in a comma; every line ends in CR LF. GBK.
QByteArray writeImportTemplate(const std::vector<ImportMapping> &rows);

/// The mapping rows of a template, read leniently: the first line is a header and skipped; each
/// further non-empty line is one row, its values by position (a value must be quoted; text
/// outside quotes is skipped; an empty value is null); lines may end in CR, LF or both. Answers
/// false with a reason for a file that is not GBK text or whose row names no target column.
bool readImportTemplate(const QByteArray &bytes, std::vector<ImportMapping> &rows, QString *reason = nullptr);

/// The template file of a window's grid: "bmp/<window>-<grid>" in the program's folder.
QString ImportTemplateFile(const QString &windowName, const QString &gridName);
