#pragma once
// What a person does in the viewer, read from a script file: one action a
// line, words separated by blanks, "#" starts a comment line.
//
//   wait-time T              wait until the simulator shows the time T (1/100 s)
//   choose-time T            choose the time T: the simulator is asked to show it
//   segment X1 Y1 X2 Y2      a mark: a segment in drawing units
//   annotation HANDLE TEXT   a mark: an annotation at an entity
//   lamp HANDLE COLOUR       a mark: a lit lamp at a symbol
//   count segments|annotations|lamps N   write N as that count in the block
//   draw-marks [SIZE]        fill the block, have the host draw it (telling
//                            SIZE as its size, default the true one), wait
//   ask-marks [SIZE]         the same without waiting for the answer (the
//                            block stays until the viewer ends)
//   hang S                   stop answering for S seconds
//   svg PATH                 write the chart to PATH as well
//   signal TITLE...          open a second window of that title (what a
//                            session can wait for)
//   close                    end the viewer

#include <string>
#include <vector>

namespace timechart {

struct ScriptAction {
    int line = 0;
    std::vector<std::string> words;
};

// Reads the script; false with why (file and line) for a line it does not know.
bool ReadViewerScript(const std::string& path, std::vector<ScriptAction>& actions, std::string& why);

} // namespace timechart
