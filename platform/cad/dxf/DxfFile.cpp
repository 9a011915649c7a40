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
#include "platform/os/ReplaceFile.h"

namespace dxf {

namespace {

std::string ErrnoText(int err) { return std::strerror(err); }

}  // namespace

std::string ReadWholeFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw DxfError(path, 0, "cannot read: " + ErrnoText(errno));
    std::string data;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        data.reserve(static_cast<std::size_t>(st.st_size));
    }
    char buf[1 << 16];
    for (;;) {
        // Read straight into the string while its reserved room lasts.
        if (data.capacity() > data.size()) {
            std::size_t room = data.capacity() - data.size();
            std::size_t old = data.size();
            data.resize(data.capacity());
            ssize_t n = ::read(fd, data.data() + old, room);
            if (n < 0) {
                int err = errno;
                if (err == EINTR) {
                    data.resize(old);
                    continue;
                }
                ::close(fd);
                throw DxfError(path, 0, "cannot read: " + ErrnoText(err));
            }
            data.resize(old + static_cast<std::size_t>(n));
            if (n == 0) break;
            continue;
        }
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            int err = errno;
            if (err == EINTR) continue;
            ::close(fd);
            throw DxfError(path, 0, "cannot read: " + ErrnoText(err));
        }
        if (n == 0) break;
        data.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return data;
}

void WriteFileAtomically(const std::string& path, std::string_view data) {
    if (path.empty()) throw DxfError(path, 0, "cannot write: empty file name");
    if (int err = os::ReplaceFileContents(path, data)) throw DxfError(path, 0, "cannot write: " + ErrnoText(err));
}

}  // namespace dxf
