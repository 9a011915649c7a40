#pragma once
// Generated ladder projects for the benchmarks: a project folder (project
// file, symbol library, settings files) with R rungs drawn over S sheets
// between the two poles of one two-wire source, as a designer would draw
// them (docs/drawing-conventions.md).
//
// Sheet 1 carries the poles P24 (PS2 "S1") and N24 (PS2 "D1") at the top of
// its left and right bus. Every sheet but the last hands both buses on to
// the next through a sheet-jump pair (NXFR at the foot of the sheet, NXTO at
// the head of the next one, NX_REF_CODE "P24-<k>" / "N24-<k>", NXPARTNER
// naming the partner), so that each bus is one net across all sheets. The
// rungs are spread evenly over the sheets, one every 30 mm down the buses,
// each bus drawn as one wire piece between two rungs. Rung r is of kind r % 3
// and belongs to unit u = r / 3:
//
//   kind 0  P24 - PBS<u> (stop, PSWB) -+- PB<u> (start, PSWA) -+- K<u> coil - N24
//                                      +- K<u> 13-14 ----------+   (self-hold)
//   kind 1  P24 - K<u> 23-24 - T<u> timer coil (SETTING1 "1") - N24
//   kind 2  P24 - T<u> on-delay make - PL<u> lamp (COLOR "RL") - N24
//
// so a unit of three rungs has four routes from P24 to N24 (two through
// kind 0, one each through kinds 1 and 2) and every relay has its coil and
// its contacts. With seriesContacts = n every rung also has n make contacts
// in series before its coil or lamp (devices X<r>_1 ... X<r>_n), which makes
// every route n elements longer. The elements of a rung stand 60 mm apart
// from x = 90; the right bus lies to the right of the longest rung. The drawings are written through the drawing database (the
// test builders of tests/support).

#include "support/ProjectBuilder.h"
#include "support/SymbolDrawingBuilder.h"
#include "support/TextFiles.h"

#include "platform/os/FileSystem.h"

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace torvik_bench {

struct LadderShape {
    int rungs = 10;
    int sheets = 1;
    int seriesContacts = 0; // make contacts in series in every rung, before its coil or lamp
};

// What the generator drew, for checking what the extraction and the route
// search find.
struct LadderCounts {
    int rungs = 0;
    int sheets = 0;
    int symbols = 0;        // symbols with IDENT, poles and jumps included
    int wires = 0;
    int expectedRoutes = 0; // simple paths from P24 to N24
};

// The symbol library of the generated projects (class, kind, option, name,
// flags, ident, relay).
inline constexpr const char* kLadderLibrary =
    "LN\tLNO\t\tLNO\t0\tLNO\t\n"
    "NX\tNX\t\tNXFR\t0\tNXFR\t\n"
    "NX\tNX\t\tNXTO\t0\tNXTO\t\n"
    "SQ\tSEQ\t\tPB_A\t0\tSQ\t-1\n"
    "SQ\tSEQ\t\tPB_B\t0\tSQ\t-2\n"
    "SQ\tSEQ\t\tLAMP\t0\tSQ\t\n"
    "CL\tCOIL\t\tCOIL\t0\tSQ\tCOIL\n"
    "CL\tCOIL\t\tCOIL_TIMER\t0\tSQ\tCOIL\n"
    "CT\tCONV\t\tCONT_A\t0\tSQ\t-1\n"
    "CT\tCONV\t\tTON_A\t0\tSQ\t-4\n";

class LadderProjectGenerator {
public:
    static constexpr double kLeftBus = 50.0;
    static constexpr double kFirstElement = 90.0;
    static constexpr double kElementPitch = 60.0;
    // Right of the longest rung (the self-hold rung: two buttons, the series
    // contacts and the coil).
    static double RightBus(const LadderShape& shape) {
        return kFirstElement + kElementPitch * (2 + shape.seriesContacts) + 20.0 + 40.0;
    }
    static constexpr double kTop = 260.0;     // poles / jump targets
    static constexpr double kFirstRung = 230.0;
    static constexpr double kPitch = 30.0;    // between rungs on one sheet

    // Writes the project into folder (made when missing).
    static LadderCounts Write(const std::string& folder, const LadderShape& shape) {
        if (shape.rungs < 0 || shape.sheets < 1) throw std::invalid_argument("a ladder needs one sheet at least");
        os::CreateFolders(folder);
        // Pass 1 learns the handles of the jump symbols; pass 2 draws the
        // same entities in the same order (so with the same handles) and
        // fills NXPARTNER with them.
        std::vector<JumpHandles> handles(static_cast<std::size_t>(shape.sheets));
        std::vector<std::unique_ptr<SymbolDrawingBuilder>> first;
        LadderCounts counts;
        for (int s = 0; s < shape.sheets; ++s) {
            first.push_back(std::make_unique<SymbolDrawingBuilder>());
            counts = LadderCounts{};
            handles[static_cast<std::size_t>(s)] = DrawSheet(*first.back(), shape, s, nullptr, counts);
        }
        first.clear();

        torvik_test::ProjectBuilder project(folder);
        project.name("ladder").version("21.0");
        project.setting("QX7_IOTANSHI_II", "IO_DEFIN").setting("QX7_IOTANSHI_IO", "IO_DEFOUT");
        counts = LadderCounts{};
        std::vector<std::unique_ptr<SymbolDrawingBuilder>> sheets;
        for (int s = 0; s < shape.sheets; ++s) {
            const std::string file = SheetFile(s);
            project.drawing(file)
                .sheetTitle("Ladder sheet " + std::to_string(s + 1))
                .drawingTitle("LADDER " + std::to_string(s + 1))
                .noFile();
            sheets.push_back(std::make_unique<SymbolDrawingBuilder>());
            const JumpHandles again = DrawSheet(*sheets.back(), shape, s, &handles, counts);
            if (again.pFrom != handles[s].pFrom || again.nFrom != handles[s].nFrom || again.pTo != handles[s].pTo ||
                again.nTo != handles[s].nTo)
                throw std::logic_error("the second drawing pass gave other handles");
        }
        project.write();
        for (int s = 0; s < shape.sheets; ++s) sheets[static_cast<std::size_t>(s)]->save(project.path(SheetFile(s)));

        torvik_test::WriteText(os::CombinePath(folder, "symbol-library.tsv"), kLadderLibrary);
        torvik_test::WriteText(os::CombinePath(folder, "MerixTorvik.ini"),
                               "[Lamp]\nSymbol=LAMP*\nCount=1\nItem0=RL,Red,1\n");
        counts.rungs = shape.rungs;
        counts.sheets = shape.sheets;
        return counts;
    }

    static std::string SheetFile(int sheet) { return "sheet" + std::to_string(sheet + 1) + ".dxf"; }
    static std::string SheetStem(int sheet) { return "sheet" + std::to_string(sheet + 1); }

    // The rungs drawn on a sheet: an even share, the first sheets taking one
    // more when the rungs do not divide.
    static int FirstRungOf(const LadderShape& shape, int sheet) {
        const int per = shape.rungs / shape.sheets, extra = shape.rungs % shape.sheets;
        return sheet * per + (sheet < extra ? sheet : extra);
    }
    static int RungsOn(const LadderShape& shape, int sheet) {
        return FirstRungOf(shape, sheet + 1) - FirstRungOf(shape, sheet);
    }

private:
    struct JumpHandles {
        std::string pFrom, nFrom; // NXFR at the foot (towards the next sheet)
        std::string pTo, nTo;     // NXTO at the head (from the previous sheet)
    };

    // SETTING1 only on delay devices (a timer coil, a timer contact).
    static AttributeList Sequence(const std::string& name, const std::string& panel, const std::string& relay,
                                  const std::string& pin1, const std::string& pin2, const std::string& option1 = "",
                                  const char* setting1 = nullptr) {
        AttributeList a{{"IDENT", "SQ"}, {"NAME", name}, {"BAN_NO", panel},     {"UNIT_NO", ""},
                        {"RELAY", relay}, {"PIN1", pin1}, {"PIN2", pin2},       {"OPTION1", option1},
                        {"OPTION2", ""}};
        if (setting1) a.push_back({"SETTING1", setting1});
        return a;
    }

    static void DefineBlocks(SymbolDrawingBuilder& b) {
        const std::vector<XqGePoint2d> two{{0, 0}, {20, 0}};
        b.block("LNO", {{0, 0}}, {{"IDENT", "LNO"}, {"NAME", ""}, {"PS2", ""}});
        b.block("NXFR", {{0, 0}}, {{"IDENT", "NXFR"}, {"NX_REF_CODE", ""}, {"NXPARTNER", ""}});
        b.block("NXTO", {{0, 0}}, {{"IDENT", "NXTO"}, {"NX_REF_CODE", ""}, {"NXPARTNER", ""}});
        for (const char* name : {"PB_A", "PB_B", "LAMP", "COIL", "COIL_TIMER", "CONT_A", "TON_A"})
            b.block(name, two, {{"IDENT", "SQ"}, {"NAME", ""}, {"RELAY", ""}});
    }

    // Draws sheet s; partners (when given) holds every sheet's jump handles.
    static JumpHandles DrawSheet(SymbolDrawingBuilder& b, const LadderShape& shape, int s,
                                 const std::vector<JumpHandles>* partners, LadderCounts& counts) {
        DefineBlocks(b);
        b.title({{"DWG_TITLE", "LADDER " + std::to_string(s + 1)},
                 {"SHEET_TITLE", "Ladder sheet " + std::to_string(s + 1)},
                 {"SHEET_NO", std::to_string(s + 1)},
                 {"SHEET_SIZE", "A3"},
                 {"ZONE_COLS", "8"},
                 {"ZONE_ROWS", "6"}});
        JumpHandles mine;
        auto partner = [&](int sheet, bool p, bool from) -> std::string {
            if (!partners) return "0";
            const JumpHandles& h = (*partners)[static_cast<std::size_t>(sheet)];
            return SheetStem(sheet) + ":" + (from ? (p ? h.pFrom : h.nFrom) : (p ? h.pTo : h.nTo));
        };
        auto wire = [&](XqGePoint2d a, XqGePoint2d c) {
            b.wire(a, c);
            ++counts.wires;
        };
        auto symbol = [&](const std::string& block, XqGePoint2d at, const AttributeList& attributes) {
            ++counts.symbols;
            return b.symbol(block, at, attributes);
        };

        // Head of the buses: the poles on sheet 1, the jump targets elsewhere.
        if (s == 0) {
            symbol("LNO", {kLeftBus, kTop}, {{"IDENT", "LNO"}, {"NAME", "P24"}, {"PS2", "S1"}});
            symbol("LNO", {RightBus(shape), kTop}, {{"IDENT", "LNO"}, {"NAME", "N24"}, {"PS2", "D1"}});
            b.wireName({kLeftBus + 2, kTop - 14}, "P24");
            b.wireName({RightBus(shape) + 2, kTop - 14}, "N24");
        } else {
            const std::string code = std::to_string(s);
            mine.pTo = XQRX10_IdHandleText(symbol("NXTO", {kLeftBus, kTop},
                                                  {{"IDENT", "NXTO"}, {"NX_REF_CODE", "P24-" + code},
                                                   {"NXPARTNER", partner(s - 1, true, true)}}));
            mine.nTo = XQRX10_IdHandleText(symbol("NXTO", {RightBus(shape), kTop},
                                                  {{"IDENT", "NXTO"}, {"NX_REF_CODE", "N24-" + code},
                                                   {"NXPARTNER", partner(s - 1, false, true)}}));
        }

        const int firstRung = FirstRungOf(shape, s);
        const int rungs = RungsOn(shape, s);
        double busY = kTop; // where the bus wire drawn so far ends
        for (int i = 0; i < rungs; ++i) {
            const int r = firstRung + i;
            const double y = kFirstRung - kPitch * i;
            wire({kLeftBus, busY}, {kLeftBus, y});
            wire({RightBus(shape), busY}, {RightBus(shape), y});
            busY = y;
            const std::string unit = std::to_string(r / 3);
            const std::string rung = std::to_string(r);
            // The rung's elements left to right: element i at x = 90 + 60 i.
            std::vector<std::pair<std::string, AttributeList>> elements;
            switch (r % 3) {
            case 0:
                elements.emplace_back("PB_B", Sequence("PBS" + unit, "OP1", "-2", "1", "2", "PSWB"));
                elements.emplace_back("PB_A", Sequence("PB" + unit, "OP1", "-1", "3", "4", "PSWA"));
                counts.expectedRoutes += 2; // through PB<u> and through the self-hold
                break;
            case 1:
                elements.emplace_back("CONT_A", Sequence("K" + unit, "CP1", "-1", "23", "24"));
                counts.expectedRoutes += 1;
                break;
            default:
                elements.emplace_back("TON_A", Sequence("T" + unit, "CP1", "-4", "67", "68", "", ""));
                counts.expectedRoutes += 1;
                break;
            }
            // Series contacts, each of a device of its own (a route passes
            // no two make contacts of one device).
            for (int j = 0; j < shape.seriesContacts; ++j)
                elements.emplace_back("CONT_A", Sequence("X" + rung + "_" + std::to_string(j + 1), "CP1", "-1",
                                                         "13", "14"));
            switch (r % 3) {
            case 0: elements.emplace_back("COIL", Sequence("K" + unit, "CP1", "COIL", "A1", "A2")); break;
            case 1:
                elements.emplace_back("COIL_TIMER", Sequence("T" + unit, "CP1", "COIL", "A1", "A2", "", "1"));
                break;
            default: {
                AttributeList lamp = Sequence("PL" + unit, "OP1", "", "X1", "X2");
                lamp.emplace_back("COLOR", "RL");
                elements.emplace_back("LAMP", lamp);
                break;
            }
            }
            double x = kFirstElement;
            wire({kLeftBus, y}, {x, y});
            for (std::size_t e = 0; e < elements.size(); ++e) {
                symbol(elements[e].first, {x, y}, elements[e].second);
                const double next = e + 1 < elements.size() ? x + kElementPitch : RightBus(shape);
                wire({x + 20, y}, {next, y});
                x = next;
            }
            if (r % 3 == 0) {
                // K<u> 13-14 across PB<u> (element 1), below the rung.
                const double at = kFirstElement + kElementPitch;
                symbol("CONT_A", {at, y - 15}, Sequence("K" + unit, "CP1", "-1", "13", "14"));
                wire({at - 20, y}, {at - 20, y - 15});
                wire({at - 20, y - 15}, {at, y - 15});
                wire({at + 20, y - 15}, {at + 40, y - 15});
                wire({at + 40, y - 15}, {at + 40, y});
            }
        }

        // A sheet without rungs still carries the buses down a pitch.
        if (rungs == 0) {
            wire({kLeftBus, busY}, {kLeftBus, busY - kPitch});
            wire({RightBus(shape), busY}, {RightBus(shape), busY - kPitch});
            busY -= kPitch;
        }

        // Foot of the buses: the jump sources towards the next sheet.
        if (s + 1 < shape.sheets) {
            const double y = busY - kPitch;
            wire({kLeftBus, busY}, {kLeftBus, y});
            wire({RightBus(shape), busY}, {RightBus(shape), y});
            const std::string code = std::to_string(s + 1);
            mine.pFrom = XQRX10_IdHandleText(symbol("NXFR", {kLeftBus, y},
                                                    {{"IDENT", "NXFR"}, {"NX_REF_CODE", "P24-" + code},
                                                     {"NXPARTNER", partner(s + 1, true, false)}}));
            mine.nFrom = XQRX10_IdHandleText(symbol("NXFR", {RightBus(shape), y},
                                                    {{"IDENT", "NXFR"}, {"NX_REF_CODE", "N24-" + code},
                                                     {"NXPARTNER", partner(s + 1, false, false)}}));
        }
        return mine;
    }
};

} // namespace torvik_bench
