#pragma once
// The objects of a drawing database by handle: one flat table of slots with
// open addressing, so that a drawing of many objects has no node per object.

#include <cstddef>
#include <cstdint>
#include <vector>

class XqDbObject;

class XqDbHandleTable {
public:
    // Whether the handle is taken (by an object or reserved with a null object).
    bool contains(std::uint64_t handle) const { return find(handle) != nullptr; }
    // The object of the handle; null when none (or reserved without one).
    XqDbObject* object(std::uint64_t handle) const {
        const Slot* s = find(handle);
        return s ? s->object : nullptr;
    }
    // Takes the handle for object; false (and nothing changed) when it is taken.
    bool insert(std::uint64_t handle, XqDbObject* object);
    // Sets the object of a handle, taking the handle when it is free.
    void assign(std::uint64_t handle, XqDbObject* object);
    // Room for about n handles.
    void reserve(std::size_t n);
    std::size_t size() const { return count_; }
    void clear();

private:
    // Handle 0 is no handle: a slot holding it is free.
    struct Slot {
        std::uint64_t handle = 0;
        XqDbObject* object = nullptr;
    };
    // Handles are given out in order: near handles go to near slots (the
    // table is walked in order, not at random), the higher bits folded in.
    std::size_t home(std::uint64_t handle) const {
        return static_cast<std::size_t>((handle ^ (handle >> bits_) ^ (handle >> (2 * bits_))) & (slots_.size() - 1));
    }
    const Slot* find(std::uint64_t handle) const;
    Slot& slotFor(std::uint64_t handle);
    void grow(std::size_t capacity);

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
    int bits_ = 0; // log2 of the number of slots
};
