#include "platform/product/symbols/SymbolPins.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

XqGeVector3d Cross(const XqGeVector3d& a, const XqGeVector3d& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

XqGeVector3d Unit(const XqGeVector3d& v) {
    // The usual extrusion is its own unit vector (each part divided by a
    // length of 1): no root taken.
    if (v.x == 0.0 && v.y == 0.0 && v.z == 1.0) return v;
    double len = v.length();
    if (len <= 0.0) return {0, 0, 1};
    return {v.x / len, v.y / len, v.z / len};
}

// The pin number of a tag "P<n>" (ignoring case), 0 when the tag is no pin.
int PinNumberOfTag(const std::string& tag) {
    if (tag.size() < 2 || (tag[0] != 'P' && tag[0] != 'p')) return 0;
    int n = 0;
    for (std::size_t i = 1; i < tag.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(tag[i]))) return 0;
        n = n * 10 + (tag[i] - '0');
        if (n > 100000) return 0;
    }
    return n;
}

// The placing of one block reference, read once for all the points of its
// block.
class BlockToWorld {
public:
    explicit BlockToWorld(const XqDbBlockReference* ref)
        : m_scale(ref->scaleFactors()), m_at(ref->position()), m_n(Unit(ref->normal())) {
        // Most references are not turned: the cosine of a zero is 1, its
        // sine the zero itself (of its sign).
        const double rotation = ref->rotation();
        m_c = rotation == 0.0 ? 1.0 : std::cos(rotation);
        m_s = rotation == 0.0 ? rotation : std::sin(rotation);
        m_plain = m_n.x == 0.0 && m_n.y == 0.0 && m_n.z == 1.0;
        if (m_plain) return;
        // The arbitrary axis rule of the host: object x and y axes of the extrusion.
        const double limit = 1.0 / 64.0;
        m_ax = (std::fabs(m_n.x) < limit && std::fabs(m_n.y) < limit) ? Cross({0, 1, 0}, m_n) : Cross({0, 0, 1}, m_n);
        m_ax = Unit(m_ax);
        m_ay = Unit(Cross(m_n, m_ax));
    }

    XqGePoint3d operator()(const XqGePoint3d& blockPoint, const XqGePoint3d& basePoint) const {
        double x = (blockPoint.x - basePoint.x) * m_scale.x;
        double y = (blockPoint.y - basePoint.y) * m_scale.y;
        double z = (blockPoint.z - basePoint.z) * m_scale.z;
        // In the reference's object coordinate system (its insertion point is given there).
        double ox = m_at.x + x * m_c - y * m_s;
        double oy = m_at.y + x * m_s + y * m_c;
        double oz = m_at.z + z;
        if (m_plain) return {ox, oy, oz};
        return {m_ax.x * ox + m_ay.x * oy + m_n.x * oz, m_ax.y * ox + m_ay.y * oy + m_n.y * oz,
                m_ax.z * ox + m_ay.z * oy + m_n.z * oz};
    }

private:
    XqGeVector3d m_scale;
    double m_c, m_s;
    XqGePoint3d m_at;
    XqGeVector3d m_n, m_ax, m_ay;
    bool m_plain = true;
};

} // namespace

XqGePoint3d SymbolBlockToWorld(const XqDbBlockReference* ref, const XqGePoint3d& blockPoint,
                               const XqGePoint3d& basePoint) {
    return BlockToWorld(ref)(blockPoint, basePoint);
}

namespace {

// The block definition of a reference (by its record, else by its name);
// null when it cannot be found or is erased.
const XqDbBlockTableRecord* PinBlockOf(const XqDbBlockReference* ref) {
    const XqDbBlockTableRecord* block = XqDbBlockTableRecord::cast(ref->blockTableRecord().object());
    if (!block && ref->database()) {
        XqDbBlockTable* table = ref->database()->blockTable();
        XqDbObjectId id;
        if (table && table->getIdAt(ref->blockName(), id)) block = XqDbBlockTableRecord::cast(id.object());
    }
    return block && !block->isErased() ? block : nullptr;
}

// Calls visit(number, definition) for every live constant pin ATTDEF of the
// block, in the block's order.
template <class Visit>
void ForEachPinDefinition(const XqDbBlockTableRecord* block, Visit visit) {
    for (const XqDbObjectId& id : block->entityIds()) {
        const XqDbAttributeDefinition* def = XqDbAttributeDefinition::cast(id.object());
        if (!def || def->isErased() || !def->isConstant()) continue;
        const int n = PinNumberOfTag(def->tag());
        if (n > 0) visit(n, def);
    }
}

} // namespace

namespace {

// The block's pins in number order (the first ATTDEF of a number counts).
void ReadPinDefinitions(const XqDbBlockTableRecord* block, std::vector<SymbolPinBlocks::Definition>& definitions) {
    definitions.clear();
    ForEachPinDefinition(block, [&](int n, const XqDbAttributeDefinition* def) {
        auto at = std::lower_bound(definitions.begin(), definitions.end(), n,
                                   [](const SymbolPinBlocks::Definition& d, int number) { return d.number < number; });
        if (at != definitions.end() && at->number == n) return;
        definitions.insert(at, SymbolPinBlocks::Definition{n, "P" + std::to_string(n), def->position()});
    });
}

void SetName(SymbolPin& pin, const SymbolPinBlocks::Definition& d) { pin.name = d.name; }
void SetName(SymbolPinPoint&, const SymbolPinBlocks::Definition&) {}

template <class PinOut>
void PlacePins(const XqDbBlockReference* ref, const XqDbBlockTableRecord* block,
               const std::vector<SymbolPinBlocks::Definition>& definitions, std::vector<PinOut>& pins) {
    pins.clear();
    if (definitions.empty()) return;
    const BlockToWorld toWorld(ref);
    pins.reserve(definitions.size());
    for (const SymbolPinBlocks::Definition& d : definitions) {
        PinOut& pin = pins.emplace_back();
        pin.number = d.number;
        SetName(pin, d);
        pin.point = toWorld(d.position, block->origin());
    }
}

} // namespace

bool SymbolPinPositions(const XqDbBlockReference* ref, std::vector<SymbolPin>& pins) {
    pins.clear();
    if (!ref) return false;
    const XqDbBlockTableRecord* block = PinBlockOf(ref);
    if (!block) return false;
    std::vector<SymbolPinBlocks::Definition> definitions;
    ReadPinDefinitions(block, definitions);
    PlacePins(ref, block, definitions, pins);
    return true;
}

const std::vector<SymbolPinBlocks::Definition>* SymbolPinBlocks::definitionsOf(const XqDbBlockTableRecord* block) {
    // References of one block come in runs: the last block's list is kept
    // (a map's values stay where they are).
    if (block == m_lastBlock) return m_lastDefinitions;
    auto [it, added] = m_blocks.try_emplace(block);
    if (added) ReadPinDefinitions(block, it->second);
    m_lastBlock = block;
    m_lastDefinitions = &it->second;
    return m_lastDefinitions;
}

template <class PinOut>
bool SymbolPinBlocks::place(const XqDbBlockReference* ref, std::vector<PinOut>& pins) {
    pins.clear();
    if (!ref) return false;
    const XqDbBlockTableRecord* block = PinBlockOf(ref);
    if (!block) return false;
    PlacePins(ref, block, *definitionsOf(block), pins);
    return true;
}

bool SymbolPinBlocks::positions(const XqDbBlockReference* ref, std::vector<SymbolPin>& pins) { return place(ref, pins); }

bool SymbolPinBlocks::points(const XqDbBlockReference* ref, std::vector<SymbolPinPoint>& pins) {
    return place(ref, pins);
}

int SymbolPinCount(const XqDbBlockReference* ref) {
    const XqDbBlockTableRecord* block = SymbolPinBlock(ref);
    return block ? SymbolPinCountOfBlock(block) : -1;
}

const XqDbBlockTableRecord* SymbolPinBlock(const XqDbBlockReference* ref) { return ref ? PinBlockOf(ref) : nullptr; }

int SymbolPinCountOfBlock(const XqDbBlockTableRecord* block) {
    // The distinct numbers: a symbol's few on the stack, a list for more.
    constexpr std::size_t kOnStack = 16;
    int few[kOnStack];
    std::size_t count = 0;
    std::vector<int> more;
    ForEachPinDefinition(block, [&](int n, const XqDbAttributeDefinition*) {
        if (std::find(few, few + count, n) != few + count) return;
        if (count < kOnStack) {
            few[count++] = n;
            return;
        }
        auto at = std::lower_bound(more.begin(), more.end(), n);
        if (at == more.end() || *at != n) more.insert(at, n);
    });
    return static_cast<int>(count + more.size());
}
