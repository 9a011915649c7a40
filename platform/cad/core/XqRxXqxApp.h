#pragma once
// The host's base of an application module's application object. A module
// derives one static object from it; the module's entry passes the host's
// messages to it. Every handler of the base does nothing and answers 0.

class XqRxXqxApp {
public:
    constexpr XqRxXqxApp() = default;
    virtual ~XqRxXqxApp() = default;

    // Registers the module's runtime classes with the host.
    virtual void RegisterComponents() {}
    // Before the initialise message.
    virtual int OnPreInitApp(void* /*packet*/) { return 0; }
    // The initialise message (1).
    virtual int OnInitApp(void* /*packet*/) { return 0; }
    // The unload message (2).
    virtual int OnUnloadApp(void* /*packet*/) { return 0; }
    // Any other message of the host.
    virtual int OnMessage(int /*message*/, void* /*packet*/) { return 0; }
};
