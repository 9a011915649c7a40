// Whole-file reading and crash-safe replacing of files.
#pragma once

#include <string>
#include <string_view>

namespace dxf {

// The file's bytes. Throws DxfError(path, 0, "cannot read: <errno text>").
std::string ReadWholeFile(const std::string& path);

// Writes data through os::ReplaceFileContents: a hidden temporary beside path,
// flushed to disk and renamed over path (following a symbolic link to its
// target); temporaries an interrupted save left are removed first. An
// existing file keeps its permission bits; a new one gets 0666 less the umask.
// On any failure the temporary file is removed, the old file is left as it
// was, and DxfError(path, 0, "cannot write: <errno text>") is thrown.
void WriteFileAtomically(const std::string& path, std::string_view data);

}  // namespace dxf
