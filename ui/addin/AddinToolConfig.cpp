/*
 * Reads the add-in menu definitions and prepares what is needed to start a chosen tool.
 * ReadProjectAddinToolConfig passes one configuration through the project's definitions, and
 * ReadAddinToolConfig fills it section by section. For a menu item, ResolveAddinModule turns the
 * module name into a real path and AddinToolArguments builds the argument list. The settings reads
 * refer to the section selected last, so the order of selecting and reading matters.
 */
#include "ui/addin/AddinToolConfig.h"

#include "extraction/AddinSymbolLists.h"
#include "extraction/TextCompare.h"
#include "platform/product/project/WelkoSettings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// The text is copied before the settings library gets its buffer back; a null result becomes an
// empty string.
std::string ReadText(SettingsDocument* document, const std::string& key) {
    char* text = WELKOPM_SettingsReadString(document, key);
    if (!text) return {};
    std::string value(text);
    WELKOPM_SettingsPostProcessString(text);
    return value;
}

// The path with symbolic links followed; empty when it does not exist.
std::string RealPath(const std::string& path) {
    // With a null buffer realpath allocates the result itself, so it has to be released with free.
    std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

} // namespace

bool ReadAddinToolConfig(SettingsDocument* document, AddinToolConfig& config) {
    if (!document) return false;
    if (WELKOPM_SettingsSelectSection(document, "Notify")) {
        // The keys are tested first so that a definition without them leaves the values of an
        // earlier read in place.
        if (WELKOPM_SettingsHasKey(document, "File")) config.jobFileName = ReadText(document, "File");
        if (WELKOPM_SettingsHasKey(document, "Interval"))
            config.pollInterval = WELKOPM_SettingsReadInt(document, "Interval", 0);
    }
    if (!WELKOPM_SettingsSelectSection(document, "Menu")) return false;
    // Caption and count are read before the loop below selects the item sections, which have a
    // Caption of their own.
    const std::string caption = ReadText(document, "Caption");
    const int count = WELKOPM_SettingsReadInt(document, "Count", 0);
    if (count == 0 || caption.empty()) return false;
    config.menuCaption = caption;
    for (int i = 1; i <= count; ++i) {
        if (!WELKOPM_SettingsSelectSection(document, "Item" + std::to_string(i))) break;
        AddinMenuItem item;
        for (std::size_t a = 0; a < item.args.size(); ++a)
            item.args[a] = ReadText(document, "Arg" + std::to_string(a + 1));
        item.caption = ReadText(document, "Caption");
        item.module = ReadText(document, "Module");
        item.wantsUpdates = WELKOPM_SettingsReadInt(document, "UpdCond", 0) != 0;
        // An item without a caption is dropped but the loop goes on. One without a module is kept;
        // ResolveAddinModule refuses it later.
        if (!item.caption.empty()) config.items.push_back(std::move(item));
    }
    return !config.items.empty();
}

AddinToolConfig ReadProjectAddinToolConfig() {
    AddinToolConfig config;
    // A definition that yields false may still have set the job file name and interval, which then
    // stay in the shared configuration.
    ForEachAddinIni([&config](SettingsDocument* document) { return ReadAddinToolConfig(document, config); });
    return config;
}

bool IsPlainFileName(const std::string& name) {
    // Both kinds of slash are refused, and so is an embedded zero character, at which C file
    // functions would cut the name short.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool ResolveAddinModule(const std::string& programFolder, const std::string& module, std::string& program,
                        std::string& why) {
    program.clear();
    why.clear();
    std::string relative = module;
    // Definitions may use backslashes: "bin\probe" becomes "bin/probe". The messages quote the
    // name as it was given.
    for (char& c : relative)
        if (c == '\\') c = '/';
    if (relative.empty()) {
        why = "no program is named";
        return false;
    }
    if (relative[0] == '/' || (relative.size() > 1 && relative[1] == ':')) {
        why = "\"" + module + "\" is not a name inside the program folder";
        return false;
    }
    for (std::size_t start = 0; start <= relative.size();) {
        // Looks at one part between slashes per turn. In "a/../b" the second part is "..", which
        // is refused, while a name such as "a..b" passes.
        const std::size_t end = std::min(relative.find('/', start), relative.size());
        if (relative.compare(start, end - start, "..") == 0 && end - start == 2) {
            why = "\"" + module + "\" leads out of the program folder";
            return false;
        }
        start = end + 1;
    }
    // The folder is resolved too, as it may itself be reached through a link and the comparison
    // below needs two real paths.
    const std::string folder = RealPath(programFolder);
    if (folder.empty()) return false;
    const std::string real = RealPath(folder + "/" + relative);
    if (real.empty()) return false; // no such program: nothing to start
    // The added slash keeps "/opt/app2/x" from passing as inside "/opt/app". It also refuses the
    // folder itself, as for the module ".".
    if (real.compare(0, folder.size() + 1, folder + "/") != 0) {
        why = "\"" + module + "\" leads out of the program folder";
        return false;
    }
    program = real;
    return true;
}

bool AddinToolWantsSymbolList(const AddinMenuItem& item) {
    for (const std::string& a : item.args)
        if (tvkext::EqualsNoCase(a, "ExportSymbols")) return true;
    return false;
}

std::vector<std::string> AddinToolArguments(const AddinMenuItem& item, std::uintptr_t window,
                                            const std::string& symbolListPath) {
    std::vector<std::string> arguments;
    for (const std::string& a : item.args) {
        // Later arguments move up: with Arg1 empty and Arg2=hwnd, the handle is the tool's first
        // argument. An empty symbolListPath is still passed on, since the test is on the item's
        // text.
        if (a.empty()) continue;
        if (tvkext::EqualsNoCase(a, "hwnd")) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "0x%lx", static_cast<unsigned long>(window));
            arguments.emplace_back(buffer);
        } else if (tvkext::EqualsNoCase(a, "ExportSymbols")) {
            arguments.push_back(symbolListPath);
        } else {
            arguments.push_back(a);
        }
    }
    return arguments;
}
