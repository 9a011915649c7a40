// The commands' binding of the library: on first use, from the module's own
// folder, once per entry; failures reach the host's command dispatch and the
// next command tries again; the host's resource handle comes back after
// every call.

#include "module_fixture.h"

#include "platform/os/DeferredBinding.h"

#include <unistd.h>

namespace hostcmd_test {
namespace {

class BindingTest : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        // The stand-in stays loaded for the test (the module finds the same
        // instance beside itself), its counts starting from nothing.
        standIn = dlopen(kStandInPath, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(standIn, nullptr) << dlerror();
        reinterpret_cast<void (*)()>(dlsym(standIn, "StandInResetCalls"))();
        LoadModuleCopy();
        ASSERT_EQ(entry(1, nullptr), 0);
    }

    void TearDown() override {
        ModuleTest::TearDown();
        if (standIn) dlclose(standIn);
    }

    int StandInCalls(unsigned ordinal) {
        auto count = reinterpret_cast<int (*)(unsigned)>(dlsym(standIn, "StandInCallCount"));
        return count ? count(ordinal) : -1;
    }

    void* standIn = nullptr;
};

TEST_F(BindingTest, TheLibraryIsLoadedAtTheFirstCommandAndEachEntryBoundOnce) {
    PlaceLibrary(kStandInPath);
    EXPECT_TRUE(QCBASE_DelayLoadLog().empty());  // nothing is bound at load

    ASSERT_TRUE(XqRunCommand("WELKO_TORVIK_CHECK"));
    ASSERT_TRUE(XqRunCommand("WELKO_TORVIK_CHECK"));
    EXPECT_EQ(StandInCalls(1000), 2);
    EXPECT_EQ(CountNotices(kDeferredBeforeLoad), 1);
    EXPECT_EQ(CountNotices(kDeferredBeforeEntry, "TorvikOrdinal1000"), 1);
    EXPECT_EQ(CountNotices(kDeferredEnd, "TorvikOrdinal1000"), 1);
    for (const auto& record : QCBASE_DelayLoadLog()) EXPECT_EQ(record.libraryPath, (folder / kCoreFileName).string());

    // Another command binds its own entry; the library is not loaded again.
    ASSERT_TRUE(XqRunCommand("WELKO_TORVIK_CHECK_RETRY"));
    EXPECT_EQ(StandInCalls(1022), 1);
    EXPECT_EQ(StandInCalls(1000), 2);
    EXPECT_EQ(CountNotices(kDeferredBeforeLoad), 1);
    EXPECT_EQ(CountNotices(kDeferredBeforeEntry, "TorvikOrdinal1022"), 1);
    EXPECT_EQ(CountNotices(kDeferredLoadFailed) + CountNotices(kDeferredEntryFailed), 0);
}

TEST_F(BindingTest, AMissingLibraryFailsTheCommandAndTheNextCommandTriesAgain) {
    // A library of that name in the working folder is not the one beside
    // the module, and is not used.
    const fs::path elsewhere = folder / "elsewhere";
    fs::create_directory(elsewhere);
    fs::create_symlink(fs::canonical(kStandInPath), elsewhere / kCoreFileName);
    const fs::path previous = fs::current_path();
    fs::current_path(elsewhere);

    try {
        XqRunCommand("WELKO_TORVIK_CHECK");
        ADD_FAILURE() << "the command ran without its library";
    } catch (const DeferredBindingError& e) {
        EXPECT_EQ(e.kind(), DeferredBindingError::Kind::LibraryNotFound);
        EXPECT_EQ(e.code(), 126u);
        EXPECT_EQ(e.libraryPath(), (folder / kCoreFileName).string());
        EXPECT_EQ(e.ordinal(), 1000u);
    }
    fs::current_path(previous);
    EXPECT_EQ(CountNotices(kDeferredBeforeLoad), 1);
    EXPECT_EQ(CountNotices(kDeferredLoadFailed), 1);
    // The command is still registered, and no longer running.
    EXPECT_NE(XqHostCommandStack().lookup("WELKO_TORVIK_CHECK"), nullptr);
    EXPECT_FALSE(XqIsCommandActive());

    // Still missing: the next command fails the same way.
    EXPECT_THROW(XqRunCommand("WELKO_TORVIK_CHECK"), DeferredBindingError);
    EXPECT_EQ(CountNotices(kDeferredLoadFailed), 2);

    // Once the library lies beside the module, the command reaches it.
    PlaceLibrary(kStandInPath);
    EXPECT_TRUE(XqRunCommand("WELKO_TORVIK_CHECK"));
    EXPECT_EQ(StandInCalls(1000), 1);
    EXPECT_EQ(CountNotices(kDeferredLoadFailed), 2);
    EXPECT_EQ(CountNotices(kDeferredEnd, "TorvikOrdinal1000"), 1);
}

TEST_F(BindingTest, AModuleLoadedByARelativePathStillFindsTheLibraryBesideItself) {
    // Load a second copy by a path relative to the working folder, then
    // change the working folder: the library is still looked for beside
    // the module.
    entry(2, nullptr);
    PlaceLibrary(kStandInPath);
    const fs::path previous = fs::current_path();
    fs::current_path(folder.parent_path());
    const std::string relative = "./" + folder.filename().string() + "/torvikcmd.xqx";
    dlclose(module);
    module = dlopen(relative.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    entry = reinterpret_cast<EntryPoint>(dlsym(module, "xqrxEntryPoint"));
    ASSERT_EQ(entry(1, nullptr), 0);
    fs::current_path("/");
    const bool ran = XqRunCommand("WELKO_TORVIK_CHECK");
    fs::current_path(previous);
    EXPECT_TRUE(ran);
    EXPECT_EQ(StandInCalls(1000), 1);
    ASSERT_FALSE(QCBASE_DelayLoadLog().empty());
    EXPECT_EQ(QCBASE_DelayLoadLog().front().libraryPath, (folder / kCoreFileName).string());
}

TEST_F(BindingTest, AMissingEntryFailsItsCommandOnlyAndIsLookedUpAgain) {
    PlaceLibrary(kStandInPath);  // it has no entry 1018
    try {
        XqRunCommand("WELKO_TORVIK_ADDPINTHRU");
        ADD_FAILURE() << "the command ran without its entry";
    } catch (const DeferredBindingError& e) {
        EXPECT_EQ(e.kind(), DeferredBindingError::Kind::EntryNotFound);
        EXPECT_EQ(e.code(), 127u);
        EXPECT_EQ(e.entryName(), "TorvikOrdinal1018");
        EXPECT_EQ(e.ordinal(), 1018u);
    }
    EXPECT_EQ(CountNotices(kDeferredEntryFailed, "TorvikOrdinal1018"), 1);
    EXPECT_THROW(XqRunCommand("WELKO_TORVIK_ADDPINTHRU"), DeferredBindingError);
    EXPECT_EQ(CountNotices(kDeferredBeforeEntry, "TorvikOrdinal1018"), 2);
    EXPECT_EQ(CountNotices(kDeferredEntryFailed, "TorvikOrdinal1018"), 2);

    // The library stays loaded; other entries bind.
    EXPECT_TRUE(XqRunCommand("WELKO_TORVIK_CHECK"));
    EXPECT_EQ(StandInCalls(1000), 1);
    EXPECT_EQ(CountNotices(kDeferredBeforeLoad), 1);
}

TEST_F(BindingTest, TheHostsResourceHandleComesBackAfterTheCall) {
    PlaceLibrary(kStandInPath);
    ASSERT_TRUE(XqRunCommand("WELKO_TORVIK_CHECK"));  // the entry leaves its own module current
    EXPECT_EQ(StandInCalls(1000), 1);
    EXPECT_EQ(AfxGetResourceHandle(), XQCORE10_ModuleResourceInstance());
    EXPECT_EQ(AfxGetResourceHandle(), hostResources);
}

TEST_F(BindingTest, TheHostsResourceHandleComesBackWhenTheCallThrows) {
    PlaceLibrary(kStandInPath);
    EXPECT_THROW(XqRunCommand("WELKO_TORVIK_DO"), std::runtime_error);  // entry 1001 throws
    EXPECT_EQ(StandInCalls(1001), 1);
    EXPECT_EQ(AfxGetResourceHandle(), hostResources);
    EXPECT_FALSE(XqIsCommandActive());
}

TEST_F(BindingTest, TheHostsResourceHandleComesBackWhenTheBindingFails) {
    AfxSetResourceHandle(xq::gui::ProductResourceModule());
    EXPECT_THROW(XqRunCommand("WELKO_TORVIK_CHECK"), DeferredBindingError);
    EXPECT_EQ(AfxGetResourceHandle(), hostResources);
}

} // namespace
} // namespace hostcmd_test
