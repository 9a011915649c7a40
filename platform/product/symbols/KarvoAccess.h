#pragma once
// The product's reference library: references to drawing objects (drawing
// path + handle), lists of them, and handles written as text.

#include "platform/cad/core/XqCoreTypes.h"
#include "platform/product/symbols/EntityRef.h"

#include <string>
#include <string_view>

class XqApDocument;
class XqDbEntity;

// ---- lists ----
EntityRefArray KARVOACS_EntityRefArrayConstruct();
void KARVOACS_EntityRefArrayAppend(EntityRefArray& array, const EntityRef& ref);
bool KARVOACS_EntityRefArrayContains(const EntityRefArray& array, const EntityRef& ref);

// ---- references ----
bool KARVOACS_EntityRefIsNull(const EntityRef& ref);
// Makes the reference null (the reference no longer names anything).
void KARVOACS_EntityRefRelease(EntityRef& ref);
// The reference of an entity of a database: the database's drawing path and
// the entity's handle; null when the entity is null, belongs to no database
// or its database has no file name.
EntityRef KARVOACS_EntityRefFromEntity(const XqDbEntity* entity);
// The same for an object id; null for a null or invalid id.
EntityRef KARVOACS_EntityRefFromId(XqDbObjectId id);
// A reference from a drawing path and a handle. The path is taken as the
// drawing file it names (".dwg" -> ".dxf"). Null when the handle is null,
// the path is empty, or no drawing of that path is open in the host and no
// file of that path exists; when the drawing is open, also when the handle
// names no live object of it.
EntityRef KARVOACS_EntityRefFromPathHandle(const std::string& drawingPath, XqDbHandle handle);
// The drawing part of such a reference, worked out once for many handles of
// one path: the open drawing of the path and its file name, else the path as
// a drawing file when that file exists; an empty path when it names neither.
// It holds while no document opens or closes and no file comes or goes.
struct KarvoRefDrawing {
    XqApDocument* document = nullptr;
    std::string path;
};
KarvoRefDrawing KARVOACS_RefDrawingOfPath(const std::string& drawingPath);
// The reference of the handle in that drawing, the same as
// KARVOACS_EntityRefFromPathHandle gives for the drawing's path.
EntityRef KARVOACS_EntityRefInDrawing(const KarvoRefDrawing& drawing, XqDbHandle handle);
// The same, with the object of the handle when the drawing is open (null
// when it is not, or the reference is null).
EntityRef KARVOACS_EntityRefInDrawing(const KarvoRefDrawing& drawing, XqDbHandle handle, const XqDbObject*& object);
// Whether KARVOACS_EntityRefInDrawing gives a reference that is not null,
// with the same object, without making the reference (for a caller that
// needs only the handle and the object).
bool KARVOACS_EntityInDrawing(const KarvoRefDrawing& drawing, XqDbHandle handle, const XqDbObject*& object);
std::string KARVOACS_EntityRefDrawingPath(const EntityRef& ref);
XqDbHandle KARVOACS_EntityRefHandle(const EntityRef& ref);
// Strict order: drawing path (ignoring case, ".dwg" = ".dxf"), then handle.
bool KARVOACS_EntityRefLess(const EntityRef& a, const EntityRef& b);

// ---- handles as text ----
// 16 upper-case hexadecimal digits with leading zeros ("000000000000014A").
std::string KARVOACS_HandleToText(XqDbHandle handle);
// The same 16 digits written into text (no NUL), without a string of their own.
void KARVOACS_HandleDigits(XqDbHandle handle, char (&text)[16]);
// 1 to 16 hexadecimal digits of either case ("14a", "014A" and
// "000000000000014A" are the same handle); anything else gives the null handle.
XqDbHandle KARVOACS_HandleFromText(std::string_view text);
