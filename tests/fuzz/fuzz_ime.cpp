// Any bytes as the character dictionary Ime.DCT, as both readers use it: the search codes of a
// name (the hash loaded once) and the form-style lookup line by line.
#include "app/shell/uPublic.h"
#include "lib/controls/uXJFormStyle.h"
#include "platform/ui/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    qj::setProgramDir(dir.path());
    {
        QFile f(QDir(dir.path()).filePath(QStringLiteral("Ime.DCT")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    ResetNameCodeCache();
    const QString names[] = {QStringLiteral("中国图书馆学会"), QStringLiteral("a1中"),
                             QStringLiteral("红楼梦x")};
    for (const QString &name : names) {
        LookupNameCodes(name);
        QString py, wbh, wb;
        qj::controls::LookupImeCodes(name, py, wbh, wb);
    }
    return 0;
}
