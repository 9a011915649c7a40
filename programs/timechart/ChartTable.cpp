/*
 * Parses the table line by line into lanes. The first malformed row ends the reading, and why then
 * names its place. Lanes read before that row stay in the vector, so use them only after true.
 */
#include "programs/timechart/ChartTable.h"

#include "platform/os/OsString.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace timechart {

namespace {

std::vector<std::string> SplitTabs(const std::string& text) { return os::SplitAt(text, '\t'); }

} // namespace

bool ReadChartTable(const std::string& path, std::vector<Lane>& lanes, std::string& why) {
    lanes.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = path + ": cannot be read";
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const std::vector<std::string> f = SplitTabs(line);
        const std::string where = path + ":" + std::to_string(number) + ": ";
        if (f.size() < 7) {
            why = where + "a row has fewer than 7 fields";
            return false;
        }
        // The first field must be present but is not kept; the next six fill Lane in declaration
        // order.
        Lane lane{f[1], f[2], f[3], f[4], f[5], f[6], {}};
        for (std::size_t i = 7; i < f.size(); ++i) {
            const std::size_t comma = f[i].find(',');
            // strtod sets errno only on failure, so it is cleared first. The number must stop
            // exactly at the first comma: "12.5,ON" gives 12.5 and "ON", while "12x,ON" is
            // refused. Later commas belong to the state.
            errno = 0;
            char* end = nullptr;
            const double t = comma == std::string::npos ? 0 : std::strtod(f[i].c_str(), &end);
            if (comma == std::string::npos || end != f[i].c_str() + comma || errno != 0 || t < 0) {
                why = where + "field " + std::to_string(i + 1) + " is not \"time,state\"";
                return false;
            }
            lane.changes.push_back({t, f[i].substr(comma + 1)});
        }
        lanes.push_back(std::move(lane));
    }
    return true;
}

} // namespace timechart
