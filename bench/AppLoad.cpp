/*
 * Prepares the benchmarks' databases and the program state they run against. derivedDatabase makes
 * a filled copy of the reference load in the temporary folder, once per name and source.
 * writeTitleSpellCodes fills a table's spell codes from the program's dictionary. openDataModule
 * opens and caches the program's data module per database and makes it the current DMData.
 * printPlan prints the engine's plan, and untilTotalsShown pumps events until a list window's
 * count is known or it goes quiet. The dictionary is pointed at the sources' resources before any
 * lookup.
 */
#include "AppLoad.h"

#include "RefLoad.h"

#include "app/bases/uMDIBaseData.h"
#include "app/shell/SystemTables.h"
#include "app/shell/uDMData.h"
#include "app/shell/uPublic.h"
#include "platform/db/LazyQuery.h"
#include "platform/db/Query.h"
#include "platform/ui/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cstdio>
#include <map>
#include <memory>

namespace qj::bench {

namespace {

/// The spell codes are looked up in the program folder's Ime.DCT: the sources' copy.
void useProgramDictionary() { qj::setProgramDir(QStringLiteral(KELPO_SOURCE_DIR "/resources")); }

} // namespace

QString derivedDatabase(const QString &fileName, const std::function<void(qj::db::Connection &)> &fill,
                        const QString &source)
{
    const QString from = source.isEmpty() ? referenceDatabase() : source;
    // Named after its source too (its size and schema), so each size keeps its own and a
    // schema change makes them again.
    QString name = fileName;
    const QString sourceTag = QFileInfo(from).completeBaseName().remove(QStringLiteral("kelpo-refload-"));
    // Example: fileName "titles.db" with a source named "big.db" gives tag "big" and the name
    // "titles-big.db".
    name.insert(name.lastIndexOf(QLatin1Char('.')), QLatin1Char('-') + sourceTag);
    const QString path = QDir::temp().filePath(name);
    // An existing file is taken as complete, since it gets this name only after its fill
    // committed.
    if (QFile::exists(path))
        return path;
    // Built under another name: a run stopped half-way leaves no half-filled load behind.
    const QString building = path + QStringLiteral(".part");
    // QFile::copy does not overwrite, so a leftover .part from a stopped run goes first; the copy
    // keeps its source's permissions, so the owner is given read and write.
    QFile::remove(building);
    QFile::copy(from, building);
    QFile::setPermissions(building, QFile::ReadOwner | QFile::WriteOwner);
    qj::db::Connection c;
    QString error;
    if (!c.open(building, systemTables(), &error))
        throw qj::db::DbError(error);
    // The whole fill is one transaction, committed before the file is closed and renamed.
    qj::db::TransactionGuard t(c);
    fill(c);
    t.commit();
    c.close();
    // Closed before the rename, so the file takes its final name only once complete.
    QFile::rename(building, path);
    return path;
}

void writeTitleSpellCodes(qj::db::Connection &connection, const QString &table)
{
    useProgramDictionary();
    // Titles repeat: each is looked up once.
    QHash<QString, NameCodes> codes;
    qj::db::Query titles(connection);
    titles.open(QStringLiteral("select Id, Name from ") + table);
    for (titles.first(); !titles.eof(); titles.next()) {
        const QString name = titles.fieldByName(QStringLiteral("Name")).asString();
        auto it = codes.find(name);
        if (it == codes.end())
            it = codes.insert(name, LookupNameCodes(name));
        // Each row is updated by its Id, so every duplicate title still gets its own row written.
        connection.exec(QStringLiteral("update ") + table +
                            QStringLiteral(" set Py=?, Wb=?, Wbh=? where Id=?"),
                        {it->py, it->wb, it->wbh, titles.fieldByName(QStringLiteral("Id")).asInteger()});
    }
}

TDMData &openDataModule(const QString &path) { return openDataModule(qj::db::DatabaseTarget::file(path)); }

TDMData &openDataModule(const qj::db::DatabaseTarget &target)
{
    // Keyed by the server string for a server target and by the file path otherwise; modules live
    // until the program ends.
    static std::map<QString, std::unique_ptr<TDMData>> modules;
    auto &data = modules[target.isServer() ? target.server : target.path];
    if (!data) {
        useProgramDictionary();
        data = std::make_unique<TDMData>();
        QString error;
        if (!data->ADOConnection1.open(target, systemTables(), &error))
            throw qj::db::DbError(error);
        // A fixed business date, so statements that depend on the date see the same day on every
        // run.
        ProgramSession().businessDate = QDate(2013, 5, 20);
    }
    // Set on every call, so the module of the latest call is the one the program's windows use.
    DMData = data.get();
    return *data;
}

void printPlan(qj::db::Connection &connection, const QString &sql, const QVariantList &values, bool analyze)
{
    const bool server = connection.target().isServer();
    // SQLite gets explain query plan whatever analyze says; the server gets explain analyze, which
    // runs the statement, only when asked.
    const QString explain = !server   ? QStringLiteral("explain query plan ")
                            : analyze ? QStringLiteral("explain analyze ")
                                      : QStringLiteral("explain ");
    qj::db::Query plan(connection);
    plan.open(explain + sql, values);
    // SQLite's plan rows carry their text in a column named detail; the server's plan is one text
    // column per line.
    for (plan.first(); !plan.eof(); plan.next())
        std::fprintf(
            stderr, "  %s\n",
            (server ? plan.field(0).asString() : plan.fieldByName(QStringLiteral("detail")).asString())
                .toUtf8()
                .constData());
}

int untilTotalsShown(TMDIBaseData &list)
{
    const int before = list.ADOqData->statementsRun();
    // quiet counts rounds in a row with no new statement, and a round that ran one resets it to 0;
    // example: rounds running 1, 0, 2, 0, 0 new statements stop after the fifth.
    for (int quiet = 0; quiet < 2;) {
        if (list.ADOqData->isActive() && list.ADOqData->recordCountKnown())
            break;
        const int run = list.ADOqData->statementsRun();
        QCoreApplication::processEvents();
        quiet = list.ADOqData->statementsRun() == run ? quiet + 1 : 0;
    }
    // Counted from the value at entry, so statements run before the call are not included.
    return list.ADOqData->statementsRun() - before;
}

} // namespace qj::bench
