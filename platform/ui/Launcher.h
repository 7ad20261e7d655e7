#pragma once
// Opening a file or URL in another application, or starting another program. Tests install a
// recorder so nothing is ever started from a test.
#include <QString>
#include <QStringList>
#include <functional>

namespace qj::ui {

struct LaunchRequest {
    QString target;      // a file path or URL to open, or a program to start
    QStringList arguments;
    bool isProgram = false;
};

/// Opens a file or URL with the desktop's default application; false when it could not.
bool openExternal(const QString &fileOrUrl);
/// Starts a program detached, with an argument list (never a shell string).
bool startProgram(const QString &program, const QStringList &arguments = {});

/// Installs a launcher for tests; an empty function restores the real one.
void setLauncher(std::function<bool(const LaunchRequest &)> launcher);

} // namespace qj::ui
