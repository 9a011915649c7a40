#pragma once
// The file dialog of the class library, and copying a file over another.

#include <string>

class CWnd;

// Asks for a file with the class library's file dialog: open or save by the
// flag, the default extension, no initial file name, the flags
// OFN_HIDEREADONLY and OFN_OVERWRITEPROMPT, the filter ("Text (*.txt)|*.txt||"),
// the parent, starting in the initial folder. On OK the full path goes into
// path and the result is true; otherwise path is left as it was.
bool PromptFileName(std::string& path, const std::string& initialFolder, const char* defaultExtension,
                    const char* filter, bool open, CWnd* parent);

// Copies source over target (an existing target is replaced) unless the two
// names are the same ignoring case. The result is not reported.
void CopyFileIfDifferent(const std::string& source, const std::string& target);
