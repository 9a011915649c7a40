#pragma once
// Typed-value lists (result lists) of the host: chains of XqResultBuffer, as
// extended data, selection filters and system-variable values use them.
//
// A list built here is allocated by the host; free it with
// XQCORE10_FreeResultList (or hold it in an XqResultListPtr).

#include "platform/cad/core/XqCoreTypes.h"
#include "platform/cad/core/XqGeometry.h"

#include <concepts>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

// What kind of value a type code carries.
enum class XqValueKind { None, Text, Short, Long, Real, Point, Name };

// The kind of value of a type code: the RT* codes, the extended-data codes
// 1000-1071 and the DXF group-code ranges. Codes the host does not know carry
// no value (None).
XqValueKind XqValueKindOfCode(int code);

// One {code, value} pair for XQCORE10_BuildResultList. The value is stored in
// the record's field for the code's kind; integers and reals convert between
// each other where the code asks for the other.
struct XqTypedValue {
    int code = RTNONE;
    std::variant<std::monostate, std::string, long long, double, XqGePoint3d, XqEntityName> value;

    XqTypedValue() = default;
    explicit XqTypedValue(int c) : code(c) {}
    XqTypedValue(int c, const char* text) : code(c), value(std::string(text ? text : "")) {}
    XqTypedValue(int c, std::string text) : code(c), value(std::move(text)) {}
    XqTypedValue(int c, std::string_view text) : code(c), value(std::string(text)) {}
    template <std::integral T>
    XqTypedValue(int c, T integer) : code(c), value(static_cast<long long>(integer)) {}
    XqTypedValue(int c, double real) : code(c), value(real) {}
    XqTypedValue(int c, const XqGePoint3d& p) : code(c), value(p) {}
    XqTypedValue(int c, const XqGePoint2d& p) : code(c), value(XqGePoint3d{p.x, p.y, 0.0}) {}
    XqTypedValue(int c, const XqEntityName& name) : code(c), value(name) {}
};

// Builds a chained list, one record per value, in order; an empty list gives
// null. A value that does not fit its code (a text for a numeric code, a
// number outside the 16-bit range for a short code...) throws
// std::invalid_argument naming the code, and nothing is allocated.
XqResultBuffer* XQCORE10_BuildResultList(std::initializer_list<XqTypedValue> values);

// Frees every record of a list built by the host; null is allowed.
void XQCORE10_FreeResultList(XqResultBuffer* list);

// One record of the host's allocation holding the value (next is null).
XqResultBuffer* XqNewResultBuffer(const XqTypedValue& value);

// A deep copy of a list (null for null).
XqResultBuffer* XqCopyResultList(const XqResultBuffer* list);

// Number of records of a list.
int XqResultListLength(const XqResultBuffer* list);

// Two records are equal when their codes are and the values of the code's
// kind are (other fields are not looked at); lists are equal record by record.
bool XqResultBuffersEqual(const XqResultBuffer& a, const XqResultBuffer& b);
bool XqResultListsEqual(const XqResultBuffer* a, const XqResultBuffer* b);

// A readable form for messages and test failures: "(1001 "DWG_CHECK") (1000 "")".
std::string XqResultListText(const XqResultBuffer* list);

struct XqResultListDeleter {
    void operator()(XqResultBuffer* list) const { XQCORE10_FreeResultList(list); }
};
using XqResultListPtr = std::unique_ptr<XqResultBuffer, XqResultListDeleter>;
