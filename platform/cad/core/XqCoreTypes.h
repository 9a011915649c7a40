#pragma once
// Basic values of the CAD host's API: status values, open modes, command-line
// result codes, typed values (result records), object ids, handles and entity
// names. Everything above the platform speaks to the host through these.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// ---- status values -------------------------------------------------------
enum XqStatus : int {
    eOk = 0,
    eNotImplementedYet,
    eNullObjectId,
    eNullObjectPointer,
    eInvalidInput,
    eKeyNotFound,
    eDuplicateKey,
    eWasErased,
    eWasOpenForRead,
    eWasOpenForWrite,
    eNotOpenForWrite,
    eNotOpenForRead,
    eWasNotOpen,
    eNotThatKindOfClass,
    eAlreadyInDb,
    eNotInDatabase,
    eWrongDatabase,
    eOutOfRange,
    eFileNotFound,
    eFileAccessErr,
    eBadDxfFile,
    eFileWriteError,
    eLockViolation,
    eNoDocument,
    eInvalidSystemVariable,
    eInvalidHandle,
};

// The host's OK status, which every status is compared with.
constexpr XqStatus XQCORE10_StatusOk = eOk;

const char* XqStatusText(XqStatus status);

// ---- open modes ----------------------------------------------------------
enum XqOpenMode : int {
    kForRead = 0,
    kForWrite = 1,
    kForNotify = 2,
};
constexpr XqOpenMode XQCORE10_OpenForRead = kForRead;
constexpr XqOpenMode XQCORE10_OpenForWrite = kForWrite;

// ---- command-line result codes and typed-value codes ---------------------
constexpr int RTNORM = 5100;   // normal completion
constexpr int RTERROR = -5001; // error (see ERRNO)
constexpr int RTCAN = -5002;   // cancelled
constexpr int RTNONE = 5000;   // no value
constexpr int RTREAL = 5001;
constexpr int RTPOINT = 5002;  // 2D point
constexpr int RTSHORT = 5003;  // 16-bit integer
constexpr int RTANG = 5004;
constexpr int RTSTR = 5005;
constexpr int RTENAME = 5006;
constexpr int RT3DPOINT = 5009;
constexpr int RTLONG = 5010;
constexpr int RTDXF0 = 5020;   // entity type in a selection filter

// ---- objects, ids, handles ----------------------------------------------
class XqDbObject;
class XqDbDatabase;

// The value of each byte as a hexadecimal digit of either case, 16 for any
// other byte: a handle's digits mix numbers and letters at random, which a
// table takes without a branch.
struct XqHexDigits {
    unsigned char value[256];
    constexpr XqHexDigits() : value() {
        for (int c = 0; c < 256; ++c)
            value[c] = c >= '0' && c <= '9' ? static_cast<unsigned char>(c - '0')
                     : c >= 'A' && c <= 'F' ? static_cast<unsigned char>(c - 'A' + 10)
                     : c >= 'a' && c <= 'f' ? static_cast<unsigned char>(c - 'a' + 10)
                     : 16;
    }
};
inline constexpr XqHexDigits kXqHexDigits{};

// A handle: unique in its database, written as upper-case hex text.
class XqDbHandle {
public:
    XqDbHandle() = default;
    explicit XqDbHandle(std::uint64_t value) : m_value(value) {}
    // Parses hex text ("1F", "1f"); an empty or malformed text gives the null handle.
    static XqDbHandle fromText(std::string_view text);
    std::string text() const; // upper-case hex, "0" for null
    std::uint64_t value() const { return m_value; }
    bool isNull() const { return m_value == 0; }
    bool operator==(const XqDbHandle&) const = default;
    auto operator<=>(const XqDbHandle&) const = default;
private:
    std::uint64_t m_value = 0;
};

// Identity of one object of a database while the database lives.
class XqDbObjectId {
public:
    XqDbObjectId() = default;
    explicit XqDbObjectId(XqDbObject* object) : m_object(object) {}
    static const XqDbObjectId kNull;
    bool isNull() const { return m_object == nullptr; }
    // Not null, and the object still belongs to a database.
    bool isValid() const;
    bool isErased() const;
    XqDbDatabase* database() const;
    XqDbHandle handle() const;
    XqDbObject* object() const { return m_object; } // for the platform's own use
    bool operator==(const XqDbObjectId&) const = default;
    auto operator<=>(const XqDbObjectId&) const = default;
private:
    XqDbObject* m_object = nullptr;
};

struct XqDbObjectIdHash {
    size_t operator()(const XqDbObjectId& id) const { return std::hash<const void*>()(id.object()); }
};

// An entity name as the command-line functions give it (picks, selection sets).
struct XqEntityName {
    XqDbObjectId id;
    bool isNull() const { return id.isNull(); }
};

// ---- typed values (result records) ---------------------------------------
// One record of a result list: a type code (RT* or a DXF group code such as
// 1001, 1000, 1040, 1070 in extended data) and its value. Lists are chained
// through next.
struct XqResultBuffer {
    int restype = RTNONE;
    double real = 0.0;               // RTREAL, RTANG, DXF 1040-1042
    double point[3] = {0, 0, 0};     // RTPOINT, RT3DPOINT, DXF 1010-1013
    std::int16_t shortValue = 0;     // RTSHORT, DXF 1070
    std::int32_t longValue = 0;      // RTLONG, DXF 1071
    std::string text;                // RTSTR, DXF 1000-1005, 1001 application name
    XqEntityName name;               // RTENAME
    XqResultBuffer* next = nullptr;
};

// Builds a list of typed values; see XqResultList.h.
