/*
 * Finds the through-pin settings file by way of the project manager's folder entries and loads its
 * [Symbol] section into a map. LoadPinThruSymbolMap asks GetPinThruIniPath for the path on each
 * call, so nothing is remembered between calls. It then reads the section in two stages, first the
 * key names and then one value per key.
 */
#include "foundation/PinThruTable.h"

#include "platform/os/FileSystem.h"
#include "platform/os/OsString.h"
#include "platform/os/PrivateProfile.h"
#include "platform/product/project/WelkoProject.h"

namespace {

// Buffer sizes (UTF-16 units) of the reads: the key list and one value.
constexpr DWORD kKeyListBufferSize = 1024;
constexpr DWORD kValueBufferSize = 260;
// The folder text is taken as into a path buffer of this many characters.
constexpr std::size_t kFolderTextLimit = 260;

} // namespace

std::string GetPinThruIniPath() {
    std::string result;
    WelkoProjectManager* manager = WELKOPM_ProjectManagerInstance();
    WelkoFolderWalk entries = WELKOPM_FileSearchBegin(manager);
    for (WELKOPM_FolderWalkBegin(entries); !WELKOPM_FolderWalkDone(entries); WELKOPM_FolderWalkNext(entries)) {
        const WelkoPmHandle* entry = WELKOPM_FileSearchCurrent(entries);
        if (!WELKOPM_HandleIsValid(entry)) continue;
        if (lstrcmpiW(WELKOPM_ProjectName(entry).c_str(), kPinThruFolderListName) != 0) continue;
        // The inner walk only has to meet a valid item; the folder is taken from the entry, so
        // further items give the same path.
        WelkoFolderWalk items = WELKOPM_FileSearchBegin(entry);
        for (WELKOPM_FolderWalkBegin(items); !WELKOPM_FolderWalkDone(items); WELKOPM_FolderWalkNext(items)) {
            if (!WELKOPM_HandleIsValid(WELKOPM_FileSearchCurrent(items))) continue;
            WelkoPath folder;
            WELKOPM_PathReset(folder);
            // Leaves the inner walk only: the outer one goes on, and a later entry of the same
            // name can still set or replace the result.
            if (!WELKOPM_ProjectFolder(entry, folder) || !WELKOPM_PathExists(folder)) break;
            const std::string folderText = os::TruncateUtf16(WELKOPM_PathText(folder), kFolderTextLimit);
            std::string path;
            if (PathCombineW(path, folderText.c_str(), kPinThruFileName)) result = path;
        }
    }
    return result;
}

void LoadPinThruSymbolMap(std::map<std::string, std::string>& pinThruBySymbol) {
    const std::string path = GetPinThruIniPath();
    if (path.empty() || !PathFileExistsW(path.c_str())) return;

    std::string keyList;
    // A null key name makes the call return the section's key names, separated by NUL characters,
    // instead of a value; names beyond the buffer size are cut off.
    GetPrivateProfileStringW("Symbol", nullptr, "", keyList, kKeyListBufferSize, path.c_str());
    for (const std::string& key : os::SplitNulList(keyList)) {
        std::string value;
        GetPrivateProfileStringW("Symbol", key.c_str(), "", value, kValueBufferSize, path.c_str());
        std::string text;
        text.reserve(value.size());
        // Drops the brackets only: "(1:2),(3:4)" becomes "1:2,3:4".
        for (char c : value)
            if (c != '(' && c != ')') text += c;
        // Keys are stored in upper case, so relay3p and RELAY3P share an entry and lookups have to
        // use the upper-cased name.
        if (!text.empty()) pinThruBySymbol[os::ToUpper(key)] = text;
    }
}
