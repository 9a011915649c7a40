#pragma once
// The product's pin library (QBUIT): a symbol's pins as a list of names and
// points, and the point pick the through-pin linking asks with; the unit
// flag of a symbol (QBUNT).

#include "platform/cad/db/XqDbApi.h"
#include "platform/product/symbols/SymbolPins.h"

#include <string>
#include <vector>

struct QbuitPinList {
    std::vector<SymbolPin> pins;
};

// The pins of a symbol (open block reference) in pin order, named "P1"...;
// null when its pins cannot be read. Freed with QBUIT_FreePinList.
QbuitPinList* QBUIT_PinList(const XqDbBlockReference* symbol);
void QBUIT_FreePinList(QbuitPinList* list);
int QBUIT_PinCount(const QbuitPinList* list);
// "" outside the list.
std::string QBUIT_PinName(const QbuitPinList* list, int index);
// (0, 0, 0) outside the list.
XqGePoint3d QBUIT_PinPoint(const QbuitPinList* list, int index);

// A point pick session: begin, any number of points, end.
void QBUIT_BeginPointPick();
void QBUIT_EndPointPick();
bool QBUIT_PointPickActive();
// Asks for a point (the host's point prompt). RTNORM (5100) with the point;
// the prompt's code otherwise; RTERROR outside a session.
int QBUIT_GetPoint(const char* prompt, XqGePoint3d& point);

// True when the symbol is a unit made of separate terminal symbols: its
// block name matches a pattern of the project's "QX7_UNIT" list.
bool QBUNT_UnitFlagTest(XqDbObjectId id);
