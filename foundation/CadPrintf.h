#pragma once
// Formatted output on the host's command line.
//
// The format is a format of the system's own: a literal, or a resource text
// that is meant to be one. Any other text (a message, a name, a file's
// contents) is passed as the argument of "%s":
//     CadPrintf("%s", text);         // never CadPrintf(text)

// printf-style; returns the host's result code (5100 printed, -5001 when the
// format cannot be formatted).
int CadPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
