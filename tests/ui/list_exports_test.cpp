// The list exports: the route lists' texts per element kind, file and folder
// names, field cleaning, the symbol list and the export grid of the sheet
// export.

#include "MainWindowFixture.h"

#include "support/ProjectBuilder.h"
#include "ui/listexport/BatchRouteExport.h"
#include "ui/listexport/RouteDescription.h"
#include "ui/listexport/RouteTable.h"
#include "ui/listexport/SymbolList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A store of the test's own with symbols whose store data each case sets.
class RouteListTest : public ::testing::Test {
protected:
    // The store is global and made anew for each test, so values set for one case cannot reach
    // another test.
    void SetUp() override { g_extractionStore = new CCadHelper(false); }
    void TearDown() override {
        FreeRouteLists(routes);
        ReleaseExtractionStore();
    }
    CCadHelper& store() { return *g_extractionStore; }
    // Registers one symbol under a key made from a fixed drawing and the given handle, then fills
    // the maps that the route texts are read from. The device texts are derived from the handle,
    // so "1A" gives P1A, U1A and D1A and an expected line shows at once which symbol it came from.
    // Using a handle again overwrites its data.
    SymKey Symbol(const std::string& handle, const std::string& ident, const std::string& relay,
                  const std::string& option1 = "", const std::string& option2 = "") {
        const SymKey key = MakeSymKey("/project/Sheet 1.dxf", handle);
        store().identValues[key] = ident;
        store().relayValues[key] = relay;
        store().symbolTexts[key].option1 = option1;
        store().symbolTexts[key].option2 = option2;
        DeviceNameParts& parts = store().deviceNameParts[key];
        parts.panelNo = "P" + handle;
        parts.unitNo = "U" + handle;
        parts.deviceName = "D" + handle;
        return key;
    }
    // The leading :: is needed because this method hides the type of the same name inside the
    // class. The list holds raw pointers, freed by FreeRouteLists.
    void Route(std::vector<RouteElement> elements) { routes.push_back(new ::Route(std::move(elements))); }
    std::vector<std::string> Lines(RouteListKind kind = RouteListKind::Comma, bool pages = false) {
        RouteElementTexts texts;
        DescribeRouteElements(store(), routes, texts);
        std::vector<std::string> lines;
        WriteRouteTable(store(), lines, routes, texts, kind, pages);
        return lines;
    }
    RouteLists routes;
};

} // namespace

// One element per case, alone in its route: the group the list writes.
TEST_F(RouteListTest, ElementGroupsPerKind) {
    struct Case {
        const char* what;
        const char* ident;
        const char* relay;
        const char* option1;
        const char* option2;
        int entry, exit;
        // Holds two columns joined by a comma, which is why it can be appended to the device texts
        // as it stands.
        const char* group;   // kind, state
    };
    // Relay text, options and pins decide together. The two changeover rows share the relay text
    // -3 and differ in the pins alone: 3 to 2 reads as a closed B contact, 1 to 2 as an open A
    // contact. An option can override the relay text, as in the last row, where -1 would give an A
    // contact but the kind becomes "Start", the first part of option2.
    const Case cases[] = {
        {"coil", "SQ", "COIL", "", "", 1, 2, "コイル,OFF"},
        {"liquid-level relay", "SQ", "coil", "liquid-level", "", 1, 2, "液面リレー,OPEN"},
        {"make contact", "SQ", "-1", "", "", 1, 2, "A接点,OPEN"},
        {"break contact", "SQ", "-2", "", "", 1, 2, "B接点,CLOSE"},
        {"changeover on 2-3", "SQ", "-3", "", "", 3, 2, "B接点,CLOSE"},
        {"changeover on 1-2", "SQ", "-3", "", "", 1, 2, "A接点,OPEN"},
        {"other symbol", "LAMP", "", "", "", 1, 2, "電気図,OFF"},
        {"break push button", "PB", "", "PSWB", "", 1, 2, "押しボタンB,CLOSE"},
        {"limit switch", "LS", "", "LSW", "", 1, 2, "リミットスイッチA,OPEN"},
        {"momentary selector", "SQ", "-1", "X(MOM)", "Start,Stop", 1, 2, "Start,OPEN"},
    };
    int n = 0;
    for (const Case& c : cases) {
        FreeRouteLists(routes);
        // A new handle for each case, "1A", "2A" and so on, so that no store entry of an earlier
        // case is read again.
        const SymKey key = Symbol(std::to_string(++n) + "A", c.ident, c.relay, c.option1, c.option2);
        Route({{key, static_cast<std::int16_t>(c.entry), static_cast<std::int16_t>(c.exit)}});
        const std::vector<std::string> lines = Lines();
        ASSERT_EQ(lines.size(), 2u) << c.what;
        EXPECT_EQ(lines[0], ";盤No1,装置ユニットNo1,器具番号1,種別1,状態1") << c.what;
        const std::string h = std::to_string(n) + "A";
        EXPECT_EQ(lines[1], "P" + h + ",U" + h + ",D" + h + "," + c.group) << c.what;
    }
}

TEST_F(RouteListTest, KeepRelayCoilsByTheirSetPins) {
    const SymKey keep = Symbol("K", "SQ", "COIL");
    // The route below runs through pins 4 to 3 although the set pins are given as 3, 4, so the
    // match does not depend on direction. Pins 1 to 2 are not the set pair and give the reset
    // text. Both routes hold the same symbol, so the text has to belong to the place in the route,
    // not to the symbol.
    store().keepSetPins[keep] = KeepSetPins{3, 4};
    Route({{keep, 4, 3}});
    Route({{keep, 1, 2}});
    const std::vector<std::string> lines = Lines(RouteListKind::Tab);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "PK\tUK\tDK\tコイル(KeepS)\tOPEN");
    EXPECT_EQ(lines[2], "PK\tUK\tDK\tコイル(KeepR)\tOPEN");
}

TEST_F(RouteListTest, TerminalsLeaveTheRouteAndBypassSymbolsAreIndexMarks) {
    const SymKey a = Symbol("1", "SQ", "-1");
    const SymKey terminal = Symbol("2", "TB1", "");
    const SymKey mark = Symbol("3", "SQ", "COIL");
    // Overrides the relay text: the symbol is set up as a coil, yet its kind is written as an
    // index mark.
    store().bypassSymbols.insert(mark);
    Route({{a, 1, 2}, {terminal, 1, 1}, {mark, 1, 2}});
    const std::vector<std::string> lines = Lines(RouteListKind::Comma, true);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              ";ページ1,ハンドル1,盤No1,装置ユニットNo1,器具番号1,種別1,状態1,"
              "ページ2,ハンドル2,盤No2,装置ユニットNo2,器具番号2,種別2,状態2")
        << "two groups: the terminal is not counted";
    // The mark is third in the route but fills group 2, because groups are numbered after the
    // terminal has been dropped. The page text is the drawing's file name without folder and
    // extension.
    EXPECT_EQ(lines[1], "Sheet 1,1,P1,U1,D1,A接点,OPEN,Sheet 1,3,P3,U3,D3,指標,OFF");
}

TEST_F(RouteListTest, ACamSwitchAddsItsOwnRouteBeforeItsFirstContactOnly) {
    const SymKey cam = Symbol("C0", "SQ", "");
    const SymKey first = Symbol("C1", "SQ", "-1", "A接点1");
    const SymKey second = Symbol("C2", "SQ", "-1", "A接点2");
    const SymKey coil = Symbol("X", "SQ", "COIL");
    static const char device[] = "CS1";
    // Both contacts carry the same device name, and that name is also the key in camSwitches. This
    // links them to the setting, whose option1 lists the contacts by their own option1 texts.
    store().displayNames[first] = device;
    store().displayNames[second] = device;
    SymbolSetting setting;
    setting.key = cam;
    setting.option1 = "A接点1,A接点2";
    store().camSwitches[device] = setting;
    Route({{first, 1, 2}, {coil, 1, 2}});
    Route({{second, 1, 2}, {coil, 1, 2}});
    const std::vector<std::string> lines = Lines();
    // One header, one added route and the two given routes make 4. The two contacts also differ in
    // their kind text: the first has a slash after the switch's name, the second has none.
    ASSERT_EQ(lines.size(), 4u) << "the cam switch's route, then the two routes";
    EXPECT_EQ(lines[1], "PC0,UC0,DC0,,OPEN") << "the operator's route has no texts";
    EXPECT_EQ(lines[2], "PC1,UC1,DC1,カムスイッチ/A接点1,OPEN,PX,UX,DX,コイル,OFF");
    EXPECT_EQ(lines[3], "PC2,UC2,DC2,カムスイッチA接点2,OPEN,PX,UX,DX,コイル,OFF")
        << "the second contact adds no route";
}

TEST_F(RouteListTest, FieldsHoldingTheSeparatorAreQuotedOrCleaned) {
    struct Case {
        const char* text;
        const char* comma;
        const char* tab;
    };
    // The comma form quotes a field that holds a comma, a quote or a line end, and doubles the
    // quotes inside it. The tab form does not quote; it turns tabs and line ends into spaces, so
    // such a field cannot be read back exactly. A tab is harmless in the comma form, as a comma is
    // in the tab form, and both stay as they are.
    const Case cases[] = {
        {"plain", "plain", "plain"},
        {"a,b", "\"a,b\"", "a,b"},
        {"say \"x\"", "\"say \"\"x\"\"\"", "say \"x\""},
        {"two\nlines", "\"two\nlines\"", "two lines"},
        {"a\tb", "a\tb", "a b"},
        {"100%", "100%", "100%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RouteListField(c.text, RouteListKind::Comma), c.comma) << c.text;
        EXPECT_EQ(RouteListField(c.text, RouteListKind::Tab), c.tab) << c.text;
    }
    // A device text with a comma stays one field of its line.
    const SymKey key = Symbol("Q", "SQ", "-1");
    // Replaces the "DQ" that Symbol has just set, so it must come after that call.
    store().deviceNameParts[key].deviceName = "K1,K2";
    Route({{key, 1, 2}});
    EXPECT_EQ(Lines()[1], "PQ,UQ,\"K1,K2\",A接点,OPEN");
}

TEST(RouteFolderNames, NamesFromDrawingTextsStayInsideTheOutputFolder) {
    struct Case {
        const char* text;
        const char* name;
    };
    // Separators, colons and double dots become underscores one character at a time, so "../x"
    // gives two for the dots and one for the slash: "___x". Names that would be empty or a lone
    // dot become "_", so the result never points to the output folder itself or above it.
    const Case cases[] = {
        {"P24-N24", "P24-N24"}, {"R/S", "R_S"},   {"..", "__"},  {"../x", "___x"},
        {"a\\b", "a_b"},        {"C:x", "C_x"},   {"", "_"},     {".", "_"},
        {"a..b", "a__b"},       {"電源-0V", "電源-0V"},
    };
    for (const Case& c : cases) EXPECT_EQ(CleanFolderName(c.text), c.name) << c.text;
    const std::vector<std::string> taken = {"P-N", "p-n (2)"};
    // "P-N" is taken, and the next candidate "P-N (2)" collides with "p-n (2)", so the count goes
    // on to 3. Ignoring case matters where the file system does so too, since two sources would
    // otherwise share a folder.
    EXPECT_EQ(UniqueFolderName("P-N", taken), "P-N (3)") << "names compare ignoring case";
    // The name is cleaned first and compared afterwards; "A_B" is free and gets no number.
    EXPECT_EQ(UniqueFolderName("A/B", taken), "A_B");
    PowerSourceDefinition three;
    for (const char* pole : {"R1", "S1", "T1"}) {
        PowerSourceTerminal t;
        t.lineNumberText = pole;
        three.poles.push_back(t);
    }
    EXPECT_EQ(JoinNamesWithDash(three), "R1-S1-T1");
}

// ---- the symbol list and the export grid, over the main window

class ListWindowTest : public MainWindowTest {};

TEST_F(ListWindowTest, SymbolListHasOneLinePerShownElement) {
    auto* x = new CCoil("X", Key(1, "X"));
    auto* cx = new CCont("X", Key(2, "X"), 1);
    // Coil and contact are linked in both directions, as each side is reached from the other.
    cx->coil = x;
    x->contacts.push_back(cx);
    auto* y = new CCoil("Y", Key(3, "Y"));
    // Route 2 (Y) lies in no source's range.
    CDlg1* window = OpenWith({{x}, {cx}, {y}}, {Source("PS2 P-N", 0, 1)});
    const std::string text = SymbolListText(window->m_shownElements, window->m_powerSources, window->m_grid);
    std::vector<std::string> lines;
    // Running while at <= size gives one more, empty line if the text ends in a line end. The
    // count of 4, a header and three elements, would then fail.
    for (std::size_t at = 0, next; at <= text.size(); at = next + 1) {
        next = text.find('\n', at);
        if (next == std::string::npos) next = text.size();
        lines.push_back(text.substr(at, next - at));
    }
    ASSERT_EQ(lines.size(), 4u) << text;
    EXPECT_EQ(lines[0], "電気系統\tシート記号\tページ名\tハンドル\t分冊符号\t器具番号\t種別\t状態");
    // Splits in the same way and keeps empty fields, also at the end of the line, so the eight
    // columns can be counted even when some have no text.
    const auto fields = [](const std::string& line) {
        std::vector<std::string> out;
        for (std::size_t at = 0, next; at <= line.size(); at = next + 1) {
            next = line.find('\t', at);
            if (next == std::string::npos) next = line.size();
            out.push_back(line.substr(at, next - at));
        }
        return out;
    };
    const auto first = fields(lines[1]);
    ASSERT_EQ(first.size(), 8u);
    EXPECT_EQ(first[0], "PS2 P-N");
    EXPECT_EQ(first[2], x->key.drawingPath);
    EXPECT_EQ(first[3], x->key.handle);
    EXPECT_EQ(first[6], window->m_grid.GetCellText(4, 2)) << "the kind cell of its first place";
    EXPECT_EQ(fields(lines[3])[0], "") << "Y's route belongs to no source";
    EXPECT_NE(text.back(), '\n') << "no line end after the last line";
    const std::string path = (folder / "ExportSymbols.txt").string();
    ASSERT_TRUE(ExportSymbolsFile(*window, path));
    // The folder "none" does not exist. The export reports failure and is not expected to create
    // it.
    EXPECT_FALSE(ExportSymbolsFile(*window, (folder / "none" / "ExportSymbols.txt").string()));
}

TEST_F(ListWindowTest, ExportGridHoldsOneSheetPerSourceInSourceOrder) {
    CDlg1* window = Open();
    // Tabs count from 0 and sheets from 1, so tab 1 corresponds to the active sheet 2 checked
    // below.
    window->GetDlgItem(mainwnd::kTabs)->SendMessage(TCM_SETCURSEL, 1, 0);
    window->ExportSheetToFile();
    HWND out = window->m_exportGrid.GetSafeHwnd();
    ASSERT_EQ(SSGetSheetCount(out), 2);
    char name[64];
    SSGetSheetName(out, 1, name, sizeof name);
    EXPECT_STREQ(name, "PS2 P-N");
    SSGetSheetName(out, 2, name, sizeof name);
    EXPECT_STREQ(name, "PS2 A-B");
    EXPECT_EQ(SSGetActiveSheet(out), 2) << "the selected tab's sheet";
    // Switches the grid to the given sheet and leaves it there. Calls that take no sheet number
    // afterwards refer to the sheet of the last cell() call, so the order of the checks below
    // matters.
    const auto cell = [&](int sheet, int col, int row) {
        SSSetSheet(out, sheet);
        char text[256] = "";
        SSGetData(out, col, row, text, sizeof text);
        return std::string(text);
    };
    EXPECT_EQ(cell(1, 3, 1), window->m_grid.GetCellText(3, 0)) << "the main grid's header";
    EXPECT_EQ(cell(1, 5, 2), "OFF");
    // Reads sheet 1, because the cell() call just above selected it. Routes start at row 3, so
    // route 1 is row 3 and route 2 is row 4.
    EXPECT_EQ(SSGetMaxRows(out), 4) << "sheet 1: two rows, then two routes";
    EXPECT_EQ(cell(1, 2, 3), "0") << "nothing conducts at step 0";
    EXPECT_EQ(cell(1, 3, 4), "X") << "route 2's first element";
    EXPECT_EQ(cell(1, 6, 4), "L");
    // Rows start again at 3 on each sheet while the routes go on counting. This source has one
    // route, so its row 4 is empty.
    EXPECT_EQ(cell(2, 3, 3), "Y") << "sheet 2 holds route 3 as its first route";
    EXPECT_EQ(cell(2, 1, 4), "");
}

// The export builds a store of its own: while the simulator is open that
// would release the circuit under the window, so the run is refused.
TEST_F(ListWindowTest, TheBatchExportIsRefusedWhileTheSimulatorIsOpen) {
    Open();
    // Kept to compare the pointer after the call: a store that was released and built again would
    // not be the one the window works with.
    CCadHelper* store = g_extractionStore;
    const std::string out = (folder / "lists").string();
    // The refusal is written into this folder, so it has to exist before the call.
    std::filesystem::create_directories(out);
    EXPECT_EQ(CmdBatchRouteExport("", out.c_str(), "routes.csv", 1, 0), 0);
    EXPECT_EQ(g_extractionStore, store) << "the window's store stays";
    std::ifstream in(out + "/torvik_err.txt");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("The simulator is open"), std::string::npos) << text.str();
    // The run must stop before it writes this file, not merely end with an error after doing part
    // of the work.
    EXPECT_FALSE(std::filesystem::exists(out + "/torvik_rlx2csv.txt"));
}

TEST(BatchRouteExport, AProjectArgumentThatOpensNoProjectIsNamedInTheErrorFile) {
    torvik_test::TempFolder out("lists");
    // The file name has a proper extension, so the refusal can come only from the project
    // argument.
    EXPECT_EQ(CmdBatchRouteExport("no-such-project", out.path().c_str(), "routes.csv", 1, 0), 0);
    std::ifstream in(out.path() + "/torvik_err.txt");
    std::stringstream text;
    text << in.rdbuf();
    // The whole file is compared, so a second message after the first would fail the test.
    EXPECT_EQ(text.str(), "The project argument names no project that can be opened.");
    EXPECT_EQ(g_extractionStore, nullptr) << "no store is built";
}
