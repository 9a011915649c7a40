/*
 * Turns script lines into calls on the drawing-check framework and writes what comes back to the
 * session output. A handler tests its words, takes the checker context and asks the framework.
 * Wrong usage, a missing checker or an unknown fault number is thrown as ScriptError, while a
 * check that declines to show or zoom is ordinary output. Runs, faults and highlights live in the
 * framework, so handlers read them afresh on each line. Showing or zooming needs a run that has
 * listed the fault.
 */
#include "host/CheckLines.h"

#include "host/SessionUser.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/ui/CheckFramework.h"

#include <cstdio>
#include <string>

namespace host {

namespace {

// Takes the last checker in the list when there are several. It throws on an empty list, because
// back() on an empty vector is undefined.
CheckerContext* Checker() {
    const auto& checkers = QBDCK_Checkers();
    if (checkers.empty()) throw ScriptError("no check framework: no add-on has created a checker");
    return checkers.back();
}

// Keeps four significant digits, not four decimals: 1234.56 gives 1235 and 12345.6 gives
// 1.235e+04.
std::string Number(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4g", v);
    return text;
}

std::string Point(double x, double y) { return "(" + Number(x) + ", " + Number(y) + ")"; }

// Reads the single argument as a whole number from 0 up. The entire word must be consumed: for
// "3x" stoi stops after one of two characters, so the word is refused. Text that is no number, or
// one too large for int, makes stoi throw and ends in the same error.
int FaultNumber(const ScriptLine& line) {
    if (line.words.size() != 2) throw ScriptError("usage: " + line.words[0] + " N");
    const std::string& word = line.words[1];
    std::size_t used = 0;
    // Starting at -1 matters for an empty word: stoi throws, used and the word's size are both 0,
    // and only the negative number causes the refusal.
    int number = -1;
    try {
        number = std::stoi(word, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != word.size() || number < 0) throw ScriptError(line.words[0] + ": N is a fault number, not '" + word + "'");
    return number;
}

// Uses the number as a position counted from 0, so with 3 faults 0 to 2 pass and 3 throws. The
// number must not be negative, which FaultNumber ensures; the cast would turn a negative one into
// a huge index.
const QBDCK_Fault& FaultOf(CheckerContext* checker, int number) {
    const auto& faults = QBDCK_Faults(checker);
    if (static_cast<std::size_t>(number) >= faults.size())
        throw ScriptError("the last check run listed no fault " + std::to_string(number));
    return faults[static_cast<std::size_t>(number)];
}

std::string Answer(int answer) { return answer == QBDCK_DONE ? "done" : "refused (" + std::to_string(answer) + ")"; }

// Without an argument it only reports the mode. With one it changes the mode in a copy of the
// current options and sets the whole copy, so the other options keep their values.
void CheckMode(const ScriptLine& line, SessionOutput& out) {
    CheckerContext* checker = Checker();
    QBDCK_RunOptions options = QBDCK_GetRunOptions(checker);
    if (line.words.size() == 2) {
        if (line.words[1] == "direct") options.mode = QBDCK_RunMode::Direct;
        else if (line.words[1] == "prepare") options.mode = QBDCK_RunMode::Prepare;
        else throw ScriptError("check-mode: direct or prepare, not '" + line.words[1] + "'");
        QBDCK_SetRunOptions(checker, options);
    } else if (line.words.size() != 1) {
        throw ScriptError("usage: check-mode [direct|prepare]");
    }
    out.write(std::string("Check runs: ") +
              (options.mode == QBDCK_RunMode::Direct ? "direct (run with the drawing list)"
                                                     : "prepare (prepare, add each open drawing, run)") +
              "\n");
}

void CheckItems(const ScriptLine& line, SessionOutput& out) {
    if (line.words.size() != 1) throw ScriptError("usage: check-items");
    CheckerContext* checker = Checker();
    out.write("Check callbacks registered: " + std::to_string(QBDCK_CallbackCount(checker)) + "\n");
    const QBDCK_RunState& state = QBDCK_GetRunState(checker);
    // Run number 0 stands for no run so far, in which case there are no items to list yet.
    if (state.run == 0) {
        out.write("No check run yet: the check items are known from the first run\n");
        return;
    }
    out.write("Check items of run " + std::to_string(state.run) + ":\n");
    for (const QBDCK_CheckItem& item : QBDCK_CheckItems(checker)) {
        // Both id lists are searched for every item. Failed wins over selected in the printed
        // mark, so an item in both lists shows [failed].
        bool selected = false, failed = false;
        for (int id : state.selected) selected = selected || id == item.checkId;
        for (int id : state.failed) failed = failed || id == item.checkId;
        out.write("  " + std::to_string(item.checkId) + " " + item.groupTitle + ": " + item.itemTitle +
                  (failed ? " [failed]" : selected ? " [selected]" : "") + "\n");
    }
}

void CheckFaults(const ScriptLine& line, SessionOutput& out) {
    if (line.words.size() != 1) throw ScriptError("usage: check-faults");
    CheckerContext* checker = Checker();
    const QBDCK_RunState& state = QBDCK_GetRunState(checker);
    if (state.run == 0) {
        out.write("No check run yet\n");
        return;
    }
    const auto& faults = QBDCK_Faults(checker);
    // An ended run is still reported, with its state in the heading, for example "Check faults of
    // run 2 (ended): none".
    out.write("Check faults of run " + std::to_string(state.run) + (state.open ? "" : " (ended)") + ": " +
              (faults.empty() ? std::string("none") : std::to_string(faults.size())) + "\n");
    for (const QBDCK_Fault& f : faults)
        out.write("  #" + std::to_string(f.number) + " " + std::to_string(f.checkId) + " " + f.drawingPath + ": " +
                  f.message + " (item " + std::to_string(f.itemIndex) + ")\n");
}

void CheckShow(const ScriptLine& line, SessionOutput& out) {
    CheckerContext* checker = Checker();
    const int number = FaultNumber(line);
    // Called only for its exception, so that a number outside the list never reaches the
    // framework.
    FaultOf(checker, number);
    // The highlight list may already hold boxes from earlier calls. Remembering its size lets the
    // loop below print only what this call added: with 2 before and 3 after, just the entry at
    // index 2.
    const std::size_t before = QBDCK_Highlights(checker).size();
    const int answer = QBDCK_ShowFault(checker, number);
    out.write("Show fault #" + std::to_string(number) + ": " + Answer(answer) + "\n");
    const auto& highlights = QBDCK_Highlights(checker);
    for (std::size_t i = before; i < highlights.size(); ++i) {
        const QBDCK_Highlight& h = highlights[i];
        out.write("  highlight " + (h.empty ? std::string("(empty box)")
                                            : Point(h.min[0], h.min[1]) + " - " + Point(h.max[0], h.max[1])) +
                  "\n");
    }
}

void CheckZoom(const ScriptLine& line, SessionOutput& out) {
    CheckerContext* checker = Checker();
    const int number = FaultNumber(line);
    FaultOf(checker, number);
    const int answer = QBDCK_ZoomToFault(checker, number);
    out.write("Zoom to fault #" + std::to_string(number) + ": " + Answer(answer) + "\n");
    // A refused zoom has no new view to report, so the line ends with the answer.
    if (answer != QBDCK_DONE) return;
    // Reads the document that is current after the zoom, which is why the output names it by
    // title. With no current document, or none with a view, the view line is left out.
    XqApDocument* current = XqApDocManager::instance().curDocument();
    QbprjView view;
    if (current && QBPRJ_DocumentView(current, view))
        out.write("  view of " + current->title() + ": " + Point(view.boxMin.x, view.boxMin.y) + " - " +
                  Point(view.boxMax.x, view.boxMax.y) + "\n");
}

void CheckEnd(const ScriptLine& line, SessionOutput& out) {
    if (line.words.size() != 1) throw ScriptError("usage: check-end");
    // Any nonzero result is reported as there being no open run.
    if (QBDCK_EndChecks(Checker()) != 0) throw ScriptError("no check run is open");
    out.write("Check run ended\n");
}

} // namespace

// Built on the first call and kept until the program ends, so references to its rows stay valid.
// The handlers are local to this file and reached through this table, so a new one needs a row
// here.
const std::vector<CheckLine>& CheckLineTable() {
    static const std::vector<CheckLine> table = {
        {"check-mode", "check-mode [direct|prepare]",
         "how the next check run hands the drawings to the checks (and which way is chosen)", CheckMode},
        {"check-items", "check-items", "the check callbacks registered and the check items of the last run", CheckItems},
        {"check-faults", "check-faults", "the faults of the last check run: number, check id, drawing, message, item",
         CheckFaults},
        {"check-show", "check-show N", "ask the check of fault N to show it in its drawing", CheckShow},
        {"check-zoom", "check-zoom N", "ask the check of fault N to zoom to it", CheckZoom},
        {"check-end", "check-end", "end the open check run (the checks drop their results)", CheckEnd},
    };
    return table;
}

} // namespace host
