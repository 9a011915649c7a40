#pragma once
// Shared set-up of the wiring network tests: a temporary folder per test,
// small drawings built in code, and readable summaries of a network's nets.

#include "platform/cad/db/XqDbApi.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/project/WelkoServices.h"
#include "platform/product/symbols/SymbolDrawings.h"
#include "platform/product/wiring/WireNetwork.h"
#include "support/SymbolDrawingBuilder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace wiretest {

inline std::string SourcePath(const std::string& relative) { return std::string(TORVIK_SOURCE_DIR) + "/" + relative; }
inline std::string ExampleSheet(int n) { return SourcePath("examples/start-stop/sheet" + std::to_string(n) + ".dxf"); }

// One net as the tests compare it: its name, its pins as "<who>:<pin>"
// and the number of its wires.
struct NetView {
    std::string name;
    std::set<std::string> pins;
    std::size_t wires = 0;
    bool operator==(const NetView&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const NetView& n) {
    out << n.name << " {";
    for (const std::string& p : n.pins) out << " " << p;
    return out << " } wires " << n.wires;
}

// The label of a symbol: "<block>/<NAME or NX_REF_CODE>".
inline std::string SymbolLabel(const std::string& path, const std::string& handleText) {
    SymDrawing drawing = SymOpenDrawing(path);
    if (!drawing) return "?" + path;
    XqDbObjectId id;
    if (XQRX10_IdFromHandleText(drawing->database, handleText, id) != eOk) return "?" + handleText;
    const XqDbBlockReference* ref = XqDbBlockReference::cast(id.object());
    if (!ref) return "?" + handleText;
    std::string who;
    if (!XQRX10_BlockRefAttributeValue(ref, "NAME", who) || who.empty())
        XQRX10_BlockRefAttributeValue(ref, "NX_REF_CODE", who);
    return ref->blockName() + "/" + who;
}

inline std::string ConnectionLabel(const WireNetItem& connection) {
    std::string path, handle;
    int pin = 0;
    if (!KARVONT_SplitSymbolAddress(connection, path, handle) || !KARVONT_ItemPinOrSide(connection, pin))
        return "?";
    return SymbolLabel(path, handle) + ":" + std::to_string(pin);
}

inline NetView ViewOf(const WireNetItem& net) {
    NetView view;
    KARVONT_ItemNameText(net, view.name);
    WireNetList connections, wires;
    KARVONT_ConnectionPoints(net, connections);
    for (const WireNetItem& c : connections) view.pins.insert(ConnectionLabel(c));
    KARVONT_ItemWires(net, wires);
    view.wires = wires.count();
    return view;
}

// Every net of the network by name.
inline std::map<std::string, NetView> NetsByName(const WireNetwork* network) {
    std::map<std::string, NetView> out;
    WireNetList nets;
    KARVONT_Nets(network, nets);
    for (const WireNetItem& n : nets) {
        NetView v = ViewOf(n);
        out[v.name] = v;
    }
    return out;
}

// Every net's pin set, names left out (for drawings whose net names are not
// what a case is about).
inline std::set<std::set<std::string>> PinSets(const WireNetwork* network) {
    std::set<std::set<std::string>> out;
    WireNetList nets;
    KARVONT_Nets(network, nets);
    for (const WireNetItem& n : nets) out.insert(ViewOf(n).pins);
    return out;
}

// A straight-segment LWPOLYLINE (or one with a bulge at a vertex) on a layer.
inline XqDbObjectId AddPolyline(SymbolDrawingBuilder& b, const std::vector<XqGePoint2d>& points,
                                const std::string& layer = "WIRE", int bulgeAt = -1) {
    b.layer(layer, 1);
    XqDbDatabase* db = b.database();
    XqDbPolyline* poly = XQRX10_PolylineConstruct();
    XQRX10_EntitySetDatabaseDefaults(poly, db);
    poly->setLayer(layer);
    for (unsigned i = 0; i < points.size(); ++i)
        XQRX10_PolylineAddVertexAt(poly, i, points[i], static_cast<int>(i) == bulgeAt ? 0.5 : 0.0);
    XqDbBlockTable* table = nullptr;
    XQRX10_BlockTable(db, kForRead, table);
    XqDbBlockTableRecord* space = nullptr;
    XQRX10_SymbolTableOpenRecord(table, kModelSpace, kForWrite, space);
    XQRX10_CloseObject(table);
    XqDbObjectId id;
    XQRX10_AppendEntityToBlock(space, poly, id);
    XQRX10_CloseObject(poly);
    XQRX10_CloseObject(space);
    return id;
}

inline void EraseEntity(XqDbObjectId id) {
    XqDbObject* object = nullptr;
    ASSERT_EQ(XQRX10_OpenObject(id, kForWrite, object), eOk);
    ASSERT_EQ(XQRX10_EraseObject(object), eOk);
    XQRX10_CloseObject(object);
}

class WiringTest : public ::testing::Test {
protected:
    void SetUp() override {
        WELKONTG_SetPointTolerance(0.01);
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        m_dir = std::filesystem::temp_directory_path() / ("torvik-wire-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override {
        for (WireNetwork* n : m_networks) KARVONT_ReleaseNetwork(n);
        SymForgetReadDrawings();
        XqApDocManager::instance().closeAll();
        QBPRJ_CloseProject();
        WELKONTG_SetPointTolerance(0.01);
        std::filesystem::remove_all(m_dir);
    }
    std::string TempPath(const std::string& name) const { return (m_dir / name).string(); }
    // Released at the end of the test.
    WireNetwork* Keep(WireNetwork* network) {
        if (network) m_networks.push_back(network);
        return network;
    }
    // The network of the builder's drawing, saved under the name first so
    // that its symbols have a drawing path.
    WireNetwork* OpenBuilt(SymbolDrawingBuilder& b, const std::string& name) {
        std::string path = TempPath(name);
        b.save(path);
        b.database()->setFileName(path);
        return Keep(KARVONT_OpenDatabaseNetwork(b.database(), -1));
    }

private:
    std::filesystem::path m_dir;
    std::vector<WireNetwork*> m_networks;
};

// Blocks of the small drawings: a two-pin symbol 20 long (pins at x 0 and
// 20 from its insertion point), a one-pin symbol, a jump.
inline void DefineBlocks(SymbolDrawingBuilder& b) {
    b.block("TWO", {{0, 0}, {20, 0}});
    b.block("ONE", {{0, 0}});
    b.block("JUMP", {{0, 0}});
}
inline XqDbObjectId Two(SymbolDrawingBuilder& b, const std::string& name, XqGePoint2d at) {
    return b.symbol("TWO", at, {{"IDENT", "SQ"}, {"NAME", name}});
}
inline XqDbObjectId One(SymbolDrawingBuilder& b, const std::string& name, XqGePoint2d at) {
    return b.symbol("ONE", at, {{"IDENT", "SQ"}, {"NAME", name}});
}

} // namespace wiretest
