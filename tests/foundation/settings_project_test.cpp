// The readers of the project's "MerixTorvik.ini": [Lamp] and [CheckShort].

#include "foundation/ProjectSettings.h"
#include "settings_fixture.h"

namespace {

using Patterns = std::set<std::string>;
using Colours = std::map<std::string, int>;
using Texts = std::vector<std::string>;

} // namespace

// Each test opens a project with a given settings text, calls a reader and compares its return
// value as well as the containers it filled. The readers add to what the caller passes in, and
// they can return false after having added something, so the two results are checked separately.
TEST_F(SettingsTest, LampSettingsGiveThePatternsAndTheColourOfEachCode) {
    openProject("[Lamp]\r\n"
                "Symbol=PL*,LAMP?\r\n"
                "Count=5\r\n"
                "Item0=rl,赤,1\r\n"
                "Item1=GL,緑,3\r\n"
                "Item2=RL,赤(後),5\r\n"   // the same code again: the later colour
                "Item3=WL,白\r\n"         // no third field: 6
                "Item4=YL,黄,yellow\r\n"  // a third field that is no number: 0
                "[CheckShort]\r\nSymbolCount=1\r\nSymbol1=TB*\r\n");
    // Both containers start with an entry, so a reader that cleared or replaced them would fail
    // the comparison below.
    Patterns patterns{"OLD*"};
    Colours colours{{"OLD", 9}};
    EXPECT_TRUE(ReadLampSettings(patterns, colours));
    EXPECT_EQ(patterns, (Patterns{"OLD*", "PL*", "LAMP?"}));
    // Codes are stored in upper case, so "rl" of Item0 and "RL" of Item2 share one key: it first
    // gets 1 and then 5. The second field of an item does not appear in the results.
    EXPECT_EQ(colours, (Colours{{"OLD", 9}, {"RL", 5}, {"GL", 3}, {"WL", 6}, {"YL", 0}}));
}

TEST_F(SettingsTest, LampSettingsEdgeCases) {
    struct Case {
        const char* name;
        const char* ini;
        bool result;
        Patterns patterns;
        Colours colours;
    };
    // The result is false whenever Count gives no number above 0, yet the patterns of Symbol have
    // been added by then, so false does not mean that nothing changed. A missing Symbol key gives
    // one empty pattern, but a missing section gives none. With a Count of 2000000000 the reading
    // has to stop at the first missing item, or the row would not end in a reasonable time.
    // "Item0=" does not stop it: it gives the empty code with the default colour 6.
    const Case cases[] = {
        {"no Symbol key: one empty pattern", "[Lamp]\nCount=1\nItem0=RL,Red,1\n", true, {""}, {{"RL", 1}}},
        {"Count 0: patterns already added", "[Lamp]\nSymbol=PL*\nCount=0\nItem0=RL,Red,1\n", false, {"PL*"}, {}},
        {"no Count", "[Lamp]\nSymbol=PL*\nItem0=RL,Red,1\n", false, {"PL*"}, {}},
        {"Count no number", "[Lamp]\nSymbol=PL*\nCount=many\nItem0=RL,Red,1\n", false, {"PL*"}, {}},
        {"empty pieces of Symbol are patterns", "[Lamp]\nSymbol=A,,B\nCount=1\nItem0=RL,,2\n", true, {"A", "", "B"},
         {{"RL", 2}}},
        {"the items end at the first missing one", "[Lamp]\nSymbol=PL*\nCount=3\nItem0=RL,Red,1\nItem2=GL,Green,3\n",
         true, {"PL*"}, {{"RL", 1}}},
        {"a count far beyond the items", "[Lamp]\nSymbol=PL*\nCount=2000000000\nItem0=RL,Red,1\n", true, {"PL*"},
         {{"RL", 1}}},
        {"an empty item is an item", "[Lamp]\nSymbol=PL*\nCount=2\nItem0=\nItem1=GL,Green,3\n", true, {"PL*"},
         {{"", 6}, {"GL", 3}}},
        {"Count below 0", "[Lamp]\nSymbol=PL*\nCount=-2\n", false, {"PL*"}, {}},
        {"no [Lamp]", "[CheckShort]\nSymbolCount=1\nSymbol1=TB*\n", false, {}, {}},
        {"items counted from 0", "[Lamp]\nSymbol=PL*\nCount=1\nItem1=GL,Green,3\nItem0=RL,Red,4\n", true, {"PL*"},
         {{"RL", 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // From the second row on this ends the project of the row before; in the first row it is
        // called with no project open.
        QBPRJ_CloseProject();
        openProject(c.ini);
        // New containers for each row, because the readers would otherwise add to the results of
        // the row before.
        Patterns patterns;
        Colours colours;
        EXPECT_EQ(ReadLampSettings(patterns, colours), c.result);
        EXPECT_EQ(patterns, c.patterns);
        EXPECT_EQ(colours, c.colours);
    }
}

TEST_F(SettingsTest, ReadersAddNothingWithoutProjectFolderOrFile) {
    const char* ini = "[Lamp]\nSymbol=PL*\nCount=1\nItem0=RL,Red,1\n[CheckShort]\nSymbolCount=1\nSymbol1=TB*\n";
    // Runs both readers on empty containers and expects false and no additions from each. The text
    // passed in names the situation in a failure message, since the same checks run for five of
    // them.
    auto readsNothing = [](const char* what) {
        SCOPED_TRACE(what);
        Patterns patterns;
        Colours colours;
        EXPECT_FALSE(ReadLampSettings(patterns, colours));
        EXPECT_TRUE(patterns.empty());
        EXPECT_TRUE(colours.empty());
        Texts symbols, names, layers;
        EXPECT_FALSE(ReadShortCheckSettings(symbols, names, layers));
        EXPECT_TRUE(symbols.empty() && names.empty() && layers.empty());
    };
    readsNothing("no project");

    openProject(nullptr);
    readsNothing("no MerixTorvik.ini");
    QBPRJ_CloseProject();

    // The file in the project folder is not the one of the settings folder.
    openProject(nullptr);
    // The text would satisfy both readers, so taking the file from the wrong folder would show up
    // at once.
    writeFile(tmp.file("project/MerixTorvik.ini"), ini);
    readsNothing("file beside the project file, not in its settings folder");
    QBPRJ_CloseProject();

    openProject(ini);
    // The project is opened with a complete settings file first, so only the loss of the folder
    // can make the readers come back empty.
    std::filesystem::remove_all(tmp.file("project/conf"));
    readsNothing("settings folder missing");
    QBPRJ_CloseProject();

    openProject(ini);
    // The project stays open while the manager is switched off. It has to be switched on again
    // before the last check, which reads from this same project without reopening it.
    WelkoProjectManager::instance().setAvailable(false);
    readsNothing("project manager unavailable");
    WelkoProjectManager::instance().setAvailable(true);

    Patterns patterns;
    Colours colours;
    EXPECT_TRUE(ReadLampSettings(patterns, colours));  // and with everything there, it reads
}

TEST_F(SettingsTest, ShortCheckSettingsGiveSymbolsNamesAndLayers) {
    openProject("[CheckShort]\n"
                "SymbolCount=4\n"
                "Symbol1=TB*\n"
                "Symbol2=CN?\n"
                "Symbol4=XX\n"        // Symbol3 is missing: the list ends there
                "NameCount=3\n"
                "Name1=K*\n"
                "Name2=\n"            // empty: passed over
                "Name3=ＭＣ*\n"
                "ExclusiveLayer=A,B,,C\n");
    Texts symbols{"OLD"}, names, layers{"L0"};
    EXPECT_TRUE(ReadShortCheckSettings(symbols, names, layers));
    // A missing key and an empty value are treated differently. Symbol3 does not exist, so the
    // reading ends after two symbols and XX is not reached, although SymbolCount is 4. "Name2="
    // exists but is empty, so it is skipped and Name3 is still read.
    EXPECT_EQ(symbols, (Texts{"OLD", "TB*", "CN?"}));
    EXPECT_EQ(names, (Texts{"K*", "ＭＣ*"}));
    EXPECT_EQ(layers, (Texts{"L0", "A", "B"}));  // up to the first empty piece
}

TEST_F(SettingsTest, ShortCheckSettingsEdgeCases) {
    struct Case {
        const char* name;
        const char* ini;
        bool result;
        Texts symbols, names, layers;
    };
    // One symbol or one name makes the result true; layers alone do not, though they are still
    // returned. A count is read from its leading digits, so "2 entries" counts as 2 and "x" gives
    // nothing. The layers end at the first empty piece, so ",A" gives no layer at all, unlike
    // Symbol in [Lamp], where empty pieces are kept.
    const Case cases[] = {
        {"only layers: false, layers returned", "[CheckShort]\nExclusiveLayer=A,B,,C\n", false, {}, {}, {"A", "B"}},
        {"names alone are enough", "[CheckShort]\nNameCount=1\nName1=K*\n", true, {}, {"K*"}, {}},
        {"counts that are no number", "[CheckShort]\nSymbolCount=x\nSymbol1=TB*\nNameCount=\nName1=K*\n", false, {}, {}, {}},
        {"keys beyond the count are not read", "[CheckShort]\nSymbolCount=1\nSymbol1=A\nSymbol2=B\n", true, {"A"}, {}, {}},
        {"symbols numbered from 1", "[CheckShort]\nSymbolCount=1\nSymbol0=A\nSymbol1=B\n", true, {"B"}, {}, {}},
        {"a count with text after the number", "[CheckShort]\nSymbolCount=2 entries\nSymbol1=A\nSymbol2=B\n", true,
         {"A", "B"}, {}, {}},
        {"counts far beyond the keys", "[CheckShort]\nSymbolCount=2000000000\nSymbol1=A\nNameCount=2000000000\n", true,
         {"A"}, {}, {}},
        {"layers start empty", "[CheckShort]\nSymbolCount=1\nSymbol1=A\nExclusiveLayer=,A\n", true, {"A"}, {}, {}},
        {"no [CheckShort]", "[Lamp]\nSymbol=PL*\n", false, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QBPRJ_CloseProject();
        openProject(c.ini);
        Texts symbols, names, layers;
        EXPECT_EQ(ReadShortCheckSettings(symbols, names, layers), c.result);
        EXPECT_EQ(symbols, c.symbols);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(layers, c.layers);
    }
}

TEST_F(SettingsTest, ShortCheckSettingsIntoClassLibraryArrays) {
    openProject("[CheckShort]\nSymbolCount=1\nSymbol1=TB*\nNameCount=1\nName1=K*\nExclusiveLayer=W1,W2\n");
    // The same reader call has to work with CStringArray as with a vector of strings. The sizes
    // are asserted before any element is read, so a short array ends the test instead of being
    // indexed past its end.
    CStringArray symbols, names, layers;
    EXPECT_TRUE(ReadShortCheckSettings(symbols, names, layers));
    ASSERT_EQ(symbols.GetSize(), 1);
    EXPECT_EQ(symbols[0], "TB*");
    ASSERT_EQ(names.GetSize(), 1);
    EXPECT_EQ(names[0], "K*");
    ASSERT_EQ(layers.GetSize(), 2);
    EXPECT_EQ(layers[1], "W2");
}

TEST(SplitAtComma, KeepsEmptyPieces) {
    EXPECT_EQ(SplitAtComma(""), (Texts{""}));
    EXPECT_EQ(SplitAtComma("A"), (Texts{"A"}));
    // The number of pieces is one more than the number of commas: three commas give four pieces
    // here, the last one empty. By the same rule an empty text gives one empty piece rather than
    // none.
    EXPECT_EQ(SplitAtComma("A,,B,"), (Texts{"A", "", "B", ""}));
}
