#pragma once
// One command of the module as it is registered with the host: a static
// record per command, linked into the module's command list. Texts are UTF-8.

#include "platform/cad/core/XqCommandStack.h"
#include "platform/gui/WinTypes.h"

#include <cstdint>

struct CommandRecord {
    const char* groupName;
    const char* globalName;
    const char* localName;
    std::int32_t flags;
    XqCommandFunction function;
    void* uiContext;
    std::int32_t functionCode;
    HINSTANCE resourceHandle;
    XqCommand* commandObject;  // filled by the host when the command is added
    CommandRecord* next;
};

// The group of every command of the module.
constexpr const char* kCommandGroup = "MWLKTVKM";

// The head of the command list: each record puts itself at the head when the
// module is loaded, so the list runs from the last record to the first. Null
// once the application object has taken the list.
extern CommandRecord* g_commandListHead;

// Puts a record at the head of the command list.
struct CommandListLink {
    explicit CommandListLink(CommandRecord& record) {
        record.next = g_commandListHead;
        g_commandListHead = &record;
    }
};
