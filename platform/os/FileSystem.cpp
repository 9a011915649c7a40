/*
 * Carries out Win32-style file and path calls through POSIX ones, translating errno into the
 * last-error code. CopyFileW and the cross-device branch of MoveFileExW share CopyContents, which
 * reports failure through errno. FindFirstFileW reads and sorts the whole listing into a FindState
 * behind a handle; FindNextFileW steps through it and FindClose releases it. The temporary-file
 * calls build on PrivateTempFolder and CombinePath, and path helpers such as CombinePath and
 * PathFindExtensionW work on the text alone without looking at the disk.
 */
#include "platform/os/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/os/Handles.h"
#include "platform/os/LastError.h"
#include "platform/os/OsString.h"

namespace {

// For a null or empty path stat is not called and errno keeps an older value, so callers that
// report an error substitute ENOENT in that case. Links are followed: a link whose target is gone
// counts as missing.
bool StatPath(const char* path, struct stat& st) { return path && *path && stat(path, &st) == 0; }

DWORD AttributesOf(const struct stat& st) {
    if (S_ISDIR(st.st_mode))
        return FILE_ATTRIBUTE_DIRECTORY;
    DWORD a = FILE_ATTRIBUTE_ARCHIVE;
    // Looks at the owner's write bit only, whoever is asking; a file of mode 0444 gives 0x20 |
    // 0x01 = 0x21.
    if (!(st.st_mode & S_IWUSR))
        a |= FILE_ATTRIBUTE_READONLY;
    return a;
}

// A single write may take fewer bytes than asked, so the rest is sent in further rounds; a call
// interrupted by a signal is repeated. On failure errno is that of the write.
bool WriteAll(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// Copies through a temporary file beside the target and a rename.
bool CopyContents(const char* from, const char* to) {
    int in = ::open(from, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st {};
    if (fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
        // fstat succeeds on a folder and sets no errno, so that case needs its own code. The value
        // is held in a local because close may overwrite errno.
        int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(in);
        errno = err;
        return false;
    }
    // The temporary file sits in the target's own folder so that the final rename stays within one
    // file system and replaces the target in one step.
    std::string tmp = std::string(to) + ".XXXXXX";
    int out = mkstemp(tmp.data());
    if (out < 0) {
        int err = errno;
        ::close(in);
        errno = err;
        return false;
    }
    // mkstemp creates the file with mode 0600, so the source's permissions are set explicitly;
    // 07777 drops the file type bits from st_mode.
    fchmod(out, st.st_mode & 07777);
    char buf[65536];
    bool ok = true;
    for (;;) {
        ssize_t r = ::read(in, buf, sizeof buf);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0) {
            // A result of 0 is the end of the file; a negative one is an error.
            ok = r == 0;
            break;
        }
        if (!WriteAll(out, buf, static_cast<std::size_t>(r))) {
            ok = false;
            break;
        }
    }
    // Saved before the closes below can change it; the value matters only when ok is false.
    int err = errno;
    ::close(in);
    // Some file systems report a failed write only at close, so this result decides whether the
    // copy may replace the target.
    if (::close(out) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && std::rename(tmp.c_str(), to) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        errno = err;
    }
    return ok;
}

// One search in progress. The names are a snapshot taken by FindFirstFileW, so files created later
// do not appear, while next is the index of the name FindNextFileW reports next.
class FindState : public os::HandleObject {
public:
    std::string folder;
    std::vector<std::string> names;
    std::size_t next = 0;
};

void FillFindData(const std::string& folder, const std::string& name, WIN32_FIND_DATAW* data) {
    if (!data)
        return;
    *data = WIN32_FIND_DATAW{};
    data->cFileName = name;
    struct stat st {};
    std::string full = os::CombinePath(folder, name);
    // Attributes and size are read when the entry is reported, not when it was listed. If the file
    // has gone since, or is a dangling link, the name is still given with zeros for the rest.
    if (stat(full.c_str(), &st) == 0) {
        data->dwFileAttributes = AttributesOf(st);
        auto size = static_cast<std::uint64_t>(st.st_size);
        // The 64-bit size is split into two halves: 5 GiB is 0x140000000, giving low 0x40000000
        // and high 1.
        data->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFF);
        data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    }
}

// The folder and the name pattern of a search pattern.
void SplitPattern(const std::string& pattern, std::string& folder, std::string& name) {
    std::size_t slash = pattern.rfind('/');
    if (slash == std::string::npos) {
        folder = ".";
        name = pattern;
    } else {
        // Keeps the root for a pattern such as "/x*", where cutting at the slash would leave an
        // empty folder; "a/x*" gives "a".
        folder = slash == 0 ? "/" : pattern.substr(0, slash);
        name = pattern.substr(slash + 1);
    }
}

// Lists the matches of a pattern; sets errno and returns false when the
// folder cannot be read.
bool Matches(const std::string& pattern, std::string& folder, std::vector<std::string>& names) {
    std::string namePattern;
    SplitPattern(pattern, folder, namePattern);
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return false;
    while (dirent* e = readdir(dir)) {
        std::string n = e->d_name;
        if (n == "." || n == "..")
            continue;
        if (os::WildcardMatchNoCase(namePattern, n))
            names.push_back(n);
    }
    closedir(dir);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        int c = os::CompareNoCase(a, b);
        // Names that differ only in case compare equal without case, so the exact text decides;
        // otherwise their order could vary between listings.
        return c != 0 ? c < 0 : a < b;
    });
    return true;
}

} // namespace

DWORD GetFileAttributesW(const char* path) {
    struct stat st {};
    if (!StatPath(path, st)) {
        os::SetLastErrorFromErrno(path && *path ? errno : ENOENT);
        return INVALID_FILE_ATTRIBUTES;
    }
    return AttributesOf(st);
}

BOOL PathFileExistsW(const char* path) {
    struct stat st {};
    if (!StatPath(path, st)) {
        os::SetLastErrorFromErrno(path && *path ? errno : ENOENT);
        return FALSE;
    }
    return TRUE;
}

BOOL PathIsDirectoryW(const char* path) {
    struct stat st {};
    return StatPath(path, st) && S_ISDIR(st.st_mode) ? TRUE : FALSE;
}

BOOL CopyFileW(const char* existing, const char* target, BOOL failIfExists) {
    if (!existing || !target || !*existing || !*target) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    struct stat st {};
    if (failIfExists && stat(target, &st) == 0) {
        SetLastError(ERROR_FILE_EXISTS);
        return FALSE;
    }
    if (!CopyContents(existing, target)) {
        // Read before the stat below, which may overwrite errno.
        int err = errno;
        // A missing target folder is a missing path, as on Windows.
        SetLastError(err == ENOENT && stat(existing, &st) == 0 ? ERROR_PATH_NOT_FOUND : os::ErrorFromErrno(err));
        return FALSE;
    }
    return TRUE;
}

BOOL DeleteFileW(const char* path) {
    struct stat st {};
    if (!StatPath(path, st)) {
        os::SetLastErrorFromErrno(path && *path ? errno : ENOENT);
        return FALSE;
    }
    // Folders are refused here; RemoveDirectoryW is the call for them.
    if (S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (::unlink(path) != 0) {
        os::SetLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

BOOL MoveFileW(const char* existing, const char* target) { return MoveFileExW(existing, target, 0); }

BOOL MoveFileExW(const char* existing, const char* target, DWORD flags) {
    if (!existing || !target || !*existing || !*target) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    struct stat src {};
    // lstat looks at the link itself, so a link can be moved even when its target is missing. The
    // same call on the target makes a dangling link there count as existing.
    if (lstat(existing, &src) != 0) {
        os::SetLastErrorFromErrno();
        return FALSE;
    }
    struct stat dst {};
    if (lstat(target, &dst) == 0) {
        if (!(flags & MOVEFILE_REPLACE_EXISTING)) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        }
        // A folder is not replaced even with MOVEFILE_REPLACE_EXISTING.
        if (S_ISDIR(dst.st_mode)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
    }
    if (std::rename(existing, target) == 0)
        return TRUE;
    // rename cannot cross file systems and reports EXDEV; only then are the contents copied. The
    // source is unlinked after the copy is in place, so a failed copy leaves it untouched, and a
    // failed unlink leaves both files and returns FALSE.
    if (errno == EXDEV && (flags & MOVEFILE_COPY_ALLOWED) && !S_ISDIR(src.st_mode)) {
        if (CopyContents(existing, target) && ::unlink(existing) == 0)
            return TRUE;
    }
    // errno comes from whichever step failed last: the rename, the copy or the unlink.
    os::SetLastErrorFromErrno();
    return FALSE;
}

BOOL CreateDirectoryW(const char* path, void*) {
    if (!path || !*path) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (::mkdir(path, 0777) != 0) {
        int err = errno;
        // For mkdir, ENOENT means that a parent folder is missing, so it is reported as a missing
        // path rather than a missing file.
        SetLastError(err == ENOENT ? ERROR_PATH_NOT_FOUND : os::ErrorFromErrno(err));
        return FALSE;
    }
    return TRUE;
}

BOOL RemoveDirectoryW(const char* path) {
    if (!path || ::rmdir(path) != 0) {
        // With a null path rmdir is not called and errno means nothing, hence the fixed ENOENT.
        os::SetLastErrorFromErrno(path ? errno : ENOENT);
        return FALSE;
    }
    return TRUE;
}

HANDLE FindFirstFileW(const char* pattern, WIN32_FIND_DATAW* data) {
    if (!pattern || !*pattern) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    auto state = std::make_unique<FindState>();
    if (!Matches(pattern, state->folder, state->names)) {
        // errno must be read before anything else runs; it is still the one opendir left in
        // Matches.
        int err = errno;
        SetLastError(err == ENOENT || err == ENOTDIR ? ERROR_PATH_NOT_FOUND : os::ErrorFromErrno(err));
        return INVALID_HANDLE_VALUE;
    }
    if (state->names.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    FillFindData(state->folder, state->names[0], data);
    // The first name has just been reported, so FindNextFileW continues with the second.
    state->next = 1;
    // Ownership of the state passes to the handle; it lasts until FindClose removes it.
    return os::AddHandle(std::move(state));
}

BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data) {
    auto* state = os::HandleAs<FindState>(find);
    if (!state) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (state->next >= state->names.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    FillFindData(state->folder, state->names[state->next++], data);
    return TRUE;
}

BOOL FindClose(HANDLE find) {
    // The type is checked too, so a handle that is not a FindState is refused and not removed.
    if (!os::HandleAs<FindState>(find)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    os::RemoveHandle(find);
    return TRUE;
}

DWORD GetTempPathW(DWORD size, std::string& out) {
    std::string t;
    if (!os::PrivateTempFolder(t)) {
        out.clear();
        return 0;
    }
    auto units = static_cast<DWORD>(os::Utf16Length(t));
    // The two results differ by the NUL: for "/tmp/torvik-1000/", 17 units long, a size of 17
    // returns 18 with out empty, and a size of 18 returns 17 with the path.
    if (units + 1 > size) {
        out.clear();
        return units + 1;
    }
    out = t;
    return units;
}

UINT GetTempFileNameW(const char* folder, const char* prefix, UINT unique, std::string& out) {
    out.clear();
    if (!folder) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string pre = os::TruncateUtf16(prefix ? prefix : "", 3);
    // The number is written in upper-case hex without padding: prefix "abcd" and number 0x1A2B
    // give "abc1A2B.tmp".
    auto nameFor = [&](UINT n) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X", n & 0xFFFF);
        return os::CombinePath(folder, pre + hex + ".tmp");
    };
    if (unique != 0) {
        out = nameFor(unique);
        return unique & 0xFFFF;
    }
    // The process id and a random number spread the starting points, so that processes sharing a
    // folder seldom try the same names.
    UINT start = static_cast<UINT>(::getpid() ^ static_cast<UINT>(std::rand()));
    for (UINT i = 0; i < 0x10000; ++i) {
        // Wraps within 16 bits, so the loop visits each number once from wherever it starts. 0 is
        // skipped because a result of 0 means failure.
        UINT n = ((start + i) & 0xFFFF);
        if (n == 0)
            continue;
        std::string name = nameFor(n);
        // O_EXCL makes the test for existence and the creation one step: of two processes trying
        // the same name, one gets the file and the other sees EEXIST and moves on.
        int fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            out = name;
            return n;
        }
        // Any error but a taken name would recur for the other numbers too, so the search stops.
        // ENOENT here means the folder is missing, and is passed on as ENOTDIR to tell it from a
        // missing file.
        if (errno != EEXIST) {
            os::SetLastErrorFromErrno(errno == ENOENT ? ENOTDIR : errno);
            return 0;
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

const char* PathCombineW(std::string& out, const char* folder, const char* file) {
    if (!folder && !file) {
        out.clear();
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    out = os::CombinePath(folder ? folder : "", file ? file : "");
    // The pointer belongs to out and becomes invalid when out is changed or destroyed.
    return out.c_str();
}

const char* PathFindFileNameW(const char* path) {
    if (!path)
        return nullptr;
    const char* slash = std::strrchr(path, '/');
    if (slash && slash[1] == '\0') {
        // "a/b/" names "b/".
        const char* p = slash;
        // Steps back from the final slash to the start of the last part; for "/" alone it stops at
        // once and returns the whole path.
        while (p > path && p[-1] != '/')
            --p;
        return p;
    }
    return slash ? slash + 1 : path;
}

const char* PathFindExtensionW(const char* path) {
    if (!path)
        return nullptr;
    const char* name = PathFindFileNameW(path);
    const char* dot = std::strrchr(name, '.');
    // A space after the last dot means the text is not taken as an extension: "v1.2 final" has
    // none. The result then points at the terminating NUL, never null, so ChangeExtension can
    // append there.
    if (!dot || std::strchr(dot, ' '))
        return path + std::strlen(path);
    return dot;
}

BOOL PathRemoveFileSpecW(std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        if (path.empty())
            return FALSE;
        path.clear();
        return TRUE;
    }
    std::string before = path;
    // The root slash is kept, so "/x" becomes "/" while "a/b" becomes "a". "/" itself stays
    // unchanged and gives FALSE.
    path.erase(slash == 0 ? 1 : slash);
    return path != before ? TRUE : FALSE;
}

BOOL PathRenameExtensionW(std::string& path, const char* ext) {
    path = os::ChangeExtension(path, ext ? ext : "");
    return TRUE;
}

BOOL PathAddBackslashW(std::string& path) {
    if (path.empty() || path.back() != '/')
        path.push_back('/');
    return TRUE;
}

void _wsplitpath(const char* path, std::string* drive, std::string* dir, std::string* fname, std::string* ext) {
    std::string p = path ? path : "";
    if (drive)
        drive->clear();
    std::size_t slash = p.rfind('/');
    std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
    if (dir)
        *dir = slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
    // The last dot decides even when a space follows, unlike in PathFindExtensionW: "v1.2 final"
    // splits into "v1" and ".2 final".
    std::size_t dot = name.rfind('.');
    if (fname)
        *fname = dot == std::string::npos ? name : name.substr(0, dot);
    if (ext)
        *ext = dot == std::string::npos ? std::string() : name.substr(dot);
}

namespace os {

std::vector<std::string> ListFolder(const std::string& pattern) {
    std::string folder;
    std::vector<std::string> names;
    // The result is ignored: a folder that cannot be read gives an empty list, just like one
    // without matches.
    Matches(pattern, folder, names);
    return names;
}

std::string TempFolder() {
    const char* env = std::getenv("TMPDIR");
    std::string t = env && *env ? env : "/tmp";
    if (t.back() != '/')
        t.push_back('/');
    return t;
}

bool PrivateTempFolder(std::string& out) {
    out.clear();
    const std::string folder = TempFolder() + "torvik-" + std::to_string(geteuid());
    // A folder left from an earlier run is expected, so EEXIST is no failure; the checks below
    // decide whether it can be used.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        SetLastErrorFromErrno();
        return false;
    }
    struct stat st {};
    // lstat, not stat, so that a symbolic link is seen as a link and fails the folder test.
    if (lstat(folder.c_str(), &st) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    // Someone else's folder, a link to one, or a folder others may write
    // into would let them read or replace what we put there.
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    out = folder + "/";
    return true;
}

std::string FolderOf(const std::string& path) {
    std::string p = path;
    PathRemoveFileSpecW(p);
    return p;
}

// Gives "" for a path that ends in a slash, where PathFindFileNameW would return the last part
// with its slash.
std::string FileNameOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ChangeExtension(const std::string& path, const std::string& ext) {
    const char* e = PathFindExtensionW(path.c_str());
    // The returned pointer lies inside path's own buffer, so the difference is the length of the
    // part to keep; without an extension that is the whole path.
    std::size_t at = static_cast<std::size_t>(e - path.c_str());
    return path.substr(0, at) + ext;
}

// Resolves the parts by text alone, so ".." after a symbolic link removes the link's name and does
// not go to its target's parent. "a/b" with "../c.ini" collects a and b, drops b, and gives
// "a/c.ini".
std::string CombinePath(const std::string& folder, const std::string& file) {
    std::string joined;
    if (!file.empty() && file.front() == '/')
        joined = file;
    else if (folder.empty())
        joined = file;
    else if (file.empty())
        joined = folder;
    else
        joined = folder.back() == '/' ? folder + file : folder + "/" + file;
    // Resolve "." and ".." parts and doubled separators.
    bool absolute = !joined.empty() && joined.front() == '/';
    // Remembered now because splitting loses it; "/" alone is left out, as its slash is already
    // written as the root.
    bool trailing = joined.size() > 1 && joined.back() == '/';
    std::vector<std::string> parts;
    std::size_t pos = 0;
    while (pos <= joined.size()) {
        std::size_t end = joined.find('/', pos);
        if (end == std::string::npos)
            end = joined.size();
        std::string part = joined.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty() || part == ".")
            continue;
        // Only a real name can be cancelled. Leading ".." parts of a relative path are kept, so
        // "../../x" stays as it is.
        if (part == ".." && !parts.empty() && parts.back() != "..") {
            parts.pop_back();
            continue;
        }
        // Nothing lies above the root: "/../x" gives "/x".
        if (part == ".." && absolute)
            continue;
        parts.push_back(part);
    }
    std::string out = absolute ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i)
            out += "/";
        out += parts[i];
    }
    if (trailing && !parts.empty())
        out += "/";
    // Everything cancelled out, as in "a/..", which means the current folder; an empty result is
    // left for empty input.
    if (out.empty() && !joined.empty())
        out = ".";
    return out;
}

bool CreateFolders(const std::string& path) {
    if (path.empty())
        return false;
    struct stat st {};
    if (stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    std::string parent = FolderOf(path);
    // The recursion ends at an existing folder, at the root or at a name without a slash. The
    // parent's result can be ignored, since the mkdir below fails if the parent is still missing.
    if (!parent.empty() && parent != path && parent != "/")
        CreateFolders(parent);
    // The second stat accepts a folder that appeared in the meantime, made by another process or
    // by the recursion: for "a/b/" the parent is "a/b", so the folder already exists when its own
    // mkdir runs.
    return ::mkdir(path.c_str(), 0777) == 0 || (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}

} // namespace os
