/*
 * Keeps resource modules in a table by name and looks up their dialogs, menus, strings, bitmaps
 * and icons by id. The Load functions take a null module to mean the current one, which
 * AfxSetResourceHandle changes. Loaded images are new objects for the caller to delete, except
 * those asked for with LR_SHARED, which a cache owns until their module is cleared. Extension
 * libraries are tracked apart from this, in a list that CDynLinkLibrary objects join and leave by
 * themselves.
 */
#include "platform/gui/Resource.h"
#include "platform/gui/Afx.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>

namespace xq::gui {

const char* ControlKindName(ControlKind kind) {
    switch (kind) {
    case ControlKind::Button: return "button";
    case ControlKind::DefaultButton: return "default-button";
    case ControlKind::CheckBox: return "check";
    case ControlKind::Radio: return "radio";
    case ControlKind::GroupBox: return "group";
    case ControlKind::Edit: return "edit";
    case ControlKind::Static: return "static";
    case ControlKind::ComboDropDown: return "combo-dropdown";
    case ControlKind::ComboDropList: return "combo-droplist";
    case ControlKind::ListBox: return "list";
    case ControlKind::ListBoxMultiple: return "list-multi";
    case ControlKind::CheckListBox: return "checklist";
    case ControlKind::Tab: return "tab";
    case ControlKind::Progress: return "progress";
    case ControlKind::Custom: return "custom";
    }
    return "?";
}

DialogTemplate& DialogTemplate::add(int cid, ControlKind kind, const std::string& text, RECT rect, DWORD extra) {
    DialogControl c;
    c.id = cid;
    c.kind = kind;
    c.caption = text;
    c.rect = rect;
    c.style = extra;
    controls.push_back(c);
    return *this;
}

MenuTemplateItem MenuItem(UINT id, const std::string& caption, UINT flags) {
    MenuTemplateItem item;
    item.id = id;
    item.caption = caption;
    item.flags = flags;
    return item;
}

MenuTemplateItem MenuSeparator() {
    MenuTemplateItem item;
    item.flags = MF_SEPARATOR;
    return item;
}

MenuTemplateItem MenuPopup(const std::string& caption, std::vector<MenuTemplateItem> items) {
    MenuTemplateItem item;
    item.caption = caption;
    item.flags = MF_POPUP;
    item.popup = std::move(items);
    return item;
}

namespace {
// Never destroyed: modules and their handles stay valid through the static
// destruction at exit, when libraries still detach.
std::map<std::string, std::unique_ptr<XqModule>>& modules() {
    static auto* all = new std::map<std::string, std::unique_ptr<XqModule>>;
    return *all;
}
HINSTANCE g_current = nullptr;
} // namespace

// Creates the module on first use; later calls with the same name give the same handle.
// FindResourceModule looks without creating.
HINSTANCE ResourceModuleNamed(const std::string& name) {
    auto& all = modules();
    auto it = all.find(name);
    if (it == all.end()) {
        auto m = std::make_unique<XqModule>();
        m->name = name;
        it = all.emplace(name, std::move(m)).first;
    }
    return it->second.get();
}

HINSTANCE FindResourceModule(const std::string& name) {
    auto it = modules().find(name);
    return it == modules().end() ? nullptr : it->second.get();
}

HINSTANCE ProductResourceModule() { return ResourceModuleNamed("WELKORES"); }
HINSTANCE ApplicationResourceModule() { return ResourceModuleNamed("application"); }

void DropSharedImages(HINSTANCE module);

// Empties the module in place, so handles to it stay valid. The name is saved because the
// assignment wipes it. Template and string pointers found earlier, and shared images loaded from
// this module, must not be used afterwards.
void ClearResourceModule(HINSTANCE module) {
    if (!module) return;
    std::string name = module->name;
    *module = XqModule{};
    module->name = name;
    DropSharedImages(module);
}

// The pointer leads into the module's own map and lasts until the entry is removed or the module
// is cleared.
const DialogTemplate* FindDialogTemplate(HINSTANCE module, UINT id) {
    if (!module) return nullptr;
    auto it = module->dialogs.find(id);
    return it == module->dialogs.end() ? nullptr : &it->second;
}

const MenuTemplate* FindMenuTemplate(HINSTANCE module, UINT id) {
    if (!module) return nullptr;
    auto it = module->menus.find(id);
    return it == module->menus.end() ? nullptr : &it->second;
}

} // namespace xq::gui

const std::string* FindResourceString(HINSTANCE module, UINT id) {
    if (!module) return nullptr;
    auto it = module->strings.find(id);
    return it == module->strings.end() ? nullptr : &it->second;
}

// Falls back to the application module when none is set, so AfxSetResourceHandle(nullptr) means a
// return to that default at the next call.
HINSTANCE AfxGetResourceHandle() {
    if (!xq::gui::g_current) xq::gui::g_current = xq::gui::ApplicationResourceModule();
    return xq::gui::g_current;
}

void AfxSetResourceHandle(HINSTANCE module) { xq::gui::g_current = module; }

HINSTANCE AfxGetInstanceHandle() { return xq::gui::ApplicationResourceModule(); }

int LoadString(HINSTANCE module, UINT id, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    const std::string* text = FindResourceString(module ? module : AfxGetResourceHandle(), id);
    std::string s = text ? *text : std::string();
    // One byte is kept for the terminating zero. For the UTF-8 bytes 61 C3 A9 and size 3, n starts
    // at 2; s[2] is A9, a continuation byte, so n drops to 1, where C3 starts a character. Only 61
    // is copied, and 1 is returned.
    size_t n = std::min(s.size(), static_cast<size_t>(size - 1));
    // Do not cut a multi-byte character in two.
    while (n > 0 && n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    std::memcpy(buffer, s.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

std::string AfxLoadString(UINT id) {
    const std::string* text = FindResourceString(AfxGetResourceHandle(), id);
    return text ? *text : std::string();
}

// Each call makes a new object with the resource's size, which the caller gives back through
// DeleteObject.
HBITMAP LoadBitmap(HINSTANCE module, UINT id) {
    if (!module) module = AfxGetResourceHandle();
    auto it = module->bitmaps.find(id);
    if (it == module->bitmaps.end()) return nullptr;
    return new XqBitmap{module, id, it->second.width, it->second.height};
}

HICON LoadIcon(HINSTANCE module, UINT id) {
    if (!module) module = AfxGetResourceHandle();
    auto it = module->icons.find(id);
    if (it == module->icons.end()) return nullptr;
    return new XqIcon{module, id, it->second.width, it->second.height};
}

namespace {

// The shared images, by module, type, id and size; like the modules, they
// live until the process ends.
using SharedImageKey = std::tuple<HINSTANCE, UINT, UINT, int, int>;
struct SharedImages {
    std::map<SharedImageKey, std::unique_ptr<XqBitmap>> bitmaps;
    std::map<SharedImageKey, std::unique_ptr<XqIcon>> icons;
};
SharedImages& sharedImages() {
    static auto* all = new SharedImages;
    return *all;
}

// A size of zero or less keeps that side as it is: a 32 by 32 image with cx 16 and cy 0 becomes 16
// by 32.
template <class Image>
void Resize(Image* image, int cx, int cy) {
    if (image && cx > 0) image->width = cx;
    if (image && cy > 0) image->height = cy;
}

// Returns the cached image for the key or loads and keeps one. A failed load is not cached, so a
// later call tries again. The size asked for is part of the key, so the same icon at 16 and at 32
// is two objects.
template <class Image, class Load>
Image* LoadShared(std::map<SharedImageKey, std::unique_ptr<Image>>& cache, const SharedImageKey& key, Load load) {
    auto it = cache.find(key);
    if (it != cache.end()) return it->second.get();
    Image* image = load();
    if (!image) return nullptr;
    Resize(image, std::get<3>(key), std::get<4>(key));
    image->shared = true;
    cache.emplace(key, std::unique_ptr<Image>(image));
    return image;
}

} // namespace

namespace xq::gui {
// An emptied module's shared images go with its resources.
void DropSharedImages(HINSTANCE module) {
    auto drop = [module](auto& cache) {
        std::erase_if(cache, [module](const auto& entry) { return std::get<0>(entry.first) == module; });
    };
    drop(sharedImages().bitmaps);
    drop(sharedImages().icons);
}
} // namespace xq::gui

HANDLE LoadImage(HINSTANCE module, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
    if (!IS_INTRESOURCE(name)) return nullptr;
    UINT id = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name));
    // Settled before the key is built, so that null and the current module's own handle find the
    // same shared image.
    if (!module) module = AfxGetResourceHandle();
    const SharedImageKey key{module, type, id, cx, cy};
    if (type == IMAGE_BITMAP) {
        if (flags & LR_SHARED)
            return LoadShared(sharedImages().bitmaps, key, [&] { return LoadBitmap(module, id); });
        HBITMAP b = LoadBitmap(module, id);
        Resize(b, cx, cy);
        return b;
    }
    if (type == IMAGE_ICON) {
        if (flags & LR_SHARED) return LoadShared(sharedImages().icons, key, [&] { return LoadIcon(module, id); });
        HICON i = LoadIcon(module, id);
        Resize(i, cx, cy);
        return i;
    }
    return nullptr;
}

// A shared bitmap belongs to the cache's unique_ptr, and deleting it here would free it twice.
// Null counts as success.
BOOL DeleteObject(HBITMAP bitmap) {
    if (bitmap && bitmap->shared) return FALSE;
    delete bitmap;
    return TRUE;
}

BOOL DestroyIcon(HICON icon) {
    if (icon && icon->shared) return FALSE;
    delete icon;
    return TRUE;
}

namespace {
bool g_extensionInitFails = false;
// Never destroyed: a library detaches after the static destruction at exit.
std::vector<CDynLinkLibrary*>& libraries() {
    static auto* all = new std::vector<CDynLinkLibrary*>;
    return *all;
}
} // namespace

// On failure state is left untouched. On success the module serves as its own source of resources.
BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HINSTANCE module) {
    if (g_extensionInitFails) return FALSE;
    state.bInitialized = true;
    state.hModule = module;
    state.hResource = module;
    return TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state) { state.bInitialized = false; }

// Copies the handles out of state, so AfxInitExtensionModule has to have filled it first. The list
// holds this object's address until the destructor takes it out.
CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state) : m_hModule(state.hModule), m_hResource(state.hResource) {
    libraries().push_back(this);
}

CDynLinkLibrary::~CDynLinkLibrary() {
    auto& all = libraries();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

namespace xq::gui {
void SetExtensionModuleInitFails(bool fails) { g_extensionInitFails = fails; }
// Returns a copy, so libraries may come and go while a caller walks it; the pointers are not
// owned.
std::vector<CDynLinkLibrary*> DynLinkLibraries() { return libraries(); }
}
