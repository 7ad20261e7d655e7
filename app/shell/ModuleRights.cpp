#include "ModuleRights.h"

#include "uDMData.h"
#include "uPublic.h"

#include "platform/db/Query.h"
#include "platform/ui/DbErrorBox.h"

bool OperatorHasRight(int moduleId)
{
    if (ProgramSession().userCode.isEmpty() || !DMData)
        return false;
    try {
        qj::db::Query q(DMData->ADOConnection1);
        q.open(QStringLiteral("select IfCheck from UserModule where UseCode=? and ModuleId=?"),
               {ProgramSession().userCode, moduleId});
        return !q.isEmpty() && q.fieldByName(QStringLiteral("IfCheck")).asBoolean();
    } catch (const qj::db::DbError &e) {
        qj::ui::logDbError(e);
        return false;
    }
}
