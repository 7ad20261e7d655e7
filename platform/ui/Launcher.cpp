/*
 * Opens files and URLs through the desktop, with two function-local hooks that tests fill: a
 * launcher that replaces the actual opening, and an answer that replaces the xdg-mime question.
 * openDocument asks hasDesktopOpener first and opens only when a program is registered or the
 * desktop cannot tell.
 */
#include "Launcher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QUrl>

#include <optional>

namespace qj::ui {
namespace {
std::function<bool(const LaunchRequest &)> &launcherFunction()
{
    static std::function<bool(const LaunchRequest &)> f;
    return f;
}

std::function<QString(const QString &)> &openerQuery()
{
    static std::function<QString(const QString &)> f;
    return f;
}

/// The desktop entry the desktop's settings name for a MIME type ("" none); nullopt when it
/// cannot be asked.
std::optional<QString> askDesktop(const QString &mimeType)
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    // xdg-mime gets three seconds to start and five to finish; a hung query is killed and reaped
    // before nullopt is returned.
    if (!query.waitForStarted(3000))
        return std::nullopt;
    if (!query.waitForFinished(5000)) {
        query.kill();
        query.waitForFinished(1000);
        return std::nullopt;
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

} // namespace

bool openExternal(const QString &fileOrUrl)
{
    if (const auto &f = launcherFunction())
        return f(LaunchRequest{fileOrUrl});
    // An existing path becomes a local-file URL, so a file name is never read as a web address;
    // anything else is parsed as user input.
    const QUrl url =
        QFileInfo::exists(fileOrUrl) ? QUrl::fromLocalFile(fileOrUrl) : QUrl::fromUserInput(fileOrUrl);
    return QDesktopServices::openUrl(url);
}

bool hasDesktopOpener(const QString &file)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension);
    if (const auto &f = openerQuery())
        return !f(type.name()).isEmpty();
    // A test launcher with no test answer, or a type the database cannot name, counts as having an
    // opener, so the real desktop is not asked.
    if (launcherFunction() || !type.isValid() || type.isDefault())
        return true;
    const std::optional<QString> entry = askDesktop(type.name());
    // nullopt (the desktop could not be asked) also yields true; only an empty answer means no
    // program.
    return !entry || !entry->isEmpty();
}

bool openDocument(const QString &file) { return hasDesktopOpener(file) && openExternal(file); }

void setLauncher(std::function<bool(const LaunchRequest &)> launcher)
{
    launcherFunction() = std::move(launcher);
}

void setDesktopOpenerQuery(std::function<QString(const QString &mimeType)> query)
{
    openerQuery() = std::move(query);
}

} // namespace qj::ui
