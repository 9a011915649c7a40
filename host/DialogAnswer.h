#pragma once
// Answers to modal dialogs. When the system runs a modal dialog the person
// works its controls until a button ends it:
// - in a script, by an answer given ahead,
//       answer dialog ID|TITLE|* ACTION...
//   naming the dialog it expects (template id, caption, or * for any) and
//   the window actions that work it, in order (WindowActions.h: "set 4774 K1
//   check 4790 on click OK"); the last of them must end the dialog;
// - at the terminal, by action lines typed at the prompt "Dialog> ", after
//   the dialog was shown as text with its controls.

#include "host/ScriptLine.h"
#include "platform/user/HostUser.h"

#include <cstddef>
#include <functional>
#include <iosfwd>

namespace host {

using DialogAnswer = std::function<xq::UserAnswer(const xq::UserRequest&)>;

// Reads the words of an answer line from `from` on (the dialog named, then
// the actions); throws ScriptError when they are malformed. Running the
// answer throws UnansweredRequest, naming the answer's line, when the dialog
// is not the one named, an action cannot be done, or the dialog is still
// open after the last action.
DialogAnswer MakeDialogAnswer(const ScriptLine& line, std::size_t from);

// The dialog's template id as its request gives it ("dialog 1899"); 0 when none.
unsigned DialogRequestId(const xq::UserRequest& request);

// The person at the terminal works the dialog of the request; the end of
// the input cancels it.
xq::UserAnswer WorkDialogAtTerminal(const xq::UserRequest& request, std::istream& in, std::ostream& out);

} // namespace host
