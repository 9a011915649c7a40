#pragma once
// The product's resource module WELKORES: every numbered string, menu, dialog
// template and bitmap that the product's add-ons show. The module is
// registered under the name "WELKORES" in the GUI library's resource
// registry; its contents are the tables of the WelkoRes*.cpp files, one file
// per kind of resource. A number that the tables do not hold reads as an
// empty text (the caller's inline text then applies).

#include "platform/gui/Resource.h"

#include <string>
#include <vector>

// The product's resource module, filled from the tables on first use (and
// again after it was emptied). Entries already present are left as they are,
// so a test or the host may override single entries.
HINSTANCE WELKORES_ResourceModule();

// The string of that number from the product's module; "" when missing.
std::string WELKORES_LoadString(UINT id);

namespace xq::product::res {

// Dialog template numbers and their control ids.
constexpr UINT IDD_PROGRESS = 573;            // progress window
constexpr int IDC_PROGRESS_BAR = 2063;
constexpr int IDC_PROGRESS_TEXT = 2066;

constexpr UINT IDD_OPTION_LAMP = 1865;        // option page: lamps
constexpr int IDC_LAMP_GRID = 4810;
constexpr int IDC_LAMP_UP = 4812;
constexpr int IDC_LAMP_DOWN = 4814;
constexpr int IDC_LAMP_SYMBOLS = 4815;
constexpr int IDC_LAMP_DELETE = 4778;

constexpr UINT IDD_OPTION_SHORT = 1923;       // option page: short check
constexpr int IDC_SHORT_GRID = 4761;
constexpr int IDC_SHORT_TAB = 4782;
constexpr int IDC_SHORT_LAYERS = 4798;

// Bitmaps.
constexpr UINT IDB_CHECK_OFF = 1873;
constexpr UINT IDB_CHECK_ON = 1874;

// The window class of the grid control in templates.
constexpr const char* kGridClassName = "fpUSpread80";

// The tables, one function per kind; each adds its entries to the module
// without replacing entries already there.
void AddStrings(XqModule& module);
void AddMenus(XqModule& module);
void AddDialogs(XqModule& module);
void AddBitmaps(XqModule& module);

// The numbers of the string table in table order (to check that they are unique).
std::vector<UINT> StringTableIds();

} // namespace xq::product::res
