/*
 * Repeats the pick until the picked name resolves to an object id or the user gives up; ERRNO
 * tells an empty input from a missed pick, which is asked again.
 */
#include "extraction/EntityPick.h"

#include "platform/cad/core/XqSystemVariables.h"
#include "platform/cad/db/XqPrompts.h"

bool PickOneEntity(const std::string& prompt, XqDbObjectId& id) {
    for (;;) {
        XqEntityName name;
        XqGePoint3d point;
        const int rc = XQCORE10_PickEntity(prompt.c_str(), name, point);
        if (rc == RTCAN) return false;
        if (rc == RTERROR && XqSystemVariableInt("ERRNO") == kXqErrnoEmptyInput) return false;
        if (rc == RTNORM && XQRX10_IdFromEntityName(name, id) == eOk) return true;
    }
}
