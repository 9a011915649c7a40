// The menus of the product's resource module. Add a menu as one function
// that builds its MenuTemplate (MenuItem, MenuSeparator, MenuPopup of the GUI
// library) and one entry of kMenus.

#include "platform/product/ui/WelkoResources.h"

#include <utility>
#include <vector>

namespace xq::product::res {

namespace {

struct MenuEntry {
    UINT id;
    xq::gui::MenuTemplate (*build)();
};

// No menu of the product is shown by the add-ons served so far.
const std::vector<MenuEntry> kMenus = {};

} // namespace

void AddMenus(XqModule& module) {
    for (const MenuEntry& e : kMenus) module.menus.emplace(e.id, e.build());
}

} // namespace xq::product::res
