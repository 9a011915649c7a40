#pragma once
// Dictionaries, groups and the objects of the OBJECTS section the database
// does not interpret.

#include "platform/cad/db/XqDbObject.h"

#include <string>
#include <utility>
#include <vector>

class XqDbDictionary : public XqDbObject {
    XQ_DECLARE_MEMBERS(XqDbDictionary)
public:
    // Entries in order: name and object.
    const std::vector<std::pair<std::string, XqDbObjectId>>& entries() const { return m_entries; }
    bool has(const std::string& name) const;
    bool getAt(const std::string& name, XqDbObjectId& id) const;
    // Takes a new object into the dictionary's database, owned by the
    // dictionary. A name starting with "*U" (or "*A" in the group dictionary)
    // is made unique ("*U1", "*U2"...); the name used is returned in name.
    XqStatus setAt(std::string& name, XqDbObject* object, XqDbObjectId& id);
    XqStatus remove(const std::string& name);
    // for the file adapter
    std::vector<std::pair<std::string, XqDbObjectId>>& entriesForFile() { return m_entries; }
private:
    std::vector<std::pair<std::string, XqDbObjectId>> m_entries;
};

class XqDbGroup : public XqDbObject {
    XQ_DECLARE_MEMBERS(XqDbGroup)
public:
    const std::string& description() const { return m_description; }
    void setDescription(const std::string& d) { m_description = d; markModified(); }
    bool isSelectable() const { return m_selectable; }
    void setSelectable(bool on) { m_selectable = on; markModified(); }
    bool isAnonymous() const { return m_anonymous; }
    void setAnonymous(bool on) { m_anonymous = on; markModified(); }
    const std::vector<XqDbObjectId>& entityIds() const { return m_entities; }
    void append(XqDbObjectId id) { m_entities.push_back(id); markModified(); }
    void remove(XqDbObjectId id);
    // for the file adapter
    std::vector<XqDbObjectId>& entityIdsForFile() { return m_entities; }
private:
    std::string m_description;
    bool m_selectable = true;
    bool m_anonymous = false;
    std::vector<XqDbObjectId> m_entities;
};

// Any other object of the OBJECTS section (layouts, plot settings...).
class XqDbUnknownObject : public XqDbObject {
    XQ_DECLARE_MEMBERS(XqDbUnknownObject)
public:
    explicit XqDbUnknownObject(std::string_view dxfName = {}) : m_dxfName(dxfName) {}
    explicit XqDbUnknownObject(const XqDbName& dxfName) : m_dxfName(dxfName) {}
    std::string dxfName() const override { return m_dxfName.str(); }
private:
    XqDbName m_dxfName;
};
