#pragma once
// UTF-8 text helpers of the OS stand-in: code points, lengths in UTF-16
// units (the "characters" of buffer sizes), case-insensitive comparison and
// the Windows string functions built on it.

#include <string>
#include <string_view>
#include <vector>

#include "platform/os/OsTypes.h"

namespace os {

// Code points of UTF-8 text. A byte that does not start a valid sequence is
// kept as the code point 0xDC00 + byte, so nothing is lost.
std::u32string Utf8ToCodePoints(std::string_view text);
std::string CodePointsToUtf8(std::u32string_view cps);
void AppendUtf8(std::string& out, char32_t cp);

// Length in UTF-16 units (what a Windows buffer of wide characters holds).
std::size_t Utf16Length(std::string_view text);
// The longest prefix of text that takes at most maxUnits UTF-16 units; a
// character is never split.
std::string TruncateUtf16(std::string_view text, std::size_t maxUnits);

// Simple case folding (to lower case) of one code point and of a text.
char32_t FoldCase(char32_t cp);
std::string FoldCase(std::string_view text);
std::string ToUpper(std::string_view text);

// Order of two texts ignoring case: negative, 0 or positive, by code points
// after folding.
int CompareNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(std::string_view a, std::string_view b);

// Wildcard match ignoring case: "*" any run of characters, "?" one character.
bool WildcardMatchNoCase(std::string_view pattern, std::string_view text);

// Splits a NUL-separated list ("a\0b\0\0") into its names, stopping at the
// first empty name or the end of the text.
std::vector<std::string> SplitNulList(std::string_view list);

// The parts of a text between the separator (an empty text is one empty part).
std::vector<std::string> SplitAt(std::string_view text, char separator);

// Text for XML (SVG) content and attribute values: & < > " as entities,
// control characters other than TAB left out (XML cannot hold them).
std::string EscapeXmlText(std::string_view text);

} // namespace os

// Comparison ignoring case: 0 when equal, else the order of the first
// difference after case folding (negative when a sorts first).
int lstrcmpiW(const char* a, const char* b);
int lstrcmpW(const char* a, const char* b);
// Length in characters (UTF-16 units).
int lstrlenW(const char* text);

// The number at the start of a text (after blanks); 0 when there is none.
double _wtof(const char* text);
int _wtoi(const char* text);
// printf-style formatting into out (the Windows limit of 1024 characters
// is not applied); the result is the length in characters.
int wsprintfW(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
