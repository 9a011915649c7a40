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

using xq::gui::MenuItem;
using xq::gui::MenuPopup;
using xq::gui::MenuSeparator;
using xq::gui::MenuTemplate;

// The simulator window's menu bar; with the time-chart save item when asked.
MenuTemplate simulatorMenu(bool timeChartSave) {
    std::vector<xq::gui::MenuTemplateItem> file = {
        MenuItem(40370, "Save operations &as..."), MenuItem(40371, "&Open operations..."),
        MenuItem(40372, "&Export sheet")};
    if (timeChartSave) file.push_back(MenuItem(40432, "Save time chart as &file..."));
    file.push_back(MenuSeparator());
    file.push_back(MenuItem(40373, "&Close"));
    return {
        MenuPopup("&File", file),
        MenuPopup("&View", {MenuItem(40374, "&All drawings"), MenuItem(40375, "&Zoom to symbol"),
                            MenuItem(40376, "&Pick and locate"), MenuItem(40377, "&Kinds to find..."),
                            MenuItem(40378, "&Time chart"), MenuSeparator(), MenuItem(40392, "&Hide all rows of the page"),
                            MenuItem(40393, "&Select symbols for the page"), MenuItem(40394, "Show all &rows of the page"),
                            MenuItem(40395, "&Display presets...")}),
        MenuPopup("&Run", {MenuItem(40379, "Run (&wait)"), MenuItem(40380, "&Run"),
                           MenuItem(40381, "Run until &stable"), MenuItem(40382, "Step &back"),
                           MenuItem(40383, "R&eset"), MenuItem(40384, "Step &mode"), MenuSeparator(),
                           MenuItem(40386, "Keep &closed"), MenuItem(40388, "Keep &open"),
                           MenuItem(40390, "Res&tore"), MenuSeparator(), MenuItem(40385, "Clear &all")}),
    };
}

MenuTemplate simulatorMenuPlain() { return simulatorMenu(false); }
MenuTemplate simulatorMenuTimeChart() { return simulatorMenu(true); }

// The main grid's context menu (submenu 0).
MenuTemplate simulatorGridMenu() {
    return {MenuPopup("grid", {MenuItem(40387, "Keep &closed"), MenuItem(40389, "Keep &open"),
                               MenuItem(40391, "&Restore")})};
}

const std::vector<MenuEntry> kMenus = {
    {1861, &simulatorMenuPlain},
    {2007, &simulatorMenuTimeChart},
    {1863, &simulatorGridMenu},
};

} // namespace

void AddMenus(XqModule& module) {
    for (const MenuEntry& e : kMenus) module.menus.emplace(e.id, e.build());
}

} // namespace xq::product::res
