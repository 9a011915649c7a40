/*
 * Links the loose wire ends of nets that share a name. BuildAutoFromTo has the drawings' networks
 * read in turn, finds the free ends of each named net and merges them by upper-case name into one
 * chain per name. Neighbours in a chain then become forward and backward links in the context. The
 * chains depend on the order in which the drawings are read.
 */
#include "checks/AutoSheetLinks.h"

#include "checks/NearPointIndex.h"

#include "extraction/SymbolAttributes.h"
#include "extraction/TextCompare.h"
#include "foundation/FeatureFlags.h"
#include "extraction/NetConnectivity.h"
#include "platform/cad/core/XqGeometryOps.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/symbols/KarvoAccess.h"

#include <algorithm>
#include <cmath>

bool AutoFromToEnabled() { return IsProjectVersion21OrLater() || ReadFeatureFlag("TvkAutoFromTo"); }

void PrepareAutoFromTo(RouteSearchContext& context) {
    // Links already present stop a second build, which would append the same ends to freeEnds
    // again. A build that linked nothing is repeated on the next call.
    if (!AutoFromToEnabled() || !context.forwardLinks.empty()) return;
    BuildAutoFromTo(context);
}

void BuildAutoFromTo(RouteSearchContext& context) {
    WireNameTable table;
    std::set<std::string> jumpNames;
    ReadAllWireNetworks(context, table, jumpNames);
    for (const auto& [name, chain] : table) {
        if (jumpNames.count(name) || chain.size() < 2) continue;
        for (const WireEndList& list : chain)
            for (const WireEndRecord& end : list) context.freeEnds[end.net].push_back(end);
        // Lists A, B and C give two links, A's last end to B's first and B's last to C's first.
        // Only lists that hold an end are stored, so back() and front() are valid.
        for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
            const WireEndRecord& a = chain[i].back();
            const WireEndRecord& b = chain[i + 1].front();
            context.forwardLinks[a.net] = b;
            context.backwardLinks[b.net] = a;
        }
    }
}

void ReadAllWireNetworks(RouteSearchContext& context, WireNameTable& table, std::set<std::string>& jumpNames) {
    std::vector<std::string> paths;
    if (QBPRJ_ProjectIsOpen()) {
        WelkoProject* project = KARVOPJT_CurrentProject();
        if (!project) return;
        const int count = WELKOPJM_DrawingCount(project);
        for (int i = 0; i < count; ++i) paths.push_back(WELKOPJM_DrawingPath(WELKOPJM_DrawingAt(project, i)));
    } else if (XqApDocument* document = XQRX10_CurrentDocument(XQRX10_DocumentManager())) {
        paths.push_back(XQRX10_DocumentFileName(document));
    }
    // The order of the paths matters, because each drawing's lists are merged onto the chains left
    // by the drawings before it.
    for (const std::string& path : paths) {
        auto it = context.networks.find(path);
        if (it != context.networks.end()) ReadDrawingWireNetwork(context, path, it->second, table, jumpNames);
    }
}

std::vector<std::pair<WireNetItem, std::string>> ListNamedWireGroups(const WireNetwork* network) {
    std::vector<std::pair<WireNetItem, std::string>> out;
    WireNetList groups;
    if (!KARVONT_WireGroups(network, groups)) return out;
    for (const WireNetItem& group : groups) {
        std::string name;
        if (!KARVONT_GroupName(group, name) || name.empty()) continue;
        const std::string upper = tvkext::UpperCase(name);
        WireNetList nets;
        if (!KARVONT_GroupMembers(group, nets)) continue;
        for (const WireNetItem& net : nets) {
            WireNetList nodes;
            std::size_t count = 0;
            if (KARVONT_MemberNodes(net, nodes, count) && count > 0) out.emplace_back(net, upper);
        }
    }
    return out;
}

void ReadDrawingWireNetwork(RouteSearchContext& context, const std::string& drawingPath, WireNetwork* network,
                            WireNameTable& table, std::set<std::string>& jumpNames) {
    KARVONT_RebuildFromWires("WIRE*", drawingPath, network);
    if (!network) return;
    // One drawing's lists are gathered before merging, since the merge must see all single ends of
    // a name together to pick a start and an end.
    WireNameTable drawingTable;
    for (const auto& [net, name] : ListNamedWireGroups(network)) {
        if (!net) continue;
        std::vector<XqGeLineSeg2d> segments;
        WireNetList wires;
        if (KARVONT_ItemWires(net, wires) == 1) {
            for (const WireNetItem& wire : wires) {
                XqGeLineSeg2d segment;
                if (KARVONT_WireSegment(wire, segment)) segments.push_back(segment);
            }
        }
        std::vector<XqGePoint2d> points;
        WireNetList connections;
        KARVONT_ConnectionPoints(net, connections);
        for (const WireNetItem& connection : connections) {
            XqGePoint2d p;
            if (KARVONT_ConnectionPoint(connection, p)) points.push_back(p);
            std::string path, handle;
            if (!KARVONT_SplitSymbolAddress(connection, path, handle)) continue;
            if (context.jumpSymbols.contains(EntityRef(path, KARVOACS_HandleFromText(handle)))) {
                // Clearing the segments leaves OrderWireEnds nothing to find, so this net adds no
                // list; the recorded name later bars its namesakes in other drawings too.
                jumpNames.insert(name);
                segments.clear();
                break;
            }
        }
        WireEndList ends;
        OrderWireEnds(segments, points, drawingPath, net, ends);
        if (!ends.empty()) drawingTable[name].push_back(ends);
    }
    MergeWireEndsByName(drawingTable, table);
}

void OrderWireEnds(const std::vector<XqGeLineSeg2d>& segments, const std::vector<XqGePoint2d>& connectionPoints,
                   const std::string& drawingPath, const WireNetItem& net, WireEndList& ends) {
    ends.clear();
    const XqGeTol tolerance = XQRX10_DefaultTolerance();
    struct Free {
        XqGePoint2d q;
        bool forward;
    };
    // Only the connection points and wires near an end can hold it.
    const NearPointIndex nearPoints(connectionPoints, tolerance.equalPoint);
    const NearPointIndex nearSegments(segments, tolerance.equalPoint);
    std::vector<Free> found;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const XqGePoint2d ends2[2] = {XQRX10_CurveStartPoint(segments[i]), XQRX10_CurveEndPoint(segments[i])};
        for (int e = 0; e < 2; ++e) {
            const XqGePoint2d& q = ends2[e];
            const XqGePoint2d& o = ends2[1 - e];
            if (nearPoints.Any(q, [&](std::size_t k) { return XQRX10_PointsEqual(connectionPoints[k], q, tolerance); }))
                continue;
            // The segment itself is left out because its own ends lie on it. Two identical
            // segments cover each other's ends, so neither has a free one.
            if (nearSegments.Any(q, [&](std::size_t k) {
                    return k != i && XQRX10_PointOnCurve(q, segments[k], tolerance);
                }))
                continue;
            // An end is forward when it lies right of or below the segment's other end. For
            // (0,0)-(10,0) that is (10,0) alone; for the rising (0,0)-(10,10) both ends qualify, a
            // tie that is settled after the loop.
            found.push_back({q, q.x > o.x || o.y > q.y});
            if (found.size() >= 3) return; // three free ends or more: none
        }
    }
    if (found.size() == 2 && found[0].forward == found[1].forward) {
        found[0].forward = false;
        found[1].forward = true;
    }
    for (const Free& f : found) ends.push_back(WireEndRecord{f.forward, f.q, net, drawingPath});
}

namespace {

// Reading order of the middle lists of a chain: left to right by the first
// free end, top to bottom where the x values are within the tolerance.
bool MiddleBefore(const WireEndList& a, const WireEndList& b) {
    const XqGePoint2d& p = a.front().point;
    const XqGePoint2d& q = b.front().point;
    if (std::fabs(p.x - q.x) >= g_pointTolerance) return p.x < q.x;
    return p.y > q.y + g_pointTolerance;
}

} // namespace

void MergeWireEndsByName(const WireNameTable& drawingTable, WireNameTable& projectTable) {
    for (const auto& [name, lists] : drawingTable) {
        std::vector<WireEndList> e = lists;
        auto existing = projectTable.find(name);
        const bool known = existing != projectTable.end();
        if (known) {
            std::vector<WireEndList>& chain = existing->second;
            if (!chain.empty() && chain.back().size() == 1 && !chain.back()[0].forward) {
                // A chain that starts and closes with single ends in two different drawings is
                // complete, so this drawing adds nothing to it.
                if (chain.size() >= 2 && chain.front().size() == 1 &&
                    !tvkext::EqualsNoCase(chain.front()[0].drawingPath, chain.back()[0].drawingPath))
                    continue;
                // Otherwise the closing end turns forward and moves to the front, which leaves the
                // tail open. A lone end from one drawing can thus lead to the one met in the next.
                chain.back()[0].forward = true;
                std::rotate(chain.begin(), chain.end() - 1, chain.end());
            }
        }
        int ones = 0, zeros = 0;
        int one = -1, zero = -1;
        for (std::size_t i = 0; i < e.size(); ++i) {
            if (e[i].size() != 1) continue;
            WireEndRecord& r = e[i][0];
            // Two single ends become a start and a closing end whatever their flags: of two
            // forward ones the second closes, of two backward ones the first does. A third always
            // brings ones to 2, and the name is skipped for this drawing.
            if ((r.forward && ones == 0) || zeros == 1) {
                r.forward = true;
                one = static_cast<int>(i);
                ++ones;
            } else {
                r.forward = false;
                zero = static_cast<int>(i);
                ++zeros;
            }
        }
        if (ones >= 2 || zeros >= 2) continue;
        if (known) {
            // New lists go behind the existing chain, so a known name may bring only one single
            // end per drawing, and that one is made the closing end.
            if (one >= 0 && zero >= 0) continue;
            if (one >= 0) {
                e[one][0].forward = false;
                zero = one;
                one = -1;
            }
        }
        if (one > 0) {
            std::swap(e[one], e[0]);
            // The swap has moved the closing list from index 0 to the start's old place.
            if (zero == 0) zero = one;
            one = 0;
        }
        const int last = static_cast<int>(e.size()) - 1;
        if (zero >= 0 && zero != last) std::swap(e[zero], e[last]);
        const int s = one >= 0 ? 0 : -1;
        const int h = zero >= 0 ? last - 1 : last;
        // Only the lists between the start and the closing end are sorted. With four lists and
        // both present, last is 3, s is 0 and h is 2, so indexes 1 and 2 are sorted; with neither,
        // all four are.
        if (s + 1 < h) std::stable_sort(e.begin() + (s + 1), e.begin() + (h + 1), MiddleBefore);
        std::vector<WireEndList>& chain = projectTable[name];
        chain.insert(chain.end(), e.begin(), e.end());
    }
}
