#pragma once
// Runtime class descriptors: each class of the drawing database has one, so
// callers can ask whether an object is of a class or derives from it.

#include <string>

class XqRxClass {
public:
    XqRxClass(const char* name, const XqRxClass* parent, const char* dxfName = "")
        : m_name(name), m_parent(parent), m_dxfName(dxfName) {}
    const char* name() const { return m_name; }
    const char* dxfName() const { return m_dxfName; }
    const XqRxClass* parent() const { return m_parent; }
    bool isDerivedFrom(const XqRxClass* other) const {
        for (const XqRxClass* c = this; c; c = c->m_parent)
            if (c == other) return true;
        return false;
    }
private:
    const char* m_name;
    const XqRxClass* m_parent;
    const char* m_dxfName;
};

// Declares desc() and isA() in a class of the database.
#define XQ_DECLARE_MEMBERS(Class)                      \
public:                                                \
    static const XqRxClass* desc();                    \
    const XqRxClass* isA() const override { return desc(); } \
    static Class* cast(XqDbObject* object) {           \
        return object && object->isA()->isDerivedFrom(desc()) ? static_cast<Class*>(object) : nullptr; \
    }                                                  \
    static const Class* cast(const XqDbObject* object) { \
        return object && object->isA()->isDerivedFrom(desc()) ? static_cast<const Class*>(object) : nullptr; \
    }
