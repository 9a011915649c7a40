// The attribute-setting commands: the attributes each kind writes for each
// dialog choice, the check of a symbol and its result codes, the writing of
// existing and new attributes, the pick and selection flows with their
// messages, the same-name search of the delay commands and the edit of a
// drawing that defines a single symbol.

#include "extraction/AttributeSetting.h"
#include "extraction/SingleSymbolOption.h"
#include "extraction/SymbolAttributeWriter.h"
#include "foundation/ResourceText.h"
#include "platform/cad/core/XqCommandLine.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/cad/db/XqDbApi.h"
#include "platform/gui/Window.h"
#include "platform/product/symbols/SymbolDrawings.h"
#include "platform/product/ui/WelkoResources.h"
#include "platform/user/ScriptedUser.h"
#include "support/LayerLock.h"
#include "support/SymbolDrawingBuilder.h"
#include "support/SymbolSettingsFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using xq::UserAnswer;
using xq::UserRequestKind;

// class, kind, option, name, flags, ident, relay
const char* kLibrary =
    "SQ\tSEQ\t\tPB_A\t0\tSQ\t-1\n"
    "SQ\tSEQ\t\tLAMP\t0\tSQ\t\n"
    "CL\tCOIL\t\tCOIL\t0\tSQ\tCOIL\n"
    "CL\tCOIL\t\tKEEP\t0\tSQ\tCOIL\n"
    "CT\tCONV\t\tCONT_A\t0\tSQ\t-1\n"
    "CT\tCONV\t\tCONT_C\t0\tSQ\t-3\n"
    "CT\tCONV\t\tCONT_B\t0\tSQ\t-5\n"
    "CT\tCONV\t\tCONT_26\t0\tSQ\t-26\n"
    "CT\tCONV\t\tCONT_PLC\t0\tSQ\tPLC\n";

// Expected prompts and messages are looked up by the same resource ids that the commands use, so
// rewording a text does not break a test; only the messages with inserts are spelled out.
std::string Text(UINT id) { return WELKORES_LoadString(id); }

// The code keeps its default, which marks an ordinary answer. The handle need not exist in the
// drawing: "FFFF" is passed to play a pick that hits nothing.
UserAnswer Picked(const std::string& handle) {
    UserAnswer a;
    a.text = handle;
    return a;
}
// Plays Enter at a pick. In the cam contact flow it skips one position and the next is asked; in a
// repeated single pick it ends the asking. That sets it apart from Cancelled(), which ends the
// whole flow.
UserAnswer EmptyPick() {
    UserAnswer a;
    a.code = -5001;
    a.errorNumber = 52;
    return a;
}
// Serves both picks and selections. After it no further position is asked, so a test queues
// nothing behind it.
UserAnswer Cancelled() {
    UserAnswer a;
    a.code = -5002;
    return a;
}
// An empty list plays a selection that was confirmed with nothing in it, which the commands treat
// like a cancelled one: nothing is written and nothing is said.
UserAnswer Selected(std::vector<std::string> handles) {
    UserAnswer a;
    a.handles = std::move(handles);
    return a;
}
UserAnswer Button(int code) {
    UserAnswer a;
    a.code = code;
    return a;
}

// A symbol of the fixture drawing: its block and attributes.
struct SymbolSpec {
    // Has to be one of the block names that OpenDrawing defines; those are the same nine that
    // kLibrary lists, so the check can look up the kind of the symbol.
    std::string block;
    // Only the tags listed here exist on the symbol. Leaving one out is how a test sets up a
    // missing attribute, which is a different case from giving it an empty text.
    AttributeList attributes;
};

// Each test plays the user through a script: it queues the expected requests with their answers,
// runs a command, and then looks at the attributes and at the captured command line. User and
// dialogs are process-wide, so the fixture puts back what it replaced.
class AttributeCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = std::make_unique<torvik_test::SymbolSettingsFolder>("setatr", kLibrary);
        m_previousUser = xq::SetHostUser(&user);
        // An empty set of hooks means that a dialog kind adds no attributes, so a test that runs
        // such a command has to install its own dialog first.
        m_previousHooks = InstallAttributeDialogs({});
    }
    // The hooks and the user go back first, then the documents are closed and the read drawings
    // forgotten while the folder that holds sheet.dxf still exists. The folder is removed last.
    void TearDown() override {
        InstallAttributeDialogs(m_previousHooks);
        xq::SetHostUser(m_previousUser);
        XqApDocManager::instance().closeAll();
        SymForgetReadDrawings();
        m_folder.reset();
    }

    // Saves a drawing of the symbols (each at its own place) and opens it as
    // the current document; the handles of the symbols in order.
    std::vector<std::string> OpenDrawing(const std::vector<SymbolSpec>& symbols,
                                         const std::function<void(SymbolDrawingBuilder&)>& more = {}) {
        SymbolDrawingBuilder b;
        // All blocks of the library are defined in each drawing, used or not, so a test can name
        // any of them in its SymbolSpec.
        for (const char* block : {"PB_A", "LAMP", "COIL", "KEEP", "CONT_A", "CONT_C", "CONT_B", "CONT_26", "CONT_PLC"})
            b.block(block, {{0, 0}, {20, 0}});
        std::vector<std::string> handles;
        double x = 0;
        for (const SymbolSpec& s : symbols) {
            // The handle is kept as text because it stays valid through saving and reopening. The
            // object id belongs to the builder's database and would mean nothing in the opened
            // document.
            handles.push_back(XQRX10_IdHandleText(b.symbol(s.block, {x, 0}, s.attributes)));
            // The blocks are 20 wide and the step is 40, so neighbours do not touch: the third
            // symbol starts at x = 80 and ends at 100. The first one lies at 0, which the test of
            // the new attribute's position relies on.
            x += 40;
        }
        // Runs after the symbols and before the save, so whatever it adds is part of the file and
        // its handles can be used in the opened document too.
        if (more) more(b);
        const std::string path = m_folder->file("sheet.dxf");
        b.save(path);
        XqApDocument* document = nullptr;
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be
        // used in a function that returns the handles.
        EXPECT_EQ(XqApDocManager::instance().openDocument(path, document), eOk);
        return handles;
    }

    // Looks the handle up in the working database, so the id holds for the drawing that is current
    // now. Ask again after another drawing has been opened.
    static XqDbObjectId IdOf(const std::string& handle) {
        XqDbObjectId id;
        XQRX10_IdFromHandleText(XQRX10_WorkingDatabase(), handle, id);
        return id;
    }

    // The attribute of a symbol: its text and layer; nullopt when missing.
    struct AttributeSeen {
        // The text is empty for an attribute that exists without a value; a missing attribute
        // gives no AttributeSeen at all.
        std::string text;
        std::string layer;
        double height = 0;
        bool invisible = false;
        XqGePoint3d position;
    };
    // Gives nullopt in two cases, when the symbol cannot be opened and when it has no such tag.
    // Everything is copied out, so the result stays usable after the objects are closed.
    static std::optional<AttributeSeen> Attribute(const std::string& handle, const std::string& tag) {
        XqDbEntity* entity = nullptr;
        if (XQRX10_OpenEntity(IdOf(handle), kForRead, entity) != eOk) return std::nullopt;
        std::optional<AttributeSeen> seen;
        XqDbAttributeIterator* it = XQRX10_BlockRefAttributeIterator(XQRX10_CastBlockReference(entity));
        for (; !XQRX10_ObjectIteratorDone(it); XQRX10_ObjectIteratorStep(it)) {
            XqDbAttribute* a = nullptr;
            // An attribute that cannot be opened is passed over. The step is in the loop head, so
            // it is still made after continue.
            if (XQRX10_OpenAttribute(XQRX10_ObjectIteratorObjectId(it), kForRead, a) != eOk) continue;
            // The first attribute with the tag counts. The loop does not stop there, and a later
            // one with the same tag does not replace it.
            if (XQRX10_AttributeTag(a) == tag && !seen)
                seen = AttributeSeen{XQRX10_TextString(a), XQRX10_EntityLayerName(a), XQRX10_TextHeight(a),
                                     a->isInvisible(), XQRX10_TextPosition(a)};
            XQRX10_CloseObject(a);
        }
        // The iterator walks the attributes of the open symbol, so it is deleted before the symbol
        // is closed.
        XQRX10_DeleteObject(it);
        XQRX10_CloseObject(entity);
        return seen;
    }
    static std::string AttributeText(const std::string& handle, const std::string& tag) {
        auto seen = Attribute(handle, tag);
        return seen ? seen->text : "<none>";
    }

    // Checks and writes one symbol of the current drawing.
    static AttributeCheckResult Check(const std::string& handle, const AttributeMap& map, bool coil, int family,
                                      const SpecialDeviceMap& special = {}) {
        XqDbEntity* entity = nullptr;
        // Opened for read on purpose: the function under test has to get write access by itself,
        // and it needs that on the symbol only when an attribute must be added.
        EXPECT_EQ(XQRX10_OpenEntity(IdOf(handle), kForRead, entity), eOk);
        const AttributeCheckResult result =
            ValidateAndWriteSymbolAttributes(XQRX10_CastBlockReference(entity), map, coil, family, special);
        // Closed before returning, so that the caller can read the result with AttributeText,
        // which opens the symbol again.
        XQRX10_CloseObject(entity);
        return result;
    }

    // The box that follows when at least one symbol was written. Queue it after the picks, in the
    // order in which the command asks; a test that expects no success simply leaves it out.
    void ExpectWrittenMessage() {
        user.expect(UserRequestKind::MessageBox, Text(7911), Button(IDOK));
    }

    // Holds the queued requests and those received. done() at the end of a test shows that each
    // expected request really came, which the answers alone would not show.
    xq::ScriptedUser user;
    XqCommandLineCapture capture;
    // Held by pointer so that SetUp and TearDown decide when the folder exists, and not the
    // construction and destruction of the fixture.
    std::unique_ptr<torvik_test::SymbolSettingsFolder> m_folder;

private:
    xq::HostUser* m_previousUser = nullptr;
    AttributeDialogHooks m_previousHooks;
};

// ---------------------------------------------------------------------------
// The attributes per kind and dialog choice
// ---------------------------------------------------------------------------

TEST(AttributeMapTable, EachDialogChoiceGivesItsAttributes) {
    // A case passes an empty map to its build function and compares the whole map, so an attribute
    // too many fails as well as a wrong one.
    struct Case {
        const char* what;
        std::function<void(AttributeMap&)> build;
        AttributeMap expected;
    };
    // With the delay type left at its default, the first value and the first minutes flag are
    // used: "2" gives "2s", and with the flag set "2m".
    DelayDialogAnswer on;
    on.values = {"2", "", "", ""};
    DelayDialogAnswer onMinutes = on;
    onMinutes.minutes = {true, false, false};
    // Type 1 reads the second value and the second flag. The "9" in the first place must not show
    // up: the result is ",1.5m", where the comma with nothing before it means that there is no on
    // delay.
    DelayDialogAnswer off;
    off.delayType = 1;
    off.values = {"9", "1.5", "", ""};
    off.minutes = {false, true, false};
    // Type 2 reads the third and fourth values, and the third flag gives the unit of both. The
    // first two flags are set here to show that they have no effect: the result is "3s,4s" and not
    // "3m,4m".
    DelayDialogAnswer both;
    both.delayType = 2;
    both.values = {"", "", "3", "4"};
    both.minutes = {true, true, false};
    DelayDialogAnswer bothMinutes = both;
    bothMinutes.minutes = {false, false, true};
    DelayDialogAnswer emptyOn;
    // One missing half drops the whole setting. Neither "3s" nor "3s," is written, so a symbol
    // cannot end up with half of what the dialog shows.
    DelayDialogAnswer halfBoth = both;
    halfBoth.values[3] = "";
    // The two cam flags are momentary and make before break, and the first one wins: true with
    // true gives MOM, not ALT_MBB. For a cam contact the positions become separate values, and the
    // blank one in "停止,,運転" is dropped, which leaves two.
    const std::vector<Case> cases = {
        {"cam coil momentary", [](AttributeMap& m) { CamAttributesFromAnswer(true, {"A,B", true, true}, m); },
         {{"OPTION1", {"MOM"}}, {"OPTION2", {"A,B"}}}},
        {"cam coil alternate", [](AttributeMap& m) { CamAttributesFromAnswer(true, {"A,B", false, false}, m); },
         {{"OPTION1", {"ALT"}}, {"OPTION2", {"A,B"}}}},
        {"cam coil make before break", [](AttributeMap& m) { CamAttributesFromAnswer(true, {"A,B", false, true}, m); },
         {{"OPTION1", {"ALT_MBB"}}, {"OPTION2", {"A,B"}}}},
        {"cam contact", [](AttributeMap& m) { CamAttributesFromAnswer(false, {"停止,,運転", true, false}, m); },
         {{"OPTION1", {"停止", "運転"}}}},
        {"push button A", [](AttributeMap& m) { ButtonAttributesFromForm(true, 0, m); }, {{"OPTION1", {"PSWA"}}}},
        {"push button B", [](AttributeMap& m) { ButtonAttributesFromForm(true, 1, m); }, {{"OPTION1", {"PSWB"}}}},
        {"push button C", [](AttributeMap& m) { ButtonAttributesFromForm(true, 2, m); }, {{"OPTION1", {"PSWC"}}}},
        {"limit switch A", [](AttributeMap& m) { ButtonAttributesFromForm(false, 0, m); }, {{"OPTION1", {"LSWA"}}}},
        {"limit switch C", [](AttributeMap& m) { ButtonAttributesFromForm(false, 2, m); }, {{"OPTION1", {"LSWC"}}}},
        {"on delay", [&](AttributeMap& m) { DelayAttributesFromAnswer(on, m); }, {{"SETTING1", {"2s"}}}},
        {"on delay minutes", [&](AttributeMap& m) { DelayAttributesFromAnswer(onMinutes, m); },
         {{"SETTING1", {"2m"}}}},
        {"off delay", [&](AttributeMap& m) { DelayAttributesFromAnswer(off, m); }, {{"SETTING1", {",1.5m"}}}},
        {"both, the third unit for both", [&](AttributeMap& m) { DelayAttributesFromAnswer(both, m); },
         {{"SETTING1", {"3s,4s"}}}},
        {"both in minutes", [&](AttributeMap& m) { DelayAttributesFromAnswer(bothMinutes, m); },
         {{"SETTING1", {"3m,4m"}}}},
        {"empty on delay", [&](AttributeMap& m) { DelayAttributesFromAnswer(emptyOn, m); }, {}},
        {"both without off value", [&](AttributeMap& m) { DelayAttributesFromAnswer(halfBoth, m); }, {}},
        {"keep pins, trimmed", [](AttributeMap& m) { KeepAttributesFromAnswer({{" 1", "2 ", "3", "4"}}, m); },
         {{"OPTION1", {"KEEP"}}, {"OPTION2", {"S(1:2),R(3:4)"}}}},
        {"keep pin empty", [](AttributeMap& m) { KeepAttributesFromAnswer({{"1", "2", " ", "4"}}, m); }, {}},
        {"push-button coil", [](AttributeMap& m) { bool mom = false; BuildAttributeMap(2, m, mom); },
         {{"OPTION1", {"PSW"}}}},
        {"limit-switch coil", [](AttributeMap& m) { bool mom = false; BuildAttributeMap(4, m, mom); },
         {{"OPTION1", {"LSW"}}}},
        {"liquid-level relay", [](AttributeMap& m) { bool mom = false; BuildAttributeMap(9, m, mom); },
         {{"OPTION1", {"LIQUID-LEVEL"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AttributeMap map;
        c.build(map);
        EXPECT_EQ(map, c.expected);
    }
}

// Runs each kind that has a dialog twice, once confirmed and once cancelled, with hooks that log
// which dialog was asked and with which flag.
TEST(AttributeMapTable, TheDialogKindsAskTheirDialogAndACancelAddsNothing) {
    std::vector<std::string> asked;
    // The hooks hold this by reference, so changing it between the two calls turns the same
    // dialogs from confirmed to cancelled.
    bool answer = true;
    AttributeDialogHooks hooks;
    hooks.askCamPositions = [&](bool contact, CamDialogAnswer& a) {
        asked.push_back(contact ? "cam contact" : "cam coil");
        // The answer is filled in even when the hook then returns false. The cancelled run
        // therefore shows that the return value decides, and not whether the answer is empty.
        a = {"X,Y", false, false};
        return answer;
    };
    hooks.askButtonForm = [&](bool push, int& form) {
        asked.push_back(push ? "push button" : "limit switch");
        form = 1;
        return answer;
    };
    hooks.askDelay = [&](bool contact, DelayDialogAnswer& a) {
        asked.push_back(contact ? "delay contact" : "delay coil");
        // Only the first value is set; type and unit stay at their defaults, hence "5s" for the
        // coil kind 6 as well as for the contact kind 7.
        a.values[0] = "5";
        return answer;
    };
    hooks.askKeepPins = [&](KeepDialogAnswer& a) {
        asked.push_back("keep");
        a.pins = {"1", "2", "3", "4"};
        return answer;
    };
    // This test has no fixture that would put the dialogs back, so it keeps the previous ones and
    // installs them again at its end.
    const AttributeDialogHooks previous = InstallAttributeDialogs(hooks);
    // Kinds 2, 4 and 9 are left out because they ask nothing; their fixed attributes are covered
    // by the table in the test above.
    const std::vector<std::pair<int, AttributeMap>> expected = {
        {0, {{"OPTION1", {"ALT"}}, {"OPTION2", {"X,Y"}}}},
        {1, {{"OPTION1", {"X", "Y"}}}},
        {3, {{"OPTION1", {"PSWB"}}}},
        {5, {{"OPTION1", {"LSWB"}}}},
        {6, {{"SETTING1", {"5s"}}}},
        {7, {{"SETTING1", {"5s"}}}},
        {8, {{"OPTION1", {"KEEP"}}, {"OPTION2", {"S(1:2),R(3:4)"}}}},
    };
    for (const auto& [kind, map] : expected) {
        SCOPED_TRACE(kind);
        AttributeMap built;
        // Starts as true while the cam dialog answers false, so the check below shows that the cam
        // kinds really pass the answer on and do not just leave the variable alone.
        bool momentary = true;
        answer = true;
        BuildAttributeMap(kind, built, momentary);
        EXPECT_EQ(built, map);
        // Only the cam kinds 0 and 1 have a momentary choice; for the others the test claims
        // nothing about the variable.
        if (kind <= 1) {
            EXPECT_FALSE(momentary);
        }
        answer = false;
        AttributeMap cancelled;
        BuildAttributeMap(kind, cancelled, momentary);
        EXPECT_TRUE(cancelled.empty());
    }
    // Each dialog stands here twice because a cancelled one has been asked as well. The order
    // follows the kinds in the table, and the coil or contact wording shows the flag that the hook
    // was given.
    EXPECT_EQ(asked, (std::vector<std::string>{"cam coil", "cam coil", "cam contact", "cam contact", "push button",
                                               "push button", "limit switch", "limit switch", "delay coil",
                                               "delay coil", "delay contact", "delay contact", "keep", "keep"}));
    // Without installed dialogs a dialog kind adds nothing.
    InstallAttributeDialogs({});
    AttributeMap none;
    bool momentary = false;
    BuildAttributeMap(6, none, momentary);
    EXPECT_TRUE(none.empty());
    InstallAttributeDialogs(previous);
}

TEST(AttributeMapTable, TheKindTableNamesPromptCoilAndFamily) {
    const std::vector<SetAtrKind> expected = {
        {0, 7908, true, kFamilyCamSwitch},   {1, 7909, false, kFamilyCamSwitch},
        {2, 8026, true, kFamilyPushButton},  {3, 8027, false, kFamilyPushButton},
        {4, 8028, true, kFamilyLimitSwitch}, {5, 8029, false, kFamilyLimitSwitch},
        {6, 7906, true, kFamilyDelay},       {7, 7907, false, kFamilyDelay},
        {8, 8030, true, kFamilyKeepRelay},   {9, 8031, true, kFamilyLiquidLevel},
    };
    for (const SetAtrKind& e : expected) {
        const SetAtrKind* row = FindSetAtrKind(e.kind);
        // ASSERT, because the row is read through the pointer right below; a missing kind would
        // otherwise crash the whole test program.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->prompt, e.prompt);
        EXPECT_EQ(row->coil, e.coil);
        EXPECT_EQ(row->family, e.family);
        // Catches a prompt id that is in the table but has no text in the resources.
        EXPECT_FALSE(Text(e.prompt).empty()) << e.prompt;
    }
    // The two numbers next to the valid range 0 to 9. An unknown kind gives a null pointer, so
    // callers have to test for it.
    EXPECT_EQ(FindSetAtrKind(-1), nullptr);
    EXPECT_EQ(FindSetAtrKind(10), nullptr);
}

// ---------------------------------------------------------------------------
// Keep-relay pins
// ---------------------------------------------------------------------------

TEST(KeepPins, ThePatternIsTheFormTheCommandsWrite) {
    struct Case {
        const char* option2;
        bool matches;
        int highest;
    };
    // The result is the highest of the four pins and not the last one: S(7:2),R(3:4) gives 7. A
    // number too large for int stops at 2147483647 and does not wrap round. Pins that are not
    // numbers, as in S(A1:A2),R(B1:B2), match the pattern but give 0, the same value as a text
    // that does not match.
    for (Case c : {Case{"S(1:2),R(3:4)", true, 4}, Case{"S(1:2), R(3:5)", true, 5}, Case{"s(1:2),r(3:4)", true, 4},
                   Case{"S(7:2),R(3:4)", true, 7}, Case{"S(1:2),R(3:32)", true, 32}, Case{"S(1:2),R(3:999999)", true, 999999},
                   Case{"S(1:2),R(3:99999999999)", true, 2147483647}, Case{"R(3:4)", false, 0},
                   Case{"S(1:2)", false, 0}, Case{"KEEP", false, 0}, Case{"", false, 0},
                   Case{"S(A1:A2),R(B1:B2)", true, 0}}) {
        SCOPED_TRACE(c.option2);
        EXPECT_EQ(MatchesKeepPinsPattern(c.option2), c.matches);
        EXPECT_EQ(ParseKeepPinsOption({{"OPTION2", {c.option2}}}), c.highest);
    }
}

// ---------------------------------------------------------------------------
// The check of one symbol and its codes
// ---------------------------------------------------------------------------

TEST_F(AttributeCommandTest, TheCheckGivesTheCodeOfEachKindOfSymbol) {
    // The number in each comment is the index into h, which the case table uses as its symbol
    // column. Insert new symbols at the end, or the indexes of the cases shift.
    const auto h = OpenDrawing({
        {"COIL", {{"IDENT", "SQ"}, {"NAME", "PB1"}, {"RELAY", "SW"}}},                      // 0 push-button coil
        {"COIL", {{"IDENT", "SQ"}, {"NAME", "K1"}, {"RELAY", "COIL"}, {"PIN1", "A1"}}},    // 1 coil with pins
        {"CONT_A", {{"IDENT", "SQ"}, {"NAME", "K1"}, {"RELAY", "-1"}}},                    // 2 make contact
        {"CONT_C", {{"IDENT", "SQ"}, {"NAME", "K1"}, {"RELAY", "-3"}, {"OPTION1", ""}}},   // 3 changeover
        {"CONT_B", {{"IDENT", "SQ"}, {"NAME", "K1"}, {"RELAY", "-5"}, {"OPTION1", ""}}},   // 4 break
        {"PB_A", {{"IDENT", "SQ"}, {"NAME", "PB2"}, {"RELAY", "-1"}, {"PIN1", "3"}, {"PIN2", "4"}}},  // 5 two-pin SEQ
        {"CONT_26", {{"IDENT", "SQ"}, {"NAME", "T1"}, {"RELAY", "-26"}}},                  // 6
        {"CONT_PLC", {{"IDENT", "SQ"}, {"NAME", "T1"}, {"RELAY", "PLC"}}},                 // 7
        {"KEEP", {{"IDENT", "SQ"}, {"NAME", "K2"}, {"RELAY", "COIL"}, {"PIN1", "1"}, {"PIN2", "2"}}},  // 8 no PIN3
        {"KEEP", {{"IDENT", "SQ"}, {"NAME", "K3"}, {"RELAY", "COIL"}, {"PIN1", "1"}, {"PIN2", "2"}, {"PIN3", "3"},
                  {"PIN4", "4"}}},                                                          // 9 PIN1-PIN4
        {"KEEP", {{"IDENT", "SQ"}, {"NAME", "K4"}, {"RELAY", "COIL"}, {"PIN1", "1"}, {"PIN2", "2"}, {"PIN3", "3"},
                  {"PIN4", "4"}, {"PIN5", "5"}}},                                           // 10 PIN1-PIN5
        {"LAMP", {{"IDENT", "SQ"}, {"NAME", "PL1"}}},                                       // 11 lamp
    });
    const AttributeMap pbCoil{{"OPTION1", {"PSW"}}};
    const AttributeMap formA{{"OPTION1", {"PSWA"}}};
    const AttributeMap formB{{"OPTION1", {"PSWB"}}};
    const AttributeMap formC{{"OPTION1", {"PSWC"}}};
    const AttributeMap limitA{{"OPTION1", {"LSWA"}}};
    const AttributeMap delay{{"SETTING1", {"2s"}}};
    // The highest pin of this one is 5, so it separates symbol 9, which has PIN1 to PIN4, from
    // symbol 10, which also has PIN5.
    const AttributeMap keep45{{"OPTION1", {"KEEP"}}, {"OPTION2", {"S(1:2),R(4:5)"}}};
    const AttributeMap keep34{{"OPTION1", {"KEEP"}}, {"OPTION2", {"S(1:2),R(3:4)"}}};
    const AttributeMap keep32{{"OPTION1", {"KEEP"}}, {"OPTION2", {"S(1:2),R(3:32)"}}};
    // The pin is 0 except with code 32, where it names the pin whose attribute is missing. An
    // empty option1 means that the attribute is not looked at, as for refused symbols.
    struct Case {
        const char* what;
        std::size_t symbol;
        AttributeMap map;
        bool coil;
        int family;
        int code;
        int pin;
        std::string option1;  // expected afterwards ("" when not checked)
    };
    // The cases run in order on one drawing and what they write stays: symbol 3 goes from PSWC to
    // LSWC. On a library contact the RELAY value decides the form, so form A on -5 is written as
    // PSWB and on -3 as PSWC; form C on a contact that is no changeover is refused with 64. The
    // two-pin sequence symbol has no such value, so there the chosen form stands.
    const std::vector<Case> cases = {
        {"push-button coil (RELAY SW)", 0, pbCoil, true, kFamilyPushButton, 0, 0, "PSW"},
        {"coil with PIN1", 1, pbCoil, true, kFamilyPushButton, 2, 0, ""},
        {"cam coil with PIN1", 1, {{"OPTION1", {"MOM"}}}, true, kFamilyCamSwitch, 2, 0, ""},
        {"a contact for a coil command", 2, pbCoil, true, kFamilyPushButton, 1, 0, ""},
        {"a coil for a contact command", 1, formA, false, kFamilyPushButton, 1, 0, ""},
        {"form A on a make contact", 2, formA, false, kFamilyPushButton, 0, 0, "PSWA"},
        {"form A on RELAY -5 gives form B", 4, formA, false, kFamilyPushButton, 0, 0, "PSWB"},
        {"form A on RELAY -3 gives form C", 3, formA, false, kFamilyPushButton, 0, 0, "PSWC"},
        {"form C on RELAY -3", 3, formC, false, kFamilyPushButton, 0, 0, "PSWC"},
        {"form C on RELAY -1", 2, formC, false, kFamilyPushButton, 64, 0, ""},
        {"limit switch on RELAY -3", 3, limitA, false, kFamilyLimitSwitch, 0, 0, "LSWC"},
        {"two-pin sequence symbol keeps the choice", 5, formB, false, kFamilyPushButton, 0, 0, "PSWB"},
        {"two-pin sequence symbol with form C", 5, formC, false, kFamilyPushButton, 64, 0, ""},
        {"a lamp for a push-button contact", 11, formA, false, kFamilyPushButton, 1, 0, ""},
        {"timer contact RELAY -26", 6, delay, false, kFamilyDelay, 4, 0, ""},
        {"timer contact RELAY PLC", 7, delay, false, kFamilyDelay, 4, 0, ""},
        {"timer contact RELAY -1", 2, delay, false, kFamilyDelay, 0, 0, ""},
        {"keep coil without PIN3", 8, keep34, true, kFamilyKeepRelay, 16, 0, ""},
        {"keep coil without PIN5", 9, keep45, true, kFamilyKeepRelay, 32, 5, ""},
        {"keep coil with PIN5", 10, keep45, true, kFamilyKeepRelay, 0, 0, "KEEP"},
        {"keep coil pin 32 stays a missing pin", 10, keep32, true, kFamilyKeepRelay, 32, 32, ""},
        {"liquid-level relay on a contact", 2, {{"OPTION1", {"LIQUID-LEVEL"}}}, true, kFamilyLiquidLevel, 1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The map is passed unchanged even where the form gets corrected; the correction shows in
        // the attribute that was written, which is read back below.
        const AttributeCheckResult result = Check(h[c.symbol], c.map, c.coil, c.family);
        EXPECT_EQ(result.code, c.code);
        EXPECT_EQ(result.pin, c.pin);
        if (!c.option1.empty()) {
            EXPECT_EQ(AttributeText(h[c.symbol], "OPTION1"), c.option1);
        }
    }
    // The messages, each with its inserts.
    EXPECT_EQ(AttributeCheckMessage({32, 32}, true), "The keep-relay coil has no attribute for Pin32.");
    // The flag tells a single pick from a selection, and for code 2 the wording follows it: "A
    // picked coil" or "A selected coil". The other codes, checked below, read the same both ways.
    EXPECT_EQ(AttributeCheckMessage({2, 0}, true), "A picked coil has a PIN1 attribute: it is not the operating part of a switch.");
    EXPECT_EQ(AttributeCheckMessage({2, 0}, false), "A selected coil has a PIN1 attribute: it is not the operating part of a switch.");
    // Each other code has its own text.
    for (auto [code, text] : std::vector<std::pair<int, UINT>>{
             {1, 8033}, {4, 8035}, {8, 8036}, {16, 8037}, {64, 8246}, {128, 8249}}) {
        EXPECT_EQ(AttributeCheckMessage({code, 0}, true), Text(text)) << code;
        EXPECT_EQ(AttributeCheckMessage({code, 0}, false), Text(text)) << code;
    }
    // The missing pin and the wrong form must not share a text. In the first one, code and pin are
    // both 32, so the number in the message has to come from the pin.
    EXPECT_NE(AttributeCheckMessage({64, 0}, true), AttributeCheckMessage({32, 32}, true));
}

TEST_F(AttributeCommandTest, ADelayOnADeviceThatIsAlreadyAKeepRelayOrButtonIsRefused) {
    // Names repeat on purpose. K1 occurs in the panels CP1 and CP2, and B1 and K5 each occur once
    // with an OPTION1 and once without, so a match has to be made by name and BAN_NO together.
    const auto h = OpenDrawing({
        {"KEEP", {{"IDENT", "SQ"}, {"NAME", "K1"}, {"BAN_NO", "CP1"}, {"RELAY", "COIL"}, {"OPTION1", "KEEP"},
                  {"OPTION2", "S(1:2),R(3:4)"}}},
        {"KEEP", {{"IDENT", "SQ"}, {"NAME", "K2"}, {"BAN_NO", "CP1"}, {"RELAY", "COIL"}, {"OPTION1", "KEEP"},
                  {"OPTION2", "S(1:2), R(3:4)"}}},
        {"COIL", {{"IDENT", "SQ"}, {"NAME", "K1"}, {"BAN_NO", "CP1"}, {"RELAY", "COIL"}}},
        {"CONT_A", {{"IDENT", "SQ"}, {"NAME", "K2"}, {"BAN_NO", "CP1"}, {"RELAY", "-1"}}},
        {"COIL", {{"IDENT", "SQ"}, {"NAME", "K1"}, {"BAN_NO", "CP2"}, {"RELAY", "COIL"}}},
        {"COIL", {{"IDENT", "SQ"}, {"NAME", "B1"}, {"BAN_NO", "CP1"}, {"RELAY", "COIL"}, {"OPTION1", "PSW"}}},
        {"COIL", {{"IDENT", "SQ"}, {"NAME", "B1"}, {"BAN_NO", "CP1"}, {"RELAY", "COIL"}}},
        {"KEEP", {{"IDENT", "SQ"}, {"NAME", "K5"}, {"BAN_NO", "CP1"}, {"RELAY", "COIL"}, {"OPTION1", "KEEP"},
                  {"OPTION2", "R(3:4)"}}},
        {"COIL", {{"IDENT", "SQ"}, {"NAME", "K5"}, {"BAN_NO", "CP1"}, {"RELAY", "COIL"}}},
    });
    // Maps a device name to the BAN_NO values under which it is already a keep relay or a button.
    // It is filled once from the drawing and then handed to each check; with the empty default of
    // Check() this refusal does not happen.
    SpecialDeviceMap special;
    FindSameNameSymbols(special);
    // Both keep relays, the one the commands write and the one with a blank
    // after the comma, and the push-button coil; not the malformed K5.
    EXPECT_EQ(special, (SpecialDeviceMap{{"K1", {"CP1"}}, {"K2", {"CP1"}}, {"B1", {"CP1"}}}));
    const AttributeMap delay{{"SETTING1", {"2s"}}};
    // The same conflict has two codes: 8 when the delay is meant for a coil, and 4 when it is
    // meant for a contact, as for K2 in the next line.
    EXPECT_EQ(Check(h[2], delay, true, kFamilyDelay, special).code, 8);   // K1 of CP1: a keep relay
    EXPECT_EQ(Check(h[3], delay, false, kFamilyDelay, special).code, 4);  // K2 of CP1
    EXPECT_EQ(Check(h[4], delay, true, kFamilyDelay, special).code, 0);   // K1 of CP2: another device
    EXPECT_EQ(Check(h[6], delay, true, kFamilyDelay, special).code, 8);   // B1: a push button
    EXPECT_EQ(Check(h[8], delay, true, kFamilyDelay, special).code, 0);   // K5 is no keep relay
    // The coil with the same name in the other panel was not just accepted but really written.
    EXPECT_EQ(AttributeText(h[4], "SETTING1"), "2s");
}

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

TEST_F(AttributeCommandTest, ExistingAttributesChangeInPlaceAndMissingOnesGoOnTheFrozenLayer) {
    // Has OPTION1 and OPTION2 but no SETTING1, so one call shows all three cases: a text replaced,
    // a text emptied and an attribute added.
    const auto h = OpenDrawing({
        {"COIL", {{"IDENT", "SQ"}, {"NAME", "T1"}, {"RELAY", "COIL"}, {"OPTION1", "x"}, {"OPTION2", "old"}}},
    });
    // A value list may hold several texts, one per cam position. A single symbol takes the first,
    // so "ignored" must not appear.
    ASSERT_EQ(Check(h[0], {{"OPTION1", {"KEEP", "ignored"}}, {"SETTING1", {"3s"}}}, true, kFamilyDelay).code, 0);
    EXPECT_EQ(AttributeText(h[0], "OPTION1"), "KEEP");
    // OPTION2 is emptied when the map gives none.
    EXPECT_EQ(AttributeText(h[0], "OPTION2"), "");
    const auto setting = Attribute(h[0], "SETTING1");
    ASSERT_TRUE(setting);
    EXPECT_EQ(setting->text, "3s");
    // The new attribute is hidden by its frozen layer and not by its own invisible flag, which
    // stays off. Thawing the layer is enough to show it.
    EXPECT_EQ(setting->layer, "PINOFF");
    EXPECT_EQ(setting->height, 1.0);
    EXPECT_FALSE(setting->invisible);
    EXPECT_EQ(setting->position.x, 0.0);
    // An attribute that already existed keeps its layer; just the added one goes to PINOFF.
    EXPECT_EQ(Attribute(h[0], "OPTION1")->layer, "SYMBOL");
    XqDbLayerTable* table = nullptr;
    ASSERT_EQ(XQRX10_LayerTable(XQRX10_WorkingDatabase(), kForRead, table), eOk);
    XqDbLayerTableRecord* layer = nullptr;
    ASSERT_EQ(XQRX10_SymbolTableOpenRecord(table, "PINOFF", kForRead, layer), eOk);
    EXPECT_TRUE(XQRX10_LayerIsFrozen(layer));
    EXPECT_EQ(XQRX10_LayerColorIndex(layer), 6);
    XQRX10_CloseObject(layer);
    XQRX10_CloseObject(table);
}

TEST_F(AttributeCommandTest, ASymbolThatCannotBeWrittenIsReportedAndNotCountedAsWritten) {
    const auto h = OpenDrawing({{"COIL", {{"IDENT", "SQ"}, {"NAME", "T1"}, {"RELAY", "COIL"}}}});
    ASSERT_TRUE(torvik_test::LockLayer(XQRX10_WorkingDatabase(), "SYMBOL"));
    // The selection of the timer coil: the new SETTING1 cannot be appended to
    // a symbol on a locked layer; no success message follows.
    user.expect(UserRequestKind::SelectObjects, Text(7906), Selected({h[0]}));
    // The result says whether anything was written. It is false here although the symbol passed
    // the check, and that is why no success box is queued.
    EXPECT_FALSE(SelectSymbolsAndWrite(7906, {{"SETTING1", {"2s"}}}, true, kFamilyDelay));
    // The text of code 128, the failed write, as listed in the message table of the check test.
    EXPECT_EQ(capture.text(), Text(8249) + "\n");
    EXPECT_FALSE(Attribute(h[0], "SETTING1"));
    EXPECT_TRUE(user.done());
}

// ---------------------------------------------------------------------------
// The pick and selection flows
// ---------------------------------------------------------------------------

TEST_F(AttributeCommandTest, TheCamContactCommandPicksOneContactPerPosition) {
    // Both contacts carry the same name and RELAY value, so only the order of the picks decides
    // which one gets which position.
    const auto h = OpenDrawing({
        {"CONT_A", {{"IDENT", "SQ"}, {"NAME", "SS1"}, {"RELAY", "-1"}, {"OPTION1", ""}}},
        {"CONT_A", {{"IDENT", "SQ"}, {"NAME", "SS1"}, {"RELAY", "-1"}, {"OPTION1", ""}}},
        {"LAMP", {{"IDENT", "SQ"}, {"NAME", "PL1"}}},
    });
    // The hooks are given by place: cam positions first, keep pins third, button form fourth. An
    // empty place leaves that dialog out, so a new member in between would shift them.
    InstallAttributeDialogs({[](bool contact, CamDialogAnswer& a) {
                                 EXPECT_TRUE(contact);
                                 a = {"停止,運転", false, false};
                                 return true;
                             },
                             {}, {}, {}});
    // The prompt is put together from the momentary or alternate choice and the position. The
    // dialog answered false for momentary, hence "alternate".
    const std::string stop = "Pick the alternate cam switch contact of the position 停止:";
    const std::string run = "Pick the alternate cam switch contact of the position 運転:";
    user.expect(UserRequestKind::PickEntity, stop, Picked(h[2]));   // the lamp: refused, asked again
    // A handle that belongs to nothing is asked again without a message, so the captured text
    // further down holds just the one line for the lamp.
    user.expect(UserRequestKind::PickEntity, stop, Picked("FFFF")); // nothing: asked again
    user.expect(UserRequestKind::PickEntity, stop, Picked(h[0]));
    user.expect(UserRequestKind::PickEntity, run, Picked(h[1]));
    ExpectWrittenMessage();
    SetSymbolAttributes(1);
    EXPECT_TRUE(user.done());
    EXPECT_EQ(AttributeText(h[0], "OPTION1"), "停止");
    EXPECT_EQ(AttributeText(h[1], "OPTION1"), "運転");
    EXPECT_EQ(capture.text(), Text(8033) + "\n");
    // An expected prompt may be just a part of the real one, as in the next test, which gives 停止
    // alone. The received prompts are therefore compared here in full.
    for (const xq::UserRequest& r : user.received())
        if (r.kind == UserRequestKind::PickEntity) {
            EXPECT_TRUE(r.prompt == stop || r.prompt == run) << r.prompt;
        }
}

TEST_F(AttributeCommandTest, EnterSkipsAPositionAndEnterAtTheLastEndsWithoutMessage) {
    // The contact has no OPTION1, so this also shows that the position is added as a new attribute
    // when there is none to change.
    const auto h = OpenDrawing({{"CONT_A", {{"IDENT", "SQ"}, {"NAME", "SS1"}, {"RELAY", "-1"}}}});
    // Skipping 停止, writing 運転: written, so the message comes.
    user.expect(UserRequestKind::PickEntity, "停止", EmptyPick());
    user.expect(UserRequestKind::PickEntity, "運転", Picked(h[0]));
    ExpectWrittenMessage();
    // Goes past the dialog by handing over the finished map. The first true stands for momentary,
    // which shows in the prompt expected further down.
    ApplyAttributeMap(1, {{"OPTION1", {"停止", "運転"}}}, true, false);
    EXPECT_TRUE(user.done());
    EXPECT_EQ(AttributeText(h[0], "OPTION1"), "運転");
    // Skipping both: nothing written, no message.
    user.expect(UserRequestKind::PickEntity, "momentary cam switch contact of the position 停止", EmptyPick());
    user.expect(UserRequestKind::PickEntity, "運転", EmptyPick());
    ApplyAttributeMap(1, {{"OPTION1", {"停止", "運転"}}}, true, false);
    EXPECT_TRUE(user.done());
    // Cancel ends at once.
    user.expect(UserRequestKind::PickEntity, "停止", Cancelled());
    // Only the pick for 停止 is queued although two positions are given: after a cancel 運転 must not
    // be asked any more. The result is false, since nothing was written.
    EXPECT_FALSE(PickOneSymbolAndWrite(7909, {{"OPTION1", {"停止", "運転"}}}, false, kFamilyCamSwitch, true));
    EXPECT_TRUE(user.done());
}

TEST_F(AttributeCommandTest, TheCamCoilAndKeepRelayCommandsWriteOneSymbol) {
    const auto h = OpenDrawing({
        {"COIL", {{"IDENT", "SQ"}, {"NAME", "SS1"}, {"RELAY", "SW"}}},
        {"KEEP", {{"IDENT", "SQ"}, {"NAME", "K1"}, {"RELAY", "COIL"}, {"PIN1", "1"}, {"PIN2", "2"}, {"PIN3", "3"},
                  {"PIN4", "4"}}},
    });
    InstallAttributeDialogs({[](bool, CamDialogAnswer& a) {
                                 a = {"手動,自動", true, false};
                                 return true;
                             },
                             {},
                             [](KeepDialogAnswer& a) {
                                 // The highest pin is 5 while the picked coil ends at PIN4, so the
                                 // check gives code 32 with pin 5.
                                 a.pins = {"1", "2", "3", "5"};
                                 return true;
                             },
                             {}});
    user.expect(UserRequestKind::PickEntity, Text(7908), Picked(h[0]));
    ExpectWrittenMessage();
    SetSymbolAttributes(0);
    EXPECT_EQ(AttributeText(h[0], "OPTION1"), "MOM");
    // A cam coil keeps all its positions as one text in OPTION2, while a cam contact takes a
    // single position in OPTION1.
    EXPECT_EQ(AttributeText(h[0], "OPTION2"), "手動,自動");
    // Pin 5 has no attribute: refused, asked again; Enter ends.
    user.expect(UserRequestKind::PickEntity, Text(8030), Picked(h[1]));
    user.expect(UserRequestKind::PickEntity, Text(8030), EmptyPick());
    SetSymbolAttributes(8);
    EXPECT_TRUE(user.done());
    EXPECT_EQ(capture.text(), "The keep-relay coil has no attribute for Pin5.\n");
    // The coil was refused before anything was written; not even an empty OPTION1 was added to it.
    EXPECT_EQ(AttributeText(h[1], "OPTION1"), "<none>");
}

// A single pick takes symbols only: a wire is refused with its own message,
// a symbol of another kind with the check's, each asked again, until the
// liquid-level relay is picked and written.
TEST_F(AttributeCommandTest, ASinglePickRefusesWhatIsNoSymbolAndAsksAgain) {
    // Filled by the callback while OpenDrawing runs, so it can be used only after that call has
    // returned.
    std::string wire;
    const auto h = OpenDrawing({{"COIL", {{"IDENT", "SQ"}, {"NAME", "FL1"}, {"RELAY", "COIL"}}},
                                {"LAMP", {{"IDENT", "SQ"}, {"NAME", "PL1"}}}},
                               [&](SymbolDrawingBuilder& b) { wire = XQRX10_IdHandleText(b.wire({0, 50}, {40, 50})); });
    user.expect(UserRequestKind::PickEntity, Text(8031), Picked(wire));
    user.expect(UserRequestKind::PickEntity, Text(8031), Picked(h[1]));
    user.expect(UserRequestKind::PickEntity, Text(8031), Picked(h[0]));
    ExpectWrittenMessage();
    SetSymbolAttributes(9);
    EXPECT_TRUE(user.done());
    // Two different refusals: the first text is for an entity that is no symbol at all, the second
    // is that of code 1 for a symbol of the wrong kind.
    EXPECT_EQ(capture.text(), Text(8032) + "\n" + Text(8033) + "\n");
    EXPECT_EQ(AttributeText(h[0], "OPTION1"), "LIQUID-LEVEL");
    EXPECT_EQ(AttributeText(h[1], "OPTION1"), "<none>");
}

TEST_F(AttributeCommandTest, ASelectionReportsEachRefusalOnceAndWritesTheRest) {
    std::vector<SymbolSpec> symbols;
    for (int i = 0; i < 10; ++i) {
        // Three of the ten are coils, which a contact command refuses; the other seven are make
        // contacts.
        if (i == 2 || i == 5 || i == 8) symbols.push_back({"COIL", {{"IDENT", "SQ"}, {"NAME", "K1"}, {"RELAY", "COIL"}}});
        else symbols.push_back({"CONT_A", {{"IDENT", "SQ"}, {"NAME", "PB" + std::to_string(i)}, {"RELAY", "-1"}}});
    }
    const auto h = OpenDrawing(symbols);
    InstallAttributeDialogs({{}, {}, {}, [](bool push, int& form) {
                                 EXPECT_TRUE(push);
                                 form = 0;
                                 return true;
                             }});
    user.expect(UserRequestKind::SelectObjects, Text(8027), Selected(h));
    ExpectWrittenMessage();
    SetSymbolAttributes(3);
    EXPECT_TRUE(user.done());
    // Three coils are refused for the same reason, but the text comes once. A selection collects
    // its refusals instead of printing a line for each symbol.
    EXPECT_EQ(capture.text(), Text(8033) + "\n");
    int written = 0;
    // The comparison counts as 1 or 0, so the sum is the number of symbols that carry the form: 10
    // - 3 = 7.
    for (const std::string& handle : h) written += AttributeText(handle, "OPTION1") == "PSWA";
    EXPECT_EQ(written, 7);
    // A cancelled or empty selection writes nothing and says nothing.
    capture.clear();
    user.expect(UserRequestKind::SelectObjects, "", Cancelled());
    EXPECT_FALSE(SelectSymbolsAndWrite(8027, {{"OPTION1", {"PSWA"}}}, false, kFamilyPushButton));
    user.expect(UserRequestKind::SelectObjects, "", Selected({}));
    EXPECT_FALSE(SelectSymbolsAndWrite(8027, {{"OPTION1", {"PSWA"}}}, false, kFamilyPushButton));
    EXPECT_TRUE(user.done());
    EXPECT_EQ(capture.text(), "");
}

// ---------------------------------------------------------------------------
// A drawing that defines a single symbol
// ---------------------------------------------------------------------------

class SingleSymbolTest : public AttributeCommandTest {
protected:
    // A drawing whose model space holds the symbol's attribute definitions.
    void OpenDefinition(const AttributeList& definitions) {
        // No symbols are placed. The definitions are put straight into the model space, which is
        // what makes the commands treat the drawing as the definition of one symbol.
        OpenDrawing({}, [&](SymbolDrawingBuilder& b) {
            XqDbDatabase* db = b.database();
            XqDbBlockTable* table = nullptr;
            XQRX10_BlockTable(db, kForRead, table);
            XqDbBlockTableRecord* model = nullptr;
            XQRX10_SymbolTableOpenRecord(table, "*Model_Space", kForWrite, model);
            for (const auto& [tag, text] : definitions) {
                XqDbAttributeDefinition* d = XQRX10_AttributeDefinitionConstruct();
                XQRX10_EntitySetDatabaseDefaults(d, db);
                XQRX10_AttributeDefinitionSetTag(d, tag);
                XQRX10_TextSetString(d, text);
                XqDbObjectId id;
                // The definition belongs to the database once it is appended; from then on it is
                // closed and not deleted.
                XQRX10_AppendEntityToBlock(model, d, id);
                XQRX10_CloseObject(d);
            }
            XQRX10_CloseObject(model);
            XQRX10_CloseObject(table);
        });
    }
    // Tag -> (text, layer) of the model space's definitions.
    static std::map<std::string, std::pair<std::string, std::string>> Definitions() {
        // Keyed by tag, so a missing definition shows as a missing key. If a tag occurred twice,
        // the later definition would replace the earlier one.
        std::map<std::string, std::pair<std::string, std::string>> found;
        XqDbBlockTable* table = nullptr;
        XQRX10_BlockTable(XQRX10_WorkingDatabase(), kForRead, table);
        XqDbBlockTableRecord* model = nullptr;
        XQRX10_SymbolTableOpenRecord(table, "*Model_Space", kForRead, model);
        XqDbBlockIterator* it = XQRX10_NewBlockEntityIterator(model);
        for (; !XQRX10_ObjectIteratorDone(it); XQRX10_ObjectIteratorStep(it)) {
            XqDbEntity* e = nullptr;
            if (XQRX10_ObjectIteratorOpenEntity(it, kForRead, e) != eOk) continue;
            // Other entities are passed over but still closed below, as they were opened in the
            // same way.
            if (auto* d = XQRX10_CastAttributeDefinition(e))
                found[XQRX10_AttributeDefinitionTag(d)] = {XQRX10_TextString(d), XQRX10_EntityLayerName(d)};
            XQRX10_CloseObject(e);
        }
        XQRX10_DeleteObject(it);
        XQRX10_CloseObject(model);
        XQRX10_CloseObject(table);
        return found;
    }
};

TEST_F(SingleSymbolTest, AContactDefinitionTakesItsFormFromTheLibraryAfterTheQuestion) {
    OpenDefinition({{"IDENT", "SQ"}, {"RELAY", "-5"}, {"OPTION1", "PSWA"}, {"OPTION2", "x"}, {"SETTING1", "y"}});
    // The commands take the path for a single symbol only when this finds something, so without it
    // the rest of the test would check the wrong flow.
    ASSERT_TRUE(FindModelSpaceEntityOfClass());
    InstallAttributeDialogs({{}, {}, {}, [](bool, int& form) {
                                 // Form A is asked for although the definition is a break contact,
                                 // so the PSWB below can come only from the correction by RELAY.
                                 form = 0;
                                 return true;
                             }});
    // The library calls RELAY -5 a break contact: PSWB, asked first.
    user.expect(UserRequestKind::MessageBox, "The definition holds OPTION1=PSWA.\nChange it to OPTION1=PSWB?",
                [](const xq::UserRequest& r) {
                    EXPECT_EQ(r.caption, "Symbol definition - Push-button contact form");
                    return Button(IDOK);
                });
    user.expect(UserRequestKind::MessageBox, Text(8012), Button(IDOK));
    SetSymbolAttributes(3);
    EXPECT_TRUE(user.done());
    const auto defs = Definitions();
    EXPECT_EQ(defs.at("OPTION1").first, "PSWB");
    // In a definition the options that no longer apply are removed altogether, whereas on a placed
    // symbol OPTION2 stays and is just emptied.
    EXPECT_FALSE(defs.count("OPTION2"));
    EXPECT_FALSE(defs.count("SETTING1"));
}

TEST_F(SingleSymbolTest, CancelledQuestionOtherKindsAndMissingDefinitions) {
    OpenDefinition({{"IDENT", "SQ"}, {"RELAY", "COIL"}, {"OPTION1", "LSW"}, {"OPTION2", "x"}});
    // Declined: nothing changes, nothing more is said.
    user.expect(UserRequestKind::MessageBox, "OPTION1=PSW", [](const xq::UserRequest& r) {
        EXPECT_EQ(r.caption, "Symbol definition - Push-button coil");
        return Button(IDCANCEL);
    });
    SetSymbolAttributes(2);
    EXPECT_EQ(Definitions().at("OPTION1").first, "LSW");
    // Declining leaves the other definitions alone too: OPTION2 would be gone if the clean-up came
    // before the question.
    EXPECT_TRUE(Definitions().count("OPTION2"));
    // A coil definition for a contact command.
    user.expect(UserRequestKind::MessageBox, Text(8020), Button(IDOK));
    InstallAttributeDialogs({{}, {}, {}, [](bool, int& form) {
                                 form = 1;
                                 return true;
                             }});
    // Kind 5 is for contacts and the definition is a coil, so the refusal comes without the
    // question whether to change OPTION1.
    SetSymbolAttributes(5);
    // Other commands are refused in such a drawing.
    user.expect(UserRequestKind::MessageBox, Text(8011), Button(IDOK));
    SetSymbolAttributes(6);
    EXPECT_TRUE(user.done());
    EXPECT_EQ(Definitions().at("OPTION1").first, "LSW");
    // A coil command on a definition that the library does not call a coil.
    XqApDocManager::instance().closeAll();
    // The reverse of the refusal above: a contact definition with the coil command 4, which has a
    // text of its own.
    OpenDefinition({{"IDENT", "SQ"}, {"RELAY", "-1"}, {"OPTION1", "PSWA"}});
    user.expect(UserRequestKind::MessageBox, Text(8019), Button(IDOK));
    SetSymbolAttributes(4);
    EXPECT_TRUE(user.done());
    EXPECT_EQ(Definitions().at("OPTION1").first, "PSWA");
}

// A definition that cannot be written is said so, on the command line and in
// a message box, and the drawing keeps it as it was.
TEST_F(SingleSymbolTest, ADefinitionThatCannotBeWrittenIsReported) {
    OpenDefinition({{"IDENT", "SQ"}, {"RELAY", "COIL"}, {"OPTION1", "LSW"}});
    // The layer is read from the definition itself and not assumed. It is locked after the drawing
    // was opened, so the definition can still be read but not changed.
    ASSERT_TRUE(torvik_test::LockLayer(XQRX10_WorkingDatabase(), Definitions().at("OPTION1").second));
    user.expect(UserRequestKind::MessageBox, "OPTION1=PSW", [](const xq::UserRequest& r) {
        EXPECT_EQ(r.caption, "Symbol definition - Push-button coil");
        // The user agrees, so the command goes on to the write and fails there; declining would
        // leave the same LSW for another reason.
        return Button(IDOK);
    });
    user.expect(UserRequestKind::MessageBox, Text(8013), Button(IDOK));
    SetSymbolAttributes(2);
    EXPECT_TRUE(user.done());
    EXPECT_EQ(capture.text(), Text(8021) + "\n");
    EXPECT_EQ(Definitions().at("OPTION1").first, "LSW");
}

TEST_F(SingleSymbolTest, AMissingOption1DefinitionIsMadeOnTheHiddenLayer) {
    OpenDefinition({{"IDENT", "SQ"}, {"RELAY", "COIL"}});
    // No question comes first, because there is no old value to replace; the success box is the
    // only request.
    user.expect(UserRequestKind::MessageBox, Text(8012), Button(IDOK));
    SetSymbolAttributes(4);
    EXPECT_TRUE(user.done());
    const auto defs = Definitions();
    ASSERT_TRUE(defs.count("OPTION1"));
    EXPECT_EQ(defs.at("OPTION1"), std::make_pair(std::string("LSW"), std::string("PINOFF")));
    // Without IDENT nothing is written.
    XqApDocManager::instance().closeAll();
    OpenDefinition({{"RELAY", "COIL"}});
    // Called directly, so the kind and the map are given without a dialog. The result is 0 and the
    // reason goes to the command line, not into a message box.
    EXPECT_EQ(EditSingleSymbolOption(2, {{"OPTION1", {"PSW"}}}), 0);
    EXPECT_EQ(capture.text(), Text(8018) + "\n");
    EXPECT_FALSE(Definitions().count("OPTION1"));
}

} // namespace

namespace {

TEST_F(AttributeCommandTest, ASymbolThatCannotTakeItsNewAttributesIsLeftAsItWas) {
    // The reference lies on a locked layer, its attributes do not: the new
    // SETTING1 cannot be appended, and OPTION2 is not emptied either.
    const auto h = OpenDrawing({{"COIL", {{"IDENT", "SQ"}, {"NAME", "T1"}, {"RELAY", "COIL"}, {"OPTION2", "old"}}}},
                               [](SymbolDrawingBuilder& b) { b.layer("LOCKED"); });
    XqDbDatabase* db = XQRX10_WorkingDatabase();
    XqDbEntity* entity = nullptr;
    // Opened for write just to move the reference to another layer, and closed again before the
    // check opens it. The attributes stay on the layer they had.
    ASSERT_EQ(XQRX10_OpenEntity(IdOf(h[0]), kForWrite, entity), eOk);
    ASSERT_EQ(XQRX10_EntitySetLayer(entity, "LOCKED"), eOk);
    XQRX10_CloseObject(entity);
    // Locked only after the move, since a reference on a locked layer could no longer be changed
    // by the test itself.
    ASSERT_TRUE(torvik_test::LockLayer(db, "LOCKED"));
    EXPECT_EQ(Check(h[0], {{"SETTING1", {"2s"}}}, true, kFamilyDelay).code, kAttrWriteFailed);
    // Writing is all or nothing for one symbol: the failed append must be found before any
    // existing attribute is touched, or the symbol would be left with its old option erased and no
    // new setting.
    EXPECT_EQ(AttributeText(h[0], "OPTION2"), "old");
    EXPECT_FALSE(Attribute(h[0], "SETTING1"));
    // Without new attributes the reference need not be written.
    EXPECT_EQ(Check(h[0], {{"OPTION2", {"S(1:2),R(3:4)"}}}, true, kFamilyDelay).code, kAttrWritten);
    EXPECT_EQ(AttributeText(h[0], "OPTION2"), "S(1:2),R(3:4)");
}

} // namespace
