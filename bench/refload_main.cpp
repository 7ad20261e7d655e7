// Writes the reference load into a new database file and says how long it took:
//   refload [--times N] [--periodicals] <path>
// N multiplies the load (1 by default, 10 for the ten-times load); --periodicals adds the
// periodical twin's issues and loans. The load is kept in the temporary folder as the
// benchmarks keep it, so a later benchmark run at that size finds it made.
#include "RefLoad.h"

#include "app/shell/SystemTables.h"
#include "platform/db/Connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int times = 1;
    bool periodicals = false;
    while (args.size() > 1) {
        if (args.first() == QLatin1String("--times") && args.size() > 2) {
            times = args.at(1).toInt();
            args = args.mid(2);
        } else if (args.first() == QLatin1String("--periodicals")) {
            periodicals = true;
            args = args.mid(1);
        } else {
            break;
        }
    }
    // An option it does not know ("--help") is no file name: it would be given the whole load.
    if (args.size() != 1 || times < 1 || args.first().startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: refload [--times N] [--periodicals] <new database file>\n");
        return 2;
    }
    try {
        const qj::bench::RefLoadSize size = qj::bench::RefLoadSize::times(times);
        QElapsedTimer t;
        t.start();
        const QString made =
            periodicals ? qj::bench::referencePeriodicalDatabase(size) : qj::bench::referenceDatabase(size);
        std::fprintf(stderr, "%s ready in %.1f s\n", made.toLocal8Bit().constData(), t.elapsed() / 1000.0);
        if (!QFile::copy(made, args.first())) {
            std::fprintf(stderr, "cannot write %s\n", args.first().toLocal8Bit().constData());
            return 1;
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
