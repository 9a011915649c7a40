#pragma once
// The objects of a drawing database by handle. A file gives its objects
// handles in order from 1 up: the handles below the room asked for before a
// read (reserve) have a slot each, found by the handle itself. Any other
// handle has a flat table of slots with open addressing, so that a drawing of
// many objects has no node per object: a slot holds only the object, whose
// own handle is the key; the few handles taken without an object (reserved)
// have a small table of their own.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class XqDbObject;

class XqDbHandleTable {
public:
    // Whether the handle is taken (by an object or reserved without one).
    bool contains(std::uint64_t handle) const {
        if (handle < denseSize_) return dense_[handle] != nullptr;
        return object(handle) || reserved(handle);
    }
    // The object of the handle; null when none (or reserved without one).
    XqDbObject* object(std::uint64_t handle) const;
    // Takes the handle for object, which must carry that handle, or reserves
    // it (object null); false (and nothing changed) when it is taken.
    bool insert(std::uint64_t handle, XqDbObject* object);
    // Sets the object of a handle (the object carrying it), taking the
    // handle when it is free; a reserved handle gets its object. A null
    // object reserves the handle when it is free.
    void assign(std::uint64_t handle, XqDbObject* object);
    // Room for about n handles of objects. Before the first handle is
    // taken: a slot for each handle below 2 n, whose memory is taken only
    // where handles are.
    void reserve(std::size_t n);
    std::size_t size() const { return count_; }
    void clear();

private:
    // A slot of a handle below denseSize_: null (free), reservedSlot() or the object.
    static XqDbObject* reservedSlot() { return reinterpret_cast<XqDbObject*>(std::uintptr_t(1)); } // no object is there
    // The dense slots are mapped from the system, zeroed, their whole 2 MiB
    // pages on huge pages where it has them: a large drawing's handles land
    // in order, and take a page every 2 MiB of slots instead of every 4 KiB.
    struct FreeSlots {
        std::size_t bytes; // of the mapping
        void operator()(XqDbObject** slots) const;
    };
    std::unique_ptr<XqDbObject*[], FreeSlots> dense_;
    std::uint64_t denseSize_ = 0;

    // Open addressing over a power-of-two number of slots, at most three
    // quarters full; 0 is a free slot. Handles are given out in order: near
    // handles go to near slots (the table is walked in order, not at
    // random), the higher bits folded in.
    template <class Slot>
    struct Slots {
        std::vector<Slot> slots;
        std::size_t used = 0;
        int bits = 0; // log2 of the number of slots
        std::size_t home(std::uint64_t handle) const {
            return static_cast<std::size_t>((handle ^ (handle >> bits) ^ (handle >> (2 * bits))) & (slots.size() - 1));
        }
    };
    static std::uint64_t keyOf(std::uint64_t slot) { return slot; }
    static std::uint64_t keyOf(XqDbObject* slot);
    // The slot of the handle, or the free slot where it goes; null when the
    // table has no slots.
    template <class Slot>
    static Slot* find(const Slots<Slot>& table, std::uint64_t handle);
    // Room for one more in the table.
    template <class Slot>
    static void make_room(Slots<Slot>& table, std::size_t capacity);
    bool reserved(std::uint64_t handle) const;

    Slots<XqDbObject*> objects_;
    Slots<std::uint64_t> reserved_;
    std::size_t count_ = 0; // handles taken, reserved or with an object
};
