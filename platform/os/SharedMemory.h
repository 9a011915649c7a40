#pragma once
// Named shared memory between processes (file mappings backed by no file),
// over POSIX shared memory: the name "TN_TORVIK_MARK" is the object
// "/TN_TORVIK_MARK" (with the namespace prefix when one is set).

#include <string>

#include "platform/os/Handles.h"
#include "platform/os/OsTypes.h"

constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;

constexpr DWORD FILE_MAP_COPY = 0x0001;
constexpr DWORD FILE_MAP_WRITE = 0x0002;
constexpr DWORD FILE_MAP_READ = 0x0004;
constexpr DWORD FILE_MAP_ALL_ACCESS = 0x000F001F;

// Creates the named block of the given size (file must be
// INVALID_HANDLE_VALUE); when it exists already, a handle to the existing
// block is returned and the last error is ERROR_ALREADY_EXISTS. A null or
// empty name makes an unnamed block. Null with GetLastError on failure.
HANDLE CreateFileMappingW(HANDLE file, void* securityAttributes, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, const char* name);
// Opens an existing named block; null with ERROR_FILE_NOT_FOUND when there
// is none.
HANDLE OpenFileMappingW(DWORD desiredAccess, BOOL inheritHandle, const char* name);
// Maps bytes (0: the whole block) from the offset; the view stays valid
// until UnmapViewOfFile, also after the handle is closed. Null with
// ERROR_ACCESS_DENIED when the range lies beyond the block or the access is
// more than the handle allows.
void* MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, std::size_t bytes);
BOOL UnmapViewOfFile(const void* view);

inline HANDLE CreateFileMapping(HANDLE file, void* sa, DWORD protect, DWORD high, DWORD low, const char* name) {
    return CreateFileMappingW(file, sa, protect, high, low, name);
}
inline HANDLE OpenFileMapping(DWORD access, BOOL inherit, const char* name) {
    return OpenFileMappingW(access, inherit, name);
}

namespace os {

// The POSIX name of a block: "/" + namespace + name, '/' and '\' in the name
// becoming '_'. The namespace comes from SetSharedMemoryNamespace, else
// $TORVIK_SHM_NAMESPACE, else is empty; it lets parallel test runs keep
// their blocks apart (started programs inherit the environment variable).
std::string SharedMemoryObjectName(const std::string& name);
void SetSharedMemoryNamespace(const std::string& prefix);

// The size of the block of a mapping handle (0 for no mapping).
std::size_t MappingSize(HANDLE mapping);

} // namespace os
