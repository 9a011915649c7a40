#pragma once
// Sending a command text to the host.

#include <string>

// Gives the keyboard focus to the host's main window and has the host run
// the text ("WELKO_TORVIK_DO\n") in the current document as if typed, after
// the running command has returned. Without a current document nothing is
// sent.
void SendCommandToHost(const std::string& text);
