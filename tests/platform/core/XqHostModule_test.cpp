#include "platform/cad/core/XqCoreTypes.h"
#include "platform/cad/core/XqHostModule.h"

#include <gtest/gtest.h>

namespace {

TEST(XqDbHandle, FromTextAndBack) {
    struct Case { const char* text; std::uint64_t value; const char* back; };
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

TEST(XqStatusText, NamesEveryStatus) {
    EXPECT_STREQ(XqStatusText(eOk), "eOk");
    EXPECT_STREQ(XqStatusText(eKeyNotFound), "eKeyNotFound");
    EXPECT_STREQ(XqStatusText(eInvalidHandle), "eInvalidHandle");
    EXPECT_STREQ(XqStatusText(static_cast<XqStatus>(999)), "unknown status");
    for (int s = eOk; s <= eInvalidHandle; ++s)
        EXPECT_STRNE(XqStatusText(static_cast<XqStatus>(s)), "unknown status") << s;
}

TEST(XqHostModule, ResourceInstanceAndMainWindow) {
    const HINSTANCE own = XQCORE10_ModuleResourceInstance();
    EXPECT_NE(own, nullptr);
    EXPECT_EQ(XQCORE10_ModuleResourceInstance(), own); // stable
    HINSTANCE other = reinterpret_cast<HINSTANCE>(0x1234);
    XqSetModuleResourceInstance(other);
    EXPECT_EQ(XQCORE10_ModuleResourceInstance(), other);
    XqSetModuleResourceInstance(nullptr);
    EXPECT_EQ(XQCORE10_ModuleResourceInstance(), own);

    EXPECT_EQ(XQCORE10_MainWindowHandle(), nullptr);
    HWND window = reinterpret_cast<HWND>(0x5678);
    XqSetMainWindowHandle(window);
    EXPECT_EQ(XQCORE10_MainWindowHandle(), window);
    XqSetMainWindowHandle(nullptr);
}

} // namespace
