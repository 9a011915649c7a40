/*
 * Compares drawing references by path and handle and searches lists of them with that same
 * equality, so two spellings of a path that SameDrawingPath accepts count as one drawing.
 */
#include "platform/product/symbols/EntityRef.h"

#include "platform/product/symbols/ProductPaths.h"

#include <algorithm>

bool EntityRef::operator==(const EntityRef& other) const {
    return m_handle == other.m_handle && SameDrawingPath(m_path, other.m_path);
}

bool EntityRef::operator<(const EntityRef& other) const {
    int c = CompareDrawingPaths(m_path, other.m_path);
    if (c != 0) return c < 0;
    return m_handle < other.m_handle;
}

bool EntityRefArray::contains(const EntityRef& ref) const {
    return std::find(m_items.begin(), m_items.end(), ref) != m_items.end();
}

bool EntityRefArray::removeFirst(const EntityRef& ref) {
    auto it = std::find(m_items.begin(), m_items.end(), ref);
    if (it == m_items.end()) return false;
    // Later references move down one place, so their order holds and further repeats stay.
    m_items.erase(it);
    return true;
}
