// Loading and unloading the host command module: the commands it registers
// with the host, their order and flags, and the module entry's answers.

#include "module_fixture.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace hostcmd_test {
namespace {

// The names come back in the order the stack holds them, so a test can compare registration order
// as well as membership. Commands of other groups are left out.
std::vector<std::string> GroupCommands() {
    std::vector<std::string> names;
    for (const XqCommand* c : XqHostCommandStack().commandsOfGroup("MWLKTVKM")) names.push_back(c->globalName);
    return names;
}

// The module is driven as the host drives it: the entry gets message 1 with a packet pointer, and
// everything after that is read from the host's side.
TEST_F(ModuleTest, InitialiseRegistersTheNineteenCommandsLastDeclaredFirst) {
    LoadModuleCopy();
    int packet = 0;
    EXPECT_EQ(entry(1, &packet), 0);

    // The declaration list is read backwards, so WELKO_TORVIK_CHECK_RETRY, declared last, is
    // expected first and WELKO_TORVIK_CHECK at the end.
    const std::vector<std::string> expected(std::rbegin(kDeclarationOrder), std::rend(kDeclarationOrder));
    EXPECT_EQ(GroupCommands(), expected);
    EXPECT_EQ(XqHostCommandStack().count(), 19);
    for (const XqCommand* c : XqHostCommandStack().commandsOfGroup("MWLKTVKM")) {
        SCOPED_TRACE(c->globalName);
        EXPECT_EQ(c->group, "MWLKTVKM");
        EXPECT_EQ(c->localName, c->globalName);
        // One command alone carries the extra bit 0x800000 beside the 1 that the others have.
        EXPECT_EQ(c->flags, c->globalName == "WELKO_TORVIK_UTIL" ? 0x800001 : 1);
        EXPECT_NE(c->function, nullptr);
        EXPECT_EQ(c->uiContext, nullptr);
        EXPECT_EQ(c->functionCode, -1);
        EXPECT_EQ(c->resourceHandle, nullptr);
    }
    // Each command has its own forwarding function.
    std::vector<XqCommandFunction> functions;
    for (const XqCommand* c : XqHostCommandStack().commandsOfGroup("MWLKTVKM")) functions.push_back(c->function);
    // Sorting puts equal pointers next to each other, so adjacent_find reaches the end only when
    // no two commands share a function.
    std::sort(functions.begin(), functions.end());
    EXPECT_EQ(std::adjacent_find(functions.begin(), functions.end()), functions.end());

    // The packet went to both linker calls, and the host heard once that
    // the registration is done.
    EXPECT_EQ(XqHostDynamicLinker().flagCallACount, 1);
    EXPECT_EQ(XqHostDynamicLinker().flagCallBCount, 1);
    EXPECT_EQ(XqHostDynamicLinker().lastPacketA, &packet);
    EXPECT_EQ(XqHostDynamicLinker().lastPacketB, &packet);
    EXPECT_EQ(XqOrdinal1027CallCount(), 1);
}

TEST_F(ModuleTest, UnloadRemovesEveryCommandOfTheModule) {
    LoadModuleCopy();
    XqStatus status = eOk;
    // A command of another group is there before the load: 1 + 19 gives 20, and the unload must
    // bring the count back to 1.
    XqHostCommandStack().addCommand(status, "OTHER", "OTHER_COMMAND", "OTHER_COMMAND", 1, [] {});
    ASSERT_EQ(entry(1, nullptr), 0);
    ASSERT_EQ(XqHostCommandStack().count(), 20);
    EXPECT_EQ(entry(2, nullptr), 0);
    EXPECT_TRUE(GroupCommands().empty());
    EXPECT_EQ(XqHostCommandStack().count(), 1);
    EXPECT_NE(XqHostCommandStack().lookup("OTHER_COMMAND"), nullptr);
}

TEST_F(ModuleTest, LoadAndUnloadAgainRegistersTheSameCommands) {
    LoadModuleCopy();
    ASSERT_EQ(entry(1, nullptr), 0);
    // The library stays loaded between the two rounds; only the entry is called again, so nothing
    // left over from the first round may block the second.
    ASSERT_EQ(entry(2, nullptr), 0);
    ASSERT_EQ(XqHostCommandStack().count(), 0);
    EXPECT_EQ(entry(1, nullptr), 0);
    EXPECT_EQ(XqHostCommandStack().count(), 19);
}

TEST_F(ModuleTest, ACommandThatCannotBeAddedIsLeftOutAndTheLoadGoesOn) {
    LoadModuleCopy();
    XqStatus status = eOk;
    // The name is taken by another group before the load, so one of the nineteen adds fails and 18
    // are left in the module's own group.
    XqHostCommandStack().addCommand(status, "OTHER", "WELKO_TORVIK_DO", "WELKO_TORVIK_DO", 1, [] {});
    ASSERT_EQ(status, eOk);
    EXPECT_EQ(entry(1, nullptr), 0);
    const auto names = GroupCommands();
    EXPECT_EQ(names.size(), 18u);
    EXPECT_EQ(std::find(names.begin(), names.end(), "WELKO_TORVIK_DO"), names.end());
    EXPECT_EQ(names.front(), "WELKO_TORVIK_CHECK_RETRY");
    EXPECT_EQ(names.back(), "WELKO_TORVIK_CHECK");
    // The host is still told once that registration is done, even though one command was refused.
    EXPECT_EQ(XqOrdinal1027CallCount(), 1);

    // The unload removes its own commands and leaves the other group's alone.
    EXPECT_EQ(entry(2, nullptr), 0);
    EXPECT_EQ(XqHostCommandStack().count(), 1);
    ASSERT_NE(XqHostCommandStack().lookup("WELKO_TORVIK_DO"), nullptr);
    EXPECT_EQ(XqHostCommandStack().lookup("WELKO_TORVIK_DO")->group, "OTHER");
}

struct MessageCase {
    int message;
    int result;
};

class ModuleMessageTest : public ModuleTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(ModuleMessageTest, OtherMessagesChangeNothing) {
    LoadModuleCopy();
    ASSERT_EQ(entry(1, nullptr), 0);
    // The counters are cleared after the initialisation, so the zeros below speak for the message
    // under test alone.
    XqHostDynamicLinker().reset();
    XqResetOrdinal1027CallCount();

    int packet = 0;
    EXPECT_EQ(entry(GetParam().message, &packet), GetParam().result);
    EXPECT_EQ(XqHostCommandStack().count(), 19);
    EXPECT_EQ(XqHostDynamicLinker().flagCallACount, 0);
    EXPECT_EQ(XqHostDynamicLinker().flagCallBCount, 0);
    EXPECT_EQ(XqOrdinal1027CallCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Messages, ModuleMessageTest,
                         ::testing::Values(MessageCase{0, 0}, MessageCase{3, 1}, MessageCase{4, 1}, MessageCase{5, 0},
                                           MessageCase{6, 1}, MessageCase{7, 1}, MessageCase{8, 0}, MessageCase{9, 1},
                                           MessageCase{10, 0}, MessageCase{11, 0}, MessageCase{12, 1},
                                           MessageCase{1000, 1}, MessageCase{-1, 1}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so -1
                             // becomes "minus1".
                             const int m = info.param.message;
                             return m < 0 ? std::string("minus") + std::to_string(-m) : std::to_string(m);
                         });

TEST_F(ModuleTest, TheModuleIsAnExtensionModuleWithItsOwnStrings) {
    // The count is taken before the load because only the growth by one belongs to this module.
    const std::size_t before = xq::gui::DynLinkLibraries().size();
    LoadModuleCopy();
    EXPECT_EQ(xq::gui::DynLinkLibraries().size(), before + 1);
    HINSTANCE own = xq::gui::FindResourceModule("torvikcmd");
    ASSERT_NE(own, nullptr);
    ASSERT_NE(FindResourceString(own, 100), nullptr);
    EXPECT_EQ(*FindResourceString(own, 100), "TVKM");
}

TEST_F(ModuleTest, AModuleWhoseAttachFailedRefusesEveryMessage) {
    // The switch has to be on while the library loads, since the attach runs then. It goes back at
    // once so that later loads are not refused.
    xq::gui::SetExtensionModuleInitFails(true);
    LoadModuleCopy();
    xq::gui::SetExtensionModuleInitFails(false);
    EXPECT_EQ(entry(1, nullptr), 1);
    // Message 0 gives 0 on a module that attached properly, so the 1 here comes from the failed
    // attach.
    EXPECT_EQ(entry(0, nullptr), 1);
    EXPECT_EQ(XqHostCommandStack().count(), 0);
    EXPECT_EQ(XqHostDynamicLinker().flagCallACount, 0);
}

} // namespace
} // namespace hostcmd_test
