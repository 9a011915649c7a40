#pragma once
// Replacing a whole file so that a failure, or the program killed half-way,
// never leaves it half-written: the new bytes go to a temporary file beside
// it, are flushed to disk and renamed over it.

#include <string>
#include <string_view>

namespace os {

// Writes bytes to path through the temporary file "<dir>/.<name>.XXXXXX.torvik-tmp"
// (hidden; X a letter or digit), flushed to disk, renamed over path, and the
// rename flushed too. A path that is a symbolic link replaces the link's
// target (the link stays); an existing file keeps its permission bits, a new
// one gets 0666 less the umask. Temporaries of path that an earlier write
// left behind (the program killed during a save) are removed first: only
// files of this user named so, and not while another write holds them.
// Returns 0, or the errno of the failure, when the old file is left as it
// was and no temporary stays (EISDIR when path is a folder).
int ReplaceFileContents(const std::string& path, std::string_view bytes);

// Whether name (a file name, no folder) is one of the temporaries that
// ReplaceFileContents makes for a file named target.
bool IsTemporaryOf(std::string_view name, std::string_view target);

} // namespace os
