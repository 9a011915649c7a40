#pragma once
// Resource modules: dialog templates, menus, string tables, bitmaps and
// icons by number. A module is registered under a name (the product's module
// is "WELKORES"); one module is current at a time (AfxGetResourceHandle),
// and dialogs, menus and strings are looked up in the current module.

#include "platform/gui/WinTypes.h"

#include <map>
#include <string>
#include <vector>

namespace xq::gui {

// What a dialog-template control is; each kind becomes a window class and style.
enum class ControlKind {
    Button,           // push button
    DefaultButton,    // default push button (Enter presses it)
    CheckBox,         // automatic check box
    Radio,            // automatic radio button (group: up to the next WS_GROUP)
    GroupBox,
    Edit,
    Static,
    ComboDropDown,    // combo box with an edit field
    ComboDropList,    // combo box whose text is the selected item
    ListBox,          // single selection
    ListBoxMultiple,  // multiple selection (LBS_MULTIPLESEL)
    CheckListBox,     // list box with a check box per item
    Tab,
    Progress,
    Custom,           // a registered window class named by className
};

const char* ControlKindName(ControlKind kind);

struct DialogControl {
    int id = 0;
    ControlKind kind = ControlKind::Static;
    std::string caption;
    RECT rect;             // in the dialog's client coordinates (pixels)
    DWORD style = 0;       // added to the kind's own style (e.g. WS_GROUP, ES_READONLY, WS_DISABLED)
    DWORD exStyle = 0;
    std::string className; // for Custom
    bool hidden = false;   // created without WS_VISIBLE
};

struct DialogTemplate {
    UINT id = 0;
    std::string caption;
    SIZE size{300, 200};   // client size in pixels
    std::string fontName = "MS UI Gothic";
    int fontSize = 9;
    DWORD style = 0;       // WS_* of the dialog window (WS_POPUP | WS_CAPTION | WS_SYSMENU when 0)
    std::vector<DialogControl> controls;

    DialogTemplate& add(int id, ControlKind kind, const std::string& caption, RECT rect, DWORD style = 0);
};

struct MenuTemplateItem {
    UINT id = 0;                        // 0 for a separator or a popup
    std::string caption;
    UINT flags = 0;                     // MF_GRAYED, MF_CHECKED, MF_SEPARATOR, ...
    std::vector<MenuTemplateItem> popup;// items of a popup (flags get MF_POPUP)
};
MenuTemplateItem MenuItem(UINT id, const std::string& caption, UINT flags = 0);
MenuTemplateItem MenuSeparator();
MenuTemplateItem MenuPopup(const std::string& caption, std::vector<MenuTemplateItem> items);
using MenuTemplate = std::vector<MenuTemplateItem>;  // the bar (or top level) of a menu

struct ImageResource {
    int width = 16;
    int height = 16;
    std::string name;  // free description shown in dumps
};

} // namespace xq::gui

// The resource module behind HINSTANCE.
struct XqModule {
    std::string name;
    std::map<UINT, xq::gui::DialogTemplate> dialogs;
    std::map<UINT, xq::gui::MenuTemplate> menus;
    std::map<UINT, std::string> strings;
    std::map<UINT, xq::gui::ImageResource> bitmaps;
    std::map<UINT, xq::gui::ImageResource> icons;

    XqModule& addDialog(const xq::gui::DialogTemplate& t) { dialogs[t.id] = t; return *this; }
    XqModule& addMenu(UINT id, xq::gui::MenuTemplate m) { menus[id] = std::move(m); return *this; }
    XqModule& addString(UINT id, const std::string& text) { strings[id] = text; return *this; }
    XqModule& addBitmap(UINT id, int w, int h, const std::string& n = "") { bitmaps[id] = {w, h, n}; return *this; }
    XqModule& addIcon(UINT id, int w, int h, const std::string& n = "") { icons[id] = {w, h, n}; return *this; }
};

namespace xq::gui {

// The module registered under a name, created empty on first use. Modules
// live until the process ends (handles stay valid).
HINSTANCE ResourceModuleNamed(const std::string& name);
// The registered module, or null.
HINSTANCE FindResourceModule(const std::string& name);
// The product's resource module, "WELKORES".
HINSTANCE ProductResourceModule();
// The application's own module ("application"), current at start.
HINSTANCE ApplicationResourceModule();
// Empties a module, its shared images too (tests).
void ClearResourceModule(HINSTANCE module);

const DialogTemplate* FindDialogTemplate(HINSTANCE module, UINT id);
const MenuTemplate* FindMenuTemplate(HINSTANCE module, UINT id);

} // namespace xq::gui

// Null when the module has no string of that number.
const std::string* FindResourceString(HINSTANCE module, UINT id);

HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);
HINSTANCE AfxGetInstanceHandle();

// Makes a module current for the scope's duration.
class CResourceScope {
public:
    explicit CResourceScope(HINSTANCE module) : m_previous(AfxGetResourceHandle()) { AfxSetResourceHandle(module); }
    ~CResourceScope() { AfxSetResourceHandle(m_previous); }
    CResourceScope(const CResourceScope&) = delete;
    CResourceScope& operator=(const CResourceScope&) = delete;
private:
    HINSTANCE m_previous;
};

// Copies the string (UTF-8) into the buffer of size bytes, cut at a character
// boundary to fit with its terminating zero; returns the bytes copied. A
// missing string gives "" and 0. With module null the current module is used.
int LoadString(HINSTANCE module, UINT id, char* buffer, int size);
std::string AfxLoadString(UINT id);  // from the current module; "" when missing

// Bitmaps and icons of a module; null when the module has none of that id.
// Each load makes a new image that the caller frees (DeleteObject,
// DestroyIcon), except a shared one (LR_SHARED), which the module owns.
struct XqBitmap {
    HINSTANCE module = nullptr;
    UINT id = 0;
    int width = 0;
    int height = 0;
    bool shared = false;
};
struct XqIcon {
    HINSTANCE module = nullptr;
    UINT id = 0;
    int width = 0;
    int height = 0;
    bool shared = false;
};
HBITMAP LoadBitmap(HINSTANCE module, UINT id);
HICON LoadIcon(HINSTANCE module, UINT id);
// IMAGE_BITMAP or IMAGE_ICON; cx/cy 0 keep the resource's size. With
// LR_SHARED every load of the same image at the same size gives the same
// handle, which lives as long as the module and must not be freed.
HANDLE LoadImage(HINSTANCE module, LPCSTR name, UINT type, int cx, int cy, UINT flags);
// FALSE (and nothing freed) for a shared image.
BOOL DeleteObject(HBITMAP bitmap);
BOOL DestroyIcon(HICON icon);

// Extension libraries: a library initialises its module at load; a failure
// makes the load fail. Tests (and the host) can make the next
// initialisations fail.
struct AFX_EXTENSION_MODULE {
    bool bInitialized = false;
    HINSTANCE hModule = nullptr;
    HINSTANCE hResource = nullptr;
};
BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HINSTANCE module);
void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state);
class CDynLinkLibrary {
public:
    explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state);
    ~CDynLinkLibrary();
    CDynLinkLibrary(const CDynLinkLibrary&) = delete;
    CDynLinkLibrary& operator=(const CDynLinkLibrary&) = delete;
    HINSTANCE m_hModule;
    HINSTANCE m_hResource;
};
namespace xq::gui {
void SetExtensionModuleInitFails(bool fails);
// The extension libraries alive, in creation order.
std::vector<CDynLinkLibrary*> DynLinkLibraries();
}
