/*
 * Gives every export a fresh name in the export folder, writes it under a hidden part file beside
 * that name, renames the part to the name, then opens it. exportToNewFile draws names from
 * newExportPath, which joins fileNamePart's cleaned caption to the clock's time, and shows any
 * failure with reasonOf's text. exportFolder reads the override that setExportFolder sets, then
 * falls back to the documents folder and then the home folder.
 */
#include "platform/office/ExportFile.h"

#include "platform/db/DbError.h"
#include "platform/office/ReplaceFile.h"
#include "platform/office/XlsxGrid.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Launcher.h"
#include "platform/ui/Prompt.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace qj::office {

namespace {

// A function-local static holding the folder that setExportFolder sets; while it is empty,
// exportFolder uses the default.
QString &folderOverride()
{
    static QString folder;
    return folder;
}

/// The caption as a file name: no path separators, no characters other desktops refuse, no
/// leading dot (a hidden file).
QString fileNamePart(const QString &caption)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString name;
    for (const QChar ch : caption.trimmed())
        if (!forbidden.contains(ch) && ch.unicode() >= 0x20)
            name += ch;
    // Dots are stripped after the filter and before the second trim, so "..  报表" becomes "报表".
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    // A caption made only of forbidden characters, control characters, dots or spaces gives the
    // name 导出.
    return name.trimmed().isEmpty() ? QStringLiteral("导出") : name.trimmed();
}

// Takes the reason text of OfficeError or DbError where the exception is one; any other
// exception's what() is read in the local 8-bit encoding.
QString reasonOf(const std::exception &error)
{
    if (const auto *office = dynamic_cast<const OfficeError *>(&error))
        return office->reason();
    if (const auto *db = dynamic_cast<const qj::db::DbError *>(&error))
        return db->message();
    return QString::fromLocal8Bit(error.what());
}

} // namespace

QString exportFolder()
{
    QString folder = folderOverride();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    QDir().mkpath(folder);
    return folder;
}

void setExportFolder(const QString &folder) { folderOverride() = folder; }

QString newExportPath(const QString &caption, const QString &suffix)
{
    const QDir folder(exportFolder());
    const QString base =
        fileNamePart(caption) + u'_' + qj::clockNow().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString path = folder.filePath(base + suffix);
    // With base.xlsx taken the next name tried is base(2).xlsx, then base(3).xlsx, until one is
    // free.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder.filePath(base + QStringLiteral("(%1)").arg(n) + suffix);
    return path;
}

ExportResult exportToNewFile(QWidget *parent, const QString &caption, const QString &suffix,
                             const std::function<void(const QString &path)> &write,
                             const QString &noViewerText)
{
    ExportResult result;
    QString target = newExportPath(caption, suffix);
    QString reason;
    {
        // The part file sits in the same folder, so taking the final name is a rename on one
        // disk; it is removed with this object whenever the export does not complete.
        QTemporaryFile part(QDir(exportFolder()).filePath(QStringLiteral(".kelpo-export-XXXXXX.part")));
        if (!part.open()) {
            reason = part.errorString();
        } else {
            // Closed so that write can open the path itself; the object still owns the file and
            // removes it when the block ends, unless auto-remove is turned off.
            part.close();
            try {
                write(part.fileName());
                // Set before the rename, so the file never shows under its final name with the
                // temporary file's owner-only permissions.
                giveNewFilePermissions(part.fileName());
                // rename() never replaces a file: should another take the name meanwhile, the
                // export takes the next free one.
                while (!part.rename(target)) {
                    // A rename that failed with no file at the target is a real failure; with a
                    // file there, another took the name and a new name is drawn.
                    if (!QFileInfo::exists(target)) {
                        reason = part.errorString();
                        break;
                    }
                    target = newExportPath(caption, suffix);
                }
                // The file is kept only on success; on any failure the part is removed when the
                // block closes.
                if (reason.isEmpty())
                    part.setAutoRemove(false);
            } catch (const std::exception &error) {
                reason = reasonOf(error);
            }
        }
    }
    // On failure the result stays Failed with an empty path.
    if (!reason.isEmpty()) {
        qj::ui::message(
            parent, QString(),
            QStringLiteral("导出失败：无法写入文件“%1”。\n%2").arg(QDir::toNativeSeparators(target), reason),
            qj::ui::PromptIcon::Error);
        return result;
    }
    result.path = target;
    // A written file counts as written whether or not a viewer opens it; only the outcome tells
    // the two apart.
    if (qj::ui::openDocument(target)) {
        result.outcome = ExportResult::Outcome::Opened;
    } else {
        result.outcome = ExportResult::Outcome::NotOpened;
        qj::ui::message(parent, QString(), noViewerText, qj::ui::PromptIcon::None);
    }
    return result;
}

} // namespace qj::office
