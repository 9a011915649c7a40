// The symbol helpers that look at simulated elements: the RESET half of a
// keep relay and the position names of a cam switch.

#include "engine/elements/Coil.h"
#include "engine/elements/ElementKindHelpers.h"

#include <gtest/gtest.h>

namespace {

TEST(ElementKindHelpers, OnlyTheResetHalfOfAKeepRelayIsAResetCoil) {
    CKeepCoil setHalf("KP1", SymKey(), true);
    CKeepCoil resetHalf("KP1", SymKey(), false);
    CCoil coil("K1", SymKey());
    EXPECT_FALSE(IsKeepResetCoil(nullptr));
    EXPECT_FALSE(IsKeepResetCoil(&setHalf));
    EXPECT_TRUE(IsKeepResetCoil(&resetHalf));
    EXPECT_FALSE(IsKeepResetCoil(&coil));
    EXPECT_EQ(setHalf.kind, kKindKeepCoil);
}

TEST(ElementKindHelpers, CamPositionFields) {
    CCamSwitch cam("CS1", SymKey(), kCamMakeBeforeBreak, "N\t1\t2");
    const struct {
        int n;
        const char* text;
    } cases[] = {{0, "N"}, {1, "1"}, {2, "2"}, {3, ""}, {-1, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(GetCamPositionText(cam, c.n), c.text);
    }
    CCamSwitch none("CS2", SymKey(), kCamMakeBeforeBreak, "");
    EXPECT_EQ(GetCamPositionText(none, 0), "");
    EXPECT_EQ(GetCamPositionText(none, 1), "");
}

} // namespace
