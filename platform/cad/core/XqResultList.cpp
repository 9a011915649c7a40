/*
 * Builds, copies, compares, prints and frees singly linked chains of typed records.
 * XqValueKindOfCode is the shared decision: filling, equality and the text form all switch on its
 * answer, so a record's type code alone tells which field counts. A value passes through fill into
 * a new heap record, which is then linked at the tail. While a chain grows, an XqResultListPtr
 * owns it, and the raw pointer goes to the caller only once the chain is complete.
 */
#include "platform/cad/core/XqResultList.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

// The exact codes in the switch are tried before the range table, so they win over any range that
// might contain them. For example, 1005 falls through to the row 999 to 1009 and is Text, while
// 1020 matches no row and gives None.
XqValueKind XqValueKindOfCode(int code) {
    switch (code) {
    case RTNONE: return XqValueKind::None;
    case RTREAL: case RTANG: return XqValueKind::Real;
    case RTPOINT: case RT3DPOINT: case 5008 /* orientation */: return XqValueKind::Point;
    case RTSHORT: return XqValueKind::Short;
    case RTSTR: case RTDXF0: return XqValueKind::Text;
    case RTENAME: case 5007 /* selection set */: return XqValueKind::Name;
    case RTLONG: return XqValueKind::Long;
    default: break;
    }
    struct Range { int first, last; XqValueKind kind; };
    // Both ends of a row are inclusive: 39 is a Point, 40 a Real. The rows do not overlap, so
    // their order has no effect; a new row has to keep to that, because the first match wins.
    static const Range kRanges[] = {
        {-4, -4, XqValueKind::Text},       // filter operators "<OR" ...
        {-2, -1, XqValueKind::Name},
        {0, 9, XqValueKind::Text},
        {10, 39, XqValueKind::Point},
        {40, 59, XqValueKind::Real},
        {60, 79, XqValueKind::Short},
        {90, 99, XqValueKind::Long},
        {100, 109, XqValueKind::Text},
        {110, 139, XqValueKind::Point},
        {140, 149, XqValueKind::Real},
        {160, 169, XqValueKind::Long},
        {170, 179, XqValueKind::Short},
        {210, 239, XqValueKind::Point},
        {270, 299, XqValueKind::Short},
        {300, 369, XqValueKind::Text},
        {370, 389, XqValueKind::Short},
        {390, 399, XqValueKind::Text},
        {400, 409, XqValueKind::Short},
        {410, 419, XqValueKind::Text},
        {420, 429, XqValueKind::Long},
        {430, 439, XqValueKind::Text},
        {440, 459, XqValueKind::Long},
        {460, 469, XqValueKind::Real},
        {470, 479, XqValueKind::Text},
        {999, 1009, XqValueKind::Text},    // comment, extended-data texts
        {1010, 1013, XqValueKind::Point},  // extended-data points
        {1040, 1042, XqValueKind::Real},
        {1070, 1070, XqValueKind::Short},
        {1071, 1071, XqValueKind::Long},
    };
    for (const Range& r : kRanges)
        if (code >= r.first && code <= r.last) return r.kind;
    return XqValueKind::None;
}

namespace {

[[noreturn]] void misfit(int code, const char* what) {
    throw std::invalid_argument("result list: type code " + std::to_string(code) + " cannot hold " + what);
}

// Writes only the field that belongs to the code's kind. The variant holds one alternative, so at
// most one of the pointers below is non-null. An empty value (monostate) is accepted for every
// kind: integer kinds then store 0, the others leave the field as the new record had it.
void fill(XqResultBuffer& rb, const XqTypedValue& v) {
    rb.restype = v.code;
    const XqValueKind kind = XqValueKindOfCode(v.code);
    const auto* text = std::get_if<std::string>(&v.value);
    const auto* integer = std::get_if<long long>(&v.value);
    const auto* real = std::get_if<double>(&v.value);
    const auto* point = std::get_if<XqGePoint3d>(&v.value);
    const auto* name = std::get_if<XqEntityName>(&v.value);
    const bool none = std::holds_alternative<std::monostate>(v.value);
    switch (kind) {
    // A code without a value kind refuses a value, since equality and the text form would both
    // ignore it.
    case XqValueKind::None:
        if (!none) misfit(v.code, "a value");
        return;
    case XqValueKind::Text:
        if (text) rb.text = *text;
        else if (!none) misfit(v.code, "a non-text value");
        return;
    case XqValueKind::Short:
    case XqValueKind::Long: {
        // A real is taken for an integer code only when it is whole: 70.0 becomes 70, 70.5 throws.
        // The 1e18 bound keeps the cast within long long, where an out-of-range conversion would
        // be undefined; it also stops infinity, and NaN fails the comparison with itself.
        long long n = 0;
        if (integer) n = *integer;
        else if (real && std::nearbyint(*real) == *real && std::abs(*real) < 1e18) n = static_cast<long long>(*real);
        else if (!none) misfit(v.code, "a non-integer value");
        // The range is tested on the 64-bit number before narrowing, so 32768 for a short code
        // throws instead of being stored as a different number.
        if (kind == XqValueKind::Short) {
            if (n < std::numeric_limits<std::int16_t>::min() || n > std::numeric_limits<std::int16_t>::max())
                misfit(v.code, "a value outside the 16-bit range");
            rb.shortValue = static_cast<std::int16_t>(n);
        } else {
            if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
                misfit(v.code, "a value outside the 32-bit range");
            rb.longValue = static_cast<std::int32_t>(n);
        }
        return;
    }
    case XqValueKind::Real:
        if (real) rb.real = *real;
        else if (integer) rb.real = static_cast<double>(*integer);
        else if (!none) misfit(v.code, "a non-numeric value");
        return;
    case XqValueKind::Point:
        if (point) {
            rb.point[0] = point->x;
            rb.point[1] = point->y;
            rb.point[2] = point->z;
        } else if (!none) misfit(v.code, "a non-point value");
        return;
    case XqValueKind::Name:
        if (name) rb.name = *name;
        else if (!none) misfit(v.code, "a non-entity value");
        return;
    }
}

} // namespace

XqResultBuffer* XqNewResultBuffer(const XqTypedValue& value) {
    // The unique_ptr frees the record if fill throws; release then hands ownership to the caller.
    auto rb = std::make_unique<XqResultBuffer>();
    fill(*rb, value);
    return rb.release();
}

XqResultBuffer* XQCORE10_BuildResultList(std::initializer_list<XqTypedValue> values) {
    // head owns the first record and, through next, each one linked after it. tail owns nothing
    // and only saves walking the chain for each append.
    XqResultListPtr head;
    XqResultBuffer* tail = nullptr;
    for (const XqTypedValue& v : values) {
        XqResultBuffer* rb = XqNewResultBuffer(v); // throws before linking: head frees the rest
        if (tail) tail->next = rb;
        else head.reset(rb);
        tail = rb;
    }
    return head.release();
}

void XQCORE10_FreeResultList(XqResultBuffer* list) {
    while (list) {
        // Read before the delete, because the record's members are gone afterwards.
        XqResultBuffer* next = list->next;
        delete list;
        list = next;
    }
}

XqResultBuffer* XqCopyResultList(const XqResultBuffer* list) {
    XqResultListPtr head;
    XqResultBuffer* tail = nullptr;
    for (; list; list = list->next) {
        auto* rb = new XqResultBuffer(*list);
        // A copied next would point into the source list. Clearing it keeps the new chain
        // separate, so if a later allocation throws, head's deleter frees copies only and never
        // the source's records.
        rb->next = nullptr;
        if (tail) tail->next = rb;
        else head.reset(rb);
        tail = rb;
    }
    return head.release();
}

int XqResultListLength(const XqResultBuffer* list) {
    int n = 0;
    for (; list; list = list->next) ++n;
    return n;
}

// Records whose code carries no value are equal as soon as their codes match.
bool XqResultBuffersEqual(const XqResultBuffer& a, const XqResultBuffer& b) {
    if (a.restype != b.restype) return false;
    switch (XqValueKindOfCode(a.restype)) {
    case XqValueKind::None: return true;
    case XqValueKind::Text: return a.text == b.text;
    case XqValueKind::Short: return a.shortValue == b.shortValue;
    case XqValueKind::Long: return a.longValue == b.longValue;
    // Reals and points are compared exactly, without a tolerance: 0.1 + 0.2 differs from 0.3, and
    // NaN is unequal even to itself.
    case XqValueKind::Real: return a.real == b.real;
    case XqValueKind::Point:
        return a.point[0] == b.point[0] && a.point[1] == b.point[1] && a.point[2] == b.point[2];
    case XqValueKind::Name: return a.name.id == b.name.id;
    }
    return false;
}

bool XqResultListsEqual(const XqResultBuffer* a, const XqResultBuffer* b) {
    for (; a && b; a = a->next, b = b->next)
        if (!XqResultBuffersEqual(*a, *b)) return false;
    // The loop stops at the end of the shorter list, so both must have ended here: a list that is
    // only the beginning of the other is not equal, and two null lists are.
    return a == nullptr && b == nullptr;
}

std::string XqResultListText(const XqResultBuffer* list) {
    std::string out;
    // Large enough for the longest case, a point: a double in %.17g takes at most 24 characters,
    // so three with their leading spaces need 75 plus the terminator.
    char buf[128];
    for (; list; list = list->next) {
        if (!out.empty()) out += ' ';
        out += '(' + std::to_string(list->restype);
        switch (XqValueKindOfCode(list->restype)) {
        case XqValueKind::None: break;
        case XqValueKind::Text: out += " \"" + list->text + '"'; break;
        case XqValueKind::Short: out += ' ' + std::to_string(list->shortValue); break;
        case XqValueKind::Long: out += ' ' + std::to_string(list->longValue); break;
        case XqValueKind::Real:
            // Seventeen significant digits identify a double exactly, so two different finite
            // reals never print alike; 0.1 appears as 0.10000000000000001.
            std::snprintf(buf, sizeof buf, " %.17g", list->real);
            out += buf;
            break;
        case XqValueKind::Point:
            std::snprintf(buf, sizeof buf, " %.17g %.17g %.17g", list->point[0], list->point[1], list->point[2]);
            out += buf;
            break;
        case XqValueKind::Name:
            std::snprintf(buf, sizeof buf, " <entity %p>", static_cast<const void*>(list->name.id.object()));
            out += buf;
            break;
        }
        out += ')';
    }
    return out;
}
