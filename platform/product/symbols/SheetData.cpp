/*
 * Reads sheet facts from a drawing: custom properties from the raw header section, and titles,
 * sheet size and zone grid from the attributes of its title block. The path-based functions open
 * the drawing, read it through a database and copy the result out. Zones are built once per
 * drawing as a plain record of origin, size and grid counts, which KARVOZWT_ZoneNameAtPoint then
 * turns into a name such as "B3" without touching the database again.
 */
#include "platform/product/symbols/SheetData.h"

#include "platform/cad/db/XqDbApi.h"
#include "platform/cad/db/XqDbFileState.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/project/WelkoServices.h"
#include "platform/product/symbols/SymbolDrawings.h"
#include "platform/product/symbols/SymbolProjectLink.h"

#include <cmath>
#include <sstream>
#include <vector>

namespace {

constexpr const char* kTitleBlock = "TITLE";

// Takes the first live, model-space reference of the title block in entity order; a second one is
// ignored. The pointer belongs to the database, so it must not outlive the drawing.
const XqDbBlockReference* TitleBlock(const XqDbDatabase* database) {
    const XqDbBlockTableRecord* modelSpace = database ? database->modelSpace() : nullptr;
    if (!modelSpace) return nullptr;
    for (const XqDbObjectId& id : modelSpace->entityIds()) {
        const XqDbBlockReference* ref = XqDbBlockReference::cast(id.object());
        if (ref && !ref->isErased() && !ref->inPaperSpace() && SymEqualIgnoringCase(ref->blockName(), kTitleBlock))
            return ref;
    }
    return nullptr;
}

bool TitleAttribute(const XqDbDatabase* database, const char* tag, std::string& value) {
    return SymAttributeText(TitleBlock(database), tag, value);
}

bool TitleAttributeOfPath(const std::string& path, const char* tag, std::string& value) {
    // The local handle holds the drawing while the attribute is read, and the caller gets its own
    // copy of the text.
    SymDrawing drawing = SymOpenDrawing(path);
    return drawing && TitleAttribute(drawing->database, tag, value);
}

bool PositiveInteger(const std::string& text, int& value) {
    // Four digits at most keep the sum at 9999 or below, so it cannot overflow. "0012" gives 12,
    // while "0", "-3" and " 5" are refused.
    if (text.empty() || text.size() > 4) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value > 0;
}

// The group-1 value of a header variable's slice ("  9\n$NAME\n  1\nvalue\n").
bool HeaderValue(std::string_view slice, std::string& value) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < slice.size()) {
        std::size_t end = slice.find('\n', start);
        if (end == std::string_view::npos) end = slice.size();
        std::string line(slice.substr(start, end - start));
        // Strips the carriage return of CRLF files, which would otherwise end up in the value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    for (std::size_t i = 2; i + 1 < lines.size(); i += 2) {
        std::string code = lines[i];
        // Codes are padded on the left, so "  1" has to become "1" before the comparison.
        code.erase(0, code.find_first_not_of(' '));
        if (code == "1") {
            value = lines[i + 1];
            return true;
        }
    }
    return false;
}

} // namespace

bool KARVOZWT_DrawingFileName(const WelkoProjectDrawing* drawing, std::string& fileName) {
    if (!drawing) return false;
    std::string path = WELKOPJM_DrawingPath(drawing);
    if (path.empty()) return false;
    fileName = path;
    return true;
}

bool KARVOZWT_DrawingProperty(const std::string& drawingPath, const std::string& name, std::string& value) {
    SymDrawing drawing = SymOpenDrawing(drawingPath);
    const XqDbFileState* state = drawing && drawing->database ? drawing->database->fileState() : nullptr;
    if (!state) return false;
    for (const XqDbSection& section : state->sections) {
        if (section.kind != XqDbSection::Header) continue;
        // A property is two neighbouring variables, its tag and then its text. Stepping by one
        // rather than two lets the scan pick up again after a tag without a text or other
        // variables in between. The first tag equal to the name, ignoring case, wins.
        for (std::size_t i = 0; i + 1 < section.variables.size(); ++i) {
            if (section.variables[i].name != "$CUSTOMPROPERTYTAG" ||
                section.variables[i + 1].name != "$CUSTOMPROPERTY")
                continue;
            std::string tag, text;
            if (!HeaderValue(state->slice(section.variables[i].slice), tag) ||
                !HeaderValue(state->slice(section.variables[i + 1].slice), text))
                continue;
            if (SymEqualIgnoringCase(tag, name)) {
                value = text;
                return true;
            }
        }
    }
    return false;
}

bool KARVOZWT_DrawingTitle(const std::string& drawingPath, std::string& title) {
    return TitleAttributeOfPath(drawingPath, "DWG_TITLE", title);
}

bool KARVOZWT_SheetTitle(const std::string& drawingPath, std::string& title) {
    // The project's own title for the sheet takes precedence; the drawing is opened only when the
    // project gives none.
    if (SymProjectSheetTitle(drawingPath, title)) return true;
    return TitleAttributeOfPath(drawingPath, "SHEET_TITLE", title);
}

bool KARVOZWT_SheetName(const std::string& drawingPath, std::string& name) {
    return TitleAttributeOfPath(drawingPath, "SHEET_SIZE", name);
}

bool KARVOZWT_SheetName(const XqDbDatabase* database, std::string& name) {
    return TitleAttribute(database, "SHEET_SIZE", name);
}

KarvoSheetZonesPtr KARVOZWT_ZonesOfDatabase(const XqDbDatabase* database) {
    const XqDbBlockReference* title = TitleBlock(database);
    std::string colsText, rowsText;
    int cols = 0, rows = 0;
    // Both grid counts must be positive integers, which keeps the later divisions by columns and
    // rows away from zero. This check must also stay ahead of the reads of the title's position
    // below.
    if (!SymAttributeText(title, "ZONE_COLS", colsText) || !SymAttributeText(title, "ZONE_ROWS", rowsText) ||
        !PositiveInteger(colsText, cols) || !PositiveInteger(rowsText, rows))
        return nullptr;
    auto zones = std::make_unique<KarvoSheetZones>();
    zones->origin = title->position();
    zones->columns = cols;
    zones->rows = rows;
    std::string sizeName;
    WelkoSheetSize* size = SymAttributeText(title, "SHEET_SIZE", sizeName) ? WELKOZM_SheetSizeByName(sizeName) : nullptr;
    // Without a usable named size, the drawing limits give the extent of the sheet.
    if (!WELKOZM_SheetSize(size, zones->width, zones->height)) {
        zones->width = database->limitsMax().x - database->limitsMin().x;
        zones->height = database->limitsMax().y - database->limitsMin().y;
    }
    // Width and height are already copied into the zones, so the size is released here, ahead of
    // both returns.
    WELKOZM_ReleaseSheetSize(size);
    if (zones->width <= 0.0 || zones->height <= 0.0) return nullptr;
    return zones;
}

KarvoSheetZonesPtr KARVOZWT_ZonesOfDrawingPath(const std::string& drawingPath) {
    SymDrawing drawing = SymOpenDrawing(drawingPath);
    return drawing ? KARVOZWT_ZonesOfDatabase(drawing->database) : nullptr;
}

void KARVOZWT_ReleaseZones(KarvoSheetZonesPtr& zones) { zones.reset(); }

bool KARVOZWT_ZoneNameAtPoint(const KarvoSheetZones* zones, const WelkoSheetSize* sheetSize,
                              const XqGePoint3d& point, std::string& name) {
    if (!zones || zones->columns <= 0 || zones->rows <= 0) return false;
    double width = zones->width, height = zones->height;
    // A given sheet size replaces the stored one only when both of its sides are positive; origin
    // and grid counts still come from the zones.
    if (sheetSize && sheetSize->width > 0.0 && sheetSize->height > 0.0) {
        width = sheetSize->width;
        height = sheetSize->height;
    }
    double x = point.x - zones->origin.x;
    // Rows count downwards from the top edge while y grows upwards, hence the distance from the
    // top.
    double fromTop = zones->origin.y + height - point.y;
    if (x < 0.0 || x > width || fromTop < 0.0 || fromTop > height) return false;
    // With a width of 800 and 8 columns a zone is 100 wide, so x = 250 gives index 2, named column
    // 3.
    int col = static_cast<int>(std::floor(x / (width / zones->columns)));
    int row = static_cast<int>(std::floor(fromTop / (height / zones->rows)));
    // A point exactly on the right or bottom edge passes the range check but computes one index
    // too many; it belongs to the last zone.
    if (col >= zones->columns) col = zones->columns - 1;
    if (row >= zones->rows) row = zones->rows - 1;
    std::string letters;
    // Letters run like spreadsheet columns: row 0 is "A", 25 is "Z", 26 is "AA" and 27 is "AB".
    // The - 1 is needed because the leading letter has no zero digit; it also ends the loop, as 25
    // / 26 - 1 is -1.
    for (int r = row; r >= 0; r = r / 26 - 1) letters.insert(letters.begin(), static_cast<char>('A' + r % 26));
    name = letters + std::to_string(col + 1);
    return true;
}
