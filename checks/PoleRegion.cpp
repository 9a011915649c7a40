/*
 * Walks the wiring outward from a pole's net, a symbol or a linked wire end, and records the pins
 * of the symbols it meets. Terminals and jump symbols with a partner are passed through, and
 * automatic links are followed from net to net. The walk is depth first over a stack of frames on
 * the heap instead of recursive calls, so a long chain of wiring does not use up the call stack.
 * All frames share the caller's visited set, which keeps a net from being entered again and so
 * ends the walk in looped wiring. The three functions at the end only choose the first frame.
 */
#include "checks/PoleRegion.h"

#include "platform/product/symbols/KarvoAccess.h"

#include <memory>

namespace {

// The pointer leads into the map and is null when the symbol has no entry.
const EntityRef* Find(const std::map<EntityRef, EntityRef>& map, const EntityRef& symbol) {
    auto it = map.find(symbol);
    return it != map.end() ? &it->second : nullptr;
}

void Record(std::vector<PinPointRecord>& reached, const EntityRef& symbol, int pin, const std::string& path,
            const XqGePoint2d& point) {
    PinPointRecord record;
    record.key = MakePinKey(symbol, pin, 0, 0);
    record.where.drawingPath = path;
    record.where.points.push_back(point);
    reached.push_back(std::move(record));
}

// One step of the walk, resumable: the driver advances the top frame until it
// asks for a further step (pushed on top) or is done (popped).
struct Frame {
    // Pole reads the one net it is given, Step the net of one linked end, and Across every net at
    // the connection points of a symbol.
    enum class Kind { Pole, Across, Step } kind = Kind::Across;
    // Across goes Start, NextNet, Items, Links and back to NextNet until its points are used up.
    // Step goes Start, Items, Links. Pole is set up by runPole and begins at Items.
    enum class Phase { Start, NextNet, Items, Links } phase = Phase::Start;
    EntityRef self;         // the symbol passed (Across)
    WireEndRecord end;      // the linked end (Step)
    WireNetItem from;       // the net the step came from, or none
    std::string drawingPath; // the pole's drawing (Pole)
    bool reread = false;     // the pole's net was read again at its first point (Pole)
    const WireNetwork* network = nullptr;
    std::vector<XqGePoint2d> points;
    // This index and the three others below are the frame's place in its lists. They let it go on
    // where it stopped once the frames above it are done.
    std::size_t pointIndex = 0;
    WireNetList netsAtPoint;
    std::size_t netIndex = 0;
    WireNetItem net;        // the net being read
    WireNetList items;
    std::size_t itemIndex = 0;
    std::vector<WireEndRecord> links;
    std::size_t linkIndex = 0;
    // Addresses on the current net whose further items are passed over.
    std::set<std::string> skip;
};

class RegionWalk {
public:
    RegionWalk(RouteSearchContext& context, std::vector<PinPointRecord>& reached, std::set<WireNetItem>& visited,
               bool recording)
        : m_context(context), m_reached(reached), m_visited(visited), m_recording(recording) {}

    // The pole's net (read again at its first connection point; the net
    // read is given back).
    void runPole(const std::string& drawingPath, WireNetItem& net) {
        auto frame = std::make_unique<Frame>();
        frame->kind = Frame::Kind::Pole;
        frame->drawingPath = drawingPath;
        frame->net = net;
        frame->network = ContextNetwork(m_context, drawingPath);
        // When the net's connections cannot be read there is no walk, and the caller's net stays
        // as given.
        if (!KARVONT_ConnectionPoints(net, frame->items)) return;
        frame->phase = Frame::Phase::Items;
        // The frame keeps its heap address when its owner is moved into the stack and when the
        // stack grows, so this pointer holds until the frame is popped.
        Frame* pole = frame.get();
        std::vector<std::unique_ptr<Frame>> stack;
        stack.push_back(std::move(frame));
        // The net is copied back while the bottom frame still exists.
        runStack(stack, [&] { net = pole->net; });
    }
    void runAcross(const EntityRef& symbol, const WireNetItem& from) { run(AcrossFrame(symbol, from)); }
    void runStep(const WireEndRecord& end, const WireNetItem& from) { run(StepFrame(end, from)); }

private:
    void run(std::unique_ptr<Frame> first) {
        std::vector<std::unique_ptr<Frame>> stack;
        stack.push_back(std::move(first));
        runStack(stack, [] {});
    }
    // Runs until the stack is empty; beforeLast runs before the bottom frame
    // is dropped.
    template <typename BeforeLast>
    void runStack(std::vector<std::unique_ptr<Frame>>& stack, BeforeLast beforeLast) {
        while (!stack.empty()) {
            std::unique_ptr<Frame> next;
            // True without a next frame means only that the phase changed, so the same frame is
            // advanced again. A new frame is finished completely before the one below it goes on.
            if (advance(*stack.back(), next)) {
                if (next) stack.push_back(std::move(next));
            } else {
                if (stack.size() == 1) beforeLast();
                stack.pop_back();
            }
        }
    }

    static std::unique_ptr<Frame> AcrossFrame(const EntityRef& symbol, const WireNetItem& from) {
        auto frame = std::make_unique<Frame>();
        frame->kind = Frame::Kind::Across;
        frame->self = symbol;
        frame->from = from;
        return frame;
    }
    static std::unique_ptr<Frame> StepFrame(const WireEndRecord& end, const WireNetItem& from) {
        auto frame = std::make_unique<Frame>();
        frame->kind = Frame::Kind::Step;
        frame->end = end;
        frame->from = from;
        return frame;
    }

    // The automatic links of the net that lead on: forward from an end of
    // flag 1, backward from an end of flag 0.
    void fillLinks(Frame& f) {
        f.links.clear();
        f.linkIndex = 0;
        auto ends = m_context.freeEnds.find(f.net);
        if (ends == m_context.freeEnds.end()) return;
        for (const WireEndRecord& e : ends->second) {
            // Only forward links leave the pole's own net.
            if (f.kind == Frame::Kind::Pole && !e.forward) continue;
            const auto& map = e.forward ? m_context.forwardLinks : m_context.backwardLinks;
            auto link = map.find(f.net);
            // The link is looked up by net, so two ends of the same direction give the same link
            // twice. The second step then ends at its visited test.
            if (link != map.end()) f.links.push_back(link->second);
        }
    }

    // Advances the frame; true while it is not done. A further step to take
    // first is given in next.
    bool advance(Frame& f, std::unique_ptr<Frame>& next) {
        switch (f.phase) {
        case Frame::Phase::Start:
            if (f.kind == Frame::Kind::Across) {
                f.network = ContextNetwork(m_context, f.self.drawingPath());
                const WireNetItem node = KARVONT_SymbolNode(
                    f.self.drawingPath(), KARVOACS_HandleToText(f.self.handle()), f.network);
                WireNetList connections;
                // A symbol that has no node or connections in the network leads nowhere, and its
                // frame is done.
                if (!node || !KARVONT_NodeSymbolConnections(node, connections)) return false;
                for (const WireNetItem& c : connections) {
                    XqGePoint2d p;
                    // All points are gathered first; NextNet then looks up the nets at them one
                    // after another.
                    if (KARVONT_ConnectionPoint(c, p)) f.points.push_back(p);
                }
                f.phase = Frame::Phase::NextNet;
                return true;
            }
            f.net = f.end.net;
            // A step ends here without a net, when it would lead back to the net it came from, or
            // when that net was already walked.
            if (!f.net || f.net == f.from || m_visited.count(f.net)) return false;
            // Marked before its items are read, so that anything reached from this net cannot
            // enter it again.
            m_visited.insert(f.net);
            // With no readable items the frame still goes on to the links of the net.
            if (!KARVONT_ConnectionPoints(f.net, f.items)) f.items.clear();
            f.phase = Frame::Phase::Items;
            return true;
        case Frame::Phase::NextNet:
            for (;;) {
                // First the remaining nets at the current point, then the next point. With two
                // nets at the first point, the frame comes back here after the items and links of
                // the first and takes the second.
                if (f.netIndex < f.netsAtPoint.count()) {
                    const WireNetItem v = KARVONT_ItemForEntry(f.netsAtPoint[f.netIndex++]);
                    if (!v || v == f.from || m_visited.count(v)) continue;
                    m_visited.insert(v);
                    f.net = v;
                    if (!KARVONT_ConnectionPoints(v, f.items)) f.items.clear();
                    // The frame is used again for each net, so the place and the skip set of the
                    // previous net must go. fillLinks resets the links itself.
                    f.itemIndex = 0;
                    f.skip.clear();
                    f.phase = Frame::Phase::Items;
                    return true;
                }
                if (f.pointIndex >= f.points.size()) return false;
                f.netsAtPoint = KARVONT_PointTestItem(f.network, f.points[f.pointIndex++]);
                f.netIndex = 0;
            }
        case Frame::Phase::Items:
            while (f.itemIndex < f.items.count()) {
                // The index moves on before the item is handled. A return with a further step
                // therefore resumes at the following item and not at this one.
                const WireNetItem& item = f.items[f.itemIndex++];
                const bool pole = f.kind == Frame::Kind::Pole;
                if (pole) {
                    XqGePoint2d pt;
                    if (!KARVONT_ConnectionPoint(item, pt)) continue;
                    // Done once, at the first item that has a point. Only the net is replaced; the
                    // loop goes on over the items read in runPole.
                    if (!f.reread) {
                        f.reread = true;
                        const WireNetList here = KARVONT_PointTestItem(f.network, pt);
                        if (here.empty()) continue;
                        // When several entries lie at the point, the last one becomes the pole's
                        // net.
                        for (const WireNetItem& h : here) f.net = KARVONT_ItemForEntry(h);
                    }
                }
                AttachedSymbol t;
                if (!ReadAttachedSymbol(item, t)) continue;
                if (f.skip.count(t.address)) continue;
                // The symbol being passed is itself attached to the nets at its points and must be
                // neither recorded nor crossed again.
                if (f.kind == Frame::Kind::Across && t.symbol == f.self) continue;
                // A terminal is passed through and not recorded. The walk goes on from its other
                // nets, and the current net is given as the one it came from.
                if (m_context.terminals.contains(t.symbol)) {
                    next = AcrossFrame(t.symbol, f.net);
                    return true;
                }
                // At the pole's own net a jump is passed only from NXFR to NXTO.
                const EntityRef* partner = pole ? Find(m_context.jumpPartner, t.symbol)
                                                : JumpPartnerOf(m_context, t.symbol);
                if (partner) {
                    // The partner is entered without a net to come from, so only the visited set
                    // limits which of its nets are read.
                    next = AcrossFrame(*partner, WireNetItem());
                    return true;
                }
                // With recording off the walk is the same and still fills the visited set, but
                // reached stays as it was. A jump symbol without a partner is neither passed nor
                // recorded.
                if (m_recording && !m_context.jumpSymbols.contains(t.symbol)) {
                    // Such a symbol is recorded once per net: later items with its address are
                    // skipped.
                    if (m_context.unitTerminalLinks.count(t.symbol)) f.skip.insert(t.address);
                    Record(m_reached, t.symbol, t.pin, pole ? f.drawingPath : t.symbol.drawingPath(), t.point);
                }
            }
            // The pole's net has not gone through the visited test, so it is marked here, before
            // its links are followed. A link that leads back to it then ends at once.
            if (f.kind == Frame::Kind::Pole) m_visited.insert(f.net);
            fillLinks(f);
            f.phase = Frame::Phase::Links;
            return true;
        case Frame::Phase::Links:
            if (f.linkIndex < f.links.size()) {
                next = StepFrame(f.links[f.linkIndex++], f.from);
                return true;
            }
            // Pole and Step have a single net and are done after its links; Across still has to
            // look for further nets.
            if (f.kind != Frame::Kind::Across) return false;
            f.phase = Frame::Phase::NextNet;
            return true;
        }
        return false;
    }

    RouteSearchContext& m_context;
    std::vector<PinPointRecord>& m_reached;
    std::set<WireNetItem>& m_visited;
    bool m_recording;
};

} // namespace

// Nets already in visited are left out, and those walked are added, so a set passed to several
// calls keeps them from covering the same wiring twice.
void ReachThirdPointAcross(RouteSearchContext& context, const EntityRef& symbol, const WireNetItem& from,
                           std::vector<PinPointRecord>& reached, std::set<WireNetItem>& visited, bool recording) {
    RegionWalk(context, reached, visited, recording).runAcross(symbol, from);
}

// Nothing is walked when the end's net is empty, equals from or is already in visited.
void ReachThirdPointStep(RouteSearchContext& context, const WireEndRecord& end, const WireNetItem& from,
                         std::vector<PinPointRecord>& reached, std::set<WireNetItem>& visited, bool recording) {
    RegionWalk(context, reached, visited, recording).runStep(end, from);
}

// The pole's net is read even if visited already holds it. On return net is the one found at the
// first connection point, if there was one, and that net has been added to visited.
void ReachThirdPoint(RouteSearchContext& context, const std::string& drawingPath, WireNetItem& net,
                     std::vector<PinPointRecord>& reached, std::set<WireNetItem>& visited, bool recording) {
    RegionWalk(context, reached, visited, recording).runPole(drawingPath, net);
}
