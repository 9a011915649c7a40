// Names shared by the objects of drawings (layers, linetypes, styles, tags,
// block names): one text per name, freed with its last user, and the names a
// read hands out from its cache of recent names.

#include "platform/cad/db/XqDbDxfCommon.h"
#include "platform/cad/db/XqDbName.h"
#include "dxf_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(SharedName, EqualTextsShareOneTextThatGoesWithItsLastUser) {
    const std::size_t before = XqDbName::distinctCount();
    {
        XqDbName a("SharedNameTest-A");
        XqDbName b(std::string("SharedNameTest-") + "A");
        XqDbName c("SharedNameTest-C");
        EXPECT_EQ(a, b);
        EXPECT_EQ(&a.str(), &b.str());
        EXPECT_FALSE(a == c);
        EXPECT_EQ(c.str(), "SharedNameTest-C");
        EXPECT_EQ(XqDbName::distinctCount(), before + 2);
        {
            XqDbName copy = a;
            a = c; // "A" keeps its text: b and copy hold it
            EXPECT_EQ(copy.str(), "SharedNameTest-A");
            EXPECT_EQ(a.str(), "SharedNameTest-C");
        }
        b = c; // the last user of "A"
        EXPECT_EQ(XqDbName::distinctCount(), before + 1);
        const XqDbName& self = a;
        a = self; // itself: the text stays
        EXPECT_EQ(a.str(), "SharedNameTest-C");
    }
    EXPECT_EQ(XqDbName::distinctCount(), before);
    EXPECT_EQ(XqDbName(), XqDbName(""));
    EXPECT_EQ(XqDbName().str(), "");
}

// Names are kept by number: a freed text's number goes to the next new text
// while the names of other texts keep theirs, through many growths of the
// table of texts.
TEST(SharedName, NumbersOfFreedTextsAreGivenAgainWithoutMixingTexts) {
    std::vector<XqDbName> many;
    for (int i = 0; i < 5000; ++i) many.emplace_back("SharedNameMany-" + std::to_string(i));
    for (int i = 0; i < 5000; i += 2) many[i] = XqDbName(); // every other text freed
    std::vector<XqDbName> again;
    for (int i = 0; i < 5000; ++i) again.emplace_back("SharedNameAgain-" + std::to_string(i));
    for (int i = 1; i < 5000; i += 2) {
        ASSERT_EQ(many[i].str(), "SharedNameMany-" + std::to_string(i));
        ASSERT_EQ(many[i], XqDbName("SharedNameMany-" + std::to_string(i)));
    }
    for (int i = 0; i < 5000; ++i) {
        ASSERT_EQ(again[i].str(), "SharedNameAgain-" + std::to_string(i));
        ASSERT_FALSE(again[i] == many[i | 1]);
        ASSERT_FALSE(again[i] == XqDbName("SharedNameMany-" + std::to_string(i & ~1)));
    }
    EXPECT_EQ(many[0], XqDbName());
    // A freed text made again is equal to its new holders only.
    XqDbName back("SharedNameMany-0");
    EXPECT_EQ(back, XqDbName(std::string("SharedNameMany-0")));
    EXPECT_FALSE(back == many[0]);
}

// Texts freed in a random order, while others are made: every text still
// held is found again as the same name, and the count of texts is that of
// the texts held.
TEST(SharedName, TextsFreedInAnyOrderLeaveTheOthersFound) {
    const std::size_t before = XqDbName::distinctCount();
    std::mt19937 random(7);
    std::vector<std::pair<std::string, XqDbName>> held;
    std::size_t made = 0;
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 1500; ++i) {
            std::string text = "SharedNameOrder-" + std::to_string(made++);
            XqDbName name(text);
            held.emplace_back(std::move(text), std::move(name));
        }
        std::shuffle(held.begin(), held.end(), random);
        held.resize(held.size() / 2); // the rest freed, in the shuffled order
        for (const auto& [text, name] : held) {
            ASSERT_EQ(name.str(), text);
            ASSERT_EQ(XqDbName(text).number(), name.number()) << text;
        }
        ASSERT_EQ(XqDbName::distinctCount(), before + held.size()) << round;
    }
    held.clear();
    EXPECT_EQ(XqDbName::distinctCount(), before);
}

// A name's number is its text's: the same for equal names, another for
// another text, and given to a new text once its own text is freed.
TEST(SharedName, NumbersAreEqualExactlyWhenTheNamesAre) {
    XqDbName a("SharedNameNumber-A");
    const XqDbName b(std::string("SharedNameNumber-") + "A");
    const XqDbName c("SharedNameNumber-C");
    EXPECT_EQ(a.number(), b.number());
    EXPECT_NE(a.number(), c.number());
    EXPECT_NE(a.number(), XqDbName().number());
    const XqDbName copy = c;
    EXPECT_EQ(copy.number(), c.number());
    XqDbName lone("SharedNameNumber-Lone");
    const std::uint32_t freed = lone.number();
    lone = XqDbName(); // the last user of its text
    const XqDbName next("SharedNameNumber-Next");
    EXPECT_EQ(next.number(), freed);
    EXPECT_EQ(next.str(), "SharedNameNumber-Next");
    a = c;
    EXPECT_EQ(a.number(), c.number());
    EXPECT_NE(b.number(), c.number());
}

TEST(SharedName, EntitiesStartWithTheDefaultsAndChangeAlone) {
    XqDbLine a, b;
    XqDbMText m;
    XqDbAttribute t;
    EXPECT_EQ(a.layer(), "0");
    EXPECT_EQ(a.linetype(), "BYLAYER");
    EXPECT_EQ(m.textStyle(), "Standard");
    EXPECT_EQ(t.textStyle(), "Standard");
    EXPECT_EQ(t.tag(), "");
    a.setLayer("WIRE");
    EXPECT_EQ(a.layer(), "WIRE");
    EXPECT_EQ(b.layer(), "0");
    b.setLayer(a.layer());
    a.setLayer("SYM");
    EXPECT_EQ(b.layer(), "WIRE");
}

// A drawing whose entities change layer, linetype and style from one to the
// next, with names that the read's cache of recent names keeps in the same
// place (same length, same first and last byte), and non-ASCII names of a
// code page: every entity gets its own names.
TEST(SharedName, ReadGivesEveryEntityItsOwnNames) {
    std::vector<std::string> layers = {"AxB", "AyB", "AzB", "A1B", "0", "WIRE", "W", "\xC4rger", "\xC4rgfr"};
    for (int i = 0; i < 40; ++i) layers.push_back("L" + std::to_string(i));
    // Names of every length to 20 bytes, one of the same length, first and
    // last byte for every inner byte that differs: the cache compares them
    // a word at a time.
    for (std::size_t length = 3; length <= 20; ++length) {
        const std::string plain = "A" + std::string(length - 2, 'm') + "B";
        layers.push_back(plain);
        for (std::size_t at = 1; at + 1 < length; ++at) {
            std::string odd = plain;
            odd[at] = 'q';
            layers.push_back(odd);
        }
    }
    std::string text = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$DWGCODEPAGE\n3\nANSI_1252\n0\nENDSEC\n"
                       "0\nSECTION\n2\nENTITIES\n";
    int handle = 0x100;
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < layers.size(); ++i) {
            const std::string& layer = layers[round ? layers.size() - 1 - i : i];
            char h[16];
            std::snprintf(h, sizeof h, "%X", handle++);
            text += "0\nTEXT\n5\n" + std::string(h) + "\n8\n" + layer + "\n6\n" + layer + "T\n7\nS" + layer +
                    "\n10\n0.0\n20\n0.0\n30\n0.0\n40\n1.0\n1\n" + layer + "\n";
        }
    }
    text += "0\nENDSEC\n0\nEOF\n";
    XqDbDatabase db(false);
    ASSERT_EQ(XqDbReadDxfText(db, text, "names.dxf"), eOk) << db.lastError();
    auto utf8 = [](const std::string& s) {
        std::string out;
        for (unsigned char c : s) {
            if (c == 0xC4) out += "\xC3\x84"; // A with diaeresis
            else out += static_cast<char>(c);
        }
        return out;
    };
    std::size_t n = 0;
    for (const XqDbObjectId& id : db.modelSpace()->entityIds()) {
        auto* t = XqDbText::cast(id.object());
        ASSERT_NE(t, nullptr);
        std::string layer = utf8(t->textString());
        EXPECT_EQ(t->layer(), layer);
        EXPECT_EQ(t->linetype(), layer + "T");
        EXPECT_EQ(t->textStyle(), "S" + layer);
        ++n;
    }
    EXPECT_EQ(n, 2 * layers.size());
    // Unchanged, the drawing is written back as it came.
    EXPECT_EQ(XqDbWriteDxfText(db), text);
}

// The values of attributes are shared as names are: a read hands every
// attribute its own value (the empty one, values that the read's cache keeps
// in one place, values of a code page, escapes), equal values share one
// text, and setting one attribute's value leaves the others as they were.
TEST(SharedName, AttributeValuesOfAReadAreSharedAndEachKeepsItsOwn) {
    struct Case {
        std::string raw;      // as the file has it
        std::string expected; // as the attribute gives it
    };
    std::vector<Case> cases = {
        {"", ""},
        {"1", "1"},
        {"A1", "A1"},
        {"A2", "A2"},
        {"AxB", "AxB"},
        {"AyB", "AyB"},
        {"\xC4rger", "\xC3\x84rger"},
        {"\xC4rgfr", "\xC3\x84rgfr"},
        {"\\U+0041BC", "ABC"},
        {"ABC", "ABC"},
        {"Ladder sheet 1 of the project", "Ladder sheet 1 of the project"},
        {"Ladder sheet 2 of the project", "Ladder sheet 2 of the project"},
        {"LADDER 1", "LADDER 1"},
    };
    // Values of every length to 20 bytes differing in one inner byte only.
    for (std::size_t length = 3; length <= 20; ++length) {
        const std::string plain = "V" + std::string(length - 2, 'm') + "W";
        cases.push_back({plain, plain});
        for (std::size_t at = 1; at + 1 < length; ++at) {
            std::string odd = plain;
            odd[at] = 'q';
            cases.push_back({odd, odd});
        }
    }
    std::string text = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$DWGCODEPAGE\n3\nANSI_1252\n0\nENDSEC\n"
                       "0\nSECTION\n2\nENTITIES\n";
    int handle = 0x100;
    auto nextHandle = [&] {
        char h[16];
        std::snprintf(h, sizeof h, "%X", handle++);
        return std::string(h);
    };
    // Two references, the second with the values backwards, each value
    // under the tag of its place.
    std::vector<std::size_t> order;
    for (int round = 0; round < 2; ++round) {
        text += "0\nINSERT\n5\n" + nextHandle() + "\n8\n0\n66\n1\n2\nSYM\n10\n0.0\n20\n0.0\n30\n0.0\n";
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const std::size_t k = round ? cases.size() - 1 - i : i;
            order.push_back(k);
            text += "0\nATTRIB\n5\n" + nextHandle() + "\n8\n0\n10\n0.0\n20\n0.0\n30\n0.0\n40\n1.0\n1\n" +
                    cases[k].raw + "\n2\nT" + std::to_string(k) + "\n70\n0\n";
        }
        text += "0\nSEQEND\n5\n" + nextHandle() + "\n8\n0\n";
    }
    text += "0\nENDSEC\n0\nEOF\n";
    XqDbDatabase db(false);
    ASSERT_EQ(XqDbReadDxfText(db, text, "values.dxf"), eOk) << db.lastError();
    std::vector<XqDbAttribute*> attributes;
    for (const XqDbObjectId& id : db.modelSpace()->entityIds()) {
        auto* ref = XqDbBlockReference::cast(id.object());
        ASSERT_NE(ref, nullptr);
        for (const XqDbObjectId& a : ref->attributeIds()) attributes.push_back(XqDbAttribute::cast(a.object()));
    }
    ASSERT_EQ(attributes.size(), order.size());
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        const Case& c = cases[order[i]];
        ASSERT_NE(attributes[i], nullptr);
        EXPECT_EQ(attributes[i]->textString(), c.expected) << "raw '" << c.raw << "'";
        EXPECT_EQ(attributes[i]->tag(), "T" + std::to_string(order[i]));
        // Equal values share one text, others do not.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_EQ(attributes[i]->textShared() == attributes[j]->textShared(),
                      cases[order[j]].expected == c.expected)
                << "'" << c.expected << "' against '" << cases[order[j]].expected << "'";
    }
    // Unchanged, the drawing is written back as it came.
    EXPECT_EQ(XqDbWriteDxfText(db), text);

    // One attribute's value set: it alone changes, and is written so.
    XqDbAttribute* first = attributes[1]; // "1" in the first reference
    XqDbAttribute* twin = attributes[2 * cases.size() - 2]; // "1" in the second
    ASSERT_EQ(twin->textString(), "1");
    first->setTextString(std::string("K7"));
    EXPECT_EQ(first->textString(), "K7");
    EXPECT_EQ(twin->textString(), "1");
    EXPECT_EQ(attributes[0]->textString(), "");
    const std::string saved = XqDbWriteDxfText(db);
    XqDbDatabase again(false);
    ASSERT_EQ(XqDbReadDxfText(again, saved, "values.dxf"), eOk) << again.lastError();
    std::vector<std::string> values;
    for (const XqDbObjectId& id : again.modelSpace()->entityIds())
        for (const XqDbObjectId& a : XqDbBlockReference::cast(id.object())->attributeIds())
            values.push_back(XqDbAttribute::cast(a.object())->textString());
    ASSERT_EQ(values.size(), attributes.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(values[i], i == 1 ? std::string("K7") : cases[order[i]].expected) << i;
}

} // namespace
