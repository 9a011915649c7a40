/*
 * Splits a script into actions, checking each action's name and word count against a table. The
 * values of the words are left to whoever runs the script. The first bad line ends the reading.
 */
#include "programs/timechart/ViewerScript.h"

#include <fstream>
#include <map>
#include <sstream>

namespace timechart {

bool ReadViewerScript(const std::string& path, std::vector<ScriptAction>& actions, std::string& why) {
    // The number of words after the action's name; -1: at least one.
    static const std::map<std::string, std::pair<int, int>> kWords = {
        {"wait-time", {1, 1}}, {"choose-time", {1, 1}}, {"segment", {4, 4}},   {"annotation", {2, 1000}},
        {"lamp", {2, 2}},      {"count", {2, 2}},       {"draw-marks", {0, 1}}, {"ask-marks", {0, 1}}, {"hang", {1, 1}},
        {"svg", {1, 1}},       {"close", {0, 0}},       {"signal", {1, 1000}}};
    actions.clear();
    std::ifstream in(path);
    if (!in) {
        why = path + ": cannot be read";
        return false;
    }
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        std::istringstream words(text);
        // The line number counts blank and comment lines too, so later messages point at the right
        // place in the script.
        ScriptAction a{number, {}};
        for (std::string w; words >> w;) a.words.push_back(w);
        if (a.words.empty() || a.words[0][0] == '#') continue;
        auto it = kWords.find(a.words[0]);
        // The name itself is not counted: "segment 0 0 10 5" gives n = 4. Code running the actions
        // can index the required words without checking the size again.
        const int n = static_cast<int>(a.words.size()) - 1;
        if (it == kWords.end() || n < it->second.first || n > it->second.second) {
            why = path + ":" + std::to_string(number) + ": not an action of the viewer: " + text;
            return false;
        }
        actions.push_back(std::move(a));
    }
    return true;
}

} // namespace timechart
