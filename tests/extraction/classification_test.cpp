// Symbol classification over one fixture drawing: what each attribute set
// becomes in the extraction store.

#include "extraction_fixture.h"

#include "extraction/SymbolAttributes.h"

using namespace exttest;

namespace {

// Draws a set of symbols with chosen attributes, has a CCadHelper store collect them, and checks
// which of the store's sets, maps and texts hold each one. Data runs from SymbolDrawingBuilder
// through OpenProject into CollectProjectSymbols, and is read back by the key KeyOf makes from
// drawing path and object id. The order is fixed: draw, open, collect, look up. ClassificationTest
// tests this shared drawing, ClassificationTableTest sends a table of attribute sets down the same
// path, and the remaining tests draw their own symbols to check tag matching, name parts and text
// pooling.
struct Fixture {
    SymbolDrawingBuilder b;
    // the symbols, by what they show
    XqDbObjectId pushButton, lowerPsw, camSwitch, coil, changeover, changeoverThru, fourPinPlain, keepCoil,
        keepByPattern, keepNoParens, pinThruJunk, tableSymbol, tbTerminal, listTerminal, bypass, unit, unitTerm1,
        unitTerm2, lampRed, lampUnknown, lampSkipsSeqName, buzzer, excludedByName, makeContact, breakContact,
        ioIn, ioOut, ioOther, jumpFrom, jumpTo, other, plainSeq, dupTerm1, dupTerm2;

    // The points given to a block are its pins, numbered from 1 in the order listed: COIL with two
    // points yields the pair 1-2, CONT_C with three yields pairs around pin 2. The number of
    // points therefore decides which pair rule a symbol meets, so adding or dropping one changes
    // the expected pairs in the tests. Blocks with an empty list stand for symbols without pins.
    Fixture() {
        b.block("PB_A", {{0, 0}, {10, 0}});
        b.block("PBCOIL", {});
        b.block("CAMSW", {});
        b.block("COIL", {{0, 0}, {0, 10}});
        b.block("CONT_C", {{0, 0}, {5, 0}, {10, 0}});
        b.block("RELAY4", {{0, 0}, {5, 0}, {10, 0}, {15, 0}});
        b.block("KEEP4", {{0, 0}, {5, 0}, {10, 0}, {15, 0}});
        // Lower case on purpose: the through-pin table is keyed in upper case, and ThroughPinPairs
        // checks that this block still finds its entry.
        b.block("relay3p", {{0, 0}, {5, 0}, {10, 0}, {15, 0}});
        b.block("TBLK", {{0, 0}, {5, 0}});
        b.block("TERMX", {{0, 0}, {5, 0}});
        b.block("IDX1", {{0, 0}, {5, 0}});
        b.block("UNIT1", {});
        b.block("LAMP", {{0, 0}, {5, 0}});
        b.block("BUZZ", {{0, 0}, {5, 0}});
        b.block("SEQ2", {{0, 0}, {5, 0}});
        b.block("CONT_A", {{0, 0}, {5, 0}});
        b.block("IO_DEFIN1", {{0, 0}});
        b.block("IO_DEFOUT1", {{0, 0}});
        b.block("IO_OTHER", {{0, 0}});
        b.block("NXFR", {{0, 0}});
        b.block("NXTO", {{0, 0}});
        double y = 0;
        // Advances y before it returns, so the first symbol sits at (0, 20), the next at (0, 40)
        // and so on. No two symbols share an insertion point.
        auto at = [&y]() { y += 20; return XqGePoint2d{0, y}; };
        // These two buttons separate the two case rules. PB1 has RELAY in lower case and still
        // qualifies, while PB2 has RELAY in upper case and fails because of its lower-case
        // OPTION1.
        pushButton = b.symbol("PBCOIL", at(), {{"IDENT", "SQ"}, {"NAME", "PB1"}, {"RELAY", "sw"}, {"OPTION1", "PSWA"}});
        lowerPsw = b.symbol("PBCOIL", at(), {{"IDENT", "SQ"}, {"NAME", "PB2"}, {"RELAY", "SW"}, {"OPTION1", "pswa"}});
        // RELAY says coil, yet the symbol has to come out as a cam switch. OPTION1 names the MODE
        // attribute through a placeholder, so the expected label can only be right if the
        // placeholder is expanded before the label is built.
        camSwitch = b.symbol("CAMSW", at(), {{"IDENT", "SQ"}, {"NAME", "CS1"}, {"BAN_NO", "OP1"}, {"RELAY", "coil"},
                                             {"OPTION1", "$MODE$"}, {"MODE", "ALT"}, {"OPTION2", "N,1,2"}});
        coil = b.symbol("COIL", at(), {{"IDENT", "SQ"}, {"NAME", "K1"}, {"RELAY", "COIL"}, {"SETTING1", "3"}});
        changeover = b.symbol("CONT_C", at(), {{"IDENT", "SQ"}, {"NAME", "K1"}, {"RELAY", "-3"}});
        changeoverThru =
            b.symbol("CONT_C", at(), {{"IDENT", "SQ"}, {"NAME", "K1"}, {"RELAY", "-3"}, {"PIN_THRU", "1:3"}});
        // Four pins, no PIN_THRU, no keep marking and no table entry: nothing says which pins
        // belong together, which is what puts this symbol among the unpaired ones.
        fourPinPlain = b.symbol("RELAY4", at(), {{"IDENT", "SQ"}, {"NAME", "K2"}, {"RELAY", "-1"}});
        keepCoil = b.symbol("KEEP4", at(), {{"IDENT", "SQ"}, {"NAME", "KP1"}, {"RELAY", "COIL"},
                                            {"OPTION1", "KEEP"}, {"OPTION2", "S(1:2),R(3:4)"}});
        keepByPattern = b.symbol("KEEP4", at(), {{"IDENT", "SQ"}, {"NAME", "KP2"}, {"RELAY", "coil"},
                                                 {"OPTION1", ""}, {"OPTION2", "S(2:1), R(4:3)"}});
        keepNoParens = b.symbol("KEEP4", at(), {{"IDENT", "SQ"}, {"NAME", "KP3"}, {"RELAY", "COIL"},
                                                {"OPTION1", "keep"}, {"OPTION2", ""}});
        // Four entries, of which one gives a pair. "0:2" has a pin number below 1, "a:b" has no
        // numbers and "3" has no partner, so all three are dropped; "1:2:3" is read as 1:2 and its
        // tail is ignored.
        pinThruJunk = b.symbol("RELAY4", at(),
                               {{"IDENT", "SQ"}, {"NAME", "K3"}, {"RELAY", "-1"}, {"PIN_THRU", "0:2,a:b,3,1:2:3"}});
        // Its own PIN_THRU says 1:2 while the table holds 1-4 and 2-3 for this block, so the
        // resulting pairs show which source was used.
        tableSymbol =
            b.symbol("relay3p", at(), {{"IDENT", "SQ"}, {"NAME", "K4"}, {"RELAY", "-1"}, {"PIN_THRU", "1:2"}});
        tbTerminal = b.symbol("TBLK", at(), {{"IDENT", "TB"}, {"NAME", "X1"}, {"BAN_NO", "CP1"}, {"PIN1", "5"}});
        listTerminal = b.symbol("TERMX", at(), {{"IDENT", "SQ"}, {"NAME", "T9"}, {"PIN1", "3"}});
        bypass = b.symbol("IDX1", at(), {{"IDENT", "SQ"}, {"NAME", "BP1"}});
        // The blanks around the colon in the second entry are deliberate. The ends must be trimmed
        // to CN^3 and CN^4 before they can match the terminal keys.
        unit = b.symbol("UNIT1", at(),
                        {{"IDENT", "SQ"}, {"NAME", "U1"}, {"BAN_NO", "CP1"}, {"PIN_THRU", "1:2, CN^3 : CN^4"}});
        unitTerm1 = b.symbol("TBLK", at(), {{"IDENT", "tb"}, {"NAME", "U1"}, {"BAN_NO", "CP1"}, {"PIN1", "1"}});
        unitTerm2 = b.symbol("TBLK", at(), {{"IDENT", "TB"}, {"NAME", "U1"}, {"BAN_NO", "CP1"}, {"PIN1", "2"}});
        // This terminal and the next need no member of their own, because the test reaches them
        // through terminalKeys. CN_NAME and PIN1 combine to the pin text CN^3 here and CN^4 below,
        // which is how the unit's PIN_THRU refers to them.
        b.symbol("TBLK", at(), {{"IDENT", "TB"}, {"NAME", "U1"}, {"BAN_NO", "CP1"}, {"PIN1", "3"}, {"CN_NAME", "CN"}});
        b.symbol("TBLK", at(), {{"IDENT", "TB"}, {"NAME", "U1"}, {"BAN_NO", "CP1"}, {"PIN1", "4"}, {"CN_NAME", "CN"}});
        lampRed = b.symbol("LAMP", at(), {{"IDENT", "SQ"}, {"NAME", "PL1"}, {"COLOR", "(rl)"}});
        lampUnknown = b.symbol("LAMP", at(), {{"IDENT", "SQ"}, {"NAME", "PL2"}, {"COLOR", "ZZ"}});
        // The attribute order matters: LAMP comes before COLOR and holds a valid code. If it were
        // taken as the colour, the result would be 1, as for lampRed, and not the 3 that GL gives.
        lampSkipsSeqName =
            b.symbol("LAMP", at(), {{"IDENT", "SQ"}, {"NAME", "PL3"}, {"LAMP", "RL"}, {"COLOR", "GL"}});
        buzzer = b.symbol("BUZZ", at(), {{"IDENT", "SQ"}, {"NAME", "BZ1"}});
        excludedByName = b.symbol("SEQ2", at(), {{"IDENT", "SQ"}, {"NAME", "XB1"}});
        // SETTING1 points to the DLY attribute, so the stored setting has to be 5 and not the
        // placeholder text.
        makeContact = b.symbol("CONT_A", at(), {{"IDENT", "SQ"}, {"NAME", "T1"}, {"RELAY", "-4"},
                                                {"SETTING1", "$DLY$"}, {"DLY", "5"}});
        breakContact = b.symbol("CONT_A", at(), {{"IDENT", "SQ"}, {"NAME", "K1"}, {"RELAY", "-2"}});
        ioIn = b.symbol("IO_DEFIN1", at(), {{"IDENT", "IO"}, {"NAME", "IO1"}, {"PIN1", "A"}, {"IOADRS", "X0"}});
        ioOut = b.symbol("IO_DEFOUT1", at(), {{"IDENT", "IO"}, {"NAME", "IO2"}, {"PIN1", "B"}, {"IOADRS", "Y0"}});
        ioOther = b.symbol("IO_OTHER", at(), {{"IDENT", "io"}, {"NAME", "IO3"}, {"PIN1", "C"}, {"IOADRS", "Z0"}});
        // The two jumps are linked by the same NX_REF_CODE, which becomes the key of their cross
        // reference. IDENT decides the role: NXFR is the source, NXTO a target.
        jumpFrom = b.symbol("NXFR", at(), {{"IDENT", "NXFR"}, {"NX_REF_CODE", "A1"}, {"RELAY", "-1"}});
        jumpTo = b.symbol("NXTO", at(), {{"IDENT", "NXTO"}, {"NX_REF_CODE", "A1"}});
        other = b.symbol("SEQ2", at(), {{"IDENT", "XX"}, {"NAME", "Q1"}, {"RELAY", "-1"}});
        plainSeq = b.symbol("SEQ2", at(), {{"IDENT", "SQ"}, {"NAME", "S1"}});
        // Two terminals with identical name and pin, so both claim the key //X7/1. They are drawn
        // in this order because the test expects the second one to hold it.
        dupTerm1 = b.symbol("TBLK", at(), {{"IDENT", "TB"}, {"NAME", "X7"}, {"PIN1", "1"}});
        dupTerm2 = b.symbol("TBLK", at(), {{"IDENT", "TB"}, {"NAME", "X7"}, {"PIN1", "1"}});
    }
};

using Pairs = std::vector<ThroughPinPair>;

// GoogleTest builds a new object for each test, so each starts with a newly drawn fixture and no
// store. K, In, PairsOf, Display and Setting dereference store, so Collect has to run first; a
// test that makes its own CCadHelper must look things up in that one instead.
class ClassificationTest : public ExtractionTest {
protected:
    // An empty version leaves the IO prefixes off, "21.0" turns them on. The path is taken after
    // OpenProject because it belongs to the opened project. A failing ASSERT here returns from
    // Collect alone, and the calling test carries on.
    void Collect(const std::string& version = "") {
        OpenProject({{"fixture.dxf", &f.b}}, version);
        store = std::make_unique<CCadHelper>(true);
        store->CollectProjectSymbols();
        path = ProjectPath("fixture.dxf");
        ASSERT_EQ(store->pathPool.Count(), 1u);
        EXPECT_NE(store->pathPool.Lookup(CString(path)), nullptr) << "the drawing path the store keys by";
    }
    SymKey K(XqDbObjectId id) { return KeyOf(*store, path, id); }
    template <class Set> bool In(const Set& set, XqDbObjectId id) { return set.count(K(id)) > 0; }
    // Copies the pairs in stored order, and comparing vectors is sensitive to that order and to
    // the direction of each pair: 2-1 is not 1-2. A symbol without an entry gives an empty list,
    // so an empty result does not tell a missing entry from an empty one.
    Pairs PairsOf(XqDbObjectId id) {
        auto it = store->throughPinPairs.find(K(id));
        return it == store->throughPinPairs.end() ? Pairs() : Pairs(it->second.begin(), it->second.end());
    }
    std::string Display(XqDbObjectId id) {
        auto it = store->displayNames.find(K(id));
        return it == store->displayNames.end() ? std::string("<none>") : std::string(it->second);
    }
    // The maps are keyed by const char*, so the device key is first turned into the pointer from
    // this store's own namePool; a pointer from another store's pool would not belong to this map.
    // The result points into the map and is null when nothing is filed under the key, so tests
    // assert on it before reading fields.
    const SymbolSetting* Setting(const StoreMap<const char*, SymbolSetting>& map, const std::string& deviceKey) {
        auto it = map.find(InternString(store->namePool, deviceKey));
        return it == map.end() ? nullptr : &it->second;
    }

    Fixture f;
    std::unique_ptr<CCadHelper> store;
    std::string path;
};

TEST_F(ClassificationTest, OperableSymbolsWithoutPins) {
    Collect();
    // push button with contacts: filed with its label, in no kind set, no pairs
    const SymbolSetting* pb = Setting(store->buttonsWithContacts, "PB1");
    ASSERT_NE(pb, nullptr);
    EXPECT_EQ(pb->kindLabel, "接点付き押しボタン");
    EXPECT_EQ(pb->option1, "PSWA");
    EXPECT_EQ(pb->key, K(f.pushButton));
    EXPECT_EQ(store->symbolTexts.at(K(f.pushButton)).kindLabel, "接点付き押しボタン");
    // Being filed as a button keeps the symbol out of the sequence symbols, and without pins there
    // is nothing to pair. The display name is still set.
    EXPECT_FALSE(In(store->sequenceSymbols, f.pushButton));
    EXPECT_TRUE(PairsOf(f.pushButton).empty());
    EXPECT_EQ(Display(f.pushButton), "PB1");
    // a lower-case psw does not qualify, but the symbol keeps its texts
    EXPECT_EQ(Setting(store->buttonsWithContacts, "PB2"), nullptr);
    EXPECT_EQ(store->symbolTexts.at(K(f.lowerPsw)).kindLabel, "");
    // cam switch: OPTION1 expanded from its placeholder, positions TAB-separated
    const SymbolSetting* cam = Setting(store->camSwitches, "OP1/CS1");
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->option1, "ALT");
    EXPECT_EQ(cam->option2, "N\t1\t2");
    EXPECT_EQ(cam->kindLabel, "カムスイッチ(ALT)");
    EXPECT_EQ(cam->panelNo, "OP1");
    const SymbolTexts& camTexts = store->symbolTexts.at(K(f.camSwitch));
    EXPECT_EQ(camTexts.option2, "N\t1\t2");
    EXPECT_EQ(camTexts.kindLabel, "カムスイッチ(ALT)");
    EXPECT_EQ(Display(f.camSwitch), "OP1/CS1");
}

TEST_F(ClassificationTest, CoilsAndKeepRelays) {
    Collect();
    // a two-pin coil is a sequence symbol even though the name pattern K* excludes
    const SymbolSetting* coil = Setting(store->coilSettings, "K1");
    ASSERT_NE(coil, nullptr);
    EXPECT_EQ(coil->kindLabel, "コイル");
    EXPECT_EQ(coil->setting1, "3");
    EXPECT_TRUE(In(store->sequenceSymbols, f.coil));
    EXPECT_EQ(PairsOf(f.coil), (Pairs{{1, 2}}));
    EXPECT_EQ(store->symbolTexts.at(K(f.coil)).kindLabel, "コイル");

    // KeepSetPins holds the two pins inside S(...). The pair list has the S pair first and the R
    // pair second, so S(1:2),R(3:4) gives 1-2 and then 3-4.
    EXPECT_EQ(store->keepSetPins.at(K(f.keepCoil)), (KeepSetPins{1, 2}));
    EXPECT_EQ(PairsOf(f.keepCoil), (Pairs{{1, 2}, {3, 4}}));
    EXPECT_FALSE(In(store->unpairedSymbols, f.keepCoil));
    // marked by the OPTION2 pattern alone (", " separates the two halves)
    EXPECT_EQ(store->keepSetPins.at(K(f.keepByPattern)), (KeepSetPins{2, 1}));
    EXPECT_EQ(PairsOf(f.keepByPattern), (Pairs{{2, 1}, {4, 3}}));
    // OPTION1 KEEP without parentheses
    EXPECT_EQ(PairsOf(f.keepNoParens), (Pairs{{0, 0}, {0, 0}}));
    EXPECT_EQ(store->keepSetPins.at(K(f.keepNoParens)), (KeepSetPins{0, 0}));
}

TEST_F(ClassificationTest, ThroughPinPairs) {
    Collect();
    // A changeover contact pairs its middle pin with both outer ones: 2-3 first, then 2-1. A
    // PIN_THRU of its own does not replace these pairs but goes in front, so 1:3 yields 1-3, 2-3,
    // 2-1.
    EXPECT_EQ(PairsOf(f.changeover), (Pairs{{2, 3}, {2, 1}}));
    EXPECT_EQ(PairsOf(f.changeoverThru), (Pairs{{1, 3}, {2, 3}, {2, 1}}));
    EXPECT_TRUE(In(store->unpairedSymbols, f.fourPinPlain));
    EXPECT_TRUE(PairsOf(f.fourPinPlain).empty());
    EXPECT_EQ(PairsOf(f.pinThruJunk), (Pairs{{1, 2}}));
    // the product's table (keys upper-cased) wins over the symbol's own PIN_THRU,
    // also for a block name written in lower case
    EXPECT_EQ(PairsOf(f.tableSymbol), (Pairs{{1, 4}, {2, 3}}));
}

TEST_F(ClassificationTest, TerminalsBypassAndUnits) {
    Collect();
    // Three forms of the same name are in play. The display name leaves out an empty unit,
    // CP1/X1/5; the device part holds name and pin, X1/5; the terminal key keeps the slot of the
    // empty unit, CP1//X1/5. Code that builds terminal keys must not collapse the double slash.
    EXPECT_TRUE(In(store->terminals, f.tbTerminal));
    EXPECT_EQ(Display(f.tbTerminal), "CP1/X1/5");
    EXPECT_EQ(store->deviceNameParts.at(K(f.tbTerminal)).deviceName, "X1/5");
    EXPECT_EQ(store->drawingTables.terminalKeys.at("CP1//X1/5"), K(f.tbTerminal));
    // a block in both the terminal and the index list is a terminal only
    EXPECT_TRUE(In(store->terminals, f.listTerminal));
    EXPECT_FALSE(In(store->bypassSymbols, f.listTerminal));
    EXPECT_EQ(Display(f.listTerminal), "T9/3");
    EXPECT_EQ(PairsOf(f.listTerminal), (Pairs{{1, 2}}));
    EXPECT_TRUE(In(store->bypassSymbols, f.bypass));
    EXPECT_FALSE(In(store->sequenceSymbols, f.bypass));
    // the unit symbol gets no display name, no pairs, no texts
    EXPECT_EQ(Display(f.unit), "<none>");
    EXPECT_TRUE(PairsOf(f.unit).empty());
    EXPECT_EQ(store->symbolTexts.count(K(f.unit)), 0u);
    // The unit uses the same key layout with an empty pin, hence the trailing slash. PIN_THRU is
    // stored exactly as written, blanks included; trimming happens when the entries are resolved
    // to terminals.
    EXPECT_EQ(store->drawingTables.unitPinThru.at("CP1//U1/"), "1:2, CN^3 : CN^4");
    // its PIN_THRU joins terminals 1-2 and, trimmed, CN^3-CN^4
    EXPECT_EQ(store->unitThroughLinks.at(K(f.unitTerm1)), (std::set<SymKey>{K(f.unitTerm2)}));
    EXPECT_EQ(store->unitThroughLinks.at(K(f.unitTerm2)), (std::set<SymKey>{K(f.unitTerm1)}));
    // Terminals with the panel and name of a unit symbol are kept out of the terminal set, and
    // their display name puts the pin in parentheses, not after a slash.
    EXPECT_FALSE(In(store->terminals, f.unitTerm1));
    EXPECT_FALSE(In(store->terminals, f.unitTerm2));
    EXPECT_EQ(Display(f.unitTerm1), "CP1/U1(1)");
    // Each join is stored in both directions, so the two entries 1-2 and CN^3-CN^4 make four keys
    // with one partner each.
    EXPECT_EQ(store->unitThroughLinks.size(), 4u);
    // In the key, connector and pin are joined by ^; in the display name the same pin reads CN-3.
    const SymKey cn3 = store->drawingTables.terminalKeys.at("CP1//U1/CN^3");
    EXPECT_EQ(std::string(store->displayNames.at(cn3)), "CP1/U1(CN-3)");
    // the terminal read later owns a repeated key
    EXPECT_EQ(store->drawingTables.terminalKeys.at("//X7/1"), K(f.dupTerm2));
}

TEST_F(ClassificationTest, SequenceSymbolsLampsAndContacts) {
    Collect();
    // The code is found although it is in lower case and in parentheses, so (rl) counts as RL. An
    // unknown code is still filed, with 256, so a lamp with a strange colour keeps its entry in
    // the table.
    EXPECT_EQ(store->lampColours.at(K(f.lampRed)), 1);
    EXPECT_EQ(store->lampColours.at(K(f.lampUnknown)), 256);
    // an attribute named like a sequence symbol of the library is no colour code
    EXPECT_EQ(store->lampColours.at(K(f.lampSkipsSeqName)), 3);
    EXPECT_EQ(store->lampColours.count(K(f.plainSeq)), 0u);
    EXPECT_TRUE(In(store->sequenceSymbols, f.lampRed));
    EXPECT_TRUE(In(store->sequenceSymbols, f.plainSeq));
    EXPECT_FALSE(In(store->sequenceSymbols, f.buzzer)) << "block pattern BUZZ* excludes";
    EXPECT_FALSE(In(store->sequenceSymbols, f.excludedByName)) << "name pattern X* excludes";
    // Exclusion affects the sequence set alone. The buzzer still gets its 1-2 pair.
    EXPECT_EQ(PairsOf(f.buzzer), (Pairs{{1, 2}}));

    // convSymbols takes in all three contacts tested here, and the two narrower sets split them:
    // -4 is a make contact, -2 goes to the others, and the changeover with -3 is in neither. A
    // contact missing from both sets is therefore not an error.
    EXPECT_TRUE(In(store->convSymbols, f.makeContact));
    EXPECT_TRUE(In(store->convMakeContacts, f.makeContact));
    EXPECT_TRUE(In(store->convOtherContacts, f.breakContact));
    EXPECT_FALSE(In(store->convMakeContacts, f.changeover));
    EXPECT_FALSE(In(store->convOtherContacts, f.changeover));
    EXPECT_TRUE(In(store->convSymbols, f.changeover));
    EXPECT_EQ(store->symbolTexts.at(K(f.makeContact)).setting1, "5");
    EXPECT_FALSE(In(store->sequenceSymbols, f.makeContact));
    EXPECT_EQ(store->relayValues.at(K(f.makeContact)), "-4");
    EXPECT_EQ(store->identValues.at(K(f.makeContact)), "SQ");
}

TEST_F(ClassificationTest, JumpsIoAndOtherIdents) {
    Collect();
    // The entry for A1 has one source and a set of targets, so several NXTO symbols can share a
    // code.
    const CrossReferenceEntry& ref = store->drawingTables.crossReferences.at("A1");
    EXPECT_EQ(ref.source, K(f.jumpFrom));
    EXPECT_EQ(ref.targets, (std::set<SymKey>{K(f.jumpTo)}));
    EXPECT_TRUE(In(store->drawingTables.jumpSymbols, f.jumpFrom));
    EXPECT_TRUE(In(store->drawingTables.jumpSymbols, f.jumpTo));
    EXPECT_EQ(store->identValues.count(K(f.jumpFrom)), 0u) << "a jump files nothing else";
    // IO terminals: with the prefixes off every IO terminal is an input
    EXPECT_EQ(IoInputPrefix(), "");
    EXPECT_TRUE(In(store->ioInputs, f.ioIn));
    EXPECT_TRUE(In(store->ioInputs, f.ioOut));
    EXPECT_TRUE(In(store->ioInputs, f.ioOther));
    // An IO display name has three parts: NAME, PIN1 and IOADRS.
    EXPECT_EQ(Display(f.ioIn), "IO1/A/X0");
    // any other IDENT: only the common texts
    EXPECT_EQ(store->identValues.at(K(f.other)), "XX");
    EXPECT_EQ(store->relayValues.at(K(f.other)), "-1");
    EXPECT_EQ(store->deviceNameParts.at(K(f.other)).deviceName, "Q1");
    EXPECT_EQ(Display(f.other), "<none>");
}

TEST_F(ClassificationTest, IoPrefixesInForceFromVersion21) {
    // The same three IO symbols as in the test before, now split by block name: IO_DEFIN1 starts
    // with the input prefix, IO_DEFOUT1 with the output prefix, and IO_OTHER with neither, which
    // makes it a common.
    Collect("21.0");
    EXPECT_EQ(IoInputPrefix(), "IO_DEFIN");
    EXPECT_EQ(IoOutputPrefix(), "IO_DEFOUT");
    EXPECT_TRUE(In(store->ioInputs, f.ioIn));
    EXPECT_TRUE(In(store->ioOutputs, f.ioOut));
    EXPECT_TRUE(In(store->ioCommons, f.ioOther));
    // a later collection while the feature is off empties them
    QBPRJ_CloseProject();
    // The prefix functions take no store, so their values are shared by all of them. This second
    // helper changes what the first one set, which means the prefixes describe the latest
    // collection. The project has to be closed before it runs, or version 21.0 would still be in
    // force.
    CCadHelper batch(false);
    batch.CollectProjectSymbols();
    EXPECT_EQ(IoInputPrefix(), "");
    EXPECT_EQ(IoOutputPrefix(), "");
}

TEST_F(ClassificationTest, IoPrefixesInForceByRegistryFlag) {
    // The flag must be set before Collect, which opens the project and reads the symbols in one
    // go. Version 9.5 is lower than the 21.0 used above, so the test turns on the flag and not on
    // the version.
    ASSERT_TRUE(os::SetMachineDword("SOFTWARE\\Tervane\\Parameters\\BypassVerChk", "TvkUseOPC", 1));
    Collect("9.5");
    EXPECT_TRUE(In(store->ioOutputs, f.ioOut));
}

TEST_F(ClassificationTest, ExcludedDrawingsAreNotRead) {
    OpenProject({{"fixture.dxf", &f.b}});
    // the project file marks nothing excluded; an excluded copy is made below
    torvik_test::ProjectBuilder project(TempFile("proj2"));
    project.name("two");
    project.drawing("a.dxf").noFile();
    project.drawing("b.dxf").noFile().included(false);
    project.write();
    f.b.save(project.path("a.dxf"));
    f.b.save(project.path("b.dxf"));
    ASSERT_TRUE(QBPRJ_OpenProject(project.folder()));
    CCadHelper s(true);
    s.CollectProjectSymbols();
    EXPECT_EQ(s.pathPool.Count(), 1u);
    EXPECT_NE(s.pathPool.Lookup(CString(project.path("a.dxf"))), nullptr);
    EXPECT_EQ(s.drawingDisplayNames.count(project.path("b.dxf")), 0u);
}

// A document is open but no project is, so the constructor argument alone decides: false looks for
// project drawings and finds none, true falls back to the open document. Collect is not called
// here, so the class's store and path stay unset and the helpers that use them cannot serve.
TEST_F(ClassificationTest, BatchModeWithoutProjectReadsNothing) {
    const std::string file = TempFile("loose.dxf");
    f.b.save(file);
    XqApDocument* document = nullptr;
    ASSERT_EQ(XqApDocManager::instance().openDocument(file, document), eOk);
    CCadHelper batch(false);
    batch.CollectProjectSymbols();
    EXPECT_TRUE(batch.identValues.empty());
    EXPECT_TRUE(batch.displayNames.empty());
    EXPECT_EQ(batch.wireNetwork, nullptr);
    // interactively the current drawing is read
    CCadHelper current(true);
    current.CollectProjectSymbols();
    EXPECT_EQ(current.identValues.size(), 34u) << "every symbol but the two jumps";
    EXPECT_NE(current.wireNetwork, nullptr);
    ASSERT_EQ(current.pathPool.Count(), 1u);
    // Takes the path as the store pooled it, since keys are built from that text. The assertion
    // above guarantees a single entry; with more, the lambda would keep whichever came last. This
    // local hides the member of the same name.
    std::string path;
    current.pathPool.ForEachText([&](std::string_view text) { path = text; });
    const SymKey coil = KeyOf(current, path, f.coil);
    EXPECT_TRUE(current.sequenceSymbols.count(coil));
}

} // namespace

// ---------------------------------------------------------------------------
// One table: attribute sets and what they become
// ---------------------------------------------------------------------------
namespace {

struct Row {
    const char* what;
    const char* block;
    AttributeList attributes;
    const char* kinds;    // the store's sets and tables that hold the symbol, in a fixed order
    const char* pairs;    // through-pin pairs "a-b a-b", "" for none
    const char* display;  // "<none>" when it has no display name
    const char* label;    // kind label of its texts, "<none>" when it has no texts
};

class ClassificationTableTest : public ExtractionTest {
protected:
    // The sets and tables that hold the key, as words.
    std::string Kinds(const SymKey& key) {
        std::string out;
        auto add = [&out](bool in, const char* word) {
            if (in) out += (out.empty() ? "" : " ") + std::string(word);
        };
        // The setting maps are keyed by device name, not by symbol, so the symbol is found by
        // scanning the values for its key.
        auto inSetting = [&key](const StoreMap<const char*, SymbolSetting>& map) {
            for (const auto& entry : map)
                if (entry.second.key == key) return true;
            return false;
        };
        // Power-source poles are kept in lists with drawing path and handle. The key is rebuilt
        // from those two by the store itself before it is compared.
        auto isPole = [this, &key]() {
            for (const auto* list : {&store->drawingTables.ps2Terminals, &store->drawingTables.ps3Terminals})
                for (const PowerSourceTerminal& pole : *list)
                    if (store->MakeSymKey(pole.drawingPath, pole.handle) == key) return true;
            return false;
        };
        add(isPole(), "pole");
        add(store->drawingTables.jumpSymbols.count(key) > 0, "jump");
        add(store->ioInputs.count(key) > 0, "io-in");
        add(store->ioOutputs.count(key) > 0, "io-out");
        add(store->ioCommons.count(key) > 0, "io-com");
        add(store->terminals.count(key) > 0, "terminal");
        add(store->bypassSymbols.count(key) > 0, "bypass");
        add(store->sequenceSymbols.count(key) > 0, "seq");
        add(store->convSymbols.count(key) > 0, "conv");
        add(store->convMakeContacts.count(key) > 0, "make");
        add(store->convOtherContacts.count(key) > 0, "other");
        add(store->unpairedSymbols.count(key) > 0, "unpaired");
        add(store->keepSetPins.count(key) > 0, "keep");
        add(inSetting(store->camSwitches), "cam");
        add(inSetting(store->buttonsWithContacts), "button");
        add(inSetting(store->coilSettings), "coil");
        add(store->lampColours.count(key) > 0, "lamp");
        return out;
    }
    // Writes the pairs as "1-2 3-4" in stored order, and as an empty text when the symbol has no
    // entry.
    std::string PairText(const SymKey& key) {
        std::string out;
        auto it = store->throughPinPairs.find(key);
        if (it == store->throughPinPairs.end()) return out;
        for (const ThroughPinPair& p : it->second)
            out += (out.empty() ? "" : " ") + std::to_string(p.fromPin) + "-" + std::to_string(p.toPin);
        return out;
    }

    std::unique_ptr<CCadHelper> store;
};

TEST_F(ClassificationTableTest, AttributeSetsToKinds) {
    // Many rows come in twos that differ in one point. IDENT is matched in any case and by its
    // start, so TB1 and tB are terminals but XTB and T are not, whereas the pole value s9 and the
    // option lswa fail for being lower case. The limit switch has RELAY COIL and still becomes a
    // button, not a coil. Terminals found by IDENT have no pairs or texts; the one found by its
    // block has both.
    const Row rows[] = {
        {"two-wire pole", "LNO", {{"IDENT", "LNO"}, {"NAME", "P24"}, {"PS2", "S1"}}, "pole", "", "<none>", "<none>"},
        {"three-wire pole", "LNO", {{"IDENT", "lno"}, {"NAME", "L1"}, {"PS3", "R2"}}, "pole", "", "<none>", "<none>"},
        {"pole value in lower case", "LNO", {{"IDENT", "LNO"}, {"NAME", "P9"}, {"PS2", "s9"}}, "", "", "<none>",
         "<none>"},
        {"jump source", "NXFR", {{"IDENT", "NXFRP"}, {"NX_REF_CODE", "J1"}}, "jump", "", "<none>", "<none>"},
        {"jump target", "NXTO", {{"IDENT", "nxto"}, {"NX_REF_CODE", "J1"}}, "jump", "", "<none>", "<none>"},
        {"IO input", "IO_DEFIN1", {{"IDENT", "IO"}, {"NAME", "IO1"}, {"PIN1", "A"}, {"IOADRS", "X0"}}, "io-in", "",
         "IO1/A/X0", "<none>"},
        {"IO output", "io_defout1", {{"IDENT", "IO"}, {"NAME", "IO2"}, {"PIN1", "B"}, {"IOADRS", "Y0"}}, "io-out", "",
         "IO2/B/Y0", "<none>"},
        {"IO common", "IO_OTHER", {{"IDENT", "IO"}, {"NAME", "IO3"}, {"PIN1", "C"}, {"IOADRS", "Z0"}}, "io-com", "",
         "IO3/C/Z0", "<none>"},
        {"terminal by IDENT", "TBLK", {{"IDENT", "TB1"}, {"NAME", "X1"}, {"BAN_NO", "CP1"}, {"PIN1", "5"}},
         "terminal", "", "CP1/X1/5", "<none>"},
        {"terminal by IDENT in mixed case", "TBLK", {{"IDENT", "tB"}, {"NAME", "X2"}, {"PIN1", "6"}}, "terminal", "",
         "X2/6", "<none>"},
        {"IDENT ending in TB", "TBLK", {{"IDENT", "XTB"}, {"NAME", "X3"}, {"PIN1", "7"}}, "", "", "<none>", "<none>"},
        {"IDENT T alone", "TBLK", {{"IDENT", "T"}, {"NAME", "X4"}, {"PIN1", "8"}}, "", "", "<none>", "<none>"},
        {"terminal by block list", "TERMX", {{"IDENT", "SQ"}, {"NAME", "T9"}, {"PIN1", "3"}}, "terminal", "1-2",
         "T9/3", ""},
        {"bypass", "IDX1", {{"IDENT", "SQ"}, {"NAME", "BP1"}}, "bypass", "1-2", "BP1", ""},
        {"unit", "UNIT1", {{"IDENT", "SQ"}, {"NAME", "U1"}, {"PIN_THRU", "1:2"}}, "", "", "<none>", "<none>"},
        {"cam switch", "CAMSW", {{"IDENT", "SQ"}, {"NAME", "CS1"}, {"RELAY", "SW"}, {"OPTION1", "alt_mbb"},
                                 {"OPTION2", "A,B"}},
         "cam", "", "CS1", "カムスイッチ(alt_mbb)"},
        {"push button", "PBCOIL", {{"IDENT", "SQ"}, {"NAME", "PB1"}, {"RELAY", "sw"}, {"OPTION1", "PSWA"}}, "button",
         "", "PB1", "接点付き押しボタン"},
        {"limit switch", "PBCOIL", {{"IDENT", "SQ"}, {"NAME", "LS1"}, {"RELAY", "COIL"}, {"OPTION1", "LSWB"}},
         "button", "", "LS1", "接点付き押しボタン"},
        {"push button in lower case", "PBCOIL", {{"IDENT", "SQ"}, {"NAME", "PB3"}, {"RELAY", "sw"}, {"OPTION1", "lswa"}},
         "", "", "PB3", ""},
        {"coil", "COIL", {{"IDENT", "SQ"}, {"NAME", "K1"}, {"RELAY", "coil"}, {"SETTING1", "2"}}, "seq coil", "1-2",
         "K1", "コイル"},
        {"keep coil", "KEEP4", {{"IDENT", "SQ"}, {"NAME", "KP1"}, {"RELAY", "COIL"}, {"OPTION1", "KEEP"},
                                {"OPTION2", "S(1:2),R(3:4)"}},
         "seq keep coil", "1-2 3-4", "KP1", "コイル"},
        {"four pins without pairs", "RELAY4", {{"IDENT", "SQ"}, {"NAME", "K2"}, {"RELAY", "-1"}}, "conv unpaired", "",
         "K2", ""},
        {"lamp with a colour code", "LAMP", {{"IDENT", "SQ"}, {"NAME", "PL1"}, {"COLOR", "GL"}}, "seq lamp", "1-2",
         "PL1", ""},
        {"lamp excluded by name", "LAMP", {{"IDENT", "SQ"}, {"NAME", "XL1"}, {"COLOR", "RL"}}, "lamp", "1-2", "XL1",
         ""},
        {"CONV make contact", "CONT_A", {{"IDENT", "SQ"}, {"NAME", "K1"}, {"RELAY", "-TGA"}}, "conv make", "1-2", "K1",
         ""},
        {"CONV break contact", "CONT_A", {{"IDENT", "SQ"}, {"NAME", "K1"}, {"RELAY", "-2"}}, "conv other", "1-2", "K1",
         ""},
        {"CONV changeover", "CONT_C", {{"IDENT", "SQ"}, {"NAME", "K1"}, {"RELAY", "-kc"}}, "conv", "2-3 2-1", "K1", ""},
        {"through pins from the table", "relay3p", {{"IDENT", "SQ"}, {"NAME", "K4"}, {"RELAY", "-1"}}, "conv",
         "1-4 2-3", "K4", ""},
        {"through pins of the symbol", "RELAY4", {{"IDENT", "SQ"}, {"NAME", "K5"}, {"RELAY", "-1"},
                                                  {"PIN_THRU", "1:3, 2:4"}},
         "conv", "1-3 2-4", "K5", ""},
        {"other IDENT", "SEQ2", {{"IDENT", "ZZ"}, {"NAME", "Q1"}}, "", "", "<none>", "<none>"},
    };
    // Each block a row names must be defined here with the same spelling, including the lower-case
    // io_defout1 and relay3p, which test that block names are matched regardless of case.
    SymbolDrawingBuilder b;
    b.block("LNO", {{0, 0}});
    b.block("NXFR", {{0, 0}});
    b.block("NXTO", {{0, 0}});
    b.block("IO_DEFIN1", {{0, 0}});
    b.block("io_defout1", {{0, 0}});
    b.block("IO_OTHER", {{0, 0}});
    b.block("TBLK", {{0, 0}, {5, 0}});
    b.block("TERMX", {{0, 0}, {5, 0}});
    b.block("IDX1", {{0, 0}, {5, 0}});
    b.block("UNIT1", {});
    b.block("CAMSW", {});
    b.block("PBCOIL", {});
    b.block("COIL", {{0, 0}, {0, 10}});
    b.block("KEEP4", {{0, 0}, {5, 0}, {10, 0}, {15, 0}});
    b.block("RELAY4", {{0, 0}, {5, 0}, {10, 0}, {15, 0}});
    b.block("LAMP", {{0, 0}, {5, 0}});
    b.block("CONT_A", {{0, 0}, {5, 0}});
    b.block("CONT_C", {{0, 0}, {5, 0}, {10, 0}});
    b.block("relay3p", {{0, 0}, {5, 0}, {10, 0}, {15, 0}});
    b.block("SEQ2", {{0, 0}, {5, 0}});
    std::vector<XqDbObjectId> ids;
    double y = 0;
    // ids[i] belongs to rows[i]; the checking loop depends on this matching order. Raising y per
    // row gives each symbol its own place.
    for (const Row& row : rows) ids.push_back(b.symbol(row.block, {0, y += 20}, row.attributes));
    // data version 21.0: the IO prefixes are in force
    OpenProject({{"table.dxf", &b}}, "21.0");
    store = std::make_unique<CCadHelper>(true);
    store->CollectProjectSymbols();
    const std::string path = ProjectPath("table.dxf");
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.what);
        const SymKey key = KeyOf(*store, path, ids[i]);
        EXPECT_EQ(Kinds(key), row.kinds);
        EXPECT_EQ(PairText(key), row.pairs);
        auto display = store->displayNames.find(key);
        EXPECT_EQ(display == store->displayNames.end() ? std::string("<none>") : std::string(display->second),
                  row.display);
        auto texts = store->symbolTexts.find(key);
        EXPECT_EQ(texts == store->symbolTexts.end() ? std::string("<none>") : texts->second.kindLabel.str(), row.label);
    }
    // The rows have no column for OPTION2, so the tab conversion is checked here. There is one cam
    // switch in the table, so begin() is that one.
    EXPECT_EQ(store->camSwitches.begin()->second.option2, "A\tB");
    // One target means the NXFRP row was taken as the source of J1 and not as a second target next
    // to the NXTO row.
    EXPECT_EQ(store->drawingTables.crossReferences.at("J1").targets.size(), 1u);
}

} // namespace

// Tags are found ignoring the case of the ASCII letters only: tags in other
// cases are the same tags, full-width and other non-ASCII tags are found as
// written, and of two tags that differ in case only the first in file order
// counts.
TEST_F(ExtractionTest, TagsInOtherCasesAndNonAsciiTags) {
    // Four coils, each with one twist in its tags. SETTING1 is the probe: it shows both which tag
    // was found and how a placeholder with a non-ASCII name is resolved.
    SymbolDrawingBuilder b;
    b.block("COIL", {{0, 0}, {0, 10}});
    const XqDbObjectId lower = b.symbol("COIL", {0, 0},
                                        {{"ident", "SQ"}, {"name", "K5"}, {"Relay", "Coil"}, {"setting1", "7"}});
    // The full-width name tag is not NAME, so the device name stays empty. The placeholder is
    // written in full-width small letters and the tag in full-width capitals; those are not folded
    // together, so the placeholder expands to nothing.
    const XqDbObjectId fullWidth = b.symbol("COIL", {0, 20},
                                            {{"IDENT", "SQ"}, {"ＮＡＭＥ", "K6"}, {"RELAY", "COIL"},
                                             {"SETTING1", "$ｎａｍｅ$"}});
    // The first placeholder matches its tag exactly and gives x, the hyphen is copied, and the
    // second has no tag to match and gives nothing: the result is "x-". An unknown placeholder
    // thus vanishes without disturbing the text around it.
    const XqDbObjectId kanji = b.symbol("COIL", {0, 40},
                                        {{"IDENT", "SQ"}, {"NAME", "K7"}, {"RELAY", "COIL"}, {"名前", "x"},
                                         {"SETTING1", "$名前$-$ＮＡＭＥ$"}});
    const XqDbObjectId twice = b.symbol("COIL", {0, 60},
                                        {{"IDENT", "SQ"}, {"NAME", "K8"}, {"name", "K9"}, {"RELAY", "COIL"},
                                         {"Setting1", "1"}, {"SETTING1", "2"}});
    OpenProject({{"tags.dxf", &b}});
    CCadHelper store(true);
    store.CollectProjectSymbols();
    const std::string path = ProjectPath("tags.dxf");
    auto setting = [&](const char* device) -> std::string {
        auto it = store.coilSettings.find(InternString(store.namePool, device));
        return it == store.coilSettings.end() ? std::string("<none>") : it->second.setting1;
    };
    struct Row {
        XqDbObjectId id;
        const char* device;  // NAME as found
        const char* relay;   // RELAY as found
        const char* setting; // SETTING1, placeholders expanded
    };
    const Row rows[] = {
        {lower, "K5", "Coil", "7"},
        {fullWidth, "", "COIL", ""},
        {kanji, "K7", "COIL", "x-"},
        {twice, "K8", "COIL", "1"},
    };
    for (const Row& row : rows) {
        const SymKey key = KeyOf(store, path, row.id);
        EXPECT_EQ(store.identValues.at(key), "SQ") << row.device;
        // The value is kept in its original spelling, Coil for the first row, although the symbol
        // is classified as a coil regardless of case.
        EXPECT_EQ(store.relayValues.at(key), row.relay) << row.device;
        EXPECT_EQ(store.deviceNameParts.at(key).deviceName, row.device);
        EXPECT_EQ(setting(row.device), row.setting) << row.device;
        EXPECT_TRUE(store.sequenceSymbols.count(key)) << row.device;
    }
}

// The name parts of each symbol's slot, and of the setting filed for a cam
// switch, a push button with contacts and a coil, whichever parts it has; a
// terminal's slot keeps panel and unit beside its device text.
TEST_F(ExtractionTest, NamePartsOfSlotsAndFiledSettings) {
    SymbolDrawingBuilder b;
    b.block("COIL", {{0, 0}, {0, 10}});
    b.block("CAMSW", {});
    b.block("PBCOIL", {});
    b.block("TERMX", {{0, 0}, {5, 0}});
    b.block("TBLK", {{0, 0}, {5, 0}});
    const XqDbObjectId coil = b.symbol(
        "COIL", {0, 0}, {{"IDENT", "SQ"}, {"NAME", "K1"}, {"BAN_NO", "CP1"}, {"UNIT_NO", "U2"}, {"RELAY", "COIL"}});
    const XqDbObjectId cam = b.symbol("CAMSW", {0, 20},
                                      {{"IDENT", "SQ"}, {"NAME", "CS1"}, {"UNIT_NO", "U3"}, {"RELAY", "coil"},
                                       {"OPTION1", "MOM"}});
    const XqDbObjectId button = b.symbol(
        "PBCOIL", {0, 40}, {{"IDENT", "SQ"}, {"NAME", "PB1"}, {"BAN_NO", "OP2"}, {"RELAY", "sw"}, {"OPTION1", "LSW"}});
    const XqDbObjectId listTerm = b.symbol(
        "TERMX", {0, 60}, {{"IDENT", "SQ"}, {"NAME", "T9"}, {"BAN_NO", "CP4"}, {"UNIT_NO", "U4"}, {"PIN1", "3"}});
    const XqDbObjectId tbTerm =
        b.symbol("TBLK", {0, 80}, {{"IDENT", "TB"}, {"NAME", "X1"}, {"UNIT_NO", "U5"}, {"PIN1", "5"}});
    // No name, panel, unit or pin. The symbol still gets a slot, with all its parts empty, and
    // files no setting.
    const XqDbObjectId bare = b.symbol("COIL", {0, 100}, {{"IDENT", "SQ"}, {"RELAY", "-1"}});
    OpenProject({{"names.dxf", &b}});
    CCadHelper store(true);
    store.CollectProjectSymbols();
    const std::string path = ProjectPath("names.dxf");
    const StoreMap<const char*, SymbolSetting>* none = nullptr;
    // The device key drops an empty unit but keeps the slash of an empty panel when a unit
    // follows: CP1/U2/K1, OP2/PB1 and /U3/CS1. Rows without a settings map skip the second half of
    // the loop. For terminals the device part includes the pin, as in T9/3.
    struct Row {
        XqDbObjectId id;
        const char* panel;
        const char* unit;
        const char* device; // of the slot
        const StoreMap<const char*, SymbolSetting>* settings;
        const char* deviceKey; // of the filed setting
    };
    const Row rows[] = {
        {coil, "CP1", "U2", "K1", &store.coilSettings, "CP1/U2/K1"},
        {cam, "", "U3", "CS1", &store.camSwitches, "/U3/CS1"},
        {button, "OP2", "", "PB1", &store.buttonsWithContacts, "OP2/PB1"},
        {listTerm, "CP4", "U4", "T9/3", none, ""},
        {tbTerm, "", "U5", "X1/5", none, ""},
        {bare, "", "", "", none, ""},
    };
    for (const Row& row : rows) {
        const SymKey key = KeyOf(store, path, row.id);
        const DeviceNameParts& parts = store.deviceNameParts.at(key);
        EXPECT_EQ(parts.panelNo, row.panel) << row.device;
        EXPECT_EQ(parts.unitNo, row.unit) << row.device;
        EXPECT_EQ(parts.deviceName, row.device);
        EXPECT_EQ(parts.extra, "") << row.device;
        if (!row.settings) continue;
        auto it = row.settings->find(InternString(store.namePool, row.deviceKey));
        ASSERT_NE(it, row.settings->end()) << row.deviceKey;
        EXPECT_EQ(it->second.panelNo, row.panel) << row.deviceKey;
        EXPECT_EQ(it->second.unitNo, row.unit) << row.deviceKey;
        EXPECT_EQ(it->second.deviceName, row.device) << row.deviceKey;
        EXPECT_EQ(it->second.key, key) << row.deviceKey;
    }
    // Each of the three settings was found in its own map above, so a total of three proves that
    // none is filed twice. This matters for the cam switch, whose RELAY coil could also have put
    // it among the coils.
    EXPECT_EQ(store.coilSettings.size() + store.camSwitches.size() + store.buttonsWithContacts.size(), 3u);
}

// The walk's name parts and attribute texts are the store's pooled texts:
// equal texts of symbols on different drawings are one text, and each reads
// as the attribute it came from.
TEST_F(ExtractionTest, NamePartsAndTextsOfTheWalkArePooledOnce) {
    // The drawings overlap by design: both coils share panel, unit and setting, and the contact on
    // the second drawing has the name of the coil on the first. Sharing across drawings, and not
    // just within one, is thereby put to the test.
    SymbolDrawingBuilder first;
    first.block("COIL", {{0, 0}, {0, 10}});
    const XqDbObjectId coil = first.symbol("COIL", {0, 0},
                                           {{"IDENT", "SQ"}, {"NAME", "K1"}, {"BAN_NO", "CP1"}, {"UNIT_NO", "U2"},
                                            {"RELAY", "COIL"}, {"SETTING1", "5"}});
    SymbolDrawingBuilder second;
    second.block("COIL", {{0, 0}, {0, 10}});
    second.block("CONT", {{0, 0}, {0, 10}});
    const XqDbObjectId other = second.symbol("COIL", {0, 0},
                                             {{"IDENT", "SQ"}, {"NAME", "K2"}, {"BAN_NO", "CP1"}, {"UNIT_NO", "U2"},
                                              {"RELAY", "COIL"}, {"SETTING1", "5"}});
    const XqDbObjectId contact = second.symbol(
        "CONT", {0, 20}, {{"IDENT", "SQ"}, {"NAME", "K1"}, {"BAN_NO", "CP1"}, {"RELAY", "-4"}, {"OPTION1", "X,Y"}});
    OpenProject({{"one.dxf", &first}, {"two.dxf", &second}});
    CCadHelper store(true);
    store.CollectProjectSymbols();
    // References and not copies, because the checks below compare the addresses of the strings
    // these store entries refer to.
    const DeviceNameParts& a = store.deviceNameParts.at(KeyOf(store, ProjectPath("one.dxf"), coil));
    const DeviceNameParts& b = store.deviceNameParts.at(KeyOf(store, ProjectPath("two.dxf"), other));
    const DeviceNameParts& c = store.deviceNameParts.at(KeyOf(store, ProjectPath("two.dxf"), contact));
    EXPECT_EQ(a.deviceName, "K1");
    EXPECT_EQ(b.deviceName, "K2");
    EXPECT_EQ(c.deviceName, "K1");
    EXPECT_EQ(c.unitNo, "");
    // Equal addresses mean one string object, which is stronger than equal content. The contents
    // are checked first, so a shared but wrong text would be noticed too.
    EXPECT_EQ(&a.deviceName.str(), &c.deviceName.str()) << "one text for the coil and its contact";
    EXPECT_EQ(&a.panelNo.str(), &b.panelNo.str());
    EXPECT_EQ(&a.panelNo.str(), &c.panelNo.str());
    EXPECT_EQ(&a.unitNo.str(), &b.unitNo.str());
    // Goes through every slot in the store, including the empty parts, so no text may hold a
    // string of its own, whatever symbol it came from.
    for (const auto& [key, parts] : store.deviceNameParts)
        for (const StoreText* text : {&parts.panelNo, &parts.unitNo, &parts.deviceName, &parts.extra})
            EXPECT_FALSE(text->Owns()) << *text;
    const SymbolTexts& coilTexts = store.symbolTexts.at(KeyOf(store, ProjectPath("one.dxf"), coil));
    const SymbolTexts& otherTexts = store.symbolTexts.at(KeyOf(store, ProjectPath("two.dxf"), other));
    const SymbolTexts& contactTexts = store.symbolTexts.at(KeyOf(store, ProjectPath("two.dxf"), contact));
    EXPECT_EQ(coilTexts.setting1, "5");
    EXPECT_EQ(&coilTexts.setting1.str(), &otherTexts.setting1.str());
    // The kind label is pooled as well, although it is not an attribute text: both coils point to
    // the same コイル.
    EXPECT_EQ(&coilTexts.kindLabel.str(), &otherTexts.kindLabel.str());
    // The comma stays here. Turning commas into tabs, as seen in a cam switch's OPTION2, does not
    // apply to the OPTION1 of a contact.
    EXPECT_EQ(contactTexts.option1, "X,Y");
    for (const auto& [key, texts] : store.symbolTexts)
        for (const StoreText* text : {&texts.option1, &texts.option2, &texts.setting1, &texts.kindLabel})
            EXPECT_FALSE(text->Owns()) << *text;
    // Every distinct non-empty text once: K1, K2, CP1, U2, 5, X,Y and the
    // coil label.
    EXPECT_EQ(store.symbolTextPool.Count(), 7u);
}
