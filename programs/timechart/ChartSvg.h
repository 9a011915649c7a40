#pragma once
// The chart as an SVG file: one lane per row of the table, each change of
// state a box from its time to the next change labelled with the state
// word, and the shown time marked by a line across all lanes.

#include "programs/timechart/ChartTable.h"

#include <string>
#include <vector>

namespace timechart {

// Writes the chart (replacing the file); false when it cannot be written.
// shownTime < 0: no time is marked.
bool WriteChartSvg(const std::string& path, const std::vector<Lane>& lanes, double shownTime, bool hidden);

} // namespace timechart
