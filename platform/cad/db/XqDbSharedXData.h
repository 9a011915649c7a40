#pragma once
// A list of extended data that many objects hold at once: the marks that
// one run of XqDbSegmentPolylines puts down all carry the same data, and
// each keeps the one list rather than a copy of its own. The list does not
// change once made. It counts its holders (the run that made it and every
// object given it); the last to let go deletes it.
//
// A list alive has a number of one byte, which each object holding it keeps
// in its own word: the object finds its list without a look-up. The numbers
// are few (kNoNumber - 1 lists at once); a list made while all are taken has
// none, and its holders are found by address (listsOfObjects()).

#include "platform/cad/db/XqDbAddressMap.h"
#include "platform/cad/db/XqDbObject.h"

#include <cstddef>
#include <utility>
#include <vector>

class XqDbDatabase;

class XqDbSharedXData {
public:
    // A new list, held once (by its maker).
    static XqDbSharedXData* make(std::vector<XqXDataItem> items);
    XqDbSharedXData(const XqDbSharedXData&) = delete;
    XqDbSharedXData& operator=(const XqDbSharedXData&) = delete;

    const std::vector<XqXDataItem>& items() const { return m_items; }
    std::size_t holders() const { return m_holders; }
    // The list's number, 1 to kNoNumber - 1, or kNoNumber; and the list of
    // a number taken (by a list alive).
    static constexpr unsigned kNoNumber = 255;
    unsigned number() const { return m_number; }
    static XqDbSharedXData* ofNumber(unsigned number) { return s_numbered[number]; }
    void hold() { ++m_holders; }
    // What the database that noted the list last found of it (see
    // XqDbDatabase::noteSharedExtendedData): its lists of holders that take
    // the list's objects, as they stood then.
    struct Noted {
        const XqDbDatabase* database = nullptr;
        std::size_t holderLists = 0, applications = 0;
        std::vector<std::size_t> holders;
    };
    Noted& noted() { return m_noted; }
    // The lists without a number of the objects that hold one, by object
    // (XqDbModel.cpp): for fetching an object's slot ahead of its filing.
    static const XqDbAddressMap<XqDbSharedXData*>& listsOfObjects();
    // Deletes the list when no one holds it any more.
    void release() {
        if (--m_holders == 0) delete this;
    }

private:
    explicit XqDbSharedXData(std::vector<XqXDataItem> items) : m_items(std::move(items)) {}
    ~XqDbSharedXData(); // gives its number back

    // The list of every number taken, null for the others.
    static XqDbSharedXData* s_numbered[kNoNumber + 1];

    std::vector<XqXDataItem> m_items;
    std::size_t m_holders = 1;
    unsigned m_number = kNoNumber;
    Noted m_noted;
};
