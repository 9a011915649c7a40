#pragma once
// A text of a symbol kept in the extraction store, in one word: a pointer
// to a text of the store's text pool (StoreTextPool), which holds each text
// once for all the symbols that carry it, or to a copy of its own (a text
// given as a value, as a table filed by hand is). It reads as the text it
// holds (str(), or a const std::string& wherever one is taken); a pooled
// text is valid while its pool lives.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

class StoreText {
public:
    StoreText() noexcept : m_bits(reinterpret_cast<std::uintptr_t>(&EmptyText())) {}
    // A copy of its own of the text (none for an empty text).
    StoreText(std::string_view text) : StoreText() { Own(text); }
    StoreText(const std::string& text) : StoreText(std::string_view(text)) {}
    StoreText(const char* text) : StoreText(std::string_view(text)) {}
    // The pool's text itself, not copied.
    static StoreText Pooled(const std::string& pooled) noexcept {
        StoreText text;
        text.m_bits = reinterpret_cast<std::uintptr_t>(&pooled);
        return text;
    }

    StoreText(const StoreText& other) : m_bits(other.m_bits) {
        if (other.Owns()) {
            m_bits = reinterpret_cast<std::uintptr_t>(&EmptyText());
            Own(other.str());
        }
    }
    StoreText(StoreText&& other) noexcept : m_bits(std::exchange(other.m_bits, EmptyBits())) {}
    StoreText& operator=(const StoreText& other) {
        if (this != &other) {
            StoreText copy(other);
            std::swap(m_bits, copy.m_bits);
        }
        return *this;
    }
    StoreText& operator=(StoreText&& other) noexcept {
        std::swap(m_bits, other.m_bits);
        return *this;
    }
    ~StoreText() {
        if (Owns()) {
            delete Text();
            --s_ownedCopies;
        }
    }

    const std::string& str() const noexcept { return *Text(); }
    operator const std::string&() const noexcept { return *Text(); }
    const char* c_str() const noexcept { return Text()->c_str(); }
    const char* data() const noexcept { return Text()->data(); }
    std::size_t size() const noexcept { return Text()->size(); }
    bool empty() const noexcept { return Text()->empty(); }
    // Whether the text is a copy of its own rather than a pooled one.
    bool Owns() const noexcept { return (m_bits & kOwned) != 0; }
    // How many texts of the whole program hold a copy of their own now.
    // While there are none, a table of texts has nothing to free in them,
    // and goes without its texts being visited.
    static std::size_t OwnedCopies() noexcept { return s_ownedCopies; }

    friend bool operator==(const StoreText& a, const StoreText& b) noexcept { return a.str() == b.str(); }
    friend bool operator==(const StoreText& a, std::string_view b) noexcept { return a.str() == b; }
    friend bool operator==(const StoreText& a, const std::string& b) noexcept { return a.str() == b; }
    friend bool operator==(const StoreText& a, const char* b) noexcept { return a.str() == b; }
    friend std::ostream& operator<<(std::ostream& out, const StoreText& text);

private:
    static constexpr std::uintptr_t kOwned = 1; // a std::string is never at an odd address
    static const std::string& EmptyText() noexcept {
        static const std::string empty;
        return empty;
    }
    static std::uintptr_t EmptyBits() noexcept { return reinterpret_cast<std::uintptr_t>(&EmptyText()); }
    const std::string* Text() const noexcept { return reinterpret_cast<const std::string*>(m_bits & ~kOwned); }
    // Takes a copy of the text; the text held before is not freed (the
    // callers hold none of their own).
    void Own(std::string_view text) {
        if (text.empty()) return;
        m_bits = reinterpret_cast<std::uintptr_t>(new std::string(text)) | kOwned;
        ++s_ownedCopies;
    }

    static std::size_t s_ownedCopies; // the texts that own a copy
    std::uintptr_t m_bits;
};
