// Any bytes as the ini files beside the program: ConSQL.ini as the data module reads it, and the
// form-style ini read as text, number, date and yes/no. A value written into any file that was
// read must read back as written.
#include "app/shell/ConSqlIni.h"
#include "lib/controls/uXJFormStyle.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const char *key : {"Path", "Engine", "Connection"})
        IniTextValue(bytes, QStringLiteral("Server"), QString::fromLatin1(key));

    static QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("form.ini"));
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(bytes);
    }
    using namespace qj::controls;
    const QVariant defaults[] = {QString(), 0, 0.0, QDate(2013, 5, 20), false};
    for (const QVariant &d : defaults) {
        try {
            IniReadValue(file, QStringLiteral("Form"), QStringLiteral("Top"), d);
        } catch (const std::invalid_argument &) {
        }
    }
    const QString value = QStringLiteral("书目 12");
    if (IniWriteValue(file, QStringLiteral("Form"), QStringLiteral("Top"), value) &&
        IniReadValue(file, QStringLiteral("Form"), QStringLiteral("Top"), QString()).toString() != value)
        std::abort();
    return 0;
}
