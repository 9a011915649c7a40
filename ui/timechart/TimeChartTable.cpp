/*
 * Builds the text of the time-chart table and the legends for its elements. JoinTimeChartRows
 * turns a row into one line, passing its fields and history items through TimeChartField, and
 * leaves out repeats. ElementLegend picks a legend by kind and hands cam switches to
 * CamSwitchLegend. The functions share no state.
 */
#include "ui/timechart/TimeChartTable.h"

#include "platform/os/OsString.h"

#include <set>

namespace {

std::vector<std::string> SplitTabs(const std::string& text) { return os::SplitAt(text, '\t'); }

} // namespace

std::string CamSwitchLegend(const std::string& positions) {
    const std::vector<std::string> items = SplitTabs(positions);
    if (items.size() == 2) return items[1] + "," + items[0];
    if (items.size() < 2) return positions;
    std::string legend;
    for (std::size_t i = 1; i < items.size(); ++i) legend += (i > 1 ? ",OFF," : "") + items[i];
    return legend;
}

std::string ElementLegend(std::uint16_t kind, const std::string& camPositions) {
    // Bits 1 and 8 are tested as a mask, but 4 must match exactly: kind 9 gives "CLOSE,OPEN",
    // while kind 6 falls through to "ON,OFF".
    if (kind & (1 | 8)) return "CLOSE,OPEN";
    if (kind == 4) return CamSwitchLegend(camPositions);
    return "ON,OFF";
}

std::string TimeChartField(const std::string& text, bool quoted) {
    std::string out;
    if (quoted) {
        out.push_back('"');
        for (char c : text) {
            if (c == '"') out.push_back('"');
            out.push_back(c);
        }
        out.push_back('"');
        return out;
    }
    for (char c : text) out.push_back(c == '\t' || c == '\n' || c == '\r' ? ' ' : c);
    return out;
}

std::string JoinTimeChartRows(const std::vector<TimeChartRow>& rows, bool quoted) {
    const char* separator = quoted ? "," : "\t";
    std::set<std::vector<std::string>> seen;
    std::set<std::string> lines;
    std::string text;
    bool first = true;
    for (const TimeChartRow& row : rows) {
        // Only the fields decide here, so a row with the same fields but another history is
        // dropped too; the first one wins.
        if (!seen.insert(row.fields).second) continue;
        std::string line;
        for (std::size_t i = 0; i < row.fields.size(); ++i) {
            if (i > 0) line += separator;
            line += TimeChartField(row.fields[i], quoted);
        }
        if (!row.history.empty())
            for (const std::string& item : SplitTabs(row.history)) line += separator + TimeChartField(item, quoted);
        // Whole rows are compared: a row that is only part of a longer one
        // is a row of its own.
        if (!lines.insert(line).second) continue;
        // A flag, because text is still empty after a first row whose line is empty.
        if (!first) text += "\n";
        text += line;
        first = false;
    }
    return text;
}
