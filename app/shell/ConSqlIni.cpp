#include "ConSqlIni.h"

#include <QStringList>
#include <QTextCodec>

// ConSQL.ini is a GBK text file, as the library's other ini files are; a folder with a Chinese
// name in "Path" must survive.
QString IniTextValue(const QByteArray &gbkText, const QString &section, const QString &key)
{
    const QString text = QTextCodec::codecForName("GBK")->toUnicode(gbkText);
    bool inSection = false;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inSection = line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (inSection && eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return {};
}
