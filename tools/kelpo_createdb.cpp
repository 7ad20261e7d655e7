// kelpo-createdb: makes a new library database on a PostgreSQL server from db/ (the schema and
// the initial content the program's own Data/kelpo.dat is made from).
//
//   kelpo-createdb [--empty] "host=server dbname=kelpo user=librarian"
//
// The database is created when the server does not have it yet (the user needs the right to
// create databases), or filled when it exists and is empty; one that already holds tables is
// refused. The password comes from libpq's password file (~/.pgpass) or service file, never
// from the command line. --empty leaves out the initial content (tables and views only).
#include "platform/db/ServerSchema.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool empty = args.removeAll(QStringLiteral("--empty")) > 0;
    if (args.size() != 1 || args.first().startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: kelpo-createdb [--empty] \"host=... dbname=... user=...\"\n");
        return 2;
    }
    QStringList scripts{QStringLiteral(":/db/schema.sql")};
    if (!empty)
        scripts << QStringLiteral(":/db/seed.sql");
    try {
        qj::db::createServerDatabase(args.first(), scripts);
    } catch (const qj::db::DbError &e) {
        std::fprintf(stderr, "kelpo-createdb: %s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    std::printf("kelpo-createdb: library database created\n");
    return 0;
}
