/*
 * Provides Windows-style file mappings over POSIX shared memory. Creating or opening yields a
 * MappingObject behind a handle, which holds the descriptor, size and access right; MapViewOfFile
 * checks a request against these before calling mmap. Two process-wide tables carry the rest: the
 * created names with their handle counts, which decide when a name is unlinked, and the length of
 * each mapped view, which unmapping needs.
 */
#include "platform/os/SharedMemory.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/os/LastError.h"

namespace {

std::string g_namespace;
// Kept apart from the text so that an empty prefix can be set on purpose and still win over the
// environment variable.
bool g_namespaceSet = false;

// Names created by this process, with the number of its handles on each:
// the name is removed when the last of them closes, as a Windows mapping
// disappears with its last handle.
std::map<std::string, int>& CreatedNames() {
    static std::map<std::string, int> names;
    return names;
}

// Length of each view by its start address: munmap needs it, but UnmapViewOfFile is given the
// address alone.
std::map<const void*, std::size_t>& Views() {
    static std::map<const void*, std::size_t> views;
    return views;
}

// Owns the descriptor and counts itself on its name. Only names in CreatedNames are counted, so a
// block made by another process is never unlinked from here. Create then open gives a count of 2;
// the second close brings it to 0 and removes the name.
class MappingObject : public os::HandleObject {
public:
    MappingObject(int f, std::string n, std::size_t s, bool w) : fd(f), objectName(std::move(n)), size(s), writable(w) {
        auto it = CreatedNames().find(objectName);
        if (it != CreatedNames().end())
            ++it->second;
    }
    ~MappingObject() override {
        ::close(fd);
        auto it = CreatedNames().find(objectName);
        if (it != CreatedNames().end() && --it->second == 0) {
            shm_unlink(objectName.c_str());
            CreatedNames().erase(it);
        }
    }
    int fd;
    std::string objectName; // empty for an unnamed block
    std::size_t size;
    bool writable;
};

int g_unnamedCounter = 0;

} // namespace

HANDLE CreateFileMappingW(HANDLE file, void*, DWORD protect, DWORD maximumSizeHigh, DWORD maximumSizeLow,
                          const char* name) {
    if (file != INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_HANDLE); // mappings of files are not offered
        return nullptr;
    }
    // Only the low byte selects the protection; higher bits are ignored.
    bool writable = (protect & 0xFF) == PAGE_READWRITE;
    if (!writable && (protect & 0xFF) != PAGE_READONLY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Joins the two halves: high 1 and low 0 make 4 GiB where size_t has 64 bits.
    std::size_t size = (static_cast<std::size_t>(maximumSizeHigh) << 32) | maximumSizeLow;
    if (size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Even an unnamed block needs a name for shm_open, so one is made from the process id and a
    // counter.
    bool unnamed = !name || !*name;
    std::string objectName = unnamed ? os::SharedMemoryObjectName("unnamed." + std::to_string(getpid()) + "." +
                                                                  std::to_string(++g_unnamedCounter))
                                     : os::SharedMemoryObjectName(name);
    // O_EXCL makes creation fail when the name is taken, which tells a new block from an existing
    // one in a single step. The descriptor is read-write even for PAGE_READONLY, since ftruncate
    // needs that.
    int fd = shm_open(objectName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
            // Saved at once, because close and shm_unlink may overwrite errno.
            int err = errno;
            ::close(fd);
            shm_unlink(objectName.c_str());
            os::SetLastErrorFromErrno(err);
            return nullptr;
        }
        if (unnamed) {
            shm_unlink(objectName.c_str()); // only this handle reaches it
            objectName.clear();
        } else {
            // Must be entered before the MappingObject is made: its constructor raises the 0 to 1,
            // and would count nothing if the name were missing.
            CreatedNames()[objectName] = 0;
        }
        HANDLE h = os::AddHandle(std::make_unique<MappingObject>(fd, objectName, size, writable));
        SetLastError(ERROR_SUCCESS);
        return h;
    }
    if (errno != EEXIST || unnamed) {
        os::SetLastErrorFromErrno();
        return nullptr;
    }
    // The block exists: open it as it is.
    fd = shm_open(objectName.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC, 0600);
    if (fd < 0) {
        os::SetLastErrorFromErrno();
        return nullptr;
    }
    // The size comes from the existing block; the one the caller asked for plays no part.
    struct stat st {};
    fstat(fd, &st);
    HANDLE h = os::AddHandle(
        std::make_unique<MappingObject>(fd, objectName, static_cast<std::size_t>(st.st_size), writable));
    SetLastError(ERROR_ALREADY_EXISTS);
    return h;
}

HANDLE OpenFileMappingW(DWORD desiredAccess, BOOL, const char* name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    bool writable = (desiredAccess & FILE_MAP_WRITE) != 0;
    std::string objectName = os::SharedMemoryObjectName(name);
    // Without O_CREAT a missing block is an error instead of being made.
    int fd = shm_open(objectName.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC, 0);
    if (fd < 0) {
        os::SetLastErrorFromErrno();
        return nullptr;
    }
    struct stat st {};
    fstat(fd, &st);
    SetLastError(ERROR_SUCCESS);
    return os::AddHandle(
        std::make_unique<MappingObject>(fd, objectName, static_cast<std::size_t>(st.st_size), writable));
}

void* MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, std::size_t bytes) {
    auto* m = os::HandleAs<MappingObject>(mapping);
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // FILE_MAP_COPY alone asks for a private copy; within FILE_MAP_ALL_ACCESS
    // its bit means nothing of the kind.
    bool copy = desiredAccess == FILE_MAP_COPY;
    // A private copy may be written even through a read-only handle, as its changes never reach
    // the block.
    bool write = copy || (desiredAccess & FILE_MAP_WRITE) != 0;
    if (write && !copy && !m->writable) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    std::size_t offset = (static_cast<std::size_t>(offsetHigh) << 32) | offsetLow;
    // mmap accepts only offsets that are multiples of the page size.
    if (offset % static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The offset is tested first so that the subtraction cannot wrap. In a block of 8192 bytes,
    // offset 4096 allows up to 4096 bytes, and 0 bytes means all of these; offset 8192 leaves
    // nothing to map and is refused.
    if (offset > m->size || (bytes != 0 && bytes > m->size - offset) || (bytes == 0 && offset == m->size)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    std::size_t length = bytes ? bytes : m->size - offset;
    int prot = PROT_READ | (write ? PROT_WRITE : 0);
    int flags = copy ? MAP_PRIVATE : MAP_SHARED;
    void* view = mmap(nullptr, length, prot, flags, m->fd, static_cast<off_t>(offset));
    if (view == MAP_FAILED) {
        os::SetLastErrorFromErrno();
        return nullptr;
    }
    Views()[view] = length;
    return view;
}

BOOL UnmapViewOfFile(const void* view) {
    // Only the exact address that MapViewOfFile returned is found, not one inside the view.
    auto it = Views().find(view);
    if (it == Views().end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    munmap(const_cast<void*>(view), it->second);
    Views().erase(it);
    return TRUE;
}

namespace os {

std::string SharedMemoryObjectName(const std::string& name) {
    std::string prefix = g_namespace;
    if (!g_namespaceSet) {
        const char* env = std::getenv("TORVIK_SHM_NAMESPACE");
        prefix = env ? env : "";
    }
    // The replacement covers prefix and name alike, so the slash added in front is the only one:
    // "Local\X" becomes "/Local_X".
    std::string n = prefix + name;
    for (char& c : n)
        if (c == '/' || c == '\\')
            c = '_';
    return "/" + n;
}

void SetSharedMemoryNamespace(const std::string& prefix) {
    g_namespace = prefix;
    g_namespaceSet = true;
}

std::size_t MappingSize(HANDLE mapping) {
    auto* m = HandleAs<MappingObject>(mapping);
    return m ? m->size : 0;
}

} // namespace os
