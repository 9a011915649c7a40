#include "platform/cad/db/XqDbHandleTable.h"

#include "platform/cad/db/XqDbObject.h"

#include <bit>
#include <utility>

std::uint64_t XqDbHandleTable::keyOf(XqDbObject* slot) { return slot ? slot->handle().value() : 0; }

template <class Slot>
Slot* XqDbHandleTable::find(const Slots<Slot>& table, std::uint64_t handle) {
    if (table.slots.empty()) return nullptr;
    const std::size_t mask = table.slots.size() - 1;
    auto* slots = const_cast<Slot*>(table.slots.data());
    for (std::size_t i = table.home(handle);; i = (i + 1) & mask) {
        std::uint64_t key = keyOf(slots[i]);
        if (key == handle || key == 0) return &slots[i];
    }
}

template <class Slot>
void XqDbHandleTable::make_room(Slots<Slot>& table, std::size_t capacity) {
    // At most three quarters full, so that probe runs stay short.
    std::size_t want = std::bit_ceil(capacity + capacity / 3 < 16 ? std::size_t(16) : capacity + capacity / 3 + 1);
    if (want <= table.slots.size()) return;
    std::vector<Slot> old = std::exchange(table.slots, std::vector<Slot>(want));
    table.bits = std::countr_zero(want);
    for (const Slot& s : old)
        if (keyOf(s) != 0) *find(table, keyOf(s)) = s;
}

XqDbObject* XqDbHandleTable::object(std::uint64_t handle) const {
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
    if (object) {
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
    if (XqDbObject** s = find(objects_, handle); s && *s) {
        *s = object;
        return;
    }
    bool wasReserved = reserved(handle);
    if ((objects_.used + 1) * 4 > objects_.slots.size() * 3) make_room(objects_, 2 * (objects_.used + 1));
    *find(objects_, handle) = object;
    ++objects_.used;
    if (!wasReserved) ++count_;
}

void XqDbHandleTable::reserve(std::size_t n) { make_room(objects_, n); }

void XqDbHandleTable::clear() {
    objects_ = {};
    reserved_ = {};
    count_ = 0;
}
