#include "DatabaseFileMenu.h"

#include "uBackupExit.h"
#include "uShowProcMess.h"

#include "app/shell/AcctInfo.h"
#include "app/shell/SystemTables.h"
#include "app/shell/uDMData.h"
#include "app/shell/uMain.h"
#include "app/shell/uPublic.h"
#include "platform/db/Maintenance.h"
#include "platform/ui/AppPaths.h"
#include "platform/ui/Clock.h"
#include "platform/ui/DbErrorBox.h"
#include "platform/ui/Prompt.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include <filesystem>

bool isSameFile(const QString &a, const QString &b)
{
    std::error_code ec;
    return std::filesystem::equivalent(QFile::encodeName(a).toStdString(), QFile::encodeName(b).toStdString(),
                                       ec);
}

bool isLocalDatabase() { return isSameFile(DataPath, qj::programPath(QStringLiteral("Data/kelpo.dat"))); }

QString backupFolder()
{
    const QString folder = qj::programPath(QStringLiteral("Backup"));
    QDir().mkpath(folder);
    return folder;
}

QString defaultBackupName()
{
    return QStringLiteral("Bck") + qj::clockToday().toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral(".QJB");
}

BackupResult askAndBackUp(qj::db::Connection &connection, QWidget *parent)
{
    const QString folder = backupFolder();
    QString file =
        qj::ui::saveFileName(parent, QStringLiteral("备份数据"), QDir(folder).filePath(defaultBackupName()),
                             QStringLiteral("Bck file (*.QJB)"));
    if (file.isEmpty())
        return BackupResult::Cancelled;
    // A name typed without an extension still lands where the restore dialog looks.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".QJB");
    try {
        qj::db::backupDatabase(connection, file);
    } catch (const qj::db::DbError &e) {
        qj::ui::logDbError(e);
        return BackupResult::Failed;
    }
    return BackupResult::Done;
}

void NBackupClick(qj::db::Connection &connection, QWidget *parent)
{
    if (qj::ui::message(parent, QStringLiteral("提示！"), QStringLiteral("是否确定备份数据？"),
                        qj::ui::PromptIcon::Question, QMessageBox::Ok | QMessageBox::Cancel,
                        QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    switch (askAndBackUp(connection, parent)) {
    case BackupResult::Cancelled:
        break;
    case BackupResult::Done:
        ShowInfo(QStringLiteral("备份成功！"), parent);
        break;
    case BackupResult::Failed:
        ShowInfo(QStringLiteral("备份不成功！"), parent);
        break;
    }
}

namespace {

/// A server database is restored for every workstation at once: restored under another
/// workstation's feet, its open lists and desks would write their old rows into the restored
/// data. True (after saying how many) while others are connected.
bool othersAreConnected(qj::db::Connection &connection, QWidget *parent)
{
    int others = 0;
    try {
        others = qj::db::otherConnectionCount(connection);
    } catch (const qj::db::DbError &) {
        ShowInfo(QStringLiteral("恢复不成功！"), parent);
        return true;
    }
    if (others == 0)
        return false;
    ShowInfo(
        QStringLiteral("另有%1个工作站正连接着数据库，不能恢复数据！\n请让其他工作站都退出本系统后再恢复。")
            .arg(others),
        parent);
    return true;
}

} // namespace

void NRestoreClick(qj::db::Connection &connection, TFrmMain *main)
{
    // A server database is restored in place, in one transaction; a shared file is not.
    if (!isLocalDatabase() && !connection.isServer()) {
        ShowInfo(QStringLiteral("当前使用的是共享数据库，不能在本机恢复数据！"), main);
        return;
    }
    if (othersAreConnected(connection, main))
        return;
    if (qj::ui::message(main, QStringLiteral("提示！"),
                        QStringLiteral("恢复前,用户不能进行任何操作,\n\n是否现在恢复数据？"),
                        qj::ui::PromptIcon::Question, QMessageBox::Ok | QMessageBox::Cancel,
                        QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    const QString file = qj::ui::openFileName(main, QStringLiteral("选择备份文件"), backupFolder(),
                                              QStringLiteral("QJBck file (*.QJB)"));
    if (file.isEmpty())
        return;
    // Open windows hold data of the database being replaced: a desk saving its list afterwards
    // would write it into the restored data. A window that keeps unsaved work stops the restore.
    if (main) {
        main->mdiArea()->closeAllSubWindows();
        if (!main->mdiArea()->subWindowList().isEmpty())
            return;
    }
    // Someone may have started the program while the file was chosen.
    if (othersAreConnected(connection, main))
        return;
    qj::db::Connection &c = connection;
    try {
        qj::db::restoreDatabase(c, file, compactWorkFile());
    } catch (const qj::db::DbError &) {
        ShowInfo(QStringLiteral("恢复不成功！"), main);
        return;
    }
    ShowInfo(QStringLiteral("恢复成功！"), main);
    // The settings and rights in use are copies of rows that were just replaced.
    EnsureAcctInfo(c);
    LoadAcctInfo(c, ProgramSession());
    if (main)
        main->ApplyUserRights();
}

void NCopaClick(qj::db::Connection &connection, QWidget *parent)
{
    // On a server the repair is the server's own VACUUM ANALYZE.
    if (!isLocalDatabase() && !connection.isServer()) {
        ShowInfo(QStringLiteral("当前使用的是共享数据库，不能在本机修复数据！"), parent);
        return;
    }
    auto progress = std::make_unique<TFrmShowProcMess>(parent);
    progress->Lb->setText(QStringLiteral("正在整理数据，请稍候... ..."));
    progress->show();
    progress->setProgress(20);
    try {
        qj::db::compactDatabase(connection, compactWorkFile());
    } catch (const qj::db::DbError &) {
        progress.reset();
        ShowInfo(QStringLiteral("数据整理出错！"), parent);
        return;
    }
    progress->setProgress(100);
    ShowInfo(QStringLiteral("数据整理成功！"), parent);
}

void ExitBackupAndCompact(qj::db::Connection &connection, QWidget *parent)
{
    if (!isLocalDatabase())
        return;
    qj::db::Connection &c = connection;
    if (!c.isOpen() && !c.open(DataPath, systemTables()))
        return;
    {
        TFrmBackupExit window(c, parent);
        qj::ui::execDialog(window);
    }
    try {
        qj::db::compactDatabase(c, compactWorkFile());
    } catch (const qj::db::DbError &e) {
        // The database stays as it was; the program ends all the same.
        qj::ui::logDbError(e);
    }
    c.close();
}
