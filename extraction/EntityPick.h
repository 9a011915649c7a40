#pragma once
// One object picked by the user in the current drawing, as the commands that
// write into drawings ask for it.

#include "platform/cad/db/XqDbApi.h"

#include <string>

// Asks with the prompt until an object is picked: true with its id; false
// when the user cancels or answers with an empty input. A pick that names
// no object is asked again.
bool PickOneEntity(const std::string& prompt, XqDbObjectId& id);
