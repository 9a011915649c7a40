// The item names of the ordinary sequence-symbol class of the symbol library.

#include "foundation/SequenceSymbolNames.h"
#include "settings_fixture.h"

namespace {

using Names = std::set<std::string>;

// Each test writes a small tab-separated symbol library, loads the names from it and compares the
// whole set. LoadSequenceSymbolNames adds to the set it is given, so names put in beforehand have
// to survive.
class SymbolNamesTest : public SettingsTest {
protected:
    // Writes the complete file each time, so a second call in a test replaces the earlier library.
    void library(const std::string& lines) {
        writeFile(tmp.file("symbol-library.tsv"), "# class\tkind\toption\tname\tflags\tident\trelay\n" + lines);
    }
};

} // namespace

TEST_F(SymbolNamesTest, ItemsOfTheSqClassWithoutHiddenAndSpecItems) {
    library("CL\tCOIL\t\tRY\t0x0\tRY\t\n"
            "SQ\tSEQ\t\tPB\t0x0\tPB\t\n"
            "SQ\tSEQ\t\tPIN\t0x10\tPIN\t\n"          // stands for PIN1, PIN2 ...
            "SQ\tSEQ\t\tSPEC1\t0x0\tSPEC1\t\n"       // SPEC* is left out
            "SQ\tSEQ\t\tspecial\t0x0\tspecial\t\n"   // ignoring case
            "SQ\tSEQ\t\tHIDDEN\t0x1000010\tHIDDEN\t\n"
            "SQ\tSEQ\t\tLS\t16\tLS\t\n"
            "SQ\tSEQ\t\tXSPEC\t0x0\tXSPEC\t\n"
            "TB\tTBO\t\tTB1\t0x0\tTB1\t\n");
    Names names{"OLD"};
    LoadSequenceSymbolNames(names);
    // The flag value 0x10 adds a "*" to the name, and LS gets one too because its 16 is the same
    // value in decimal. HIDDEN has that bit as well, but the further bit in 0x1000010 keeps it
    // out. XSPEC stays because SPEC counts only at the start of a name.
    EXPECT_EQ(names, (Names{"OLD", "PB", "PIN*", "LS*", "XSPEC"}));
}

TEST_F(SymbolNamesTest, OnlyTheOrdinarySequenceClassCounts) {
    struct Case {
        const char* name;
        const char* lines;
        Names names;
    };
    // A class counts only if its name is SQ, its kind is SEQ and its option is empty. The rows
    // break one of these at a time.
    const Case cases[] = {
        {"kind and name ignore case", "sq\tseq\t\tPB\t0\tPB\t\n", {"PB"}},
        {"a class SQ of another kind", "SQ\tCOIL\t\tPB\t0\tPB\t\n", {}},
        {"a class of kind SEQ not named SQ", "SQ2\tSEQ\t\tPB\t0\tPB\t\n", {}},
        {"a class SQ with an option", "SQ\tSEQ\tPANEL\tPB\t0\tPB\t\n", {}},
        {"the first fitting class after others", "SQX\tSEQ\t\tA\t0\tA\t\nSQ\tSEQ\t\tB\t0\tB\t\n", {"B"}},
        {"an empty library", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        library(c.lines);
        Names names;
        LoadSequenceSymbolNames(names);
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(SymbolNamesTest, NoLibraryAddsNothing) {
    Names names{"KEPT"};
    LoadSequenceSymbolNames(names);  // the library file does not exist
    EXPECT_EQ(names, (Names{"KEPT"}));
    library("SQ\tSEQ\n");            // a line without an item name cannot be read
    LoadSequenceSymbolNames(names);
    EXPECT_EQ(names, (Names{"KEPT"}));
}
