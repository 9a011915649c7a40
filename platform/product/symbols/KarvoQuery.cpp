#include "platform/product/symbols/KarvoQuery.h"

#include "platform/cad/core/XqWildcard.h"
#include "platform/product/symbols/KarvoAccess.h"
#include "platform/product/symbols/SymbolLibrary.h"

namespace {

const XqDbBlockReference* SymbolOf(const KarvoQueryItem& item) {
    if (const KarvoQueryItem::Index* index = item.index()) return index->symbol;
    const XqDbBlockReference* ref = item.blockRef();
    return SymIsSymbol(ref) ? ref : nullptr;
}

bool ItemText(const KarvoQueryItem& item, std::string_view tag, std::string& value) {
    const std::string* text = item.attributeText(tag);
    if (!text) return false;
    value = *text;
    return true;
}

} // namespace

const std::string* KarvoQueryItem::unindexedAttributeText(std::string_view tag) const {
    const XqDbAttribute* attribute = SymFindAttribute(SymbolOf(*this), tag);
    return attribute ? &attribute->textString() : nullptr;
}

const SymAttributeIndex* KarvoQueryItem::attributeIndex() const {
    return m_index && m_index->symbol ? &m_index->attributes : nullptr;
}

void KarvoQueryItem::indexAttributes() {
    if (m_index) {
        m_index = std::make_shared<const Index>(Index{m_index->symbol, SymAttributeIndex(m_index->symbol)});
        return;
    }
    // The index answers the look for IDENT that makes the reference a
    // symbol; an item that is no symbol has no attributes to read.
    auto index = std::make_shared<Index>();
    const XqDbBlockReference* ref = blockRef();
    if (SymIsNamedModelSpaceInsert(ref)) {
        index->attributes = SymAttributeIndex(ref);
        if (index->attributes.find("IDENT")) index->symbol = ref;
        else index->attributes = SymAttributeIndex();
    }
    m_index = std::move(index);
}

namespace {

// A block's library kind matches the kind pattern; "*" matches every kind
// and no kind, so that the block's definition is not looked for.
class KindFilter {
public:
    explicit KindFilter(const std::string& pattern)
        : m_all(pattern == "*"), m_pattern(pattern), m_library(WELKOSM_OpenLibrary()) {}
    bool matches(const XqDbBlockReference* ref) const {
        if (m_all) return true;
        const WelkoSymbolItem* definition = m_library ? m_library->definitionOfBlock(ref->blockName()) : nullptr;
        const std::string_view kind =
            definition && definition->symbolClass ? std::string_view(definition->symbolClass->kind) : std::string_view();
        return m_pattern.matches(kind, true);
    }

private:
    bool m_all;
    XqWildcardPattern m_pattern;
    const WelkoSymbolLibrary* m_library;
};

const XqDbBlockTableRecord* ModelSpaceOf(const SymDrawing& drawing) {
    return drawing && drawing->database ? drawing->database->modelSpace() : nullptr;
}

} // namespace

bool KARVOCMG_QuerySymbols(WelkoProject* project, int mode, const std::string& drawingPath,
                           const std::string& kindPattern, const std::string& namePattern,
                           KarvoQueryResultList& result) {
    (void)project; // the drawing is found by its path, in the project or not
    result.clear();
    if (mode != kKarvoQueryDrawingSymbols) return false;
    SymDrawing drawing = SymOpenDrawing(drawingPath);
    const XqDbBlockTableRecord* modelSpace = ModelSpaceOf(drawing);
    if (!modelSpace) return false;
    const XqWildcardPattern names(namePattern);
    const KindFilter kinds(kindPattern);
    for (const XqDbObjectId& id : modelSpace->entityIds()) {
        const XqDbBlockReference* ref = XqDbBlockReference::cast(id.object());
        if (!SymIsSymbol(ref)) continue;
        if (!names.matches(ref->blockName(), true)) continue;
        if (!kinds.matches(ref)) continue;
        result.emplace_back(drawing, id);
    }
    return true;
}

namespace {

// Asks the caches for an object's bytes ahead of their use (none for null).
// Always inlined: g++ takes a function that only prefetches for one without
// effect, and drops every call of it that it has not inlined first.
[[gnu::always_inline]] inline void FetchAhead(const void* object, std::size_t size) {
    if (!object) return;
    constexpr std::size_t kLine = 64;
    const char* bytes = static_cast<const char*>(object);
    for (std::size_t at = 0; at < size; at += kLine) __builtin_prefetch(bytes + at);
}

// How far ahead of the insert being read its followers are fetched: the
// reference, then the list of its attributes, then the attributes, each
// known once the step before it is in the cache.
constexpr std::size_t kReferenceAhead = 3;
constexpr std::size_t kAttributeListAhead = 2;
constexpr std::size_t kAttributesAhead = 1;

} // namespace

bool KARVOCMG_VisitSymbols(const std::string& drawingPath, const std::string& kindPattern,
                           const std::string& namePattern, const std::function<void(std::size_t)>& most,
                           const std::function<void(const KarvoQueryItem&)>& visit) {
    SymDrawing drawing = SymOpenDrawing(drawingPath);
    const XqDbBlockTableRecord* modelSpace = ModelSpaceOf(drawing);
    if (!modelSpace) return false;
    const XqWildcardPattern names(namePattern);
    const bool allNames = namePattern == "*"; // matches every name
    const KindFilter kinds(kindPattern);
    // First the inserts that can be symbols (what the references alone
    // tell), then each one's attributes, read once for the look for IDENT
    // and the index the visitor reads.
    // Each insert is kept with its reference: the second pass reads the
    // references it found without asking each object's class again.
    struct Insert {
        XqDbObjectId id;
        const XqDbBlockReference* ref;
    };
    std::vector<Insert> inserts;
    const std::vector<XqDbObjectId>& entities = modelSpace->entityIds();
    // The class of references asked once; each entity's class compared with
    // it, and only another class walked up to its bases.
    const XqRxClass* const referenceClass = XqDbBlockReference::desc();
    constexpr std::size_t kEntitiesAhead = 8;
    for (std::size_t i = 0; i < entities.size(); ++i) {
        if (i + kEntitiesAhead < entities.size()) __builtin_prefetch(entities[i + kEntitiesAhead].object());
        const XqDbObject* object = entities[i].object();
        if (!object) continue;
        const XqRxClass* const type = object->isA();
        if (type != referenceClass && !type->isDerivedFrom(referenceClass)) continue;
        const XqDbBlockReference* ref = static_cast<const XqDbBlockReference*>(object);
        if (SymIsNamedModelSpaceInsert(ref) && (allNames || names.matches(ref->blockName(), true)))
            inserts.push_back(Insert{entities[i], ref});
    }
    if (most) most(inserts.size());
    // One item and one index for the walk; the index is made anew only when
    // the visitor kept a copy of the item that holds it.
    KarvoQueryItem item(drawing, XqDbObjectId());
    KarvoQueryItem::Index* index = nullptr; // the item's
    SymAttributeIndex::TagMemo tags;
    const std::size_t count = inserts.size();
    for (std::size_t k = 0; k < count; ++k) {
        if (k + kReferenceAhead < count) FetchAhead(inserts[k + kReferenceAhead].ref, sizeof(XqDbBlockReference));
        if (k + kAttributeListAhead < count) {
            const std::vector<XqDbObjectId>& ids = inserts[k + kAttributeListAhead].ref->attributeIds();
            FetchAhead(ids.data(), ids.size() * sizeof(XqDbObjectId));
        }
        if (k + kAttributesAhead < count)
            for (const XqDbObjectId& id : inserts[k + kAttributesAhead].ref->attributeIds())
                FetchAhead(id.object(), sizeof(XqDbAttribute));
        const auto& [id, ref] = inserts[k];
        if (!index || item.m_index.use_count() > 1) {
            auto made = std::make_shared<KarvoQueryItem::Index>();
            index = made.get();
            item.m_index = std::move(made);
        }
        index->attributes.assign(ref, tags);
        if (!index->attributes.find("IDENT") || !kinds.matches(ref)) continue;
        index->symbol = ref;
        item.m_ref = id;
        visit(item);
    }
    return true;
}

bool KARVOCMG_QueryItemWrapIndexed(const KarvoQueryItem* resultItem, KarvoQueryItem& item) {
    if (!resultItem) return false;
    item = *resultItem;
    item.indexAttributes();
    return SymbolOf(item) != nullptr;
}

const KarvoQueryItem* KARVOCMG_QueryListItem(const KarvoQueryResultList& list, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
    return &list[static_cast<std::size_t>(index)];
}

bool KARVOCMG_QueryItemWrapBlockRef(const KarvoQueryItem* resultItem, KarvoQueryItem& item) {
    if (!resultItem || !SymbolOf(*resultItem)) return false;
    item = *resultItem;
    return true;
}

bool KARVOCMG_ItemOpenSymbol(const EntityRefArray& refs, KarvoQueryResultList& result) {
    result.clear();
    if (refs.empty()) return false;
    KarvoQueryResultList items;
    for (const EntityRef& ref : refs) {
        if (ref.isNull()) return false;
        SymDrawing drawing = SymOpenDrawing(ref.drawingPath());
        if (!drawing || !drawing->database) return false;
        XqDbObjectId id = drawing->database->idFromHandle(ref.handle());
        KarvoQueryItem item(drawing, id);
        if (!SymbolOf(item)) return false;
        items.push_back(item);
    }
    result = std::move(items);
    return true;
}

bool KARVOCMG_ItemAttributeByTag(const KarvoQueryItem& item, const std::string& tag, std::string& value) {
    return ItemText(item, tag, value);
}

bool KARVOCMG_ItemBlockName(const KarvoQueryItem& item, std::string& name) {
    const XqDbBlockReference* ref = SymbolOf(item);
    if (!ref) return false;
    name = ref->blockName();
    return true;
}

bool KARVOCMG_ItemSymbolName(const KarvoQueryItem& item, std::string& name) { return KARVOCMG_ItemBlockName(item, name); }

bool KARVOCMG_ItemDeviceName(const KarvoQueryItem& item, std::string& name) { return ItemText(item, "NAME", name); }

bool KARVOCMG_ItemPanelNumber(const KarvoQueryItem& item, std::string& text) { return ItemText(item, "BAN_NO", text); }

bool KARVOCMG_ItemUnitNumber(const KarvoQueryItem& item, std::string& text) { return ItemText(item, "UNIT_NO", text); }

bool KARVOCMG_ItemFurtherText(const KarvoQueryItem& item, std::string& text) {
    const std::string* ident = item.attributeText("IDENT");
    if (!ident || !SymEqualIgnoringCase(*ident, "LNO")) return false;
    return ItemText(item, "NAME", text);
}

bool KARVOCMG_ItemEntityRef(const KarvoQueryItem& item, EntityRef& ref) {
    const XqDbBlockReference* block = SymbolOf(item);
    if (!block || !item.drawing()) return false;
    ref.assign(item.drawing()->path, block->handle());
    return !ref.isNull();
}

bool KARVOCMG_ItemInsertionPoint(const KarvoQueryItem& item, XqGePoint3d& point) {
    const XqDbBlockReference* ref = SymbolOf(item);
    if (!ref) return false;
    point = SymbolBlockToWorld(ref, XqGePoint3d(), XqGePoint3d());
    return true;
}

bool KARVOCMG_SymbolPinPositions(const KarvoQueryItem& item, KarvoPinPositionList& pins) {
    pins.clear();
    return SymbolPinPositions(SymbolOf(item), pins);
}

int KARVOCMG_SymbolPinCount(const KarvoQueryItem& item) { return SymbolPinCount(SymbolOf(item)); }

int KARVOCMG_PinListCount(const KarvoPinPositionList& pins) { return static_cast<int>(pins.size()); }
