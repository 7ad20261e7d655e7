#pragma once
// The reader of ConSQL.ini, the file beside the program that names the database: a GBK text of
// "[section]" lines and "key=value" lines, keys and sections without regard to letter case.
#include <QByteArray>
#include <QString>

/// The value of key in section of the ini text (GBK bytes), trimmed; empty when there is none.
QString IniTextValue(const QByteArray &gbkText, const QString &section, const QString &key);
