#pragma once
// The host's open documents looked up by drawing file.

#include <string>

class XqApDocument;

// The open document whose file name equals the path ignoring case: the
// current document when it matches, else the first such document in the
// host's order; null when none does.
XqApDocument* FindOpenDocument(const std::string& path);
