// The run's state of the open simulator as a text, for the host program's
// scripts ("run-state"): exported by name beside the command entries.

#include "engine/run/RunStateText.h"
#include "ui/entry/LibraryEntry.h"
#include "ui/mainwindow/CDlg1.h"
#include "ui/mainwindow/CDlg1Globals.h"

#include <algorithm>
#include <cstring>

#define TORVIK_EXPORT __attribute__((visibility("default")))

extern "C" {

// Writes the text (cut to size - 1 characters, always ended) and returns its
// full length; -1 while no simulator is open.
TORVIK_EXPORT int TorvikDescribeRunState(char* buffer, int size);

int TorvikDescribeRunState(char* buffer, int size) {
    if (!IsLibraryAttached() || !g_mainDialog) return -1;
    const std::string text = DescribeRunState(g_mainDialog->m_run);
    if (buffer && size > 0) {
        const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    return static_cast<int>(text.size());
}

} // extern "C"
