#pragma once
// The product's symbol reader (KARVOSYT): bound to one block reference with
// an attribute list (host wildcard patterns, "," between alternatives; "*"
// for all), it reads and writes the attributes whose tags match the list and
// tells the symbol's device identity and library definition. Attribute
// definitions (KARVOATT) are the symbol's ATTRIBs as name and value.
// Marker blocks: loading a block definition from a file and inserting it.

#include "platform/cad/core/XqWildcard.h"
#include "platform/cad/db/XqDbApi.h"
#include "platform/product/symbols/KarvoQuery.h"
#include "platform/product/symbols/SymbolLibrary.h"

#include <optional>
#include <string>
#include <vector>

// One attribute definition of a symbol as the reader lists them.
struct KarvoAttributeDefinition {
    std::string name;
    std::string value;
};

class SymbolReader {
public:
    SymbolReader() = default;
    bool isBound() const;
    const XqDbBlockReference* blockRef() const;
    XqDbObjectId blockRefId() const { return m_ref; }

    // for the reader's calls
    bool bind(SymDrawing drawing, XqDbObjectId ref, const std::string& attributeList);
    void close();
    void refreshDefinitions();
    bool tagVisible(const std::string& tag) const;
    struct PendingValue {
        std::string tag;
        std::string value;
    };
    std::vector<PendingValue>& pending() { return m_pending; }
    // The visible attributes as they are when first asked for after a bind
    // or a commit.
    const std::vector<KarvoAttributeDefinition>& definitions() const;
    // Calls visit(name, value) for each of definitions() in order, until it
    // gives true; before they are listed, straight from the attributes
    // (what the list would hold) without listing them.
    template <class Visit>
    void forEachDefinition(Visit visit) const;
    const SymDrawing& drawing() const { return m_drawing; }

private:
    SymDrawing m_drawing;
    XqDbObjectId m_ref;
    // The attribute list, read once per bind (an unbound reader's is the
    // empty list, read once for every reader).
    XqWildcardPattern m_list = NoAttributes();
    static const XqWildcardPattern& NoAttributes();
    std::vector<PendingValue> m_pending;
    // Listed on first use: a reader bound for its library definition or a
    // few tags copies no attributes.
    mutable std::vector<KarvoAttributeDefinition> m_definitions;
    mutable bool m_definitionsListed = false;
};

template <class Visit>
void SymbolReader::forEachDefinition(Visit visit) const {
    if (m_definitionsListed) {
        for (const KarvoAttributeDefinition& d : m_definitions)
            if (visit(d.name, d.value)) return;
        return;
    }
    const XqDbBlockReference* ref = blockRef();
    if (!ref) return;
    for (const XqDbObjectId& id : ref->attributeIds()) {
        const XqDbAttribute* attribute = XqDbAttribute::cast(id.object());
        if (!attribute || attribute->isErased() || !tagVisible(attribute->tag())) continue;
        if (visit(attribute->tag(), attribute->textString())) return;
    }
}

// ---- binding; each gives false (reader unbound) for a null, erased or
// non-block-reference object ----
bool KARVOSYT_BindToBlockRefId(SymbolReader& reader, XqDbObjectId id, const std::string& attributeList);
bool KARVOSYT_BindToOpenBlockRef(SymbolReader& reader, const XqDbBlockReference* ref, const std::string& attributeList);
bool KARVOSYT_BindToQueryItem(SymbolReader& reader, const KarvoQueryItem& item, const std::string& attributeList);
// Unbinds; values set and not committed are dropped.
void KARVOSYT_CloseReader(SymbolReader& reader);

// ---- attributes ----
// The value of the first attribute of the tag; false when the symbol has no
// such attribute (or the list hides it): an empty value is still true.
bool KARVOSYT_AttributeByTag(const SymbolReader& reader, const std::string& tag, std::string& value);
void KARVOSYT_FreeText(std::string& text);
// The value, or the default when the attribute is missing.
std::string KARVOSYT_AttributeByTagOrDefault(const SymbolReader& reader, const std::string& tag,
                                             const std::string& defaultText);
// The separator form: the attribute of the tag and its numbered parts (tag
// followed by digits: NAME, NAME1, NAME2 ...) in file order, joined with the
// separator (empty parts included); "" when there is none.
std::string KARVOSYT_AttributeByTagOrDefault(const SymbolReader& reader, const std::string& tag, char separator);
// The value, or nothing when the attribute is missing.
std::optional<std::string> KARVOSYT_AttributeByTagVariant(const SymbolReader& reader, const std::string& tag);
// Sets a value, written by KARVOSYT_CommitAttributes. A tag the symbol has
// not gets a new attribute at the commit. False for an unbound reader, an
// empty tag or a tag the attribute list hides.
bool KARVOSYT_SetAttribute(SymbolReader& reader, const std::string& tag, const std::string& value);
// Sets an existing attribute only; false when the symbol has none of the tag.
bool KARVOSYT_SetAttributeVariant(SymbolReader& reader, const std::string& tag, const std::string& value);
// Writes the values set into the drawing: existing ATTRIBs get their text;
// new ones are appended invisible, height 1.0, at the insertion point, on
// the layer "PINOFF" when the drawing has it. A drawing that the symbol
// services read from its file (no open document) is saved. False when
// a value could not be written (those values are kept for another try);
// true when there was nothing to write.
bool KARVOSYT_CommitAttributes(SymbolReader& reader);

// ---- identity ----
std::string KARVOSYT_DeviceIdentity(const SymbolReader& reader);   // BAN_NO
bool KARVOSYT_DeviceIdentity(const SymbolReader& reader, std::string& identity);
std::string KARVOSYT_SecondNamePart(const SymbolReader& reader);   // UNIT_NO
// NAME with BAN_NO and UNIT_NO ("CP1/K1").
std::string KARVOSYT_DeviceKeyText(const SymbolReader& reader);

// ---- library definition ----
const WelkoSymbolItem* KARVOSYT_LibraryDefinition(const SymbolReader& reader);
const WelkoSymbolItem* KARVOSYT_SymbolDefinitionObject(const SymbolReader& reader);
// The kind text of the reader's library definition; "" without one.
std::string WELKOSM_SymbolKindText(const SymbolReader& reader);

// ---- attribute definitions ----
int KARVOSYT_AttributeDefCount(const SymbolReader& reader);
const KarvoAttributeDefinition* KARVOSYT_AttributeDefAt(const SymbolReader& reader, int index);
bool KARVOATT_DefinitionName(const KarvoAttributeDefinition* definition, std::string& name);
bool KARVOATT_DefinitionValue(const KarvoAttributeDefinition* definition, std::string& value);
// True for a missing definition or one with an empty value.
bool KARVOATT_DefinitionIsEmpty(const KarvoAttributeDefinition* definition);

// ---- symbols the display bridges ----
// The product keeps the ids it is handed (the last list) as the symbols
// that the display refers to.
void KARVOSYT_ApplyToReferencedIds(const XqObjectIdArray& ids);
const XqObjectIdArray& KARVOSYT_ReferencedIds();

// ---- marker blocks ----
// Loads a block definition from a DXF file into the database: the file's
// block named blockName (default: the file's stem) when it defines one,
// else the file's model space as that block. LINE, LWPOLYLINE, POINT, TEXT,
// ATTDEF and MTEXT entities are copied. False when the file cannot be read,
// holds nothing to copy, or the database has a block of that name already.
bool KARVOSYT_LoadMarkerBlock(XqDbDatabase* database, const std::string& blockFile,
                              const std::string& blockName = "");
// Inserts a reference to a defined block at the point into model space
// (with an ATTRIB for every non-constant ATTDEF, its default text); the new
// reference is closed and its id given. False when the block is not defined.
bool KARVOSYT_InsertMarkerBlock(XqDbDatabase* database, const std::string& blockName, const XqGePoint3d& point,
                                XqDbObjectId& newId);
