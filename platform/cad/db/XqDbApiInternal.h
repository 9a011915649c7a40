#pragma once
// Helpers shared by the files of the host's object API.

#include "platform/cad/db/XqDbApi.h"

#include <string>
#include <string_view>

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

// Opens an object of a database by the host's rules (see XqDbApi.h).
XqStatus openObject(XqDbObjectId id, XqOpenMode mode, XqDbObject*& object, bool openErased,
                    bool openOnLockedLayer);

// Whether the entity lies on a locked layer of its database.
bool onLockedLayer(const XqDbObject* object);

} // namespace xqdb
