/*
 * Checks how commands are registered, found, run and removed, and how the runtime registry hands
 * out the command stack and the dynamic linker. The command functions write to a shared log, and
 * the tests compare that log to see what ran and in which order. Stack, linker, registry and ended
 * hook belong to the process, so the fixture empties the stack around each test, and tests that
 * change the others reset or restore them.
 */
#include "platform/cad/core/XqRuntimeRegistry.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Filled by the command functions, which take no arguments and so can't be given a log of their
// own. SetUp empties it.
std::vector<std::string> g_log;

// Logs the name that the host reports as active, which shows whether a run under the local name
// still reports the global one.
void cmdDo() { g_log.push_back("DO:" + XqActiveCommandName()); }
void cmdClose() { g_log.push_back("CLOSE"); }
void cmdUtil() { g_log.push_back("UTIL"); }
void cmdThrows() { throw std::runtime_error("boom"); }
// Tries to start a modal and then a transparent command while it is running itself, and logs
// whether each was accepted.
void cmdNestsModal() {
    g_log.push_back(XqRunCommand("WELKO_TORVIK_CLOSE") ? "nested ran" : "nested refused");
    g_log.push_back(XqRunCommand("TRANSPARENT_ONE") ? "transparent ran" : "transparent refused");
}
void cmdTransparent() { g_log.push_back("T:" + XqActiveCommandName()); }
// Takes its own entry off the stack while the stack is still running it.
void cmdRemovesItself() {
    XqStatus st;
    XqHostCommandStack().removeCommand(st, "GRP", "SELF_REMOVE");
    g_log.push_back(st == eOk ? "removed" : "not removed");
}

class CommandStack : public ::testing::Test {
protected:
    void SetUp() override {
        XqHostCommandStack().clear();
        g_log.clear();
    }
    void TearDown() override { XqHostCommandStack().clear(); }

    XqCommandStack& stack() { return XqHostCommandStack(); }
    // Registers with neutral values for the context, function code and resource. st starts as
    // eNotImplementedYet, so a call that forgets to set the status can't pass for eOk.
    XqStatus add(const char* group, const char* global, const char* local, int flags, XqCommandFunction f,
                 XqCommand** obj = nullptr) {
        XqStatus st = eNotImplementedYet;
        stack().addCommand(st, group, global, local, flags, f, nullptr, -1, nullptr, obj);
        return st;
    }
};

TEST_F(CommandStack, RegistryHoldsTheCommandStackAndTheLinker) {
    XqRuntimeRegistry* registry = XQRX10_SystemRegistry();
    ASSERT_NE(registry, nullptr);
    // A second request must give the same registry, otherwise services added through one pointer
    // would be missing from the other.
    EXPECT_EQ(registry, XQRX10_SystemRegistry());
    XqRxObject* commands = XqRuntimeRegistryLookup(registry, "XQCD_REGISTERED_COMMANDS");
    XqRxObject* linker = XqRuntimeRegistryLookup(registry, "DynamicLinker");
    EXPECT_EQ(XQRX10_CastCommandStack(commands), &XqHostCommandStack());
    EXPECT_EQ(XQRX10_CastDynamicLinker(linker), &XqHostDynamicLinker());
    // Casts of the wrong entry, of null and unknown names.
    EXPECT_EQ(XQRX10_CastCommandStack(linker), nullptr);
    EXPECT_EQ(XQRX10_CastDynamicLinker(commands), nullptr);
    EXPECT_EQ(XQRX10_CastCommandStack(nullptr), nullptr);
    EXPECT_EQ(XqRuntimeRegistryLookup(registry, "NoSuchService"), nullptr);
    EXPECT_EQ(XqRuntimeRegistryLookup(nullptr, "DynamicLinker"), nullptr);

    XqDynamicLinker extra;
    registry->add("ExtraService", &extra);
    EXPECT_EQ(XqRuntimeRegistryLookup(registry, "ExtraService"), &extra);
    // extra is a local object and the registry was given its address, so the entry has to go
    // before the test returns.
    registry->remove("ExtraService");
    EXPECT_EQ(XqRuntimeRegistryLookup(registry, "ExtraService"), nullptr);
}

TEST_F(CommandStack, LinkerCallsAndOrdinal1027AreCounted) {
    // The counters outlive a single test, so they are reset before exact values are expected.
    XqHostDynamicLinker().reset();
    XqResetOrdinal1027CallCount();
    int packet = 0;
    XqDynamicLinker* linker =
        XQRX10_CastDynamicLinker(XqRuntimeRegistryLookup(XQRX10_SystemRegistry(), "DynamicLinker"));
    XQRX10_LinkerAppFlagCallA(linker, &packet);
    XQRX10_LinkerAppFlagCallB(linker, &packet);
    XQRX10_LinkerAppFlagCallB(linker, nullptr);
    XQRX10_LinkerAppFlagCallA(nullptr, &packet); // no linker: nothing
    XQRX10_Ordinal1027();
    EXPECT_EQ(XqHostDynamicLinker().flagCallACount, 1);
    EXPECT_EQ(XqHostDynamicLinker().lastPacketA, &packet);
    EXPECT_EQ(XqHostDynamicLinker().flagCallBCount, 2);
    // The second call of B passed null, and the last packet is replaced even then. The call
    // without a linker must leave the count of A at 1.
    EXPECT_EQ(XqHostDynamicLinker().lastPacketB, nullptr);
    EXPECT_EQ(XqOrdinal1027CallCount(), 1);
    XqHostDynamicLinker().reset();
    EXPECT_EQ(XqHostDynamicLinker().flagCallACount, 0);
}

TEST_F(CommandStack, AddFillsTheCommandObject) {
    XqCommand* obj = nullptr;
    int ui = 0;
    XqStatus st = eNotImplementedYet;
    // An invented handle value that is only stored and compared, never used as a module.
    HINSTANCE res = reinterpret_cast<HINSTANCE>(0x10);
    XQRX10_CommandStackAddCommand(&stack(), st, "MWLKTVKM", "WELKO_TORVIK_UTIL", "WELKO_TORVIK_UTIL", 0x800001,
                                  cmdUtil, &ui, -1, res, &obj);
    ASSERT_EQ(st, eOk);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->group, "MWLKTVKM");
    EXPECT_EQ(obj->globalName, "WELKO_TORVIK_UTIL");
    EXPECT_EQ(obj->localName, "WELKO_TORVIK_UTIL");
    // 0x800001 combines two bits, and the two checks below show that the modal flag and the
    // no-undo flag are both contained in it.
    EXPECT_EQ(obj->flags, 0x800001);
    EXPECT_TRUE(obj->flags & kXqCmdModal);
    EXPECT_TRUE(obj->flags & kXqCmdNoUndoMarker);
    EXPECT_EQ(obj->function, &cmdUtil);
    EXPECT_EQ(obj->uiContext, &ui);
    EXPECT_EQ(obj->functionCode, -1);
    EXPECT_EQ(obj->resourceHandle, res);
    EXPECT_EQ(stack().lookupGlobal("WELKO_TORVIK_UTIL"), obj);
}

TEST_F(CommandStack, AddRefusals) {
    ASSERT_EQ(add("MWLKTVKM", "WELKO_TORVIK_DO", "WELKO_TORVIK_DO", 1, cmdDo), eOk);
    struct Case { const char* what; const char* group; const char* global; const char* local; XqCommandFunction f; XqStatus st; };
    // Global names are unique over all groups and without regard to case, and a local name may not
    // equal the global name of another command. Empty names and a missing function are invalid
    // input.
    const Case cases[] = {
        {"same global", "MWLKTVKM", "WELKO_TORVIK_DO", "OTHER", cmdClose, eDuplicateKey},
        {"same global other case", "MWLKTVKM", "welko_torvik_do", "OTHER", cmdClose, eDuplicateKey},
        {"same global other group", "OTHERGRP", "WELKO_TORVIK_DO", "OTHER", cmdClose, eDuplicateKey},
        {"local equals a global", "OTHERGRP", "NEW", "WELKO_TORVIK_DO", cmdClose, eDuplicateKey},
        {"empty group", "", "NEW", "NEW", cmdClose, eInvalidInput},
        {"empty global", "MWLKTVKM", "", "NEW", cmdClose, eInvalidInput},
        {"empty local", "MWLKTVKM", "NEW", "", cmdClose, eInvalidInput},
        {"no function", "MWLKTVKM", "NEW", "NEW", nullptr, eInvalidInput},
    };
    for (const Case& c : cases) {
        // Starts as a non-null dummy that is never dereferenced, so finding null afterwards proves
        // that a refused call clears the output.
        XqCommand* obj = reinterpret_cast<XqCommand*>(0x1);
        EXPECT_EQ(add(c.group, c.global, c.local, 1, c.f, &obj), c.st) << c.what;
        EXPECT_EQ(obj, nullptr) << c.what;
    }
    // Only the first command is registered, so none of the refusals left an entry behind.
    EXPECT_EQ(stack().count(), 1);
    XqStatus st = eOk;
    // Without a stack the error still comes back through the status argument.
    XQRX10_CommandStackAddCommand(nullptr, st, "G", "N", "N", 1, cmdDo);
    EXPECT_EQ(st, eNullObjectPointer);
}

TEST_F(CommandStack, LookupListAndRemove) {
    ASSERT_EQ(add("MWLKTVKM", "WELKO_TORVIK_CHECK_RETRY", "WELKO_TORVIK_CHECK_RETRY", 1, cmdDo), eOk);
    ASSERT_EQ(add("OTHER", "LINE", "SEN", 1, cmdClose), eOk);
    ASSERT_EQ(add("MWLKTVKM", "WELKO_TORVIK_UTIL", "WELKO_TORVIK_UTIL", 0x800001, cmdUtil), eOk);
    ASSERT_EQ(add("MWLKTVKM", "WELKO_TORVIK_CHECK", "WELKO_TORVIK_CHECK", 1, cmdDo), eOk);

    // Group names ignore case too. The command of group OTHER was registered in between and must
    // not appear.
    const auto group = stack().commandsOfGroup("mwlktvkm");
    ASSERT_EQ(group.size(), 3u);
    EXPECT_EQ(group[0]->globalName, "WELKO_TORVIK_CHECK_RETRY"); // registration order
    EXPECT_EQ(group[1]->globalName, "WELKO_TORVIK_UTIL");
    EXPECT_EQ(group[2]->globalName, "WELKO_TORVIK_CHECK");
    EXPECT_EQ(stack().groups(), (std::vector<std::string>{"MWLKTVKM", "OTHER"}));

    struct Case { const char* name; const char* global; };
    const Case cases[] = {
        {"LINE", "LINE"}, {"line", "LINE"}, {"SEN", "LINE"}, {"sen", "LINE"}, {"_LINE", "LINE"},
        {"_SEN", nullptr},  // "_" asks for the global name only
        {"welko_torvik_util", "WELKO_TORVIK_UTIL"}, {"NOPE", nullptr}, {"", nullptr},
    };
    // Global and local names both match in either case, so "sen" finds LINE. "_LINE" works, but
    // "_SEN" doesn't, because the underscore rules out local names.
    for (const Case& c : cases) {
        const XqCommand* found = stack().lookup(c.name);
        if (c.global) {
            ASSERT_NE(found, nullptr) << c.name;
            EXPECT_EQ(found->globalName, c.global) << c.name;
        } else {
            EXPECT_EQ(found, nullptr) << c.name;
        }
    }
    EXPECT_EQ(stack().lookupLocal("LINE"), nullptr);
    EXPECT_EQ(stack().lookupGlobal("SEN"), nullptr);

    XqStatus st = eOk;
    // Group and name must both match. The command exists, but in another group, so it stays.
    stack().removeCommand(st, "OTHER", "WELKO_TORVIK_UTIL"); // wrong group
    EXPECT_EQ(st, eKeyNotFound);
    XQRX10_CommandStackRemoveCommand(&stack(), st, "mwlktvkm", "welko_torvik_util");
    EXPECT_EQ(st, eOk);
    EXPECT_EQ(stack().lookup("WELKO_TORVIK_UTIL"), nullptr);
    stack().removeCommand(st, "MWLKTVKM", "WELKO_TORVIK_UTIL");
    EXPECT_EQ(st, eKeyNotFound);
    EXPECT_EQ(stack().count(), 3);
    // Four were added and one removed. Of the three left, two are in this group, so only LINE
    // remains.
    EXPECT_EQ(stack().removeGroup("MWLKTVKM"), 2);
    EXPECT_EQ(stack().count(), 1);
    // The name is free again.
    EXPECT_EQ(add("MWLKTVKM", "WELKO_TORVIK_UTIL", "WELKO_TORVIK_UTIL", 1, cmdUtil), eOk);
}

TEST_F(CommandStack, RunByName) {
    ASSERT_EQ(add("MWLKTVKM", "WELKO_TORVIK_DO", "TORVIK_DO_LOCAL", 1, cmdDo), eOk);
    EXPECT_FALSE(XqIsCommandActive());
    EXPECT_TRUE(XqRunCommand("welko_torvik_do"));
    EXPECT_TRUE(XqRunCommand("TORVIK_DO_LOCAL"));
    EXPECT_FALSE(XqRunCommand("WELKO_TORVIK_NOPE"));
    // The second run used the local name, yet the active name is the global one both times.
    EXPECT_EQ(g_log, (std::vector<std::string>{"DO:WELKO_TORVIK_DO", "DO:WELKO_TORVIK_DO"}));
    // Both runs count on the same command object, and the failed lookup adds nothing.
    EXPECT_EQ(stack().lookup("WELKO_TORVIK_DO")->timesRun, 2);
    EXPECT_FALSE(XqIsCommandActive());
    EXPECT_EQ(XqActiveCommandName(), "");
}

TEST_F(CommandStack, ModalCommandsDoNotNestTransparentOnesDo) {
    ASSERT_EQ(add("G", "OUTER", "OUTER", kXqCmdModal, cmdNestsModal), eOk);
    ASSERT_EQ(add("G", "WELKO_TORVIK_CLOSE", "WELKO_TORVIK_CLOSE", kXqCmdModal, cmdClose), eOk);
    ASSERT_EQ(add("G", "TRANSPARENT_ONE", "TRANSPARENT_ONE", kXqCmdModal | kXqCmdTransparent, cmdTransparent),
              eOk);
    EXPECT_TRUE(XqRunCommand("OUTER"));
    // The modal command is refused and leaves no line of its own. The transparent one runs and is
    // reported as active while it does, although OUTER hasn't ended.
    EXPECT_EQ(g_log, (std::vector<std::string>{"nested refused", "T:TRANSPARENT_ONE", "transparent ran"}));
    g_log.clear();
    EXPECT_TRUE(XqRunCommand("WELKO_TORVIK_CLOSE")); // not active any more: runs
    EXPECT_EQ(g_log, (std::vector<std::string>{"CLOSE"}));
}

TEST_F(CommandStack, EndedHookRunsAfterTheOutermostCommandOnly) {
    ASSERT_EQ(add("G", "OUTER", "OUTER", kXqCmdModal, cmdNestsModal), eOk);
    ASSERT_EQ(add("G", "WELKO_TORVIK_CLOSE", "WELKO_TORVIK_CLOSE", kXqCmdModal, cmdClose), eOk);
    ASSERT_EQ(add("G", "TRANSPARENT_ONE", "TRANSPARENT_ONE", kXqCmdModal | kXqCmdTransparent, cmdTransparent),
              eOk);
    ASSERT_EQ(add("G", "THROWS", "THROWS", 1, cmdThrows), eOk);
    // The hook runs a queued command text once, as the document layer does.
    std::vector<std::string> queue{"WELKO_TORVIK_CLOSE"};
    int calls = 0;
    // The hook captures queue and calls by reference, so the previous hook has to be put back
    // before they go out of scope.
    auto previous = XqSetCommandEndedHook([&] {
        ++calls;
        g_log.push_back("ended");
        while (!queue.empty()) {
            const std::string next = queue.front();
            // Removed before it is run, because that run ends with this hook being called again.
            // Were the entry still there, the hook would start it over and over.
            queue.erase(queue.begin());
            XqRunCommand(next);
        }
    });
    EXPECT_TRUE(XqRunCommand("OUTER"));
    // "ended" appears once for OUTER and not for the transparent command nested in it. The hook
    // then runs the queued command, which is an outermost one itself and brings the second
    // "ended", so calls is 2.
    EXPECT_EQ(g_log, (std::vector<std::string>{"nested refused", "T:TRANSPARENT_ONE", "transparent ran", "ended",
                                               "CLOSE", "ended"}));
    EXPECT_EQ(calls, 2);
    EXPECT_THROW(XqRunCommand("THROWS"), std::runtime_error);
    EXPECT_EQ(calls, 2); // not after a command that threw
    // A name that isn't found starts no command, so there is no end to report.
    EXPECT_FALSE(XqRunCommand("UNKNOWN"));
    EXPECT_EQ(calls, 2);
    XqSetCommandEndedHook(std::move(previous));
}

TEST_F(CommandStack, ExceptionsPassAndTheCommandEnds) {
    ASSERT_EQ(add("G", "THROWS", "THROWS", 1, cmdThrows), eOk);
    EXPECT_THROW(XqRunCommand("THROWS"), std::runtime_error);
    // The active state must be cleared on the way out of the exception, or later modal commands
    // would be refused as nested.
    EXPECT_FALSE(XqIsCommandActive());
}

TEST_F(CommandStack, ACommandMayRemoveItself) {
    ASSERT_EQ(add("GRP", "SELF_REMOVE", "SELF_REMOVE", 1, cmdRemovesItself), eOk);
    // The run still reports success although the entry is gone by the time the function returns,
    // so the stack may not rely on the entry after the call.
    EXPECT_TRUE(XqRunCommand("SELF_REMOVE"));
    EXPECT_EQ(g_log, (std::vector<std::string>{"removed"}));
    EXPECT_EQ(stack().count(), 0);
}

} // namespace
