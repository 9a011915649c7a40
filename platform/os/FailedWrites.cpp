/*
 * Keeps one process-wide list of failed writes, in the order noted, which callers add to, read by
 * reference and clear.
 */
#include "platform/os/FailedWrites.h"

namespace os {

namespace {
std::vector<FailedWrite>& Failed() {
    static std::vector<FailedWrite> failed;
    return failed;
}
} // namespace

void NoteFailedWrite(const std::string& path, const std::string& reason) { Failed().push_back({path, reason}); }

const std::vector<FailedWrite>& FailedWrites() { return Failed(); }

void ClearFailedWrites() { Failed().clear(); }

} // namespace os
