#pragma once
// The host's command-line prompts and picks. Each prompt is one request to
// the user at the screen (xq::CurrentHostUser()); the answer's result code is
// returned, and the system variable ERRNO is set from the answer (52 when an
// object pick was answered with an empty input). Prompt texts are passed to
// the user as they are (leading "\n" included) and are not printed on the
// command line.

#include "platform/cad/core/XqCoreTypes.h"
#include "platform/cad/core/XqGeometry.h"

#include <string>

// ERRNO values the prompts set.
constexpr int kXqErrnoNothingPicked = 7; // the pick named no object of the current drawing
constexpr int kXqErrnoEmptyInput = 52;   // the pick was answered with an empty input

// Lets the user pick one object of the current drawing. RTNORM with the
// object's name and the picked point; RTCAN; RTERROR with ERRNO 52 for an
// empty answer, 7 for a handle that names no entity of the current drawing
// (also without a current document), or the answer's ERRNO.
int XQCORE10_PickEntity(const char* prompt, XqEntityName& name, XqGePoint3d& point);
// The object id of an entity name: eNullObjectId for a null name.
XqStatus XQRX10_IdFromEntityName(const XqEntityName& name, XqDbObjectId& id);
// An entity name for an id (the host's side of picks and selections).
XqEntityName XqEntityNameFromId(XqDbObjectId id);

// Integer prompt: RTNORM with the value; RTERROR for a value outside the
// 32-bit range; the answer's code otherwise (RTCAN, RTNONE...).
int XQCORE10_GetInteger(const char* prompt, int& value);
int XQCORE10_GetReal(const char* prompt, double& value);
// Text prompt. Without allowSpaces the text ends at its first space or tab
// (as the command line ends an input there). A text of maxChars characters
// or more (counting the terminator of the host's buffer, so at most
// maxChars - 1 fit) gives RTERROR and nothing.
int XQCORE10_GetString(const char* prompt, bool allowSpaces, int maxChars, std::string& text);
// Point prompt; basePoint (may be null) is the point the rubber band starts at.
int XQCORE10_GetPoint(const XqGePoint3d* basePoint, const char* prompt, XqGePoint3d& point);
