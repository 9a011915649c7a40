// torvik-host: the stand-in CAD host. It opens drawings or a folder of them,
// runs commands given on its command line, from a script file or typed at its
// prompt, and shows what the command line prints.

#include "host/HostSession.h"
#include "host/PlugInModules.h"
#include "platform/cad/core/XqHostModule.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/gui/Resource.h"
#include "platform/os/FailedWrites.h"

#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void Usage(std::ostream& out) {
    out << "usage: torvik-host [--script FILE]... [-c LINE]... [--interactive] [--module FILE]... [--no-modules]\n"
           "                   [DRAWING|FOLDER]...\n"
           "  Loads the plug-in torvikcmd.xqx and the product's add-on libtorvikcore.so from\n"
           "  the program's folder (--module loads the given plug-ins instead; --no-modules\n"
           "  loads none), opens the drawings (or every drawing of a folder), runs the -c\n"
           "  lines and the scripts in order, then reads lines at a prompt when no script or\n"
           "  line was given (or with --interactive). Type 'help' at the prompt for the\n"
           "  commands.\n";
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::pair<bool, std::string>> steps; // (is script, text)
    std::vector<std::string> paths;
    std::vector<std::string> modules;
    bool loadModules = true;
    bool interactive = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if ((a == "--script" || a == "-s") && i + 1 < argc) {
            steps.emplace_back(true, argv[++i]);
        } else if (a == "-c" && i + 1 < argc) {
            steps.emplace_back(false, argv[++i]);
        } else if (a == "--module" && i + 1 < argc) {
            modules.push_back(argv[++i]);
        } else if (a == "--no-modules") {
            loadModules = false;
        } else if (a == "--interactive" || a == "-i") {
            interactive = true;
        } else if (a == "--help" || a == "-h") {
            Usage(std::cout);
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            Usage(std::cerr);
            return 2;
        } else {
            paths.push_back(a);
        }
    }
    if (steps.empty()) interactive = true;

    bool terminal = interactive && isatty(0);
    host::SessionOutput out(std::cout);
    host::SessionUser user(interactive, std::cin, std::cout);
    xq::ScopedHostUser userScope(user);
    // The host's own resources are the current resource module, and the
    // instance that plug-ins put back after their commands.
    XqSetModuleResourceInstance(xq::gui::ApplicationResourceModule());
    AfxSetResourceHandle(xq::gui::ApplicationResourceModule());

    int exitCode = 0;
    {
        host::HostSession session(out, user);
        host::PlugInModules plugIns;
        // A module or a drawing of the command line that cannot be had ends the program.
        auto startFails = [&out](const std::exception& e) {
            out.startLine();
            std::cerr << "error: " << e.what() << "\n";
            return 1;
        };
        try {
            if (loadModules) {
                const std::string folder = host::HostProgramFolder();
                std::error_code ec;
                if (modules.empty() && std::filesystem::exists(folder + "torvikcmd.xqx", ec))
                    modules.push_back(folder + "torvikcmd.xqx");
                for (const auto& m : modules) plugIns.loadPlugIn(m);
            }
        } catch (const host::ModuleLoadError& e) {
            return startFails(e);
        }
        try {
            for (const auto& p : paths) session.open(p);
        } catch (const host::ScriptError& e) {
            return startFails(e);
        }
        // The product's framework initialises its add-on once the drawings
        // (and the project) of the command line are open: what the add-on
        // registers may depend on the project.
        try {
            const std::string folder = host::HostProgramFolder();
            std::error_code ec;
            if (loadModules && std::filesystem::exists(folder + "libtorvikcore.so", ec))
                plugIns.loadAddOn(folder + "libtorvikcore.so");
        } catch (const host::ModuleLoadError& e) {
            return startFails(e);
        }
        // The simulator's run state, from the add-on that tells it.
        using DescribeRunState = int (*)(char*, int);
        if (auto describe = reinterpret_cast<DescribeRunState>(plugIns.findAddOnFunction("TorvikDescribeRunState")))
            session.setRunStateSource([describe]() -> std::optional<std::string> {
                const int length = describe(nullptr, 0);
                if (length < 0) return std::nullopt;
                std::string text(static_cast<std::size_t>(length) + 1, '\0');
                describe(text.data(), length + 1);
                text.resize(static_cast<std::size_t>(length));
                return text;
            });
        using BatchRouteExport = int (*)(const char*, const char*, const char*, int, int);
        if (auto entry = reinterpret_cast<BatchRouteExport>(plugIns.findAddOnFunction("TorvikOrdinal1016")))
            session.setBatchRouteExport(entry);
        bool quit = false;
        int lineNumber = 0;
        for (const auto& [isScript, text] : steps) {
            if (isScript) {
                if (!session.runScript(text, std::cerr, quit)) {
                    exitCode = 1;
                    break;
                }
                try {
                    session.finish();
                } catch (const host::ScriptError& e) {
                    std::cerr << text << ": error: " << e.what() << "\n";
                    exitCode = 1;
                    break;
                }
            } else {
                ++lineNumber;
                try {
                    if (!session.run(host::ParseScriptLine("<command line>", lineNumber, text))) quit = true;
                } catch (const host::ScriptError& e) {
                    out.startLine();
                    std::cerr << "<command line>:" << lineNumber << ": error: " << e.what() << "\n";
                    exitCode = 1;
                    break;
                }
            }
            if (quit) break;
        }
        if (exitCode == 0 && !quit && interactive) {
            (void)terminal;
            session.runInteractive(std::cin, std::cerr);
        }
        plugIns.unloadAll();
    }
    XqApDocManager::instance().closeAll();
    // The system reports a file it could not write on the command line and
    // goes on; the session as a whole has not done what it was asked.
    const auto& failed = os::FailedWrites();
    if (!failed.empty()) {
        out.startLine();
        for (const auto& f : failed) std::cerr << "error: the session could not write " << f.path << " (" << f.reason << ")\n";
        if (exitCode == 0) exitCode = 3;
    }
    return exitCode;
}
