#pragma once
// Deferred (first-use) binding of a library's entries, as the linker's
// delay-load helper does it: a module that imports a library this way does
// not need it at load time; each entry is bound the first time it is called,
// and later calls go to the bound address directly.
//
// The library is looked for in the folder of the importing module (found
// from an address inside it), never through the search path or the working
// folder. A library has no ordinals here: an entry is exported under a
// symbol name, and its ordinal only names it in notices and errors.
//
// Two hooks of the importing module take part (either may be null):
//   notify hook:  kDeferredStart, then kDeferredBeforeLoad (only while the
//                 library is not loaded; a non-null answer is taken as the
//                 library's handle) and kDeferredBeforeEntry (a non-null
//                 answer is taken as the entry's address), then kDeferredEnd
//                 once the entry is bound;
//   failure hook: kDeferredLoadFailed when the library cannot be loaded, and
//                 kDeferredEntryFailed when it has no such entry; a non-null
//                 answer supplies the handle or the address.
// When nothing supplies them, BindDeferredEntry throws DeferredBindingError
// (library not found, or entry not found) and binds nothing: the next call
// tries again. A library once loaded stays loaded.

#include <stdexcept>
#include <string>

enum DeferredBindingNotice : unsigned {
    kDeferredStart = 0,
    kDeferredBeforeLoad = 1,
    kDeferredBeforeEntry = 2,
    kDeferredLoadFailed = 3,
    kDeferredEntryFailed = 4,
    kDeferredEnd = 5,
};

// What a hook is told.
struct DeferredBindingInfo {
    const char* libraryName = nullptr;  // the library's file name ("libtorvikcore.so")
    std::string libraryPath;            // where it is looked for
    const char* entryName = nullptr;    // the entry's symbol name
    unsigned ordinal = 0;               // the entry's ordinal, 0 when it has none
    void* library = nullptr;            // the library's handle, once loaded
    void* entry = nullptr;              // the entry's address, once found
    std::string error;                  // why the load or the look-up failed
};

using DeferredBindingHook = void* (*)(unsigned notice, DeferredBindingInfo* info);

struct DeferredBindingHooks {
    DeferredBindingHook notify = nullptr;
    DeferredBindingHook failure = nullptr;
};

// One imported library: its file name and, once loaded, its handle.
struct DeferredLibrary {
    const char* fileName;
    void* handle = nullptr;
};

// One imported entry: its library, ordinal and symbol, and once bound its address.
struct DeferredEntry {
    DeferredLibrary* library;
    unsigned ordinal;
    const char* symbol;
    void* address = nullptr;
};

// Windows' codes of the two failures (ERROR_MOD_NOT_FOUND, ERROR_PROC_NOT_FOUND).
constexpr unsigned long kDeferredErrorLibraryNotFound = 126;
constexpr unsigned long kDeferredErrorEntryNotFound = 127;

class DeferredBindingError : public std::runtime_error {
public:
    enum class Kind { LibraryNotFound, EntryNotFound };
    DeferredBindingError(Kind kind, const DeferredBindingInfo& info, const std::string& message);
    Kind kind() const { return m_kind; }
    unsigned long code() const {
        return m_kind == Kind::LibraryNotFound ? kDeferredErrorLibraryNotFound : kDeferredErrorEntryNotFound;
    }
    const std::string& libraryPath() const { return m_libraryPath; }
    const std::string& entryName() const { return m_entryName; }
    unsigned ordinal() const { return m_ordinal; }

private:
    Kind m_kind;
    std::string m_libraryPath;
    std::string m_entryName;
    unsigned m_ordinal;
};

// The folder (with its trailing "/") of the loaded module that holds the
// address; "" when no module holds it.
std::string ModuleFolderOf(const void* address);

// Binds the entry (when it is not bound yet) and returns its address. The
// importer is an address inside the importing module.
void* BindDeferredEntry(DeferredEntry& entry, const DeferredBindingHooks& hooks, const void* importer);
