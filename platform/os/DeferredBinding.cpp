/*
 * Binds an imported entry on its first use and keeps the address in the entry, so later calls
 * return at once. BindDeferredEntry builds the library path from the folder ModuleFolderOf finds,
 * then goes through start, load, look-up and end, asking a hook at each step before or after
 * trying dlopen and dlsym itself. The handle lives in the DeferredLibrary that entries point to,
 * so the entries of one library share a single load. A step that nobody can satisfy ends in a
 * DeferredBindingError carrying copies of the details.
 */
#include "platform/os/DeferredBinding.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>

namespace {

// An absent hook counts as one that answers null, so callers go on with the default step in both
// cases.
void* Notify(DeferredBindingHook hook, unsigned notice, DeferredBindingInfo& info) {
    return hook ? hook(notice, &info) : nullptr;
}

// The absolute path of the file mapped at the address; "" when none is.
std::string MappedFileAt(const void* address) {
    std::ifstream maps("/proc/self/maps");
    const auto where = reinterpret_cast<std::uintptr_t>(address);
    std::string line;
    while (std::getline(maps, line)) {
        // start-end perms offset dev inode path
        std::istringstream fields(line);
        std::string range, perms, offset, dev, inode;
        if (!(fields >> range >> perms >> offset >> dev >> inode)) continue;
        const std::size_t dash = range.find('-');
        if (dash == std::string::npos) continue;
        const std::uintptr_t start = std::stoull(range.substr(0, dash), nullptr, 16);
        const std::uintptr_t end = std::stoull(range.substr(dash + 1), nullptr, 16);
        // The end of a range is exclusive: for 1000-3000 the address 2fff matches and 3000 belongs
        // to a later line.
        if (where < start || where >= end) continue;
        std::string path;
        // Reads the rest of the line rather than one more field, because a path may contain
        // spaces.
        std::getline(fields >> std::ws, path);
        const std::string deleted = " (deleted)";
        // Linux appends this suffix when the mapped file has been unlinked, for example after an
        // upgrade in place; "/a/x.so (deleted)" becomes "/a/x.so".
        if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
            path.resize(path.size() - deleted.size());
        // Anonymous memory has no path and special regions have names such as "[stack]"; both give
        // "".
        return !path.empty() && path[0] == '/' ? path : std::string();
    }
    return std::string();
}

std::string EntryText(const DeferredBindingInfo& info) {
    std::string text = "entry ";
    text += info.entryName ? info.entryName : "?";
    if (info.ordinal != 0) text += " (ordinal " + std::to_string(info.ordinal) + ")";
    return text;
}

} // namespace

DeferredBindingError::DeferredBindingError(Kind kind, const DeferredBindingInfo& info, const std::string& message)
    : std::runtime_error(message),
      m_kind(kind),
      m_libraryPath(info.libraryPath),
      m_entryName(info.entryName ? info.entryName : ""),
      m_ordinal(info.ordinal) {}

std::string ModuleFolderOf(const void* address) {
    Dl_info found{};
    if (!address || dladdr(address, &found) == 0 || !found.dli_fname) return std::string();
    // The name the loader keeps is the one the module was loaded by, which
    // may be relative to the working folder of that time; the file mapped at
    // the address names the module however it was loaded.
    std::string path = MappedFileAt(address);
    if (path.empty()) {
        path = found.dli_fname;
        if (path.empty() || path[0] != '/') {
            char cwd[4096];
            if (!getcwd(cwd, sizeof cwd)) return std::string();
            path = std::string(cwd) + "/" + path;
        }
    }
    const std::size_t slash = path.find_last_of('/');
    // The path is absolute by now, so a slash is always found; "/a/x.so" gives "/a/".
    return path.substr(0, slash + 1);
}

void* BindDeferredEntry(DeferredEntry& entry, const DeferredBindingHooks& hooks, const void* importer) {
    if (entry.address) return entry.address;

    DeferredLibrary& library = *entry.library;
    DeferredBindingInfo info;
    info.libraryName = library.fileName;
    info.libraryPath = ModuleFolderOf(importer) + library.fileName;
    info.entryName = entry.symbol;
    info.ordinal = entry.ordinal;
    info.library = library.handle;

    // An address supplied here skips both load and look-up, and the library's handle stays as it
    // was.
    if (void* supplied = Notify(hooks.notify, kDeferredStart, info)) {
        entry.address = supplied;
        info.entry = supplied;
        Notify(hooks.notify, kDeferredEnd, info);
        return entry.address;
    }

    if (!library.handle) {
        void* handle = Notify(hooks.notify, kDeferredBeforeLoad, info);
        if (!handle) {
            // Clears any older error, so that the text read after a failure belongs to this
            // dlopen.
            dlerror();
            handle = dlopen(info.libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                const char* why = dlerror();
                info.error = why ? why : "cannot be loaded";
                handle = Notify(hooks.failure, kDeferredLoadFailed, info);
            }
        }
        if (!handle) {
            throw DeferredBindingError(DeferredBindingError::Kind::LibraryNotFound, info,
                                       info.libraryPath + ": library not found (" + info.error + ")");
        }
        // Stored before the look-up: if the entry then turns out missing, the next attempt reuses
        // this handle and sends no load notice.
        library.handle = handle;
        info.library = handle;
    }

    void* address = Notify(hooks.notify, kDeferredBeforeEntry, info);
    if (!address) {
        dlerror();
        address = dlsym(library.handle, entry.symbol);
        // A symbol whose value is null also counts as missing; dlerror may then have no text,
        // hence the fallback.
        if (!address) {
            const char* why = dlerror();
            info.error = why ? why : "no such symbol";
            address = Notify(hooks.failure, kDeferredEntryFailed, info);
        }
    }
    if (!address) {
        throw DeferredBindingError(DeferredBindingError::Kind::EntryNotFound, info,
                                   info.libraryPath + ": " + EntryText(info) + " not found");
    }
    entry.address = address;
    info.entry = address;
    Notify(hooks.notify, kDeferredEnd, info);
    return address;
}
