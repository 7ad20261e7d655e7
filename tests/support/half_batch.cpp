// kelpo_half_batch: a workstation that dies in the middle of a save. It opens the database,
// begins a transaction, runs the statements given, says "ready" and waits to be killed.
//   kelpo_half_batch --file PATH | --server CONNINFO  STATEMENT...
#include "app/shell/SystemTables.h"
#include "platform/db/Connection.h"

#include <QCoreApplication>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    const qj::db::DatabaseTarget target = args[1] == QLatin1String("--server")
                                              ? qj::db::DatabaseTarget::postgres(args[2])
                                              : qj::db::DatabaseTarget::file(args[2]);
    qj::db::Connection c;
    QString error;
    if (!c.open(target, systemTables(), &error)) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 1;
    }
    c.beginTransaction();
    for (int i = 3; i < args.size(); ++i)
        c.exec(args[i]);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;)
        ::pause();
}
