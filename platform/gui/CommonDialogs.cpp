/*
 * Turns message boxes and file dialogs into requests for the current HostUser and maps its answers
 * back to Win32-style results. A message box call fills a request, waits for the answer and passes
 * the code through the button table, so callers get a button that the box really has. A file
 * dialog does the same in DoModal, which stores the accepted paths in m_paths; the path getters
 * read that list and give empty results until DoModal has accepted something. CWaitCursor stands
 * apart and swaps the cursor for a scope.
 */
#include "platform/gui/CommonDialogs.h"
#include "platform/gui/Resource.h"
#include "platform/gui/Window.h"
#include "platform/gui/Wnd.h"
#include "platform/user/HostUser.h"

#include <algorithm>

std::vector<int> MessageBoxButtons(UINT style) {
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
    }
}

int MessageBoxDefaultButton(UINT style) {
    std::vector<int> buttons = MessageBoxButtons(style);
    // The default-button number sits in bits 8 to 11, so MB_DEFBUTTON2 (0x100) gives index 1. With
    // MB_YESNO that is IDNO. An index beyond the box's buttons falls back to the first one.
    size_t index = (style & MB_DEFMASK) >> 8;
    return buttons[index < buttons.size() ? index : 0];
}

int ResolveMessageBoxAnswer(UINT style, int code) {
    std::vector<int> buttons = MessageBoxButtons(style);
    if (std::find(buttons.begin(), buttons.end(), code) != buttons.end()) return code;
    if (code == IDCANCEL && (style & MB_TYPEMASK) == MB_OK) return IDOK;
    return MessageBoxDefaultButton(style);
}

int MessageBox(HWND, const char* text, const char* caption, UINT style) {
    xq::UserRequest request;
    request.kind = xq::UserRequestKind::MessageBox;
    request.prompt = text ? text : "";
    // A null caption becomes "Error", while an empty one stays empty.
    request.caption = caption ? caption : "Error";
    request.style = style;
    xq::UserAnswer answer = xq::CurrentHostUser().answer(request);
    return ResolveMessageBoxAnswer(style, answer.code);
}

int MessageBoxW(HWND owner, const char* text, const char* caption, UINT style) { return MessageBox(owner, text, caption, style); }

int AfxMessageBox(const char* text, UINT style, UINT) {
    CWnd* main = AfxGetMainWnd();
    return MessageBox(main ? main->m_hWnd : nullptr, text, AfxGetAppName(), style);
}

int AfxMessageBox(UINT stringId, UINT style, UINT helpId) {
    // The loaded string is a temporary that lives until the inner call returns, so its c_str()
    // stays valid for the whole message box.
    return AfxMessageBox(AfxLoadString(stringId).c_str(), style, helpId);
}

BOOL MessageBeep(UINT) { return TRUE; }

// ---------------------------------------------------------------------------
// File dialogs.

std::vector<std::pair<std::string, std::string>> ParseFileFilter(const std::string& filter) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : filter) {
        if (c == '|') {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // Text after the last bar still counts as a part, so a filter without the closing "||" parses
    // too.
    if (!cur.empty()) parts.push_back(cur);
    std::vector<std::pair<std::string, std::string>> out;
    // Parts are taken in pairs of label and pattern; an odd part at the end is dropped. "A|*.a||"
    // splits into "A", "*.a" and "", which gives one pair.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty() && parts[i + 1].empty()) break;
        out.emplace_back(parts[i], parts[i + 1]);
    }
    return out;
}

namespace {
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(' ');
    size_t b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}
// Index of the first character after the last slash or backslash, or 0 without one: 5 for
// "C:\a\b.txt".
size_t nameStart(const std::string& path) {
    size_t p = path.find_last_of("/\\");
    return p == std::string::npos ? 0 : p + 1;
}
}

std::string ApplyDefaultExtension(const std::string& path, const std::string& filter, int filterIndex,
                                  const std::string& defaultExt) {
    // Without a default extension nothing is added, even when the chosen filter names one.
    if (path.empty() || defaultExt.empty()) return path;
    std::string name = path.substr(nameStart(path));
    // Any dot in the name part counts as an extension; dots in folder names don't, because the
    // folder was cut off first.
    if (name.find('.') != std::string::npos) return path;
    std::string ext;
    auto entries = ParseFileFilter(filter);
    // filterIndex counts from 1, so 0 or a number past the last entry skips the filter and leaves
    // the default extension to decide.
    if (filterIndex >= 1 && static_cast<size_t>(filterIndex) <= entries.size()) {
        std::string pattern = trim(entries[static_cast<size_t>(filterIndex) - 1].second);
        // Keeps the first pattern of a list: "*.txt;*.log" becomes "*.txt" and then "txt". A
        // pattern such as "*.*" fails the wildcard test below and falls through to the default
        // extension.
        pattern = pattern.substr(0, pattern.find(';'));
        if (pattern.size() > 2 && pattern.compare(0, 2, "*.") == 0 &&
            pattern.find_first_of("*?", 2) == std::string::npos) {
            ext = pattern.substr(2);
        }
    }
    if (ext.empty()) ext = trim(defaultExt.substr(0, defaultExt.find(',')));
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    return ext.empty() ? path : path + "." + ext;
}

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExt, const char* fileName, DWORD flags,
                         const char* filter, CWnd*, DWORD, BOOL)
    : m_open(openFileDialog != FALSE), m_defExt(defaultExt ? defaultExt : ""), m_fileName(fileName ? fileName : ""),
      m_filter(filter ? filter : "") {
    // These pointers are stored as the caller gave them, without a copy. DoModal sends the copies
    // in m_filter and m_defExt instead, but reads flags, title and initial folder from m_ofn when
    // it runs.
    m_ofn.Flags = flags;
    m_ofn.lpstrFilter = filter;
    m_ofn.lpstrDefExt = defaultExt;
}

INT_PTR CFileDialog::DoModal() {
    xq::UserRequest request;
    request.kind = m_open ? xq::UserRequestKind::OpenFileDialog : xq::UserRequestKind::SaveFileDialog;
    request.prompt = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : (m_open ? "Open" : "Save As");
    request.caption = request.prompt;
    request.style = m_ofn.Flags;
    request.filter = m_filter;
    request.defaultText = m_defExt;
    request.folder = m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : "";
    request.fileName = m_fileName;
    xq::UserAnswer answer = xq::CurrentHostUser().answer(request);
    // Leaves before m_paths is cleared, so a cancelled dialog keeps the paths of an earlier
    // accepted one.
    if ((answer.code != IDOK && answer.code != 5100) || answer.text.empty()) return IDCANCEL;
    m_ofn.nFilterIndex = static_cast<DWORD>(answer.filterIndex);
    m_paths.clear();
    std::string text = answer.text;
    size_t start = 0;
    // Splits the answer at line feeds and drops a carriage return before each. "a.txt\r\nb.txt"
    // gives two paths with OFN_ALLOWMULTISELECT and just "a.txt" without it. Empty lines are
    // skipped, and if no path remains the result is IDCANCEL.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string one = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!one.empty() && one.back() == '\r') one.pop_back();
        if (!one.empty()) m_paths.push_back(ApplyDefaultExtension(one, m_filter, answer.filterIndex, m_defExt));
        if (end == std::string::npos || !(m_ofn.Flags & OFN_ALLOWMULTISELECT)) break;
        start = end + 1;
    }
    return m_paths.empty() ? IDCANCEL : IDOK;
}

CString CFileDialog::GetPathName() const { return m_paths.empty() ? CString() : CString(m_paths.front()); }

CString CFileDialog::GetFileName() const {
    std::string p = GetPathName().str();
    return CString(p.substr(nameStart(p)));
}

CString CFileDialog::GetFileExt() const {
    std::string n = GetFileName().str();
    size_t dot = n.rfind('.');
    return dot == std::string::npos ? CString() : CString(n.substr(dot + 1));
}

CString CFileDialog::GetFileTitle() const {
    std::string n = GetFileName().str();
    size_t dot = n.rfind('.');
    // Without a dot, rfind gives npos and substr keeps the whole name. "a.tar.gz" gives the title
    // "a.tar", and GetFileExt gives "gz".
    return CString(n.substr(0, dot));
}

CString CFileDialog::GetFolderPath() const {
    std::string p = GetPathName().str();
    size_t s = nameStart(p);
    // Cuts before the separator, so the folder has no trailing slash: "C:\a\b.txt" gives "C:\a".
    return CString(s == 0 ? std::string() : p.substr(0, s - 1));
}

CString CFileDialog::GetNextPathName(INT_PTR& position) const {
    if (position < 0 || static_cast<size_t>(position) >= m_paths.size()) {
        position = -1;
        return CString();
    }
    CString out(m_paths[static_cast<size_t>(position)]);
    ++position;
    // Sets -1 while returning the last path, so a loop that runs until the position is negative
    // handles every path once.
    if (static_cast<size_t>(position) >= m_paths.size()) position = -1;
    return out;
}

// ---------------------------------------------------------------------------

CWaitCursor::CWaitCursor() : m_previous(::SetCursor(::LoadCursor(nullptr, IDC_WAIT))) {}
// Puts back the cursor found at construction; nested objects end in reverse order, so the outer
// one restores the original.
CWaitCursor::~CWaitCursor() { ::SetCursor(m_previous); }
void CWaitCursor::Restore() { ::SetCursor(::LoadCursor(nullptr, IDC_WAIT)); }
