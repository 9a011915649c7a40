#pragma once
// The module's application object and its entries: the module entry that
// the host calls with its messages, and the entry run when the module is
// loaded and unloaded.

#include "hostcmd/CommandRecord.h"

#include "platform/cad/core/XqRxXqxApp.h"
#include "platform/gui/WinTypes.h"

class CTVKMApp : public XqRxXqxApp {
public:
    constexpr CTVKMApp() = default;

    void RegisterComponents() override {}
    // Passes the packet to the host's dynamic linker, then registers every
    // command of the list with the host's command stack.
    int OnInitApp(void* packet) override;
    // Removes every command of the taken list from the host's command stack.
    int OnUnloadApp(void* packet) override;

    HINSTANCE m_instance = nullptr;   // set when the module is attached
    unsigned char m_linkerFlagA = 1;
    unsigned char m_linkerFlagB = 1;
    CommandRecord* m_commands = nullptr;  // the taken command list
};

extern CTVKMApp g_moduleApp;

// The module's own resources (string 100 "TVKM").
HINSTANCE CommandModuleResources();

// The module's DllMain: attach and detach; 0 when the attach fails.
int CommandModuleDllMain(HINSTANCE instance, DWORD reason);

// The host's entry of the module: 0 for the messages 0, 1, 2, 5, 8, 10 and
// 11, 1 for any other.
extern "C" __attribute__((visibility("default"))) int xqrxEntryPoint(int message, void* packet);
