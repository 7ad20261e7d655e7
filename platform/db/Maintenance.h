#pragma once
// Operations on a database as a whole: backup, restore, compaction, checking a file, and copying
// the data of one database into another (the data upgrade). Windows call these and never reach
// the engine themselves. Each operation either completes or leaves the database in use as it was:
// copies are written under another name, checked, and only then put in place by a rename.
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace qj::db {

/// How far a whole-database operation has got; the windows move their progress bars on it. A
/// handler that throws stops the operation as a failure would: the database stays as it was.
enum class MaintenanceStage {
    Copied,   ///< the copy is written (under its temporary name)
    Checked,  ///< the copy passed the check; next it replaces its target
    Replaced, ///< the copy is in place (and the connection reopened where it was replaced)
};
using StageHandler = std::function<void(MaintenanceStage)>;

/// Why the file is not a sound database of this system, or an empty text when it is: it must
/// open read-only as a database of this system (holding systemTables), pass the engine's quick
/// integrity check and, when reference is given, hold every data table that the reference
/// database holds. Answers a question only: the file is never changed.
QString checkDatabaseFile(const QString &path, const QStringList &systemTables,
                          Connection *reference = nullptr);

/// Copies the database in use (committed data only, while others may keep working) into
/// targetFile: written beside it under a temporary name, checked, then renamed over it, so an
/// earlier file of that name stays untouched until a sound copy replaces it, and a failure
/// leaves no partial file. Throws DbError.
void backupDatabase(Connection &connection, const QString &targetFile, const StageHandler &onStage = {});

/// Replaces the database in use by the content of backupFile: the file is checked against the
/// database in use first, copied to workFile (beside the database, owner-only from its
/// creation; a leftover of an earlier failure is removed first), checked again, and renamed
/// over the database; the connection is reopened. On any failure the database and the
/// connection are as they were and workFile is gone. A server database takes the file's rows in
/// one transaction, refused while another session is connected to it, and its restore mark
/// moves on (Backend.h): a workstation whose session was away meanwhile is refused when it
/// connects anew, never writing into the restored data. Throws DbError.
void restoreDatabase(Connection &connection, const QString &backupFile, const QString &workFile,
                     const StageHandler &onStage = {});

/// Compacts the database in use: a compacted copy is written to workFile (beside the
/// database, owner-only from its creation; a leftover of an earlier failure is removed
/// first), checked, renamed over the
/// database, and the connection reopened. On any failure the database and the connection are
/// as they were and workFile is gone. A server database is vacuumed and analysed in place,
/// its own tables only. Throws DbError.
void compactDatabase(Connection &connection, const QString &workFile, const StageHandler &onStage = {});

/// Creates path as a new, empty file that only its owner may read and write (whatever the
/// umask), for a work copy of the whole database: the data are never readable by other users,
/// not even for the moment between creating and filling the copy. Throws DbError when the file
/// exists already (a link planted there included) or cannot be made.
void createOwnerOnlyFile(const QString &path);

/// Makes a new database of this system's layout from SQL scripts in emptyFile, an existing
/// empty file that keeps the permissions its maker gave it (a copy of the data that only its
/// owner may read). Throws DbError.
void createDatabaseIn(const QString &emptyFile, const QStringList &scriptFiles);

/// Removes a work copy and the engine's journal files beside it: a leftover of a restore or a
/// compaction that was killed holds all the data. Throws DbError when one of them stays.
void removeWorkFile(const QString &workFile);

/// How many other sessions are connected to the server database in use (other workstations,
/// a keeper's tools); 0 for a file, where the engine cannot tell.
int otherConnectionCount(Connection &connection);

/// The tables of a database that hold data, in name order: views and the engine's own tables
/// are left out.
QStringList dataTableNames(Connection &connection);

/// Which tables and columns copyCommonTables leaves alone.
struct TableCopyRules {
    /// True for a table (by its name in the source) that is not to be copied.
    std::function<bool(const QString &table)> skipTable;
    /// Columns never copied (compared without regard to letter case), e.g. the AutoNumber "Id"
    /// that the target assigns itself.
    QStringList skipColumns;
    /// Told before each source table: its place and the number of source tables.
    std::function<void(int index, int count)> progress;
    /// Each table's indexes (other than those of its key and UNIQUE columns) are made again
    /// after its rows are in, instead of taking every row in turn: one sort per index rather
    /// than a million scattered index writes.
    bool indexesAfterRows = false;
};

/// Replaces the rows of every table that both databases hold (names compared without regard to
/// letter case) by the rows of the source: the target table is emptied, then each source row is
/// inserted with the columns that both tables have. Values are read typed and written as the
/// target column's kind through bound values (a Yes/No comes out 0/1), so the two connections
/// may be of different engines. Tables or columns on one side only are left alone. Runs no
/// transaction of its own: the caller puts the whole copy in one on the target. Throws DbError.
void copyCommonTables(Connection &source, Connection &target, const TableCopyRules &rules);

/// A name quoted as an SQL identifier ("a""b"), for table and column names read from a file.
QString quoteIdentifier(const QString &name);

} // namespace qj::db
