#pragma once
// Small services of the product: its point tolerance (WELKONTG), the
// natural order of names (WELKONUM), the name separator and the fitting of
// window rectangles to the screen's work area (WELKOUIM), and the sheet
// sizes (WELKOZM).

#include <string>

// ---- WELKONTG ---------------------------------------------------------------
// The distance within which the product takes two points of a drawing as
// one (drawing units, mm): 0.01 unless set.
double WELKONTG_PointTolerance();
void WELKONTG_SetPointTolerance(double tolerance); // a value <= 0 puts 0.01 back

// ---- WELKONUM ---------------------------------------------------------------
// Natural order: runs of decimal digits compare by their value ("A2" before
// "A10"), other characters by code point ignoring case. Equal values with
// different zero padding put the shorter run first ("A1" before "A01").
// Texts that differ only in case compare equal. -1, 0 or 1.
int WELKONUM_NaturalCompare(const std::string& a, const std::string& b);

// ---- WELKOUIM ---------------------------------------------------------------
// The character that joins the parts of a name (a terminal's CN_NAME and
// PIN1): '^', the character that the terminal keys of the symbol walk and of
// the checks' drawing scan join them with, so that a through-pin pair
// written with it names the terminal that those keys find.
char WELKOUIM_NameSeparator();

// The visible work area of the screen, in screen pixels: (0, 0) to
// (1920, 1040) unless the host sets another.
void WELKOUIM_SetWorkArea(long left, long top, long right, long bottom);
void WELKOUIM_GetWorkArea(long& left, long& top, long& right, long& bottom);
// Moves the rectangle into the work area. Mode 1 keeps its size (a
// rectangle larger than the area is put at the area's left or top edge);
// mode 0 also cuts it to the area's size.
void WelkoFitRect(long& left, long& top, long& right, long& bottom, int mode);
// For any rectangle with left, top, right and bottom members (RECT).
template <class Rect>
void WELKOUIM_FitRectToWorkArea(Rect& rect, int mode = 0) {
    long l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    WelkoFitRect(l, t, r, b, mode);
    rect.left = static_cast<decltype(rect.left)>(l);
    rect.top = static_cast<decltype(rect.top)>(t);
    rect.right = static_cast<decltype(rect.right)>(r);
    rect.bottom = static_cast<decltype(rect.bottom)>(b);
}
template <class Rect>
void WELKOUIM_FitRectToWorkArea(Rect* rect, int mode = 0) {
    if (rect) WELKOUIM_FitRectToWorkArea(*rect, mode);
}

// ---- WELKOZM ----------------------------------------------------------------
// A sheet size: its name, width and height (landscape, mm) and the zones
// the sheet frame is cut into (columns numbered from the left, rows
// lettered from the top).
struct WelkoSheetSize {
    std::string name;
    double width = 0.0;
    double height = 0.0;
    int zoneColumns = 0;
    int zoneRows = 0;
};
// The size of a sheet name, ignoring case and blanks: A4 297 x 210, A3
// 420 x 297, A2 594 x 420, A1 841 x 594, A0 1189 x 841. Null for any other
// name. Released with WELKOZM_ReleaseSheetSize.
WelkoSheetSize* WELKOZM_SheetSizeByName(const std::string& name);
// Width and height of a size; false (outputs untouched) for null.
bool WELKOZM_SheetSize(const WelkoSheetSize* size, double& width, double& height);
void WELKOZM_ReleaseSheetSize(WelkoSheetSize* size);
