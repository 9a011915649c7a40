#pragma once
// Per-step histories of elements and power sources, and the rules shared by
// every record type:
// - append at step s: nothing when the history is empty; the last record is
//   overwritten when its step is s; a record is appended when its step is
//   smaller; nothing happens when it is larger (a step behind the newest);
// - value at step s: the record i (i < n - 1) with step(i) <= s < step(i+1),
//   else the last record;
// - cut back: only the first record stays.
// The elements' and sources' histories take their room from the element
// pool (ElementHistory); the rules take a history of any allocator.

#include "engine/elements/ElementPoolAllocator.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct StateStepRecord {
    std::uint8_t state = 0;
    std::uint32_t step = 0;
};

struct OpStepRecord {
    std::uint8_t state = 0;
    std::uint16_t code = 0; // operation code (coils, buttons) or flag word (contacts)
    std::uint32_t step = 0;
};

struct LoadStepRecord {
    std::uint8_t forced = 0; // 1 while an operation other than restore is in force
    std::uint8_t on = 0;
    std::uint16_t mode = 0;
    std::uint32_t step = 0;
};

struct PositionStepRecord {
    double position = 0.0; // a whole number is a position index; 0.5 an in-between moment
    std::uint32_t step = 0;
};

// A history as the elements and power sources keep it.
template <class R>
using ElementHistory = std::vector<R, ElementPoolAllocator<R>>;

// The room a full history of `capacity` records grows to: twice as many,
// rounded up so that the block fills a small heap chunk (the allocator hands
// out chunks of 24, 40, 56... usable bytes: 16 * k + 24), so that a history's first appends move it once
// where doubling from its single start record would move it at each.
// (The element pool, where the elements' histories lie, hands out rooms of
// 16-byte steps: such a block takes 16 * k + 32 bytes there.)
template <class R>
std::size_t GrownHistoryCapacity(std::size_t capacity) {
    const std::size_t wanted = std::max<std::size_t>(2 * capacity, 2) * sizeof(R);
    const std::size_t bytes = wanted <= 24 ? 24 : 24 + (wanted - 24 + 15) / 16 * 16;
    return bytes / sizeof(R);
}

// The room of the smallest heap chunk, which one record already occupies:
// a history started with it takes its first further records without a
// move, in the same bytes.
template <class R>
constexpr std::size_t FirstHistoryCapacity() {
    return sizeof(R) >= 24 ? 1 : 24 / sizeof(R);
}

// A history of the one record, with the room of FirstHistoryCapacity.
template <class R, class A = std::allocator<R>>
std::vector<R, A> StartHistory(const R& first) {
    std::vector<R, A> history;
    history.reserve(FirstHistoryCapacity<R>());
    history.push_back(first);
    return history;
}

// The same as an element's history.
template <class R>
ElementHistory<R> StartElementHistory(const R& first) {
    return StartHistory<R, ElementPoolAllocator<R>>(first);
}

// Appends or overwrites by the rule above; `record.step` is the step.
template <class R, class A>
void AppendStepRecord(std::vector<R, A>& history, const R& record) {
    if (history.empty()) return;
    R& last = history.back();
    if (last.step == record.step) {
        last = record;
    } else if (last.step < record.step) {
        if (history.size() == history.capacity()) history.reserve(GrownHistoryCapacity<R>(history.capacity()));
        history.push_back(record);
    }
}

// The record in force at the step; null only for an empty history.
// Steps grow along a history, so the lookup is a binary search.
template <class R, class A>
const R* RecordAtStep(const std::vector<R, A>& history, std::uint32_t step) {
    if (history.empty()) return nullptr;
    // Mostly the step asked is the newest.
    if (history.back().step <= step) return &history.back();
    auto it = std::upper_bound(history.begin(), history.end(), step,
                               [](std::uint32_t s, const R& r) { return s < r.step; });
    const std::size_t after = static_cast<std::size_t>(it - history.begin());
    if (after >= 1 && after - 1 < history.size() - 1) return &history[after - 1];
    return &history.back();
}

// Keeps only the first record.
template <class R, class A>
void CutBackHistory(std::vector<R, A>& history) {
    if (history.size() > 1) history.resize(1);
}
