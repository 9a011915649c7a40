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

constexpr UINT IDD_DWG_SEL = 1860;            // drawing scope (CDlgDwgSel)
constexpr int IDC_DWG_SEL_COMBO = 4789;

constexpr UINT IDD_PHARSE = 1855;             // power sources to simulate (CDlgPharse)
constexpr int IDC_PHARSE_LIST = 4767;
constexpr int IDC_PHARSE_CHECK = 4791;

constexpr UINT IDD_FILTER = 1857;             // kinds to find (CFilterDlg)
constexpr int IDC_FILTER_LIST = 4772;

constexpr UINT IDD_COLOR = 1871;              // colour-index picker (CColDlg)
constexpr int IDC_COLOR_WHEEL_FRAME = 4818;   // cells of the indices 10-249
constexpr int IDC_COLOR_BASIC_FRAME = 4819;   // cells of the indices 1-9 and 250-255
constexpr int IDC_COLOR_EDIT = 4798;
constexpr int IDC_COLOR_RGB = 4823;
constexpr int IDC_COLOR_NUMBER = 4824;
constexpr int IDC_COLOR_BYLAYER = 4825;
constexpr int IDC_COLOR_BYBLOCK = 4826;

constexpr UINT IDD_SMALL = 1859;              // compact window (CSmallDlg)
constexpr int IDC_SMALL_RESTORE = 4784;

constexpr UINT IDD_VIEW_SETTING = 1900;       // watch condition (CViewSettingDlg)
constexpr int IDC_VIEW_MESSAGE = 4884;
constexpr int IDC_VIEW_MODE_OFF = 4885;
constexpr int IDC_VIEW_MODE_ON = 4886;
constexpr int IDC_VIEW_MODE_BOTH = 4887;
constexpr int IDC_VIEW_POLARITY_BOTH = 4889;
constexpr int IDC_VIEW_POLARITY_OFF = 4890;
constexpr int IDC_VIEW_POLARITY_ON = 4891;

constexpr UINT IDD_WATCH = 1899;              // watch window (CBreakPointDlg)
constexpr int IDC_WATCH_STOP = 4882;
constexpr int IDC_WATCH_GRID = 4883;
constexpr int IDC_WATCH_LOCATE = 4894;
constexpr UINT IDD_DISPLAY_PRESETS = 1864;     // display presets (CChDispDlg)
constexpr int IDC_PRESET_NAME = 4805;
constexpr int IDC_PRESET_STORE = 4804;
constexpr int IDC_PRESET_APPLY = 4803;
constexpr int IDC_PRESET_DELETE = 4777;
// The attribute dialogs of the attribute-setting commands. They share
// control ids: 4792-4794 radios, 4795-4797 combos, 4798-4802 edits.
constexpr UINT IDD_SETATR_CAM = 1866;         // cam switch positions (CSetAtrCamDlg)
constexpr UINT IDD_SETATR_DLY = 1867;         // timer delay (CSetAtrDlyDlg)
constexpr UINT IDD_SETATR_KP = 1868;          // keep relay pins (CSetAtrKpDlg)
constexpr UINT IDD_SETATR_PBC = 1872;         // contact form (CSetAtrPbcDlg)
constexpr int IDC_SETATR_RADIO1 = 4792;
constexpr int IDC_SETATR_RADIO2 = 4793;
constexpr int IDC_SETATR_RADIO3 = 4794;
constexpr int IDC_SETATR_COMBO1 = 4795;
constexpr int IDC_SETATR_COMBO2 = 4796;
constexpr int IDC_SETATR_COMBO3 = 4797;
constexpr int IDC_SETATR_EDIT1 = 4798;
constexpr int IDC_SETATR_EDIT2 = 4799;
constexpr int IDC_SETATR_EDIT3 = 4800;
constexpr int IDC_SETATR_EDIT4 = 4801;
constexpr int IDC_SETATR_EDIT5 = 4802;
constexpr int IDC_SETATR_CAM_ADD = 4807;
constexpr int IDC_SETATR_CAM_DELETE = 4809;
constexpr int IDC_SETATR_CAM_SAVE = 4811;
constexpr int IDC_SETATR_CAM_LIST = 4813;
constexpr int IDC_SETATR_FORM_A = 4816;
constexpr int IDC_SETATR_FORM_B = 4817;
constexpr int IDC_SETATR_FORM_C = 4818;
constexpr UINT IDD_SETATR_PS = 1870;          // power-source type and colour (CSetAtrPsDlg)
constexpr int IDC_SETATR_PS_NO_COLOUR = 4816;
constexpr int IDC_SETATR_PS_COLOUR = 4817;
constexpr int IDC_SETATR_PS_SWATCH = 4818;
constexpr int IDC_SETATR_PS_PICK = 4825;

// String numbers that code refers to by name.
constexpr UINT IDS_DWG_SEL_CURRENT = 4972;    // drawing scope items
constexpr UINT IDS_DWG_SEL_CHOSEN = 4973;
constexpr UINT IDS_DWG_SEL_ALL = 4974;
constexpr UINT IDS_FILTER_KIND_FIRST = 7932;  // kind filter items 7932, 7933, 7934
constexpr UINT IDS_COLOR_INVALID = 8001;      // colour number refused
constexpr UINT IDS_USER_SETTINGS_SAVE_FAILED = 7950; // the user settings file (%s) not written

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
