// The host's command-line prompts and picks, answered by the user at the screen.

#include "platform/cad/db/XqPrompts.h"

#include "platform/cad/core/XqSystemVariables.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/cad/db/XqDbApi.h"
#include "platform/user/HostUser.h"

#include <climits>

namespace {

// Sends one request to the current user and copies the answer's error number into ERRNO whatever
// the result code is. A caller that finds an error of its own therefore has to set ERRNO after
// this returns. A null prompt becomes an empty text, because a std::string cannot be assigned from
// a null pointer.
xq::UserAnswer ask(xq::UserRequestKind kind, const char* prompt, bool allowSpaces = false) {
    xq::UserRequest request;
    request.kind = kind;
    request.prompt = prompt ? prompt : "";
    request.allowSpaces = allowSpaces;
    const xq::UserAnswer answer = xq::CurrentHostUser().answer(request);
    XqSetErrno(answer.errorNumber);
    return answer;
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    // A text of blanks alone ends here; substr with npos as its start would throw.
    if (first == std::string::npos) return std::string();
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Counts UTF-8 characters rather than bytes by skipping continuation bytes (binary 10xxxxxx): "é"
// is 0xC3 0xA9 and counts once, since 0xA9 & 0xC0 is 0x80.
std::size_t characterCount(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

} // namespace

XqEntityName XqEntityNameFromId(XqDbObjectId id) {
    XqEntityName name;
    name.id = id;
    return name;
}

XqStatus XQRX10_IdFromEntityName(const XqEntityName& name, XqDbObjectId& id) {
    // Written in both cases, so the caller's id is null after eNullObjectId.
    id = name.id;
    return name.id.isNull() ? eNullObjectId : eOk;
}

int XQCORE10_PickEntity(const char* prompt, XqEntityName& name, XqGePoint3d& point) {
    // Cleared before the user is asked, so each failing return leaves a null name; point keeps its
    // old value until the pick succeeds.
    name = XqEntityName();
    const xq::UserAnswer answer = ask(xq::UserRequestKind::PickEntity, prompt);
    if (answer.code != RTNORM) return answer.code;
    const std::string handleText = trimmed(answer.text);
    if (handleText.empty()) {
        XqSetErrno(kXqErrnoEmptyInput);
        return RTERROR;
    }
    const XqApDocument* document = XqApDocManager::instance().curDocument();
    XqDbObjectId id;
    // The document is tested first because its database is needed for the lookup.
    if (!document || XQRX10_IdFromHandleText(document->database(), handleText, id) != eOk) {
        XqSetErrno(kXqErrnoNothingPicked);
        return RTERROR;
    }
    XqDbObject* object = id.object();
    // A pick on an attribute gives the block reference it belongs to.
    if (XqDbAttribute::cast(object) && XqDbBlockReference::cast(object->ownerId().object())) {
        // Both id and object move to the owner, so the tests below judge the block reference and
        // name receives its id.
        id = object->ownerId();
        object = id.object();
    }
    // The entity cast comes first: it gives null for a null object, which keeps isErased from
    // being called on one.
    if (!XqDbEntity::cast(object) || object->isErased() || XqDbSequenceEnd::cast(object)) {
        XqSetErrno(kXqErrnoNothingPicked);
        return RTERROR;
    }
    name.id = id;
    point = XqGePoint3d(answer.point[0], answer.point[1], answer.point[2]);
    return RTNORM;
}

int XQCORE10_GetInteger(const char* prompt, int& value) {
    const xq::UserAnswer answer = ask(xq::UserRequestKind::GetInteger, prompt);
    if (answer.code != RTNORM) return answer.code;
    // The range is tested before the cast, so 2147483648 is refused instead of being narrowed.
    // ERRNO stays as the answer set it, and value is not touched.
    if (answer.integer < INT_MIN || answer.integer > INT_MAX) return RTERROR;
    value = static_cast<int>(answer.integer);
    return RTNORM;
}

int XQCORE10_GetReal(const char* prompt, double& value) {
    const xq::UserAnswer answer = ask(xq::UserRequestKind::GetReal, prompt);
    if (answer.code != RTNORM) return answer.code;
    value = answer.real;
    return RTNORM;
}

int XQCORE10_GetString(const char* prompt, bool allowSpaces, int maxChars, std::string& text) {
    const xq::UserAnswer answer = ask(xq::UserRequestKind::GetString, prompt, allowSpaces);
    if (answer.code != RTNORM) return answer.code;
    std::string value = answer.text;
    // Leading blanks go first, then the text is cut at the next blank: "  ab cd" becomes "ab".
    // Blanks alone give an empty text, which is not an error here. With allowSpaces the blanks at
    // both ends are kept.
    if (!allowSpaces) {
        const std::size_t first = value.find_first_not_of(" \t");
        value = first == std::string::npos ? std::string() : value.substr(first);
        const std::size_t end = value.find_first_of(" \t");
        if (end != std::string::npos) value.erase(end);
    }
    // Measured after the cut above, in characters. With maxChars 5, four characters pass and five
    // fail; zero or a negative maxChars sets no limit.
    if (maxChars > 0 && characterCount(value) >= static_cast<std::size_t>(maxChars)) return RTERROR;
    text = value;
    return RTNORM;
}

int XQCORE10_GetPoint(const XqGePoint3d* basePoint, const char* prompt, XqGePoint3d& point) {
    (void)basePoint;
    const xq::UserAnswer answer = ask(xq::UserRequestKind::PickPoint, prompt);
    if (answer.code != RTNORM) return answer.code;
    point = XqGePoint3d(answer.point[0], answer.point[1], answer.point[2]);
    return RTNORM;
}
