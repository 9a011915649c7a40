/*
 * Places marker blocks in a drawing in a fixed order: the registered service readies the check
 * layer, the block is looked up and loaded if the database lacks it, a reference is inserted, and
 * that reference is then tagged. The lamp marker takes the same path once a handle has been turned
 * into an insertion point. The service pointer is shared by all insertions and has to be
 * registered before the first of them.
 */
#include "foundation/CheckMarker.h"

#include "foundation/MarkerBlockFiles.h"

#include "platform/cad/core/XqResultList.h"
#include "platform/cad/db/XqDbApi.h"
#include "platform/product/project/WelkoSettings.h"
#include "platform/product/symbols/KarvoAccess.h"
#include "platform/product/symbols/KarvoQuery.h"
#include "platform/product/symbols/SymbolReader.h"

#include <cstdint>

namespace {

// Null until a service is registered, and every insertion fails as long as it is.
CheckLayerService g_checkLayerService = nullptr;

// The name of the layer record with that id; empty when it cannot be read.
std::string LayerName(XqDbObjectId layerId) {
    std::string name;
    XqDbObject* object = nullptr;
    if (XQRX10_OpenObject(layerId, XQCORE10_OpenForRead, object) != XQCORE10_StatusOk) return name;
    if (XqDbLayerTableRecord* layer = XQRX10_CastLayerRecord(object)) name = XQRX10_RecordGetName(layer);
    XQRX10_CloseObject(object);
    return name;
}

// Whether the database defines the block; false also when its block table
// cannot be read (defined is then not set).
bool LookUpBlock(XqDbDatabase* database, const std::string& blockName, bool& defined) {
    XqDbBlockTable* table = nullptr;
    if (XQRX10_BlockTable(database, XQCORE10_OpenForRead, table) != XQCORE10_StatusOk) return false;
    XqDbObjectId blockId;
    // The name counts as defined only when the lookup succeeds and also yields an id that isn't
    // null.
    defined = XQRX10_SymbolTableIdByName(table, blockName, blockId) == XQCORE10_StatusOk && !blockId.isNull();
    XQRX10_CloseObject(table);
    return true;
}

// Layer, colour, mark data and scale of the new marker reference.
void TagMarker(XqDbObjectId referenceId, const std::string& layer, int colorIndex, const XqGeVector3d& scale) {
    XqDbObject* object = nullptr;
    if (XQRX10_OpenObject(referenceId, XQCORE10_OpenForRead, object) != XQCORE10_StatusOk) return;
    XqDbBlockReference* reference = XQRX10_CastBlockReference(object);
    // The reference is opened for reading and upgraded for the changes; when the cast or the
    // upgrade fails it is closed unchanged.
    if (reference && XQRX10_UpgradeOpen(reference) == XQCORE10_StatusOk) {
        // An empty name means the layer record couldn't be read; the reference then keeps the
        // layer it was inserted on.
        if (!layer.empty()) XQRX10_EntitySetLayer(reference, layer);
        XQRX10_EntitySetColorIndex(reference, static_cast<std::int16_t>(colorIndex));
        XqResultBuffer* data = XQCORE10_BuildResultList({{1001, kCheckApplication}, {1000, ""}});
        XQRX10_ObjectSetExtendedData(reference, data);
        // The list built here still belongs to this function after it has been set on the
        // reference, so it is freed here.
        XQCORE10_FreeResultList(data);
        XQRX10_BlockRefSetScaleFactors(reference, scale);
    }
    XQRX10_CloseObject(object);
}

} // namespace

void SetCheckLayerService(CheckLayerService service) { g_checkLayerService = service; }

CheckLayerService GetCheckLayerService() { return g_checkLayerService; }

MarkerInsertion InsertCheckMarker(XqDbDatabase* database, const std::string& blockName, const XqGePoint3d& point,
                                  int colorIndex, bool scaleFlag) {
    // The lookup object lives for this one call. A caller placing many markers can pass its own to
    // the other overload and share it between them.
    MarkerBlockFiles blockFiles;
    return InsertCheckMarker(database, blockName, point, colorIndex, scaleFlag, blockFiles);
}

MarkerInsertion InsertCheckMarker(XqDbDatabase* database, const std::string& blockName, const XqGePoint3d& point,
                                  int colorIndex, bool scaleFlag, MarkerBlockFiles& blockFiles) {
    XqDbObjectId layerId;
    // This comes before the check of the name, so even a call with an empty name leaves the check
    // layer ready.
    if (!g_checkLayerService || !g_checkLayerService(database, layerId)) return MarkerInsertion::Failed;

    const double scale = scaleFlag ? XQRX10_DatabaseScaleValue(database) : 1.0;
    // Z stays at 1 whatever the scale: a drawing scale value of 50 gives factors 50, 50 and 1.
    const XqGeVector3d factors{scale, scale, 1.0};

    if (blockName.empty()) return MarkerInsertion::Failed;

    bool defined = false;
    if (!LookUpBlock(database, blockName, defined)) return MarkerInsertion::Failed;
    // The settings are consulted only for a block the database lacks; a block already defined is
    // used as it stands, and its file isn't looked for.
    if (!defined) {
        std::string blockFile;
        if (!blockFiles.Find(blockName, blockFile)) return MarkerInsertion::NoBlockFile;
        if (!KARVOSYT_LoadMarkerBlock(database, blockFile, blockName)) return MarkerInsertion::Failed;
    }

    XqDbObjectId referenceId;
    if (!KARVOSYT_InsertMarkerBlock(database, blockName, point, referenceId)) return MarkerInsertion::Failed;
    TagMarker(referenceId, LayerName(layerId), colorIndex, factors);
    return MarkerInsertion::Inserted;
}

void ShowLampMarker(const std::string& handleText, int colorIndex) {
    XqApDocument* document = XQRX10_CurrentDocument(XQRX10_DocumentManager());
    if (!document) return;
    // The handle is resolved together with the document's file name, so the reference points into
    // the current drawing.
    const EntityRef ref = KARVOACS_EntityRefFromPathHandle(
        XQCORE10_FileNameChars(XQRX10_DocumentFileName(document)), KARVOACS_HandleFromText(handleText));
    if (ref.isNull()) return;

    EntityRefArray refs = KARVOACS_EntityRefArrayConstruct();
    KARVOACS_EntityRefArrayAppend(refs, ref);
    KarvoQueryResultList symbols;
    if (!KARVOCMG_ItemOpenSymbol(refs, symbols)) return;
    KarvoQueryItem item;
    // Only the first symbol opened from the one-element list is used.
    if (!KARVOCMG_QueryItemWrapBlockRef(KARVOCMG_QueryListItem(symbols, 0), item)) return;
    XqGePoint3d point;
    if (!KARVOCMG_ItemInsertionPoint(item, point)) return;

    // The drawing is written through its document, locked meanwhile.
    XqDocLock lock(document);
    // The lock is a local of this function, so it is held until the insertion has returned.
    InsertCheckMarker(XQRX10_DocumentDatabase(document), kLampMarkerBlock, point, colorIndex, false);
}
