// Small string and list functions.

#include "foundation/StringListUtil.h"

#include <gtest/gtest.h>

// Runs tables of inputs through the list, device name and lookup functions and compares whole
// results. No fixture is needed, as everything the functions work on is passed in.
TEST(MoveNToFront, PutsNFirstOnce) {
    struct Case {
        const char* list;
        const char* result;
    };
    // An N counts in either case and only as a whole field, so NX stays where it is. A list that
    // already starts with "n" keeps that spelling, while one moved from further back becomes "N":
    // "L,N,N,R,n" loses all three and gives "N,L,R". Empty fields survive, as in "L,,N" to "N,L,".
    const Case cases[] = {
        {"L,N,R", "N,L,R"}, {"N,L,R", "N,L,R"}, {"L,R", "N,L,R"},   {"L,n,R", "N,L,R"},
        {"L,NX,N", "N,L,NX"}, {"", "N,"},     {"n,L", "n,L"},     {"L,N,N,R,n", "N,L,R"},
        {"L,,N", "N,L,"},   {"N", "N"},       {"L", "N,L"},
    };
    for (const Case& c : cases) {
        std::string list = c.list;
        MoveNToFront(',', list);
        EXPECT_EQ(list, c.result) << c.list;
    }
    std::string tabs = "L\tN\tR";
    MoveNToFront('\t', tabs);
    EXPECT_EQ(tabs, "N\tL\tR");
    std::string commasInTabList = "L,N\tR";  // only the separator divides fields
    MoveNToFront('\t', commasInTabList);
    EXPECT_EQ(commasInTabList, "N\tL,N\tR");
}

// The two parts are not treated alike: an empty unit vanishes with its slash, but an empty panel
// keeps its slash when a unit follows, giving "/U2/K1".
TEST(FormatDeviceName, JoinsPanelAndUnitThatAreGiven) {
    EXPECT_EQ(FormatDeviceName("K1", "P1", "U2"), "P1/U2/K1");
    EXPECT_EQ(FormatDeviceName("K1", "P1", ""), "P1/K1");
    EXPECT_EQ(FormatDeviceName("K1", "", "U2"), "/U2/K1");
    EXPECT_EQ(FormatDeviceName("K1", "", ""), "K1");
    EXPECT_EQ(FormatDeviceName("", "P1", ""), "P1/");
}

TEST(FormatDeviceName, MadeInABufferReplacesWhatTheBufferHeld) {
    // One buffer through every shape, a long name before shorter ones.
    struct Case {
        const char *device, *panel, *unit, *expected;
    };
    const Case cases[] = {{"RELAY-CONTACT-0001", "PANEL-01", "UNIT-07", "PANEL-01/UNIT-07/RELAY-CONTACT-0001"},
                          {"K1", "P1", "", "P1/K1"},
                          {"K1", "", "U2", "/U2/K1"},
                          {"K1", "", "", "K1"},
                          {"", "", "", ""},
                          {"", "P1", "U2", "P1/U2/"}};
    // Starts filled and is not cleared between cases, so text kept from an earlier, longer name
    // would show in the next comparison.
    std::string buffer = "left over";
    for (const Case& c : cases) {
        FormatDeviceNameInto(buffer, c.device, c.panel, c.unit);
        EXPECT_EQ(buffer, c.expected);
        EXPECT_EQ(FormatDeviceName(c.device, c.panel, c.unit), c.expected);
    }
}

TEST(ArrayLookups, FindValuesAndTextsIgnoringCase) {
    CUIntArray numbers;
    numbers.Add(3);
    numbers.Add(7001);
    EXPECT_TRUE(UIntArrayContains(7001, numbers));
    EXPECT_FALSE(UIntArrayContains(7002, numbers));
    EXPECT_FALSE(UIntArrayContains(0, CUIntArray()));
    EXPECT_TRUE(UIntArrayContains(3u, std::vector<unsigned>{1, 3}));
    EXPECT_FALSE(UIntArrayContains(2u, std::vector<unsigned>{1, 3}));

    CStringArray names;
    names.Add("Sheet::Main");
    names.Add("ＡＢＣ");
    EXPECT_TRUE(StringInArrayNoCase("sheet::MAIN", names));
    EXPECT_TRUE(StringInArrayNoCase("ａｂｃ", names));  // full-width letters fold too
    EXPECT_FALSE(StringInArrayNoCase("Sheet::Main2", names));
    // A null text is simply not found.
    EXPECT_FALSE(StringInArrayNoCase(nullptr, names));
    EXPECT_TRUE(StringInArrayNoCase(std::string("PS2"), std::vector<std::string>{"ps3", "ps2"}));
    EXPECT_FALSE(StringInArrayNoCase(std::string("PS"), std::vector<std::string>{"ps3", "ps2"}));
}
