#pragma once
// The host's registered commands ("XQCD_REGISTERED_COMMANDS"): groups of
// commands, each with a global and a local name, found by either name
// ignoring case, and run by name.
//
// Flags: kXqCmdModal (1) a modal command: it does not start while another
// modal command runs; kXqCmdTransparent (2) may run inside another command;
// kXqCmdNoUndoMarker (0x800000) the host sets no undo mark around the command
// (the stand-in keeps no undo, so it is only recorded). Other bits are kept.
// Function code: -1 means "none"; the host keeps it and passes it nowhere.

#include "platform/cad/core/XqCoreTypes.h"
#include "platform/cad/core/XqRxObject.h"
#include "platform/gui/WinTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using XqCommandFunction = void (*)();

constexpr int kXqCmdModal = 0x00000001;
constexpr int kXqCmdTransparent = 0x00000002;
constexpr int kXqCmdNoUndoMarker = 0x00800000;

// The host's record of one registered command (the command object that
// "add command" fills in).
struct XqCommand {
    std::string group;
    std::string globalName;
    std::string localName;
    int flags = 0;
    XqCommandFunction function = nullptr;
    void* uiContext = nullptr;
    int functionCode = -1;
    HINSTANCE resourceHandle = nullptr;
    mutable int timesRun = 0; // how often XqRunCommand ran it
};

class XqCommandStack : public XqRxObject {
public:
    const char* rxClassName() const override { return "XqCommandStack"; }

    // Adds a command. status: eOk; eInvalidInput for an empty group or name
    // or a null function; eDuplicateKey when the global or the local name is
    // already a global or local name of another command (of any group,
    // ignoring case) -- nothing is added then. *commandObject (when given)
    // receives the host's record, or null on failure.
    void addCommand(XqStatus& status, std::string_view group, std::string_view globalName,
                    std::string_view localName, int flags, XqCommandFunction function, void* uiContext = nullptr,
                    int functionCode = -1, HINSTANCE resourceHandle = nullptr,
                    XqCommand** commandObject = nullptr);
    // Removes the command of the group by global name (ignoring case).
    // status: eOk, or eKeyNotFound.
    void removeCommand(XqStatus& status, std::string_view group, std::string_view globalName);
    // Removes every command of the group; the number removed.
    int removeGroup(std::string_view group);

    // Lookup ignoring case; null when unknown.
    const XqCommand* lookupGlobal(std::string_view name) const;
    const XqCommand* lookupLocal(std::string_view name) const;
    // By global name first, then by local name; a leading "_" asks for the
    // global name only ("_WELKO_TORVIK_DO").
    const XqCommand* lookup(std::string_view name) const;

    // The commands of a group in registration order (group ignoring case).
    std::vector<const XqCommand*> commandsOfGroup(std::string_view group) const;
    // The groups in the order of their first registration.
    std::vector<std::string> groups() const;
    int count() const { return static_cast<int>(m_commands.size()); }

    // Removes everything (for tests).
    void clear() { m_commands.clear(); }

private:
    std::vector<std::unique_ptr<XqCommand>> m_commands;
};

// The host's command stack (the object behind "XQCD_REGISTERED_COMMANDS").
XqCommandStack& XqHostCommandStack();

// Free forms of add and remove; a null stack gives eNullObjectPointer.
void XQRX10_CommandStackAddCommand(XqCommandStack* stack, XqStatus& status, std::string_view group,
                                   std::string_view globalName, std::string_view localName, int flags,
                                   XqCommandFunction function, void* uiContext = nullptr, int functionCode = -1,
                                   HINSTANCE resourceHandle = nullptr, XqCommand** commandObject = nullptr);
void XQRX10_CommandStackRemoveCommand(XqCommandStack* stack, XqStatus& status, std::string_view group,
                                      std::string_view globalName);

// Runs a registered command by name (see XqCommandStack::lookup) as the host
// does when it is typed. False when the name is unknown, or when the command
// is modal and not transparent while another command runs. An exception
// thrown by the command passes through (the command is no longer active).
bool XqRunCommand(std::string_view name);
// Called each time the outermost running command has returned normally (not
// after a nested one, not when it threw): the place where the host runs the
// command texts queued for a document while the command ran. Returns the
// hook it replaces; an empty function removes it.
std::function<void()> XqSetCommandEndedHook(std::function<void()> hook);
// The global name of the command that runs now (innermost), "" when none.
std::string XqActiveCommandName();
bool XqIsCommandActive();
