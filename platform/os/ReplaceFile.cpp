#include "platform/os/ReplaceFile.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os {

namespace {

constexpr std::string_view kSuffix = ".torvik-tmp";
constexpr std::size_t kRandom = 6; // the XXXXXX of mkstemps

bool IsLetterOrDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Removes the temporaries of name in the folder that an interrupted write
// left. A write in progress holds a lock on its temporary: that one stays.
void RemoveStaleTemporaries(const std::string& dir, const std::string& name) {
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return;
    int dfd = ::dirfd(d);
    while (const dirent* e = ::readdir(d)) {
        if (!IsTemporaryOf(e->d_name, name))
            continue;
        struct stat st {};
        if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        int fd = ::openat(dfd, e->d_name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dfd, e->d_name, 0);
        ::close(fd);
    }
    ::closedir(d);
}

} // namespace

bool IsTemporaryOf(std::string_view name, std::string_view target) {
    // "." target "." XXXXXX ".torvik-tmp"
    std::size_t size = 1 + target.size() + 1 + kRandom + kSuffix.size();
    if (target.empty() || name.size() != size || name[0] != '.' || name.substr(1, target.size()) != target ||
        name[1 + target.size()] != '.' || name.substr(size - kSuffix.size()) != kSuffix)
        return false;
    for (char c : name.substr(2 + target.size(), kRandom))
        if (!IsLetterOrDigit(c))
            return false;
    return true;
}

int ReplaceFileContents(const std::string& path, std::string_view bytes) {
    if (path.empty())
        return ENOENT;
    // Replace the target of a symbolic link, not the link itself.
    std::string target = path;
    struct stat lst {};
    if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    struct stat old {};
    bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        return EISDIR;
    std::size_t slash = target.rfind('/');
    std::string dir = slash == std::string::npos ? std::string(".") : target.substr(0, slash == 0 ? 1 : slash);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty())
        return EISDIR;

    RemoveStaleTemporaries(dir, name);

    std::string tmp = (dir == "/" ? std::string("/") : dir + "/") + "." + name + "." + std::string(kRandom, 'X') +
                      std::string(kSuffix);
    int fd = ::mkostemps(tmp.data(), static_cast<int>(kSuffix.size()), O_CLOEXEC);
    if (fd < 0)
        return errno;
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return err;
    };
    // Held until the file is renamed, so that another save does not take it for a stale one.
    if (::flock(fd, LOCK_EX) != 0)
        return fail(errno);
    mode_t mode;
    if (exists) {
        mode = old.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0)
        return fail(errno);
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0)
        return fail(errno);
    if (::rename(tmp.c_str(), target.c_str()) != 0)
        return fail(errno);
    ::close(fd); // the bytes are on disk already
    // Make the rename itself durable; a failure here leaves the new file in place.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return 0;
}

} // namespace os
