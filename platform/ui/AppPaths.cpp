/*
 * An optional override folder, held in a function-local static, wins over the executable's folder;
 * programPath joins onto whichever applies.
 */
#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>

namespace qj {
namespace {
QString &overrideDir()
{
    static QString dir;
    return dir;
}
} // namespace

QString programDir()
{
    if (!overrideDir().isEmpty())
        return overrideDir();
    return QCoreApplication::applicationDirPath();
}

// An empty dir removes the override.
void setProgramDir(const QString &dir) { overrideDir() = dir; }

QString programPath(const QString &relative) { return QDir(programDir()).filePath(relative); }

} // namespace qj
