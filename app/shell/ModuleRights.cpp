/*
 * Reads one UserModule row on every check, so a changed right takes effect on the next call.
 */
#include "ModuleRights.h"

#include "platform/db/Query.h"
#include "platform/ui/DbErrorBox.h"

bool OperatorHasRight(qj::db::Connection &connection, const Session &session, int moduleId)
{
    if (session.userCode.isEmpty())
        return false;
    try {
        qj::db::Query q(connection);
        q.open(QStringLiteral("select IfCheck from UserModule where UseCode=? and ModuleId=?"),
               {session.userCode, moduleId});
        return !q.isEmpty() && q.fieldByName(QStringLiteral("IfCheck")).asBoolean();
    } catch (const qj::db::DbError &e) {
        qj::ui::logDbError(e);
        return false;
    }
}
