#include "platform/office/ReplaceFile.h"

#include "platform/office/XlsxGrid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace qj::office {

namespace {

/// The process's file-creation mask. Linux tells it in /proc without changing it; elsewhere it
/// is read by setting it and putting it back.
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask);
            }
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

/// The finished file gets the permissions of the file it replaces, or those any new file of
/// this user gets.
void givePermissionsOfTarget(const QString &temp, const QString &target)
{
    struct stat old {};
    if (::stat(QFile::encodeName(target).constData(), &old) == 0)
        ::chmod(QFile::encodeName(temp).constData(), old.st_mode & 07777);
    else
        giveNewFilePermissions(temp);
}

} // namespace

void giveNewFilePermissions(const QString &path)
{
    ::chmod(QFile::encodeName(path).constData(), 0666 & ~currentUmask());
}

ReplacementFile::ReplacementFile(const QString &target, const QString &tempSuffix)
    : m_target(target)
{
    const QFileInfo info(target);
    m_temp = std::make_unique<QTemporaryFile>(info.absoluteDir().filePath(
        QStringLiteral(".") + info.fileName() + QStringLiteral(".XXXXXX") + tempSuffix));
    if (!m_temp->open())
        throw OfficeError(QStringLiteral("无法写入文件“%1”：%2")
                              .arg(QDir::toNativeSeparators(target), m_temp->errorString()));
    m_temp->close();
}

ReplacementFile::~ReplacementFile() = default;

QString ReplacementFile::path() const { return m_temp->fileName(); }

void ReplacementFile::commit()
{
    givePermissionsOfTarget(path(), m_target);
    // rename() replaces the target in one step where QFile::rename would refuse.
    if (std::rename(QFile::encodeName(path()).constData(), QFile::encodeName(m_target).constData()) != 0)
        throw OfficeError(
            QStringLiteral("无法写入文件“%1”：%2")
                .arg(QDir::toNativeSeparators(m_target), QString::fromLocal8Bit(std::strerror(errno))));
    m_temp->setAutoRemove(false);
}

void replaceFiles(const std::vector<FileReplacement> &files)
{
    std::vector<std::unique_ptr<ReplacementFile>> temps;
    for (const FileReplacement &f : files) {
        auto temp = std::make_unique<ReplacementFile>(f.target, f.tempSuffix);
        f.write(temp->path());
        temps.push_back(std::move(temp));
    }
    for (const auto &temp : temps)
        temp->commit();
}

} // namespace qj::office
