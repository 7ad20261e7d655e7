#pragma once
// The operations of the main window on the database as a whole: "数据备份", "数据恢复",
// "数据修复", and the backup and compaction when the program ends. Backups go to the Backup
// folder beside the program. A shared database (ConSQL.ini naming another file than the local
// Data/kelpo.dat) is backed up like the local one, but neither restored nor compacted here: other
// workstations have it open.
#include <QString>

class QWidget;
class TFrmMain;

namespace qj::db {
class Connection;
}

/// True when both names lead to one file (the same file under another path or a link counts).
bool isSameFile(const QString &a, const QString &b);
/// True when the database in use is the local Data/kelpo.dat beside the program.
bool isLocalDatabase();
/// The Backup folder beside the program, created when missing.
QString backupFolder();
/// "Bck" + the computer's date as yyyyMMdd + ".QJB", e.g. Bck20130520.QJB.
QString defaultBackupName();

enum class BackupResult { Cancelled, Done, Failed };
/// The save dialog "备份数据" in the Backup folder with the default name, then the backup of the
/// database in use into the chosen file.
BackupResult askAndBackUp(qj::db::Connection &connection, QWidget *parent);

/// "数据备份": the question, the save dialog, "备份成功！" or "备份不成功！".
void NBackupClick(qj::db::Connection &connection, QWidget *parent);
/// "数据恢复": the question, the open dialog, then the checked, atomic replace of the database;
/// "恢复成功！" or "恢复不成功！". The windows of the main window are closed first (they show
/// the data being replaced); the settings and the operator's rights are read again after.
void NRestoreClick(qj::db::Connection &connection, TFrmMain *main);
/// "数据修复": the compaction with its progress window; "数据整理成功！" or "数据整理出错！".
void NCopaClick(qj::db::Connection &connection, QWidget *parent);
/// The end of the program with a local database: the exit backup window, then the compaction.
/// Runs with the connection closed and leaves it closed; a failure changes nothing and says
/// nothing (the program ends anyway).
void ExitBackupAndCompact(qj::db::Connection &connection, QWidget *parent);
