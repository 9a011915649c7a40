/*
 * Gives a symbol's pins as a heap-allocated list read by index, allows point prompts only inside a
 * counted session, and tests a symbol's block name against the project's unit patterns.
 */
#include "platform/product/symbols/PinPick.h"

#include "platform/cad/core/XqWildcard.h"
#include "platform/cad/db/XqPrompts.h"
#include "platform/product/symbols/SymbolDrawings.h"
#include "platform/product/symbols/SymbolProjectLink.h"

namespace {
// Sessions nest and share this one count: after two begins and one end, picking is still active.
int g_pickDepth = 0;
}

QbuitPinList* QBUIT_PinList(const XqDbBlockReference* symbol) {
    auto list = new QbuitPinList();
    if (!SymbolPinPositions(symbol, list->pins)) {
        delete list;
        return nullptr;
    }
    return list;
}

void QBUIT_FreePinList(QbuitPinList* list) { delete list; }

// A null list counts as 0 pins, so the range checks in the two readers below reject every index
// before the list is dereferenced.
int QBUIT_PinCount(const QbuitPinList* list) { return list ? static_cast<int>(list->pins.size()) : 0; }

std::string QBUIT_PinName(const QbuitPinList* list, int index) {
    if (index < 0 || index >= QBUIT_PinCount(list)) return "";
    return list->pins[static_cast<std::size_t>(index)].name;
}

XqGePoint3d QBUIT_PinPoint(const QbuitPinList* list, int index) {
    if (index < 0 || index >= QBUIT_PinCount(list)) return XqGePoint3d();
    return list->pins[static_cast<std::size_t>(index)].point;
}

void QBUIT_BeginPointPick() { ++g_pickDepth; }

void QBUIT_EndPointPick() {
    // A surplus end stops at 0, so the next begin still opens a session.
    if (g_pickDepth > 0) --g_pickDepth;
}

bool QBUIT_PointPickActive() { return g_pickDepth > 0; }

int QBUIT_GetPoint(const char* prompt, XqGePoint3d& point) {
    if (g_pickDepth <= 0) return RTERROR;
    return XQCORE10_GetPoint(nullptr, prompt ? prompt : "", point);
}

bool QBUNT_UnitFlagTest(XqDbObjectId id) {
    const XqDbBlockReference* ref = SymBlockRef(id);
    if (!ref) return false;
    std::string patterns;
    if (!SymProjectUnitPatterns(patterns)) return false;
    return XQCORE10_WildcardMatch(ref->blockName(), patterns, true);
}
