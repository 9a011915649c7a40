#include "platform/cad/db/XqDbName.h"

#include <functional>
#include <limits>
#include <stdexcept>
#include <unordered_set>
#include <vector>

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

} // namespace

// The texts held: found by text, and by number. Made once and never
// destroyed, so that names in objects destroyed at the program's exit still
// find it.
struct XqDbNameTable {
    std::unordered_set<XqDbName::Node*, NodeHash, NodeEqual> byText;
    std::vector<XqDbName::Node*> byNumber;
    std::vector<std::uint32_t> freeNumbers; // of texts freed, given again

    static XqDbNameTable& the() {
        static XqDbNameTable& table = *new XqDbNameTable;
        return table;
    }

    XqDbName::Node* intern(std::string_view text) {
        std::size_t hash = std::hash<std::string_view>()(text);
        auto it = byText.find(text);
        if (it != byText.end()) return *it;
        auto* node = new XqDbName::Node{std::string(text), hash, 0, 0};
        if (!freeNumbers.empty()) {
            node->index = freeNumbers.back();
            freeNumbers.pop_back();
            byNumber[node->index] = node;
        } else {
            if (byNumber.size() > std::numeric_limits<std::uint32_t>::max()) {
                delete node;
                throw std::length_error("too many distinct names");
            }
            node->index = static_cast<std::uint32_t>(byNumber.size());
            byNumber.push_back(node);
            XqDbName::s_nodes = byNumber.data();
        }
        byText.insert(node);
        return node;
    }

    void erase(XqDbName::Node* node) {
        byText.erase(node);
        byNumber[node->index] = nullptr;
        freeNumbers.push_back(node->index);
        delete node;
    }
};

namespace {

// The empty name is made once and kept (its count never falls to 0).
XqDbName::Node* EmptyNode() {
    static XqDbName::Node* node = [] {
        XqDbName::Node* n = XqDbNameTable::the().intern({});
        ++n->users;
        return n;
    }();
    return node;
}

} // namespace

XqDbName::XqDbName() : m_index(EmptyNode()->index) { ++node()->users; }

XqDbName::XqDbName(std::string_view text)
    : m_index(text.empty() ? EmptyNode()->index : XqDbNameTable::the().intern(text)->index) {
    ++node()->users;
}

void XqDbName::destroy(Node* node) { XqDbNameTable::the().erase(node); }

std::size_t XqDbName::distinctCount() { return XqDbNameTable::the().byText.size(); }
