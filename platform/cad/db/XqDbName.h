#pragma once
// A name that many objects share: the layer, linetype and text style of an
// entity, an attribute's tag, a block reference's block name. Each distinct
// text is held once, with a count of the names that hold it, and freed with
// the last of them; an object keeps the text's number (4 bytes) where it kept
// a string. Two names are equal exactly when they hold the same number.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class XqDbName {
public:
    XqDbName(); // the empty name
    explicit XqDbName(std::string_view text);
    XqDbName(const XqDbName& other) noexcept : m_index(other.m_index) { ++s_users[m_index]; }
    XqDbName& operator=(const XqDbName& other) noexcept {
        ++s_users[other.m_index]; // first: other may be this
        release();
        m_index = other.m_index;
        return *this;
    }
    ~XqDbName() { release(); }

    const std::string& str() const { return node()->text; }
    // The number of the text: the same for two names exactly when they are
    // equal. A text keeps its number while some name holds it; a number
    // freed with the last name of its text may be given to another text.
    std::uint32_t number() const { return m_index; }
    bool operator==(const XqDbName& other) const { return m_index == other.m_index; }

    // How many distinct texts are held (for tests).
    static std::size_t distinctCount();

    struct Node {
        std::string text;
        std::size_t hash = 0;
        std::uint32_t index = 0; // its number: where s_nodes holds it
    };

private:
    Node* node() const { return s_nodes[m_index]; }
    void release() {
        if (--s_users[m_index] == 0) destroy(node());
    }
    static void destroy(Node* node);

    // Every text held, by number, and how many names hold it; set as the
    // table grows. The counts lie apart from the texts, in one array, so
    // that a name copied or let go touches a word of it and not its text.
    static inline Node* const* s_nodes = nullptr;
    static inline std::size_t* s_users = nullptr;
    friend struct XqDbNameTable;

    std::uint32_t m_index;
};
