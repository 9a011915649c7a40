/*
 * Finds pairs of power sources whose wiring touches, and reports the poles involved and the
 * touching stretches. The poles are grouped into sources, each source's wiring is gathered and
 * boxed per drawing, and each pair passes a cheap box test before the segments are compared. A
 * touch yields links between wiring keys, from which the poles and their texts are listed, and one
 * group entry with the shared segments. RunCrossSourceWiringCheck then turns both results into
 * faults and store items, poles first, with fault numbers that follow the item indexes.
 */
#include "checks/CrossSourceCheck.h"

#include "checks/CheckCallbacks.h"
#include "checks/CheckMessage.h"
#include "checks/CheckResultStore.h"
#include "checks/PinThruPartners.h"
#include "checks/SegmentBoxes.h"
#include "checks/SegmentGroups.h"
#include "checks/SharedWiring.h"
#include "checks/ShortRouteSegments.h"
#include "extraction/NetConnectivity.h"
#include "extraction/PowerSource.h"
#include "extraction/TextCompare.h"
#include "foundation/DrawingDatabaseHolder.h"
#include "foundation/ResourceText.h"
#include "platform/cad/db/XqDbApi.h"
#include "platform/product/symbols/KarvoAccess.h"

#include <utility>

using tvkext::EqualsNoCase;

namespace {

// Lets one map hold the keys of both sources: A uses 0 to 3 and B 4 to 7, so key 1 of B is stored
// as 5. A source's own wiring keys must therefore stay below 4.
constexpr int kKeyOfB = 4;
constexpr std::size_t kMessageBufferSize = 256;

// One power source with its gathered wiring.
struct Source {
    std::vector<PowerSourceTerminal> poles;
    SourceWiringMap wiring;
    // The box of all its wiring per drawing (paths in upper case).
    std::map<std::string, SegmentBox> boxes;

    int lastKey() const { return static_cast<int>(poles.size()); }
    // The pole a key stands for: the followed wiring stands for the first.
    const PowerSourceTerminal& poleOfKey(int key) const {
        // Any key outside the pole range falls back to the first pole: with three poles, key 3
        // gives pole 0. There must be at least one pole for this.
        return key >= 0 && key < lastKey() ? poles[static_cast<std::size_t>(key)] : poles.front();
    }
    // Poles with the line numbers R1, S1 and T1 give "(R1-S1-T1)".
    std::string text() const {
        std::string t = "(";
        for (std::size_t i = 0; i < poles.size(); ++i) t += (i ? "-" : "") + poles[i].lineNumberText;
        return t + ")";
    }
};

EntityRef RefOfPole(const PowerSourceTerminal& pole) {
    return KARVOACS_EntityRefFromPathHandle(pole.drawingPath, KARVOACS_HandleFromText(pole.handle));
}

std::string Pair(const std::string& a, const std::string& b) { return "<" + a + "> - <" + b + ">"; }

void BoxTheWiring(Source& source) {
    // Wiring under different keys goes into the same box when it lies in the same drawing. The
    // upper-case path makes spellings that differ only in case meet, here and in the lookup of
    // BoxesMeet.
    for (const auto& [key, records] : source.wiring)
        for (const WireGroupRecord& record : records)
            source.boxes[tvkext::UpperCase(record.drawingPath)].add(BoxOfSegments(record.segments));
}

// Whether the two sources' wiring can touch at all: some common drawing
// where their boxes meet.
bool BoxesMeet(const Source& a, const Source& b) {
    // With the prefilter off every pair goes on to the exact segment test. With it on, a false
    // result drops the pair for good, so the boxes must cover all the wiring.
    if (!SegmentBoxPrefilterUsed()) return true;
    for (const auto& [drawing, box] : a.boxes) {
        auto it = b.boxes.find(drawing);
        if (it != b.boxes.end() && box.overlaps(it->second, g_pointTolerance)) return true;
    }
    return false;
}

void ListTerminal(EntityRefArray& terminals, std::vector<std::string>& texts, const PowerSourceTerminal& pole,
                  const std::string& text) {
    const EntityRef ref = RefOfPole(pole);
    // A pole is listed once, with the text of the first touch found; later touches with other
    // sources do not change it. Both lists grow together, since the caller reads texts by the
    // index of the terminal.
    if (terminals.contains(ref)) return;
    terminals.append(ref);
    texts.push_back(text);
}

const std::vector<std::string>& EndsOf(const SourceWiringMap& map, std::size_t index) {
    // Static because the function returns a reference, which must still be valid after the return.
    static const std::vector<std::string> kNone;
    if (map.empty()) return kNone;
    const std::vector<WireGroupRecord>& last = map.rbegin()->second;
    return index < last.size() ? last[index].endHandles : kNone;
}

} // namespace

bool IntersectWiringGroups(const std::vector<WireGroupRecord>& a, const std::vector<WireGroupRecord>& b,
                           std::string& drawingPath, std::size_t& indexA, std::size_t& indexB) {
    // The distinct drawings that occur on both sides, in the order of A. They are settled first,
    // so a touch in an earlier drawing of A wins over one in a later drawing.
    std::vector<std::string> common;
    for (const WireGroupRecord& r : a) {
        bool listed = false;
        for (const std::string& d : common) listed = listed || EqualsNoCase(d, r.drawingPath);
        if (listed) continue;
        for (const WireGroupRecord& s : b)
            if (EqualsNoCase(s.drawingPath, r.drawingPath)) {
                common.push_back(r.drawingPath);
                break;
            }
    }
    for (const std::string& d : common)
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!EqualsNoCase(a[i].drawingPath, d)) continue;
            for (std::size_t j = 0; j < b.size(); ++j) {
                if (!EqualsNoCase(b[j].drawingPath, d)) continue;
                if (SegmentListsTouchBoxed(a[i].segments, b[j].segments)) {
                    // The outputs are set only on a touch; on false they keep what the caller put
                    // in.
                    drawingPath = d;
                    indexA = i;
                    indexB = j;
                    return true;
                }
            }
        }
    return false;
}

bool SourcesShareWiring(const SourceWiringMap& a, const SourceWiringMap& b, SourceLinkMap& links,
                        std::string& drawingPath, std::vector<std::string>& endHandlesA,
                        std::vector<std::string>& endHandlesB) {
    bool any = false;
    for (const auto& [keyA, recordsA] : a)
        for (const auto& [keyB, recordsB] : b) {
            std::string drawing;
            std::size_t ia = 0, ib = 0;
            if (!IntersectWiringGroups(recordsA, recordsB, drawing, ia, ib)) continue;
            // If key 0 of A touches key 1 of B, the links are 0 -> 5 and 5 -> 0. When key 1 of A
            // touches the same wiring, 1 -> 5 is added but 5 -> 0 stays, because try_emplace keeps
            // the first partner.
            links.try_emplace(keyA, keyB + kKeyOfB);
            links.try_emplace(keyB + kKeyOfB, keyA);
            drawingPath = drawing;
            endHandlesA = EndsOf(a, ia);
            endHandlesB = EndsOf(b, ib);
            any = true;
            // Ends only the search through B, so each key of A gets at most one partner. The next
            // key of A is still tried, and a touch there replaces the drawing and the end handles.
            break;
        }
    return any;
}

void FindCrossSourceWiring(const std::vector<PowerSourceTerminal>& twoWirePoles,
                           const std::vector<PowerSourceTerminal>& threeWirePoles, EntityRefArray& terminals,
                           std::vector<std::string>& texts, CrossSourceGroupMap& groups) {
    std::vector<Source> sources;
    for (std::size_t i = 0; i + 1 < twoWirePoles.size(); i += 2)
        sources.push_back(Source{{twoWirePoles[i], twoWirePoles[i + 1]}, {}, {}});
    for (std::size_t i = 0; i + 2 < threeWirePoles.size(); i += 3)
        sources.push_back(Source{{threeWirePoles[i], threeWirePoles[i + 1], threeWirePoles[i + 2]}, {}, {}});
    // One source has nothing to touch, so the wiring is not followed at all.
    if (sources.size() < 2) return;
    // The tolerance is set before any wiring is gathered; BoxesMeet reads it later as well.
    ResetPointTolerance();
    for (Source& source : sources) {
        EntityRefArray reached;
        if (source.poles.size() == 2) GatherSourceWiring2(source.poles[0], source.poles[1], source.wiring, reached);
        else GatherSourceWiring3(source.poles[0], source.poles[1], source.poles[2], source.wiring, reached);
        BoxTheWiring(source);
    }

    // Each pair is taken once, with the earlier source as A: three sources give 0-1, 0-2 and 1-2.
    // Two-wire sources come before three-wire ones.
    for (std::size_t ia = 0; ia < sources.size(); ++ia)
        for (std::size_t ib = ia + 1; ib < sources.size(); ++ib) {
            const Source& a = sources[ia];
            const Source& b = sources[ib];
            if (!BoxesMeet(a, b)) continue;
            SourceLinkMap links;
            std::string drawing;
            std::vector<std::string> endsA, endsB;
            if (!SourcesShareWiring(a.wiring, b.wiring, links, drawing, endsA, endsB)) continue;
            for (const auto& [key, linked] : links) {
                // A key below 4 belongs to A and its partner carries the offset; otherwise it is
                // the other way round. The link 0 -> 5 lists pole 0 of A, and 5 -> 0 lists pole 1
                // of B with the two line numbers swapped. As the map is ordered, the poles of A
                // come first.
                const bool underA = key < kKeyOfB;
                const PowerSourceTerminal& poleA = a.poleOfKey(underA ? key : linked);
                const PowerSourceTerminal& poleB = b.poleOfKey(underA ? linked - kKeyOfB : key - kKeyOfB);
                if (underA) ListTerminal(terminals, texts, poleA, Pair(poleA.lineNumberText, poleB.lineNumberText));
                else ListTerminal(terminals, texts, poleB, Pair(poleB.lineNumberText, poleA.lineNumberText));
            }
            // Pairs whose line-number texts are equal share one group, so a group can hold several
            // entries, each with its own drawing.
            groups[Pair(a.text(), b.text())].push_back({drawing, BuildSharedWiringSegments(drawing, endsA, endsB)});
        }
}

void CollectSourceTerminalsAndWiring(EntityRefArray& terminals, std::vector<std::string>& texts,
                                     CrossSourceGroupMap& groups) {
    // Only this list is emptied here. The texts and groups must arrive empty, or the texts would
    // no longer match the terminals by index.
    terminals.clear();
    std::vector<PowerSourceTerminal> two, three;
    if (!LoadPowerSourceGroups(two, three)) return;
    FindCrossSourceWiring(two, three, terminals, texts, groups);
    std::vector<int> none;
    GetPinThruPartners(EntityRef(), 0, none, true);
}

bool FindAttributeBox(const EntityRef& symbol, const std::string& tag, XqGePoint3d& centre, double& halfSize) {
    DrawingDatabaseHolder holder;
    OpenDrawingDatabase(holder, symbol.drawingPath());
    if (!holder.database) return false;
    XqDbObjectId id;
    if (XQRX10_IdFromHandleText(holder.database, KARVOACS_HandleToText(symbol.handle()), id) != eOk) return false;
    XqDbObject* object = nullptr;
    if (XQRX10_OpenObject(id, XQCORE10_OpenForRead, object) != eOk) return false;
    bool found = false;
    if (XqDbBlockReference* reference = XQRX10_CastBlockReference(object)) {
        XqDbAttributeIterator* it = XQRX10_BlockRefAttributeIterator(reference);
        // The step in the loop header also runs after a continue, so an entity that cannot be
        // opened is passed over and the search goes on.
        for (; it && !found && !XQRX10_ObjectIteratorDone(it); XQRX10_ObjectIteratorStep(it)) {
            XqDbEntity* entity = nullptr;
            if (XQRX10_ObjectIteratorOpenEntity(it, XQCORE10_OpenForRead, entity) != eOk) continue;
            const XqDbAttribute* attribute = XQRX10_CastAttribute(entity);
            XqDbExtents extents;
            if (attribute && EqualsNoCase(XQRX10_AttributeTag(attribute), tag) &&
                XQRX10_EntityGeomExtents(entity, extents) == eOk) {
                const XqGePoint3d& lo = extents.minPoint;
                const XqGePoint3d& hi = extents.maxPoint;
                centre = XqGePoint3d((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2);
                // Half the sum of width and height, which is never less than half of either side.
                // A box from (0,0) to (10,4) has its centre at (5,2) and a half size of 7, so the
                // square around it runs from (-2,-5) to (12,9).
                halfSize = ((hi.x - lo.x) + (hi.y - lo.y)) / 2;
                found = true;
            }
            // Each opened entity is closed whether it matched or not; the block reference itself
            // is closed only after the iterator is deleted.
            XQRX10_CloseObject(entity);
        }
        XQRX10_DeleteObject(it);
    }
    XQRX10_CloseObject(object);
    return found;
}

int RunCrossSourceWiringCheck(CMyZoom& store) {
    const int base = store.GetSize();
    EntityRefArray terminals;
    std::vector<std::string> texts;
    CrossSourceGroupMap groups;
    CollectSourceTerminalsAndWiring(terminals, texts, groups);

    const std::string terminalMessage = LoadResourceText(kMsgTerminalJoinsSources, kMessageBufferSize);
    for (std::size_t i = 0; i < terminals.size(); ++i) {
        const EntityRef& terminal = terminals[i];
        const std::string message = FormatCheckMessage(terminalMessage, {texts[i]});
        QBDCK_ReportFault(terminal.drawingPath().c_str(), kCheckCrossSourceWiring, message.c_str(),
                          base + static_cast<int>(i), g_checkFramework);
        CChkDat item;
        item.symbol = terminal;
        item.reported = 1;
        XqGePoint3d c;
        double h = 0.0;
        // Without such an attribute the item is still stored, with the extents it was created
        // with, so the numbering stays unbroken.
        if (FindAttributeBox(terminal, "SENBAN", c, h)) {
            item.extMin[0] = c.x - h, item.extMin[1] = c.y - h, item.extMin[2] = c.z;
            item.extMax[0] = c.x + h, item.extMax[1] = c.y + h, item.extMax[2] = c.z;
        }
        store.Add(item);
    }

    // Read again because the poles have been added meanwhile: with 5 items before the run and 2
    // poles, the poles get 5 and 6 and the first stretch gets 7.
    const int base2 = store.GetSize();
    const std::string groupMessage = LoadResourceText(kMsgWiringTouchesSource, kMessageBufferSize);
    int groupFaults = 0;
    for (const auto& [text, entries] : groups) {
        const std::string message = FormatCheckMessage(groupMessage, {text});
        for (const CrossSourceEntry& entry : entries)
            for (const SegmentList& piece : GroupIntersectingSegments(entry.segments)) {
                CChkDat item;
                // A piece without extents is skipped before it is reported or counted, so each
                // number given out has its item.
                if (!CheckItemExtents(piece, item.extMin, item.extMax)) continue;
                QBDCK_ReportFault(entry.drawingPath.c_str(), kCheckCrossSourceWiring, message.c_str(),
                                  base2 + groupFaults, g_checkFramework);
                item.segments = piece;
                item.reported = 1;
                item.drawing = entry.drawingPath;
                store.Add(item);
                ++groupFaults;
            }
    }
    const int faults = static_cast<int>(terminals.size()) + groupFaults;
    store.m_faultCounts[kCheckCrossSourceWiring - kCheckSwitchOption] = faults;
    return faults;
}

int RunCrossSourceWiringCheck() {
    CMyZoom* store = CheckResultStore();
    return store ? RunCrossSourceWiringCheck(*store) : 0;
}

void EvaluateCrossSourceWiringCheck(CMyZoom& store) { RunCrossSourceWiringCheck(store); }
