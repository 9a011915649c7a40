#pragma once
// The product's entity support (QBSUP): adding an entity to a drawing's
// model space and finding or making a layer.

#include "platform/cad/db/XqDbApi.h"

#include <string>

// Appends a new entity (in no database yet) to the model space of the
// database; the entity stays open for write (the caller closes it) and its
// id is returned. Null id on failure: the entity is then still the caller's.
XqDbObjectId QBSUP_AddEntityToModelSpace(XqDbDatabase* database, XqDbEntity* entity);
// The layer of that name (ignoring case); with create 1 a missing layer is
// made (colour 7, linetype CONTINUOUS) and closed. False when it is missing
// (create 0) or cannot be made.
bool QBSUP_GetOrCreateLayer(XqDbDatabase* database, const std::string& name, int create, XqDbObjectId& layerId);
