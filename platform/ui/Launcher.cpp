#include "Launcher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace qj::ui {
namespace {
std::function<bool(const LaunchRequest &)> &launcherFunction()
{
    static std::function<bool(const LaunchRequest &)> f;
    return f;
}
} // namespace

bool openExternal(const QString &fileOrUrl)
{
    if (const auto &f = launcherFunction())
        return f(LaunchRequest{fileOrUrl, {}, false});
    const QUrl url = QFileInfo::exists(fileOrUrl) ? QUrl::fromLocalFile(fileOrUrl)
                                                  : QUrl::fromUserInput(fileOrUrl);
    return QDesktopServices::openUrl(url);
}

bool startProgram(const QString &program, const QStringList &arguments)
{
    if (const auto &f = launcherFunction())
        return f(LaunchRequest{program, arguments, true});
    return QProcess::startDetached(program, arguments);
}

void setLauncher(std::function<bool(const LaunchRequest &)> launcher)
{
    launcherFunction() = std::move(launcher);
}

} // namespace qj::ui
