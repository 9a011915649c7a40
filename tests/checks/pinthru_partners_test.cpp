// Pin-through partners: the scan of pin-through texts and the sources of
// the text (table file, PIN_THRU, OPTION2 of a keep relay, changeover pins).

#include "checks_fixture.h"

#include "checks/PinThruPartners.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One scan: the text, the pin asked about and the partners expected for it. The lists are compared
// as vectors, so the order counts too: pin 2 in "1:2,2:3" must give 1 before 3.
struct ScanCase {
    const char* text;
    int pin;
    std::vector<int> partners;
};

TEST(PinThruScan, PairsAreReadAsPairs) {
    const ScanCase cases[] = {
        {"1:2", 1, {2}},
        {"1:2", 2, {1}},
        {"1:2", 3, {}},
        // A pin in two pairs has both partners, never itself.
        {"1:2,2:3", 2, {1, 3}},
        {"1:2,2:3", 1, {2}},
        {"1:2,2:3", 3, {2}},
        {"1:2,3:4", 4, {3}},
        {"1:4,2:3", 3, {2}},
        // Partners are single characters.
        {"1:23", 1, {2}},
        {"1:23", 3, {}},
        {"S(1:2),R(3:4)", 1, {2}},
        {"S(1:2),R(3:4)", 2, {1}},
        {"S(1:2),R(3:4)", 4, {3}},
        {"S(1:2),R(3:4)", 5, {}},
        {"2", 2, {}},
        {"", 1, {}},
    };
    for (const ScanCase& c : cases) {
        // A new list for each case, so no partner found in one text can show up in the next.
        std::vector<int> partners;
        ScanPinThruText(c.text, c.pin, partners);
        EXPECT_EQ(partners, c.partners) << "\"" << c.text << "\" pin " << c.pin;
    }
}

class PinThruPartnersTest : public chktest::CheckTest {
public:
    // One drawing with every kind of pin-through symbol, as the current
    // document.
    void SetUp() override {
        chktest::CheckTest::SetUp();
        SymbolDrawingBuilder b;
        DefineBlocks(b);
        // This symbol has no PIN_THRU or OPTION2, so its partners have to come from the table
        // entry for its block name.
        table = HandleOf(b.symbol("RELAY3P", {10, 100}, {{"IDENT", "SQ"}, {"NAME", "R1"}, {"RELAY", "-1"}, {"PIN3", "3"}}));
        attribute = HandleOf(b.symbol("CONT_A", {30, 100}, {{"IDENT", "SQ"}, {"NAME", "U1"}, {"PIN_THRU", "1:2,2:3"}}));
        keep = HandleOf(b.symbol("COIL", {50, 100},
                                 {{"IDENT", "SQ"}, {"NAME", "KR1"}, {"RELAY", "COIL"}, {"OPTION1", "KEEP"},
                                  {"OPTION2", "S(1:2), R(3:4)"}}));
        // $SPIN$ stands for the symbol's own SPIN value. With 1:2 put in, OPTION2 reads
        // S(1:2),R(3:4), and pin 2 gets partner 1. Unlike the keep symbol above, this one has no
        // OPTION1.
        keepPlaceholder = HandleOf(b.symbol("COIL", {60, 100},
                                            {{"IDENT", "SQ"}, {"NAME", "KR2"}, {"RELAY", "COIL"}, {"SPIN", "1:2"},
                                             {"OPTION2", "S($SPIN$),R(3:4)"}}));
        changeover = HandleOf(b.symbol("CONT_C", {70, 100}, {{"IDENT", "SQ"}, {"NAME", "K1"}, {"RELAY", "-3"}, {"PIN3", "B"}}));
        // Same block and PIN3 as the changeover symbol but with RELAY -1 instead of -3, so pin 2
        // loses the partners 1 and 3 it has there.
        threePin = HandleOf(b.symbol("CONT_C", {90, 100}, {{"IDENT", "SQ"}, {"NAME", "K2"}, {"RELAY", "-1"}, {"PIN3", "B"}}));
        plain = HandleOf(b.symbol("CONT_A", {110, 100}, {{"IDENT", "SQ"}, {"NAME", "K3"}, {"RELAY", "-1"}}));
        noSymbol = HandleOf(b.wire({0, 0}, {10, 0}));
        // Opened only after every symbol is placed. The handles alone are not enough for a lookup,
        // since Partners combines them with this path.
        path = OpenAsCurrent(b, "pinthru.dxf");
    }

    // Asks without a reset, so a table that is already loaded stays in use between calls.
    int Partners(const std::string& handle, int pin, std::vector<int>& out) {
        return GetPinThruPartners(RefOf(path, handle), pin, out, false);
    }

    std::string path;
    // Handle texts of the symbols.
    std::string table, attribute, keep, keepPlaceholder, changeover, threePin, plain, noSymbol;
};

TEST_F(PinThruPartnersTest, SourcesOfTheText) {
    struct Case {
        const char* name;
        // A pointer to the fixture's member, which lets the table of cases name a symbol; the
        // handle itself is read through this in the loop.
        std::string PinThruPartnersTest::*symbol;
        int pin;
        // 1 can come with an empty list, as for pin 7 of the keep relay, where OPTION2 settles the
        // answer. 0 is expected for a PIN3 symbol whose pin has no partner, and -1 where there is
        // no pin-through symbol.
        int result;
        std::vector<int> partners;
    };
    const Case cases[] = {
        {"table entry of the block name", &PinThruPartnersTest::table, 1, 1, {4}},
        {"table entry, second pair", &PinThruPartnersTest::table, 3, 1, {2}},
        {"PIN_THRU attribute", &PinThruPartnersTest::attribute, 2, 1, {1, 3}},
        {"keep relay OPTION2", &PinThruPartnersTest::keep, 1, 1, {2}},
        {"keep relay OPTION2, reverse side", &PinThruPartnersTest::keep, 2, 1, {1}},
        {"keep relay OPTION2 decides without a partner", &PinThruPartnersTest::keep, 7, 1, {}},
        {"OPTION2 with a placeholder", &PinThruPartnersTest::keepPlaceholder, 2, 1, {1}},
        {"changeover common pin", &PinThruPartnersTest::changeover, 2, 1, {1, 3}},
        {"changeover break pin", &PinThruPartnersTest::changeover, 3, 1, {2}},
        {"changeover make pin", &PinThruPartnersTest::changeover, 1, 0, {}},
        {"three pins, no changeover", &PinThruPartnersTest::threePin, 2, 0, {}},
        {"no pin-through symbol", &PinThruPartnersTest::plain, 1, -1, {}},
        {"not a symbol", &PinThruPartnersTest::noSymbol, 1, -1, {}},
    };
    for (const Case& c : cases) {
        // The 99 is a leftover that must be gone afterwards, also when the result is 0 or -1.
        std::vector<int> partners{99};
        EXPECT_EQ(Partners(this->*c.symbol, c.pin, partners), c.result) << c.name;
        EXPECT_EQ(partners, c.partners) << c.name;
    }
    std::vector<int> partners;
    EXPECT_EQ(GetPinThruPartners(EntityRef(), 1, partners, false), -1);
}

TEST_F(PinThruPartnersTest, ResetEmptiesTheTableAndItIsReadAgain) {
    std::vector<int> partners;
    // This call has to come before the file is rewritten: it makes sure the old entry, pairing 1
    // with 4, is the one loaded.
    ASSERT_EQ(Partners(table, 1, partners), 1);
    EXPECT_EQ(partners, std::vector<int>{4});

    // The table file changes: the loaded table stays until a reset.
    chktest::WriteText(TempFile("product/pinthru/TvkPinThru.ini"), "[Symbol]\nRELAY3P=(1:2)\n");
    ASSERT_EQ(Partners(table, 1, partners), 1);
    EXPECT_EQ(partners, std::vector<int>{4});

    // The reset call itself finds nothing, even for a pin with an entry. The next ordinary call
    // reads the new file, where (1:2) gives partner 2.
    EXPECT_EQ(GetPinThruPartners(RefOf(path, table), 1, partners, true), 0);
    EXPECT_TRUE(partners.empty());
    ASSERT_EQ(Partners(table, 1, partners), 1);
    EXPECT_EQ(partners, std::vector<int>{2});
}

} // namespace
