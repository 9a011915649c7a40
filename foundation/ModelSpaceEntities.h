#pragma once
// A walk over the entities of a drawing's model space.

#include <functional>

class XqDbDatabase;
class XqDbEntity;

// Opens each entity of the database's "*Model_Space" for read, in drawing
// order, hands it to the visitor and closes it again (an entity that does
// not open is passed over). False when the database is null or its model
// space cannot be opened.
bool ForEachModelSpaceEntity(XqDbDatabase* database, const std::function<void(XqDbEntity*)>& visit);
// The same for the entities that carry extended data of the application
// only, in the order they lie in memory: the walk costs the entities that
// carry the data, not all of model space.
bool ForEachModelSpaceEntityWithExtendedData(XqDbDatabase* database, const char* application,
                                             const std::function<void(XqDbEntity*)>& visit);
