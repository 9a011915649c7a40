/*
 * Finds two-pin contacts of one device that meet at a net, and puts search results in drawing
 * order. PairConvSymbolsByNode drives the first task: it collects the contacts, files each one
 * under the nets at its two sides, then compares device names within each net. The two side maps
 * are kept apart throughout, so a contact's side 1 is never matched with another's side 2.
 * SortRouteResultsByDrawing is independent of this.
 */
#include "checks/PairedContacts.h"

#include "extraction/SymbolAttributes.h"
#include "extraction/TextCompare.h"
#include "foundation/IncludedDrawings.h"
#include "foundation/StringListUtil.h"
#include "platform/cad/db/XqDbApi.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/project/WelkoServices.h"
#include "platform/product/symbols/KarvoAccess.h"
#include "platform/product/symbols/KarvoQuery.h"
#include "platform/product/symbols/SymbolReader.h"

#include <utility>

void CollectConvSymbolsWithoutPin3(EntityRefArray& out) {
    if (QBPRJ_ProjectIsOpen()) {
        WelkoProject* project = KARVOPJT_CurrentProject();
        // An open project without a current project object gives nothing; the current drawing is
        // not read in its place.
        if (!project) return;
        for (const WelkoProjectDrawing* drawing : IncludedProjectDrawings(project)) {
            KarvoQueryResultList items;
            if (!KARVOCMG_QuerySymbols(project, kKarvoQueryDrawingSymbols, WELKOPJM_DrawingPath(drawing), "CONV", "*",
                                       items))
                continue;
            for (const KarvoQueryItem& item : items) {
                std::string pin3;
                // Only whether the attribute is found counts; its text is not used.
                if (KARVOCMG_ItemAttributeByTag(item, "PIN3", pin3)) continue;
                EntityRef ref;
                if (KARVOCMG_ItemEntityRef(item, ref)) out.append(ref);
            }
        }
        return;
    }
    std::vector<XqDbObjectId> ids;
    if (!CurrentModelSpaceIds(ids)) return;
    for (XqDbObjectId id : ids) {
        SymbolReader reader;
        if (!KARVOSYT_BindToBlockRefId(reader, id, "*")) continue;
        std::string pin3;
        const bool conv = tvkext::EqualsNoCase(WELKOSM_SymbolKindText(reader), "CONV");
        const bool hasPin3 = KARVOSYT_AttributeByTag(reader, "PIN3", pin3);
        // Both answers are read before the reader is closed, and every reader that was bound is
        // closed, whether or not its symbol is kept.
        KARVOSYT_CloseReader(reader);
        if (conv && !hasPin3) {
            const EntityRef ref = KARVOACS_EntityRefFromId(id);
            if (!ref.isNull()) out.append(ref);
        }
    }
}

void FileConvSymbolSides(const RouteSearchContext& context, const EntityRef& symbol, ConvSideMap& side1,
                         ConvSideMap& side2) {
    const WireNetwork* network = ContextNetwork(context, symbol.drawingPath());
    if (!network) return;
    const WireNetItem node =
        KARVONT_SymbolNode(symbol.drawingPath(), KARVOACS_HandleToText(symbol.handle()), network);
    WireNetList connections;
    if (!KARVONT_NodeSymbolConnections(node, connections)) return;
    for (const WireNetItem& connection : connections) {
        // The key is the net at the far end of the connection, so contacts of different devices on
        // one net come into the same list.
        const WireNetItem other = KARVONT_OtherNode(connection);
        int side = 0;
        // A connection without a readable side is passed over, and so is one whose side is neither
        // 1 nor 2.
        if (!KARVONT_ItemPinOrSide(connection, side)) continue;
        if (side == 1) side1[other].append(symbol);
        else if (side == 2) side2[other].append(symbol);
    }
}

void LinkEqualNamedConvPairs(const EntityRefArray& symbols, EntityRefArray& out) {
    std::vector<std::string> names;
    for (const EntityRef& symbol : symbols) {
        KarvoQueryItem item;
        std::string device, panel, unit;
        if (ResolveSymbolBlockRef(symbol, item)) {
            KARVOCMG_ItemDeviceName(item, device);
            KARVOCMG_ItemPanelNumber(item, panel);
            KARVOCMG_ItemUnitNumber(item, unit);
        }
        // One name is pushed per symbol, also when its block cannot be resolved, because the loops
        // below use one index for names and symbols.
        names.push_back(FormatDeviceName(device, panel, unit));
    }
    // Names K1, K2, k1 give symbols 0 and 2. Three equal names give the pairs 0-1, 0-2 and 1-2, so
    // six entries.
    for (std::size_t i = 0; i < names.size(); ++i)
        for (std::size_t j = i + 1; j < names.size(); ++j)
            if (tvkext::EqualsNoCase(names[i], names[j])) {
                out.append(symbols[i]);
                out.append(symbols[j]);
            }
}

void PairConvSymbolsByNode(const RouteSearchContext& context, EntityRefArray& out) {
    EntityRefArray contacts;
    CollectConvSymbolsWithoutPin3(contacts);
    ConvSideMap side1, side2;
    // All contacts are filed before any are linked, since a net's list is complete only then.
    for (const EntityRef& contact : contacts) FileConvSymbolSides(context, contact, side1, side2);
    for (const auto& [net, symbols] : side1) LinkEqualNamedConvPairs(symbols, out);
    for (const auto& [net, symbols] : side2) LinkEqualNamedConvPairs(symbols, out);
}

void SortRouteResultsByDrawing(std::vector<PinPointRecord>& records) {
    const std::size_t n = records.size();
    // Five records are sorted with gaps 2 and 1; fewer than two give gap 0 and no pass. The last
    // pass, with gap 1, is a plain insertion sort and settles the order.
    for (std::size_t gap = n / 2; gap > 0; gap /= 2)
        for (std::size_t i = gap; i < n; ++i)
            for (std::size_t j = i; j >= gap; j -= gap) {
                // Only a result of exactly -1 moves a record forward. Equal paths are not swapped
                // with each other, but the wider gaps can still change their order.
                if (WELKONUM_NaturalCompare(records[j].key.symbol.drawingPath(),
                                            records[j - gap].key.symbol.drawingPath()) != -1)
                    break;
                std::swap(records[j], records[j - gap]);
            }
}
