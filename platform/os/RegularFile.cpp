/*
 * Loads a whole file into memory after making sure that it is a regular one, reporting failure
 * through a text and an errno value.
 */
#include "platform/os/RegularFile.h"

#include "platform/os/Descriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os {

namespace {

bool Fail(std::string& why, int& err, int code, const char* text = nullptr) {
    err = code;
    why = text ? text : std::strerror(code);
    return false;
}

} // namespace

bool ReadRegularFile(const std::string& path, std::string& bytes, std::string& why, int& err) {
    bytes.clear();
    why.clear();
    err = 0;
    // Without O_NONBLOCK the open of a FIFO would wait for a writer.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) return Fail(why, err, errno);
    struct stat st {};
    // Checking the open descriptor rather than the path means that the file examined is the one
    // read.
    if (::fstat(fd.get(), &st) != 0) return Fail(why, err, errno);
    if (S_ISDIR(st.st_mode)) return Fail(why, err, EISDIR, "is a folder");
    if (!S_ISREG(st.st_mode)) return Fail(why, err, EINVAL, "is not a regular file");
    // The size is only a hint for the allocation; the loop reads until end of file, so a file that
    // grew is still read to its end.
    if (st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            // No partial content is handed out on failure.
            bytes.clear();
            return Fail(why, err, errno);
        }
        if (n == 0) return true;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

} // namespace os
