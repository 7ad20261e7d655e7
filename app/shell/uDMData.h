#pragma once
// The data module: owns the one database connection of every window.
#include "platform/db/Connection.h"

#include <QString>

#include <chrono>

class TDMData {
public:
    TDMData() = default;
    ~TDMData(); // DataModuleDestroy: closes the connection

    enum class CreateResult { Ok, MissingIni, ConnectFailed };
    /// DataModuleCreate without the message boxes: reads ConSQL.ini beside the program,
    /// resolves the database (DataPath, or the server) and opens the connection. A failure writes its reason
    /// (missing, unreadable, not this system's, locked, read-only) to the program's log.
    CreateResult open();
    /// Why the last open() could not connect.
    qj::db::DbErrorKind failureKind() const { return m_failure; }
    /// DataModuleCreate as the program runs it: on failure shows "系统无法找到配置文件！" or
    /// "连接失败,请重新设置数据连接！" and answers false (the caller ends the program).
    bool DataModuleCreate();
    /// DataModuleCreate in two steps, so the program can open the database while its splash is
    /// on screen and show a failure only after the splash has gone: openForStart removes a
    /// work file a killed run left and opens; reportStart shows the failure's box, if any.
    CreateResult openForStart();
    static bool reportStart(CreateResult result);

    /// The database file named by a "Path" value: a network path ("\\server\share\file",
    /// taken with forward slashes) or an absolute path on a mounted share ("/mnt/..."); any
    /// other value, or none, means Data/kelpo.dat in the program's folder.
    static QString resolveDataPath(const QString &iniPath);
    /// The database that ConSQL.ini's [Server] section names: "Engine=PostgreSQL" with
    /// "Connection=host=... dbname=... user=..." (a libpq connection string; the password
    /// stays in libpq's password file) for a server shared by several workstations, otherwise
    /// the file of "Path" as resolveDataPath gives it.
    static qj::db::DatabaseTarget resolveTarget(const QString &engine, const QString &connection,
                                                const QString &iniPath);
    /// How long a report waits for the server's answer: a "ReportTimeout" value, in minutes (a
    /// positive number, fractions too); without one, or with one that is no such number,
    /// qj::db::kLongAnswerLimit.
    static std::chrono::milliseconds reportAnswerLimit(const QString &minutes);

    /// The program's database. Every window takes the connection of the window that makes it
    /// (a constructor parameter held as a reference) and hands it on to what it opens; the main
    /// window hands it to the first ones. The data module outlives every window, so no window
    /// holds a reference to a closed or freed connection.
    qj::db::Connection ADOConnection1;

private:
    qj::db::DbErrorKind m_failure = qj::db::DbErrorKind::Other;
};

/// The work file of restore and compaction: Data/DBtmp.mdb beside the program. The data
/// module removes one a killed run left behind when it opens.
QString compactWorkFile();

/// The data module of the running program (set by the program start).
extern TDMData *DMData;
/// The full path of the database file, set when the data module opens; empty when the
/// database is on a server.
extern QString DataPath;
