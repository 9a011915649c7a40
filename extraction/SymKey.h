#pragma once
// The identity of one symbol reference in one drawing, and one pin of a
// symbol lying on one net. Both hold texts pooled in the extraction store, so
// that equality and order are comparisons of pointers; they are valid only
// while their store lives.

#include <cstddef>
#include <cstdint>
#include <functional>

struct SymKey {
    const char* drawingPath = nullptr; // pooled in the store's pathPool
    const char* handle = nullptr;      // pooled in the store's handlePool (16 hex digits)

    bool isNull() const { return drawingPath == nullptr || handle == nullptr; }

    friend bool operator==(const SymKey& a, const SymKey& b) {
        return a.drawingPath == b.drawingPath && a.handle == b.handle;
    }
    friend bool operator!=(const SymKey& a, const SymKey& b) { return !(a == b); }
    // By the drawing-path pointer, then the handle pointer: fixed for the life
    // of one store, meaning nothing beyond it.
    friend bool operator<(const SymKey& a, const SymKey& b) {
        std::less<const char*> less;
        if (a.drawingPath != b.drawingPath) return less(a.drawingPath, b.drawingPath);
        return less(a.handle, b.handle);
    }
};

// A hash of a key's two pointers, for the hash tables over keys of one store.
struct SymKeyHash {
    std::size_t operator()(const SymKey& key) const {
        const auto a = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key.drawingPath));
        const auto b = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key.handle));
        std::uint64_t h = (a * 0x9E3779B97F4A7C15ull) ^ b;
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 32;
        return static_cast<std::size_t>(h);
    }
};

// One pin of one symbol on one net.
struct _SymPin {
    SymKey key;
    int pin = 0;                 // the wiring library's pin number (terminals renumbered)
    const char* net = nullptr;   // pooled in the store's netNamePool
};

// Order of pin-node keys: drawing-path pointer, handle pointer, pin number.
struct SymPinLess {
    bool operator()(const _SymPin& a, const _SymPin& b) const {
        if (a.key != b.key) return a.key < b.key;
        return a.pin < b.pin;
    }
};

// One element of a route: the symbol, the pin by which the route enters it
// and the pin by which it leaves (0 when the route ends inside it).
struct RouteElement {
    SymKey key;
    std::int16_t entryPin = 0;
    std::int16_t exitPin = 0;
};
