/*
 * Reads and replaces whole files through the os helpers and turns their failures into a DxfError
 * that names the path.
 */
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
#include "platform/os/ReplaceFile.h"

namespace dxf {

namespace {

std::string ErrnoText(int err) { return std::strerror(err); }

}  // namespace

std::string ReadWholeFile(const std::string& path) {
    std::string data, why;
    int err = 0;
    if (!os::ReadRegularFile(path, data, why, err)) throw DxfError(path, 0, "cannot read: " + why);
    return data;
}

void WriteFileAtomically(const std::string& path, std::string_view data) {
    // Refused before the helper is called, so an empty name gets its own message.
    if (path.empty()) throw DxfError(path, 0, "cannot write: empty file name");
    // A non-zero result is an errno value; zero means the contents were replaced.
    if (int err = os::ReplaceFileContents(path, data)) throw DxfError(path, 0, "cannot write: " + ErrnoText(err));
}

}  // namespace dxf
