#pragma once
// Set-up of the source-wiring tests: projects of rungs fed by power
// sources, drawn with SymbolDrawingBuilder (blocks of checks_fixture.h).
//
// A rung source at x: the S pole at (x, 0) and the D pole at (x, -100); the
// S bus (x, 0)-(x, -10)-(x, -20) to contact K<n> (pins (x, -20), (x, -30)),
// a wire (x, -30)-(x, -50) to coil C<n> (pins (x, -50), (x, -60)) and a wire
// (x, -60)-(x, -100) to the D pole. Joining two rungs' middle wires at
// y = -40 makes their sources' wiring touch.

#include "route_search_fixture.h"

#include "platform/user/ScriptedUser.h"

#include <string>

namespace chktest {

class SourceWiringTest : public RouteSearchTest {
public:
    // The drawing helpers, also for the case tables.
    static AttributeList Pole(const std::string& tag, const std::string& value, const std::string& line,
                              bool senban = true) {
        AttributeList a = {{"IDENT", "LNO"}, {"NAME", line}, {tag, value}};
        if (senban) a.push_back({"SENBAN", line});
        return a;
    }
    static AttributeList Device(const std::string& name, const std::string& relay) {
        return {{"IDENT", "SQ"}, {"NAME", name}, {"RELAY", relay}};
    }
    // Handles of a rung source's symbols.
    struct Rung {
        std::string s, d, contact, coil;
    };
    static Rung RungSource(SymbolDrawingBuilder& b, double x, int n, bool senban = true) {
        const std::string k = std::to_string(n);
        Rung r;
        r.s = HandleOf(b.symbol("NXFR", {x, 0}, Pole("PS2", "S" + k, "P" + k, senban)));
        b.wire({x, 0}, {x, -10});
        b.wire({x, -10}, {x, -20});
        r.contact = HandleOf(b.symbol("CONT_A", {x, -20}, Device("K" + k, "-1")));
        b.wire({x, -30}, {x, -50});
        r.coil = HandleOf(b.symbol("COIL", {x, -50}, Device("C" + k, "COIL")));
        b.wire({x, -60}, {x, -100});
        r.d = HandleOf(b.symbol("NXFR", {x, -100}, Pole("PS2", "D" + k, "N" + k, senban)));
        return r;
    }
    static PowerSourceTerminal Terminal(const std::string& path, const std::string& handle,
                                        const std::string& line) {
        PowerSourceTerminal t;
        t.drawingPath = path;
        t.handle = handle;
        t.lineNumberText = line;
        return t;
    }

protected:
    xq::ScriptedUser user;
    xq::ScopedHostUser userScope{user};
};

} // namespace chktest
