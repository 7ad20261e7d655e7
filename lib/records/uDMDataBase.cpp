/*
 * Makes the data module's two queries and message dialog on the main connection and installs its
 * settings as the dressing's. When it is destroyed, it unhooks the global pointer and the dressing
 * only if they still point at it. It runs the transaction routines on MainConnection, settling any
 * transaction left open before a new one begins.
 */
#include "uDMDataBase.h"

#include "platform/ui/Prompt.h"

namespace qj::records {

TdmDatabase *dmDatabase = nullptr;

TdmDatabase::TdmDatabase(qj::db::Connection &main, qj::db::Connection *alt, QObject *owner)
    : QObject(owner)
    , MainConnection(main)
    , AltConnection(alt ? *alt : main)
    , RecordQuery(main)
    , ScratchQuery(main)
    , msgbox(new qj::controls::TXJMsgdlg(this))
{
    // From here on, dialogs dressed by the dressing read SysControl's colours; the destructor
    // removes them only while they are still this module's.
    qj::controls::SetDressSettings(&SysControl);
}

TdmDatabase::~TdmDatabase()
{
    if (dmDatabase == this)
        dmDatabase = nullptr;
    if (qj::controls::DressSettings() == &SysControl)
        qj::controls::SetDressSettings(nullptr);
}

void TdmDatabase::settleOpenTransaction()
{
    if (!MainConnection.inTransaction())
        return;
    // A failed commit is followed by a rollback, and errors from both are swallowed, so the new
    // transaction can still begin.
    try {
        MainConnection.commit();
    } catch (const qj::db::DbError &) {
        try {
            if (MainConnection.inTransaction())
                MainConnection.rollback();
        } catch (const qj::db::DbError &) {
        }
    }
}

void TdmDatabase::BeginTrans()
{
    settleOpenTransaction();
    MainConnection.beginTransaction();
}

qj::db::TransactionGuard TdmDatabase::Transaction()
{
    settleOpenTransaction();
    return qj::db::TransactionGuard(MainConnection);
}

void TdmDatabase::CommitTrans() { MainConnection.commit(); }

void TdmDatabase::RollbackTrans()
{
    if (MainConnection.inTransaction())
        MainConnection.rollback();
}

void ShowFrameworkMessage(const QString &text)
{
    qj::ui::message(nullptr, QStringLiteral("提示"), text, qj::ui::PromptIcon::Information);
}

} // namespace qj::records
