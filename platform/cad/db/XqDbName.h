#pragma once
// A name that many objects share: the layer, linetype and text style of an
// entity, an attribute's tag, a block reference's block name. Each distinct
// text is held once, with a count of the names that hold it, and freed with
// the last of them; an object keeps one pointer where it kept a string. Two
// names are equal exactly when they point to the same text.

#include <cstddef>
#include <string>
#include <string_view>

class XqDbName {
public:
    XqDbName(); // the empty name
    explicit XqDbName(std::string_view text);
    XqDbName(const XqDbName& other) noexcept : m_node(other.m_node) { ++m_node->users; }
    XqDbName& operator=(const XqDbName& other) noexcept {
        ++other.m_node->users; // first: other may be this
        release();
        m_node = other.m_node;
        return *this;
    }
    ~XqDbName() { release(); }

    const std::string& str() const { return m_node->text; }
    bool operator==(const XqDbName& other) const { return m_node == other.m_node; }

    // How many distinct texts are held (for tests).
    static std::size_t distinctCount();

    struct Node {
        std::string text;
        std::size_t hash = 0;
        std::size_t users = 0;
    };

private:
    void release() {
        if (--m_node->users == 0) destroy(m_node);
    }
    static void destroy(Node* node);

    Node* m_node;
};
