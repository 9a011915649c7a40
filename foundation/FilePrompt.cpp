/*
 * Asks the user for a file name through the common file dialog, and copies one file over another.
 */
#include "foundation/FilePrompt.h"

#include "platform/gui/CommonDialogs.h"
#include "platform/os/FileSystem.h"
#include "platform/os/OsString.h"

bool PromptFileName(std::string& path, const std::string& initialFolder, const char* defaultExtension,
                    const char* filter, bool open, CWnd* parent) {
    CFileDialog dialog(open ? TRUE : FALSE, defaultExtension, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter,
                       parent, 0, TRUE);
    // Only the pointer is stored here, so the folder text has to stay alive until DoModal returns.
    dialog.m_ofn.lpstrInitialDir = initialFolder.c_str();
    if (dialog.DoModal() != IDOK) return false;
    path = dialog.GetPathName().str();
    return true;
}

void CopyFileIfDifferent(const std::string& source, const std::string& target) {
    if (lstrcmpiW(source.c_str(), target.c_str()) == 0) return;
    // FALSE lets an existing target be replaced.
    CopyFileW(source.c_str(), target.c_str(), FALSE);
}
