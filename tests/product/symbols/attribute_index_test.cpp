#include "platform/product/symbols/KarvoQuery.h"
#include "platform/product/symbols/SymbolDrawings.h"
#include "platform/product/symbols/SymbolLibrary.h"
#include "platform/product/symbols/SymbolReader.h"
#include "support/SymbolDrawingBuilder.h"
#include "symbols_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using symtest::SymbolServicesTest;

namespace {

const std::string kLongTag = "Attribute_With_A_Tag_Longer_Than_Sixty_Four_Characters_In_Mixed_Case";

// A symbol whose tags repeat in other cases, include non-ASCII letters
// (full-width and accented, which are not folded), an erased attribute
// ahead of a live one of the same tag, and a long tag.
XqDbObjectId MixedTagSymbol(SymbolDrawingBuilder& b) {
    b.block("BLK", {{0, 5}, {0, -5}});
    const XqDbObjectId id = b.symbol("BLK", {0, 0},
                                     {{"OPTION1", "erased"},
                                      {"IDENT", "SQ"},
                                      {"name", "first"},
                                      {"NAME", "second"},
                                      {"Option1", "live"},
                                      {"電源", "kanji"},
                                      {"ｎａｍｅ", "full-width"},
                                      {"Äb", "accented"},
                                      {"", "no tag"},
                                      {kLongTag, "long"},
                                      {"pin1", "3"}});
    const XqDbBlockReference* ref = XqDbBlockReference::cast(id.object());
    XqDbObject* erased = ref->attributeIds().front().object();
    erased->setErased(true);
    return id;
}

const char* const kLookups[] = {
    "OPTION1", "option1", "OpTiOn1", "IDENT", "ident", "NAME", "Name", "name", "電源", "ｎａｍｅ", "ＮＡＭＥ", "NAME ",
    "Äb", "äb", "ÄB", "", "PIN1", "pin", "PIN10", "MISSING", "Attribute_With_A_Tag_Longer_Than_Sixty_Four_Characters_In_Mixed_Case",
    "ATTRIBUTE_WITH_A_TAG_LONGER_THAN_SIXTY_FOUR_CHARACTERS_IN_MIXED_CASE",
    "ATTRIBUTE_WITH_A_TAG_LONGER_THAN_SIXTY_FOUR_CHARACTERS_IN_MIXED_CAS"};

} // namespace

TEST_F(SymbolServicesTest, AttributeIndexFindsWhatTheSearchFinds) {
    SymbolDrawingBuilder b;
    const XqDbBlockReference* ref = XqDbBlockReference::cast(MixedTagSymbol(b).object());
    ASSERT_NE(ref, nullptr);
    const SymAttributeIndex index(ref);
    for (const char* tag : kLookups) EXPECT_EQ(index.find(tag), SymFindAttribute(ref, tag)) << "tag \"" << tag << "\"";

    // What the table must show, spelled out.
    auto text = [&](const char* tag) { return index.find(tag) ? index.find(tag)->textString() : std::string("-"); };
    EXPECT_EQ(text("NAME"), "first");        // the first in file order of a tag
    EXPECT_EQ(text("option1"), "live");      // the erased one is not there
    EXPECT_EQ(text("ＮＡＭＥ"), "-");        // full-width letters keep their case
    EXPECT_EQ(text("äb"), "-");              // so do the accented ones
    EXPECT_EQ(text("電源"), "kanji");
    EXPECT_EQ(text(""), "no tag");
    EXPECT_EQ(text(kLongTag.c_str()), "long");
    EXPECT_EQ(index.size(), 9u); // erased and repeated tags once each

    EXPECT_EQ(SymAttributeIndex(nullptr).find("IDENT"), nullptr);
    EXPECT_EQ(SymAttributeIndex().size(), 0u);
}

TEST_F(SymbolServicesTest, AttributeIndexKeepsItsTagsThroughGrowthAndMoves) {
    // Many tags, most of them with lower-case letters (their upper-cased
    // copies outgrow any first room), some repeated in another case after
    // their first: an index moved about must still find each, the first
    // of a tag in file order.
    SymbolDrawingBuilder b;
    b.block("BLK", {});
    AttributeList attributes{{"IDENT", "SQ"}};
    for (int i = 0; i < 60; ++i) {
        const std::string n = std::to_string(i);
        attributes.push_back({(i % 3 == 0 ? "TAG_" : "Tag_Lower_") + n, "v" + n});
        if (i % 7 == 0) attributes.push_back({(i % 3 == 0 ? "tag_" : "tag_lower_") + n, "again" + n});
    }
    const XqDbBlockReference* ref = XqDbBlockReference::cast(b.symbol("BLK", {0, 0}, attributes).object());
    ASSERT_NE(ref, nullptr);
    SymAttributeIndex built(ref);
    SymAttributeIndex moved(std::move(built));
    SymAttributeIndex index;
    index = std::move(moved);
    for (int i = 0; i < 60; ++i) {
        const std::string n = std::to_string(i);
        for (const std::string& tag : {"TAG_LOWER_" + n, "tag_" + n, "Tag_Lower_" + n}) {
            const XqDbAttribute* found = index.find(tag);
            EXPECT_EQ(found, SymFindAttribute(ref, tag)) << tag;
        }
        const XqDbAttribute* found = index.find((i % 3 == 0 ? "tag_" : "TAG_LOWER_") + n);
        ASSERT_NE(found, nullptr) << n;
        EXPECT_EQ(found->textString(), "v" + n);
    }
    EXPECT_EQ(index.size(), 61u); // IDENT and the sixty, each once
    EXPECT_EQ(index.find("TAG_LOWER_60"), nullptr);
}

TEST_F(SymbolServicesTest, IndexedItemReadsAsTheItemDid) {
    SymbolDrawingBuilder b;
    const XqDbObjectId id = MixedTagSymbol(b);
    const KarvoQueryItem plain(SymDrawingOfDatabase(b.database()), id);
    KarvoQueryItem indexed = plain;
    indexed.indexAttributes();
    const KarvoQueryItem copy = indexed;
    for (const char* tag : kLookups) {
        std::string a = "unset", c = "unset", d = "unset";
        const bool found = KARVOCMG_ItemAttributeByTag(plain, tag, a);
        EXPECT_EQ(KARVOCMG_ItemAttributeByTag(indexed, tag, c), found) << tag;
        EXPECT_EQ(KARVOCMG_ItemAttributeByTag(copy, tag, d), found) << tag;
        EXPECT_EQ(c, a) << tag;
        EXPECT_EQ(d, a) << tag;
        EXPECT_EQ(indexed.attributeText(tag) != nullptr, found) << tag;
    }
    std::string name;
    EXPECT_TRUE(KARVOCMG_ItemDeviceName(indexed, name));
    EXPECT_EQ(name, "first");
    EXPECT_FALSE(KARVOCMG_ItemPanelNumber(indexed, name));

    // An item that is no symbol (a reference without IDENT) reads nothing,
    // indexed or not.
    const XqDbObjectId bare = b.symbol("BLK", {10, 0}, {{"NAME", "K9"}});
    KarvoQueryItem noSymbol(SymDrawingOfDatabase(b.database()), bare);
    EXPECT_FALSE(KARVOCMG_ItemDeviceName(noSymbol, name));
    noSymbol.indexAttributes();
    EXPECT_FALSE(KARVOCMG_ItemDeviceName(noSymbol, name));
    EXPECT_EQ(noSymbol.attributeText("NAME"), nullptr);
}

TEST_F(SymbolServicesTest, WrappedIndexedItemIsASymbolExactlyWhenTheWrapIsOne) {
    // References that are symbols and ones that are not: no IDENT, an erased
    // IDENT (with or without a live one after it), IDENT in another case, an
    // erased reference, an anonymous block.
    SymbolDrawingBuilder b;
    b.block("BLK", {{0, 5}, {0, -5}});
    b.block("*U7", {{0, 5}});
    struct Case {
        const char* what;
        XqDbObjectId id;
        bool symbol;
    };
    std::vector<Case> cases = {
        {"plain", b.symbol("BLK", {0, 0}, {{"IDENT", "SQ"}, {"NAME", "K1"}}), true},
        {"no IDENT", b.symbol("BLK", {10, 0}, {{"NAME", "K2"}}), false},
        {"IDENT erased", b.symbol("BLK", {20, 0}, {{"IDENT", "SQ"}, {"NAME", "K3"}}), false},
        {"IDENT erased, one after", b.symbol("BLK", {30, 0}, {{"IDENT", "SQ"}, {"ident", "TB"}, {"NAME", "K4"}}),
         true},
        {"ident lower case", b.symbol("BLK", {40, 0}, {{"Ident", "SQ"}, {"NAME", "K5"}}), true},
        {"reference erased", b.symbol("BLK", {50, 0}, {{"IDENT", "SQ"}, {"NAME", "K6"}}), false},
        {"anonymous block", b.symbol("*U7", {60, 0}, {{"IDENT", "SQ"}, {"NAME", "K7"}}), false},
    };
    auto firstAttribute = [](XqDbObjectId id) {
        return XqDbBlockReference::cast(id.object())->attributeIds().front().object();
    };
    firstAttribute(cases[2].id)->setErased(true);
    firstAttribute(cases[3].id)->setErased(true);
    cases[5].id.object()->setErased(true);

    const SymDrawing drawing = SymDrawingOfDatabase(b.database());
    for (const Case& c : cases) {
        const KarvoQueryItem result(drawing, c.id);
        KarvoQueryItem twoSteps, oneStep;
        const bool wrapped = KARVOCMG_QueryItemWrapBlockRef(&result, twoSteps);
        if (wrapped) twoSteps.indexAttributes();
        EXPECT_EQ(wrapped, c.symbol) << c.what;
        EXPECT_EQ(KARVOCMG_QueryItemWrapIndexed(&result, oneStep), c.symbol) << c.what;
        std::string a = "unset", d = "unset";
        EXPECT_EQ(KARVOCMG_ItemDeviceName(oneStep, d), c.symbol) << c.what;
        if (wrapped) {
            KARVOCMG_ItemDeviceName(twoSteps, a);
            EXPECT_EQ(d, a) << c.what;
        }
        // An indexed item indexed again keeps its symbol.
        oneStep.indexAttributes();
        EXPECT_EQ(KARVOCMG_ItemDeviceName(oneStep, d), c.symbol) << c.what;
    }
    KarvoQueryItem none;
    EXPECT_FALSE(KARVOCMG_QueryItemWrapIndexed(nullptr, none));
}

TEST_F(SymbolServicesTest, ReaderListsAttributesAsTheyAreAtTheFirstAsk) {
    SymbolDrawingBuilder b;
    const XqDbObjectId id = MixedTagSymbol(b);
    SymbolReader reader;
    ASSERT_TRUE(KARVOSYT_BindToBlockRefId(reader, id, "NAME,OPTION?,電*"));
    std::vector<std::string> listed;
    for (int i = 0; i < KARVOSYT_AttributeDefCount(reader); ++i) {
        std::string tag, value;
        ASSERT_TRUE(KARVOATT_DefinitionName(KARVOSYT_AttributeDefAt(reader, i), tag));
        KARVOATT_DefinitionValue(KARVOSYT_AttributeDefAt(reader, i), value);
        listed.push_back(tag + "=" + value);
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"name=first", "NAME=second", "Option1=live", "電源=kanji"}));
    std::string value;
    EXPECT_FALSE(KARVOSYT_AttributeByTag(reader, "IDENT", value)); // hidden by the list
    // A new bind lists the new reference's attributes; a closed reader none.
    const XqDbObjectId other = b.symbol("BLK", {10, 0}, {{"IDENT", "SQ"}, {"NAME", "K9"}});
    ASSERT_TRUE(KARVOSYT_BindToBlockRefId(reader, other, "*"));
    ASSERT_EQ(KARVOSYT_AttributeDefCount(reader), 2);
    EXPECT_EQ(KARVOSYT_AttributeDefAt(reader, 1)->value, "K9");
    KARVOSYT_CloseReader(reader);
    EXPECT_EQ(KARVOSYT_AttributeDefCount(reader), 0);
    EXPECT_FALSE(KARVOSYT_AttributeByTag(reader, "NAME", value));
}

TEST_F(SymbolServicesTest, LibraryHoldKeepsTheLibraryOfItsStart) {
    const std::string path = TempPath("lib.tsv");
    WriteFile(path, "Seq\tSEQ\t\tPB\t0x10\tSQ\tSW\n");
    WELKOSM_SetLibraryPath(path);
    const WelkoSymbolLibrary* first = WELKOSM_OpenLibrary();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(WELKOSM_SymbolKindText(first->definitionOfBlock("pb12")), "SEQ");
    {
        WelkoSymbolLibraryHold hold;
        // The file changes (another size) while the hold lives: the held
        // library stays.
        WriteFile(path, "Coils\tCOIL\t\tPB\t0\tSQ\tCOIL\nCoils\tCOIL\t\tK\t0\tSQ\tCOIL\n");
        EXPECT_EQ(WELKOSM_OpenLibrary(), first);
        {
            WelkoSymbolLibraryHold inner;
            EXPECT_EQ(WELKOSM_OpenLibrary(), first);
        }
        EXPECT_EQ(WELKOSM_OpenLibrary(), first);
    }
    // Without a hold the changed file is read again.
    const WelkoSymbolLibrary* second = WELKOSM_OpenLibrary();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(WELKOSM_SymbolKindText(second->definitionOfBlock("pb")), "COIL");
    EXPECT_EQ(second->definitionOfBlock("pb12"), nullptr); // no numbered variants now
    // The first library's answers, kept per block name, are its own.
    EXPECT_EQ(WELKOSM_SymbolKindText(first->definitionOfBlock("PB12")), "SEQ");
    EXPECT_EQ(first->definitionOfBlock("K"), nullptr);

    // A hold made while no library can be had holds none.
    WELKOSM_SetLibraryPath(TempPath("missing.tsv"));
    WelkoSymbolLibraryHold none;
    WELKOSM_SetLibraryPath(path);
    EXPECT_EQ(WELKOSM_OpenLibrary(), nullptr);
}

TEST_F(SymbolServicesTest, AttributeIndexAssignedAgainForgetsTheSymbolBefore) {
    SymbolDrawingBuilder b;
    const XqDbBlockReference* mixed = XqDbBlockReference::cast(MixedTagSymbol(b).object());
    // Fewer attributes, other tags in lower case, a tag of the first symbol
    // missing and one of its lower-case tags in upper case.
    const XqDbBlockReference* plain = XqDbBlockReference::cast(
        b.symbol("BLK", {20, 0}, {{"IDENT", "TB"}, {"pin1", "7"}, {"relay", "coil"}, {"OPTION1", "x"}}).object());
    // A lower-case tag first, then a symbol without one.
    const XqDbBlockReference* lowerFirst =
        XqDbBlockReference::cast(b.symbol("BLK", {30, 0}, {{"name", "K1"}, {"IDENT", "SQ"}}).object());
    const XqDbBlockReference* upper =
        XqDbBlockReference::cast(b.symbol("BLK", {40, 0}, {{"IDENT", "SQ"}, {"NAME", "K2"}}).object());
    ASSERT_NE(mixed, nullptr);
    ASSERT_NE(plain, nullptr);
    SymAttributeIndex index;
    EXPECT_EQ(index.find("IDENT"), nullptr);
    const XqDbBlockReference* order[] = {mixed, plain, mixed, nullptr, plain, lowerFirst, upper, lowerFirst};
    for (const XqDbBlockReference* ref : order) {
        index.assign(ref);
        for (const char* tag : kLookups)
            EXPECT_EQ(index.find(tag), SymFindAttribute(ref, tag)) << tag;
        EXPECT_EQ(index.find("RELAY"), SymFindAttribute(ref, "RELAY"));
        EXPECT_EQ(index.size(), ref == plain ? 4u : ref == mixed ? SymAttributeIndex(ref).size() : ref ? 2u : 0u);
    }
}

TEST_F(SymbolServicesTest, AttributeIndexTellsTagsApartAtEveryLengthAndByte) {
    // Tags about eight bytes long that share their first bytes, differ only
    // past the eighth or only in length, hold the bytes next to the letters
    // ('@' '[' '`' '{', which fold to nothing) and bytes past ASCII whose
    // low seven bits spell a letter, and a NUL.
    SymbolDrawingBuilder b;
    b.block("BLK", {});
    const AttributeList attributes{{"IDENT", "SQ"},       {"ABCDEFG", "7"},        {"abcdefgh", "8"},
                                   {"ABCDEFGHI", "9"},     {"AbCdEfGhJ", "9j"},     {"ABCDEFGHIJKLMNOP", "16"},
                                   {"abcdefghijklmnoq", "16q"}, {"X`{", "marks"},  {"\xE9\xF3", "high"},
                                   {std::string("N\0L", 3), "nul"}, {"Z", "z"},
                                   {"abcdeF", "6"},        {"WXyZ", "4"}};
    const XqDbBlockReference* ref = XqDbBlockReference::cast(b.symbol("BLK", {0, 0}, attributes).object());
    ASSERT_NE(ref, nullptr);
    const SymAttributeIndex index(ref);
    const std::string lookups[] = {"ABCDEFG",  "abcdefg",          "ABCDEFGH",          "ABCDEFGh",
                                   "ABCDEFGHI", "ABCDEFGHi",        "abcdefghj",         "ABCDEFGHK",
                                   "ABCDEFGHIJKLMNOP", "abcdefghijklmnop", "ABCDEFGHIJKLMNOQ", "ABCDEFGHIJKLMNOR",
                                   "ABCDEFGHIJKLMNO", "X`{",           "x`{",               "X@[",
                                   "\xE9\xF3", "\xC9\xD3",          "\x69\x73",          std::string("N\0L", 3),
                                   std::string("n\0l", 3), "N",     "z",                 "Z\0",
                                   "ABCDEF",   "ABCDEG",            "abcde",             "wxyz",
                                   "WXYZ ",    "WXY"};
    for (const std::string& tag : lookups)
        EXPECT_EQ(index.find(tag), SymFindAttribute(ref, tag)) << "tag \"" << tag << "\"";
    auto text = [&](std::string_view tag) { return index.find(tag) ? index.find(tag)->textString() : std::string("-"); };
    EXPECT_EQ(text("ABCDEFGH"), "8");
    EXPECT_EQ(text("abcdefghi"), "9");
    EXPECT_EQ(text("ABCDEFGHJ"), "9j");
    EXPECT_EQ(text("ABCDEFGHIJKLMNOQ"), "16q");
    EXPECT_EQ(text("X@["), "-");
    EXPECT_EQ(text("\xC9\xD3"), "-");
    EXPECT_EQ(text(std::string_view("n\0l", 3)), "nul");
    EXPECT_EQ(text(std::string_view("Z\0", 2)), "-");
    EXPECT_EQ(text("ABCDEF"), "6");
    EXPECT_EQ(text("wxyz"), "4");
    EXPECT_EQ(index.size(), attributes.size());
}

TEST_F(SymbolServicesTest, AttributeIndexThroughATagMemoIndexesAsWithout) {
    // Symbols of one drawing indexed through one memo, in an order that
    // comes back to each: the tags of the mixed, long and lower-case
    // symbols, and more distinct tags than the memo has slots, so that
    // tags whose numbers share a slot follow one another.
    SymbolDrawingBuilder b;
    const XqDbBlockReference* mixed = XqDbBlockReference::cast(MixedTagSymbol(b).object());
    AttributeList many{{"IDENT", "SQ"}};
    for (int i = 0; i < 150; ++i)
        many.push_back({(i % 2 ? "Memo_Tag_" : "MEMO_TAG_") + std::to_string(i), "v" + std::to_string(i)});
    const XqDbBlockReference* crowded = XqDbBlockReference::cast(b.symbol("BLK", {10, 0}, many).object());
    AttributeList reversed(many.rbegin(), many.rend());
    const XqDbBlockReference* backwards = XqDbBlockReference::cast(b.symbol("BLK", {20, 0}, reversed).object());
    const XqDbBlockReference* plain = XqDbBlockReference::cast(
        b.symbol("BLK", {30, 0}, {{"IDENT", "TB"}, {"name", "K1"}, {"MEMO_TAG_3", "x"}, {"NAME", "K2"}}).object());
    ASSERT_NE(mixed, nullptr);
    ASSERT_NE(crowded, nullptr);
    ASSERT_NE(backwards, nullptr);
    ASSERT_NE(plain, nullptr);

    std::vector<std::string> lookups(std::begin(kLookups), std::end(kLookups));
    for (int i = 0; i < 151; ++i)
        for (const char* prefix : {"MEMO_TAG_", "memo_tag_", "Memo_Tag_"}) lookups.push_back(prefix + std::to_string(i));

    SymAttributeIndex::TagMemo memo;
    SymAttributeIndex throughMemo;
    const XqDbBlockReference* order[] = {mixed, crowded, plain, backwards, nullptr, mixed, backwards, crowded, plain};
    for (const XqDbBlockReference* ref : order) {
        throughMemo.assign(ref, memo);
        const SymAttributeIndex without(ref);
        for (const std::string& tag : lookups) {
            ASSERT_EQ(throughMemo.find(tag), without.find(tag)) << tag;
            ASSERT_EQ(throughMemo.find(tag), SymFindAttribute(ref, tag)) << tag;
        }
        std::vector<const XqDbAttribute*> listed, listedWithout;
        throughMemo.forEach([&listed](const XqDbAttribute& a) {
            listed.push_back(&a);
            return false;
        });
        without.forEach([&listedWithout](const XqDbAttribute& a) {
            listedWithout.push_back(&a);
            return false;
        });
        EXPECT_EQ(listed, listedWithout);
        EXPECT_EQ(listed, SymAttributes(ref));
        EXPECT_EQ(throughMemo.size(), without.size());
    }
    EXPECT_EQ(throughMemo.find("memo_tag_149"), nullptr); // plain has none
    throughMemo.assign(crowded, memo);
    ASSERT_NE(throughMemo.find("memo_tag_149"), nullptr);
    EXPECT_EQ(throughMemo.find("memo_tag_149")->textString(), "v149");
    EXPECT_EQ(throughMemo.size(), 151u);
}

TEST_F(SymbolServicesTest, TagFactsTellWhetherATagNeedsUpperCasing) {
    struct Case {
        std::string tag;
        bool ownText; // its own text serves as the upper-cased one
    };
    const Case cases[] = {{"", true},           {"IDENT", true},           {"ident", false},
                          {"ABCDEFGH", true},   {"ABCDEFGh", false},       {"ABCDEFGHI", true},
                          {"ABCDEFGHi", false}, {"ABCDEFGHIJKLMNOPq", false}, {"X`{@[", true},
                          {"ｎａｍｅ", true},   {"\xE9\xF3", true},        {std::string("N\0L", 3), true}};
    for (const Case& c : cases) {
        const SymAttributeIndex::TagFacts facts = SymAttributeIndex::FactsOf(c.tag);
        EXPECT_EQ(facts.length, c.tag.size()) << c.tag;
        EXPECT_EQ(facts.text == c.tag.data(), c.ownText) << c.tag;
        EXPECT_EQ(facts.text == nullptr, !c.ownText) << c.tag;
        std::string upper = c.tag;
        for (char& ch : upper) ch = symattr::UpperAscii(ch);
        EXPECT_EQ(facts.head, symattr::HeadOf(upper)) << c.tag;
    }
}
