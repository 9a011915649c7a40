#pragma once
// The job file a running add-in tool leaves in the user's temporary folder
// for the simulator to run on its poll timer:
//
//   [Symbol]
//   Page=START-STOP 1      the drawing name of the target symbol
//   Handle=000000000000012F  its handle, as the product writes handles
//   [Job]
//   Count=2                the number of items (0 or less: nothing is done)
//   item1=PUSH             keywords in order (ignoring case): ZOOM, MOVECELL,
//   item2=REDRAW           PUSH, CLOSE, OPEN, SWITCH (the next item is the
//                          position), RESET, REDRAW
//
// An empty or missing item ends the job. A line that is none of a section,
// key=value, comment or blank, a Count that is not a number, a keyword that
// is not one of the above, and a last line without its line end (a file
// still being written) are errors naming the file and line.

#include <string>
#include <vector>

enum class AddinJobCode { Zoom = 0, MoveCell, Push, Close, Open, Switch, Reset, Redraw };

struct AddinJobStep {
    AddinJobCode code = AddinJobCode::Redraw;
    std::string value; // SWITCH: the position text
};

struct AddinJob {
    std::string page;
    std::string handle;
    int count = 0;
    // The steps up to the end of the job (or up to an unknown keyword,
    // which `why` then names).
    std::vector<AddinJobStep> steps;
};

// The keyword's code; false when it is none.
bool AddinJobKeyword(const std::string& word, AddinJobCode& code);

// Reads the job from the file's text. False with why ("file:line: ...")
// for a malformed file: no step is then to be run. An unknown keyword ends
// the steps and is reported in why, with true.
bool ParseAddinJob(const std::string& text, const std::string& fileName, AddinJob& job, std::string& why);

// Claims the job file by renaming it to a name of the simulator's own in the
// same folder (a file found there is not run twice, and a tool writing a new
// one does not write into the one being run); the claimed path, empty when
// there is no job file or it cannot be claimed.
std::string ClaimAddinJobFile(const std::string& path);
