// The power-source command: the source dialog (answered through its hook),
// the pole picks, the PS2/PS3 values written, and a source so assigned
// offered by the source choice of the next simulation start.

#include "netconn_fixture.h"

#include "extraction/PowerSource.h"
#include "extraction/PowerSourceCommand.h"
#include "platform/cad/core/XqCommandLine.h"
#include "platform/cad/db/XqPrompts.h"
#include "support/LayerLock.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <tuple>

using namespace nettest;

namespace {

class PowerSourceCommandTest : public PowerSourceTest {
protected:
    void SetUp() override {
        PowerSourceTest::SetUp();
        m_previousDialog = InstallPowerSourceAttributeDialog([this](PowerSourceAttributeChoice& c) {
            ++dialogShown;
            if (!dialogAnswer) return false;
            c = *dialogAnswer;
            return true;
        });
    }
    void TearDown() override {
        InstallPowerSourceAttributeDialog(std::move(m_previousDialog));
        PowerSourceTest::TearDown();
    }

    // sheet1: the complete source S1 (colour 12) - D1; an orphan PS3 S3; a
    // partial three-wire source R2, T2 (no S2); an orphan two-wire D4; a
    // coil (no line-number symbol); five line-number symbols without a pole.
    void OpenPolesDrawing() {
        DefineBlocks(a);
        s1 = Pole(a, {0, 100}, "PS2", "S1,12", "P24");
        d1 = Pole(a, {200, 100}, "PS2", "D1", "N24");
        Pole(a, {0, 50}, "PS3", "S3", "L2");
        Pole(a, {0, 60}, "PS3", "R2", "L1");
        Pole(a, {0, 40}, "PS3", "T2", "L3");
        Pole(a, {0, 30}, "PS2", "D4", "N4");
        coil = Coil(a, {100, 100}, "K1");
        for (int i = 0; i < 5; ++i)
            free[i] = a.symbol("LNO", {300.0, 10.0 * i}, {{"IDENT", "LNO"}, {"NAME", "F" + std::to_string(i)}});
        OpenProject({{"sheet1.dxf", &a}});
        XqApDocument* document = nullptr;
        ASSERT_EQ(XqApDocManager::instance().openDocument(ProjectPath("sheet1.dxf"), document), eOk);
        doc = document;
    }

    static std::string Handle(XqDbObjectId id) { return XQRX10_IdHandleText(id); }
    void Pick(const std::string& pole, XqDbObjectId id) {
        xq::UserAnswer answer;
        answer.text = Handle(id);
        user.expect(UserRequestKind::PickEntity, "pole " + pole, answer);
    }
    void PickEmpty(const std::string& pole) {
        xq::UserAnswer answer;
        answer.code = RTERROR;
        answer.errorNumber = kXqErrnoEmptyInput;
        user.expect(UserRequestKind::PickEntity, "pole " + pole, answer);
    }

    // The symbol of the builder's id in the open document.
    const XqDbBlockReference* Open(XqDbObjectId builderId, XqDbObject*& object) {
        XqDbObjectId id;
        object = nullptr;
        if (XQRX10_IdFromHandleText(XQRX10_DocumentDatabase(doc), Handle(builderId), id) != eOk) return nullptr;
        if (XQRX10_OpenObject(id, kForRead, object) != eOk) return nullptr;
        return XQRX10_CastBlockReference(object);
    }
    // The value of the tag on the symbol in the open document; "-" when none.
    std::string Value(XqDbObjectId builderId, const std::string& tag) {
        XqDbObject* object = nullptr;
        const XqDbBlockReference* ref = Open(builderId, object);
        std::string text = "-";
        if (ref && !XQRX10_BlockRefAttributeValue(ref, tag, text)) text = "-";
        if (object) XQRX10_CloseObject(object);
        return text;
    }

    SymbolDrawingBuilder a;
    XqApDocument* doc = nullptr;
    XqDbObjectId s1, d1, coil, free[5];
    int dialogShown = 0;
    std::optional<PowerSourceAttributeChoice> dialogAnswer = PowerSourceAttributeChoice{};
    XqCommandLineCapture capture;

private:
    PowerSourceAttributeQuestion m_previousDialog;
};

} // namespace

TEST_F(PowerSourceCommandTest, TheNextNumberPassesThePolesOfIncompleteSources) {
    OpenPolesDrawing();
    // 1 is a source, 2 and 3 are poles of incomplete three-wire sources, 4
    // an orphan D pole that a new S4 would pair with.
    EXPECT_EQ(NextFreePowerSourceNumber(), 5);
}

TEST_F(PowerSourceCommandTest, ATwoWireSourceIsWrittenOnTwoPickedPoles) {
    OpenPolesDrawing();
    Pick("S5", coil);    // no line-number symbol: asked again, nothing said
    Pick("S5", free[0]);
    Pick("D5", free[0]); // picked already: asked again
    Pick("D5", free[1]);
    AssignPowerSource();
    EXPECT_TRUE(user.done());
    EXPECT_EQ(dialogShown, 1);
    EXPECT_EQ(Value(free[0], "PS2"), "S5");
    EXPECT_EQ(Value(free[1], "PS2"), "D5");
    EXPECT_EQ(Value(coil, "PS2"), "-");
    EXPECT_EQ(capture.text(), "\nThe poles of the power source (PS2) were written.");

    // The new attribute: invisible, height 1.0, at the insertion point, on
    // the frozen layer PINOFF of colour 6 that the drawing did not have.
    XqDbObject* object = nullptr;
    const XqDbBlockReference* ref = Open(free[0], object);
    ASSERT_TRUE(ref);
    bool found = false;
    XqDbAttributeIterator* it = XQRX10_BlockRefAttributeIterator(ref);
    for (; !XQRX10_ObjectIteratorDone(it); XQRX10_ObjectIteratorStep(it)) {
        XqDbAttribute* attribute = nullptr;
        ASSERT_EQ(XQRX10_OpenAttribute(XQRX10_ObjectIteratorObjectId(it), kForRead, attribute), eOk);
        if (XQRX10_AttributeTag(attribute) == "PS2") {
            found = true;
            EXPECT_EQ(XQRX10_EntityLayerName(attribute), "PINOFF");
            EXPECT_TRUE(attribute->isInvisible());
            EXPECT_DOUBLE_EQ(XQRX10_TextHeight(attribute), 1.0);
            EXPECT_DOUBLE_EQ(XQRX10_TextPosition(attribute).x, 300.0);
        }
        XQRX10_CloseObject(attribute);
    }
    XQRX10_DeleteObject(it);
    XQRX10_CloseObject(object);
    EXPECT_TRUE(found);
    XqDbLayerTable* layers = nullptr;
    ASSERT_EQ(XQRX10_LayerTable(XQRX10_DocumentDatabase(doc), kForRead, layers), eOk);
    XqDbLayerTableRecord* layer = nullptr;
    ASSERT_EQ(XQRX10_SymbolTableOpenRecord(layers, "PINOFF", kForRead, layer), eOk);
    EXPECT_TRUE(XQRX10_LayerIsFrozen(layer));
    EXPECT_EQ(XQRX10_LayerColorIndex(layer), 6);
    XQRX10_CloseObject(layer);
    XQRX10_CloseObject(layers);
}

TEST_F(PowerSourceCommandTest, APoleOfEitherWidthIsRefusedAsUsed) {
    OpenPolesDrawing();
    // A three-wire source: the two-wire D1 and the three-wire T2 are poles
    // already. D1 carries no PS3 value, yet a PS3 pole on it would never
    // form: the symbol reads as the two-wire pole.
    dialogAnswer = PowerSourceAttributeChoice{1, 1, 3};
    Pick("R5", d1);
    Pick("R5", free[2]);
    Pick("S5", s1); // the first pole of the two-wire source 1
    Pick("S5", free[3]);
    Pick("T5", free[4]);
    AssignPowerSource();
    EXPECT_TRUE(user.done());
    EXPECT_EQ(Value(d1, "PS3"), "-");
    EXPECT_EQ(Value(d1, "PS2"), "D1");
    EXPECT_EQ(Value(s1, "PS2"), "S1,12");
    EXPECT_EQ(Value(free[2], "PS3"), "R5,3");
    EXPECT_EQ(Value(free[3], "PS3"), "S5");
    EXPECT_EQ(Value(free[4], "PS3"), "T5");
    const std::string used = "\nThe picked symbol is a pole of a power source already.";
    EXPECT_EQ(capture.text(), used + used + "\nThe poles of the power source (PS3) were written.");
    // The new three-wire source forms and is offered.
    AnswerScope(2);
    AnswerSources({});
    ASSERT_TRUE(BuildExtractionStore(true));
    EXPECT_EQ(shownLines, (std::vector<std::string>{"PS2 P24-N24", "PS3 F2-F3-F4"}));
}

// Picking the first pole of a source and answering Yes changes only that
// pole's colour: the label stays, the colour part is replaced or removed.
class ColourChangeTest : public PowerSourceCommandTest,
                         public ::testing::WithParamInterface<std::tuple<int, int, const char*>> {};

TEST_P(ColourChangeTest, TheFirstPoleOfASourceTakesTheColourChosen) {
    const auto& [mode, index, value] = GetParam();
    OpenPolesDrawing();
    dialogAnswer = PowerSourceAttributeChoice{0, mode, index};
    Pick("S5", s1);
    user.expect(UserRequestKind::MessageBox, "Change the colour", Code(IDYES));
    AssignPowerSource();
    EXPECT_TRUE(user.done());
    EXPECT_EQ(Value(s1, "PS2"), value);
    EXPECT_EQ(Value(d1, "PS2"), "D1");
    EXPECT_EQ(capture.text(), "\nThe power source (PS2) was changed.");
}

INSTANTIATE_TEST_SUITE_P(Colours, ColourChangeTest,
                         ::testing::Values(std::make_tuple(1, 5, "S1,5"), std::make_tuple(0, 9, "S1")));

TEST_F(PowerSourceCommandTest, NoToTheQuestionRefusesThePoleAsUsed) {
    OpenPolesDrawing();
    Pick("S5", s1);
    user.expect(UserRequestKind::MessageBox, "Change the colour", Code(IDNO));
    PickEmpty("S5");
    AssignPowerSource();
    EXPECT_TRUE(user.done());
    EXPECT_EQ(Value(s1, "PS2"), "S1,12");
    EXPECT_EQ(capture.text(), "\nThe picked symbol is a pole of a power source already.");
}

// A pole that cannot take its attribute (its symbol lies on a locked layer)
// stops the writing with the message naming the tag: the pole written before
// it stays, the closing message does not come.
TEST_F(PowerSourceCommandTest, AFailedAddStopsTheWritingWithItsMessage) {
    OpenPolesDrawing();
    XqDbDatabase* db = XQRX10_DocumentDatabase(doc);
    ASSERT_TRUE(EnsureLayer("LOCKED", 7, false, db));
    XqDbObjectId id;
    ASSERT_EQ(XQRX10_IdFromHandleText(db, Handle(free[1]), id), eOk);
    XqDbEntity* entity = nullptr;
    ASSERT_EQ(XQRX10_OpenEntity(id, kForWrite, entity), eOk);
    ASSERT_EQ(XQRX10_EntitySetLayer(entity, "LOCKED"), eOk);
    XQRX10_CloseObject(entity);
    ASSERT_TRUE(torvik_test::LockLayer(db, "LOCKED"));

    Pick("S5", free[0]);
    Pick("D5", free[1]);
    AssignPowerSource();
    EXPECT_TRUE(user.done());
    EXPECT_EQ(Value(free[0], "PS2"), "S5");
    EXPECT_EQ(Value(free[1], "PS2"), "-");
    EXPECT_EQ(capture.text(), "\nThe attribute PS2 could not be written.");
}

TEST_F(PowerSourceCommandTest, CancellingWritesNothing) {
    OpenPolesDrawing();
    // The dialog cancelled: nothing is asked.
    dialogAnswer.reset();
    AssignPowerSource();
    EXPECT_EQ(dialogShown, 1);
    // The second pole answered with an empty input: the first stays free.
    dialogAnswer = PowerSourceAttributeChoice{};
    Pick("S5", free[0]);
    PickEmpty("D5");
    AssignPowerSource();
    // A cancelled pick.
    xq::UserAnswer cancel;
    cancel.code = RTCAN;
    user.expect(UserRequestKind::PickEntity, "pole S5", cancel);
    AssignPowerSource();
    EXPECT_TRUE(user.done());
    EXPECT_EQ(Value(free[0], "PS2"), "-");
    EXPECT_EQ(capture.text(), "");
}

TEST_F(PowerSourceCommandTest, AnAssignedSourceIsSavedReadBackByEzdxfAndOfferedByTheNextStart) {
    OpenPolesDrawing();
    Pick("S5", free[0]);
    Pick("D5", free[1]);
    AssignPowerSource();
    ASSERT_TRUE(user.done());

    // Saved through the drawing's codec, read back by ezdxf.
    const std::string saved = TempFile("assigned.dxf");
    ASSERT_EQ(XqApDocManager::instance().saveDocumentAs(doc, saved), eOk);
    const std::string out = TempFile("assigned.txt");
    const std::string script =
        "import sys, ezdxf\n"
        "doc = ezdxf.readfile(sys.argv[1])\n"
        "layer = doc.layers.get('PINOFF')\n"
        "print('PINOFF', layer.is_frozen(), layer.color)\n"
        "for e in doc.modelspace().query('INSERT'):\n"
        "    for a in e.attribs:\n"
        "        if a.dxf.tag == 'PS2' and a.dxf.text.endswith('5'):\n"
        "            print(a.dxf.text, a.dxf.layer, a.is_invisible, round(a.dxf.insert[0], 6))\n";
    std::ofstream(TempFile("read.py")) << script;
    const std::string command = "/usr/bin/python3 '" + TempFile("read.py") + "' '" + saved + "' > '" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "PINOFF True 6\nS5 PINOFF True 300.0\nD5 PINOFF True 300.0\n");

    // The next start offers it beside S1-D1.
    AnswerScope(2);
    AnswerSources({});
    ASSERT_TRUE(BuildExtractionStore(true));
    EXPECT_TRUE(user.done());
    EXPECT_EQ(shownLines, (std::vector<std::string>{"PS2 P24-N24", "PS2 F0-F1"}));
    EXPECT_EQ(Labels(g_extractionStore->twoTerminalSources), (std::vector<std::string>{"S1-D1", "S5-D5"}));
}
