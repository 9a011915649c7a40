#pragma once
// The watch list file: one line per watch condition, lines joined by "\n"
// (none after the last), seven fields separated by TAB:
//
//   panel  unit  device  kind  mode+1  polarity  message
//
// mode+1: "1" state 0, "2" state 1, "3" both (reading: "1", "2", anything
// else both); polarity: "a" both, "b" state 0, "c" state 1 (reading: "a",
// "b", anything else state 1). Fields after the seventh are ignored.
//
// Read as the text files of the simulator are read: UTF-16 when the file
// starts with the byte-order mark FF FE, else the user's code page; a line
// holds at most 1024 characters.

#include "ui/watch/WatchCondition.h"

#include <string>
#include <vector>

// The filter of the file dialogs that choose watch lists.
inline constexpr const char* kWatchListFileFilter = "監視対象 ファイル (*.txt)|*.txt||";

// The line of one entry. A TAB or line break inside a field would split the
// line: it is written as a space.
std::string FormatWatchListLine(const WatchEntry& entry);
// The lines of the entries, joined by "\n".
std::string FormatWatchList(const std::vector<WatchEntry>& entries);

enum class WatchLineParse {
    Accepted,
    Empty,         // nothing on the line: passed over
    TooFewFields,  // fewer than seven fields: refused
};
WatchLineParse ParseWatchListLine(const std::string& line, WatchEntry& entry);

struct WatchListReadResult {
    bool opened = false;
    int accepted = 0;
    // One text per refused line (naming the file and the line), or the
    // reason the file could not be opened.
    std::vector<std::string> errors;
};

// Stores every accepted line into the conditions (StoreWatchCondition).
WatchListReadResult ReadWatchListFile(const std::string& path, WatchConditionMap& conditions);
