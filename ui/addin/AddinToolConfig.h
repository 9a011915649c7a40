#pragma once
// The add-in tools of a project: outside programs named by the project's
// definition file "TvkAdd_*.ini", shown in a popup of the main window.
//
//   [Notify]           the job file a running tool leaves for the simulator
//   File=TvkJob.ini    a plain file name, looked for in the user's own
//   Interval=500       temporary folder every Interval ms (0: never)
//   [Menu]
//   Caption=Tools      the popup's caption
//   Count=2            the number of [ItemN] sections (1, 2, ...)
//   [Item1]
//   Caption=Probe      the item's caption (an empty one is skipped)
//   Module=probe       the program, relative to the program folder
//   UpdCond=1          non-zero: the tool is told when states change
//   Arg1=hwnd          arguments: "hwnd" (the main window's handle),
//   Arg2=ExportSymbols "ExportSymbols" (the symbol list's path), or as given

#include "platform/os/Handles.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class SettingsDocument;

struct AddinMenuItem {
    std::array<std::string, 4> args;
    std::string caption;
    std::string module;
    bool wantsUpdates = false;
    HANDLE process = nullptr; // the tool's last started process; null when none
};

struct AddinToolConfig {
    std::vector<AddinMenuItem> items; // in file order
    std::string jobFileName;
    std::string menuCaption;
    std::int32_t pollInterval = 0;    // ms; 0: no polling
};

// Reads one definition into the configuration (items of several reads
// accumulate); whether the configuration then holds at least one item.
// False without a [Menu] caption or count. Reading stops at the first
// missing [ItemN] section.
bool ReadAddinToolConfig(SettingsDocument* document, AddinToolConfig& config);

// The configuration of the current project's first definition that has
// items (none: an empty configuration).
AddinToolConfig ReadProjectAddinToolConfig();

// Whether the job file's name is a plain file name (no folder, not "." or
// ".."), so that it stays inside the temporary folder.
bool IsPlainFileName(const std::string& name);

// The program an item's Module names: a file inside the program folder,
// also after symbolic links are followed. False with why when the name is
// absolute, holds "..", or leads out of the folder; false with an empty why
// when there is no such file.
bool ResolveAddinModule(const std::string& programFolder, const std::string& module, std::string& program,
                        std::string& why);

// The tool's arguments from Arg1 to Arg4, empty ones skipped: "hwnd"
// (ignoring case) gives the window's handle as 0x..., "ExportSymbols"
// (ignoring case) the symbol list's path, anything else itself.
std::vector<std::string> AddinToolArguments(const AddinMenuItem& item, std::uintptr_t window,
                                            const std::string& symbolListPath);
// Whether any argument asks for the symbol list.
bool AddinToolWantsSymbolList(const AddinMenuItem& item);
