#pragma once
// Message boxes, file dialogs and the wait cursor; all that a person answers
// goes to the HostUser.
//
// Message boxes: UserRequestKind::MessageBox with prompt = text, caption,
// style. The answer's code is the button pressed. A code that is not one of
// the box's buttons is resolved as the real box would: IDCANCEL (Esc, the
// close box) on a box without Cancel gives IDOK for MB_OK and the default
// button otherwise; 0 (Enter) and anything else give the default button
// (MB_DEFBUTTON1/2/3).

#include "platform/gui/Afx.h"

#include <vector>

class CWnd;

// The buttons of a message-box style, in order (IDOK, IDCANCEL, IDYES ...).
std::vector<int> MessageBoxButtons(UINT style);
int MessageBoxDefaultButton(UINT style);
// The button that an answer code means for a box of this style.
int ResolveMessageBoxAnswer(UINT style, int code);

int MessageBox(HWND owner, const char* text, const char* caption, UINT style);
int MessageBoxW(HWND owner, const char* text, const char* caption, UINT style);
int AfxMessageBox(const char* text, UINT style = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT stringId, UINT style = MB_OK, UINT helpId = 0);  // text from the current module
BOOL MessageBeep(UINT type);

// File dialogs: UserRequestKind::OpenFileDialog / SaveFileDialog with filter
// (e.g. "Text (*.txt)|*.txt|CSV (*.csv)|*.csv||"), defaultText = the default
// extension, folder = the initial folder, fileName = the initial name, style =
// the OFN_* flags. The answer's code IDOK (or the default 5100) accepts
// answer.text as the path (several paths one per line with
// OFN_ALLOWMULTISELECT) and answer.filterIndex as the chosen filter; anything
// else cancels. A chosen name without an extension gets one: the chosen
// filter's first pattern when it is "*.ext", else the first entry of the
// default extension ("csv,txt" gives "csv").
struct OPENFILENAME {
    DWORD Flags = 0;
    const char* lpstrFilter = nullptr;
    DWORD nFilterIndex = 1;
    const char* lpstrInitialDir = nullptr;
    const char* lpstrDefExt = nullptr;
    const char* lpstrTitle = nullptr;
};

class CFileDialog {
public:
    CFileDialog(BOOL openFileDialog, const char* defaultExt = nullptr, const char* fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
                CWnd* parent = nullptr, DWORD size = 0, BOOL vistaStyle = TRUE);
    virtual ~CFileDialog() = default;

    virtual INT_PTR DoModal();   // IDOK or IDCANCEL
    CString GetPathName() const;   // the first chosen path
    CString GetFileName() const;   // its name part
    CString GetFileExt() const;
    CString GetFileTitle() const;  // the name without extension
    CString GetFolderPath() const;
    // Several chosen files: position 0 .. count-1; GetNextPathName advances it (-1 after the last).
    INT_PTR GetStartPosition() const { return m_paths.empty() ? -1 : 0; }
    CString GetNextPathName(INT_PTR& position) const;
    const std::vector<std::string>& GetPathNames() const { return m_paths; }

    OPENFILENAME m_ofn;

private:
    bool m_open;
    std::string m_defExt;
    std::string m_fileName;
    std::string m_filter;
    std::string m_initialDir;
    std::vector<std::string> m_paths;
};

// "Text (*.txt)|*.txt|CSV (*.csv)|*.csv||" -> {{"Text (*.txt)", "*.txt"}, {"CSV (*.csv)", "*.csv"}}
std::vector<std::pair<std::string, std::string>> ParseFileFilter(const std::string& filter);
// The path with the extension that the rules above give (unchanged when it has one).
std::string ApplyDefaultExtension(const std::string& path, const std::string& filter, int filterIndex,
                                  const std::string& defaultExt);

// The wait cursor for a scope (nested ones count).
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore();
private:
    HCURSOR m_previous;
};
