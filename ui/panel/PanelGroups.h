#pragma once
// The panel-layout symbols of the drawings (kind "BAN") and the simulated
// elements placed on them: the main window groups its cam switches, push
// buttons and loads by the panel symbol that carries the same full device
// name; the panel-operation dialog works the groups whose first element is
// a cam switch or a button actuator.

#include "platform/product/symbols/EntityRef.h"

#include <map>
#include <string>

struct PanelSymbolGroup;

// Full device name ("panel/unit/device") -> the panel-layout symbol. With a
// project open: the "BAN" symbols of every included drawing (a later symbol
// of the same name replaces an earlier one); without one: the "BAN" block
// references of the current drawing's model space.
void MapBanSymbolsByDeviceName(std::map<std::string, EntityRef>& map);

// The group's first element is a button actuator standing in its operated
// position (its state is not its rest state).
bool IsButtonGroupLatched(const PanelSymbolGroup& group);

// The group's first element is a cam switch or a button actuator.
bool IsOperablePanelGroup(const PanelSymbolGroup& group);
