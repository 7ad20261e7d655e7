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

namespace qj::office {

void replaceFiles(const std::vector<FileReplacement> &files)
{
    std::vector<std::unique_ptr<QTemporaryFile>> temps;
    for (const FileReplacement &f : files) {
        const QFileInfo info(f.target);
        // A hidden name in the target's own folder: the rename stays on one disk.
        auto temp = std::make_unique<QTemporaryFile>(
            info.absoluteDir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".XXXXXX")
                                        + f.tempSuffix));
        if (!temp->open())
            throw OfficeError(QStringLiteral("无法写入文件“%1”：%2")
                                  .arg(QDir::toNativeSeparators(f.target), temp->errorString()));
        temp->close();
        f.write(temp->fileName());
        temps.push_back(std::move(temp));
    }
    for (size_t i = 0; i < files.size(); ++i) {
        // rename() replaces the target in one step where QFile::rename would refuse.
        if (std::rename(QFile::encodeName(temps[i]->fileName()).constData(),
                        QFile::encodeName(files[i].target).constData())
            != 0)
            throw OfficeError(QStringLiteral("无法写入文件“%1”：%2")
                                  .arg(QDir::toNativeSeparators(files[i].target),
                                       QString::fromLocal8Bit(std::strerror(errno))));
        temps[i]->setAutoRemove(false);
    }
}

} // namespace qj::office
