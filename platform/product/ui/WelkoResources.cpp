#include "platform/product/ui/WelkoResources.h"

namespace {

bool isEmpty(const XqModule& m) {
    return m.strings.empty() && m.dialogs.empty() && m.menus.empty() && m.bitmaps.empty() && m.icons.empty();
}

HINSTANCE fillProductModule() {
    HINSTANCE module = xq::gui::ResourceModuleNamed("WELKORES");
    static HINSTANCE filled = nullptr;
    if (filled != module || isEmpty(*module)) {
        xq::product::res::AddStrings(*module);
        xq::product::res::AddMenus(*module);
        xq::product::res::AddDialogs(*module);
        xq::product::res::AddBitmaps(*module);
        filled = module;
    }
    return module;
}

// The module holds its tables as soon as the product is loaded, so that a
// switch to it (by name) finds them before anyone asked for the handle.
[[maybe_unused]] const bool g_loadedAtStart = (fillProductModule(), true);

} // namespace

HINSTANCE WELKORES_ResourceModule() { return fillProductModule(); }

std::string WELKORES_LoadString(UINT id) {
    const std::string* s = FindResourceString(WELKORES_ResourceModule(), id);
    return s ? *s : std::string();
}
