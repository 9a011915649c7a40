#pragma once
// The product's settings services:
//   - the per-user settings store (WELKOCLD): integer and text values in
//     named sections of one file per user;
//   - settings documents (WELKOPM_Settings*): INI-form files such as the
//     project's "MerixTorvik.ini" and the product's "TvkPinThru.ini";
//   - named setting lists (WELKOPSM): the project's settings such as
//     "QX7_UNIT" and "QX7_IOTANSHI_II", and the files of marker blocks;
//   - wiring settings objects by name (WELKOSTB), e.g. "FROMTO".

#include "platform/product/project/WelkoProject.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace os {
class IniFile;
}

// ===========================================================================
// WELKOCLD: the user settings store
// ===========================================================================
// The file: the one set with WELKOCLD_SetStorePath, else
// $TORVIK_USER_SETTINGS, else $XDG_CONFIG_HOME/torvik/user-settings.ini,
// else ~/.config/torvik/user-settings.ini. Writes are kept in the process
// (every store of the same file reads them at once) and go to the file
// together, through a temporary file and a rename, when the last open store
// of the file is closed; what a store that is never closed wrote is saved
// when the program ends. The file as read when the first store opened a
// section is what the stores read until the last of them is closed.
struct WelkoUserStore;
struct WelkoUserSection;

// Every store made is closed with WELKOCLD_StoreClose, which frees it and
// its sections, and saves the writes when it was the file's last open store.
// False when that save failed: the file is left as it was, the failure is
// noted with the failed writes (os::FailedWrites) and the writes are kept
// for the next close or the end of the program.
WelkoUserStore* WELKOCLD_StoreConstruct();
bool WELKOCLD_StoreClose(WelkoUserStore* store);
// A section of the store (made on the first write when missing); null when
// the store's file cannot be used (its folder cannot be made, or the file
// cannot be read).
WelkoUserSection* WELKOCLD_OpenSection(WelkoUserStore* store, const std::string& section);
// True and the value when the key is present and holds a number (decimal,
// with a sign); false (value untouched) otherwise.
bool WELKOCLD_ReadInt(WelkoUserSection* section, const std::string& key, int& value);
bool WELKOCLD_WriteInt(WelkoUserSection* section, const std::string& key, int value);
bool WELKOCLD_ReadText(WelkoUserSection* section, const std::string& key, std::string& value);
bool WELKOCLD_WriteText(WelkoUserSection* section, const std::string& key, const std::string& value);
// Removes a key; false when it was not there.
bool WELKOCLD_DeleteKey(WelkoUserSection* section, const std::string& key);

std::string WELKOCLD_StorePath();
void WELKOCLD_SetStorePath(const std::string& path); // "" goes back to the default

// ===========================================================================
// WELKOPM_Settings*: settings documents
// ===========================================================================
// A settings document: the sections and keys of one INI-form file, with one
// section selected. A document that was loaded for reading does not make
// missing sections; one opened for writing (WELKOPM_SettingsDocOpenWithFlags)
// makes the section it selects.
class SettingsDocument {
public:
    SettingsDocument();
    ~SettingsDocument();
    SettingsDocument(const SettingsDocument&) = delete;
    SettingsDocument& operator=(const SettingsDocument&) = delete;

    const std::string& path() const { return m_path; }
    bool loaded() const { return m_loaded; }
    bool writable() const { return m_writable; }
    const std::string& selectedSection() const { return m_section; }
    const std::string& lastError() const { return m_error; }
    os::IniFile& ini() { return *m_ini; }

private:
    friend struct SettingsDocumentAccess;
    std::unique_ptr<os::IniFile> m_ini;
    std::string m_path;
    std::string m_section;
    std::string m_error;
    bool m_loaded = false;
    bool m_writable = false;
};

// Open flags: create the file's document when it cannot be loaded.
constexpr unsigned kWelkoSettingsCreate = 0x4;

SettingsDocument* WELKOPM_SettingsDocConstruct();
void WELKOPM_SettingsDocDestroy(SettingsDocument* document);
// Loads the file folder/fileName (or path) into the document for reading;
// false when it is missing or cannot be read (lastError names the file).
bool WELKOPM_SettingsDocLoad(SettingsDocument* document, const std::string& folder, const std::string& fileName);
bool WELKOPM_SettingsDocLoad(SettingsDocument* document, const std::string& path);
// Opens the file for writing: loaded when it can be, else (with
// kWelkoSettingsCreate in the flags) an empty document that saving
// creates. A file that exists but cannot be read is never replaced: false.
bool WELKOPM_SettingsDocOpenWithFlags(SettingsDocument* document, const std::string& path, unsigned flags);
// Loads the first file of the folder that matches the wildcard pattern
// ("TvkPinThru.ini", "TvkAdd_*.ini"; ignoring case, in name order); false
// when none matches or it cannot be read. foundPath, when given, gets it.
bool WELKOPM_FindFirstMatchingFile(SettingsDocument* document, const WelkoPath& folder, const std::string& pattern,
                                   std::string* foundPath = nullptr);
bool WELKOPM_FindFirstMatchingFile(SettingsDocument* document, const std::string& folder, const std::string& pattern,
                                   std::string* foundPath = nullptr);
// Selects a section (names ignore case). False when it is missing, unless
// the document is open for writing, which makes it.
bool WELKOPM_SettingsSelectSection(SettingsDocument* document, const std::string& section);
// Reads of the selected section. Strings are returned as copies that the
// caller releases with WELKOPM_SettingsPostProcessString.
bool WELKOPM_SettingsHasKey(SettingsDocument* document, const std::string& key);
// The value as an integer (leading decimal digits, with a sign; a value
// that is no number counts as 0); the default when the key is missing.
int WELKOPM_SettingsReadInt(SettingsDocument* document, const std::string& key, int defaultValue = 0);
// The value, or a copy of the default when missing (null when no default).
char* WELKOPM_SettingsReadString(SettingsDocument* document, const std::string& key,
                                 const char* defaultValue = nullptr);
void WELKOPM_SettingsPostProcessString(char* text);
// The number of strings returned and not yet released (for tests).
int WELKOPM_SettingsStringsOutstanding();
// The entries of the selected section in file order.
int WELKOPM_NameListCount(SettingsDocument* document);
char* WELKOPM_NameListName(SettingsDocument* document, int index);  // null outside the list
char* WELKOPM_NameListValue(SettingsDocument* document, int index); // null outside the list
// Writes into the selected section; false when none is selected.
bool WELKOPM_SettingsWriteInt(SettingsDocument* document, const std::string& key, int value);
bool WELKOPM_SettingsWriteString(SettingsDocument* document, const std::string& key, const std::string& value);
// Removes every key of the selected (or the named) section, keeping the
// section itself.
bool WELKOPM_SettingsClearSection(SettingsDocument* document);
bool WELKOPM_SettingsClearSection(SettingsDocument* document, const std::string& section);
// Writes the document to its file (a temporary file and a rename: a failure
// leaves the old file as it was); false when it cannot be written.
bool WELKOPM_SettingsDocSave(SettingsDocument* document);

// ===========================================================================
// WELKOPSM: named setting lists
// ===========================================================================
// A named setting of the current project, or the product's default when the
// project gives none (or no project is open):
//   QX7_IOTANSHI_II  value "IO_DEFIN"      QX7_IOTANSHI_IO  value "IO_DEFOUT"
//   QX7_IOTANSHI_CI  value "IO_DEFCOM"     QX7_IOTANSHI_CO  value "IO_DEFCOM"
//   QX7_UNIT         no items
// Null for any other name that the project does not give.
struct WelkoSettingList {
    std::string name;
    std::string value;
    std::vector<std::string> items;
};
const WelkoSettingList* WELKOPSM_NamedList(const std::string& name);
int WELKOPSM_ItemCount(const WelkoSettingList* list);
// The item's text into a buffer of size characters (cut like a buffer of
// that size); the buffer is emptied when there is no such item.
void WELKOPSM_ItemText(const WelkoSettingList* list, int index, std::string& buffer, std::size_t size = 256);
// The list's value into a buffer; false for a null list.
bool WELKOPSM_ListValue(const WelkoSettingList* list, std::string& buffer, std::size_t size = 256);
// The file of a named block (the marker block "LAMP_ON"): [BlockFiles] of
// the product settings file, relative to its folder, else
// "blocks/<NAME>.dxf" beside the product settings file when that exists.
// False when there is none.
bool WELKOPSM_SettingTextByName(const std::string& name, std::string& buffer, std::size_t size = 256);

// ===========================================================================
// WELKOSTB: wiring settings objects
// ===========================================================================
struct WelkoWiringSettings {
    std::string name;
    unsigned flags = 0;
};
// The current project's wiring settings object of that name ([Wiring] of
// the project file); null without a project or when the project gives none.
// Released with WELKOSTB_ReleaseSettings.
WelkoWiringSettings* WELKOSTB_SettingsByName(const std::string& name);
unsigned WELKOSTB_SettingsFlags(const WelkoWiringSettings* settings); // 0 for null
void WELKOSTB_ReleaseSettings(WelkoWiringSettings* settings);
