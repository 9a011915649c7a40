#pragma once
// The time-chart table: one row per power source, then one per element
// whose state changed, each with its sheet, panel, unit, name, kind, legend
// and one field per history item ("time,state"). Two forms: the plain form
// for the viewer (fields separated by TAB, no quotes) and the quoted form
// for a ".csv" file the user names (every field in quotes, comma-separated).

#include <cstdint>
#include <string>
#include <vector>

struct TimeChartRow {
    std::vector<std::string> fields; // fields 1-7
    std::string history;             // the FormatHistory text: items joined by TAB
};

// The legend of a cam switch from its positions (joined by TAB): two
// positions are swapped ("A\tB" -> "B,A"); with three or more the first is
// dropped and the rest joined with ",OFF," ("A\tB\tC" -> "B,OFF,C"); one is
// used as it is.
std::string CamSwitchLegend(const std::string& positions);
// The legend by kind code: "CLOSE,OPEN" for contacts, terminals and button
// coils (kind bits 1 or 8), the positions' legend for cam switches (kind 4),
// "ON,OFF" for all others.
std::string ElementLegend(std::uint16_t kind, const std::string& camPositions);

// One field in a form. Quoted: in quotes, a quote doubled (so a comma, a
// quote or a line break stays inside the one field). Plain: a TAB or a line
// break in the text becomes a blank (it would split the field or the row).
std::string TimeChartField(const std::string& text, bool quoted);
// The rows joined by "\n" (none after the last). A row whose fields 1-7
// equal an earlier row's is left out, and so is a row whose whole text
// equals an earlier row's.
std::string JoinTimeChartRows(const std::vector<TimeChartRow>& rows, bool quoted);
