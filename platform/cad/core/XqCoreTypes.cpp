#include "platform/cad/core/XqCoreTypes.h"

#include <cstdio>

XqDbHandle XqDbHandle::fromText(std::string_view text) {
    if (text.empty() || text.size() > 16) return XqDbHandle();
    std::uint64_t value = 0;
    for (char c : text) {
        const unsigned digit = kXqHexDigits.value[static_cast<unsigned char>(c)];
        if (digit > 15) return XqDbHandle();
        value = (value << 4) | digit;
    }
    return XqDbHandle(value);
}

std::string XqDbHandle::text() const {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(m_value));
    return buf;
}

const char* XqStatusText(XqStatus status) {
    switch (status) {
    case eOk: return "eOk";
    case eNotImplementedYet: return "eNotImplementedYet";
    case eNullObjectId: return "eNullObjectId";
    case eNullObjectPointer: return "eNullObjectPointer";
    case eInvalidInput: return "eInvalidInput";
    case eKeyNotFound: return "eKeyNotFound";
    case eDuplicateKey: return "eDuplicateKey";
    case eWasErased: return "eWasErased";
    case eWasOpenForRead: return "eWasOpenForRead";
    case eWasOpenForWrite: return "eWasOpenForWrite";
    case eNotOpenForWrite: return "eNotOpenForWrite";
    case eNotOpenForRead: return "eNotOpenForRead";
    case eWasNotOpen: return "eWasNotOpen";
    case eNotThatKindOfClass: return "eNotThatKindOfClass";
    case eAlreadyInDb: return "eAlreadyInDb";
    case eNotInDatabase: return "eNotInDatabase";
    case eWrongDatabase: return "eWrongDatabase";
    case eOutOfRange: return "eOutOfRange";
    case eFileNotFound: return "eFileNotFound";
    case eFileAccessErr: return "eFileAccessErr";
    case eBadDxfFile: return "eBadDxfFile";
    case eFileWriteError: return "eFileWriteError";
    case eLockViolation: return "eLockViolation";
    case eNoDocument: return "eNoDocument";
    case eInvalidSystemVariable: return "eInvalidSystemVariable";
    case eInvalidHandle: return "eInvalidHandle";
    default: break;
    }
    return "unknown status";
}
