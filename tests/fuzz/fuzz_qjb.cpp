// Any bytes as a backup file (.QJB) as the restore checks it and the data upgrade opens it: the
// check answers a reason or none, the read-only open succeeds or says why, and a file that opens
// answers reads or throws the engine's error; nothing more.
#include "app/shell/SystemTables.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Maintenance.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kelpo.QJB"));
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    try {
        qj::db::checkDatabaseFile(file, systemTables());
        qj::db::Connection source;
        QString why;
        if (source.open(file, systemTables(), &why, nullptr, qj::db::Connection::OpenMode::ReadOnly)) {
            source.scalar(QStringLiteral("select count(*) from Bookinfo"));
            source.scalar(QStringLiteral("select count(*) from sqlite_master"));
        }
    } catch (const qj::db::DbError &) {
    }
    return 0;
}
