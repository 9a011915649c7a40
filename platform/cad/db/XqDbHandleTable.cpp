/*
 * Stores database objects under their handles, in slots indexed directly by the handle where
 * reserve set them up, otherwise in two probed tables, one for objects and one for handles held
 * without an object. Probing reads the key out of the stored object itself, so an object must
 * carry its handle before it is stored, and must stay alive and keep that handle while it is in a
 * table. The direct slots can be set up only while nothing is stored; clear brings that state
 * back.
 */
#include "platform/cad/db/XqDbHandleTable.h"

#include "platform/cad/db/XqDbObject.h"

#include <sys/mman.h>

#include <bit>
#include <cstdlib>
#include <new>
#include <utility>

std::uint64_t XqDbHandleTable::keyOf(XqDbObject* slot) { return slot ? slot->handle().value() : 0; }

template <class Slot>
Slot* XqDbHandleTable::find(const Slots<Slot>& table, std::uint64_t handle) {
    if (table.slots.empty()) return nullptr;
    const std::size_t mask = table.slots.size() - 1;
    auto* slots = const_cast<Slot*>(table.slots.data());
    for (std::size_t i = table.home(handle);; i = (i + 1) & mask) {
        std::uint64_t key = keyOf(slots[i]);
        // Handles are not removed singly, so a free slot proves the handle absent. The load limit
        // keeps some slot free, which is what ends the loop. Callers look at the slot to tell a
        // hit from a free place.
        if (key == handle || key == 0) return &slots[i];
    }
}

template <class Slot>
void XqDbHandleTable::make_room(Slots<Slot>& table, std::size_t capacity) {
    // At most three quarters full, so that probe runs stay short.
    std::size_t want = std::bit_ceil(capacity + capacity / 3 < 16 ? std::size_t(16) : capacity + capacity / 3 + 1);
    if (want <= table.slots.size()) return;
    std::vector<Slot> old = std::exchange(table.slots, std::vector<Slot>(want));
    // Set before the old entries go back, because home folds the handle by this number.
    table.bits = std::countr_zero(want);
    for (const Slot& s : old)
        if (keyOf(s) != 0) *find(table, keyOf(s)) = s;
}

void XqDbHandleTable::FreeSlots::operator()(XqDbObject** slots) const { ::munmap(slots, bytes); }

XqDbObject* XqDbHandleTable::object(std::uint64_t handle) const {
    if (handle < denseSize_) {
        XqDbObject* s = dense_[handle];
        return s == reservedSlot() ? nullptr : s;
    }
    if (handle == 0) return nullptr;
    XqDbObject* const* s = find(objects_, handle);
    return s ? *s : nullptr;
}

bool XqDbHandleTable::reserved(std::uint64_t handle) const {
    if (handle == 0) return false;
    const std::uint64_t* s = find(reserved_, handle);
    return s && *s == handle;
}

bool XqDbHandleTable::insert(std::uint64_t handle, XqDbObject* object) {
    if (handle == 0 || contains(handle)) return false;
    if (handle < denseSize_) {
        dense_[handle] = object ? object : reservedSlot();
        ++count_;
        return true;
    }
    if (object) {
        // With 16 slots the 13th object gives 52 > 48, asks room for 26, and 26 + 8 + 1 = 35
        // rounds up to 64 slots. With no slots 4 > 0 holds, so the table exists before find is
        // dereferenced.
        if ((objects_.used + 1) * 4 > objects_.slots.size() * 3) make_room(objects_, 2 * (objects_.used + 1));
        *find(objects_, handle) = object;
        ++objects_.used;
    } else {
        if ((reserved_.used + 1) * 4 > reserved_.slots.size() * 3) make_room(reserved_, 2 * (reserved_.used + 1));
        *find(reserved_, handle) = handle;
        ++reserved_.used;
    }
    ++count_;
    return true;
}

void XqDbHandleTable::assign(std::uint64_t handle, XqDbObject* object) {
    if (handle == 0) return;
    if (!object) {
        insert(handle, nullptr);
        return;
    }
    if (handle < denseSize_) {
        if (!dense_[handle]) ++count_;
        dense_[handle] = object;
        return;
    }
    if (XqDbObject** s = find(objects_, handle); s && *s) {
        *s = object;
        return;
    }
    // A reserved handle keeps its entry in reserved_; object() looks in objects_, so the new
    // object is found. The handle was counted when it was reserved and must not be counted twice.
    bool wasReserved = reserved(handle);
    if ((objects_.used + 1) * 4 > objects_.slots.size() * 3) make_room(objects_, 2 * (objects_.used + 1));
    *find(objects_, handle) = object;
    ++objects_.used;
    if (!wasReserved) ++count_;
}

void XqDbHandleTable::reserve(std::size_t n) {
    if (count_ != 0 || dense_ || n == 0) {
        make_room(objects_, n);
        return;
    }
    // Zeroed memory from the system: its pages are taken as handles land in them.
    const std::size_t size = 2 * n;
    const std::size_t bytes = size * sizeof(XqDbObject*);
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;
    // The start is rounded up and the end down to 2 MiB, so a small mapping may hold no whole huge
    // page and gets no advice.
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(p) + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(kHugePage - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
    dense_ = std::unique_ptr<XqDbObject*[], FreeSlots>(static_cast<XqDbObject**>(p), FreeSlots{bytes});
    denseSize_ = size;
}

void XqDbHandleTable::clear() {
    dense_.reset();
    denseSize_ = 0;
    objects_ = {};
    reserved_ = {};
    count_ = 0;
}
