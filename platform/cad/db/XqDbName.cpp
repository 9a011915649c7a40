#include "platform/cad/db/XqDbName.h"

#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

// The texts held: found by text, and by number. Made once and never
// destroyed, so that names in objects destroyed at the program's exit still
// find it.
//
// By text, a flat table of slots with open addressing (linear probing, at
// most half full, so that runs of taken slots stay short), each slot a word: part of the text's hash and
// the text's number (plus 1; 0 is a free slot). A look-up touches a node
// only when the hashes agree, and a text freed leaves no mark (the slots
// after it move back), so that a drawing's thousands of attribute values
// come and go in a table of a few bytes each.
struct XqDbNameTable {
    struct Slot {
        std::uint32_t hash = 0;   // of the text (see Hash32)
        std::uint32_t number = 0; // the text's number plus 1; 0: free
    };
    static constexpr std::size_t kFirstSlots = 1024;
    std::vector<Slot> byText = std::vector<Slot>(kFirstSlots);
    std::size_t count = 0; // texts held
    std::vector<XqDbName::Node*> byNumber;
    // By number (see XqDbName::s_users); the count of a number freed holds
    // the next number freed before it, plus 1 (0: none), so that freeing a
    // text takes no memory.
    std::vector<std::size_t> users;
    std::uint32_t lastFreed = 0; // the number last freed, plus 1 (0: none): given again first

    // The nodes' memory: blocks of room for kNodesABlock nodes, kept for
    // the table's life; the room of a node freed is taken again first
    // (linked through its first bytes), so that the thousands of texts of a
    // drawing made and freed take no allocation each.
    static constexpr std::size_t kNodesABlock = 256;
    union NodeRoom {
        NodeRoom* next; // while free
        alignas(XqDbName::Node) std::byte bytes[sizeof(XqDbName::Node)];
    };
    std::vector<std::unique_ptr<NodeRoom[]>> nodeBlocks;
    NodeRoom* freeRoom = nullptr;

    void* takeNodeRoom() {
        if (!freeRoom) {
            nodeBlocks.push_back(std::make_unique<NodeRoom[]>(kNodesABlock));
            NodeRoom* block = nodeBlocks.back().get();
            for (std::size_t i = kNodesABlock; i-- > 0;) {
                block[i].next = freeRoom;
                freeRoom = &block[i];
            }
        }
        NodeRoom* room = freeRoom;
        freeRoom = room->next;
        return room->bytes;
    }
    void giveNodeRoom(XqDbName::Node* node) {
        auto* room = reinterpret_cast<NodeRoom*>(node);
        room->next = freeRoom;
        freeRoom = room;
    }

    static XqDbNameTable& the() {
        static XqDbNameTable& table = *new XqDbNameTable;
        return table;
    }

    static std::uint32_t Hash32(std::size_t hash) {
        return static_cast<std::uint32_t>(hash ^ (static_cast<std::uint64_t>(hash) >> 32));
    }
    std::size_t mask() const { return byText.size() - 1; }
    // The slot of the text, or the free slot where it goes.
    std::size_t find(std::string_view text, std::uint32_t hash) const {
        for (std::size_t i = hash & mask();; i = (i + 1) & mask()) {
            const Slot& slot = byText[i];
            if (slot.number == 0 || (slot.hash == hash && std::string_view(byNumber[slot.number - 1]->text) == text))
                return i;
        }
    }
    void grow() {
        std::vector<Slot> old = std::exchange(byText, std::vector<Slot>(2 * byText.size()));
        for (const Slot& slot : old) {
            if (slot.number == 0) continue;
            std::size_t i = slot.hash & mask();
            while (byText[i].number != 0) i = (i + 1) & mask();
            byText[i] = slot;
        }
    }

    XqDbName::Node* intern(std::string_view text) {
        const std::size_t fullHash = std::hash<std::string_view>()(text);
        const std::uint32_t hash = Hash32(fullHash);
        std::size_t at = find(text, hash);
        if (byText[at].number != 0) return byNumber[byText[at].number - 1];
        // A number plus 1 fits the slot.
        if (lastFreed == 0 && byNumber.size() >= std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("too many distinct names");
        if (2 * (count + 1) > byText.size()) {
            grow();
            at = find(text, hash);
        }
        auto* node = new (takeNodeRoom()) XqDbName::Node{std::string(text), fullHash, 0};
        if (lastFreed != 0) {
            node->index = lastFreed - 1;
            lastFreed = static_cast<std::uint32_t>(users[node->index]);
            users[node->index] = 0;
            byNumber[node->index] = node;
        } else {
            node->index = static_cast<std::uint32_t>(byNumber.size());
            byNumber.push_back(node);
            users.push_back(0);
            XqDbName::s_nodes = byNumber.data();
            XqDbName::s_users = users.data();
        }
        byText[at] = {hash, node->index + 1};
        ++count;
        return node;
    }

    void erase(XqDbName::Node* node) {
        const std::uint32_t number = node->index + 1;
        std::size_t i = Hash32(node->hash) & mask();
        while (byText[i].number != number) i = (i + 1) & mask();
        // The slots after it that would not be found past a free slot move
        // back into it, one after another.
        for (std::size_t j = (i + 1) & mask(); byText[j].number != 0; j = (j + 1) & mask()) {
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
        users[node->index] = lastFreed;
        lastFreed = node->index + 1;
        node->~Node();
        giveNodeRoom(node);
    }
};

namespace {

// The empty name is made once and kept (its count never falls to 0).
XqDbName::Node* EmptyNode() {
    static XqDbName::Node* node = [] {
        XqDbName::Node* n = XqDbNameTable::the().intern({});
        ++XqDbNameTable::the().users[n->index];
        return n;
    }();
    return node;
}

} // namespace

XqDbName::XqDbName() : m_index(EmptyNode()->index) { ++s_users[m_index]; }

XqDbName::XqDbName(std::string_view text)
    : m_index(text.empty() ? EmptyNode()->index : XqDbNameTable::the().intern(text)->index) {
    ++s_users[m_index];
}

void XqDbName::destroy(Node* node) { XqDbNameTable::the().erase(node); }

std::size_t XqDbName::distinctCount() { return XqDbNameTable::the().count; }
