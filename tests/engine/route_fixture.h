#pragma once
// Small circuits for the route-search tests, filled straight into a store of
// the test's own (current while the test runs): symbols with their pins on
// named nets, the kind sets the search reads, power-source poles, and a
// scripted user for the shorted-bus question. Routes read back as texts
// "NAME:entry-exit" joined by blanks.

#include "engine/modelbuild/BuildContext.h"
#include "engine/routes/PowerRouteTracing.h"
#include "engine/routes/RouteSearch.h"
#include "extraction/ExtractionStore.h"
#include "extraction/NetConnectivity.h"
#include "foundation/FeatureFlags.h"
#include "platform/os/Registry.h"
#include "platform/user/ScriptedUser.h"
#include "support/ProjectBuilder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace routetest {

using xq::UserRequestKind;

inline const std::string kSheet = "/proj/sheet1.dxf";

class RouteTest : public ::testing::Test {
public:
    void SetUp() override {
        m_tmp = std::make_unique<torvik_test::TempFolder>("route");
        os::SetMachineSettingsPath(m_tmp->file("machine.ini"));
        m_previousStore = g_extractionStore;
        store = new CCadHelper(true);
        g_extractionStore = store;
        InitBuildContext(context, 0);
        m_previousUser = xq::SetHostUser(&user);
    }
    void TearDown() override {
        FreeRouteLists(routes);
        xq::SetHostUser(m_previousUser);
        g_extractionStore = m_previousStore;
        delete store;
        store = nullptr;
        os::SetMachineSettingsPath("");
        g_pointTolerance = 0.0001;
    }

    // The circuit builders and readers are public so that table cases can
    // call them.
    // ---- symbols and nets ----
    SymKey Sym(const std::string& name, const std::string& drawing = kSheet) {
        char handle[17];
        std::snprintf(handle, sizeof handle, "%016X", ++m_handles);
        const SymKey key = store->MakeSymKey(drawing, handle);
        names[key] = name;
        return key;
    }
    const char* Net(const std::string& name) { return InternString(store->netNamePool, name); }
    // A pin node on the net, appended to the net's pin list.
    _SymPin* Pin(const SymKey& key, int pin, const std::string& net) {
        _SymPin* node = store->AddPinNode(_SymPin{key, pin, Net(net)});
        if (!node) {
            ADD_FAILURE() << "pin filed twice";
            return nullptr;
        }
        std::vector<_SymPin*>* list = store->netPins.Lookup(node->net);
        if (!list) {
            list = new std::vector<_SymPin*>;
            store->netPins.Insert(node->net, list);
        }
        list->push_back(node);
        return node;
    }
    void Named(const SymKey& key, const std::string& displayName) {
        store->displayNames[key] = InternString(store->namePool, displayName);
    }
    // A two-pin symbol conducting 1-2 (no sequence symbol: a fuse, a wire link).
    SymKey Link(const std::string& name, const std::string& a, const std::string& b) {
        const SymKey key = Sym(name);
        Pin(key, 1, a);
        Pin(key, 2, b);
        store->throughPinPairs[key] = {ThroughPinPair{1, 2}};
        return key;
    }
    // A coil (a sequence symbol) between two nets.
    SymKey Coil(const std::string& name, const std::string& a, const std::string& b) {
        const SymKey key = Link(name, a, b);
        store->sequenceSymbols.insert(key);
        Named(key, name);
        return key;
    }
    // A two-pin CONV contact of a device: make or other (a break contact).
    SymKey Contact(const std::string& name, const std::string& device, const std::string& a, const std::string& b,
                   bool make = true) {
        const SymKey key = Link(name, a, b);
        store->convSymbols.insert(key);
        (make ? store->convMakeContacts : store->convOtherContacts).insert(key);
        Named(key, device);
        return key;
    }
    // A changeover contact: common pin 2, pin 1 and pin 3; pairs 2-3, 2-1.
    SymKey Changeover(const std::string& name, const std::string& common, const std::string& pin1,
                      const std::string& pin3) {
        const SymKey key = Sym(name);
        Pin(key, 1, pin1);
        Pin(key, 2, common);
        Pin(key, 3, pin3);
        store->throughPinPairs[key] = {ThroughPinPair{2, 3}, ThroughPinPair{2, 1}};
        store->convSymbols.insert(key);
        Named(key, name);
        return key;
    }
    // A terminal with pin i + 1 on nets[i] ("" leaves the pin off).
    SymKey Terminal(const std::string& name, const std::vector<std::string>& nets) {
        const SymKey key = Sym(name);
        for (std::size_t i = 0; i < nets.size(); ++i)
            if (!nets[i].empty()) Pin(key, static_cast<int>(i + 1), nets[i]);
        store->terminals.insert(key);
        return key;
    }
    // A sequence symbol without a through-pin pair (a lamp with one pin).
    SymKey Unpaired(const std::string& name, const std::string& net) {
        const SymKey key = Sym(name);
        Pin(key, 1, net);
        store->unpairedSymbols.insert(key);
        store->sequenceSymbols.insert(key);
        return key;
    }
    SymKey IoInput(const std::string& name, const std::string& net) {
        const SymKey key = Sym(name);
        Pin(key, 1, net);
        store->ioInputs.insert(key);
        return key;
    }
    // An IO output: pin 1 on a net of its own, conducting to pin 2 on net.
    SymKey IoOutput(const std::string& name, const std::string& net) {
        const SymKey key = Link(name, name + "-own", net);
        store->ioOutputs.insert(key);
        return key;
    }
    // Terminals joined inside a unit: each pin 1 on its net, linked both ways.
    std::pair<SymKey, SymKey> UnitLink(const std::string& a, const std::string& netA, const std::string& b,
                                       const std::string& netB) {
        const SymKey ka = Sym(a), kb = Sym(b);
        Pin(ka, 1, netA);
        Pin(kb, 1, netB);
        store->unitThroughLinks[ka].insert(kb);
        store->unitThroughLinks[kb].insert(ka);
        return {ka, kb};
    }

    // ---- power sources ----
    // A pole symbol (one pin on its net, a dead end for the search); an empty
    // net gives a pole that stands on no net.
    PowerSourceTerminal Pole(const std::string& label, const std::string& lineNumber, const std::string& net,
                             int colour = 6) {
        const SymKey key = Sym("pole " + label);
        if (!net.empty()) Pin(key, 1, net);
        PowerSourceTerminal pole;
        pole.label = label;
        pole.lineNumberText = lineNumber;
        pole.drawingPath = key.drawingPath;
        pole.handle = key.handle;
        pole.colour = colour;
        pole.net = net.empty() ? nullptr : Net(net);
        return pole;
    }
    void Ps2(const PowerSourceTerminal& s, const PowerSourceTerminal& d) {
        store->twoTerminalSources.push_back(PowerSourceDefinition{{s, d}});
    }
    void Ps3(const PowerSourceTerminal& r, const PowerSourceTerminal& s, const PowerSourceTerminal& t) {
        store->threeTerminalSources.push_back(PowerSourceDefinition{{r, s, t}});
    }
    // The usual two-wire source: S1 on net P ("P1"), D1 on net N ("N1").
    void DefaultSource() { Ps2(Pole("S1", "P1", "P"), Pole("D1", "N1", "N")); }

    // ---- the shorted-bus check and question ----
    void ShortCheckOn() { ASSERT_TRUE(os::SetMachineDword(kFeatureFlagKey, "ChkElShort", 1)); }
    void AnswerShortQuestion(int button) {
        xq::UserAnswer answer;
        answer.code = button;
        user.expect(UserRequestKind::MessageBox, kShortedBusQuestion, answer);
    }

    // ---- reading routes ----
    std::string Text(const Route& route) const {
        std::string out;
        for (const RouteElement& e : route) {
            auto it = names.find(e.key);
            out += (out.empty() ? "" : " ") + (it == names.end() ? std::string("?") : it->second) + ":" +
                   std::to_string(e.entryPin) + "-" + std::to_string(e.exitPin);
        }
        return out;
    }
    std::vector<std::string> Texts(const RouteLists& list) const {
        std::vector<std::string> out;
        for (const Route* r : list) out.push_back(Text(*r));
        return out;
    }
    using Strings = std::vector<std::string>;

    CCadHelper* store = nullptr;
    BuildContext context;
    RouteLists routes;
    std::map<SymKey, std::string> names;
    xq::ScriptedUser user;

private:
    std::unique_ptr<torvik_test::TempFolder> m_tmp;
    CCadHelper* m_previousStore = nullptr;
    xq::HostUser* m_previousUser = nullptr;
    unsigned m_handles = 0x100;
};

} // namespace routetest
