#pragma once
// The library's data module: the connections, shared queries and settings that the record-
// structure framework and its dialogs use, and the three transaction routines. A host that uses
// the framework makes one and sets dmDatabase; the program makes none, and every path of the
// framework does nothing while dmDatabase is unset.
#include "lib/controls/uFormDress.h"
#include "lib/controls/uXJGB2BIG.h"
#include "lib/controls/uXjMsgDlg.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/office/uXJADODB.h"

#include <QColor>
#include <QObject>
#include <QStringList>

#include <memory>

namespace qj::records {

/// The library-wide settings the dialogs read. Its line and label colours are the dressing's:
/// while a data module is made, every dialog the dressing dresses takes them as they stand.
struct TSysControl : qj::controls::TXJDressSettings {
    TSysControl()
        : qj::controls::TXJDressSettings{Qt::black, Qt::black}
    {
    }
    int ImeType = 0;          ///< 0 pinyin, 1 wubi, 2 wubi strokes, 3 standard
    QStringList LimitedCodes; ///< structure codes whose search shows at most LimitRows rows
    int LimitRows = 0;
    bool MatchModel = false;
};

/// The rights the operator is refused: a field naming one of them gets no grid column.
struct TFieldRights {
    QStringList Withheld;
    bool isWithheld(const QString &right) const
    {
        return Withheld.contains(right.trimmed(), Qt::CaseInsensitive);
    }
};

class TdmDatabase : public QObject {
    Q_OBJECT
public:
    /// alt is the second connection (the part-name type-ahead's); nullptr uses main for both.
    explicit TdmDatabase(qj::db::Connection &main, qj::db::Connection *alt = nullptr,
                         QObject *owner = nullptr);
    ~TdmDatabase() override;

    qj::db::Connection &MainConnection;
    qj::db::Connection &AltConnection;
    /// On MainConnection: SaveRecords writes through it inside that connection's transaction.
    TXJADOQuery RecordQuery;
    /// Loads and saves of stored structures.
    qj::db::Query ScratchQuery;
    qj::controls::TXJMsgdlg *msgbox;
    TSysControl SysControl;
    /// The GB2312-to-BIG5 converter: the library's one, on the table the program carries.
    const qj::controls::TXJGB2BIG &GB2BIG = qj::controls::TXJGB2BIG::shared();
    TFieldRights FieldRights;

    /// Begins a transaction on MainConnection. One left open is committed first (rolled back when
    /// that commit fails, the failure swallowed), so its work is kept.
    void BeginTrans();
    /// BeginTrans as a guard: unless committed through it, what ran is rolled back when it goes,
    /// an exception's way out included.
    qj::db::TransactionGuard Transaction();
    void CommitTrans();
    /// Rolls back when a transaction is open; otherwise nothing.
    void RollbackTrans();

private:
    /// Commits a transaction left open on MainConnection (rolled back, the failure swallowed,
    /// when that commit fails).
    void settleOpenTransaction();
};

/// The data module of the running host; nullptr in the program.
extern TdmDatabase *dmDatabase;

/// Shows a notice of the framework through the prompt seam.
void ShowFrameworkMessage(const QString &text);

} // namespace qj::records
