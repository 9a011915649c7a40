/*
 * Keeps command records in registration order, finds them by name and runs them. Adding refuses
 * names that clash with a registered one, which keeps each lookup unambiguous. A run goes from the
 * lookup through the modal check to the function itself, with its name on a list shared by nested
 * runs; when that list is empty again, the hook for ended commands is called. The list, the hook
 * and the host's stack are function-local statics, created on first use.
 */
#include "platform/cad/core/XqCommandStack.h"

#include <algorithm>

namespace {

// Folds only a to z, so the bytes of letters outside ASCII must match exactly.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// Running commands, outermost first. They are held as copies of the names, which stay readable
// when a command removes its own record.
std::vector<std::string>& activeCommands() {
    static std::vector<std::string> active;
    return active;
}

std::function<void()>& commandEndedHook() {
    static std::function<void()> hook;
    return hook;
}

} // namespace

void XqCommandStack::addCommand(XqStatus& status, std::string_view group, std::string_view globalName,
                                std::string_view localName, int flags, XqCommandFunction function, void* uiContext,
                                int functionCode, HINSTANCE resourceHandle, XqCommand** commandObject) {
    // Cleared before the checks, so every early return leaves the caller with null.
    if (commandObject) *commandObject = nullptr;
    if (group.empty() || globalName.empty() || localName.empty() || !function) {
        status = eInvalidInput;
        return;
    }
    // Names are compared crosswise because lookup tries both kinds: a new local name equal to
    // another command's global name could never be reached through it. A command's own two names
    // may be equal.
    for (const auto& c : m_commands) {
        if (sameName(c->globalName, globalName) || sameName(c->localName, globalName) ||
            sameName(c->globalName, localName) || sameName(c->localName, localName)) {
            status = eDuplicateKey;
            return;
        }
    }
    auto command = std::make_unique<XqCommand>();
    command->group = std::string(group);
    command->globalName = std::string(globalName);
    command->localName = std::string(localName);
    command->flags = flags;
    command->function = function;
    command->uiContext = uiContext;
    command->functionCode = functionCode;
    command->resourceHandle = resourceHandle;
    // The record lives on the heap, so this pointer survives the move below and later growth of
    // the vector, until the command is removed.
    if (commandObject) *commandObject = command.get();
    m_commands.push_back(std::move(command));
    status = eOk;
}

void XqCommandStack::removeCommand(XqStatus& status, std::string_view group, std::string_view globalName) {
    auto it = std::find_if(m_commands.begin(), m_commands.end(), [&](const auto& c) {
        return sameName(c->group, group) && sameName(c->globalName, globalName);
    });
    if (it == m_commands.end()) {
        status = eKeyNotFound;
        return;
    }
    // Destroys the record, which ends the pointers to it that adding or a lookup gave out.
    m_commands.erase(it);
    status = eOk;
}

int XqCommandStack::removeGroup(std::string_view group) {
    const auto before = m_commands.size();
    std::erase_if(m_commands, [&](const auto& c) { return sameName(c->group, group); });
    return static_cast<int>(before - m_commands.size());
}

const XqCommand* XqCommandStack::lookupGlobal(std::string_view name) const {
    for (const auto& c : m_commands)
        if (sameName(c->globalName, name)) return c.get();
    return nullptr;
}

const XqCommand* XqCommandStack::lookupLocal(std::string_view name) const {
    for (const auto& c : m_commands)
        if (sameName(c->localName, name)) return c.get();
    return nullptr;
}

const XqCommand* XqCommandStack::lookup(std::string_view name) const {
    if (!name.empty() && name.front() == '_') return lookupGlobal(name.substr(1));
    if (const XqCommand* c = lookupGlobal(name)) return c;
    return lookupLocal(name);
}

std::vector<const XqCommand*> XqCommandStack::commandsOfGroup(std::string_view group) const {
    std::vector<const XqCommand*> out;
    for (const auto& c : m_commands)
        if (sameName(c->group, group)) out.push_back(c.get());
    return out;
}

std::vector<std::string> XqCommandStack::groups() const {
    std::vector<std::string> out;
    // The first spelling of a group stands for all: "Tools" followed by "TOOLS" yields just
    // "Tools".
    for (const auto& c : m_commands)
        if (std::none_of(out.begin(), out.end(), [&](const std::string& g) { return sameName(g, c->group); }))
            out.push_back(c->group);
    return out;
}

XqCommandStack& XqHostCommandStack() {
    static XqCommandStack stack;
    return stack;
}

void XQRX10_CommandStackAddCommand(XqCommandStack* stack, XqStatus& status, std::string_view group,
                                   std::string_view globalName, std::string_view localName, int flags,
                                   XqCommandFunction function, void* uiContext, int functionCode,
                                   HINSTANCE resourceHandle, XqCommand** commandObject) {
    if (!stack) {
        if (commandObject) *commandObject = nullptr;
        status = eNullObjectPointer;
        return;
    }
    stack->addCommand(status, group, globalName, localName, flags, function, uiContext, functionCode,
                      resourceHandle, commandObject);
}

void XQRX10_CommandStackRemoveCommand(XqCommandStack* stack, XqStatus& status, std::string_view group,
                                      std::string_view globalName) {
    if (!stack) {
        status = eNullObjectPointer;
        return;
    }
    stack->removeCommand(status, group, globalName);
}

bool XqRunCommand(std::string_view name) {
    const XqCommand* command = XqHostCommandStack().lookup(name);
    if (!command) return false;
    // Any running command blocks here, modal or not. With one active, flags 1 is refused, while 3
    // and 0 go ahead.
    if (!activeCommands().empty() && (command->flags & kXqCmdModal) && !(command->flags & kXqCmdTransparent))
        return false;
    // The command may remove itself while it runs: keep what is needed.
    const XqCommandFunction function = command->function;
    // Counted before the call, since the record may be gone afterwards; a run that throws counts
    // too.
    command->timesRun++;
    // Pops the name in its destructor, so the list is right again even when the command throws.
    struct Active {
        explicit Active(std::string n) { activeCommands().push_back(std::move(n)); }
        ~Active() { activeCommands().pop_back(); }
    };
    {
        Active active(command->globalName);
        function();
    }
    // The inner block has ended, so this run's name is already off the list. After a nested run
    // the outer name is still there and the hook waits; an exception skips this line.
    if (activeCommands().empty() && commandEndedHook()) commandEndedHook()();
    return true;
}

std::function<void()> XqSetCommandEndedHook(std::function<void()> hook) {
    std::function<void()> previous = std::move(commandEndedHook());
    commandEndedHook() = std::move(hook);
    return previous;
}

std::string XqActiveCommandName() { return activeCommands().empty() ? std::string() : activeCommands().back(); }

bool XqIsCommandActive() { return !activeCommands().empty(); }
