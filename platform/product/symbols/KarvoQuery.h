#pragma once
// The product's symbol database (KARVOCMG): the symbols of a drawing by
// library kind and block name, and what each query item tells of its symbol.
// A symbol is a model-space INSERT carrying IDENT (docs/drawing-conventions.md).

#include "platform/cad/db/XqDbApi.h"
#include "platform/product/symbols/EntityRef.h"
#include "platform/product/symbols/SymbolDrawings.h"
#include "platform/product/symbols/SymbolPins.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class WelkoProject;

// One symbol found by a query; also the "project-query item" the further
// queries take. It keeps its drawing loaded while it lives.
class KarvoQueryItem {
public:
    KarvoQueryItem() = default;
    KarvoQueryItem(SymDrawing drawing, XqDbObjectId blockRef) : m_drawing(std::move(drawing)), m_ref(blockRef) {}
    bool isValid() const { return blockRef() != nullptr; }
    // The live block reference, null when it is gone.
    const XqDbBlockReference* blockRef() const { return SymBlockRef(m_ref); }
    XqDbObjectId blockRefId() const { return m_ref; }
    const SymDrawing& drawing() const { return m_drawing; }

    // The text of the symbol's first live attribute of the tag (ignoring
    // case); null when the item is no symbol or the symbol has none. Valid
    // while the attribute lives unchanged.
    const std::string* attributeText(std::string_view tag) const {
        if (!m_index) return unindexedAttributeText(tag);
        const XqDbAttribute* attribute = m_index->attributes.find(tag);
        return attribute ? &attribute->textString() : nullptr;
    }
    // From now on the item (and each copy made from now on) takes its
    // symbol as it is now and reads its attributes from an index of them
    // made now: for an item read many times while its symbol does not
    // change, such as one symbol of a walk.
    void indexAttributes();
    struct Index {
        const XqDbBlockReference* symbol = nullptr; // null when the item was no symbol
        SymAttributeIndex attributes;
    };
    const Index* index() const { return m_index.get(); }
    // The index of the symbol's attributes as indexAttributes made it; null
    // for an item not indexed or one that was no symbol then.
    const SymAttributeIndex* attributeIndex() const;

private:
    const std::string* unindexedAttributeText(std::string_view tag) const;
    friend bool KARVOCMG_VisitSymbols(const std::string&, const std::string&, const std::string&,
                                      const std::function<void(std::size_t)>&,
                                      const std::function<void(const KarvoQueryItem&)>&);
    SymDrawing m_drawing;
    XqDbObjectId m_ref;
    std::shared_ptr<const Index> m_index; // null: not indexed
};

using KarvoQueryResultList = std::vector<KarvoQueryItem>;
using KarvoPinPositionList = std::vector<SymbolPin>;

// The query mode the system uses: the symbols of the one drawing named.
constexpr int kKarvoQueryDrawingSymbols = 4;

// The symbols of one drawing, in file order, whose library kind text matches
// the kind pattern and whose block name matches the name pattern (host
// wildcards, ignoring case; a block without library kind matches only a kind
// pattern that matches the empty text, such as "*"). The project may be null.
// False (result empty) for another mode or a drawing that cannot be had.
bool KARVOCMG_QuerySymbols(WelkoProject* project, int mode, const std::string& drawingPath,
                           const std::string& kindPattern, const std::string& namePattern,
                           KarvoQueryResultList& result);
// Item index of a result list; null outside the list.
const KarvoQueryItem* KARVOCMG_QueryListItem(const KarvoQueryResultList& list, int index);
// The item used for further queries; false for a null or dead item.
bool KARVOCMG_QueryItemWrapBlockRef(const KarvoQueryItem* resultItem, KarvoQueryItem& item);
// The same item with its attributes indexed now (indexAttributes), for a
// symbol read many times while it does not change; false for a null or dead
// item (the item is then no symbol and reads nothing).
bool KARVOCMG_QueryItemWrapIndexed(const KarvoQueryItem* resultItem, KarvoQueryItem& item);
// The symbols KARVOCMG_QuerySymbols lists for the drawing (the mode
// kKarvoQueryDrawingSymbols), in the same order, each handed to visit as
// the item KARVOCMG_QueryItemWrapIndexed makes of it, each symbol's
// attributes read once: for a walk that reads every symbol of a drawing
// once. Before the first visit, most is told the most symbols that can
// follow. The visitor must not change the drawing; an item it keeps a copy
// of stays as it was. False (nothing visited) for a drawing that cannot be
// had.
bool KARVOCMG_VisitSymbols(const std::string& drawingPath, const std::string& kindPattern,
                           const std::string& namePattern, const std::function<void(std::size_t most)>& most,
                           const std::function<void(const KarvoQueryItem&)>& visit);
// Opens the symbols behind references: one item per reference, in order.
// False (result empty) when the array is empty or any reference is null or
// does not name a symbol of its drawing.
bool KARVOCMG_ItemOpenSymbol(const EntityRefArray& refs, KarvoQueryResultList& result);

// ---- what an item tells; false when absent ----
bool KARVOCMG_ItemAttributeByTag(const KarvoQueryItem& item, const std::string& tag, std::string& value);
bool KARVOCMG_ItemBlockName(const KarvoQueryItem& item, std::string& name);
bool KARVOCMG_ItemSymbolName(const KarvoQueryItem& item, std::string& name);
bool KARVOCMG_ItemDeviceName(const KarvoQueryItem& item, std::string& name);   // NAME
bool KARVOCMG_ItemPanelNumber(const KarvoQueryItem& item, std::string& text);  // BAN_NO
bool KARVOCMG_ItemUnitNumber(const KarvoQueryItem& item, std::string& text);   // UNIT_NO
// The line-number text of a power-source pole (IDENT "LNO"): its NAME.
bool KARVOCMG_ItemFurtherText(const KarvoQueryItem& item, std::string& text);
bool KARVOCMG_ItemEntityRef(const KarvoQueryItem& item, EntityRef& ref);
bool KARVOCMG_ItemInsertionPoint(const KarvoQueryItem& item, XqGePoint3d& point);
// The pins in pin-number order (docs/drawing-conventions.md, section 4).
bool KARVOCMG_SymbolPinPositions(const KarvoQueryItem& item, KarvoPinPositionList& pins);
int KARVOCMG_PinListCount(const KarvoPinPositionList& pins);
// The number of those pins without their positions; -1 where
// KARVOCMG_SymbolPinPositions gives false.
int KARVOCMG_SymbolPinCount(const KarvoQueryItem& item);
