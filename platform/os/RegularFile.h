#pragma once
// Reading a whole file that must be a regular file: a folder, a device
// (/dev/zero), a FIFO or a socket in its place is refused at once, without
// waiting for a writer or reading without end.

#include <string>

namespace os {

// The bytes of the regular file at path. False when it cannot be opened or
// read, or is no regular file: why then says so ("is a folder", "is not a
// regular file", or the system's text of the error) and err holds the errno
// value (EISDIR for a folder, EINVAL for another kind of file).
bool ReadRegularFile(const std::string& path, std::string& bytes, std::string& why, int& err);

} // namespace os
