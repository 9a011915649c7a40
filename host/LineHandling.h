#pragma once
// A script line handed to the system (a host command, a window's handling of
// a person's action): what escapes it, and the commands it queued for the
// host.

#include <functional>
#include <string>

namespace host {

// Runs the handling of a line. The session's own errors (ScriptError), a
// request the script did not answer (UnansweredRequest) and an interaction
// nobody expected pass through as they are; anything else the handling lets
// escape fails the line as a ScriptError "<failure><what it said>". Once the
// handling is over, the commands it sent to the host run.
void RunLineHandling(const std::function<void()>& handling, const std::string& failure);

} // namespace host
