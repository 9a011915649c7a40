#pragma once
// The product's option tree (WELKOOPT): the pages of the product's settings
// dialog, each added by an add-on under a tree path such as "Group\Page"
// (levels separated by "\").
//
// An add-on derives its entry from WelkoOptionPage and makes one instance per
// page; constructing the entry with a path adds it to the tree, destroying it
// removes it. The settings dialog (WelkoOptionDialog) drives the entries
// through their operations:
//   - showing a page the first time: CreatePage(the dialog's page parent), Load,
//     ShowPage(true); showing another page hides the one shown before;
//   - OK (Apply): Validate on every created page in tree order; the first that
//     fails is shown and nothing is saved; then Save on every created page that
//     is marked modified, clearing its mark;
//   - Cancel: the base operation (Discard) on every created page;
//   - closing the dialog: DestroyPage on every created page.
// A page marks itself modified with WELKOOPT_PageSetModified.

#include "platform/gui/Dialog.h"

#include <memory>
#include <string>
#include <vector>

class WelkoOptionPage {
public:
    // Not in the tree until WELKOOPT_PageConstruct gives it a path.
    WelkoOptionPage() = default;
    // Adds the entry to the tree under the path (WELKOOPT_PageConstruct).
    explicit WelkoOptionPage(const char* treePath);
    // Removes the entry from the tree (WELKOOPT_PageDestroy).
    virtual ~WelkoOptionPage();
    WelkoOptionPage(const WelkoOptionPage&) = delete;
    WelkoOptionPage& operator=(const WelkoOptionPage&) = delete;

    // The operations the settings dialog calls, in slot order after the destructor.
    virtual bool CreatePage(CWnd* parent) = 0;  // the page window as a child of parent
    virtual bool HasPage() const = 0;
    virtual bool DestroyPage() = 0;
    virtual HWND PageWindow() const = 0;
    virtual bool ShowPage(bool show) = 0;
    virtual bool Save() = 0;
    virtual bool Load() = 0;
    virtual bool Validate() = 0;
    // Edits are dropped (Cancel of the dialog). The base clears the modified
    // mark (WELKOOPT_PageBaseSlot09) and succeeds.
    virtual bool Discard();
};

// Adds the entry to the tree under the path (or moves it there when it is in
// the tree already). False for a null entry, an empty path, or a path that
// another entry holds (the entry then stays out of the tree).
bool WELKOOPT_PageConstruct(WelkoOptionPage* entry, const char* treePath);
// Removes the entry from the tree and from an open settings dialog.
void WELKOOPT_PageDestroy(WelkoOptionPage* entry);
// The page tells the dialog that the user edited something.
void WELKOOPT_PageSetModified(WelkoOptionPage* entry);
// The base of the entry's last operation (Discard): clears the modified mark; true.
bool WELKOOPT_PageBaseSlot09(WelkoOptionPage* entry);

// --- the tree as the settings dialog, the host or a test sees it

struct WelkoOptionTreeEntry {
    WelkoOptionPage* entry = nullptr;
    std::string path;
    bool modified = false;
};
// Every entry in the order added.
std::vector<WelkoOptionTreeEntry> WELKOOPT_ListPages();
WelkoOptionPage* WELKOOPT_FindPage(const std::string& path);
// The path of an entry; "" when it is not in the tree.
std::string WELKOOPT_PagePath(const WelkoOptionPage* entry);
bool WELKOOPT_PageIsModified(const WelkoOptionPage* entry);
// The names directly below a tree path ("" for the top), in the order first added.
std::vector<std::string> WELKOOPT_TreeChildren(const std::string& path);

class WelkoOptionDialogWindow;

// The product's settings dialog: a modeless window listing the tree's pages,
// with a page area in which the pages are shown as child windows, and the
// buttons OK (apply, then the dialog ends) and Cancel. The window can be
// resized: the page area grows and shrinks with it, the buttons keep their
// place at its bottom right and the list reaches down to them; every
// created page takes the size of the page area (so a page learns of each
// change by WM_SIZE).
class WelkoOptionDialog {
public:
    WelkoOptionDialog();
    ~WelkoOptionDialog();  // Close
    WelkoOptionDialog(const WelkoOptionDialog&) = delete;
    WelkoOptionDialog& operator=(const WelkoOptionDialog&) = delete;

    // Creates the dialog window (owner: the host main window when null).
    bool Open(CWnd* owner = nullptr);
    bool IsOpen() const;
    // The parent of the page windows (the dialog window); null when closed.
    CWnd* PageParent() const;

    // Shows a page, creating and loading it the first time. False when the
    // dialog is closed, the path is not in the tree, or creating or loading fails.
    bool ShowPage(const std::string& path);
    const std::string& CurrentPath() const { return m_current; }
    bool IsCreated(const std::string& path) const;

    // Single operations on a created page (false when it is not created).
    bool LoadPage(const std::string& path);
    bool ValidatePage(const std::string& path);
    // Validate, then Save when it passed; clears the modified mark on success.
    bool SavePage(const std::string& path);

    bool Apply();
    void Cancel();
    void Close();

    // The dialog as a modal dialog at a page: opened, the page shown, then
    // the person asked (a modal-dialog request named by the caption
    // "Options") to work it until OK (Apply, then the end) or Cancel ends
    // it; closed before returning. The end code (IDOK, IDCANCEL), or the
    // answer's code when the person's actions did not end it; -1 when the
    // dialog cannot open or the page cannot be shown.
    int DoModal(const std::string& path, CWnd* owner = nullptr);

    // What the dialog did, one line per operation ("create Group\Page", "load ...").
    const std::vector<std::string>& Log() const { return m_log; }

    // The page area in the dialog's client coordinates (empty when closed).
    RECT PageArea() const;

    // Called by the tree: an entry leaves it (its page is no longer driven),
    // and the list of paths changed.
    void Forget(WelkoOptionPage* entry);
    void RefreshList();

private:
    friend class WelkoOptionDialogWindow;
    WelkoOptionPage* createdEntry(const std::string& path) const;
    void note(const std::string& what, const std::string& path, bool ok);
    // Lays the dialog out for its client size.
    void layOut(int width, int height);

    std::unique_ptr<WelkoOptionDialogWindow> m_window;
    std::vector<WelkoOptionPage*> m_created;  // in order of creation
    std::string m_current;
    std::vector<std::string> m_log;
};

// Layout of the settings dialog.
constexpr int WELKOOPT_IDC_PAGE_LIST = 100;  // list box of the tree paths
constexpr int WELKOOPT_PAGE_LEFT = 200;      // the page area's top left corner
constexpr int WELKOOPT_PAGE_TOP = 8;
constexpr int WELKOOPT_PAGE_WIDTH = 400;     // the page area's size at the dialog's opening size
constexpr int WELKOOPT_PAGE_HEIGHT = 320;
