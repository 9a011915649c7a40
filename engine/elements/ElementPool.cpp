#include "engine/elements/ElementPool.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#ifdef TORVIK_POOL_ASAN
#include <sanitizer/asan_interface.h>
#define POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define POOL_POISON(p, n) ((void)(p), (void)(n))
#define POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace elementpool {
namespace {

// Sizes are rounded up to the heap's alignment; an element larger than
// kLargest comes from the heap itself. A block stays below the size from
// which the heap maps memory of its own, so that a block given back is
// reused by the heap (and by the next build's blocks): memory the process
// has touched before costs far less than fresh pages. (Blocks growing to
// huge pages were tried: the heap then maps them afresh for each build, and
// a job of 10,000 rungs run again took about 2,000 more fresh pages.)
constexpr std::size_t kGrain = alignof(std::max_align_t);
constexpr std::size_t kLargest = 1024;
constexpr std::size_t kBlockBytes = 64 * 1024 - 64;
constexpr std::size_t kClasses = kLargest / kGrain + 1;

constexpr std::size_t Rounded(std::size_t bytes) { return (bytes + kGrain - 1) / kGrain * kGrain; }

// A freed room holds the address of the next freed room of its size in its
// first bytes: keeping it takes no memory of its own.
void* NextFreeOf(const void* room) {
    void* next = nullptr;
    std::memcpy(&next, room, sizeof next);
    return next;
}
void SetNextFree(void* room, void* next) { std::memcpy(room, &next, sizeof next); }

class Pool {
public:
    void* Allocate(std::size_t bytes) {
        const std::size_t size = Rounded(bytes == 0 ? 1 : bytes);
        void*& head = free_[size / kGrain];
        void* memory = nullptr;
        if (head) {
            memory = head;
            POOL_UNPOISON(memory, size);
            head = NextFreeOf(memory);
        } else {
            if (static_cast<std::size_t>(end_ - next_) < size) NewBlock();
            memory = next_;
            next_ += size;
            POOL_UNPOISON(memory, size);
        }
        ++live_;
        return memory;
    }

    void Release(void* memory, std::size_t bytes) noexcept {
        const std::size_t size = Rounded(bytes == 0 ? 1 : bytes);
        --live_;
        if (live_ == 0) {
            ReleaseBlocks();
            return;
        }
        // The room is kept for the next element of its size.
        void*& head = free_[size / kGrain];
        SetNextFree(memory, head);
        head = memory;
        POOL_POISON(memory, size);
    }

    std::size_t Live() const { return live_; }
    // The rooms alive that are elements (the others are their parts).
    std::size_t& Elements() { return elements_; }
    std::size_t Blocks() const { return blocks_.size(); }

private:
    void NewBlock() {
        blocks_.reserve(blocks_.size() + 1);
        char* block = static_cast<char*>(::operator new(kBlockBytes));
        blocks_.push_back(block);
        POOL_POISON(block, kBlockBytes);
        next_ = block;
        end_ = block + kBlockBytes / kGrain * kGrain;
    }

    void ReleaseBlocks() noexcept {
        for (char* block : blocks_) {
            POOL_UNPOISON(block, kBlockBytes);
            ::operator delete(block);
        }
        blocks_.clear();
        std::fill(std::begin(free_), std::end(free_), nullptr);
        next_ = end_ = nullptr;
    }

    std::vector<char*> blocks_;
    char* next_ = nullptr;
    char* end_ = nullptr;
    void* free_[kClasses] = {}; // by size class: the last room freed
    std::size_t live_ = 0; // rooms alive
    std::size_t elements_ = 0;
};

// Never destroyed: an element may be deleted while the program ends.
Pool& ThePool() {
    static Pool* pool = new Pool;
    return *pool;
}

} // namespace

void* AllocatePart(std::size_t bytes) {
    if (bytes > kLargest) return ::operator new(bytes);
    return ThePool().Allocate(bytes);
}

void ReleasePart(void* memory, std::size_t bytes) noexcept {
    if (memory == nullptr) return;
    if (bytes > kLargest) {
        ::operator delete(memory);
        return;
    }
    ThePool().Release(memory, bytes);
}

void* Allocate(std::size_t bytes) {
    if (bytes > kLargest) return ::operator new(bytes);
    Pool& pool = ThePool();
    void* memory = pool.Allocate(bytes);
    ++pool.Elements();
    return memory;
}

void Release(void* memory, std::size_t bytes) noexcept {
    if (memory == nullptr) return;
    if (bytes > kLargest) {
        ::operator delete(memory);
        return;
    }
    Pool& pool = ThePool();
    --pool.Elements();
    pool.Release(memory, bytes);
}

std::size_t LiveCount() { return ThePool().Elements(); }
std::size_t LivePartCount() { return ThePool().Live() - ThePool().Elements(); }
std::size_t BlockCount() { return ThePool().Blocks(); }

} // namespace elementpool
