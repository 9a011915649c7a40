/*
 * Stores named variables as typed records, keyed by upper-case name, and guards writes by type,
 * range and read-only flag. A read returns either the provider's current result or the stored
 * record; a write has to pass convert before the store changes. A second map remembers a
 * variable's own writability while a provider forces it to read-only. Both maps are function
 * statics, built on first use.
 */
#include "platform/cad/core/XqSystemVariables.h"

#include <map>

namespace {

struct Variable {
    int type = RTSHORT;
    XqResultBuffer value;     // current stored value
    XqResultBuffer initial;   // default value
    bool readOnly = false;
    long minValue = -32768, maxValue = 32767;
    // While this is set, reads call it and ignore value, which is kept for when the provider is
    // removed.
    std::function<XqResultBuffer()> provider;
};

std::string upper(std::string_view name) {
    std::string s(name);
    // Folds ASCII letters only, independent of the locale: "OsMode" finds OSMODE, and other bytes
    // stay as they are.
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

XqResultBuffer shortRecord(int v) {
    XqResultBuffer rb;
    rb.restype = RTSHORT;
    rb.shortValue = static_cast<std::int16_t>(v);
    return rb;
}

XqResultBuffer textRecord(std::string text) {
    XqResultBuffer rb;
    rb.restype = RTSTR;
    rb.text = std::move(text);
    return rb;
}

Variable makeVariable(const XqResultBuffer& value, bool readOnly, long minValue, long maxValue) {
    Variable v;
    v.type = value.restype;
    v.value = value;
    // Cuts the link to the caller's list, which may be freed while the variable lives on; initial
    // is copied after the cut for the same reason.
    v.value.next = nullptr;
    v.initial = v.value;
    v.readOnly = readOnly;
    v.minValue = minValue;
    v.maxValue = maxValue;
    return v;
}

std::map<std::string, Variable>& variables() {
    static std::map<std::string, Variable> vars = [] {
        std::map<std::string, Variable> m;
        m["SNAPMODE"] = makeVariable(shortRecord(0), false, 0, 1);
        m["OSMODE"] = makeVariable(shortRecord(4133), false, 0, 32767);
        m["NOMUTT"] = makeVariable(shortRecord(0), false, 0, 1);
        m["ERRNO"] = makeVariable(shortRecord(0), false, -32768, 32767);
        m["CMDECHO"] = makeVariable(shortRecord(1), false, 0, 1);
        m["FILEDIA"] = makeVariable(shortRecord(1), false, 0, 1);
        m["DWGPREFIX"] = makeVariable(textRecord(""), true, 0, 0);
        m["DWGNAME"] = makeVariable(textRecord(""), true, 0, 0);
        return m;
    }();
    return vars;
}

// Read-only flags as defined, before any provider made a variable read-only.
std::map<std::string, bool>& definedReadOnly() {
    static std::map<std::string, bool> flags;
    return flags;
}

// The pointer stays valid when other variables are added, because std::map does not move its
// nodes.
Variable* find(std::string_view name) {
    auto& vars = variables();
    auto it = vars.find(upper(name));
    return it == vars.end() ? nullptr : &it->second;
}

// The value converted to the variable's type, or false when it does not fit.
bool convert(const Variable& var, const XqResultBuffer& in, XqResultBuffer& out) {
    out = XqResultBuffer{};
    out.restype = var.type;
    long n = 0;
    switch (var.type) {
    case RTSTR:
        if (in.restype != RTSTR) return false;
        out.text = in.text;
        return true;
    case RTREAL:
        if (in.restype == RTREAL) out.real = in.real;
        else if (in.restype == RTSHORT) out.real = in.shortValue;
        else if (in.restype == RTLONG) out.real = in.longValue;
        else return false;
        return true;
    case RTSHORT:
    case RTLONG:
        if (in.restype == RTSHORT) n = in.shortValue;
        else if (in.restype == RTLONG) n = in.longValue;
        else return false;
        if (n < var.minValue || n > var.maxValue) return false;
        if (var.type == RTSHORT) {
            // Still needed after the variable's own limits, since XqDefineSystemVariable can give
            // a 16-bit variable wider ones: with a maximum of 100000, the value 40000 passes the
            // first test and is refused here.
            if (n < -32768 || n > 32767) return false;
            out.shortValue = static_cast<std::int16_t>(n);
        } else {
            out.longValue = static_cast<std::int32_t>(n);
        }
        return true;
    default:
        // Ends here for a variable that a provider created, whose type is RTNONE.
        return false;
    }
}

} // namespace

int XQCORE10_GetSystemVariable(std::string_view name, XqResultBuffer& out) {
    const Variable* var = find(name);
    if (!var) {
        out = XqResultBuffer{};
        return RTERROR;
    }
    out = var->provider ? var->provider() : var->value;
    out.next = nullptr;
    return RTNORM;
}

int XQCORE10_GetSystemVariable(const char* name, XqResultBuffer& out) {
    return XQCORE10_GetSystemVariable(std::string_view(name ? name : ""), out);
}

int XQCORE10_SetSystemVariable(std::string_view name, const XqResultBuffer& value) {
    Variable* var = find(name);
    if (!var || var->readOnly) return RTERROR;
    // convert resets its output even when it then fails, so it works on a temporary and a refused
    // value leaves the variable unchanged.
    XqResultBuffer converted;
    if (!convert(*var, value, converted)) return RTERROR;
    var->value = converted;
    return RTNORM;
}

int XQCORE10_SetSystemVariable(const char* name, const XqResultBuffer& value) {
    return XQCORE10_SetSystemVariable(std::string_view(name ? name : ""), value);
}

void XqSetSystemVariableProvider(std::string_view name, std::function<XqResultBuffer()> provider) {
    const std::string key = upper(name);
    auto& vars = variables();
    auto it = vars.find(key);
    if (it == vars.end()) {
        if (!provider) return;
        // Its type is whatever the provider gives; stored value: none.
        it = vars.emplace(key, makeVariable(XqResultBuffer{}, true, 0, 0)).first;
        definedReadOnly()[key] = true;
    } else if (!definedReadOnly().count(key)) {
        // Recorded only once. When a second provider replaces the first, readOnly is already true
        // because of the first, and recording it again would lose the former writability.
        definedReadOnly()[key] = it->second.readOnly;
    }
    Variable& var = it->second;
    var.provider = std::move(provider);
    var.readOnly = var.provider ? true : definedReadOnly()[key];
}

void XqDefineSystemVariable(std::string_view name, const XqResultBuffer& value, bool readOnly, long minValue,
                            long maxValue) {
    const std::string key = upper(name);
    // Replaces the whole entry, so a provider set earlier is dropped too. The recorded flag must
    // follow, or removing a later provider would bring back the old definition's writability.
    variables()[key] = makeVariable(value, readOnly, minValue, maxValue);
    definedReadOnly()[key] = readOnly;
}

void XqResetSystemVariables() {
    // Assigns the defaults directly, so read-only variables are reset as well.
    for (auto& [name, var] : variables()) var.value = var.initial;
}

// Needs no null check: ERRNO is in the initial table and entries are never erased.
void XqSetErrno(int value) { find("ERRNO")->value = shortRecord(value); }

int XqErrno() { return find("ERRNO")->value.shortValue; }

long XqSystemVariableInt(std::string_view name, long fallback) {
    XqResultBuffer rb;
    if (XQCORE10_GetSystemVariable(name, rb) != RTNORM) return fallback;
    // Tests the record that was read, not the variable's declared type, because a provider may
    // return any type. Text and real values give the fallback.
    if (rb.restype == RTSHORT) return rb.shortValue;
    if (rb.restype == RTLONG) return rb.longValue;
    return fallback;
}

std::string XqSystemVariableText(std::string_view name) {
    XqResultBuffer rb;
    if (XQCORE10_GetSystemVariable(name, rb) != RTNORM || rb.restype != RTSTR) return {};
    return rb.text;
}
