// The host's selection sets.

#include "platform/cad/db/XqSelection.h"

#include "platform/cad/core/XqSystemVariables.h"
#include "platform/cad/core/XqWildcard.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/cad/db/XqDbApi.h"
#include "platform/user/HostUser.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// The one store of sets, keyed by set id. As a static inside the function it is built on first
// use, and it is returned by reference so that callers change the store itself.
std::map<std::int64_t, std::vector<XqDbObjectId>>& heldSets() {
    static std::map<std::int64_t, std::vector<XqDbObjectId>> sets;
    return sets;
}
// Starts at 1 because id 0 marks a null set. It only counts up, so a leftover copy of a freed set
// does not come to name a newer one.
std::int64_t g_nextSetId = 1;
int g_refreshCount = 0;

struct FilterTerm {
    int code;        // 0 entity type, 8 layer
    std::string pattern;
};

// Splits the filter into terms and also joins the entity types with commas for the user request: a
// single "INSERT" record gives "INSERT". A null filter gives no terms and succeeds.
bool parseFilter(const XqResultBuffer* filter, std::vector<FilterTerm>& terms, std::string& typeText) {
    for (const XqResultBuffer* record = filter; record; record = record->next) {
        if (record->restype == RTDXF0 || record->restype == 0) {
            terms.push_back({0, record->text});
            typeText += (typeText.empty() ? "" : ",") + record->text;
        } else if (record->restype == 8) {
            terms.push_back({8, record->text});
        } else {
            return false;
        }
    }
    return true;
}

// Every term has to match, so an empty list accepts any entity.
bool meets(const XqDbEntity* entity, const std::vector<FilterTerm>& terms) {
    for (const FilterTerm& term : terms) {
        const std::string value = term.code == 0 ? entity->dxfName() : entity->layer();
        if (!XQCORE10_WildcardMatch(value, term.pattern, true)) return false;
    }
    return true;
}

// The common gate for both selection modes: an id is added only if it leads to a live entity that
// meets the terms. Attributes and sequence ends are left out even when the filter would match
// them.
void take(XqDbObjectId id, const std::vector<FilterTerm>& terms, std::vector<XqDbObjectId>& taken) {
    if (id.isNull()) return;
    const XqDbEntity* entity = XqDbEntity::cast(id.object());
    if (!entity || entity->isErased() || XqDbAttribute::cast(entity) || XqDbSequenceEnd::cast(entity)) return;
    if (!meets(entity, terms)) return;
    // A repeated id keeps its first place in the order. The search is linear, so its cost grows
    // with the number of objects already taken.
    if (std::find(taken.begin(), taken.end(), id) != taken.end()) return;
    taken.push_back(id);
}

} // namespace

int XQCORE10_SelectWithFilter(const char* mode, const char* prompt, const char* removePrompt,
                              const XqResultBuffer* filter, XqSelectionSet& set) {
    (void)removePrompt;
    // Cleared first, so every failing return below leaves the caller with a null set.
    set = XqSelectionSet();
    std::vector<FilterTerm> terms;
    std::string typeText;
    // The filter and the mode are checked before the user is asked; a bad one returns without a
    // prompt and without changing ERRNO.
    if (!parseFilter(filter, terms, typeText)) return RTERROR;
    // A null mode counts as the empty one, which asks the user.
    const std::string how = mode ? mode : "";
    const bool all = how == "X" || how == "_X";
    if (!all && !how.empty() && how != ":$" && how != "_:$") return RTERROR;
    const XqApDocument* document = XqApDocManager::instance().curDocument();

    std::vector<XqDbObjectId> taken;
    if (all) {
        if (!document) return RTERROR;
        const XqDbBlockTableRecord* modelSpace = document->database()->modelSpace();
        if (modelSpace)
            for (XqDbObjectId id : modelSpace->entityIds()) take(id, terms, taken);
    } else {
        xq::UserRequest request;
        request.kind = xq::UserRequestKind::SelectObjects;
        request.prompt = prompt ? prompt : "";
        // Only the entity types go into the request, not the layers, so the handles that come back
        // are still tested against all terms in take.
        request.filter = typeText;
        const xq::UserAnswer answer = xq::CurrentHostUser().answer(request);
        XqSetErrno(answer.errorNumber);
        if (answer.code != RTNORM) return answer.code;
        // Tested after the answer's code, so a cancelled prompt returns its own code even without
        // a current document.
        if (!document) return RTERROR;
        for (const std::string& handleText : answer.handles) {
            XqDbObjectId id;
            // A handle that cannot be resolved is skipped and does not fail the whole selection.
            if (XQRX10_IdFromHandleText(document->database(), handleText, id) == eOk) take(id, terms, taken);
        }
    }
    if (taken.empty()) return RTERROR;
    // An id is used up only once something was taken, so no empty set is ever held.
    set.id = g_nextSetId++;
    heldSets()[set.id] = std::move(taken);
    return RTNORM;
}

int XQCORE10_SelectWithFilter(const char* mode, const char* prompt, const XqResultBuffer* filter,
                              XqSelectionSet& set) {
    return XQCORE10_SelectWithFilter(mode, prompt, nullptr, filter, set);
}

int XQCORE10_SelectionSetLength(const XqSelectionSet& set, int& length) {
    // Uses find, because operator[] would add an empty set under an unknown id and so change the
    // count of held sets.
    auto it = heldSets().find(set.id);
    if (it == heldSets().end()) return RTERROR;
    length = static_cast<int>(it->second.size());
    return RTNORM;
}

int XQCORE10_SelectionSetName(const XqSelectionSet& set, int index, XqEntityName& name) {
    auto it = heldSets().find(set.id);
    // The test for end comes first, as the others read the set through the iterator; the sign is
    // tested before the index is cast to an unsigned type.
    if (it == heldSets().end() || index < 0 || static_cast<std::size_t>(index) >= it->second.size()) return RTERROR;
    name = XqEntityName();
    // The stored id is handed out without looking at the object again, so an object erased since
    // the selection still has its name returned.
    name.id = it->second[static_cast<std::size_t>(index)];
    return RTNORM;
}

int XQCORE10_SelectionSetFree(XqSelectionSet& set) {
    // Erasing an unknown id removes nothing and returns 0, which covers null sets and sets already
    // freed. Other copies of a freed set keep the old id and get RTERROR from then on.
    if (heldSets().erase(set.id) == 0) return RTERROR;
    set = XqSelectionSet();
    return RTNORM;
}

int XqSelectionSetCount() { return static_cast<int>(heldSets().size()); }

void XQCORE10_RefreshAfterScan() { ++g_refreshCount; }
int XqRefreshAfterScanCount() { return g_refreshCount; }
void XqResetRefreshAfterScanCount() { g_refreshCount = 0; }
