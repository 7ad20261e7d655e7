/*
 * Appends stamped lines to kelpo.log, kept beside the program when this user may write there and
 * otherwise in the user's local data folder; each write opens, appends and closes the file.
 */
#include "ProgramLog.h"

#include "AppPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace qj::ui {

namespace {
const QString LogName = QStringLiteral("kelpo.log");
}

QString logFilePath()
{
    const QString beside = programPath(LogName);
    const QFileInfo file(beside);
    // An existing log must itself be writable; a missing one needs a writable folder to be created
    // in.
    if (file.exists() ? file.isWritable() : QFileInfo(programDir()).isWritable())
        return beside;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)).filePath(LogName);
}

void writeLog(const QString &text)
{
    const QString path = logFilePath();
    // The user's data folder may not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    // Newlines become spaces so each entry stays on one line.
    const QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) +
                         QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')) + QLatin1Char('\n');
    f.write(line.toUtf8());
}

} // namespace qj::ui
