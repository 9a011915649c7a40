/*
 * Checks named shared memory behind the Windows file mapping calls: a handle is created or opened
 * by name, a view is mapped from it, and both are released. Some tests use two handles in one
 * process, and one makes the POSIX object directly to stand for another program. They follow how
 * long a name lives, which sizes and access rights are accepted, and how block names become object
 * names. The fixture sets a name prefix for the process and clears it afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/os/Handles.h"
#include "platform/os/LastError.h"
#include "platform/os/SharedMemory.h"

namespace {

class SharedMemoryTest : public ::testing::Test {
protected:
    // These names are visible to the whole system, so the process id keeps test runs side by side
    // from meeting in the same block.
    void SetUp() override { os::SetSharedMemoryNamespace("torvik-test-" + std::to_string(getpid()) + "-"); }
    void TearDown() override { os::SetSharedMemoryNamespace(""); }
};

TEST_F(SharedMemoryTest, BlockWrittenThroughOneHandleIsReadThroughAnother) {
    HANDLE a = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, "TN_TORVIK_MARK");
    ASSERT_NE(a, nullptr) << GetLastError();
    // Success with no error means the block is new; for an existing one the last error is
    // ERROR_ALREADY_EXISTS.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    auto* w = static_cast<unsigned char*>(MapViewOfFile(a, FILE_MAP_ALL_ACCESS, 0, 0, 4096));
    ASSERT_NE(w, nullptr);
    const unsigned char record[] = {0x02, 0x00, 0x00, 0x00, 'A', 'B'};
    std::memcpy(w, record, sizeof record);

    HANDLE b = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, "TN_TORVIK_MARK");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(os::MappingSize(b), 4096u);
    auto* r = static_cast<unsigned char*>(MapViewOfFile(b, FILE_MAP_ALL_ACCESS, 0, 0, 6));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::memcmp(r, record, sizeof record), 0);
    // Index 5 is the last byte of the 6-byte view, so the change can be read through the other
    // handle.
    w[5] = 'Z';
    EXPECT_EQ(r[5], 'Z') << "both views see one block";

    EXPECT_TRUE(UnmapViewOfFile(r));
    // The address is no longer a view, so a second unmap must fail.
    EXPECT_FALSE(UnmapViewOfFile(r));
    EXPECT_TRUE(CloseHandle(b));
    EXPECT_TRUE(UnmapViewOfFile(w));
    EXPECT_TRUE(CloseHandle(a));
    // The last handle of the creating process removes the name.
    EXPECT_EQ(OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, "TN_TORVIK_MARK"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(SharedMemoryTest, OpeningAMissingBlockFails) {
    // Clears the value of earlier calls, so that the error checked below comes from this one.
    SetLastError(0);
    EXPECT_EQ(OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, "TN_TORVIK_MARK"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, nullptr), nullptr);
}

TEST_F(SharedMemoryTest, BlockMadeByAnotherProgramIsOpened) {
    // Another process (the viewer) owns the object: this one only opens it.
    std::string objectName = os::SharedMemoryObjectName("TN_TORVIK_MARK");
    // O_EXCL makes the test stop if the object already exists, so it cannot work on a leftover.
    int fd = shm_open(objectName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 64), 0);
    ASSERT_EQ(pwrite(fd, "mark", 4, 0), 4);
    close(fd);
    HANDLE h = OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, "TN_TORVIK_MARK");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(os::MappingSize(h), 64u);
    // A size of 0 maps the whole block of 64 bytes.
    const char* v = static_cast<const char*>(MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(std::string(v, 4), "mark");
    // A view larger than the block is refused.
    EXPECT_EQ(MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, 65), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    UnmapViewOfFile(v);
    CloseHandle(h);
    // Closing the opener leaves the other program's block in place.
    fd = shm_open(objectName.c_str(), O_RDONLY, 0);
    EXPECT_GE(fd, 0);
    if (fd >= 0)
        close(fd);
    // Such an object outlives the process, so the test has to remove it itself.
    shm_unlink(objectName.c_str());
}

TEST_F(SharedMemoryTest, CreatingAnExistingBlockOpensIt) {
    HANDLE a = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 128, "Block");
    ASSERT_NE(a, nullptr);
    // The size asked for, 999, has no effect on an existing block, which keeps its 128 bytes.
    HANDLE b = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 999, "Block");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(os::MappingSize(b), 128u);
    CloseHandle(a);
    // The handle that created the block is closed, but the name must last as long as this process
    // holds another one.
    HANDLE c = OpenFileMappingW(FILE_MAP_READ, FALSE, "Block");
    EXPECT_NE(c, nullptr) << "b still holds it";
    CloseHandle(c);
    CloseHandle(b);
    EXPECT_EQ(OpenFileMappingW(FILE_MAP_READ, FALSE, "Block"), nullptr) << "gone with the last handle";
}

TEST_F(SharedMemoryTest, ReadOnlyAccessAndBadArguments) {
    HANDLE a = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, "RO");
    ASSERT_NE(a, nullptr);
    HANDLE r = OpenFileMappingW(FILE_MAP_READ, FALSE, "RO");
    ASSERT_NE(r, nullptr);
    // The right to write must come from the handle; the view cannot add it.
    EXPECT_EQ(MapViewOfFile(r, FILE_MAP_WRITE, 0, 0, 16), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    void* v = MapViewOfFile(r, FILE_MAP_READ, 0, 0, 16);
    EXPECT_NE(v, nullptr);
    UnmapViewOfFile(v);
    EXPECT_EQ(MapViewOfFile(nullptr, FILE_MAP_READ, 0, 0, 16), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // A block without a file behind it takes its size from this call, so 0 is refused.
    EXPECT_EQ(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, "Zero"), nullptr);
    CloseHandle(r);
    CloseHandle(a);
}

TEST(SharedMemoryNames, LeadingSlashAndNoInnerSeparators) {
    os::SetSharedMemoryNamespace("");
    EXPECT_EQ(os::SharedMemoryObjectName("TN_TORVIK_MARK"), "/TN_TORVIK_MARK");
    // A POSIX name has one slash, at the front. Others in the block name, and backslashes as in
    // "Local\", become underscores.
    EXPECT_EQ(os::SharedMemoryObjectName("Local\\a/b"), "/Local_a_b");
}

} // namespace
