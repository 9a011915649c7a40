/*
 * Turns watch entries into tab-separated lines and back. Writing flattens the text fields first,
 * so that splitting at tabs finds the same seven columns again. Reading parses one line at a time
 * and stores each accepted entry at once, so a refused line does not undo earlier ones or stop the
 * read; its error text is collected in the result.
 */
#include "ui/watch/WatchListFile.h"

#include "foundation/ResourceText.h"
#include "foundation/TextLineReader.h"

#include <cstdio>

namespace {

constexpr int kLineBufferSize = 1025;  // 1024 characters and the terminator
constexpr std::size_t kFieldCount = 7;
constexpr UINT kTextLineRefused = 8170;    // %1 file, %2 line
constexpr UINT kTextFileUnreadable = 8171; // %1 file, %2 reason
constexpr DWORD kMessageSize = 1024;

// Replaces one character for one, so the length stays the same and "\r\n" becomes two spaces. The
// original breaks do not come back on reading.
std::string OneLine(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return out;
}

// Empty fields are kept: n tabs give n + 1 fields, so "a\t\tb" yields "a", "" and "b". A line
// ending in its sixth tab therefore still has seven fields, the last an empty message.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

std::string Message(UINT id, const std::string& first, const std::string& second) {
    std::string text;
    FormatResourceMessage(text, kMessageSize, id, first.c_str(), second.c_str());
    // If formatting leaves no text, the caller still gets the two arguments, as "path: reason".
    return text.empty() ? first + ": " + second : text;
}

} // namespace

std::string FormatWatchListLine(const WatchEntry& entry) {
    const char polarity = entry.polarity == kWatchPolarityState0 ? 'b' : entry.polarity == kWatchPolarityState1 ? 'c' : 'a';
    char mode[16];
    std::snprintf(mode, sizeof mode, "%d", entry.mode + 1);
    return OneLine(entry.key.panel) + '\t' + OneLine(entry.key.unit) + '\t' + OneLine(entry.key.device) + '\t' +
           OneLine(entry.key.kind) + '\t' + mode + '\t' + polarity + '\t' + OneLine(entry.message);
}

std::string FormatWatchList(const std::vector<WatchEntry>& entries) {
    std::string text;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i) text += '\n';
        text += FormatWatchListLine(entries[i]);
    }
    return text;
}

WatchLineParse ParseWatchListLine(const std::string& line, WatchEntry& entry) {
    if (line.empty()) return WatchLineParse::Empty;
    const std::vector<std::string> fields = SplitTabs(line);
    // This check guards the indexes up to 6 below, and a refused line leaves the entry untouched.
    if (fields.size() < kFieldCount) return WatchLineParse::TooFewFields;
    entry.key = WatchKey{fields[0], fields[1], fields[2], fields[3]};
    entry.mode = fields[4] == "1" ? kWatchModeState0 : fields[4] == "2" ? kWatchModeState1 : kWatchModeBoth;
    entry.polarity = fields[5] == "a" ? kWatchPolarityBoth : fields[5] == "b" ? kWatchPolarityState0 : kWatchPolarityState1;
    entry.message = fields[6];
    return WatchLineParse::Accepted;
}

WatchListReadResult ReadWatchListFile(const std::string& path, WatchConditionMap& conditions) {
    WatchListReadResult result;
    TextLineReader reader;
    if (!reader.Open(path)) {
        result.errors.push_back(Message(kTextFileUnreadable, path, reader.ErrorText()));
        return result;
    }
    result.opened = true;
    std::string line;
    // The number advances for empty and refused lines too, so it matches the line's place in the
    // file.
    for (int number = 1; reader.ReadLine(line, kLineBufferSize); ++number) {
        WatchEntry entry;
        switch (ParseWatchListLine(line, entry)) {
        case WatchLineParse::Accepted:
            StoreWatchCondition(conditions, entry.key, entry.message, entry.mode, entry.polarity);
            ++result.accepted;
            break;
        case WatchLineParse::Empty: break;
        case WatchLineParse::TooFewFields:
            result.errors.push_back(Message(kTextLineRefused, path, std::to_string(number)));
            break;
        }
    }
    return result;
}
