#pragma once
// Symbol tables (block, layer, linetype, registered applications) and their
// records. Names are compared ignoring case, as the host does.

#include "platform/cad/db/XqDbObject.h"

#include <string>
#include <vector>

class XqDbEntity;

class XqDbSymbolTableRecord : public XqDbObject {
    XQ_DECLARE_MEMBERS(XqDbSymbolTableRecord)
public:
    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; markModified(); }
    // Group 70 flags as read (the bits the record does not interpret are kept).
    int flags() const { return m_flags; }
    void setFlags(int flags) {
        if (flags & kLockedFlag) s_lockedFlagEverSet = true;
        m_flags = flags;
        markModified();
    }
    // Whether any record ever took flag 4 (a layer's: locked). Until one
    // does, no layer is locked, and no entity's layer need be looked up to
    // tell whether the entity may be opened for write.
    static bool lockedFlagEverSet() { return s_lockedFlagEverSet; }
    static constexpr int kLockedFlag = 4;
private:
    std::string m_name;
    int m_flags = 0;
    static inline bool s_lockedFlagEverSet = false;
};

class XqDbSymbolTable : public XqDbObject {
    XQ_DECLARE_MEMBERS(XqDbSymbolTable)
public:
    // Records in table order (erased ones included; lookups skip them).
    const std::vector<XqDbObjectId>& recordIds() const { return m_records; }
    // Whether a record of that name (ignoring case) is there. The record
    // found last is tried first: the entities drawn one after another
    // mostly name the same layer, application or linetype.
    bool has(const std::string& name) const;
    // The record of that name (ignoring case); false when none.
    bool getIdAt(const std::string& name, XqDbObjectId& id) const;
    // Takes a new record into the table's database. eDuplicateKey when the
    // name is taken, eInvalidInput for an empty name or a record of the wrong class.
    XqStatus add(XqDbSymbolTableRecord* record, XqDbObjectId& id);
    // The record class this table holds.
    virtual const XqRxClass* recordClass() const { return XqDbSymbolTableRecord::desc(); }

    // for the file adapter
    std::vector<XqDbObjectId>& recordIdsForFile() { return m_records; }
private:
    // The record of name (ignoring case, not erased) at that place of
    // m_records, or null.
    const XqDbSymbolTableRecord* recordAt(std::size_t index, const std::string& name) const;

    std::vector<XqDbObjectId> m_records;
    // Where has() found its last record (m_records.size() or more: none).
    mutable std::size_t m_lastFound = 0;
};

class XqDbLayerTableRecord : public XqDbSymbolTableRecord {
    XQ_DECLARE_MEMBERS(XqDbLayerTableRecord)
public:
    int colorIndex() const { return m_colorIndex; } // 1..255, always positive
    void setColorIndex(int index) { m_colorIndex = index; markModified(); }
    bool isOff() const { return m_off; }             // stored as a negative colour
    void setIsOff(bool off) { m_off = off; markModified(); }
    bool isFrozen() const { return (flags() & 1) != 0; }
    void setIsFrozen(bool on) { setFlags(on ? (flags() | 1) : (flags() & ~1)); }
    bool isLocked() const { return (flags() & kLockedFlag) != 0; }
    void setIsLocked(bool on) { setFlags(on ? (flags() | kLockedFlag) : (flags() & ~kLockedFlag)); }
    const std::string& linetypeName() const { return m_linetype; }
    void setLinetypeName(const std::string& name) { m_linetype = name; markModified(); }
    bool isPlottable() const { return m_plot; }
    void setIsPlottable(bool on) { m_plot = on; markModified(); }
private:
    int m_colorIndex = 7;
    bool m_off = false;
    std::string m_linetype = "CONTINUOUS";
    bool m_plot = true;
};

class XqDbLinetypeTableRecord : public XqDbSymbolTableRecord {
    XQ_DECLARE_MEMBERS(XqDbLinetypeTableRecord)
public:
    const std::string& description() const { return m_description; }
    void setDescription(const std::string& d) { m_description = d; markModified(); }
    // Pattern: total length and dash lengths (positive dash, negative gap, 0 dot).
    double patternLength() const { return m_patternLength; }
    const std::vector<double>& dashes() const { return m_dashes; }
    void setPattern(double length, std::vector<double> dashes) {
        m_patternLength = length; m_dashes = std::move(dashes); markModified();
    }
private:
    std::string m_description;
    double m_patternLength = 0.0;
    std::vector<double> m_dashes;
};

class XqDbRegAppTableRecord : public XqDbSymbolTableRecord {
    XQ_DECLARE_MEMBERS(XqDbRegAppTableRecord)
};

// A block definition: BLOCK_RECORD entry plus the BLOCK ... ENDBLK of the
// BLOCKS section with its entities. "*Model_Space" holds the drawing's
// model-space entities (the ENTITIES section).
class XqDbBlockTableRecord : public XqDbSymbolTableRecord {
    XQ_DECLARE_MEMBERS(XqDbBlockTableRecord)
public:
    XqGePoint3d origin() const { return m_origin; }
    void setOrigin(const XqGePoint3d& p) { m_origin = p; markModified(); }
    bool isLayout() const; // "*Model_Space" or a "*Paper_Space..."
    // Entities in drawing order (erased ones included; iterators skip them).
    const std::vector<XqDbObjectId>& entityIds() const { return m_entities; }
    // Takes a new entity into the block's database, owned by this block,
    // after its last entity. Fails when the block is not in a database or the
    // entity already is.
    XqStatus appendEntity(XqDbEntity* entity, XqDbObjectId& id);
    // The block's attribute definitions in order.
    std::vector<XqDbObjectId> attributeDefinitionIds() const;

    // for the file adapter: the BLOCK and ENDBLK entities as read
    std::vector<XqDbObjectId>& entityIdsForFile() { return m_entities; }
    XqDbRawRecord& blockBeginRaw() { return m_blockBegin; }
    XqDbRawRecord& blockEndRaw() { return m_blockEnd; }
    XqDbHandle& blockBeginHandle() { return m_blockBeginHandle; }
    XqDbHandle& blockEndHandle() { return m_blockEndHandle; }
private:
    XqGePoint3d m_origin;
    std::vector<XqDbObjectId> m_entities;
    XqDbRawRecord m_blockBegin, m_blockEnd;
    XqDbHandle m_blockBeginHandle, m_blockEndHandle;
};

class XqDbBlockTable : public XqDbSymbolTable {
    XQ_DECLARE_MEMBERS(XqDbBlockTable)
public:
    const XqRxClass* recordClass() const override { return XqDbBlockTableRecord::desc(); }
};
class XqDbLayerTable : public XqDbSymbolTable {
    XQ_DECLARE_MEMBERS(XqDbLayerTable)
public:
    const XqRxClass* recordClass() const override { return XqDbLayerTableRecord::desc(); }
    // The shared name of that text, as given (its case kept), for the
    // entities put on a layer: the one made last is kept for the next.
    const XqDbName& entityLayerName(const std::string& text) const {
        if (m_lastEntityLayer.str() != text) m_lastEntityLayer = XqDbName(text);
        return m_lastEntityLayer;
    }
private:
    mutable XqDbName m_lastEntityLayer;
};
class XqDbLinetypeTable : public XqDbSymbolTable {
    XQ_DECLARE_MEMBERS(XqDbLinetypeTable)
public:
    const XqRxClass* recordClass() const override { return XqDbLinetypeTableRecord::desc(); }
};
class XqDbRegAppTable : public XqDbSymbolTable {
    XQ_DECLARE_MEMBERS(XqDbRegAppTable)
public:
    const XqRxClass* recordClass() const override { return XqDbRegAppTableRecord::desc(); }
};

constexpr const char* kModelSpace = "*Model_Space";
constexpr const char* kPaperSpace = "*Paper_Space";
