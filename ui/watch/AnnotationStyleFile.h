#pragma once
// The style of the annotation texts that the simulator writes into drawings:
// section [Watch] of "Preferences/MerixTorvikWatch.ini" in the current
// project's folder.
//
//   TextStyle  text style name
//   TextSize   text height (decimal number)
//   TextColor  text colour index
//   BackColor  background colour index (also the arrow's)
//
// A key that the file lacks, or that holds nothing, keeps the style's value
// for it; so does a height that is not above 0 or a colour index outside 1 to
// 256 (such an annotation could not be seen), which is also reported on the
// command line.

#include "checks/CheckMarkers.h"

#include <string>
#include <vector>

inline constexpr const char* kAnnotationStyleFile = "Preferences/MerixTorvikWatch.ini";

// Reads the file into the style. Returns the problems met, one text each,
// naming the file (a file that cannot be read leaves the style as it was).
std::vector<std::string> ReadAnnotationStyleFile(const std::string& path, AnnotationStyle& style);

// The style file of the current project, read into the style when there is a
// current project whose folder exists and the file exists; otherwise the
// style is left as it was. Problems are printed on the command line.
void LoadAnnotationStyle(AnnotationStyle& style);
