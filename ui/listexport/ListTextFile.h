#pragma once
// The text files of the list exports: written whole in the user's code page
// with CR LF line ends, through a temporary file and a rename, so that a
// failed write leaves an earlier file as it was.

#include <string>

// False when the file cannot be written.
bool WriteListTextFile(const std::string& path, const std::string& text);
