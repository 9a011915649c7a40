/*
 * Two parts of this code keep process-wide state in plain globals, the point tolerance and the
 * work area: a setter replaces the values and every later call reads them. The rest works on its
 * arguments alone. WelkoFitRect applies one helper to each axis against the stored work area, and
 * sheet sizes are copied from a constant table to the heap, so the caller has to give each one
 * back.
 */
#include "platform/product/project/WelkoServices.h"

#include "platform/os/OsString.h"

#include <algorithm>

namespace {

constexpr double kDefaultPointTolerance = 0.01;
double g_pointTolerance = kDefaultPointTolerance;

long g_workLeft = 0, g_workTop = 0, g_workRight = 1920, g_workBottom = 1040;

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

} // namespace

double WELKONTG_PointTolerance() { return g_pointTolerance; }

void WELKONTG_SetPointTolerance(double tolerance) {
    g_pointTolerance = tolerance > 0 ? tolerance : kDefaultPointTolerance;
}

int WELKONUM_NaturalCompare(const std::string& a, const std::string& b) {
    const std::u32string x = os::Utf8ToCodePoints(a);
    const std::u32string y = os::Utf8ToCodePoints(b);
    std::size_t i = 0, j = 0;
    int padding = 0; // the first difference in zero padding of equal numbers
    while (i < x.size() && j < y.size()) {
        if (IsDigit(x[i]) && IsDigit(y[j])) {
            // Leading zeros are skipped, then the longer run is the larger number and equal
            // lengths compare digit by digit. No number is ever built, so a run of any length
            // cannot overflow: "A007" against "A12" compares one digit with two and gives -1.
            std::size_t si = i, sj = j;
            while (si < x.size() && x[si] == U'0') ++si;
            while (sj < y.size() && y[sj] == U'0') ++sj;
            std::size_t ei = si, ej = sj;
            while (ei < x.size() && IsDigit(x[ei])) ++ei;
            while (ej < y.size() && IsDigit(y[ej])) ++ej;
            const std::size_t li = ei - si, lj = ej - sj;
            if (li != lj) return li < lj ? -1 : 1;
            for (std::size_t k = 0; k < li; ++k)
                if (x[si + k] != y[sj + k]) return x[si + k] < y[sj + k] ? -1 : 1;
            // Padding only breaks ties, so it is remembered and the walk goes on: "A01B2" against
            // "A1B3" notes 1 here, but 2 < 3 decides later and gives -1.
            if (padding == 0 && (ei - i) != (ej - j)) padding = (ei - i) < (ej - j) ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        const char32_t cx = os::FoldCase(x[i]), cy = os::FoldCase(y[j]);
        if (cx != cy) return cx < cy ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < x.size()) return 1;
    if (j < y.size()) return -1;
    return padding;
}

char WELKOUIM_NameSeparator() { return '^'; }

void WELKOUIM_SetWorkArea(long left, long top, long right, long bottom) {
    g_workLeft = left;
    g_workTop = top;
    // An edge given the wrong way round is raised to the opposite one, so the area never has a
    // negative size; FitAxis counts on that when it cuts to areaHi - areaLo.
    g_workRight = std::max(left, right);
    g_workBottom = std::max(top, bottom);
}

void WELKOUIM_GetWorkArea(long& left, long& top, long& right, long& bottom) {
    left = g_workLeft;
    top = g_workTop;
    right = g_workRight;
    bottom = g_workBottom;
}

namespace {

// Fits [lo, hi) into [areaLo, areaHi) along one axis.
void FitAxis(long& lo, long& hi, long areaLo, long areaHi, bool keepSize) {
    long size = hi - lo;
    if (size < 0) size = 0;
    if (!keepSize) size = std::min(size, areaHi - areaLo);
    // The far edge is corrected before the near one, so that a kept size larger than the area ends
    // at areaLo. With an area of 0 to 1920, 1800..2100 becomes 1620..1920, while a kept 100..2600
    // goes to -580 first and then to 0..2500.
    if (lo + size > areaHi) lo = areaHi - size;
    if (lo < areaLo) lo = areaLo;
    hi = lo + size;
}

} // namespace

void WelkoFitRect(long& left, long& top, long& right, long& bottom, int mode) {
    const bool keepSize = mode == 1;
    FitAxis(left, right, g_workLeft, g_workRight, keepSize);
    FitAxis(top, bottom, g_workTop, g_workBottom, keepSize);
}

namespace {

struct SheetRow {
    const char* name;
    double width, height;
    int columns, rows;
};
constexpr SheetRow kSheets[] = {
    {"A4", 297, 210, 6, 4}, {"A3", 420, 297, 8, 6}, {"A2", 594, 420, 12, 8},
    {"A1", 841, 594, 16, 12}, {"A0", 1189, 841, 24, 16},
};

} // namespace

WelkoSheetSize* WELKOZM_SheetSizeByName(const std::string& name) {
    std::string wanted;
    // Blanks are dropped anywhere in the name, not only at its ends, so "a 3" finds A3.
    for (char c : name)
        if (c != ' ' && c != '\t') wanted += c;
    for (const auto& s : kSheets)
        if (os::EqualsNoCase(s.name, wanted)) return new WelkoSheetSize{s.name, s.width, s.height, s.columns, s.rows};
    return nullptr;
}

bool WELKOZM_SheetSize(const WelkoSheetSize* size, double& width, double& height) {
    if (!size) return false;
    width = size->width;
    height = size->height;
    return true;
}

void WELKOZM_ReleaseSheetSize(WelkoSheetSize* size) { delete size; }
