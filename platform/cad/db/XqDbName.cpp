#include "platform/cad/db/XqDbName.h"

#include <functional>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

// The texts held: found by text, and by number. Made once and never
// destroyed, so that names in objects destroyed at the program's exit still
// find it.
//
// By text, a flat table of slots with open addressing (linear probing, at
// most half full), each slot holding the text's hash beside its node: a
// look-up touches the node only when the hashes agree, and a text freed
// leaves no mark (the slots after it move back), so that a drawing's
// thousands of attribute values come and go without a node of the table's
// own each.
struct XqDbNameTable {
    struct Slot {
        std::size_t hash = 0;
        XqDbName::Node* node = nullptr; // null: free
    };
    static constexpr std::size_t kFirstSlots = 1024;
    std::vector<Slot> byText = std::vector<Slot>(kFirstSlots);
    std::size_t count = 0; // texts held
    std::vector<XqDbName::Node*> byNumber;
    std::vector<std::uint32_t> freeNumbers; // of texts freed, given again

    static XqDbNameTable& the() {
        static XqDbNameTable& table = *new XqDbNameTable;
        return table;
    }

    std::size_t mask() const { return byText.size() - 1; }
    // The slot of the text, or the free slot where it goes.
    std::size_t find(std::string_view text, std::size_t hash) const {
        for (std::size_t i = hash & mask();; i = (i + 1) & mask()) {
            const Slot& slot = byText[i];
            if (!slot.node || (slot.hash == hash && std::string_view(slot.node->text) == text)) return i;
        }
    }
    void grow() {
        std::vector<Slot> old = std::exchange(byText, std::vector<Slot>(2 * byText.size()));
        for (const Slot& slot : old) {
            if (!slot.node) continue;
            std::size_t i = slot.hash & mask();
            while (byText[i].node) i = (i + 1) & mask();
            byText[i] = slot;
        }
    }

    XqDbName::Node* intern(std::string_view text) {
        const std::size_t hash = std::hash<std::string_view>()(text);
        std::size_t at = find(text, hash);
        if (byText[at].node) return byText[at].node;
        if (freeNumbers.empty() && byNumber.size() > std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("too many distinct names");
        if (2 * (count + 1) > byText.size()) {
            grow();
            at = find(text, hash);
        }
        auto* node = new XqDbName::Node{std::string(text), hash, 0, 0};
        if (!freeNumbers.empty()) {
            node->index = freeNumbers.back();
            freeNumbers.pop_back();
            byNumber[node->index] = node;
        } else {
            node->index = static_cast<std::uint32_t>(byNumber.size());
            byNumber.push_back(node);
            XqDbName::s_nodes = byNumber.data();
        }
        byText[at] = {hash, node};
        ++count;
        return node;
    }

    void erase(XqDbName::Node* node) {
        std::size_t i = node->hash & mask();
        while (byText[i].node != node) i = (i + 1) & mask();
        // The slots after it that would not be found past a free slot move
        // back into it, one after another.
        for (std::size_t j = (i + 1) & mask(); byText[j].node; j = (j + 1) & mask()) {
            const std::size_t home = byText[j].hash & mask();
            // The entry at j stays when its home lies after i, up to j (cyclically).
            const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (stays) continue;
            byText[i] = byText[j];
            i = j;
        }
        byText[i] = Slot{};
        --count;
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

std::size_t XqDbName::distinctCount() { return XqDbNameTable::the().count; }
