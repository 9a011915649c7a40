// The power-source choice of a store being built: the drawing scope, the
// source list, the refusals and their codes, batch mode, and the dialogs
// missing.

#include "netconn_fixture.h"

#include "platform/cad/core/XqCommandLine.h"
#include "platform/product/wiring/WireNetwork.h"

using namespace nettest;

namespace {

// The tests reach the choice in two ways. BuildExtractionStore runs it as part of a whole build
// and reports just success or failure, while Choose runs it alone and hands back its result code.
class PowerSourceChoiceTest : public PowerSourceTest {
protected:
    // sheet1: a two-wire source 1 (P1-N1) and a three-wire source 2
    // (L1-L2-L3); sheet2: a two-wire source 3 (P3-N3); sheet3: no source.
    void OpenSourcesProject() {
        SymbolDrawingBuilder a, b, c;
        DefineBlocks(a);
        DefineBlocks(b);
        DefineBlocks(c);
        Coil(c, {50, 50}, "K9");
        Pole(a, {10, 100}, "PS2", "S1", "P1");
        // Poles with the same tag and number form one source: S1 and D1 make S1-D1, listed by
        // their names as "PS2 P1-N1". R2, S2 and T2 likewise make R2-S2-T2.
        Pole(a, {10, 0}, "PS2", "D1", "N1");
        Pole(a, {200, 100}, "PS3", "R2", "L1");
        Pole(a, {200, 90}, "PS3", "S2", "L2");
        Pole(a, {200, 80}, "PS3", "T2", "L3");
        Pole(b, {10, 100}, "PS2", "S3", "P3");
        // The part after the comma is the pole's colour, so this pole has the label D3 and the
        // colour 4.
        Pole(b, {10, 0}, "PS2", "D3,4", "N3");
        OpenProject({{"sheet1.dxf", &a}, {"sheet2.dxf", &b}, {"sheet3.dxf", &c}});
    }

    // Runs the choice on a store of the test's own (current while it runs).
    int Choose(CCadHelper& store) {
        CCadHelper* previous = g_extractionStore;
        g_extractionStore = &store;
        // The symbols are collected before the choice runs, because the sources are made from the
        // poles found in them.
        store.CollectProjectSymbols();
        int result = SelectPowerSources(store);
        // The store belongs to the caller and is a local object in these tests, so the global
        // pointer must not keep its address after the call.
        g_extractionStore = previous;
        return result;
    }

    // A failed ASSERT returns from this helper alone, not from the calling test, and it needs a
    // function that returns void.
    void OpenAsCurrentDocument(const std::string& path) {
        XqApDocument* document = nullptr;
        ASSERT_EQ(XQRX10_OpenDocument(XQRX10_DocumentManager(), path.c_str(), document), eOk) << path;
        ASSERT_EQ(XQRX10_MakeDocumentCurrent(document, true), eOk);
    }

    // The two-wire sources of all drawings come before the three-wire ones, so P3-N3 of sheet2
    // stands ahead of L1-L2-L3 of sheet1. The indices given to AnswerSources count in this order.
    const std::vector<std::string> kAllLines{"PS2 P1-N1", "PS2 P3-N3", "PS3 L1-L2-L3"};
};

} // namespace

TEST_F(PowerSourceChoiceTest, AllDrawingsOfferEverySourceAndKeepTheChosenOnes) {
    OpenSourcesProject();
    // Answers are queued before the build and used in the order of the questions: the scope first,
    // then the source list. Scope 2 means all drawings, 1 picked drawings and 0 the current
    // drawing.
    AnswerScope(2);
    AnswerSources({0}, false); // P1-N1 left out, the check box cleared
    ASSERT_TRUE(BuildExtractionStore(true));
    EXPECT_TRUE(user.done());
    EXPECT_EQ(shownLines, kAllLines);
    ASSERT_NE(g_extractionStore, nullptr);
    EXPECT_EQ(Labels(g_extractionStore->twoTerminalSources), (std::vector<std::string>{"S3-D3"}));
    EXPECT_EQ(Labels(g_extractionStore->threeTerminalSources), (std::vector<std::string>{"R2-S2-T2"}));
    EXPECT_EQ(g_extractionStore->sourceDialogCheck, 0);
    // The colour of the D3 pole rides along.
    EXPECT_EQ(g_extractionStore->twoTerminalSources[0].poles[1].colour, 4);
}

TEST_F(PowerSourceChoiceTest, ChosenIndicesSelectTwoWireThenThreeWireSources) {
    OpenSourcesProject();
    AnswerScope(2);
    // One index runs over both kinds. With two two-wire sources in front, index 2 is the first
    // three-wire source, so 0 and 2 keep S1-D1 and R2-S2-T2.
    AnswerSources({1}); // P3-N3 left out: indices 0 and 2 come back
    ASSERT_TRUE(BuildExtractionStore(true));
    EXPECT_EQ(Labels(g_extractionStore->twoTerminalSources), (std::vector<std::string>{"S1-D1"}));
    EXPECT_EQ(Labels(g_extractionStore->threeTerminalSources), (std::vector<std::string>{"R2-S2-T2"}));
    EXPECT_EQ(g_extractionStore->sourceDialogCheck, 1);
}

TEST_F(PowerSourceChoiceTest, TheCurrentDrawingScopeKeepsOnlyItsSources) {
    OpenSourcesProject();
    OpenAsCurrentDocument(ProjectPath("sheet2.dxf"));
    AnswerScope(0);
    // An empty list leaves nothing out, so the one source offered is kept.
    AnswerSources({});
    ASSERT_TRUE(BuildExtractionStore(true));
    EXPECT_EQ(shownLines, (std::vector<std::string>{"PS2 P3-N3"}));
    EXPECT_EQ(Labels(g_extractionStore->twoTerminalSources), (std::vector<std::string>{"S3-D3"}));
    EXPECT_TRUE(g_extractionStore->threeTerminalSources.empty());
}

TEST_F(PowerSourceChoiceTest, ACurrentDrawingOutsideTheProjectIsRefusedWithAMessage) {
    OpenSourcesProject();
    SymbolDrawingBuilder other;
    other.save(TempFile("other.dxf"));
    OpenAsCurrentDocument(TempFile("other.dxf"));
    std::string printed;
    // The sink writes into a local string, so the previous sink has to be back before the test
    // ends. The check in between is an EXPECT, since a failing ASSERT would skip the restoring
    // line.
    XqCommandLineSink previous = XqSetCommandLineSink([&](std::string_view text) { printed += text; });
    AnswerScope(0);
    EXPECT_FALSE(BuildExtractionStore(true));
    XqSetCommandLineSink(previous);
    EXPECT_EQ(g_extractionStore, nullptr);
    EXPECT_TRUE(user.done()); // the source list was not shown
    EXPECT_NE(printed.find("\nThe drawing " + TempFile("other.dxf") + " cannot be used."), std::string::npos)
        << printed;
}

TEST_F(PowerSourceChoiceTest, ChosenDrawingsComeFromTheProductsDrawingPicker) {
    OpenSourcesProject();
    AnswerScope(1);
    xq::UserAnswer picked;
    picked.text = "sheet1.dxf";
    // Scope 1 adds a question between the scope and the source list: the picker, answered with the
    // name of a drawing.
    user.expect(UserRequestKind::GetString, "Drawings", picked);
    AnswerSources({});
    ASSERT_TRUE(BuildExtractionStore(true));
    EXPECT_EQ(shownLines, (std::vector<std::string>{"PS2 P1-N1", "PS3 L1-L2-L3"}));
}

TEST_F(PowerSourceChoiceTest, RefusalsGiveTheirCodesAndShowNothingFurther) {
    struct Case {
        const char* name;
        std::function<void(PowerSourceChoiceTest&)> script;
        int code;
    };
    // Cancelling the picker gives the same code as cancelling the scope question. The source list
    // has a code of its own.
    const Case cases[] = {
        {"scope cancelled", [](PowerSourceChoiceTest& t) { t.CancelScope(); }, kDrawingScopeCancelled},
        {"picker cancelled",
         [](PowerSourceChoiceTest& t) {
             t.AnswerScope(1);
             t.user.expect(UserRequestKind::GetString, "Drawings", Code(-5002));
         },
         kDrawingScopeCancelled},
        {"source list cancelled",
         [](PowerSourceChoiceTest& t) {
             t.AnswerScope(2);
             t.CancelSources();
         },
         kPowerSourceChoiceCancelled},
    };
    OpenSourcesProject();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.script(*this);
        // Each case gets a fresh store, so nothing collected for one refusal carries over to the
        // next.
        CCadHelper store(true);
        EXPECT_EQ(Choose(store), c.code);
        EXPECT_TRUE(user.done());
    }
}

TEST_F(PowerSourceChoiceTest, ACancelledChoiceLeavesNoStoreAndNoOpenNetwork) {
    OpenSourcesProject();
    WireNetItem node;
    std::string address;
    AnswerScope(2);
    // The list is answered by an action instead of CancelSources, so that the store can be looked
    // at while the list is open.
    user.expect(UserRequestKind::ModalDialog, "dialog 1855", xq::ScriptedUser::Action([&](const xq::UserRequest& r) {
        // While the list is shown the store holds the network of the drawings.
        EXPECT_NE(g_extractionStore, nullptr);
        // EXPECT_NE does not stop the action, so the pointer is tested again before it is used.
        if (g_extractionStore) {
            const PowerSourceTerminal& pole = g_extractionStore->twoTerminalSources.at(0).poles.at(0);
            // The node outlives the store and serves as a probe: its address can be read while the
            // network is open and no longer once the network is released.
            node = KARVONT_SymbolNode(pole.drawingPath, pole.handle, g_extractionStore->wireNetwork);
            std::string whileOpen;
            EXPECT_TRUE(KARVONT_AttachedSymbolAddress(node, whileOpen));
        }
        xq::gui::ClickButton(DialogOf(r), IDCANCEL);
        return Code(IDCANCEL);
    }));
    EXPECT_FALSE(BuildExtractionStore(true));
    EXPECT_EQ(g_extractionStore, nullptr);
    // An empty node would make the lookup below fail for the wrong reason and prove nothing.
    ASSERT_FALSE(node.isNone());
    EXPECT_FALSE(KARVONT_AttachedSymbolAddress(node, address)) << "the network of the refused store is still open";
}

TEST_F(PowerSourceChoiceTest, NoSourceInTheScopeIsReportedInAMessageBox) {
    SymbolDrawingBuilder a;
    DefineBlocks(a);
    // Neither pole completes a source: S1 lacks its D1, and R1 lacks the S1 and T1 of its own tag
    // PS3.
    Pole(a, {10, 100}, "PS2", "S1", "P1"); // no D1: no source
    Pole(a, {10, 0}, "PS3", "R1", "L1");
    OpenProject({{"sheet1.dxf", &a}});
    AnswerScope(2);
    user.expect(UserRequestKind::MessageBox, kNoPowerSourceFallbackText, Code(IDOK));
    CCadHelper store(true);
    EXPECT_EQ(Choose(store), kNoPowerSource);
    EXPECT_TRUE(user.done());

    // The same through the build: refused, no store.
    AnswerScope(2);
    // The message box comes once in each run, so it is queued again for the build.
    user.expect(UserRequestKind::MessageBox, kNoPowerSourceFallbackText, Code(IDOK));
    EXPECT_FALSE(BuildExtractionStore(true));
    EXPECT_EQ(g_extractionStore, nullptr);
}

TEST_F(PowerSourceChoiceTest, ChosenDrawingsWithoutSourcesLeaveNoSource) {
    OpenSourcesProject();
    AnswerScope(1);
    xq::UserAnswer picked;
    picked.text = "sheet3.dxf";
    user.expect(UserRequestKind::GetString, "Drawings", picked);
    user.expect(UserRequestKind::MessageBox, kNoPowerSourceFallbackText, Code(IDOK));
    {
        CCadHelper store(true);
        EXPECT_EQ(Choose(store), kNoPowerSource);
    }
    // A pick that names no drawing of the project gives none: as a cancel.
    AnswerScope(1);
    // No message box is queued here: an unknown name ends the choice at the picker, before any
    // sources are looked for.
    picked.text = "nothing-of-the-project.dxf";
    user.expect(UserRequestKind::GetString, "Drawings", picked);
    {
        CCadHelper store(true);
        EXPECT_EQ(Choose(store), kDrawingScopeCancelled);
    }
    EXPECT_TRUE(user.done());
}

TEST_F(PowerSourceChoiceTest, BatchModeAsksNothingAndKeepsEverySource) {
    OpenSourcesProject();
    ASSERT_TRUE(BuildExtractionStore(false)); // any request to the user would fail the test
    EXPECT_TRUE(user.received().empty());
    EXPECT_EQ(Labels(g_extractionStore->twoTerminalSources), (std::vector<std::string>{"S1-D1", "S3-D3"}));
    EXPECT_EQ(Labels(g_extractionStore->threeTerminalSources), (std::vector<std::string>{"R2-S2-T2"}));
    // With no dialog to change it, the check value is 1, the same as when the list is answered
    // with its box left alone.
    EXPECT_EQ(g_extractionStore->sourceDialogCheck, 1);
}

TEST_F(PowerSourceChoiceTest, WithoutTheDialogsInstalledTheChoiceIsACancel) {
    OpenSourcesProject();
    // Installing returns the hooks that were there before. They are kept in this variable until
    // the end, because the second install below takes the source list from them and the last one
    // restores them for later tests.
    PowerSourceDialogHooks previous = InstallPowerSourceDialogs({});
    {
        CCadHelper store(true);
        EXPECT_EQ(Choose(store), kDrawingScopeCancelled);
    }
    // Only the source list installed: the scope question still cancels.
    InstallPowerSourceDialogs(PowerSourceDialogHooks{{}, previous.chooseSources});
    EXPECT_FALSE(BuildExtractionStore(true));
    EXPECT_EQ(g_extractionStore, nullptr);
    InstallPowerSourceDialogs(previous);
    EXPECT_TRUE(user.received().empty());
}

TEST_F(PowerSourceChoiceTest, WithoutAProjectTheCurrentDrawingIsUsedWithoutTheScopeQuestion) {
    SymbolDrawingBuilder a;
    DefineBlocks(a);
    Pole(a, {10, 100}, "PS2", "S1", "P1");
    Pole(a, {10, 0}, "PS2", "D1", "N1");
    a.save(TempFile("alone.dxf"));
    OpenAsCurrentDocument(TempFile("alone.dxf"));
    // No project was opened, so only the source list is answered; a scope question would find no
    // answer prepared.
    AnswerSources({});
    ASSERT_TRUE(BuildExtractionStore(true));
    EXPECT_EQ(shownLines, (std::vector<std::string>{"PS2 P1-N1"}));

    // No dialog installed: the list counts as cancelled.
    ReleaseExtractionStore();
    PowerSourceDialogHooks previous = InstallPowerSourceDialogs({});
    CCadHelper store(true);
    // The code differs from the project case above. There the missing scope dialog cancels first,
    // while here that question is skipped and the missing source list is what cancels.
    EXPECT_EQ(Choose(store), kPowerSourceChoiceCancelled);
    InstallPowerSourceDialogs(previous);
}

// Every refused choice leaves no store and gives back the network that the
// symbol walk opened: the scope question cancelled, no source in the scope,
// the source list cancelled.
TEST_F(PowerSourceChoiceTest, EveryRefusedChoiceReleasesTheStoresNetwork) {
    struct Case {
        const char* name;
        UserRequestKind kind;
        const char* request; // the request during which the network is looked at
        int answer;          // the button that ends it
        bool scopeFirst;     // the scope question is answered (all drawings) before it
    };
    // Dialog 1860 is the scope question and 1855 the source list, which is reached only after a
    // scope has been answered.
    const Case cases[] = {
        {"scope cancelled", UserRequestKind::ModalDialog, "dialog 1860", IDCANCEL, false},
        {"source list cancelled", UserRequestKind::ModalDialog, "dialog 1855", IDCANCEL, true},
    };
    OpenSourcesProject();
    // The node of the first pole in the store's network while the user is asked.
    auto noteNode = [](WireNetItem& node) {
        // Returning early leaves the node empty, which the ASSERT after the build reports. The
        // poles are read from the collected tables because those are filled by the time the scope
        // question is shown.
        if (!g_extractionStore || g_extractionStore->drawingTables.ps2Terminals.empty()) return;
        const PowerSourceTerminal& pole = g_extractionStore->drawingTables.ps2Terminals[0];
        node = KARVONT_SymbolNode(pole.drawingPath, pole.handle, g_extractionStore->wireNetwork);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WireNetItem node;
        if (c.scopeFirst) AnswerScope(2);
        // The action runs inside BuildExtractionStore in the same pass of the loop, so the node it
        // captures by reference is still alive.
        user.expect(c.kind, c.request, xq::ScriptedUser::Action([&, c](const xq::UserRequest& r) {
            noteNode(node);
            xq::gui::ClickButton(DialogOf(r), c.answer);
            return Code(c.answer);
        }));
        EXPECT_FALSE(BuildExtractionStore(true));
        EXPECT_TRUE(user.done());
        EXPECT_EQ(g_extractionStore, nullptr);
        ASSERT_FALSE(node.isNone()) << "the store had no network while the user was asked";
        std::string address;
        EXPECT_FALSE(KARVONT_AttachedSymbolAddress(node, address)) << "the network of the refused store is still open";
    }
}

TEST_F(PowerSourceChoiceTest, NoSourceInTheScopeReleasesTheStoresNetwork) {
    OpenSourcesProject();
    WireNetItem node;
    AnswerScope(1);
    xq::UserAnswer picked;
    picked.text = "sheet3.dxf"; // no source there
    user.expect(UserRequestKind::GetString, "Drawings", picked);
    user.expect(UserRequestKind::MessageBox, kNoPowerSourceFallbackText,
                xq::ScriptedUser::Action([&](const xq::UserRequest&) {
                    // The poles of sheet1 and sheet2 are in the tables although only sheet3 was
                    // picked: the whole project is collected before the scope narrows it. That is
                    // why there is a node to probe even though no source is found.
                    if (g_extractionStore && !g_extractionStore->drawingTables.ps2Terminals.empty()) {
                        const PowerSourceTerminal& pole = g_extractionStore->drawingTables.ps2Terminals[0];
                        node = KARVONT_SymbolNode(pole.drawingPath, pole.handle, g_extractionStore->wireNetwork);
                    }
                    return Code(IDOK);
                }));
    EXPECT_FALSE(BuildExtractionStore(true));
    EXPECT_TRUE(user.done());
    EXPECT_EQ(g_extractionStore, nullptr);
    ASSERT_FALSE(node.isNone());
    std::string address;
    EXPECT_FALSE(KARVONT_AttachedSymbolAddress(node, address)) << "the network of the refused store is still open";
}
