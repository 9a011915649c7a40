#pragma once
// Helpers shared by the files of the host's object API.

#include "platform/cad/db/XqDbApi.h"

#include <string>
#include <string_view>
#include <vector>

namespace xqdb {

// A change is allowed on an object open for write, or on one that belongs to
// no database yet.
inline bool writable(const XqDbObject* object) {
    return object && (!object->database() || object->isWriteEnabled());
}

// eNullObjectPointer, eNotOpenForWrite or eOk.
inline XqStatus checkWritable(const XqDbObject* object) {
    if (!object) return eNullObjectPointer;
    return writable(object) ? eOk : eNotOpenForWrite;
}

// After an append the new object is open for write until its caller closes it.
inline void leaveOpenForWrite(XqDbObject* object) {
    if (object && !object->isWriteEnabled()) object->beginWrite();
}

bool sameNameIgnoringCase(std::string_view a, std::string_view b);

// The items of a result list of extended data as an object keeps them, and
// the number of application runs in it, checked as
// XQRX10_ObjectSetExtendedData checks a list for an object of the database
// (null: of none): eInvalidInput, eKeyNotFound or eOk.
XqStatus extendedDataItems(const XqResultBuffer* list, const XqDbDatabase* database, std::vector<XqXDataItem>& items,
                           std::size_t& runs);
// Checked items put onto an object open for write, each run replacing its
// application's data.
void putExtendedData(XqDbObject* object, std::vector<XqXDataItem> items, std::size_t runs);

// Opens an object of a database by the host's rules (see XqDbApi.h).
XqStatus openObject(XqDbObjectId id, XqOpenMode mode, XqDbObject*& object, bool openErased,
                    bool openOnLockedLayer);

// Whether the entity lies on a locked layer of its database.
bool onLockedLayer(const XqDbObject* object);

} // namespace xqdb
