#pragma once
// A list of extended data that many objects hold at once: the marks that
// one run of XqDbSegmentPolylines puts down all carry the same data, and
// each keeps the one list rather than a copy of its own. The list does not
// change once made. It counts its holders (the run that made it and every
// object given it); the last to let go deletes it.

#include "platform/cad/db/XqDbObject.h"

#include <cstddef>
#include <utility>
#include <vector>

class XqDbSharedXData {
public:
    // A new list, held once (by its maker).
    static XqDbSharedXData* make(std::vector<XqXDataItem> items) { return new XqDbSharedXData(std::move(items)); }
    XqDbSharedXData(const XqDbSharedXData&) = delete;
    XqDbSharedXData& operator=(const XqDbSharedXData&) = delete;

    const std::vector<XqXDataItem>& items() const { return m_items; }
    std::size_t holders() const { return m_holders; }
    void hold() { ++m_holders; }
    // Deletes the list when no one holds it any more.
    void release() {
        if (--m_holders == 0) delete this;
    }

private:
    explicit XqDbSharedXData(std::vector<XqXDataItem> items) : m_items(std::move(items)) {}
    ~XqDbSharedXData() = default;

    std::vector<XqXDataItem> m_items;
    std::size_t m_holders = 1;
};
