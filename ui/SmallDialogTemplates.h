#pragma once
// Template and control numbers of the small dialogs (drawing scope, power
// sources, kind filter, colour picker, compact window, watch condition) and
// the numbered texts they show. The templates and texts belong to the
// product's resource module; RegisterSmallDialogResources adds those the
// module does not hold yet (it runs when the library is loaded and again
// whenever one of the dialogs is made, so an emptied module is filled again).

#include "platform/gui/WinTypes.h"

namespace torvik::ui {

// Drawing scope (CDlgDwgSel).
inline constexpr UINT IDD_DWG_SEL = 1860;
inline constexpr int IDC_DWG_SEL_COMBO = 4789;
inline constexpr UINT IDS_DWG_SEL_CURRENT = 4972;
inline constexpr UINT IDS_DWG_SEL_CHOSEN = 4973;
inline constexpr UINT IDS_DWG_SEL_ALL = 4974;

// Power sources (CDlgPharse).
inline constexpr UINT IDD_PHARSE = 1855;
inline constexpr int IDC_PHARSE_LIST = 4767;
inline constexpr int IDC_PHARSE_CHECK = 4791;

// Kind filter (CFilterDlg).
inline constexpr UINT IDD_FILTER = 1857;
inline constexpr int IDC_FILTER_LIST = 4772;
inline constexpr UINT IDS_FILTER_KIND_FIRST = 7932;  // 7932, 7933, 7934

// Colour-index picker (CColDlg).
inline constexpr UINT IDD_COLOR = 1871;
inline constexpr int IDC_COLOR_WHEEL_FRAME = 4818;   // indices 10-249
inline constexpr int IDC_COLOR_BASIC_FRAME = 4819;   // indices 1-9 and 250-255
inline constexpr int IDC_COLOR_EDIT = 4798;
inline constexpr int IDC_COLOR_RGB = 4823;
inline constexpr int IDC_COLOR_NUMBER = 4824;
inline constexpr int IDC_COLOR_BYLAYER = 4825;
inline constexpr int IDC_COLOR_BYBLOCK = 4826;
inline constexpr UINT IDS_COLOR_INVALID = 8001;           // in the product's own string table

// Compact window (CSmallDlg).
inline constexpr UINT IDD_SMALL = 1859;
inline constexpr int IDC_SMALL_RESTORE = 4784;

// Watch condition (CViewSettingDlg).
inline constexpr UINT IDD_VIEW_SETTING = 1900;
inline constexpr int IDC_VIEW_MESSAGE = 4884;
inline constexpr int IDC_VIEW_MODE_OFF = 4885;
inline constexpr int IDC_VIEW_MODE_ON = 4886;
inline constexpr int IDC_VIEW_MODE_BOTH = 4887;
inline constexpr int IDC_VIEW_POLARITY_BOTH = 4889;
inline constexpr int IDC_VIEW_POLARITY_OFF = 4890;
inline constexpr int IDC_VIEW_POLARITY_ON = 4891;

// Adds the templates and texts above to the product's resource module,
// leaving entries that are already there as they are.
void RegisterSmallDialogResources();

} // namespace torvik::ui
