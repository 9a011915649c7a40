#pragma once
// The product's reference to one drawing object: the drawing's path and the
// object's handle. A null reference names nothing.

#include "platform/cad/core/XqCoreTypes.h"

#include <string>
#include <utility>
#include <vector>

class EntityRef {
public:
    EntityRef() = default;
    EntityRef(std::string drawingPath, XqDbHandle handle)
        : m_path(std::move(drawingPath)), m_handle(handle) {}

    // Names another object, keeping the room of the path's text.
    void assign(const std::string& drawingPath, XqDbHandle handle) {
        m_path.assign(drawingPath);
        m_handle = handle;
    }

    bool isNull() const { return m_path.empty() || m_handle.isNull(); }
    const std::string& drawingPath() const { return m_path; }
    XqDbHandle handle() const { return m_handle; }

    // Same drawing (paths compared ignoring case) and same handle.
    bool operator==(const EntityRef& other) const;
    bool operator!=(const EntityRef& other) const { return !(*this == other); }
    // Strict order: by drawing path ignoring case, then by handle.
    bool operator<(const EntityRef& other) const;

private:
    std::string m_path;
    XqDbHandle m_handle;
};

// A list of references, in order; may hold repeats.
class EntityRefArray {
public:
    using const_iterator = std::vector<EntityRef>::const_iterator;
    void append(const EntityRef& ref) { m_items.push_back(ref); }
    void append(EntityRef&& ref) { m_items.push_back(std::move(ref)); }
    bool contains(const EntityRef& ref) const;
    // Removes the first occurrence; false when there is none.
    bool removeFirst(const EntityRef& ref);
    void clear() { m_items.clear(); }
    bool empty() const { return m_items.empty(); }
    std::size_t size() const { return m_items.size(); }
    const EntityRef& operator[](std::size_t i) const { return m_items.at(i); }
    const EntityRef& at(std::size_t i) const { return m_items.at(i); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }
    const std::vector<EntityRef>& items() const { return m_items; }
private:
    std::vector<EntityRef> m_items;
};
