/*
 * Opens the program's one database from ConSQL.ini beside the program and reports the outcome.
 * open() reads the [Server] section's Engine, Connection, Path and ReportTimeout values and turns
 * them into a target through resolveTarget and resolveDataPath. It then sets DataPath and the
 * report wait, and opens ADOConnection1 with systemTables(), logging the reason of any failure.
 * openForStart first removes a leftover work copy, and reportStart turns the result into the
 * operator's message box; DataModuleCreate runs the two in that order.
 */
#include "uDMData.h"

#include "ConSqlIni.h"
#include "SystemTables.h"

#include "platform/db/Maintenance.h"
#include "platform/ui/AppPaths.h"
#include "platform/ui/ProgramLog.h"
#include "platform/ui/Prompt.h"

#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

TDMData *DMData = nullptr;
QString DataPath;

TDMData::~TDMData() { ADOConnection1.close(); }

namespace {

// An ini file that cannot be opened reads as empty values. Those fall to the defaults: the file
// database and the default report wait.
QString readIniValue(const QString &file, const QString &section, const QString &key)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return IniTextValue(f.readAll(), section, key);
}

} // namespace

QString compactWorkFile() { return qj::programPath(QStringLiteral("Data/DBtmp.mdb")); }

QString TDMData::resolveDataPath(const QString &iniPath)
{
    // A path such as \\srv\share\lib.dat becomes //srv/share/lib.dat. A relative or drive-letter
    // path falls to Data/kelpo.dat beside the program.
    if (iniPath.startsWith(QLatin1String("\\\\")))
        return QString(iniPath).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (iniPath.startsWith(QLatin1Char('/')))
        return iniPath;
    return qj::programPath(QStringLiteral("Data/kelpo.dat"));
}

std::chrono::milliseconds TDMData::reportAnswerLimit(const QString &minutes)
{
    bool ok = false;
    // Worked values: "2.5" gives 150000 ms. "0", "-3", "abc" or anything above 1440 (a day) is
    // logged and gets the default. An empty or blank value gets the default without a log line.
    const double value = minutes.trimmed().toDouble(&ok);
    if (minutes.trimmed().isEmpty())
        return qj::db::kLongAnswerLimit;
    if (!ok || !(value > 0) || value > 24 * 60) {
        qj::ui::writeLog(QStringLiteral("ConSQL.ini 的 ReportTimeout 不是正的分钟数: ") + minutes +
                         QStringLiteral(", 报表按默认等待服务器应答"));
        return qj::db::kLongAnswerLimit;
    }
    return std::chrono::milliseconds(qint64(value * 60000));
}

qj::db::DatabaseTarget TDMData::resolveTarget(const QString &engine, const QString &connection,
                                              const QString &iniPath)
{
    // Engine is compared without case, so "postgresql" also selects the server. Any other engine,
    // or none, means the file at Path, and Connection is then not used.
    if (engine.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0)
        return qj::db::DatabaseTarget::postgres(connection);
    return qj::db::DatabaseTarget::file(resolveDataPath(iniPath));
}

TDMData::CreateResult TDMData::open()
{
    const QString ini = qj::programPath(QStringLiteral("ConSQL.ini"));
    if (!QFileInfo::exists(ini)) {
        qj::ui::writeLog(QStringLiteral("连接失败: 系统无法找到配置文件 ") + ini);
        return CreateResult::MissingIni;
    }
    const auto value = [&ini](const char *key) {
        return readIniValue(ini, QStringLiteral("Server"), QString::fromLatin1(key));
    };
    const qj::db::DatabaseTarget target = resolveTarget(value("Engine"), value("Connection"), value("Path"));
    DataPath = target.path;
    ADOConnection1.setLongAnswerLimit(reportAnswerLimit(value("ReportTimeout")));
    // Closing first means each open() starts from a closed connection, so a second call replaces
    // the previous target.
    ADOConnection1.close();
    // Every failed connection leaves its reason in the log: the operator's box says only that
    // the connection failed.
    QString why;
    // Reset before each attempt so failureKind() does not carry a previous attempt's reason.
    m_failure = qj::db::DbErrorKind::Other;
    if (!ADOConnection1.open(target, systemTables(), &why, &m_failure)) {
        qj::ui::writeLog(QStringLiteral("连接失败: ") + why);
        return CreateResult::ConnectFailed;
    }
    return CreateResult::Ok;
}

bool TDMData::DataModuleCreate() { return reportStart(openForStart()); }

TDMData::CreateResult TDMData::openForStart()
{
    // A restore or compaction killed half-way leaves its work copy (Data/DBtmp.mdb) beside the
    // database: a whole copy of the data that nothing will use. The next start removes it.
    try {
        // A failure to remove the work file is only logged; start-up goes on to open the database
        // either way.
        qj::db::removeWorkFile(compactWorkFile());
    } catch (const qj::db::DbError &e) {
        qj::ui::writeLog(e.message());
    }
    return open();
}

bool TDMData::reportStart(CreateResult result)
{
    switch (result) {
    case CreateResult::Ok:
        return true;
    case CreateResult::MissingIni:
        qj::ui::message(nullptr, QString(), QStringLiteral("系统无法找到配置文件！"),
                        qj::ui::PromptIcon::Information);
        return false;
    case CreateResult::ConnectFailed:
        qj::ui::message(nullptr, QString(), QStringLiteral("连接失败,请重新设置数据连接！"),
                        qj::ui::PromptIcon::Error);
        return false;
    }
    // Any result outside the three listed counts as a failure.
    return false;
}
