/*
 * The program's one Session, made on the first call and shared by every caller.
 */
#include "Session.h"

Session &ProgramSession()
{
    static Session session;
    return session;
}
