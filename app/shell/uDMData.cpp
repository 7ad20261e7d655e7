#include "uDMData.h"

#include "platform/ui/AppPaths.h"
#include "platform/ui/Prompt.h"

#include <QFileInfo>
#include <QSettings>

TDMData *DMData = nullptr;
QString DataPath;

TDMData::~TDMData() { ADOConnection1.close(); }

QString TDMData::resolveDataPath(const QString &iniPath)
{
    if (iniPath.startsWith(QLatin1String("\\\\")))
        return QString(iniPath).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (iniPath.startsWith(QLatin1Char('/')))
        return iniPath;
    return qj::programPath(QStringLiteral("Data/kelpo.dat"));
}

TDMData::CreateResult TDMData::open()
{
    const QString ini = qj::programPath(QStringLiteral("ConSQL.ini"));
    if (!QFileInfo::exists(ini))
        return CreateResult::MissingIni;
    QSettings settings(ini, QSettings::IniFormat);
    DataPath = resolveDataPath(settings.value(QStringLiteral("Server/Path")).toString().trimmed());
    ADOConnection1.close();
    if (!ADOConnection1.open(DataPath))
        return CreateResult::ConnectFailed;
    return CreateResult::Ok;
}

bool TDMData::DataModuleCreate()
{
    switch (open()) {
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
    return false;
}
