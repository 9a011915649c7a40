#pragma once
// The operation file: the operations of a run (sources switched, elements
// operated) as text, so that the same sequence can be replayed.
//
// The file is text in the user's code page (a file starting with a UTF-16
// byte-order mark is read as UTF-16), lines separated by line feeds (a CR
// before the line feed is dropped), fields by TAB; ";" starts a comment that
// runs to the end of the line. A line of exactly 3 fields defines a power
// source (id, phase word, wire numbers); a line of 6 to 10 fields (further
// fields are ignored) is an operation: source id, panel, unit, device, kind,
// state, operation interval, event interval, page name, handle.
//
// Numbers are written and read with "." as decimal point whatever the
// user's locale, so that a file reads back as it was written.

#include "engine/operations/OperationLogEntry.h"
#include "ui/operationfile/ErrorMgr.h"
#include "ui/operationfile/OprEvent.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CDengen;
namespace os {
class TextFileReader;
}

// The file the main window saves on close and replays at start, in the
// drawing folder.
inline constexpr const char* kOprFileName = "MERIX-TORVIK.opr";
// Lines are read in pieces of at most this many characters less one; a
// longer line is read as several lines.
inline constexpr std::size_t kOprLineBufferSize = 2048;

enum class OprReadStatus {
    NotOpened,   // the file does not exist or cannot be opened; nothing queued, no error
    Undecodable, // the file's bytes are no text of its encoding; nothing queued, printed
    Complete,    // every line was read (lines in error were left out)
    Stopped,     // reading ended early at stopLine (negative interval, undefined source id)
};

struct OprReadResult {
    OprReadStatus status = OprReadStatus::NotOpened;
    // The file was read and the queue holds at least one event afterwards.
    bool hasEvents = false;
    // Stopped: the line at which reading ended.
    std::int32_t stopLine = 0;
    // Undecodable: why, naming the file and the line.
    std::string errorText;

    // Reading ended before the end of the file: the queue holds only the
    // events before stopLine, so a replay of it is not the whole file's.
    bool stopped() const { return status == OprReadStatus::Stopped; }
};

// Reads the file at path (under the user's default locale) and appends its
// operations to the queue, each with folder as the folder of its drawing.
// Errors of single lines go to errors (whose file name becomes path) and are
// printed as they are found.
OprReadResult ReadOprFile(const std::string& path, const std::string& folder, OprEventQueue& queue, ErrorMgr& errors);

// Reads the lines of an open file (see ReadOprFile).
OprReadResult ParseOprFile(const std::string& folder, os::TextFileReader& file, OprEventQueue& queue,
                           ErrorMgr& errors);

// The text of the operation file for these sources (in tab order) and this
// log: the source definitions, sorted by id, an empty line, the operations
// in log order; lines joined by line feeds, none after the last. The log is
// not changed, so the same log always gives the same text.
std::string FormatOprFileText(const std::vector<CDengen*>& sources, const OperationLog& log);

// Writes FormatOprFileText to path in the user's code page, through a
// temporary file, so that a failed write leaves an existing file whole.
// False when the file could not be written.
bool WriteOprFile(const std::string& path, const std::vector<CDengen*>& sources, const OperationLog& log);

// The save of the main window: writes the file; when it was written,
// onWritten runs (the window enables its replay button there) and the
// "saved" line (string 7927) is printed on the command line. A failed write
// prints nothing and does not call onWritten. The log is not changed.
bool SaveOprFile(const std::string& path, const std::vector<CDengen*>& sources, const OperationLog& log,
                 const std::function<void()>& onWritten = {});

// The start of a replay: empties the queue and reads kOprFileName of the
// drawing folder into it. When the file gives events the operation log is
// emptied, since the replay starts again from step 0 and logs the
// operations anew as it applies them; otherwise the log stays.
OprReadResult LoadOprFileForReplay(const std::string& drawingFolder, OprEventQueue& queue, OperationLog& log,
                                   ErrorMgr& errors);

// "%lf" of the value with "." as decimal point ("3.000000", "0.010000").
std::string FormatDouble(double value);
// The number at the start of the text, as _wtof reads it (leading white
// space skipped, an optional sign, the longest number that follows), with
// "." as decimal point; 0 when the text starts with no number.
double OprTextToDouble(const std::string& text);
// The file name of a path without its folder and without its extension
// ("C:\\dwg\\sheet1.dwg" and "/dwg/sheet1.dwg" give "sheet1").
std::string FileTitle(const std::string& path);
