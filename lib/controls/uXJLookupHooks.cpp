/*
 * Each hook is one function-local static, empty on first use, which callers assign and call
 * through the returned reference.
 */
#include "uXJLookupHooks.h"

namespace qj::controls {

TShowSelectDialog &ShowSelectDialog()
{
    static TShowSelectDialog hook;
    return hook;
}

TShowImeLookup &ShowImeLookup()
{
    static TShowImeLookup hook;
    return hook;
}

TShowFieldLookup &ShowFieldLookup()
{
    static TShowFieldLookup hook;
    return hook;
}

} // namespace qj::controls
