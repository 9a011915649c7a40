// The store's handle form: exactly 16 upper-case hex digits, not all zero;
// each byte of either eight-byte half tested at the bounds of the digit and
// letter ranges, bytes past ASCII and zero bytes refused.

#include "extraction/HandleText.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

TEST(HandleText, TheStoresFormAlone) {
    const struct {
        std::string text;
        bool handle;
    } cases[] = {
        {"00000000000001AF", true},
        {"0123456789ABCDEF", true},
        {"FEDCBA9876543210", true},
        {"1000000000000000", true},
        {"0000000000000000", false}, // the null handle
        {"00000000000001af", false}, // lower case
        {"00000000000001A", false},  // 15 digits
        {"00000000000001AF0", false},
        {"", false},
        {"0000000G00000001", false},
        {"00000000 0000001", false},
        {std::string("00000000\0" "0000001", 16), false},
        {"0000000000000\xC3\x81" "1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsStoreHandleText(c.text), c.handle);
    }
}

TEST(HandleText, EveryByteAtEveryPlace) {
    // Each byte value at each place of a good handle: the handle stays one
    // just when the byte is a digit or an upper-case letter A to F.
    for (std::size_t place = 0; place < 16; ++place) {
        for (int byte = 0; byte < 256; ++byte) {
            std::string text = "1111111111111111";
            text[place] = static_cast<char>(byte);
            const bool want = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'F');
            ASSERT_EQ(IsStoreHandleText(text), want) << "byte " << byte << " at " << place;
        }
    }
}

} // namespace
