/*
 * Makes references to drawing objects from entities, ids or a path with a handle, and writes
 * handles as fixed-width text. A path is first resolved to a KarvoRefDrawing, which can then serve
 * many handles; each handle is checked against the open document's database when there is one.
 * Input that cannot be resolved gives a null reference, not an error.
 */
#include "platform/product/symbols/KarvoAccess.h"

#include "platform/cad/db/XqDbApi.h"
#include "platform/os/FileSystem.h"
#include "platform/product/symbols/ProductPaths.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

EntityRefArray KARVOACS_EntityRefArrayConstruct() { return EntityRefArray(); }

void KARVOACS_EntityRefArrayAppend(EntityRefArray& array, const EntityRef& ref) { array.append(ref); }

bool KARVOACS_EntityRefArrayContains(const EntityRefArray& array, const EntityRef& ref) {
    return array.contains(ref);
}

bool KARVOACS_EntityRefIsNull(const EntityRef& ref) { return ref.isNull(); }

void KARVOACS_EntityRefRelease(EntityRef& ref) { ref = EntityRef(); }

EntityRef KARVOACS_EntityRefFromEntity(const XqDbEntity* entity) {
    if (!entity || !entity->database()) return EntityRef();
    const std::string& path = entity->database()->fileName();
    if (path.empty() || entity->handle().isNull()) return EntityRef();
    return EntityRef(path, entity->handle());
}

EntityRef KARVOACS_EntityRefFromId(XqDbObjectId id) {
    if (!XQRX10_IdIsValid(id)) return EntityRef();
    // An object that is no entity casts to null, which the next call turns into a null reference.
    const XqDbEntity* entity = XqDbEntity::cast(id.object());
    return KARVOACS_EntityRefFromEntity(entity);
}

KarvoRefDrawing KARVOACS_RefDrawingOfPath(const std::string& drawingPath) {
    KarvoRefDrawing drawing;
    if (drawingPath.empty()) return drawing;
    std::string path = ProductDrawingPath(drawingPath);
    XqApDocument* doc = XqApDocManager::instance().findDocument(path);
    // A document open under the path as given is still found when ProductDrawingPath changed that
    // path.
    if (!doc && path != drawingPath) doc = XqApDocManager::instance().findDocument(drawingPath);
    if (doc) {
        drawing.document = doc;
        // References carry the document's own file name, not the caller's spelling of it.
        drawing.path = doc->fileName();
    } else if (PathFileExistsW(path.c_str()) && !PathIsDirectoryW(path.c_str())) {
        drawing.path = std::move(path);
    }
    return drawing;
}

EntityRef KARVOACS_EntityRefInDrawing(const KarvoRefDrawing& drawing, XqDbHandle handle) {
    const XqDbObject* object = nullptr;
    return KARVOACS_EntityRefInDrawing(drawing, handle, object);
}

bool KARVOACS_EntityInDrawing(const KarvoRefDrawing& drawing, XqDbHandle handle, const XqDbObject*& object) {
    object = nullptr;
    if (drawing.path.empty() || handle.isNull()) return false;
    // Without an open document the handle cannot be looked up: the result is then true with a null
    // object, so callers must test the object before using it.
    if (drawing.document) {
        const XqDbDatabase* database = drawing.document->database();
        const XqDbObject* found = database ? database->objectFromHandle(handle) : nullptr;
        if (!found || found->isErased()) return false;
        object = found;
    }
    return true;
}

EntityRef KARVOACS_EntityRefInDrawing(const KarvoRefDrawing& drawing, XqDbHandle handle, const XqDbObject*& object) {
    if (!KARVOACS_EntityInDrawing(drawing, handle, object)) return EntityRef();
    return EntityRef(drawing.path, handle);
}

EntityRef KARVOACS_EntityRefFromPathHandle(const std::string& drawingPath, XqDbHandle handle) {
    // Tested before the path is resolved, so a null handle costs no search of documents or files.
    if (drawingPath.empty() || handle.isNull()) return EntityRef();
    return KARVOACS_EntityRefInDrawing(KARVOACS_RefDrawingOfPath(drawingPath), handle);
}

std::string KARVOACS_EntityRefDrawingPath(const EntityRef& ref) { return ref.drawingPath(); }

XqDbHandle KARVOACS_EntityRefHandle(const EntityRef& ref) { return ref.handle(); }

bool KARVOACS_EntityRefLess(const EntityRef& a, const EntityRef& b) { return a < b; }

namespace {
// The eight digits of a half, the most significant first in memory: its
// nibbles are spread one to a byte and made digits all eight at once.
std::uint64_t HalfDigits(std::uint32_t half) {
    std::uint64_t x = half;
    // Each step halves the groups and moves them apart: 0x14A becomes 0x0001004A after the shift
    // by 8 and 0x0001040A after the shift by 4.
    x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
    x = (x | (x << 8)) & 0x00FF00FF00FF00FFull;
    x = (x | (x << 4)) & 0x0F0F0F0F0F0F0F0Full; // byte k holds nibble k
    // 1 in each byte whose nibble is 10 or more (no sum carries out of its byte).
    const std::uint64_t letters = ((x + 0x0606060606060606ull) >> 4) & 0x0101010101010101ull;
    // A letter needs 7 more than a digit: nibble 4 gives 0x34 ('4'), nibble 10 gives 0x30 + 10 + 7
    // = 0x41 ('A').
    x += 0x3030303030303030ull + letters * ('A' - '0' - 10);
    // Little-endian memory holds the lowest byte first, so the swap puts the leading digit at the
    // lowest address for the caller's memcpy.
    if constexpr (std::endian::native == std::endian::little) x = __builtin_bswap64(x);
    return x;
}
} // namespace

void KARVOACS_HandleDigits(XqDbHandle handle, char (&text)[16]) {
    const std::uint64_t value = handle.value();
    const std::uint64_t high = HalfDigits(static_cast<std::uint32_t>(value >> 32));
    const std::uint64_t low = HalfDigits(static_cast<std::uint32_t>(value));
    std::memcpy(text, &high, sizeof high);
    std::memcpy(text + 8, &low, sizeof low);
}

std::string KARVOACS_HandleToText(XqDbHandle handle) {
    char digits[16];
    KARVOACS_HandleDigits(handle, digits);
    // The length is passed because the digits have no terminating NUL.
    return std::string(digits, sizeof digits);
}

XqDbHandle KARVOACS_HandleFromText(std::string_view text) { return XqDbHandle::fromText(text); }
