// Resource texts, message boxes, command-line lines and formatted messages.
// A message text reaches the command line as it stands ("%s"); a resource
// text is used as a format only with the argument it is meant for.

#include "foundation/CadPrintf.h"
#include "foundation/ResourceText.h"
#include "ui_fixture.h"

#include "platform/gui/CommonDialogs.h"
#include "platform/os/OsString.h"

namespace {

constexpr UINT kText = 64001;
constexpr UINT kMissing = 64002;

class MessagesTest : public UiTest {
protected:
    XqCommandLineCapture capture;
};

} // namespace

TEST_F(MessagesTest, ResourceTextIsCutAsABufferOf256Units) {
    setString(kText, "短いテキスト");
    EXPECT_EQ(LoadResourceText(kText), "短いテキスト");
    EXPECT_EQ(LoadResourceText(kMissing), "");

    std::string japanese;
    for (int i = 0; i < 300; ++i) japanese += "あ";
    setString(kText, japanese);
    const std::string cut = LoadResourceText(kText);
    EXPECT_EQ(os::Utf16Length(cut), 255u);
    EXPECT_EQ(cut, japanese.substr(0, 255 * 3));

    // A character beyond the Basic Multilingual Plane takes two units and is
    // never split: 254 units + 2 do not fit 255.
    setString(kText, std::string(254, 'a') + "\xF0\x9F\x98\x80" + "b");
    EXPECT_EQ(LoadResourceText(kText), std::string(254, 'a'));
    // A buffer of 8 units holds 7.
    setString(kText, "abcdefghij");
    EXPECT_EQ(LoadResourceText(kText, 8), "abcdefg");
}

TEST_F(MessagesTest, AppendedResourceTextIsTheTextLoaded) {
    // Whole, cut, cut before a pair, missing, and with the smallest buffers:
    // what is appended is what LoadResourceText gives, after what was there.
    std::string japanese;
    for (int i = 0; i < 300; ++i) japanese += "あ";
    struct Case {
        std::string text;
        std::size_t bufferSize;
        bool missing;
    } cases[] = {{"短いテキスト", kResourceTextBufferSize, false},
                 {japanese, kResourceTextBufferSize, false},
                 {std::string(254, 'a') + "\xF0\x9F\x98\x80" + "b", kResourceTextBufferSize, false},
                 {std::string(255, 'a'), kResourceTextBufferSize, false},
                 {std::string(256, 'a'), kResourceTextBufferSize, false},
                 {"abcdefghij", 8, false},
                 {"abc", 1, false},
                 {"abc", 0, false},
                 {"", kResourceTextBufferSize, true}};
    for (const Case& c : cases) {
        setString(kText, c.text);
        const UINT id = c.missing ? kMissing : kText;
        std::string out = "head\t";
        AppendResourceText(out, id, c.bufferSize);
        EXPECT_EQ(out, "head\t" + LoadResourceText(id, c.bufferSize)) << c.text.size() << " bytes, " << c.bufferSize;
    }
}

TEST_F(MessagesTest, ResourceModuleOfTheLibraryIsUsedWhenSet) {
    HINSTANCE own = xq::gui::ResourceModuleNamed("foundation-test");
    own->addString(kText, "from the library's module");
    setString(kText, "from the product's module");
    EXPECT_EQ(LoadResourceText(kText), "from the product's module");
    g_resourceModule = own;
    EXPECT_EQ(ResourceTextModule(), own);
    EXPECT_EQ(LoadResourceText(kText), "from the library's module");
    g_resourceModule = nullptr;
    EXPECT_EQ(ResourceTextModule(), WELKORES_ResourceModule());
}

TEST_F(MessagesTest, MessageBoxesShowTheTextAsItStands) {
    setString(kText, "電源が指定されていません。 100%d %s");
    user.expect(xq::UserRequestKind::MessageBox, "電源が指定されていません。 100%d %s", code(IDOK));
    EXPECT_EQ(ShowResourceMessage(kText), IDOK);
    ASSERT_EQ(user.received().size(), 1u);
    EXPECT_EQ(user.received()[0].style, MB_OK);

    user.expect(xq::UserRequestKind::MessageBox, "電源が指定されていません。", code(IDNO));
    EXPECT_EQ(ShowResourceMessageBox(kText, MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(user.received()[1].style, MB_YESNO | MB_ICONQUESTION);

    // A missing string shows an empty box.
    user.expect(xq::UserRequestKind::MessageBox, "", code(IDCANCEL));
    EXPECT_EQ(ShowResourceMessage(kMissing), IDOK);  // Esc on an OK box is OK
    EXPECT_EQ(user.received()[2].prompt, "");
    EXPECT_TRUE(user.done());
}

TEST_F(MessagesTest, PrintedMessageIsNeverUsedAsAFormat) {
    setString(kText, "\n100%d done, %5.1f%% left, 50% off");
    PrintResourceMessage(kText);
    EXPECT_EQ(capture.text(), "\n100%d done, %5.1f%% left, 50% off");
    capture.clear();
    PrintResourceMessage(kMissing);
    EXPECT_EQ(capture.text(), "");
}

TEST_F(MessagesTest, ResourceFormatTakesItsOneArgument) {
    struct Case {
        const char* format;
        const char* argument;
        const char* printed;
    };
    const Case cases[] = {
        {"\nシンボル %s が見つかりません。", "K1", "\nシンボル K1 が見つかりません。"},
        {"[%-4s] 100%%", "ab", "[ab  ] 100%"},
        {"%.2s", "abcdef", "ab"},
        {"no insert", "K1", "no insert"},
        // The argument is inserted as it stands, even when it looks like a format.
        {"name %s", "%s%d%n", "name %s%d%n"},
        // Texts whose conversions do not fit one text argument are printed as they stand.
        {"%s and %s", "K1", "%s and %s"},
        {"%d symbols", "K1", "%d symbols"},
        {"%*s", "K1", "%*s"},
        {"%ls", "K1", "%ls"},
        {"%1$s", "K1", "%1$s"},
        {"50%", "K1", "50%"},
        {"%n", "K1", "%n"},
    };
    for (const Case& c : cases) {
        setString(kText, c.format);
        capture.clear();
        PrintResourceMessageArg(kText, c.argument);
        EXPECT_EQ(capture.text(), c.printed) << c.format;
    }
    setString(kText, "null: [%s]");
    capture.clear();
    PrintResourceMessageArg(kText, static_cast<const char*>(nullptr));
    EXPECT_EQ(capture.text(), "null: []");
}

TEST_F(MessagesTest, ResourceFormatTakesANumber) {
    struct Case {
        const char* format;
        const char* printed;
    };
    const Case cases[] = {
        {"%d routes", "42 routes"},
        {"%04x", "002a"},
        {"%5d|", "   42|"},
        {"%s routes", "%s routes"},
        {"%d / %d", "%d / %d"},
        {"%ld", "%ld"},
        {"%f", "%f"},
    };
    for (const Case& c : cases) {
        setString(kText, c.format);
        capture.clear();
        PrintResourceMessageArg(kText, 42);
        EXPECT_EQ(capture.text(), c.printed) << c.format;
    }
}

TEST(SingleArgumentFormat, AcceptsOnlyPercentSignsAndOneFittingConversion) {
    EXPECT_TRUE(IsSingleArgumentFormat("", 's'));
    EXPECT_TRUE(IsSingleArgumentFormat("100%%", 's'));
    EXPECT_TRUE(IsSingleArgumentFormat("a %s b", 's'));
    EXPECT_TRUE(IsSingleArgumentFormat("%-10.3s", 's'));
    EXPECT_TRUE(IsSingleArgumentFormat("%+05d", 'd'));
    EXPECT_TRUE(IsSingleArgumentFormat("%c", 'd'));
    EXPECT_FALSE(IsSingleArgumentFormat(nullptr, 's'));
    EXPECT_FALSE(IsSingleArgumentFormat("%s %s", 's'));
    EXPECT_FALSE(IsSingleArgumentFormat("%d", 's'));
    EXPECT_FALSE(IsSingleArgumentFormat("%s", 'd'));
    EXPECT_FALSE(IsSingleArgumentFormat("%p", 'd'));
    EXPECT_FALSE(IsSingleArgumentFormat("%lld", 'd'));
    EXPECT_FALSE(IsSingleArgumentFormat("%*d", 'd'));
    EXPECT_FALSE(IsSingleArgumentFormat("ends with %", 's'));
}

TEST_F(MessagesTest, FormattedMessageInsertsItsArguments) {
    setString(kText, "図面 %1 は使えません (%2!d! 件)。");
    std::string buffer = "old";
    const DWORD length = FormatResourceMessage(buffer, 128, kText, "a%1.dxf", 7);
    EXPECT_EQ(buffer, "図面 a%1.dxf は使えません (7 件)。");
    EXPECT_EQ(length, static_cast<DWORD>(os::Utf16Length(buffer)));

    // An insert without its argument, or a result that does not fit: nothing.
    buffer = "old";
    EXPECT_EQ(FormatResourceMessage(buffer, 128, kText, "a.dxf"), 0u);
    EXPECT_EQ(buffer, "");
    EXPECT_EQ(FormatResourceMessage(buffer, 10, kText, "a.dxf", 7), 0u);
    EXPECT_EQ(buffer, "");

    // The string is read into a buffer of the same size: cut first, then formatted.
    setString(kText, "abcdefgh%1");
    EXPECT_EQ(FormatResourceMessage(buffer, 9, kText, "X"), 8u);
    EXPECT_EQ(buffer, "abcdefgh");

    EXPECT_EQ(FormatResourceMessage(buffer, 128, kMissing, "X"), 0u);
    EXPECT_EQ(buffer, "");
}

TEST_F(MessagesTest, CadPrintfFormatsOnTheCommandLine) {
    EXPECT_EQ(CadPrintf("\n%s: %d", "割合 50%", 3), 5100);
    EXPECT_EQ(capture.text(), "\n割合 50%: 3");
}
