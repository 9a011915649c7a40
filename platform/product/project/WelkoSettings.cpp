/*
 * Settings reach the program here by three routes. User stores share one in-memory copy of each
 * file: reads and writes go to that copy, writes are also queued, and the queue is saved when the
 * file's last store closes. Settings documents hold a file of their own, need a selected section
 * before keys can be used, and reach the disk only through an explicit save. Named lists and
 * wiring flags come from the current project, with built-in lists as a fallback. Strings and
 * objects handed out as raw pointers go back through the matching release function, except the
 * named lists, which stay owned here.
 */
#include "platform/product/project/WelkoSettings.h"

#include "platform/os/FailedWrites.h"
#include "platform/os/FileSystem.h"
#include "platform/os/IniFile.h"
#include "platform/os/OsString.h"
#include "platform/os/TextFile.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>

namespace {

std::string Combine(const std::string& folder, const std::string& file) {
    std::string out;
    PathCombineW(out, folder.c_str(), file.c_str());
    return out;
}

// Leading decimal digits with an optional sign, after blanks; false when
// there are none.
bool LeadingInt(const std::string& text, int& out) {
    // Text after the digits is ignored, so " 12 mm" gives 12, while "mm 12" has no leading number
    // and leaves out untouched.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    long long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        // Holding the value at INT_MAX + 1 keeps the next multiplication far inside long long
        // however many digits follow, and still lets INT_MIN through: "-2147483648" is held at
        // 2147483648, negated and accepted, while "99999999999" ends as INT_MAX.
        if (v > INT_MAX) v = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) v = -v;
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    out = static_cast<int>(v);
    return true;
}

// Counts the copies made by CopyString that have not come back through
// WELKOPM_SettingsPostProcessString; each new way of handing out such a string must go through
// CopyString to keep the count true.
int g_outstandingStrings = 0;

char* CopyString(const std::string& text) {
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    ++g_outstandingStrings;
    return copy;
}

std::string g_storePath;

} // namespace

// ===========================================================================
// WELKOCLD
// ===========================================================================
// The stores of one file share what the process knows of it: the file as it
// was read when the first of them opened a section, with the changes made
// since. The changes are written together when the last store of the file
// is closed (or, for a store that is never closed, when the program ends),
// so that a dialog that writes twenty keys replaces the file once. Readers
// of the same file see the changes before they are saved.
namespace {

// One pending edit of a user store. Edits are kept as a list rather than as a finished file so
// that they can be replayed on whatever the file holds at the time of saving.
struct UserStoreChange {
    std::string section;
    std::string key;
    std::optional<std::string> value; // none: the key is removed
};

// The shared state of one path. An entry can outlive its stores: when a save fails, stores is 0
// but the changes and the copy stay for a later store of the same path.
struct UserStoreFile {
    int stores = 0;                       // stores of the path not yet closed
    std::optional<os::IniFile> ini;       // as read, with the changes applied
    std::vector<UserStoreChange> changes; // not yet saved, in the order made
};

// Declared ahead because the destructor of the registry below saves through it.
bool SaveUserStoreFile(const std::string& path, UserStoreFile& file);

// The files of the stores by path. Whatever is left unsaved when the
// program ends is saved then, and a failure is told on the error stream.
class UserStoreFiles {
public:
    UserStoreFiles() { (void)os::FailedWrites(); } // outlives this registry
    ~UserStoreFiles() {
        for (auto& [path, file] : m_files)
            if (!file.changes.empty() && !SaveUserStoreFile(path, file))
                std::fprintf(stderr, "error: the user settings could not be written to %s\n", path.c_str());
    }
    // Makes an empty entry on first use. The map does not move its entries when others are added,
    // so a reference stays good until drop removes that path.
    UserStoreFile& of(const std::string& path) { return m_files[path]; }
    UserStoreFile* find(const std::string& path) {
        auto it = m_files.find(path);
        return it == m_files.end() ? nullptr : &it->second;
    }
    void drop(const std::string& path) { m_files.erase(path); }

private:
    std::map<std::string, UserStoreFile> m_files;
};

UserStoreFiles& StoreFiles() {
    static UserStoreFiles files;
    return files;
}

// A file that does not exist is no failure: it loads as an empty IniFile whose exists() is false.
// False means that the file is there but cannot be read.
bool LoadStoreFile(const std::string& path, os::IniFile& ini) {
    try {
        ini = os::IniFile::Load(path);
        return true;
    } catch (const os::TextFileError&) {
        return false;
    }
}

void Apply(os::IniFile& ini, const UserStoreChange& change) {
    if (change.value) ini.Set(change.section, change.key, *change.value);
    else ini.DeleteKey(change.section, change.key);
}

// The changes go onto the file as it is now (another program may have
// written other keys meanwhile), which then replaces it through a
// temporary file and a rename, unless they change nothing in it. A failure
// leaves the file as it was and is noted with the failed writes; the
// changes stay.
bool SaveUserStoreFile(const std::string& path, UserStoreFile& file) {
    // The file is read afresh instead of saving the shared copy, which may be as old as the first
    // section opened. If this process changed key A and another program has since written key B,
    // replaying the changes on the fresh text keeps both.
    os::IniFile ini;
    if (!os::CreateFolders(os::FolderOf(path))) {
        os::NoteFailedWrite(path, "its folder cannot be made");
        return false;
    }
    try {
        ini = os::IniFile::Load(path);
    } catch (const os::TextFileError& e) {
        os::NoteFailedWrite(path, e.what());
        return false;
    }
    // A file that already says what the changes say is left as it stands:
    // a dialog closed with its settings as they were does not rewrite it.
    const std::string before = ini.exists() ? ini.ToText() : std::string();
    for (const UserStoreChange& change : file.changes) Apply(ini, change);
    // A file that does not exist yet is written even when the changes leave no text to compare,
    // for example after a key was set and removed again.
    if (!ini.exists() || ini.ToText() != before) {
        try {
            ini.SaveAs(path);
        } catch (const os::TextFileError&) {
            return false; // noted by the write
        }
    }
    // Reached only when the file on disk holds the changes. The fresh copy then becomes the shared
    // one, so that readers also see what other programs wrote; on the earlier returns both the
    // queue and the old copy are left alone for another attempt.
    file.changes.clear();
    file.ini = std::move(ini);
    return true;
}

} // namespace

// A handle made of a section name and its store. It is owned by the store, so it must not be used
// after the store is closed.
struct WelkoUserSection {
    WelkoUserStore* store;
    std::string name;
};

// The path is fixed when the store is made. Sections are held by pointer so that handles already
// given out stay valid when the vector grows.
struct WelkoUserStore {
    std::string path;
    std::vector<std::unique_ptr<WelkoUserSection>> sections;
};

// The first source that is set and not empty wins: the path set by the program, the environment
// variable that names the file itself, XDG_CONFIG_HOME, then .config under HOME, with /tmp
// standing in for a missing HOME. It is worked out anew on each call.
std::string WELKOCLD_StorePath() {
    if (!g_storePath.empty()) return g_storePath;
    if (const char* env = std::getenv("TORVIK_USER_SETTINGS"); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return Combine(xdg, "torvik/user-settings.ini");
    const char* home = std::getenv("HOME");
    return Combine(home && *home ? home : "/tmp", ".config/torvik/user-settings.ini");
}

// Stores already constructed keep their old path; only later ones follow the new one. An empty
// path brings the environment lookup back.
void WELKOCLD_SetStorePath(const std::string& path) { g_storePath = path; }

WelkoUserStore* WELKOCLD_StoreConstruct() {
    auto* store = new WelkoUserStore;
    store->path = WELKOCLD_StorePath();
    // Each construct has to be matched by one WELKOCLD_StoreClose, since this count decides when
    // the shared changes are saved.
    ++StoreFiles().of(store->path).stores;
    return store;
}

bool WELKOCLD_StoreClose(WelkoUserStore* store) {
    if (!store) return true;
    // The path is copied first because the store, and all its sections with it, is gone before the
    // shared entry is looked up.
    const std::string path = store->path;
    delete store;
    UserStoreFile* file = StoreFiles().find(path);
    // With two stores open on one path, the first close takes the count from 2 to 1 and returns
    // true without writing; the second takes it to 0 and saves. The result therefore tells of a
    // failed save only to the store that closes last.
    if (!file || --file->stores > 0) return true;
    const bool saved = file->changes.empty() || SaveUserStoreFile(path, *file);
    // Unsaved changes stay for the end of the program (or the next close).
    if (file->changes.empty()) StoreFiles().drop(path);
    return saved;
}

namespace {

// The file's settings as this process knows them; null when it cannot be
// read.
const os::IniFile* KnownStoreFile(const WelkoUserStore* store) {
    UserStoreFile& file = StoreFiles().of(store->path);
    // The file is read once and kept. A failed read is not remembered, so the next call tries the
    // file again.
    if (!file.ini) {
        os::IniFile ini;
        if (!LoadStoreFile(store->path, ini)) return nullptr;
        file.ini = std::move(ini);
    }
    return &*file.ini;
}

bool Change(WelkoUserSection* section, const std::string& key, std::optional<std::string> value) {
    UserStoreFile& file = StoreFiles().of(section->store->path);
    UserStoreChange change{section->name, key, std::move(value)};
    // Applied to the shared copy at once, so that each store of the path reads the new value, and
    // queued as well, because the save starts from the file on disk and not from this copy.
    Apply(*file.ini, change);
    file.changes.push_back(std::move(change));
    return true;
}

} // namespace

WelkoUserSection* WELKOCLD_OpenSection(WelkoUserStore* store, const std::string& section) {
    if (!store || section.empty() || store->path.empty()) return nullptr;
    const std::string folder = os::FolderOf(store->path);
    // The folder is made when a section is opened, not when it is saved, so that a place that
    // cannot hold the file shows up as a null section before anything is written.
    if (!os::CreateFolders(folder)) return nullptr;
    if (PathIsDirectoryW(store->path.c_str())) return nullptr;
    if (!KnownStoreFile(store)) return nullptr;
    // Each call adds a new handle, even for a section name that is already open; such handles read
    // and change the same shared copy.
    store->sections.push_back(std::make_unique<WelkoUserSection>(WelkoUserSection{store, section}));
    return store->sections.back().get();
}

// The value is left as it was whenever false is returned, so a caller can put its default there
// first.
bool WELKOCLD_ReadText(WelkoUserSection* section, const std::string& key, std::string& value) {
    if (!section) return false;
    const os::IniFile* ini = KnownStoreFile(section->store);
    if (!ini) return false;
    const auto v = ini->Value(section->name, key);
    if (!v) return false;
    value = *v;
    return true;
}

// Text without a leading number counts as not found here, unlike in WELKOPM_SettingsReadInt, which
// gives 0 for it.
bool WELKOCLD_ReadInt(WelkoUserSection* section, const std::string& key, int& value) {
    std::string text;
    if (!WELKOCLD_ReadText(section, key, text)) return false;
    int v = 0;
    if (!LeadingInt(text, v)) return false;
    value = v;
    return true;
}

// True means that the change was taken into memory, not that it is on disk; a write failure shows
// only when the last store closes.
bool WELKOCLD_WriteText(WelkoUserSection* section, const std::string& key, const std::string& value) {
    if (!section || key.empty() || !KnownStoreFile(section->store)) return false;
    return Change(section, key, value);
}

bool WELKOCLD_WriteInt(WelkoUserSection* section, const std::string& key, int value) {
    return WELKOCLD_WriteText(section, key, std::to_string(value));
}

bool WELKOCLD_DeleteKey(WelkoUserSection* section, const std::string& key) {
    if (!section) return false;
    const os::IniFile* ini = KnownStoreFile(section->store);
    // Removing a key that is not there is reported as false and queues nothing, so it cannot cause
    // a save by itself.
    if (!ini || !ini->Value(section->name, key)) return false;
    return Change(section, key, std::nullopt);
}

// ===========================================================================
// Settings documents
// ===========================================================================
struct SettingsDocumentAccess {
    // The IniFile comes by value so that a document can be reset with its own contents:
    // WELKOPM_SettingsDocOpenWithFlags moves them out into the argument, and they are moved back
    // in here. The selected section and the error are dropped every time, so a section has to be
    // selected again after each load.
    static void reset(SettingsDocument* d, os::IniFile ini, const std::string& path, bool loaded, bool writable) {
        *d->m_ini = std::move(ini);
        d->m_path = path;
        d->m_section.clear();
        d->m_error.clear();
        d->m_loaded = loaded;
        d->m_writable = writable;
    }
    static void setError(SettingsDocument* d, const std::string& e) { d->m_error = e; }
    static void select(SettingsDocument* d, const std::string& s) { d->m_section = s; }
};

SettingsDocument::SettingsDocument() : m_ini(std::make_unique<os::IniFile>()) {}
SettingsDocument::~SettingsDocument() = default;

SettingsDocument* WELKOPM_SettingsDocConstruct() { return new SettingsDocument; }

void WELKOPM_SettingsDocDestroy(SettingsDocument* document) { delete document; }

bool WELKOPM_SettingsDocLoad(SettingsDocument* document, const std::string& folder, const std::string& fileName) {
    if (!document || folder.empty()) return false;
    return WELKOPM_SettingsDocLoad(document, Combine(folder, fileName));
}

bool WELKOPM_SettingsDocLoad(SettingsDocument* document, const std::string& path) {
    if (!document) return false;
    // Emptied before any check, so that a load that fails leaves nothing of the earlier file
    // behind: no keys, no section, neither loaded nor writable.
    SettingsDocumentAccess::reset(document, os::IniFile(path), path, false, false);
    if (path.empty() || PathIsDirectoryW(path.c_str())) {
        SettingsDocumentAccess::setError(document, path.empty() ? std::string("no settings file named") : path + ": is a folder");
        return false;
    }
    try {
        os::IniFile ini = os::IniFile::Load(path);
        // A missing file does not throw, so it has to be told apart here from an empty one.
        if (!ini.exists()) {
            SettingsDocumentAccess::setError(document, path + ": the settings file does not exist");
            return false;
        }
        SettingsDocumentAccess::reset(document, std::move(ini), path, true, false);
        return true;
    } catch (const os::TextFileError& e) {
        SettingsDocumentAccess::setError(document, e.what());
        return false;
    }
}

bool WELKOPM_SettingsDocOpenWithFlags(SettingsDocument* document, const std::string& path, unsigned flags) {
    if (!document) return false;
    if (WELKOPM_SettingsDocLoad(document, path)) {
        // The load leaves the document read-only; the same contents are put back with the writable
        // flag set.
        SettingsDocumentAccess::reset(document, std::move(document->ini()), path, true, true);
        return true;
    }
    // Only a missing file may be replaced by a new one.
    if (!(flags & kWelkoSettingsCreate) || path.empty() || PathFileExistsW(path.c_str())) return false;
    if (!PathIsDirectoryW(os::FolderOf(path).c_str())) {
        SettingsDocumentAccess::setError(document, path + ": the folder does not exist");
        return false;
    }
    // The new document is writable but not loaded, and nothing is on disk until
    // WELKOPM_SettingsDocSave is called.
    SettingsDocumentAccess::reset(document, os::IniFile(path), path, false, true);
    return true;
}

bool WELKOPM_FindFirstMatchingFile(SettingsDocument* document, const WelkoPath& folder, const std::string& pattern,
                                   std::string* foundPath) {
    if (!folder.known) return false;
    return WELKOPM_FindFirstMatchingFile(document, folder.text, pattern, foundPath);
}

bool WELKOPM_FindFirstMatchingFile(SettingsDocument* document, const std::string& folder, const std::string& pattern,
                                   std::string* foundPath) {
    if (!document || folder.empty() || pattern.empty()) return false;
    // Only the first name that is not a folder is tried. If that file cannot be loaded the result
    // is false, though foundPath already names it, and later matches are not looked at.
    for (const std::string& name : os::ListFolder(Combine(folder, pattern))) {
        const std::string path = Combine(folder, name);
        if (PathIsDirectoryW(path.c_str())) continue;
        if (foundPath) *foundPath = path;
        return WELKOPM_SettingsDocLoad(document, path);
    }
    SettingsDocumentAccess::setError(document, Combine(folder, pattern) + ": no matching file");
    return false;
}

// A section that is missing from a read-only document gives false and leaves the earlier selection
// in force; in a writable one it is made.
bool WELKOPM_SettingsSelectSection(SettingsDocument* document, const std::string& section) {
    if (!document || section.empty()) return false;
    if (!document->ini().HasSection(section)) {
        if (!document->writable()) return false;
        // An empty section is written as its header alone.
        document->ini().Set(section, "\x01", "");
        document->ini().DeleteKey(section, "\x01");
    }
    SettingsDocumentAccess::select(document, section);
    return true;
}

bool WELKOPM_SettingsHasKey(SettingsDocument* document, const std::string& key) {
    if (!document || document->selectedSection().empty()) return false;
    return document->ini().Value(document->selectedSection(), key).has_value();
}

// Three results are possible: the default when the key or the selection is missing, the leading
// number when there is one ("12 mm" gives 12), and 0 when the key exists but has no number in
// front.
int WELKOPM_SettingsReadInt(SettingsDocument* document, const std::string& key, int defaultValue) {
    if (!document || document->selectedSection().empty()) return defaultValue;
    const auto v = document->ini().Value(document->selectedSection(), key);
    if (!v) return defaultValue;
    int n = 0;
    return LeadingInt(*v, n) ? n : 0;
}

// The default is copied too, so that the caller releases every non-null result in the same way,
// through WELKOPM_SettingsPostProcessString.
char* WELKOPM_SettingsReadString(SettingsDocument* document, const std::string& key, const char* defaultValue) {
    std::optional<std::string> v;
    if (document && !document->selectedSection().empty()) v = document->ini().Value(document->selectedSection(), key);
    if (v) return CopyString(*v);
    return defaultValue ? CopyString(defaultValue) : nullptr;
}

// The only place that takes these strings back: they come from new[], and a plain delete or free
// would be wrong and would leave the count too high.
void WELKOPM_SettingsPostProcessString(char* text) {
    if (!text) return;
    delete[] text;
    --g_outstandingStrings;
}

int WELKOPM_SettingsStringsOutstanding() { return g_outstandingStrings; }

int WELKOPM_NameListCount(SettingsDocument* document) {
    if (!document || document->selectedSection().empty()) return 0;
    return static_cast<int>(document->ini().Entries(document->selectedSection()).size());
}

// The index is the position among the section's entries, the same one that WELKOPM_NameListValue
// uses, so one loop from 0 to count - 1 reads matching names and values as long as nothing is
// written in between. The copy is released like any settings string.
char* WELKOPM_NameListName(SettingsDocument* document, int index) {
    if (!document || document->selectedSection().empty() || index < 0) return nullptr;
    const auto entries = document->ini().Entries(document->selectedSection());
    if (static_cast<std::size_t>(index) >= entries.size()) return nullptr;
    return CopyString(entries[static_cast<std::size_t>(index)].first);
}

char* WELKOPM_NameListValue(SettingsDocument* document, int index) {
    if (!document || document->selectedSection().empty() || index < 0) return nullptr;
    const auto entries = document->ini().Entries(document->selectedSection());
    if (static_cast<std::size_t>(index) >= entries.size()) return nullptr;
    return CopyString(entries[static_cast<std::size_t>(index)].second);
}

// Changes the document in memory only. A section must have been selected since the last load,
// because loading clears the selection.
bool WELKOPM_SettingsWriteString(SettingsDocument* document, const std::string& key, const std::string& value) {
    if (!document || document->selectedSection().empty() || key.empty()) return false;
    document->ini().Set(document->selectedSection(), key, value);
    return true;
}

bool WELKOPM_SettingsWriteInt(SettingsDocument* document, const std::string& key, int value) {
    return WELKOPM_SettingsWriteString(document, key, std::to_string(value));
}

bool WELKOPM_SettingsClearSection(SettingsDocument* document, const std::string& section) {
    if (!document || section.empty() || !document->ini().HasSection(section)) return false;
    // Only the keys go. The section stays in the document, so a selection of it remains usable for
    // writing new entries.
    for (const std::string& key : document->ini().KeyNames(section)) document->ini().DeleteKey(section, key);
    return true;
}

bool WELKOPM_SettingsClearSection(SettingsDocument* document) {
    if (!document) return false;
    return WELKOPM_SettingsClearSection(document, document->selectedSection());
}

bool WELKOPM_SettingsDocSave(SettingsDocument* document) {
    if (!document || document->path().empty()) return false;
    try {
        document->ini().SaveAs(document->path());
        return true;
    } catch (const os::TextFileError& e) {
        // The document keeps its contents after a failed save, so the caller can show the error
        // and save again.
        SettingsDocumentAccess::setError(document, e.what());
        return false;
    }
}

// ===========================================================================
// WELKOPSM
// ===========================================================================
namespace {

struct DefaultList {
    const char* name;
    const char* value;
};
// Used only when the current project has no list of that name, or when there is no project. These
// lists have a value but no items, so WELKOPSM_ItemCount gives 0 for them.
constexpr DefaultList kDefaultLists[] = {
    {"QX7_IOTANSHI_II", "IO_DEFIN"},
    {"QX7_IOTANSHI_IO", "IO_DEFOUT"},
    {"QX7_IOTANSHI_CI", "IO_DEFCOM"},
    {"QX7_IOTANSHI_CO", "IO_DEFCOM"},
    {"QX7_UNIT", ""},
};

void CopyToBuffer(const std::string& text, std::string& buffer, std::size_t size) {
    // The size counts UTF-16 units including a terminator, as for a C buffer: size 8 keeps at most
    // 7 units. Size 0 is handled apart because size - 1 would wrap round to a huge number.
    buffer = size == 0 ? std::string() : os::TruncateUtf16(text, size - 1);
}

} // namespace

const WelkoSettingList* WELKOPSM_NamedList(const std::string& name) {
    // The lists handed out stay where they are; their contents follow the
    // current project each time a list is asked for.
    static std::map<std::string, std::unique_ptr<WelkoSettingList>> lists;
    WelkoSettingList fresh;
    bool found = false;
    if (const WelkoProject* project = KARVOPJT_CurrentProject()) {
        // A project's record replaces the built-in list as a whole. If it has items but no value,
        // the value is empty and the default value does not show through.
        if (const WelkoSettingListRecord* record = project->data().findList(name)) {
            fresh.name = record->name;
            fresh.value = record->value;
            fresh.items = record->items;
            found = true;
        }
    }
    if (!found) {
        for (const auto& d : kDefaultLists) {
            if (os::EqualsNoCase(d.name, name)) {
                fresh.name = d.name;
                fresh.value = d.value;
                found = true;
            }
        }
    }
    if (!found) return nullptr;
    // The upper-cased name is the key, so "qx7_unit" and "QX7_UNIT" share one object. Assigning
    // into it instead of replacing it keeps earlier pointers valid, but it also changes what their
    // holders see.
    auto& slot = lists[os::ToUpper(name)];
    if (!slot) slot = std::make_unique<WelkoSettingList>();
    *slot = std::move(fresh);
    return slot.get();
}

int WELKOPSM_ItemCount(const WelkoSettingList* list) { return list ? static_cast<int>(list->items.size()) : 0; }

void WELKOPSM_ItemText(const WelkoSettingList* list, int index, std::string& buffer, std::size_t size) {
    if (!list || index < 0 || static_cast<std::size_t>(index) >= list->items.size()) {
        buffer.clear();
        return;
    }
    CopyToBuffer(list->items[static_cast<std::size_t>(index)], buffer, size);
}

bool WELKOPSM_ListValue(const WelkoSettingList* list, std::string& buffer, std::size_t size) {
    if (!list) return false;
    CopyToBuffer(list->value, buffer, size);
    return true;
}

bool WELKOPSM_SettingTextByName(const std::string& name, std::string& buffer, std::size_t size) {
    if (name.empty()) return false;
    const std::string settings = WELKOPM_ProductSettingsPath();
    if (settings.empty()) return false;
    const std::string base = os::FolderOf(settings);
    std::string file;
    try {
        const os::IniFile ini = os::IniFile::Load(settings);
        // An entry in the settings file comes first and is taken without looking whether the file
        // exists. Only without one is the fallback tried, for "PUMP" the file blocks/PUMP.dxf
        // beside the settings, and that one has to exist.
        if (const auto v = ini.Value("BlockFiles", name); v && !v->empty()) file = Combine(base, *v);
    } catch (const os::TextFileError&) {
        return false;
    }
    if (file.empty()) {
        const std::string beside = Combine(base, "blocks/" + name + ".dxf");
        if (PathFileExistsW(beside.c_str())) file = beside;
    }
    // A path that does not fit is refused rather than cut, since a shortened path would name a
    // different file: 20 units need a size of at least 21. The buffer is untouched on failure.
    if (file.empty() || os::Utf16Length(file) >= size) return false;
    buffer = file;
    return true;
}

// ===========================================================================
// WELKOSTB
// ===========================================================================
WelkoWiringSettings* WELKOSTB_SettingsByName(const std::string& name) {
    // The result is a copy of the first record with that name, so it stays as it was if the
    // project changes later. The caller gives it back to WELKOSTB_ReleaseSettings.
    const WelkoProject* project = KARVOPJT_CurrentProject();
    if (!project) return nullptr;
    for (const auto& w : project->data().wiring)
        if (os::EqualsNoCase(w.name, name)) return new WelkoWiringSettings{w.name, w.flags};
    return nullptr;
}

// Null reads as no flags, so the result of a failed lookup can be passed straight in.
unsigned WELKOSTB_SettingsFlags(const WelkoWiringSettings* settings) { return settings ? settings->flags : 0; }

void WELKOSTB_ReleaseSettings(WelkoWiringSettings* settings) { delete settings; }
