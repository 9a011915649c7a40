// The through-pin commands in the current drawing: linking the pins of a
// symbol or the terminals of a unit into its PIN_THRU attribute, drawing the
// pairs of the settings file and of the attributes, and clearing the lines.

#include "netconn_fixture.h"

#include "extraction/PinThruCommands.h"
#include "extraction/PinThruDrawing.h"
#include "platform/cad/core/XqCommandLine.h"
#include "platform/cad/db/XqPrompts.h"

#include <map>

using namespace nettest;

namespace {

class PinThruCommandTest : public PowerSourceTest {
protected:
    // sheet1: the pin symbol J1 (pins P1 to P12, 10 apart to the right of
    // (100, 100)), a coil K1, the unit X1 of CP1 ("UNIT1", a unit by the
    // project's QX7_UNIT list) with its terminals CN_NAME/PIN1 X/1 (50, 0),
    // ""/2 (70, 0), Y/3 (90, 0), "A,B"/4 (110, 0), a terminal X/9 of another
    // device (X2), and a wire.
    void OpenPinDrawing(const AttributeList& extraJ1 = {}) {
        std::vector<XqGePoint2d> twelve;
        for (int i = 0; i < 12; ++i) twelve.push_back({10.0 * i, 0});
        a.block("PIN12", twelve);
        a.block("COIL", {{0, 0}, {0, -10}});
        a.block("UNIT1", {});
        a.block("TBLK", {{0, 0}, {10, 0}});
        AttributeList j1{{"IDENT", "SQ"}, {"NAME", "J1"}, {"BAN_NO", "CP1"}};
        j1.insert(j1.end(), extraJ1.begin(), extraJ1.end());
        pins = a.symbol("PIN12", {100, 100}, j1);
        coil = a.symbol("COIL", {0, 200}, {{"IDENT", "SQ"}, {"NAME", "K1"}, {"RELAY", "COIL"}});
        unit = a.symbol("UNIT1", {50, 20}, {{"IDENT", "SQ"}, {"NAME", "X1"}, {"BAN_NO", "CP1"}});
        t1 = Terminal({50, 0}, "X1", "X", "1");
        t2 = Terminal({70, 0}, "X1", "", "2");
        t3 = Terminal({90, 0}, "X1", "Y", "3");
        t4 = Terminal({110, 0}, "X1", "A,B", "4");
        other = Terminal({130, 0}, "X2", "X", "9");
        wire = a.wire({0, 50}, {100, 50});
        OpenProject({{"sheet1.dxf", &a}});
        XqApDocument* document = nullptr;
        ASSERT_EQ(XqApDocManager::instance().openDocument(ProjectPath("sheet1.dxf"), document), eOk);
        doc = document;
        db = XQRX10_DocumentDatabase(doc);
    }
    XqDbObjectId Terminal(XqGePoint2d at, const std::string& name, const std::string& cn, const std::string& pin1) {
        return a.symbol("TBLK", at,
                        {{"IDENT", "TB"}, {"NAME", name}, {"BAN_NO", "CP1"}, {"CN_NAME", cn}, {"PIN1", pin1}});
    }
    // The world point of pin n of J1.
    static XqGePoint3d PinPoint(int n) { return XqGePoint3d{100.0 + 10.0 * (n - 1), 100.0, 0.0}; }

    void PickSymbol(XqDbObjectId id) {
        xq::UserAnswer answer;
        answer.text = XQRX10_IdHandleText(id);
        user.expect(UserRequestKind::PickEntity, "symbol whose pins", answer);
    }
    void PickTerminal(const char* which, XqDbObjectId id) {
        xq::UserAnswer answer;
        answer.text = XQRX10_IdHandleText(id);
        user.expect(UserRequestKind::PickEntity, which, answer);
    }
    void PickPoint(const char* which, XqGePoint3d at) {
        xq::UserAnswer answer;
        answer.point[0] = at.x;
        answer.point[1] = at.y;
        user.expect(UserRequestKind::PickPoint, which, answer);
    }
    void EndPoints(const char* which) {
        xq::UserAnswer answer;
        answer.code = RTCAN;
        user.expect(UserRequestKind::PickPoint, which, answer);
    }
    void EndPicks(const char* which) {
        xq::UserAnswer answer;
        answer.code = RTERROR;
        answer.errorNumber = kXqErrnoEmptyInput;
        user.expect(UserRequestKind::PickEntity, which, answer);
    }

    // Entities of the model space per layer.
    std::map<std::string, int> CountByLayer() {
        std::map<std::string, int> count;
        XqDbBlockTableRecord* ms = OpenModelSpace(db, kForRead);
        XqDbBlockIterator* it = XQRX10_NewBlockEntityIterator(ms);
        for (; !XQRX10_ObjectIteratorDone(it); XQRX10_ObjectIteratorStep(it)) {
            XqDbEntity* e = nullptr;
            if (XQRX10_ObjectIteratorOpenEntity(it, kForRead, e) != eOk) continue;
            ++count[XQRX10_EntityLayerName(e)];
            XQRX10_CloseObject(e);
        }
        XQRX10_DeleteObject(it);
        XQRX10_CloseObject(ms);
        return count;
    }
    // The symbol's PIN_THRU attributes as "text|layer|height"; "" when none.
    std::string PinThru(XqDbObjectId builderId) {
        XqDbObjectId id;
        if (XQRX10_IdFromHandleText(db, XQRX10_IdHandleText(builderId), id) != eOk) return "?";
        XqDbObject* object = nullptr;
        if (XQRX10_OpenObject(id, kForRead, object) != eOk) return "?";
        std::string out;
        XqDbAttributeIterator* it = XQRX10_BlockRefAttributeIterator(XQRX10_CastBlockReference(object));
        for (; !XQRX10_ObjectIteratorDone(it); XQRX10_ObjectIteratorStep(it)) {
            XqDbAttribute* attribute = nullptr;
            if (XQRX10_OpenAttribute(XQRX10_ObjectIteratorObjectId(it), kForRead, attribute) != eOk) continue;
            if (XQRX10_AttributeTag(attribute) == "PIN_THRU")
                out += XQRX10_TextString(attribute) + "|" + XQRX10_EntityLayerName(attribute) + "|" +
                       std::to_string(XQRX10_TextHeight(attribute)).substr(0, 3) + ";";
            XQRX10_CloseObject(attribute);
        }
        XQRX10_DeleteObject(it);
        XQRX10_CloseObject(object);
        return out;
    }
    // A layer's colour and frozen flag ("2 thawed"); "none" when missing.
    std::string LayerState(const std::string& name) {
        XqDbLayerTable* table = nullptr;
        if (XQRX10_LayerTable(db, kForRead, table) != eOk) return "?";
        XqDbLayerTableRecord* layer = nullptr;
        std::string out = "none";
        if (XQRX10_SymbolTableOpenRecord(table, name, kForRead, layer) == eOk) {
            out = std::to_string(XQRX10_LayerColorIndex(layer)) + (XQRX10_LayerIsFrozen(layer) ? " frozen" : " thawed");
            XQRX10_CloseObject(layer);
        }
        XQRX10_CloseObject(table);
        return out;
    }

    SymbolDrawingBuilder a;
    XqApDocument* doc = nullptr;
    XqDbDatabase* db = nullptr;
    XqDbObjectId pins, coil, unit, t1, t2, t3, t4, other, wire;
    XqCommandLineCapture capture;
};

const std::string kNoPin = "\nJ1 has no pin at the picked point.";
const std::string kSame = "\nThat is the first one again.";

} // namespace

TEST_F(PinThruCommandTest, PinsLinkedPairAfterPairAreWrittenOnceEach) {
    OpenPinDrawing();
    PickSymbol(wire); // no block reference: said, asked again
    PickSymbol(pins);
    PickPoint("first pin", PinPoint(3));
    PickPoint("second pin", PinPoint(4));
    PickPoint("first pin", PinPoint(5));
    PickPoint("second pin", PinPoint(4));
    PickPoint("first pin", PinPoint(3)); // the same pair again
    PickPoint("second pin", PinPoint(4));
    EndPoints("first pin");
    AddPinThru();
    EXPECT_TRUE(user.done());
    EXPECT_EQ(PinThru(pins), "3:4,5:4|PIN_THRU|1.0;");
    EXPECT_EQ(capture.text(), "\nThe picked object is not a block reference.\nThe through pins of J1 were written.");
    // The lines shown while picking are gone; the layers stay.
    EXPECT_EQ(CountByLayer().count("PIN_THRU_PATH"), 0u);
    EXPECT_EQ(LayerState("PIN_THRU_PATH"), "2 thawed");
    EXPECT_EQ(LayerState("PIN_THRU"), "5 frozen");
}

TEST_F(PinThruCommandTest, APinIsAskedForAgainUntilItCanBeWritten) {
    OpenPinDrawing();
    PickSymbol(pins);
    PickPoint("first pin", {0, 0, 0});        // away from every pin
    PickPoint("first pin", PinPoint(11));      // P11 would be written as P1
    PickPoint("first pin", PinPoint(3));
    PickPoint("second pin", PinPoint(3));      // the first pin again
    PickPoint("second pin", PinPoint(1));      // P1 would be read back as P1 or P11
    PickPoint("second pin", {PinPoint(4).x + 0.00005, 100, 0}); // within the tolerance
    PickPoint("first pin", PinPoint(5));
    EndPoints("second pin");                   // the pair under way is dropped
    AddPinThru();
    EXPECT_TRUE(user.done());
    EXPECT_EQ(PinThru(pins), "3:4|PIN_THRU|1.0;");
    const auto notUnique = [](const std::string& pin) {
        return "\nThe pin " + pin + " cannot be linked: another pin of the symbol ends in the same character.";
    };
    EXPECT_EQ(capture.text(), kNoPin + notUnique("P11") + kSame + notUnique("P1") + "\nThe through pins of J1 were written.");
}

TEST_F(PinThruCommandTest, AnExistingAttributeTakesTheNewPairs) {
    OpenPinDrawing({{"PIN_THRU", "7:8"}});
    PickSymbol(pins);
    PickPoint("first pin", PinPoint(5));
    PickPoint("second pin", PinPoint(6));
    EndPoints("first pin");
    AddPinThru();
    EXPECT_TRUE(user.done());
    EXPECT_EQ(PinThru(pins), "5:6|PIN_THRU|1.0;") << "the attribute object is kept";
}

TEST_F(PinThruCommandTest, NothingIsWrittenWithoutALine) {
    OpenPinDrawing();
    PickSymbol(pins);
    EndPoints("first pin");
    AddPinThru();
    // A cancelled symbol pick.
    EndPicks("symbol whose pins");
    AddPinThru();
    EXPECT_TRUE(user.done());
    EXPECT_EQ(PinThru(pins), "");
    EXPECT_EQ(capture.text(), "");
}

TEST_F(PinThruCommandTest, AWriteThatFailsAfterTheLinesWentIsReported) {
    OpenPinDrawing();
    PickSymbol(pins);
    PickPoint("first pin", PinPoint(3));
    PickPoint("second pin", PinPoint(4));
    // While the user picks, someone else opens the symbol and keeps it
    // open: its attribute cannot be added.
    XqDbObject* held = nullptr;
    const auto holdSymbol = [this, &held](const xq::UserRequest&) {
        XqDbObjectId id;
        XQRX10_IdFromHandleText(db, XQRX10_IdHandleText(pins), id);
        XQRX10_OpenObject(id, kForRead, held);
        return Code(RTCAN);
    };
    user.expect(UserRequestKind::PickPoint, "first pin", xq::ScriptedUser::Action(holdSymbol));
    AddPinThru();
    EXPECT_TRUE(user.done());
    ASSERT_TRUE(held);
    XQRX10_CloseObject(held);
    EXPECT_EQ(PinThru(pins), "");
    EXPECT_EQ(capture.text(), "\nThe through pins of J1 could not be written; nothing was linked.");
    EXPECT_EQ(CountByLayer().count("PIN_THRU_PATH"), 0u);
}

TEST_F(PinThruCommandTest, TerminalsOfAUnitAreLinkedByCnNameAndPin1) {
    OpenPinDrawing();
    PickSymbol(unit);
    PickTerminal("first terminal", coil);   // no terminal
    PickTerminal("first terminal", other);  // another device: the prompt says so
    PickTerminal("another device", t4);     // "A,B" would split the pair list
    PickTerminal("another device", t1);
    PickTerminal("second terminal", t1);    // the first one again
    PickTerminal("second terminal", t2);
    PickTerminal("first terminal", t3);
    PickTerminal("second terminal", t2);
    EndPicks("first terminal");
    AddPinThru();
    EXPECT_TRUE(user.done());
    EXPECT_EQ(PinThru(unit), "X^1:2,Y^3:2|PIN_THRU|1.0;");
    // The symbol walk of the next start joins the terminals the pairs name.
    CCadHelper store(true);
    g_extractionStore = &store;
    store.CollectProjectSymbols();
    g_extractionStore = nullptr;
    const std::string path = ProjectPath("sheet1.dxf");
    const SymKey x1 = KeyOf(store, path, t1), two = KeyOf(store, path, t2), y3 = KeyOf(store, path, t3);
    EXPECT_EQ(store.unitThroughLinks[two], (std::set<SymKey>{x1, y3}));
    EXPECT_EQ(store.unitThroughLinks[x1], (std::set<SymKey>{two}));
    EXPECT_EQ(capture.text(),
              "\nThe picked object is not a terminal symbol."
              "\nThe picked terminal belongs to another device. Pick a terminal of X1: "
              "\nThe terminal cannot be linked: its CN_NAME or PIN1 is empty or holds \",\", \":\" or the name "
              "separator." +
                  kSame + "\nThe through pins of X1 were written.");
}

TEST_F(PinThruCommandTest, DrawingTakesTheSettingsFileAndTheAttributes) {
    // J1 from the file (its PIN_THRU is empty), J2 from its attribute (the
    // file's entry is passed over), the unit X1 from its attribute.
    std::vector<XqGePoint2d> twelve;
    for (int i = 0; i < 12; ++i) twelve.push_back({10.0 * i, 0});
    OpenPinDrawing({{"PIN_THRU", ""}});
    ASSERT_EQ(XqApDocManager::instance().closeDocument(doc), eOk);
    SymbolDrawingBuilder b;
    b.block("PIN12", twelve);
    b.block("UNIT1", {});
    b.block("TBLK", {{0, 0}, {10, 0}});
    b.symbol("PIN12", {100, 100}, {{"IDENT", "SQ"}, {"NAME", "J1"}, {"BAN_NO", "CP1"}, {"PIN_THRU", ""}});
    b.symbol("PIN12", {100, 0}, {{"IDENT", "SQ"}, {"NAME", "J2"}, {"BAN_NO", "CP1"}, {"PIN_THRU", "1:12,2:3"}});
    b.symbol("UNIT1", {50, 20}, {{"IDENT", "SQ"}, {"NAME", "X1"}, {"BAN_NO", "CP1"}, {"PIN_THRU", "X^1:2,Y^3:Z^9"}});
    b.symbol("TBLK", {50, -50}, {{"IDENT", "TB"}, {"NAME", "X1"}, {"BAN_NO", "CP1"}, {"CN_NAME", "X"}, {"PIN1", "1"}});
    b.symbol("TBLK", {70, -50}, {{"IDENT", "TB"}, {"NAME", "X1"}, {"BAN_NO", "CP1"}, {"CN_NAME", ""}, {"PIN1", "2"}});
    b.save(ProjectPath("sheet1.dxf"));
    // The product's "TvkPinThru.ini" (block names compare ignoring case).
    torvik_test::WriteText(TempFile("product/pinthru/TvkPinThru.ini"), "[Symbol]\npin12=(1:2,3:4),(5:6)\n");
    XqApDocument* document = nullptr;
    ASSERT_EQ(XqApDocManager::instance().openDocument(ProjectPath("sheet1.dxf"), document), eOk);
    doc = document;
    db = XQRX10_DocumentDatabase(doc);

    // J1 from the file: 1:2 (the pieces 3:4) and (5:6 keep the inner
    // parentheses and name no pin); J2 from its attribute: 2:3 ("12" is two
    // characters and names no pin); X1: X^1 to 2 (no terminal is Y^3).
    DrawPinThru();
    EXPECT_EQ(capture.text(), "\n3 through-pin lines were drawn.");
    EXPECT_EQ(CountByLayer()["PIN_THRU_PATH"], 3);
    capture.clear();
    DrawPinThru();
    EXPECT_EQ(capture.text(), "\n3 through-pin lines were drawn.") << "each run draws them again";
    EXPECT_EQ(CountByLayer()["PIN_THRU_PATH"], 6);
    capture.clear();
    ClearPinThru();
    EXPECT_EQ(capture.text(), "\nThe through-pin lines were cleared.");
    EXPECT_EQ(CountByLayer().count("PIN_THRU_PATH"), 0u);
    capture.clear();
    ClearPinThru();
    EXPECT_EQ(capture.text(), "\nThere are no through-pin lines to clear.");
}

TEST_F(PinThruCommandTest, ClearingADrawingWithoutTheLayerDoesNotMakeIt) {
    OpenPinDrawing();
    ClearPinThru();
    EXPECT_EQ(capture.text(), "\nThere are no through-pin lines to clear.");
    EXPECT_EQ(LayerState("PIN_THRU_PATH"), "none");
    DrawPinThru();
    EXPECT_EQ(LayerState("PIN_THRU_PATH"), "2 thawed");
    EXPECT_EQ(LayerState("PIN_THRU"), "none") << "the drawing makes only its own layer";
}
