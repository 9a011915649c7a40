/*
 * Checks the conversion of handles to and from hexadecimal text, the names of status codes, and
 * the module and main window handles kept for the whole process. The handle parser is compared
 * with a plain digit-by-digit reader over a large set of altered texts. The module test puts the
 * shared values back to null before it ends.
 */
#include "platform/cad/core/XqCoreTypes.h"
#include "platform/cad/core/XqHostModule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(XqDbHandle, FromTextAndBack) {
    struct Case { const char* text; std::uint64_t value; const char* back; };
    // Either case is read, but text comes back in upper case without leading zeros. Malformed text
    // gives the same null handle as "0", so the value alone does not tell them apart.
    const Case cases[] = {
        {"1F", 0x1F, "1F"},
        {"1f", 0x1F, "1F"},
        {"0", 0, "0"},
        {"00A", 0xA, "A"},
        {"FFFFFFFFFFFFFFFF", 0xFFFFFFFFFFFFFFFFull, "FFFFFFFFFFFFFFFF"},
        {"", 0, "0"},                  // empty: null
        {"1G", 0, "0"},                // not hex: null
        {" 1F", 0, "0"},               // no spaces
        {"0x1F", 0, "0"},              // no prefix
        {"10000000000000000", 0, "0"}, // more than 64 bits
    };
    for (const Case& c : cases) {
        const XqDbHandle h = XqDbHandle::fromText(c.text);
        EXPECT_EQ(h.value(), c.value) << c.text;
        EXPECT_EQ(h.text(), c.back) << c.text;
        EXPECT_EQ(h.isNull(), c.value == 0) << c.text;
    }
}

// All 16 digits are read eight at a time: every byte at every place gives
// what reading the digits one by one gives (the byte's value, or the null
// handle for a byte that is no hex digit).
TEST(XqDbHandle, FromSixteenDigitsEveryByteEveryPlace) {
    const auto oneByOne = [](const std::string& text) {
        std::uint64_t value = 0;
        for (char c : text) {
            const int u = static_cast<unsigned char>(c);
            // 16 marks a byte that is no hex digit, since real digits end at 15.
            int digit = 16;
            if (u >= '0' && u <= '9') digit = u - '0';
            else if (u >= 'A' && u <= 'F') digit = u - 'A' + 10;
            else if (u >= 'a' && u <= 'f') digit = u - 'a' + 10;
            if (digit == 16) return std::uint64_t{0};
            value = (value << 4) | static_cast<unsigned>(digit);
        }
        return value;
    };
    const std::string bases[] = {"0123456789ABCDEF", "fedcba9876543210", "00000000000014A2", "FFFFFFFFFFFFFFFF"};
    int parsed = 0;
    for (const std::string& base : bases) {
        ASSERT_EQ(XqDbHandle::fromText(base).value(), oneByOne(base)) << base;
        for (std::size_t place = 0; place < base.size(); ++place) {
            for (int byte = 0; byte < 256; ++byte) {
                std::string text = base;
                text[place] = static_cast<char>(byte);
                const std::uint64_t expected = oneByOne(text);
                // Every base has at least four nonzero digits, so changing one digit never yields
                // zero. A nonzero result therefore means that the byte was valid, and the final
                // count proves that the reference did not simply reject everything.
                parsed += expected != 0;
                ASSERT_EQ(XqDbHandle::fromText(text).value(), expected) << base << " place " << place << " byte " << byte;
            }
        }
    }
    EXPECT_EQ(parsed, 4 * 16 * 22); // the 22 hex digits of either case at each place
}

TEST(XqStatusText, NamesEveryStatus) {
    EXPECT_STREQ(XqStatusText(eOk), "eOk");
    EXPECT_STREQ(XqStatusText(eKeyNotFound), "eKeyNotFound");
    EXPECT_STREQ(XqStatusText(eInvalidHandle), "eInvalidHandle");
    EXPECT_STREQ(XqStatusText(static_cast<XqStatus>(999)), "unknown status");
    // The loop steps through the numbers from first to last status, so it relies on them having no
    // gaps.
    for (int s = eOk; s <= eInvalidHandle; ++s)
        EXPECT_STRNE(XqStatusText(static_cast<XqStatus>(s)), "unknown status") << s;
}

TEST(XqHostModule, ResourceInstanceAndMainWindow) {
    const HINSTANCE own = XQCORE10_ModuleResourceInstance();
    EXPECT_NE(own, nullptr);
    EXPECT_EQ(XQCORE10_ModuleResourceInstance(), own); // stable
    // An arbitrary value that is only stored and compared.
    HINSTANCE other = reinterpret_cast<HINSTANCE>(0x1234);
    XqSetModuleResourceInstance(other);
    EXPECT_EQ(XQCORE10_ModuleResourceInstance(), other);
    // Null withdraws the override, and the module's own instance is reported again.
    XqSetModuleResourceInstance(nullptr);
    EXPECT_EQ(XQCORE10_ModuleResourceInstance(), own);

    EXPECT_EQ(XQCORE10_MainWindowHandle(), nullptr);
    HWND window = reinterpret_cast<HWND>(0x5678);
    XqSetMainWindowHandle(window);
    EXPECT_EQ(XQCORE10_MainWindowHandle(), window);
    XqSetMainWindowHandle(nullptr);
}

} // namespace
