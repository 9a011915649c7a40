#pragma once
// The check layer "WARNING" and the application name "DWG_CHECK" that every
// mark drawn into a drawing needs.

#include "platform/cad/core/XqCoreTypes.h"

#include <string>

class XqDbDatabase;

// The layer on which every mark lies.
constexpr const char* kCheckLayerName = "WARNING";

// Registers the application name: without a database in the host's working
// database (already there, or the host registers it); with one in that
// database's registered-application table. True when the name is there.
bool RegisterAppName(const std::string& name, XqDbDatabase* database);

// Registers "DWG_CHECK" in the database and gives the id of its layer
// "WARNING", making the layer (colour 6, linetype "HIDDEN" when the drawing
// has it) when it is missing; an existing layer is left as it is.
bool EnsureCheckLayer(XqDbDatabase* database, XqDbObjectId& layerId);
