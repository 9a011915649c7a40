#pragma once
// The files that could not be written, as the operating system's file calls
// met them: a program that wrote files on a user's behalf (the host program
// for its session) asks at its end whether any write failed, so that a
// failed save does not pass for a good one.

#include <string>
#include <vector>

namespace os {

struct FailedWrite {
    std::string path;
    std::string reason;
};

// Noted by the file calls when a write fails.
void NoteFailedWrite(const std::string& path, const std::string& reason);
// Every failed write since the program started (or since the last clear).
const std::vector<FailedWrite>& FailedWrites();
void ClearFailedWrites();

} // namespace os
