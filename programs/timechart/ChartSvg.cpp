/*
 * Turns lanes and their timed changes into one SVG text and puts it on disk. A first pass over the
 * change times fixes the time scale, which the state boxes and the shown-time line then share. The
 * text is complete in memory before a file is opened.
 */
#include "programs/timechart/ChartSvg.h"

#include "platform/os/OsString.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace timechart {

namespace {

std::string Escape(const std::string& text) { return os::EscapeXmlText(text); }

std::string Number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    return buffer;
}

} // namespace

bool WriteChartSvg(const std::string& path, const std::vector<Lane>& lanes, double shownTime, bool hidden) {
    constexpr double kLabel = 220, kLane = 28, kTop = 30, kWidth = 800;
    double end = 1;
    for (const Lane& l : lanes)
        for (const Change& c : l.changes) end = std::max(end, c.time);
    // Starting from 1 keeps the division below defined when there are no changes, and a negative
    // shownTime never wins the max. The extra tenth gives the last box some width: with the latest
    // time at 100, end is 110, scale about 7.27, and x for that time 947.27.
    end = std::max(end, shownTime) * 1.1;
    const double scale = kWidth / end;
    const double height = kTop + kLane * static_cast<double>(lanes.size()) + 20;
    std::ostringstream svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Number(kLabel + kWidth + 20) << "\" height=\""
        << Number(height) << "\" font-family=\"sans-serif\" font-size=\"11\">\n"
        << "<title>トルヴィク タイムチャート</title>\n";
    if (hidden) svg << "<text x=\"4\" y=\"14\">(some routes hidden)</text>\n";
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        const Lane& l = lanes[i];
        const double y = kTop + kLane * static_cast<double>(i);
        svg << "<g class=\"lane\" data-name=\"" << Escape(l.name) << "\" data-kind=\"" << Escape(l.kind) << "\">\n"
            << "<text x=\"4\" y=\"" << Number(y + 17) << "\">" << Escape(l.name) << " " << Escape(l.kind) << "</text>\n";
        for (std::size_t k = 0; k < l.changes.size(); ++k) {
            const double x0 = kLabel + l.changes[k].time * scale;
            // The last change has no successor, so its box runs to the end of the chart. Times may
            // come unordered; the width below is then clamped to 0.
            const double x1 = kLabel + (k + 1 < l.changes.size() ? l.changes[k + 1].time : end) * scale;
            svg << "<rect x=\"" << Number(x0) << "\" y=\"" << Number(y + 4) << "\" width=\""
                << Number(std::max(0.0, x1 - x0)) << "\" height=\"" << Number(kLane - 8)
                << "\" fill=\"#e8f0ff\" stroke=\"#446\"/>\n"
                << "<text class=\"state\" x=\"" << Number(x0 + 3) << "\" y=\"" << Number(y + 18) << "\">"
                << Escape(l.changes[k].state) << "</text>\n";
        }
        svg << "</g>\n";
    }
    if (shownTime >= 0) {
        const double x = kLabel + shownTime * scale;
        svg << "<line class=\"shown-step\" data-time=\"" << Number(shownTime) << "\" x1=\"" << Number(x)
            << "\" y1=\"" << Number(kTop - 6) << "\" x2=\"" << Number(x) << "\" y2=\"" << Number(height - 14)
            << "\" stroke=\"red\" stroke-width=\"2\"/>\n";
    }
    svg << "</svg>\n";
    const std::string temp = path + ".part";
    {
        // The inner scope closes the stream before the rename, so a failed write leaves the old
        // chart as it was.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << svg.str();
        if (!out.flush()) return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

} // namespace timechart
