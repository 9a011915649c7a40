#include "platform/cad/db/XqDbHandleTable.h"

#include <bit>
#include <utility>

const XqDbHandleTable::Slot* XqDbHandleTable::find(std::uint64_t handle) const {
    if (handle == 0 || slots_.empty()) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = home(handle);; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.handle == handle) return &s;
        if (s.handle == 0) return nullptr;
    }
}

// The slot of the handle, or the free slot where it goes (the table has room).
XqDbHandleTable::Slot& XqDbHandleTable::slotFor(std::uint64_t handle) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = home(handle);; i = (i + 1) & mask) {
        Slot& s = slots_[i];
        if (s.handle == handle || s.handle == 0) return s;
    }
}

void XqDbHandleTable::grow(std::size_t capacity) {
    // At most three quarters full, so that probe runs stay short.
    std::size_t want = std::bit_ceil(capacity + capacity / 3 < 16 ? std::size_t(16) : capacity + capacity / 3 + 1);
    if (want <= slots_.size()) return;
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(want));
    bits_ = std::countr_zero(want);
    for (const Slot& s : old)
        if (s.handle != 0) slotFor(s.handle) = s;
}

void XqDbHandleTable::reserve(std::size_t n) { grow(n); }

bool XqDbHandleTable::insert(std::uint64_t handle, XqDbObject* object) {
    if (handle == 0) return false;
    if ((count_ + 1) * 4 > slots_.size() * 3) grow(2 * (count_ + 1));
    Slot& s = slotFor(handle);
    if (s.handle == handle) return false;
    s = {handle, object};
    ++count_;
    return true;
}

void XqDbHandleTable::assign(std::uint64_t handle, XqDbObject* object) {
    if (handle == 0) return;
    if ((count_ + 1) * 4 > slots_.size() * 3) grow(2 * (count_ + 1));
    Slot& s = slotFor(handle);
    if (s.handle != handle) {
        s.handle = handle;
        ++count_;
    }
    s.object = object;
}

void XqDbHandleTable::clear() {
    slots_.clear();
    slots_.shrink_to_fit();
    count_ = 0;
    bits_ = 0;
}
