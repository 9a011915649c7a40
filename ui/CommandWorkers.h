#pragma once
// The command workers of the library's entry that this build holds, and
// the answer of a command whose worker is not part of this build yet.

// The check command (rerun false) and the re-check command (rerun true):
// nothing when there is no checker context; otherwise the checks of the
// library's category 3 run (titled by the strings 7918 to 7920 and named
// "TORVIK"), or the open run is re-run.
void RunDrawingCheck(bool rerun);

// The check category of the library's checks.
constexpr int kTorvikCheckCategory = 3;

// Prints on the host's command line that the named command is not part of
// this build yet (string 9000, with the name as %1).
void ReportNotInThisBuild(const char* name);

// The string number of that message.
constexpr unsigned kTextNotInThisBuild = 9000;
