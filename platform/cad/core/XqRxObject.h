#pragma once
// Base of the host's runtime objects: what the runtime registry holds and the
// casts (XQRX10_Cast...) take.

class XqRxObject {
public:
    virtual ~XqRxObject() = default;
    // The class name of the object, for messages.
    virtual const char* rxClassName() const { return "XqRxObject"; }
};
