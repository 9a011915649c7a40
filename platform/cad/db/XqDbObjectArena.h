#pragma once
// The memory of the objects a drawing database reads from a file: large
// blocks handed out in order and given back all at once when the database is
// closed, instead of one allocation per object.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <vector>

// Also a memory resource, for lists inside its objects (a polyline's
// vertices): what they give back stays in the arena until release().
class XqDbObjectArena : public std::pmr::memory_resource {
public:
    XqDbObjectArena() = default;
    XqDbObjectArena(const XqDbObjectArena&) = delete;
    XqDbObjectArena& operator=(const XqDbObjectArena&) = delete;

    // Room for size bytes aligned to align (a power of two, at most that of
    // std::max_align_t); valid until release(). Inline for the room left in
    // the current block (a read takes an object at a time from it).
    void* allocate(std::size_t size, std::size_t align) {
        const std::size_t pad = static_cast<std::size_t>(-reinterpret_cast<std::uintptr_t>(next_)) & (align - 1);
        if (next_ && pad + size <= left_ && align <= alignof(std::max_align_t)) [[likely]] {
            std::byte* p = next_ + pad;
            next_ = p + size;
            left_ -= pad + size;
            return p;
        }
        return allocateInNewBlock(size, align);
    }
    // Gives back every block. The objects in them must have been destroyed.
    void release();
    // Bytes in blocks.
    std::size_t capacity() const { return capacity_; }

private:
    void* do_allocate(std::size_t size, std::size_t align) override { return allocate(size, align); }
    void do_deallocate(void*, std::size_t, std::size_t) override {}
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    // Blocks grow from the first to the largest size, so that a small
    // drawing takes little room and a large one few blocks; blocks of the
    // largest size are laid on huge pages where the system has them.
    static constexpr std::size_t kFirstBlock = 64 * 1024;
    static constexpr std::size_t kLargestBlock = 2 * 1024 * 1024;
    struct FreeBlock {
        void operator()(std::byte* block) const;
    };
    std::byte* newBlock(std::size_t size);
    void* allocateInNewBlock(std::size_t size, std::size_t align);
    std::vector<std::unique_ptr<std::byte[], FreeBlock>> blocks_;
    std::byte* next_ = nullptr;
    std::size_t left_ = 0;
    std::size_t capacity_ = 0;
};
