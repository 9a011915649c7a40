/*
 * Keeps one process-wide list of option pages and open settings dialogs, and drives the pages
 * through those dialogs. Page constructors and destructors change the list, and each change is
 * pushed to every registered dialog so that its list box follows. A dialog resolves a path to an
 * entry through the list, creates the page on first showing and remembers it in m_created, which
 * decides the pages that Apply, Cancel, Close and resizing reach. The window class only forwards
 * user actions to its dialog. The modified mark lives in the list, not in the page, and selects
 * what Apply saves.
 */
#include "platform/product/ui/OptionTree.h"

#include "platform/gui/Controls.h"
#include "platform/gui/WelkoUi.h"
#include "platform/gui/Window.h"
#include "platform/user/HostUser.h"

#include <algorithm>

namespace {

struct Registry {
    std::vector<WelkoOptionTreeEntry> entries;  // in the order added
    std::vector<WelkoOptionDialog*> dialogs;    // open settings dialogs
};

// Never destroyed: entries may be global objects that outlive any other static.
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

// The pointer refers into the registry's vector, so it holds only until an entry is added or
// removed; callers use it at once and do not keep it.
WelkoOptionTreeEntry* findEntry(const WelkoOptionPage* entry) {
    for (WelkoOptionTreeEntry& e : registry().entries)
        if (e.entry == entry) return &e;
    return nullptr;
}

// "Group\Page" gives {"Group", "Page"}. An empty string gives one empty part rather than none,
// which is why WELKOOPT_TreeChildren handles the top level separately.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (char ch : path) {
        if (ch == '\\') {
            parts.push_back(part);
            part.clear();
        } else {
            part.push_back(ch);
        }
    }
    parts.push_back(part);
    return parts;
}

} // namespace

// ---------------------------------------------------------------------------
// Entries

WelkoOptionPage::WelkoOptionPage(const char* treePath) { WELKOOPT_PageConstruct(this, treePath); }

// Runs after the derived destructor, so nothing reached from here may call the entry's page
// operations.
WelkoOptionPage::~WelkoOptionPage() { WELKOOPT_PageDestroy(this); }

bool WelkoOptionPage::Discard() { return WELKOOPT_PageBaseSlot09(this); }

bool WELKOOPT_PageConstruct(WelkoOptionPage* entry, const char* treePath) {
    if (!entry || !treePath || !*treePath) return false;
    std::string path = treePath;
    // The entry itself is skipped, so giving it the path it already has succeeds. On a clash
    // nothing changes: an entry already in the tree keeps its old path.
    for (const WelkoOptionTreeEntry& e : registry().entries)
        if (e.entry != entry && e.path == path) return false;
    // A known entry is renamed in place and keeps its position and its modified mark.
    if (WelkoOptionTreeEntry* e = findEntry(entry)) {
        e->path = path;
        for (WelkoOptionDialog* d : registry().dialogs) d->RefreshList();
        return true;
    }
    registry().entries.push_back(WelkoOptionTreeEntry{entry, path, false});
    for (WelkoOptionDialog* d : registry().dialogs) d->RefreshList();
    return true;
}

void WELKOOPT_PageDestroy(WelkoOptionPage* entry) {
    if (!entry) return;
    Registry& r = registry();
    // Dialogs must forget the entry before it is erased, because Forget looks up its path in the
    // tree to see whether it is the current page.
    for (WelkoOptionDialog* d : r.dialogs) d->Forget(entry);
    r.entries.erase(std::remove_if(r.entries.begin(), r.entries.end(),
                                   [entry](const WelkoOptionTreeEntry& e) { return e.entry == entry; }),
                    r.entries.end());
    // The lists are refilled only after the erase; earlier they would still show the removed path.
    for (WelkoOptionDialog* d : r.dialogs) d->RefreshList();
}

void WELKOOPT_PageSetModified(WelkoOptionPage* entry) {
    if (WelkoOptionTreeEntry* e = findEntry(entry)) e->modified = true;
}

bool WELKOOPT_PageBaseSlot09(WelkoOptionPage* entry) {
    if (WelkoOptionTreeEntry* e = findEntry(entry)) e->modified = false;
    return true;
}

std::vector<WelkoOptionTreeEntry> WELKOOPT_ListPages() { return registry().entries; }

WelkoOptionPage* WELKOOPT_FindPage(const std::string& path) {
    for (const WelkoOptionTreeEntry& e : registry().entries)
        if (e.path == path) return e.entry;
    return nullptr;
}

std::string WELKOOPT_PagePath(const WelkoOptionPage* entry) {
    const WelkoOptionTreeEntry* e = findEntry(entry);
    return e ? e->path : std::string();
}

bool WELKOOPT_PageIsModified(const WelkoOptionPage* entry) {
    const WelkoOptionTreeEntry* e = findEntry(entry);
    return e && e->modified;
}

// With entries "A", "A\B", "A\C\D" and "A\C\E", the path "A" gives {"B", "C"}: "A" itself has no
// further level, and the second "C" is a duplicate. A level such as "C" is listed even when no
// entry holds exactly that path.
std::vector<std::string> WELKOOPT_TreeChildren(const std::string& path) {
    std::vector<std::string> prefix = path.empty() ? std::vector<std::string>{} : splitPath(path);
    std::vector<std::string> children;
    for (const WelkoOptionTreeEntry& e : registry().entries) {
        std::vector<std::string> parts = splitPath(e.path);
        // The size test comes first: it guarantees that std::equal stays within parts and that
        // parts[prefix.size()] exists.
        if (parts.size() <= prefix.size() || !std::equal(prefix.begin(), prefix.end(), parts.begin())) continue;
        const std::string& name = parts[prefix.size()];
        if (std::find(children.begin(), children.end(), name) == children.end()) children.push_back(name);
    }
    return children;
}

// ---------------------------------------------------------------------------
// The settings dialog's window

class WelkoOptionDialogWindow : public CDialog {
public:
    explicit WelkoOptionDialogWindow(WelkoOptionDialog* owner) : m_owner(owner) {}

    void OnOK() override {
        // When validation or a save fails the window stays open, so the user can correct the page
        // and press OK again.
        if (m_owner->Apply()) EndDialog(IDOK);
    }
    void OnCancel() override {
        m_owner->Cancel();
        EndDialog(IDCANCEL);
    }
    void OnSelectPage() {
        CListBox* list = static_cast<CListBox*>(GetDlgItem(WELKOOPT_IDC_PAGE_LIST));
        if (!list) return;
        int sel = list->GetCurSel();
        // A negative index means that no line is selected.
        if (sel < 0) return;
        CString text;
        list->GetText(sel, text);
        m_owner->ShowPage(std::string(text));
    }
    void OnSize(UINT type, int cx, int cy) {
        CDialog::OnSize(type, cx, cy);
        // A minimized window has no useful client size; skipping it leaves the controls and pages
        // as they were for the restore.
        if (type != SIZE_MINIMIZED) m_owner->layOut(cx, cy);
    }

protected:
    DECLARE_MESSAGE_MAP()

private:
    WelkoOptionDialog* m_owner;
};

BEGIN_MESSAGE_MAP(WelkoOptionDialogWindow, CDialog)
    ON_LBN_SELCHANGE(WELKOOPT_IDC_PAGE_LIST, OnSelectPage)
    ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

// The dialog's size when it opens; the page area keeps its distance to the
// right and bottom edges, OK and Cancel theirs to the bottom right corner,
// the list its distance to the bottom.
constexpr int kDialogWidth = WELKOOPT_PAGE_LEFT + 420;
constexpr int kDialogHeight = 380;
// 620 - 200 - 400 leaves 20 at the right, and the next line's 380 - 8 - 320 leaves 52 at the
// bottom.
constexpr int kRightGap = kDialogWidth - WELKOOPT_PAGE_LEFT - WELKOOPT_PAGE_WIDTH;
constexpr int kBottomGap = kDialogHeight - WELKOOPT_PAGE_TOP - WELKOOPT_PAGE_HEIGHT;
constexpr int kButtonWidth = 80, kButtonHeight = 24, kButtonSpacing = 8;
constexpr int kButtonRightGap = 12, kButtonBottomGap = 16, kListBottomGap = 50;

// For 620 by 380 this gives left 528, top 340, right 608, bottom 364; OkRect then ends 8 to its
// left and spans 440 to 520.
RECT CancelRect(int width, int height) {
    const int right = width - kButtonRightGap, bottom = height - kButtonBottomGap;
    return RECT{right - kButtonWidth, bottom - kButtonHeight, right, bottom};
}
RECT OkRect(int width, int height) {
    RECT r = CancelRect(width, height);
    r.right = r.left - kButtonSpacing;
    r.left = r.right - kButtonWidth;
    return r;
}
// The lower bound of 8 keeps the list's height from going negative in a window less than 58 high.
RECT ListRect(int height) { return RECT{8, 8, WELKOOPT_PAGE_LEFT - 8, std::max(8, height - kListBottomGap)}; }

void Place(CWnd* control, const RECT& r) { control->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top); }

} // namespace

// ---------------------------------------------------------------------------
// The settings dialog

WelkoOptionDialog::WelkoOptionDialog() { registry().dialogs.push_back(this); }

// Closes first so that created pages get DestroyPage, then leaves the registry so that later tree
// changes do not call a destroyed dialog.
WelkoOptionDialog::~WelkoOptionDialog() {
    Close();
    auto& d = registry().dialogs;
    d.erase(std::remove(d.begin(), d.end(), this), d.end());
}

bool WelkoOptionDialog::Open(CWnd* owner) {
    // An open dialog is left as it is; the owner passed now is ignored.
    if (IsOpen()) return true;
    xq::gui::DialogTemplate t;
    t.caption = "Options";
    t.size = SIZE{kDialogWidth, kDialogHeight};
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    t.add(WELKOOPT_IDC_PAGE_LIST, xq::gui::ControlKind::ListBox, "", ListRect(kDialogHeight), WS_TABSTOP | WS_VSCROLL);
    t.add(IDOK, xq::gui::ControlKind::DefaultButton, "OK", OkRect(kDialogWidth, kDialogHeight));
    t.add(IDCANCEL, xq::gui::ControlKind::Button, "Cancel", CancelRect(kDialogWidth, kDialogHeight));
    m_window = std::make_unique<WelkoOptionDialogWindow>(this);
    if (!m_window->CreateIndirect(t, owner ? owner : QBMFC_HostMainWindow())) {
        m_window.reset();
        return false;
    }
    m_window->ShowWindow(SW_SHOW);
    RefreshList();
    m_log.push_back("open");
    return true;
}

int WelkoOptionDialog::DoModal(const std::string& path, CWnd* owner) {
    if (!Open(owner)) return -1;
    // The destructor runs on every return below, after the return value has been computed, so the
    // end code is read from m_window before Close resets it.
    struct Closer {
        WelkoOptionDialog* dialog;
        ~Closer() { dialog->Close(); }
    } closer{this};
    // This also fails when the page was created but its Load failed; the dialog is then closed
    // again.
    if (!ShowPage(path)) return -1;
    HWND window = m_window->m_hWnd;
    ::SetActiveWindow(window);
    xq::UserRequest request;
    request.kind = xq::UserRequestKind::ModalDialog;
    request.prompt = "dialog Options";
    request.caption = ::GetWindowTextString(window);
    request.subject = static_cast<CWnd*>(m_window.get());
    const xq::UserAnswer answer = xq::CurrentHostUser().answer(request);
    // The window is tested again because the dialog may have been closed while the request was
    // being answered.
    return m_window && m_window->HasEnded() ? m_window->GetEndCode() : answer.code;
}

bool WelkoOptionDialog::IsOpen() const { return m_window && m_window->m_hWnd && ::IsWindow(m_window->m_hWnd); }

CWnd* WelkoOptionDialog::PageParent() const { return IsOpen() ? m_window.get() : nullptr; }

void WelkoOptionDialog::RefreshList() {
    if (!IsOpen()) return;
    CListBox* list = static_cast<CListBox*>(m_window->GetDlgItem(WELKOOPT_IDC_PAGE_LIST));
    if (!list) return;
    list->ResetContent();
    for (const WelkoOptionTreeEntry& e : registry().entries) list->AddString(e.path.c_str());
}

void WelkoOptionDialog::note(const std::string& what, const std::string& path, bool ok) {
    m_log.push_back(what + " " + path + (ok ? "" : " failed"));
}

// Needs both a tree entry with this path and membership in m_created, so a page that is listed but
// was never shown gives null.
WelkoOptionPage* WelkoOptionDialog::createdEntry(const std::string& path) const {
    WelkoOptionPage* entry = WELKOOPT_FindPage(path);
    if (!entry || std::find(m_created.begin(), m_created.end(), entry) == m_created.end()) return nullptr;
    return entry;
}

bool WelkoOptionDialog::IsCreated(const std::string& path) const { return createdEntry(path) != nullptr; }

// The new page is created and loaded before the old one is hidden, so a failed creation leaves the
// previous page visible and current. A failed Load still shows the page but makes the result
// false. Showing a created page again does not reload it, so its edits remain.
bool WelkoOptionDialog::ShowPage(const std::string& path) {
    if (!IsOpen()) return false;
    WelkoOptionPage* entry = WELKOOPT_FindPage(path);
    if (!entry) return false;
    bool ok = true;
    if (!createdEntry(path)) {
        bool created = entry->CreatePage(m_window.get());
        note("create", path, created);
        if (!created) return false;
        // Recorded only after CreatePage succeeded, so Close does not call DestroyPage for a
        // failed creation.
        m_created.push_back(entry);
        if (HWND w = entry->PageWindow()) {
            const RECT area = PageArea();
            ::MoveWindow(w, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
        }
        ok = entry->Load();
        note("load", path, ok);
    }
    if (!m_current.empty() && m_current != path) {
        // Null when the previous page has left the tree in the meantime.
        if (WelkoOptionPage* previous = createdEntry(m_current)) {
            previous->ShowPage(false);
            note("hide", m_current, true);
        }
    }
    entry->ShowPage(true);
    note("show", path, true);
    m_current = path;
    if (CListBox* list = static_cast<CListBox*>(m_window->GetDlgItem(WELKOOPT_IDC_PAGE_LIST))) {
        int i = list->FindStringExact(-1, path.c_str());
        // Brings the list in line when the page was chosen by code; after a click the line is
        // already selected.
        if (i >= 0 && list->GetCurSel() != i) list->SetCurSel(i);
    }
    return ok;
}

// A client area of 620 by 380 gives right 600 and bottom 328, thus 400 by 320. In a smaller window
// the edges stop at the top left corner, so width and height never become negative.
RECT WelkoOptionDialog::PageArea() const {
    RECT client{0, 0, 0, 0};
    if (!IsOpen()) return client;
    ::GetClientRect(m_window->m_hWnd, &client);
    return RECT{WELKOOPT_PAGE_LEFT, WELKOOPT_PAGE_TOP, std::max<int>(WELKOOPT_PAGE_LEFT, client.right - kRightGap),
                std::max<int>(WELKOOPT_PAGE_TOP, client.bottom - kBottomGap)};
}

void WelkoOptionDialog::layOut(int width, int height) {
    if (!m_window) return;
    CWnd* ok = m_window->GetDlgItem(IDOK);
    CWnd* cancel = m_window->GetDlgItem(IDCANCEL);
    CWnd* list = m_window->GetDlgItem(WELKOOPT_IDC_PAGE_LIST);
    if (!ok || !cancel || !list) return; // the controls are not made yet
    Place(ok, OkRect(width, height));
    Place(cancel, CancelRect(width, height));
    Place(list, ListRect(height));
    const RECT area = PageArea();
    // Hidden pages are resized too, so they already fit when shown again.
    for (WelkoOptionPage* entry : m_created)
        if (HWND w = entry->PageWindow())
            ::MoveWindow(w, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
}

bool WelkoOptionDialog::LoadPage(const std::string& path) {
    WelkoOptionPage* entry = createdEntry(path);
    if (!entry) return false;
    bool ok = entry->Load();
    note("load", path, ok);
    return ok;
}

bool WelkoOptionDialog::ValidatePage(const std::string& path) {
    WelkoOptionPage* entry = createdEntry(path);
    if (!entry) return false;
    bool ok = entry->Validate();
    note("validate", path, ok);
    return ok;
}

// Saves whether or not the page is marked modified, unlike Apply.
bool WelkoOptionDialog::SavePage(const std::string& path) {
    WelkoOptionPage* entry = createdEntry(path);
    if (!entry || !ValidatePage(path)) return false;
    bool ok = entry->Save();
    note("save", path, ok);
    if (ok) WELKOOPT_PageBaseSlot09(entry);
    return ok;
}

bool WelkoOptionDialog::Apply() {
    // Pages in tree order.
    std::vector<WelkoOptionTreeEntry> pages;
    // The loops below run page code, so they walk this copy instead of the registry's vector. The
    // copied modified flags may be outdated by then, hence the fresh lookup before each save.
    for (const WelkoOptionTreeEntry& e : registry().entries)
        if (createdEntry(e.path)) pages.push_back(e);
    // All pages are validated before the first save, including unmodified ones, so an invalid page
    // prevents a partly saved set.
    for (const WelkoOptionTreeEntry& e : pages) {
        if (!ValidatePage(e.path)) {
            if (m_current != e.path) ShowPage(e.path);
            return false;
        }
    }
    bool all = true;
    // One failed save does not stop the others. If A fails and B succeeds, only A keeps its mark,
    // and the next OK saves A alone unless B is edited again.
    for (const WelkoOptionTreeEntry& e : pages) {
        if (!WELKOOPT_PageIsModified(e.entry)) continue;
        bool ok = e.entry->Save();
        note("save", e.path, ok);
        if (ok) WELKOOPT_PageBaseSlot09(e.entry);
        else all = false;
    }
    return all;
}

void WelkoOptionDialog::Cancel() {
    // Walks a copy because Discard is page code, and an entry destroyed during it would be erased
    // from m_created by Forget.
    for (WelkoOptionPage* entry : std::vector<WelkoOptionPage*>(m_created)) {
        entry->Discard();
        note("discard", WELKOOPT_PagePath(entry), true);
    }
}

// Pages go before the window that is their parent. On a closed dialog this does nothing and logs
// nothing.
void WelkoOptionDialog::Close() {
    for (WelkoOptionPage* entry : std::vector<WelkoOptionPage*>(m_created)) {
        entry->DestroyPage();
        note("destroy", WELKOOPT_PagePath(entry), true);
    }
    m_created.clear();
    m_current.clear();
    if (m_window) {
        if (m_window->m_hWnd && ::IsWindow(m_window->m_hWnd)) m_window->DestroyWindow();
        m_window.reset();
        m_log.push_back("close");
    }
}

// Drops the pointer without calling DestroyPage, since this can run from the entry's base
// destructor. An entry this dialog has not created is ignored.
void WelkoOptionDialog::Forget(WelkoOptionPage* entry) {
    auto it = std::find(m_created.begin(), m_created.end(), entry);
    if (it == m_created.end()) return;
    if (WELKOOPT_PagePath(entry) == m_current) m_current.clear();
    m_created.erase(it);
}
