/*
 * Checks how the symbol library, a tab-separated text file, is parsed, searched and reported on
 * when it is bad. A line holds up to seven fields, beginning with class, kind, option, item name
 * and flags, and lines of one class are gathered under it. WelkoSymbolLibrary::parse and load
 * throw on bad input, while WELKOSM_OpenLibrary returns null and leaves the message for
 * WELKOSM_LastError. The library path is shared state, so tests with a file of their own set it
 * before they open the library.
 */
#include "platform/product/symbols/SymbolLibrary.h"
#include "symbols_test_support.h"

using symtest::SymbolServicesTest;

TEST_F(SymbolServicesTest, ExampleLibraryClassesAndKinds) {
    const WelkoSymbolLibrary* library = WELKOSM_OpenLibrary();
    ASSERT_NE(library, nullptr) << WELKOSM_LastError();
    ASSERT_EQ(WELKOSM_ClassCount(library), 5);
    std::vector<std::string> names, kinds;
    // Name and kind are pushed at the same index, so equal positions in the two lists belong
    // together: class SQ has kind SEQ. The order of the classes is checked too.
    for (int i = 0; i < WELKOSM_ClassCount(library); ++i) {
        names.push_back(WELKOSM_ClassName(WELKOSM_ClassAt(library, i)));
        kinds.push_back(WELKOSM_SymbolKindText(WELKOSM_ClassAt(library, i)));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"LN", "NX", "SQ", "CL", "CT"}));
    EXPECT_EQ(kinds, (std::vector<std::string>{"LNO", "NX", "SEQ", "COIL", "CONV"}));
    EXPECT_EQ(WELKOSM_ClassAt(library, 5), nullptr);

    const WelkoSymbolClass* sq = WELKOSM_OpenClass("sq", "");
    ASSERT_NE(sq, nullptr);
    ASSERT_EQ(WELKOSM_OptionCount(sq), 1);
    // Starts non-empty, so that an empty option really read from the library differs from a call
    // that wrote nothing.
    std::string option = "x";
    EXPECT_TRUE(WELKOSM_OptionText(sq, 0, option));
    EXPECT_EQ(option, "");
    ASSERT_EQ(WELKOSM_SymbolCount(sq), 3);
    std::string name;
    EXPECT_TRUE(WELKOSM_SymbolName(WELKOSM_SymbolAt(sq, 2), name));
    EXPECT_EQ(name, "LAMP");
    EXPECT_EQ(WELKOSM_SymbolAt(sq, 3), nullptr);
    // Name and option select a class together, so the existing SQ is not found under another
    // option.
    EXPECT_EQ(WELKOSM_OpenClass("SQ", "OTHER"), nullptr);

    // Lookup by IDENT and RELAY over the whole library.
    const WelkoSymbolItem* ton = WELKOSM_SymbolDefinition(WELKOSM_OpenClass("*", ""), "sq", "-4");
    // The item's kind is CONV although class SQ has kind SEQ: sq is matched here against IDENT and
    // not against the class name.
    ASSERT_NE(ton, nullptr);
    EXPECT_EQ(ton->name, "TON_A");
    EXPECT_EQ(WELKOSM_SymbolKindText(ton), "CONV");
    EXPECT_EQ(WELKOSM_DefinitionText(ton), "-4");
    EXPECT_EQ(WELKOSM_SymbolDefinition(WELKOSM_OpenClass("*", ""), "SQ", "-9"), nullptr);

    // Block names: ignoring case; no entry -> no definition.
    EXPECT_EQ(WELKOSM_SymbolKindText(library->definitionOfBlock("coil_timer")), "COIL");
    EXPECT_EQ(library->definitionOfBlock("MYSTERY"), nullptr);
    EXPECT_EQ(WELKOSM_SymbolKindText(library->definitionOfBlock("MYSTERY")), "");
}

TEST_F(SymbolServicesTest, NumberedVariantsAndFlags) {
    std::string path = TempPath("lib.tsv");
    // Mixes both line endings, a comment, a blank line, and entries that end early or with an
    // empty last field; all of them must be accepted.
    WriteFile(path,
              "# test library\r\n"
              "SQ\tSEQ\t\tBUZ\t0x10\tSQ\t\r\n"
              "\n"
              "SQ\tSEQ\t\tSPEC1\t16777216\r\n"
              "TB\tTBO\t\tTERM4\t0\tTB\r\n");
    WELKOSM_SetLibraryPath(path);
    const WelkoSymbolLibrary* library = WELKOSM_OpenLibrary();
    ASSERT_NE(library, nullptr) << WELKOSM_LastError();
    const WelkoSymbolClass* sq = WELKOSM_ClassAt(library, 0);
    EXPECT_EQ(WELKOSM_SymbolFlags(WELKOSM_SymbolAt(sq, 0)), 0x10u);
    // Flags may be decimal or 0x-hex: 16777216 is 0x1000000.
    EXPECT_EQ(WELKOSM_SymbolFlags(WELKOSM_SymbolAt(sq, 1)), kWelkoSymbolHidden);
    // 0x10: the name stands for every numbered variant.
    EXPECT_NE(library->definitionOfBlock("BUZ2"), nullptr);
    EXPECT_NE(library->definitionOfBlock("buz"), nullptr);
    // TERM4 has flags 0, so just its exact name counts, in either case: TERM45 is no variant of
    // it, but term4 is found.
    EXPECT_EQ(library->definitionOfBlock("TERM45"), nullptr);
    EXPECT_EQ(WELKOSM_SymbolKindText(library->definitionOfBlock("term4")), "TBO");
}

TEST_F(SymbolServicesTest, MalformedLibraryNamesFileAndLine) {
    struct Case { const char* what; const char* text; int line; const char* reason; };
    const Case cases[] = {
        {"no class", "SQ\tSEQ\t\tA\n\tSEQ\t\tB\n", 2, "no class name"},
        {"no item name", "# c\nSQ\tSEQ\t\t\t0\n", 2, "no item name"},
        {"bad flags", "SQ\tSEQ\t\tA\t0x\n", 1, "flags"},
        {"bad decimal flags", "SQ\tSEQ\t\tA\t12a\n", 1, "flags"},
        {"too many fields", "SQ\tSEQ\t\tA\t0\tSQ\t-1\textra\n", 1, "more than 7 fields"},
        {"class kind differs", "SQ\tSEQ\t\tA\nCL\tCOIL\t\tC\nSQ\tCOIL\t\tB\n", 3, "class SQ"},
        {"class option differs", "SQ\tSEQ\t\tA\nSQ\tSEQ\tX\tB\n", 2, "option"},
    };
    for (const Case& c : cases) {
        std::string path = TempPath("bad.tsv");
        try {
            WelkoSymbolLibrary::parse(c.text, path);
            // Reached only when parse did not throw; without it an accepted bad text would pass
            // unnoticed.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const WelkoSymbolLibraryError& e) {
            std::string message = e.what();
            // Searching backwards from position 0 can match only at the very start, so the message
            // must open with path, line and colon.
            EXPECT_EQ(message.rfind(path + ":" + std::to_string(c.line) + ": ", 0), 0u) << c.what << ": " << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << c.what << ": " << message;
        }
    }
    // Through the product's call: no library, the error kept.
    std::string path = TempPath("broken.tsv");
    WriteFile(path, "SQ\tSEQ\t\tA\t0xZZ\n");
    WELKOSM_SetLibraryPath(path);
    EXPECT_EQ(WELKOSM_OpenLibrary(), nullptr);
    EXPECT_EQ(WELKOSM_LastError().rfind(path + ":1: ", 0), 0u) << WELKOSM_LastError();
    WELKOSM_SetLibraryPath(TempPath("missing.tsv"));
    EXPECT_EQ(WELKOSM_OpenLibrary(), nullptr);
}

TEST_F(SymbolServicesTest, ALibraryThatIsNoRegularFileIsNamedWithTheReason) {
    const std::string folder = TempPath("folder.tsv");
    std::filesystem::create_directories(folder);
    // Reading /dev/zero never comes to an end, so the kind of file has to be settled before its
    // content is read.
    const std::pair<std::string, std::string> cases[] = {
        {folder, "is a folder"},
        {"/dev/zero", "is not a regular file"},
    };
    for (const auto& [path, why] : cases) {
        SCOPED_TRACE(path);
        WELKOSM_SetLibraryPath(path);
        EXPECT_EQ(WELKOSM_OpenLibrary(), nullptr);
        EXPECT_EQ(WELKOSM_LastError(), path + ": cannot be read: " + why);
        try {
            WelkoSymbolLibrary::load(path);
            ADD_FAILURE() << "read";
        } catch (const WelkoSymbolLibraryError& e) {
            EXPECT_EQ(std::string(e.what()), path + ": cannot be read: " + why);
        }
    }
    WELKOSM_SetLibraryPath(TempPath("missing.tsv"));
    EXPECT_EQ(WELKOSM_OpenLibrary(), nullptr);
    EXPECT_EQ(WELKOSM_LastError(), TempPath("missing.tsv") + ": no such file");
}

TEST_F(SymbolServicesTest, ALongBadFieldIsQuotedInPart) {
    try {
        // The bad field is 1,048,576 characters long, but the message quotes its first 80 and an
        // ellipsis.
        WelkoSymbolLibrary::parse("SQ\tSEQ\t\tA\t" + std::string(1 << 20, 'z') + "\n", "lib.tsv");
        ADD_FAILURE() << "accepted";
    } catch (const WelkoSymbolLibraryError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "lib.tsv:1: flags \"" + std::string(80, 'z') + "...\" are not a decimal or 0x-hex number");
    }
}

TEST_F(SymbolServicesTest, LibraryIsReadAgainWhenTheFileChanges) {
    std::string path = TempPath("lib.tsv");
    WriteFile(path, "SQ\tSEQ\t\tA\n");
    WELKOSM_SetLibraryPath(path);
    const WelkoSymbolLibrary* first = WELKOSM_OpenLibrary();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(WELKOSM_OpenLibrary(), first);
    // The new text is longer, so the change shows in the file's size even if both writes carry the
    // same time.
    WriteFile(path, "SQ\tSEQ\t\tA\nCL\tCOIL\t\tB\n");
    // Reading again makes a second library and leaves the first as it was, with one class. Code
    // holding the older pointer sees the old content until it opens the library again.
    const WelkoSymbolLibrary* second = WELKOSM_OpenLibrary();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(WELKOSM_ClassCount(second), 2);
    EXPECT_EQ(WELKOSM_ClassCount(first), 1); // still valid
}
