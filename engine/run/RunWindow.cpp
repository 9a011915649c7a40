/*
 * Asks the host for closing through one newline-terminated text command.
 */
#include "engine/run/RunWindow.h"

#include "foundation/HostCommand.h"

void RunWindow::RequestClose() { SendCommandToHost("WELKO_TORVIK_CLOSE\n"); }
