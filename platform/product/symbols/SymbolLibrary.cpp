/*
 * Reads a tab-separated symbol library into classes and their items and answers look-ups on them
 * with plain pointers. OpenLibraryFile takes the path from WELKOSM_LibraryPath, compares the
 * file's stamp with the one loaded before, and parses only a new or changed file. One static
 * LibraryState owns the libraries, so the Close functions have nothing to release. While a
 * WelkoSymbolLibraryHold lives, WELKOSM_OpenLibrary gives what the first hold opened and does not
 * look at the file again.
 */
#include "platform/product/symbols/SymbolLibrary.h"

#include "platform/cad/core/XqWildcard.h"
#include "platform/os/FileSystem.h"
#include "platform/os/LineExcerpt.h"
#include "platform/os/RegularFile.h"
#include "platform/product/symbols/SymbolDrawings.h"
#include "platform/product/symbols/SymbolProjectLink.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>
#include <sys/stat.h>

namespace {

constexpr const char* kLibraryFileName = "symbol-library.tsv";

// Gives one field more than there are tabs, so neighbouring or trailing tabs yield empty fields
// and an empty line yields one.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return fields;
}

// Empty text means 0, 0x1F gives 31, and 010 is decimal ten, not octal. A bare 0x stays in base 10
// and fails on its x. Signs and spaces are refused, and flags is written only on success.
bool ParseFlags(const std::string& text, unsigned& flags) {
    if (text.empty()) { flags = 0; return true; }
    std::size_t pos = 0;
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) { base = 16; pos = 2; }
    unsigned long long value = 0;
    for (std::size_t i = pos; i < text.size(); ++i) {
        char c = text[i];
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return false;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        // Tested at each digit, so value cannot grow far enough to wrap: 4294967295 passes,
        // 4294967296 is refused.
        if (value > 0xFFFFFFFFull) return false;
    }
    if (pos == text.size() && base == 16) return false;
    flags = static_cast<unsigned>(value);
    return true;
}

struct LibraryState {
    std::string explicitPath;
    std::string lastError;
    struct Loaded {
        std::shared_ptr<WelkoSymbolLibrary> library;
        long long mtime = 0, size = 0;
    };
    std::map<std::string, Loaded> byPath;
    int holds = 0;                        // living WelkoSymbolLibraryHold objects
    const WelkoSymbolLibrary* held = nullptr; // what the first of them opened
    std::vector<std::shared_ptr<WelkoSymbolLibrary>> keep; // every library handed out stays valid
};

LibraryState& State() {
    static LibraryState state;
    return state;
}

bool Stamp(const std::string& path, long long& mtime, long long& size) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    size = static_cast<long long>(st.st_size);
    return true;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/' || folder.back() == '\\') return folder + name;
    return folder + "/" + name;
}

} // namespace

// A line of 0 stands for the file as a whole and is left out: "lib.tsv:12: no class name", but
// "lib.tsv: cannot be read".
WelkoSymbolLibraryError::WelkoSymbolLibraryError(const std::string& path, int line, const std::string& reason)
    : std::runtime_error(path + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + reason) {}

// The fields in order are class, kind, option, item name, flags, ident and relay. Items point to
// their class and classes to their items, so m_classes and m_items must be containers that keep
// elements in place as they grow. The first bad line throws, and no partial library is returned.
std::shared_ptr<WelkoSymbolLibrary> WelkoSymbolLibrary::parse(const std::string& text, const std::string& path) {
    auto library = std::make_shared<WelkoSymbolLibrary>();
    library->m_path = path;
    library->m_all.name = "*";
    std::map<std::string, WelkoSymbolClass*> classByName; // upper-case name
    std::map<std::string, int> classLine;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Only the first line can carry a UTF-8 byte order mark; left in, it would become part of
        // the first class name or hide a leading # sign.
        if (number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f = SplitTabs(line);
        // Checked before the resize, which would silently cut further fields. A line with four
        // fields passes and gets empty flags, ident and relay.
        if (f.size() > 7) throw WelkoSymbolLibraryError(path, number, "more than 7 fields");
        f.resize(7);
        const std::string& className = f[0];
        if (className.empty()) throw WelkoSymbolLibraryError(path, number, "no class name");
        if (f[3].empty()) throw WelkoSymbolLibraryError(path, number, "no item name");
        unsigned flags = 0;
        if (!ParseFlags(f[4], flags))
            throw WelkoSymbolLibraryError(path, number, "flags \"" + os::LineExcerpt(f[4]) + "\" are not a decimal or 0x-hex number");
        // Class names differing only in case are one class, which keeps the spelling of its first
        // line. The cast matters because toupper does not accept negative char values.
        std::string key;
        for (char c : className) key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        WelkoSymbolClass*& cls = classByName[key];
        // The first line of a class fixes its kind and option. Later lines must repeat both
        // exactly, case included, or the error quotes both versions.
        if (!cls) {
            library->m_classes.emplace_back();
            cls = &library->m_classes.back();
            cls->name = className;
            cls->kind = f[1];
            cls->option = f[2];
            classLine[key] = number;
        } else if (cls->kind != f[1] || cls->option != f[2]) {
            throw WelkoSymbolLibraryError(path, number,
                                          "class " + os::LineExcerpt(className) + " has kind \"" + os::LineExcerpt(cls->kind) +
                                              "\" and option \"" + os::LineExcerpt(cls->option) + "\" on line " +
                                              std::to_string(classLine[key]) + ", here kind \"" +
                                              os::LineExcerpt(f[1]) + "\" and option \"" + os::LineExcerpt(f[2]) + "\"");
        }
        library->m_items.emplace_back();
        WelkoSymbolItem& item = library->m_items.back();
        item.name = f[3];
        item.flags = flags;
        item.ident = f[5];
        item.relay = f[6];
        item.line = number;
        item.symbolClass = cls;
        cls->items.push_back(&item);
        library->m_all.items.push_back(&item);
    }
    return library;
}

std::shared_ptr<WelkoSymbolLibrary> WelkoSymbolLibrary::load(const std::string& path) {
    std::string bytes, why;
    int err = 0;
    if (!os::ReadRegularFile(path, bytes, why, err)) throw WelkoSymbolLibraryError(path, 0, "cannot be read: " + why);
    return parse(bytes, path);
}

// The first match in file order wins, even over a later exact name: with K flagged for numbered
// variants ahead of an item K1, block K1 gives K. Misses are remembered as null, so an unknown
// block is searched for once per spelling. The memo relies on items not changing after parsing.
const WelkoSymbolItem* WelkoSymbolLibrary::definitionOfBlock(const std::string& blockName) const {
    if (blockName.empty()) return nullptr;
    auto known = m_definitionByBlock.find(blockName);
    if (known != m_definitionByBlock.end()) return known->second;
    const WelkoSymbolItem* found = nullptr;
    for (const WelkoSymbolItem& item : m_items) {
        if (SymEqualIgnoringCase(item.name, blockName) ||
            ((item.flags & kWelkoSymbolNumberedVariants) && XQCORE10_WildcardMatch(blockName, item.name + "*", true))) {
            found = &item;
            break;
        }
    }
    m_definitionByBlock.emplace(blockName, found);
    return found;
}

// An empty path restores the search in WELKOSM_LibraryPath. While a hold lives, a new path has no
// effect on WELKOSM_OpenLibrary.
void WELKOSM_SetLibraryPath(const std::string& path) { State().explicitPath = path; }

std::string WELKOSM_LibraryPath() {
    LibraryState& state = State();
    // An explicit path is returned unchecked: a wrong one makes opening fail rather than fall back
    // to another library.
    if (!state.explicitPath.empty()) return state.explicitPath;
    std::string folder;
    if (SymProjectSettingsFolder(folder)) {
        std::string candidate = JoinPath(folder, kLibraryFileName);
        if (PathFileExistsW(candidate.c_str())) return candidate;
    }
    if (const char* env = std::getenv("TORVIK_SYMBOL_LIBRARY"); env && *env) return env;
    return "";
}

namespace {
const WelkoSymbolLibrary* OpenLibraryFile();
} // namespace

// If the first hold failed to open the library, this gives null until the last hold goes, even
// when the file has appeared meanwhile.
const WelkoSymbolLibrary* WELKOSM_OpenLibrary() {
    LibraryState& state = State();
    return state.holds > 0 ? state.held : OpenLibraryFile();
}

WelkoSymbolLibraryHold::WelkoSymbolLibraryHold() {
    LibraryState& state = State();
    if (state.holds == 0) state.held = OpenLibraryFile();
    ++state.holds;
}

WelkoSymbolLibraryHold::~WelkoSymbolLibraryHold() {
    LibraryState& state = State();
    if (--state.holds == 0) state.held = nullptr;
}

namespace {

const WelkoSymbolLibrary* OpenLibraryFile() {
    LibraryState& state = State();
    std::string path = WELKOSM_LibraryPath();
    if (path.empty()) {
        state.lastError = "no symbol library file is set or found";
        return nullptr;
    }
    long long mtime = 0, size = 0;
    if (!Stamp(path, mtime, size)) {
        struct stat st;
        if (::stat(path.c_str(), &st) != 0) state.lastError = path + ": no such file";
        else state.lastError = path + ": cannot be read: " + (S_ISDIR(st.st_mode) ? "is a folder" : "is not a regular file");
        return nullptr;
    }
    LibraryState::Loaded& loaded = state.byPath[path];
    if (loaded.library && loaded.mtime == mtime && loaded.size == size) return loaded.library.get();
    try {
        auto library = WelkoSymbolLibrary::load(path);
        loaded.library = library;
        loaded.mtime = mtime;
        loaded.size = size;
        // Callers hold bare pointers into the library. After a changed file replaces
        // loaded.library, this reference keeps the earlier one alive, at the price of memory for
        // each version loaded.
        state.keep.push_back(library);
        state.lastError.clear();
        return library.get();
    } catch (const WelkoSymbolLibraryError& e) {
        // loaded keeps its former library and stamp, so this call gives null and the changed file
        // is tried again at the next one.
        state.lastError = e.what();
        return nullptr;
    }
}

} // namespace

const std::string& WELKOSM_LastError() { return State().lastError; }

int WELKOSM_ClassCount(const WelkoSymbolLibrary* library) {
    return library ? static_cast<int>(library->classes().size()) : 0;
}

const WelkoSymbolClass* WELKOSM_ClassAt(const WelkoSymbolLibrary* library, int index) {
    if (!library || index < 0 || index >= WELKOSM_ClassCount(library)) return nullptr;
    return &library->classes()[static_cast<std::size_t>(index)];
}

std::string WELKOSM_ClassName(const WelkoSymbolClass* symbolClass) { return symbolClass ? symbolClass->name : ""; }

void WELKOSM_CloseClassList(const WelkoSymbolLibrary* library) { (void)library; }

// A class has exactly one option, counted even when its text is empty; 0 is thus the only index
// WELKOSM_OptionText accepts.
int WELKOSM_OptionCount(const WelkoSymbolClass* symbolClass) { return symbolClass ? 1 : 0; }

bool WELKOSM_OptionText(const WelkoSymbolClass* symbolClass, int index, std::string& text) {
    if (!symbolClass || index != 0) return false;
    text = symbolClass->option;
    return true;
}

// The name * gives the items of the whole library and ignores option. Otherwise name and option
// must both match, ignoring case, so the right name with the wrong option gives null.
const WelkoSymbolClass* WELKOSM_OpenClass(const std::string& className, const std::string& option) {
    const WelkoSymbolLibrary* library = WELKOSM_OpenLibrary();
    if (!library) return nullptr;
    if (className == "*") return &library->allItems();
    for (const WelkoSymbolClass& cls : library->classes())
        if (SymEqualIgnoringCase(cls.name, className) && SymEqualIgnoringCase(cls.option, option)) return &cls;
    return nullptr;
}

void WELKOSM_CloseClass(const WelkoSymbolClass* symbolClass) { (void)symbolClass; }

int WELKOSM_SymbolCount(const WelkoSymbolClass* symbolClass) {
    return symbolClass ? static_cast<int>(symbolClass->items.size()) : 0;
}

const WelkoSymbolItem* WELKOSM_SymbolAt(const WelkoSymbolClass* symbolClass, int index) {
    if (!symbolClass || index < 0 || index >= WELKOSM_SymbolCount(symbolClass)) return nullptr;
    return symbolClass->items[static_cast<std::size_t>(index)];
}

unsigned WELKOSM_SymbolFlags(const WelkoSymbolItem* item) { return item ? item->flags : 0; }

bool WELKOSM_SymbolName(const WelkoSymbolItem* item, std::string& name) {
    if (!item || item->name.empty()) return false;
    name = item->name;
    return true;
}

// The first item in file order that matches both texts wins. Empty texts are compared like others,
// so two empty ones find the first item with neither ident nor relay.
const WelkoSymbolItem* WELKOSM_SymbolDefinition(const WelkoSymbolClass* symbolClass, const std::string& ident,
                                                const std::string& relay) {
    if (!symbolClass) return nullptr;
    for (const WelkoSymbolItem* item : symbolClass->items)
        if (SymEqualIgnoringCase(item->ident, ident) && SymEqualIgnoringCase(item->relay, relay)) return item;
    return nullptr;
}

const WelkoSymbolItem* WELKOSM_SymbolDefinition(const WelkoSymbolItem* definitionObject) { return definitionObject; }

std::string WELKOSM_SymbolKindText(const WelkoSymbolClass* symbolClass) { return symbolClass ? symbolClass->kind : ""; }

// Takes the kind from the item's own class, so it also works for items reached through *, a class
// to which parse gives no kind.
std::string WELKOSM_SymbolKindText(const WelkoSymbolItem* item) {
    return item && item->symbolClass ? item->symbolClass->kind : "";
}

std::string WELKOSM_DefinitionText(const WelkoSymbolItem* item) { return item ? item->relay : ""; }
