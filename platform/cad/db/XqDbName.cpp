#include "platform/cad/db/XqDbName.h"

#include <functional>
#include <unordered_set>

namespace {

struct NodeHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    std::size_t operator()(const XqDbName::Node* node) const { return node->hash; }
};

struct NodeEqual {
    using is_transparent = void;
    static std::string_view view(std::string_view text) { return text; }
    static std::string_view view(const XqDbName::Node* node) { return node->text; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const { return view(a) == view(b); }
};

using Pool = std::unordered_set<XqDbName::Node*, NodeHash, NodeEqual>;

// Made once and never destroyed, so that names in objects destroyed at the
// program's exit still find it.
Pool& ThePool() {
    static Pool& pool = *new Pool;
    return pool;
}

XqDbName::Node* Intern(std::string_view text) {
    Pool& pool = ThePool();
    std::size_t hash = std::hash<std::string_view>()(text);
    auto it = pool.find(text);
    if (it != pool.end()) return *it;
    auto* node = new XqDbName::Node{std::string(text), hash, 0};
    pool.insert(node);
    return node;
}

// The empty name is made once and kept (its count never falls to 0).
XqDbName::Node* EmptyNode() {
    static XqDbName::Node* node = [] {
        XqDbName::Node* n = Intern({});
        ++n->users;
        return n;
    }();
    return node;
}

} // namespace

XqDbName::XqDbName() : m_node(EmptyNode()) { ++m_node->users; }

XqDbName::XqDbName(std::string_view text) : m_node(text.empty() ? EmptyNode() : Intern(text)) { ++m_node->users; }

void XqDbName::destroy(Node* node) {
    ThePool().erase(node);
    delete node;
}

std::size_t XqDbName::distinctCount() { return ThePool().size(); }
