// Deferred binding: the order of the notices, what the hooks may supply, the
// two failures, and that a failed binding is tried again.

#include "platform/os/DeferredBinding.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

int g_libraryTag;  // stands for a loaded library's handle
void TheEntry() {}

struct Heard {
    unsigned notice;
    std::string entry;
};
// Both hooks append here, so the order of notices is kept across the two of them.
std::vector<Heard> g_heard;
void* g_supplyLibrary = nullptr;
// A null supply means the hook declines, and the binder goes on with its own loading or lookup.
void* g_supplyEntry = nullptr;
void* g_supplyOnFailure = nullptr;

// Records every notice it gets but answers just two of them; start and end receive null.
void* NotifyHook(unsigned notice, DeferredBindingInfo* info) {
    g_heard.push_back({notice, info->entryName});
    if (notice == kDeferredBeforeLoad) return g_supplyLibrary;
    if (notice == kDeferredBeforeEntry) return g_supplyEntry;
    return nullptr;
}

// Hands out the same pointer whichever failure is reported, so a test that sets it must know which
// step will fail.
void* FailureHook(unsigned notice, DeferredBindingInfo* info) {
    g_heard.push_back({notice, info->entryName});
    return g_supplyOnFailure;
}

// googletest builds a new fixture for each test, so library and entry start unbound. The globals
// outlive a test, which is why SetUp clears them.
class DeferredBindingTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_heard.clear();
        g_supplyLibrary = g_supplyEntry = g_supplyOnFailure = nullptr;
    }
    std::vector<unsigned> Notices() const {
        std::vector<unsigned> n;
        for (const auto& h : g_heard) n.push_back(h.notice);
        return n;
    }
    DeferredLibrary library{"libno-such-library-here.so"};
    // The entry points at its library, so several entries can share one loaded handle.
    DeferredEntry entry{&library, 1234, "NoSuchOrdinal1234"};
    DeferredBindingHooks hooks{&NotifyHook, &FailureHook};
};

TEST_F(DeferredBindingTest, TheModuleFolderIsTheFolderOfTheFileHoldingTheAddress) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    // readlink does not terminate the buffer, so the string is built from the returned length.
    const std::filesystem::path exe(std::string(self, static_cast<std::size_t>(n)));
    // TheEntry is linked into the test program, so the folder expected is that of the running
    // executable, with a closing slash.
    EXPECT_EQ(ModuleFolderOf(reinterpret_cast<const void*>(&TheEntry)), exe.parent_path().string() + "/");
    EXPECT_EQ(ModuleFolderOf(nullptr), "");
}

TEST_F(DeferredBindingTest, HooksMaySupplyTheLibraryAndTheEntry) {
    g_supplyLibrary = &g_libraryTag;
    g_supplyEntry = reinterpret_cast<void*>(&TheEntry);
    EXPECT_EQ(BindDeferredEntry(entry, hooks, &g_libraryTag), reinterpret_cast<void*>(&TheEntry));
    // A handle supplied by a hook is stored in the library just like a loaded one; the later steps
    // of this test depend on that.
    EXPECT_EQ(library.handle, &g_libraryTag);
    EXPECT_EQ(Notices(), (std::vector<unsigned>{kDeferredStart, kDeferredBeforeLoad, kDeferredBeforeEntry, kDeferredEnd}));

    // Bound: later calls are not notified.
    g_heard.clear();
    // The first call left the address in the entry, so this one returns it without going through
    // any step.
    EXPECT_EQ(BindDeferredEntry(entry, hooks, &g_libraryTag), reinterpret_cast<void*>(&TheEntry));
    EXPECT_TRUE(g_heard.empty());

    // Another entry of the loaded library: no load notice.
    DeferredEntry other{&library, 1235, "NoSuchOrdinal1235"};
    // The new entry has no address yet, but its library already has a handle, so the sequence goes
    // from start straight to the entry lookup.
    EXPECT_EQ(BindDeferredEntry(other, hooks, &g_libraryTag), reinterpret_cast<void*>(&TheEntry));
    EXPECT_EQ(Notices(), (std::vector<unsigned>{kDeferredStart, kDeferredBeforeEntry, kDeferredEnd}));
}

TEST_F(DeferredBindingTest, AMissingLibraryThrowsAndIsTriedAgain) {
    // Two rounds with the same expectations show that a failure leaves nothing behind: were the
    // first one remembered, the second would give other notices.
    for (int attempt = 0; attempt < 2; ++attempt) {
        g_heard.clear();
        try {
            BindDeferredEntry(entry, hooks, &g_libraryTag);
            ADD_FAILURE() << "bound without a library";
        } catch (const DeferredBindingError& e) {
            EXPECT_EQ(e.kind(), DeferredBindingError::Kind::LibraryNotFound);
            EXPECT_EQ(e.code(), kDeferredErrorLibraryNotFound);
            EXPECT_EQ(e.ordinal(), 1234u);
            EXPECT_NE(std::string(e.what()).find("libno-such-library-here.so"), std::string::npos);
        }
        // The third notice comes from the failure hook. No end notice follows, because the
        // exception leaves the binding there.
        EXPECT_EQ(Notices(), (std::vector<unsigned>{kDeferredStart, kDeferredBeforeLoad, kDeferredLoadFailed}));
        EXPECT_EQ(library.handle, nullptr);
        EXPECT_EQ(entry.address, nullptr);
    }
    // The failure hook may supply the library after all.
    g_heard.clear();
    // g_supplyLibrary is still null, so loading fails first and the failure hook then provides the
    // handle. The entry comes from the other hook, as g_libraryTag is no real library to search.
    g_supplyOnFailure = &g_libraryTag;
    g_supplyEntry = reinterpret_cast<void*>(&TheEntry);
    EXPECT_EQ(BindDeferredEntry(entry, hooks, &g_libraryTag), reinterpret_cast<void*>(&TheEntry));
    EXPECT_EQ(library.handle, &g_libraryTag);
}

TEST_F(DeferredBindingTest, AMissingEntryThrowsAndKeepsTheLibrary) {
    // A real library that has no such symbol: the C library.
    void* libc = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
    // RTLD_NOLOAD returns a handle only if the library is already in the process, so nothing new
    // is loaded here.
    ASSERT_NE(libc, nullptr);
    g_supplyLibrary = libc;
    // The inner catch checks the details of the exception, then rethrows it; without the rethrow
    // EXPECT_THROW would see no exception and fail.
    EXPECT_THROW(
        {
            try {
                BindDeferredEntry(entry, hooks, &g_libraryTag);
            } catch (const DeferredBindingError& e) {
                EXPECT_EQ(e.kind(), DeferredBindingError::Kind::EntryNotFound);
                EXPECT_EQ(e.code(), kDeferredErrorEntryNotFound);
                EXPECT_EQ(e.entryName(), "NoSuchOrdinal1234");
                throw;
            }
        },
        DeferredBindingError);
    // The library step succeeds with the supplied handle. g_supplyEntry is null, so the name is
    // looked up in the C library and not found.
    EXPECT_EQ(Notices(), (std::vector<unsigned>{kDeferredStart, kDeferredBeforeLoad, kDeferredBeforeEntry,
                                                kDeferredEntryFailed}));
    EXPECT_EQ(library.handle, libc);
    EXPECT_EQ(entry.address, nullptr);

    // Looked up again by the next call; a symbol the library has binds.
    DeferredEntry present{&library, 7, "strlen"};
    g_heard.clear();
    // The handle kept from the failed call is used, so no load notice appears. No hook supplies an
    // address, so this one comes from a real symbol lookup.
    EXPECT_NE(BindDeferredEntry(present, hooks, &g_libraryTag), nullptr);
    EXPECT_EQ(Notices(), (std::vector<unsigned>{kDeferredStart, kDeferredBeforeEntry, kDeferredEnd}));
    // Gives back the reference that dlopen took above; RTLD_NOLOAD counts one as well.
    dlclose(libc);
}

} // namespace
