// The watch list reader over any bytes, read from a file as the watch window
// reads it (code page or UTF-16 mark, lines of at most 1024 characters).
// Every condition it stores watches a state, and every line it would write
// for a condition reads back as the same condition.
#include "fuzz/FuzzSupport.h"
#include "ui/watch/WatchListFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::WriteScratchFile("watch.txt", data, size);
    WatchConditionMap conditions;
    const WatchListReadResult read = ReadWatchListFile(path, conditions);
    if (!read.opened && (read.accepted != 0 || !conditions.empty())) fuzz::Broken("a list that did not open gave conditions");
    if (conditions.size() > static_cast<std::size_t>(read.accepted)) fuzz::Broken("more conditions than accepted lines");
    for (const auto& [key, record] : conditions) {
        if (record.rowMessages.empty()) fuzz::Broken("a condition that watches no state");
        for (const auto& [state, message] : record.rowMessages) {
            const WatchEntry entry{key, message, static_cast<short>(state), kWatchPolarityBoth};
            WatchEntry back;
            if (ParseWatchListLine(FormatWatchListLine(entry), back) != WatchLineParse::Accepted)
                fuzz::Broken("a written line that does not read back");
            if (back.mode != entry.mode || WatchKeyLess()(back.key, key) || WatchKeyLess()(key, back.key))
                fuzz::Broken("a written line that reads back as another condition");
        }
    }
    return 0;
}
