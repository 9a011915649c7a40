#include "platform/cad/dxf/DxfFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/cad/dxf/DxfTag.h"
#include "platform/os/RegularFile.h"

namespace dxf {

namespace {

std::string ErrnoText(int err) { return std::strerror(err); }

// Closes a descriptor and removes a temporary file unless released.
class TempFile {
public:
    TempFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    ~TempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    // Closes the descriptor; returns errno of a failed close or 0.
    int close() {
        int rc = ::close(fd_);
        fd_ = -1;
        return rc == 0 ? 0 : errno;
    }
    void keep() { path_.clear(); }

private:
    int fd_;
    std::string path_;
};

}  // namespace

std::string ReadWholeFile(const std::string& path) {
    std::string data, why;
    int err = 0;
    if (!os::ReadRegularFile(path, data, why, err)) throw DxfError(path, 0, "cannot read: " + why);
    return data;
}

void WriteFileAtomically(const std::string& path, std::string_view data) {
    auto fail = [&path](const std::string& what, int err) -> void {
        throw DxfError(path, 0, what + ": " + ErrnoText(err));
    };
    if (path.empty()) throw DxfError(path, 0, "cannot write: empty file name");

    // Replace the target of a symbolic link, not the link itself.
    std::string target = path;
    struct stat lst {};
    if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
        char* real = ::realpath(path.c_str(), nullptr);
        if (real) {
            target = real;
            std::free(real);
        }
    }
    struct stat old {};
    bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) fail("cannot write", EISDIR);

    std::size_t slash = target.rfind('/');
    std::string dir = slash == std::string::npos ? std::string(".") : target.substr(0, slash == 0 ? 1 : slash);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty()) fail("cannot write", EISDIR);
    std::string tmpl = (dir == "/" ? std::string("/") : dir + "/") + "." + name + ".tmpXXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    int fd = ::mkostemp(buf.data(), O_CLOEXEC);
    if (fd < 0) fail("cannot write", errno);
    TempFile tmp(fd, std::string(buf.data()));

    mode_t mode;
    if (exists) {
        mode = old.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(tmp.fd(), mode) != 0) fail("cannot write", errno);

    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(tmp.fd(), p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("cannot write", errno);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(tmp.fd()) != 0) fail("cannot write", errno);
    if (int err = tmp.close()) fail("cannot write", err);
    if (::rename(tmp.path().c_str(), target.c_str()) != 0) fail("cannot write", errno);
    tmp.keep();

    // Make the rename itself durable; a failure here leaves the new file in place.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

}  // namespace dxf
