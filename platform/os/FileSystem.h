#pragma once
// Files and folders: existence and attributes, copy, delete, move, folder
// creation, wildcard listing (FindFirstFileW style), the temporary folder
// and temporary file names, and path helpers. Paths use '/' as separator.
// Failures: 0 / FALSE / INVALID_HANDLE_VALUE with GetLastError.

#include <string>
#include <vector>

#include "platform/os/OsTypes.h"

constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x2;

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes = 0;
    DWORD nFileSizeHigh = 0;
    DWORD nFileSizeLow = 0;
    std::string cFileName; // the name alone, without folder
};

// FILE_ATTRIBUTE_DIRECTORY for a folder; ARCHIVE (plus READONLY when the
// owner may not write) for a file; INVALID_FILE_ATTRIBUTES when missing.
DWORD GetFileAttributesW(const char* path);
BOOL PathFileExistsW(const char* path);
BOOL PathIsDirectoryW(const char* path);

// Copies a file (contents and permissions). With failIfExists an existing
// target fails with ERROR_FILE_EXISTS; otherwise it is replaced. The copy is
// written to a temporary file first, so a failure leaves the target as it was.
BOOL CopyFileW(const char* existing, const char* target, BOOL failIfExists);
BOOL DeleteFileW(const char* path);
// Renames a file or folder; an existing target fails (ERROR_ALREADY_EXISTS)
// unless MOVEFILE_REPLACE_EXISTING is given; across file systems only with
// MOVEFILE_COPY_ALLOWED (files only).
BOOL MoveFileW(const char* existing, const char* target);
BOOL MoveFileExW(const char* existing, const char* target, DWORD flags);
// Creates one folder; an existing one fails with ERROR_ALREADY_EXISTS.
BOOL CreateDirectoryW(const char* path, void* securityAttributes);
BOOL RemoveDirectoryW(const char* path);

// Folder listing by wildcard: "folder/TvkAdd_*.ini" ('*' and '?', ignoring
// case, in the last part of the path only). "." and ".." are not listed;
// names come in order of their case-folded text. INVALID_HANDLE_VALUE with
// ERROR_FILE_NOT_FOUND when nothing matches, ERROR_PATH_NOT_FOUND when the
// folder is missing.
HANDLE FindFirstFileW(const char* pattern, WIN32_FIND_DATAW* data);
BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data); // FALSE + ERROR_NO_MORE_FILES at the end
BOOL FindClose(HANDLE find);

// The user's own temporary folder (os::PrivateTempFolder), always ending
// with '/'. The result is its length; when it needs more than size
// characters (with the NUL) the result is the size needed and out is empty;
// 0 with the last error (ERROR_ACCESS_DENIED) and out empty when the folder
// cannot be made or is not the user's own.
DWORD GetTempPathW(DWORD size, std::string& out);
// Creates an empty file "<folder>/<prefix up to 3 characters><hex>.tmp" with
// a number not used yet (unique 0) or names the file for the given number
// without creating it. The result is the number, 0 on failure.
UINT GetTempFileNameW(const char* folder, const char* prefix, UINT unique, std::string& out);

// Joins folder and file with one '/' and resolves "." and ".." parts; a
// file that starts with '/' replaces the folder. Returns out.c_str(), or
// null when both are null.
const char* PathCombineW(std::string& out, const char* folder, const char* file);
// The file name part (after the last '/').
const char* PathFindFileNameW(const char* path);
// The extension with its dot (".ini"), or the end of the text when none.
const char* PathFindExtensionW(const char* path);
// Removes the last part ("a/b.ini" -> "a", "/x" -> "/"); TRUE when something was removed.
BOOL PathRemoveFileSpecW(std::string& path);
// Replaces or adds the extension (ext with its dot).
BOOL PathRenameExtensionW(std::string& path, const char* ext);
// Adds a trailing '/' when missing.
BOOL PathAddBackslashW(std::string& path);
// The parts of a path: drive (always empty here), folder with trailing '/',
// file title and extension with its dot. Null outputs are skipped.
void _wsplitpath(const char* path, std::string* drive, std::string* dir, std::string* fname, std::string* ext);

namespace os {

// The names (without folder) of the files and folders that match a pattern
// in the last part of the path, in FindFirstFileW order.
std::vector<std::string> ListFolder(const std::string& pattern);
// The shared temporary folder: $TMPDIR or "/tmp", ending with '/'.
std::string TempFolder();
// The user's own temporary folder inside it, "torvik-<uid>/", made with
// mode 0700 when missing. It is used only when it is a folder, not a
// symbolic link, owned by the user and closed to group and others; else
// false with the last error ERROR_ACCESS_DENIED (or the error of mkdir).
bool PrivateTempFolder(std::string& out);
std::string FolderOf(const std::string& path); // "a/b/c.ini" -> "a/b"
std::string FileNameOf(const std::string& path);
std::string ChangeExtension(const std::string& path, const std::string& ext);
std::string CombinePath(const std::string& folder, const std::string& file);
// Creates a folder and any missing parents; true when it exists afterwards.
bool CreateFolders(const std::string& path);

} // namespace os
