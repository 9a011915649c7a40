#pragma once
// The time-chart table the simulator writes for the viewer: one row a line,
// fields separated by TAB; fields 1-7 describe the lane (sheet, panel, unit,
// name, kind, legend), each field from the 8th on is one change "time,state".

#include <string>
#include <vector>

namespace timechart {

struct Change {
    double time = 0;     // seconds from the start
    std::string state;   // the state word
};

struct Lane {
    std::string sheet, panel, unit, name, kind, legend;
    std::vector<Change> changes;
};

// Reads the table; false with why (file and line) when it cannot be read or
// a line is malformed (fewer than 7 fields, a change without "time,").
bool ReadChartTable(const std::string& path, std::vector<Lane>& lanes, std::string& why);

} // namespace timechart
