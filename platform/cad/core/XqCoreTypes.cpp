#include "platform/cad/core/XqCoreTypes.h"

#include <cstdio>

XqDbHandle XqDbHandle::fromText(const std::string& text) {
    if (text.empty() || text.size() > 16) return XqDbHandle();
    std::uint64_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else return XqDbHandle();
        value = (value << 4) | static_cast<std::uint64_t>(digit);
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
